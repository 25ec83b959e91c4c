// "network.dat": the sizes of the model, the nodes, and every directed link
// with its geometry and capacities, converted from the file's units (feet,
// vehicles per hour per lane) to the model's (miles, vehicles per second
// for the whole link). Links too short to be crossed in 0.1 minute at
// free-flow speed are lengthened so that no vehicle skips a link in a step.
#include <algorithm>

#include "core/fixed_layout.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_frame.h"

namespace mervalton::input {

void read_network_header(Model& m) {
  eof_test(m, NETWORK_UNIT, "network.dat");
  read_or_warn(m, m.units.at(NETWORK_UNIT), ReadField{"the number of zones", m.NOOFZONES},
               ReadField{"the number of nodes", m.NOOFNODES},
               ReadField{"the number of links", m.NOOFARCS},
               ReadField{"the number of shortest paths", m.NOOFKPATHS},
               ReadField{"the super-zone flag", m.SUPERZONEFLAG});
}

void check_network_header(Model& m) {
  if (m.NOOFKPATHS < 1)
    STOP_RUN(m, "INPUT ERROR: ", "The number of shortest paths to be solved must be",
             "at least 1. Check the first record, fourth field", "in network.dat input file");
  if (m.SUPERZONEFLAG < 0 || m.SUPERZONEFLAG > 1)
    STOP_RUN(m, "INPUT ERROR: ", "The Super Zone Aggregation Flag must be either",
             "0 or 1. Check the first record, fifth field", "in network.dat input file");
  // The counts size the node, link and zone tables: each node and link has
  // a record of "network.dat", each zone a record of "destination.dat".
  check_count(m, NETWORK_UNIT, "network.dat", "number of nodes", m.NOOFNODES);
  check_count(m, NETWORK_UNIT, "network.dat", "number of links", m.NOOFARCS);
  check_count(m, NETWORK_UNIT, "network.dat", "number of nodes and links",
              int64_t(m.NOOFNODES) + m.NOOFARCS);
  check_count(m, DESTINATION_UNIT, "destination.dat", "number of zones", m.NOOFZONES);
}

void count_virtual_nodes(Model& m) {
  m.NOOFNODES += m.NOOFDEST_KSP;
  if (m.SOFLAG == 1 || m.UEFLAG == 1) m.NOOFNODES += m.NOOFZONES;
}

void read_nodes(Model& m) {
  UnitFile& f = m.units.at(NETWORK_UNIT);
  const bool origins = m.SOFLAG == 1 || m.UEFLAG == 1;
  for (int32_t i = 1; i <= m.NOOFNODES_FILE; ++i) {
    eof_test(m, NETWORK_UNIT, "network.dat");
    int32_t number = 0;
    int32_t zone = 0;
    FreeRead r(f);
    r >> number >> zone;
    if (r.end() != ReadStatus::Ok)
      STOP_RUN(m, free_line("error in reading nodes in network.dat", i));
    m.NODENUM(i) = number;
    m.IZONE(i) = zone;
    // A number outside the table, a number given twice, or one of the
    // numbers of the virtual zone nodes would make links end at the wrong
    // node.
    bool reserved = (origins && number > 800000 && number <= 800000 + int64_t(m.NOOFZONES)) ||
                    (number > 900000 && number <= 900000 + int64_t(m.NOOFDEST_KSP));
    if (number < 1 || number > MAX_NODE_NUMBER || reserved)
      STOP_RUN(m, "INPUT ERROR : network.dat file",
               free_line("node record", i, "node number", number),
               reserved ? "the number is taken by a virtual zone node"
                        : "the value must be between 1 and 999999");
    int32_t earlier = m.IDNUM(number);
    if (earlier >= 1 && earlier < i && m.NODENUM(earlier) == number)
      STOP_RUN(m, "INPUT ERROR : network.dat file",
               free_line("node number", number, "is given in node records", earlier, "and", i));
    m.IDNUM(number) = i;
  }
  if (origins) {
    for (int32_t z = 1; z <= m.NOOFZONES; ++z) {
      int32_t n = m.NOOFNODES_FILE + z;
      m.ORIGIN(z) = n;
      m.NODENUM(n) = 800000 + z;
      m.IDNUM(800000 + z) = n;
      m.IZONE(n) = z;
    }
  }
  for (int32_t d = 1; d <= m.NOOFDEST_KSP; ++d) {
    int32_t n = m.NOOFNODES_FILE + d + (origins ? m.NOOFZONES : 0);
    m.DESTINATION(d) = n;
    m.NODENUM(n) = 900000 + d;
    m.IDNUM(900000 + d) = n;
    m.IZONE(n) = d;
  }
}

namespace {

// The fields of one link record.
struct LinkRecord {
  int32_t up = 0, down = 0, bay = 0, bayr = 0, length = 0, lanes = 0, model = 0, vfadjust = 0,
          speed = 0, maxflow = 0, satflow = 0, type = 0, grade = 0;
};

[[noreturn]] void stop_one_byte(Model& m, int32_t i, const LinkRecord& k, const char* what,
                                int32_t value) {
  STOP_RUN(m, "INPUT ERROR : network.dat file",
           free_line("link number", i, ":from", k.up, "to", k.down), free_line(what, value),
           "the value must be between -128 and 127");
}

void read_max_density(Model& m, int32_t i, const LinkRecord& k) {
  UnitFile& f = m.units.at(MAXDENSITY_UNIT);
  int32_t up = 0, down = 0, density = m.MAXDEN_L(i);
  FreeRead r(f);
  r >> up >> down >> density;
  r.end_or_stop(m, "upstream node, downstream node and maximum density of a link");
  if (up != k.up || down != k.down)
    STOP_RUN(m, "Error in reading MaxDensity.dat",
             free_line("Link: %d, Node %d -> Node %d", i, up, down), "does not match network.dat");
  m.MAXDEN_L(i) = density;
  m.MAXDENSITY = std::max(m.MAXDENSITY, m.MAXDEN_L(i));
}

}  // namespace

void read_links(Model& m) {
  ++m.network_version;  // link types and end nodes
  static const FixedLayout layout("(2I7,2I5,I7,I3,I7,2I4,2I6,I3,I4)");
  static const FixedLayout short_link("('shortL',I7,'-> ',I7,' LinkL',I6,' VMAX',F4.1,'Min L',I6)");
  static const FixedLayout check_flow("('Check Saturation Flow for link #',I4)");
  static const FixedLayout check_lanes("('Check Number of Lanes for link #',I4)");
  UnitFile& f = m.units.at(NETWORK_UNIT);
  m.MAXLANEMILES = 0.0f;

  for (int32_t i = 1; i <= m.NOOFARCS_FILE; ++i) {
    eof_test(m, NETWORK_UNIT, "network.dat");
    LinkRecord k;
    {
      FixedRead r(f, layout);
      r >> k.up >> k.down >> k.bay >> k.bayr >> k.length >> k.lanes >> k.model >> k.vfadjust >>
          k.speed >> k.maxflow >> k.satflow >> k.type >> k.grade;
      if (r.end() != ReadStatus::Ok)
        STOP_RUN(m, free_line("error in reading link No. ", i, ":from", k.up, "to", k.down));
    }
    // Lanes, flow model and grade are kept in one byte each.
    if (k.lanes < -128 || k.lanes > 127) stop_one_byte(m, i, k, "number of lanes", k.lanes);
    if (k.model < -128 || k.model > 127) stop_one_byte(m, i, k, "traffic flow model", k.model);
    if (k.grade < -128 || k.grade > 127) stop_one_byte(m, i, k, "grade", k.grade);
    m.NLANES(i) = static_cast<int8_t>(k.lanes);
    m.FLOWMODELNUM(i) = static_cast<int8_t>(k.model);
    m.VFADJUST(i) = k.vfadjust;
    m.SPEEDLIMIT(i) = k.speed;
    m.LINK_IDEN(i) = k.type;
    m.LGRADE(i) = static_cast<int8_t>(k.grade);

    if (m.MAXDENFLAG == 1) read_max_density(m, i, k);
    if (m.NLANES(i) < 1) {
      log_error(m, "Error in network.dat");
      log_error(m, free_line("Number of lanes of link ", k.up, k.down, "is 0"));
    }
    if (m.SPEEDLIMIT(i) < 1) {
      log_error(m, "Error in specifying speed limit");
      log_error(m, free_line("for link:", i));
      log_error(m, free_line("Upstream Node:", k.up));
      log_error(m, free_line("Downstream Node:", k.down));
      m.SPEEDLIMIT(i) = 45;
    }
    // Model 0 or below would index no model; every real link needs one of
    // the file's models.
    if (m.FLOWMODELNUM(i) > m.NOOFFLOWMODELS || m.FLOWMODELNUM(i) < 1)
      STOP_RUN(m, "Error in specifying the traffic flow model number", free_line("for link:", i),
               free_line("Upstream Node:", k.up), free_line("Downstream Node:", k.down),
               "The associated traffic model number in network.dat",
               free_line("for the above link is:", m.FLOWMODELNUM(i)),
               "It cannot be greater than the total number of",
               "traffic models specified in TrafficFlowModel.dat",
               free_line("which is:", m.NOOFFLOWMODELS));
    m.ORIGINLINKINDEX(i) = i;
    // Bay lanes beyond one byte fail the 0..4 check below; negative right
    // bays are not stored.
    if (k.bay > 0) m.BAY(i) = static_cast<int8_t>(std::min(k.bay, 127));
    if (k.bayr > 0) {
      if (k.bayr > 127) stop_one_byte(m, i, k, "right-turn bay lanes", k.bayr);
      m.BAYR(i) = static_cast<int8_t>(k.bayr);
    }
    float q = static_cast<float>(k.maxflow) / 3600.0f * static_cast<float>(m.NLANES(i));
    m.INPUT_FLOW_RATE_ORIG(i) = q;
    m.MAXFLOWRATEORIG(i) = q;
    m.MAXFLOWRATE(i) = q;
    m.SATFLOWRATE(i) = static_cast<float>(k.satflow) / 3600.0f * static_cast<float>(m.NLANES(i));

    // The distance covered in 0.1 minute at free-flow speed, in feet.
    int32_t vmax = m.SPEEDLIMIT(i) + m.VFADJUST(i);
    float lmin = static_cast<float>(vmax) / 60.0f * 528.0f;
    int32_t length = k.length;
    if (lmin > static_cast<float>(length)) {
      log_warning(
          m, fixed_line(short_link, k.up, k.down, length, static_cast<float>(vmax), INT(lmin)));
      length = INT(lmin);
    }
    if (m.MAXFLOWRATE(i) <= 0.0001f) STOP_RUN(m, fixed_line(check_flow, i));
    if (m.NLANES(i) < 1) STOP_RUN(m, fixed_line(check_lanes, i));

    m.IUNOD(i) = node_of(m, k.up);
    m.IDNOD(i) = node_of(m, k.down);
    // A link end that no node record declares belongs to no node.
    if (m.IUNOD(i) == 0 || m.IDNOD(i) == 0 || m.IUNOD(i) > m.NOOFNODES_FILE ||
        m.IDNOD(i) > m.NOOFNODES_FILE)
      STOP_RUN(m, "INPUT ERROR : network.dat file",
               free_line("link number", i, ":from", k.up, "to", k.down),
               "names a node that is not in the node records");
    if (has_hot_lanes(m.LINK_IDEN(i))) ++m.NOOFHOTLINKS;
    if (has_hov_lanes(m.LINK_IDEN(i))) ++m.NOOFHOVLINKS;
    // Lane-miles of the longest link: the lane-feet product is an integer,
    // divided in single precision.
    int64_t lane_feet = int64_t(m.NLANES(i)) * length;
    m.MAXLANEMILES = std::max(m.MAXLANEMILES, static_cast<float>(lane_feet) / 5280.0f);
    if (k.bay < 0 || k.bay > 4)
      STOP_RUN(m, "INPUT ERROR : network.dat file",
               free_line("check the bay index for link number", i),
               "the value should be between 0 and 4", free_line("the value entered is", k.bay));
    if (m.LINK_IDEN(i) < 1 || m.LINK_IDEN(i) > 10)
      STOP_RUN(m, "", "INPUT ERROR in network.dat",
               free_line("check the link identification for link number", i),
               free_line("upstream node:", m.NODENUM(m.IUNOD(i))),
               free_line("downstream node:", m.NODENUM(m.IDNOD(i))),
               "the value must be between 1 and 10", "");
    m.S(i) = static_cast<float>(length) / 5280.0f;
    assign_truck_classes(m, i);
    // Vehicles that may enter the link per simulation interval.
    for (int k2 = 1; k2 <= 10; ++k2)
      m.ENTRY_SERVICE(i, k2) =
          m.ENTRYFLOWRATE * static_cast<float>(m.NLANES(i)) * m.SIMINTERVAL / 60.0f;
  }

  if (m.VEH_TYPE(3) > 0 && m.NOOFHOTLINKS + m.NOOFHOVLINKS <= 0)
    STOP_RUN(m, "INPUT ERROR : Found scenario.dat with HOV",
             "vehicles, but no HOV/HOT lanes are specified in", "network.dat",
             "check the link identification for all links", "the ID for HOT lanes is 6 or 9",
             "the ID for HOV lanes is 8 or 10");
}

}  // namespace mervalton::input
