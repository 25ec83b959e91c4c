// The input sequence of one simulation run: the counts that size the model
// are read first, the storage is made as soon as its counts are known, and
// every file is read in one fixed order because later files refer to what
// earlier ones defined (nodes before links, links before zones and turns).
#include "input/input.h"

#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_frame.h"
#include "input/input_steps.h"
#include "model/network_lookups.h"
#include "model/storage.h"

namespace mervalton {

using namespace input;

namespace input {

std::string pad20(std::string_view name) {
  std::string s(name);
  if (s.size() < 20) s.append(20 - s.size(), ' ');
  return s;
}

void eof_test(Model& m, int unit, std::string_view name) {
  if (m.units.at(unit).at_eof()) ERREADEOF(m, pad20(name));
}

int32_t node_of(Model& m, int64_t external) {
  if (external < 1 || external > MAX_NODE_NUMBER) return 0;
  return m.IDNUM(external);
}

void check_count(Model& m, int unit, std::string_view file, std::string_view what, int64_t count,
                 int64_t records_per_item) {
  // Every item of a count needs at least one byte of its file, so a count
  // beyond the file's size cannot be met and would only ask for memory.
  int64_t size = m.file_size(file);
  if (count >= 0 && count <= size / std::max<int64_t>(records_per_item, 1) + 1) return;
  (void)unit;
  STOP_RUN(m, "INPUT ERROR : " + std::string(file), free_line(what, count),
           "is negative or more than the file holds");
}

}  // namespace input

int64_t GETFSIZE(Model& m, std::string_view name) {
  return m.file_exists(name) ? m.file_size(name) : 0;
}

namespace {

// One free-format read of record 1 of a file whose values size arrays; its
// status is not examined, but a value that cannot be read is named in the
// warning log.
template <class... T>
void read_first_record(Model& m, int unit, std::string_view eof_name, ReadField<T>... fields) {
  eof_test(m, unit, eof_name);
  read_or_warn(m, m.units.at(unit), fields...);
}

void counts_pass(Model& m) {
  constexpr std::string_view INTERVALS = "the number of demand intervals";
  constexpr std::string_view FACTOR = "the demand factor";
  constexpr std::string_view ROWS = "the number of rows";
  constexpr std::string_view COLUMNS = "the number of columns";
  read_first_record(m, DEMAND_UNIT, "demand.dat", ReadField{INTERVALS, m.NOOFDEMINT},
                    ReadField{FACTOR, m.DEMFACTOR});
  read_first_record(m, DEMAND_TRUCK_UNIT, "demand_truck.dat",
                    ReadField{INTERVALS, m.NOOFDEMINT_TRUCK}, ReadField{FACTOR, m.DEMFACTOR_TRUCK});
  read_first_record(m, DEMAND_HOV_UNIT, "demand_HOV.dat", ReadField{INTERVALS, m.NOOFDEMINT_HOV},
                    ReadField{FACTOR, m.DEMFACTOR_HOV});
  read_first_record(m, CONTROL_UNIT, "control.dat",
                    ReadField{"the number of signal plans", m.NOOFSIGPLANS});
  read_first_record(m, RAMP_UNIT, "ramp.dat", ReadField{"the number of ramp meters", m.NOOFRAMPS},
                    ReadField{"the metering update interval", m.RAMPUPDATEMIN});
  read_first_record(m, INCIDENT_UNIT, "incident.dat",
                    ReadField{"the number of incidents", m.NOOFINCIDENTS});
  read_first_record(m, VMS_UNIT, "vms.dat", ReadField{"the number of message signs", m.NOOFVMS});
  if (m.file_exists("vsl.dat")) {
    eof_test(m, VSL_UNIT, "vsl.dat");
    FreeRead r(m.units.at(VSL_UNIT));
    r >> m.NOOFVSL;
    r.end_or_stop(m, "the number of speed-limit tables");
  }
  read_first_record(m, BUS_UNIT, "bus.dat", ReadField{"the number of buses", m.NOOFBUSES});
  read_first_record(m, FLOWMODEL_UNIT, "TrafficFlowModel.dat",
                    ReadField{"the number of traffic flow models", m.NOOFFLOWMODELS});
  read_first_record(m, STOPCAP4W_UNIT, "StopCap4Way.dat", ReadField{ROWS, m.STOPCAP4W_ROWS},
                    ReadField{COLUMNS, m.STOPCAP4W_COLS});
  read_first_record(m, STOPCAP2W_UNIT, "StopCap2Way.dat", ReadField{ROWS, m.STOPCAP2W_ROWS},
                    ReadField{COLUMNS, m.STOPCAP2W_COLS});
  read_first_record(m, WORKZONE_UNIT, "WorkZone.dat",
                    ReadField{"the number of work zones", m.NOOFWORKZONES});
  read_first_record(m, GRADELENGTH_UNIT, "GradeLenghPCE.dat",
                    ReadField{"the number of grade classes", m.NOOFGRADEBP},
                    ReadField{"the number of length classes", m.NOOFLENGTHBP},
                    ReadField{"the number of truck-share classes", m.NOOFTRUCKBP});
  read_first_record(m, YIELDCAP_UNIT, "YieldCap.dat", ReadField{ROWS, m.YIELDCAP_ROWS},
                    ReadField{COLUMNS, m.YIELDCAP_COLS});
}

// The counts size arrays before anything checks the records they count.
void check_counts(Model& m) {
  check_count(m, DEMAND_UNIT, "demand.dat", "number of demand intervals", m.NOOFDEMINT);
  check_count(m, DEMAND_TRUCK_UNIT, "demand_truck.dat", "number of demand intervals",
              m.NOOFDEMINT_TRUCK);
  check_count(m, DEMAND_HOV_UNIT, "demand_HOV.dat", "number of demand intervals", m.NOOFDEMINT_HOV);
  check_count(m, CONTROL_UNIT, "control.dat", "number of signal plans", m.NOOFSIGPLANS);
  check_count(m, RAMP_UNIT, "ramp.dat", "number of ramp meters", m.NOOFRAMPS);
  check_count(m, INCIDENT_UNIT, "incident.dat", "number of incidents", m.NOOFINCIDENTS);
  check_count(m, VMS_UNIT, "vms.dat", "number of message signs", m.NOOFVMS);
  if (m.file_exists("vsl.dat"))
    check_count(m, VSL_UNIT, "vsl.dat", "number of speed-limit tables", m.NOOFVSL);
  check_count(m, BUS_UNIT, "bus.dat", "number of buses", m.NOOFBUSES);
  check_count(m, FLOWMODEL_UNIT, "TrafficFlowModel.dat", "number of traffic flow models",
              m.NOOFFLOWMODELS);
  // Flow-model numbers are kept in one byte, the connector model included.
  if (m.NOOFFLOWMODELS > 126)
    STOP_RUN(m, "INPUT ERROR : TrafficFlowModel.dat",
             free_line("number of traffic flow models", m.NOOFFLOWMODELS),
             "is more than the 126 models a network can use");
  auto table = [&](int unit, const char* file, int32_t rows, int32_t cols) {
    check_count(m, unit, file, "number of rows", rows);
    check_count(m, unit, file, "number of columns", cols);
    check_count(m, unit, file, "number of table entries", int64_t(rows) * cols);
  };
  table(STOPCAP4W_UNIT, "StopCap4Way.dat", m.STOPCAP4W_ROWS, m.STOPCAP4W_COLS);
  table(STOPCAP2W_UNIT, "StopCap2Way.dat", m.STOPCAP2W_ROWS, m.STOPCAP2W_COLS);
  table(YIELDCAP_UNIT, "YieldCap.dat", m.YIELDCAP_ROWS, m.YIELDCAP_COLS);
  check_count(m, WORKZONE_UNIT, "WorkZone.dat", "number of work zones", m.NOOFWORKZONES);
  // A table without a grade, length or truck-share class would give links
  // a class that indexes nothing.
  if (m.NOOFGRADEBP < 1 || m.NOOFLENGTHBP < 1 || m.NOOFTRUCKBP < 1)
    STOP_RUN(m, "INPUT ERROR : GradeLengthPCE.dat",
             free_line("grade, length and truck-share classes:", m.NOOFGRADEBP, m.NOOFLENGTHBP,
                       m.NOOFTRUCKBP),
             "each must be at least 1");
  check_count(m, GRADELENGTH_UNIT, "GradeLengthPCE.dat", "number of grade classes", m.NOOFGRADEBP);
  check_count(m, GRADELENGTH_UNIT, "GradeLengthPCE.dat", "number of truck-share classes",
              m.NOOFTRUCKBP);
  check_count(m, GRADELENGTH_UNIT, "GradeLengthPCE.dat", "number of table entries",
              int64_t(m.NOOFGRADEBP) * m.NOOFLENGTHBP * m.NOOFTRUCKBP);
}

// Vehicle and path files of the loading modes that replay vehicles.
void check_vehicle_files(Model& m) {
  if (m.LOADINGMODE == 2 || m.LOADINGMODE == 3) {
    if (GETFSIZE(m, "path.dat") <= 0)
      STOP_RUN(m, "The file path.dat is missing or empty",
               "Provide the file or rename output_path.dat", "to path.dat if using a previous run");
  }
  if (m.LOADINGMODE != 1) {
    if (GETFSIZE(m, "vehicle.dat") <= 0)
      STOP_RUN(m, "The file vehicle.dat is missing or empty",
               "Provide the file or rename output_vehicle.dat",
               "to vehicle.dat if using a previous run");
    UnitFile& f = m.units.at(VEHICLE_UNIT);
    read_or_warn(m, f, ReadField{"the number of vehicles", m.NOOFVEHICLES},
                 ReadField{"the number of trip-chain destinations", m.MAXINTDST});
    FreeRead(f).end();  // the header line of the vehicle records
    check_count(m, VEHICLE_UNIT, "vehicle.dat", "number of vehicles", m.NOOFVEHICLES);
    if (m.MAXINTDST < 1) m.MAXINTDST = 1;  // every vehicle has its final destination
    check_count(m, VEHICLE_UNIT, "vehicle.dat", "number of trip-chain destinations", m.MAXINTDST);
    if (m.MAXINTDST > 1 && (m.LOADINGMODE == 2 || m.LOADINGMODE == 3))
      STOP_RUN(m, "This version doesnt allow loading trip",
               "chain with path. Please change setting");
  }
}

void check_something_to_load(Model& m) {
  bool nothing = m.LOADINGMODE == 1 ? (m.DEMFACTOR == 0.0f && m.NOOFBUSES == 0)
                                    : (m.NOOFVEHICLES <= 0 && m.NOOFBUSES <= 0);
  if (nothing)
    STOP_RUN(m, "INPUT ERROR : ", "Total number of vehicles to be loaded is zero",
             "Please check the following files depending on", "the demand generation mode",
             "demand.dat", "vehicle.dat", "bus.dat");
}

void check_path_file(Model& m) {
  UnitFile& f = m.units.at(PATH_UNIT);
  float first = 0.0f;
  FreeRead r(f);
  r >> first;
  r.end_or_stop(m, "a number as the first value of path.dat");
  f.rewind();
  if (first == 0.0f) STOP_RUN(m, "Error in reading path.dat", "Check format of path.dat");
}

// Plan start times of "control.dat"; the plans themselves follow and are
// read by the signal-plan reader from the next line on.
void read_control_header(Model& m) {
  eof_test(m, CONTROL_UNIT, "control.dat");
  {
    FreeRead r(m.units.at(CONTROL_UNIT));
    for (int32_t i = 1; i <= m.NOOFSIGPLANS; ++i) r >> m.STRTSIG(i);
    r.end();
  }
  // The last plan never ends.
  m.STRTSIG(m.NOOFSIGPLANS + 1) = 2.0f * m.SIMHORIZON;
  m.CURSIGPLAN = 1;
}

}  // namespace

void INPUT(Model& m) {
  InputWork w;

  read_network_header(m);
  input_snow_switch(m);
  check_network_header(m);
  counts_pass(m);
  check_counts(m);
  check_vehicle_files(m);
  check_something_to_load(m);
  m.MAXSWITCHCOUNT = kMaxSwitchCount;
  if (m.LOADINGMODE == 2 || m.LOADINGMODE == 3) check_path_file(m);
  input_lane_use(m);

  count_destinations(m, w);
  ALLOCATE_KOLT(m);
  map_zones_to_destinations(m, w);

  read_scenario(m);

  count_virtual_nodes(m);
  ALLOCATE_KOLT_NETWORK_NODE(m);
  read_nodes(m);

  destination_first_pass(m, w);
  if (m.SOFLAG == 1 || m.UEFLAG == 1) origin_first_pass(m, w);
  check_duplicate_zones(m, w);
  ALLOCATE_KOLT_NETWORK_ARC(m);

  read_truck_equivalents(m);
  read_links(m);
  ALLOCATE_KOLT_NETWORK_MAXLINKVEH(m);

  destination_second_pass(m, w);
  input_speed_harmonisation_links(m);
  shared_destination_nodes(m);

  read_demand_tables(m);

  read_control_header(m);
  check_ramp_metering_period(m);
  input_ramps(m);

  origin_second_pass(m, w);
  order_links(m);
  check_turn_limits(m);
  PREPARE_NETWORK(m);
  origin_third_pass(m);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    m.MOVE(l, 12) = static_cast<int8_t>(m.LLINK(l, TURN_COUNT));
    m.MOVEIN(l, 12) = static_cast<int8_t>(m.INLINK(l, TURN_COUNT));
  }

  input_movements(m);
  input_capacity_tables(m);
  input_message_signs(m);
  input_buses(m);
  input_incidents(m);

  read_flow_models(m);
  READ_SIGNALS(m);

  input_tolls(m);
  input_snow_weather(m);

  origin_fourth_pass(m);
  read_output_options(m);

  input_work_zones(m);

  m.PATHINTMINUTES = static_cast<float>(m.AGGINTERVAL) * m.SIMINTERVAL;
  input_end_question(m);
}

}  // namespace mervalton
