// The vehicles of "vehicle.dat" enter the first run interval by interval:
// each call loads, in file order, every vehicle whose start time has come,
// with its trip chain and its path (read from "path.dat" or computed from
// the stored paths), and lists it on its generation link for the loader.
// The file is read forward only; a vehicle not yet due is stepped back over
// and read again at the next call.
#include <cmath>
#include <cstdint>

#include "core/fixed_layout.h"
#include "core/fortran_math.h"
#include "core/run_stop.h"
#include "demand/demand.h"
#include "input/input.h"
#include "loading/loading.h"
#include "model/call_trace.h"
#include "model/network_lookups.h"
#include "model/record_lists.h"
#include "model/unit_numbers.h"

namespace mervalton {

namespace {

constexpr int8_t ITAG_TARGET = 1;
constexpr int8_t ITAG_NONE = 0;
constexpr int32_t MAX_EXTERNAL_NODE = 999999;

// The internal node of an external node number, 0 when the network has none.
int32_t internal_node(const Model& m, int32_t external) {
  if (external < 1 || external > MAX_EXTERNAL_NODE || !m.IDNUM.contains(external)) return 0;
  return m.IDNUM(external);
}

// Link of two internal nodes, 0 when either is none or no link joins them.
int32_t link_of(Model& m, int32_t i, int32_t j) {
  if (i == 0 || j == 0) return 0;
  return GETFLINKFROMNODE(m, i, j);
}

// The generation link and the origin zone must exist before they index the
// link and zone tables.
int32_t generation_link(Model& m, const VehicleFileRecord& r) {
  const char* vf = "error in vehicle.dat";
  const int32_t u = internal_node(m, r.usec);
  if (u == 0)
    stop_on_vehicle(m, vf, r.num, free_line("usec", r.usec, "is not a node of the network"));
  const int32_t d = internal_node(m, r.dsec);
  if (d == 0)
    stop_on_vehicle(m, vf, r.num, free_line("dsec", r.dsec, "is not a node of the network"));
  const int32_t l = link_of(m, u, d);
  if (l == 0)
    stop_on_vehicle(m, vf, r.num, free_line("no link joins usec", r.usec, "to dsec", r.dsec));
  if (r.oz < 1 || r.oz > m.NOOFZONES)
    stop_on_vehicle(m, vf, r.num, free_line("OZ", r.oz, "is not a zone of the network"));
  return l;
}

// Step 6: the stop records. A stop zone outside the network stops the run;
// a zone repeated right after itself is only reported.
void read_stops(Model& m, VehicleFileRecord& r) {
  UnitFile& f = m.units.at(VEHICLE_UNIT);
  for (int32_t k = 1; k <= r.intde; ++k) {
    if (read_stop_record(f, r, k) != ReadStatus::Ok)
      stop_read_error(m, "vehicle.dat", f.line_number(), "a stop zone and its dwell time");
    const int32_t z = r.JDEST_TMP(k);
    if (z > m.NOOFZONES || z < 1)
      STOP_RUN(m, free_line("error in vehicle.dat"), free_line("check the vehicle number ", r.num),
               free_line("destination zone number ", z, " does not exist"));
    if (k >= 2 && z == r.JDEST_TMP(k - 1)) {
      m.console(free_line("error in vehicle.dat"));
      m.console(free_line(" found the same dest in consecutive order"));
    }
    check_stop_dwell(m, r, k);
  }
}

// Step 7: the vehicle's start record, in the order the loader expects it.
void fill_vehicle(Model& m, const VehicleFileRecord& r, int32_t v, int32_t link, float start,
                  float t) {
  m.JORIGIN(v) = r.oz;
  m.NOOFINTDST(v) = static_cast<int8_t>(r.intde);
  for (int32_t k = 1; k <= r.intde; ++k) {
    m.INTDESTZONE(v, k) = r.JDEST_TMP(k);
    m.INTDESTDWELL(v, k) = r.WAIT_TMP(k);
  }
  m.ISEC(v) = link;
  m.INFO(v) = static_cast<int8_t>(r.info);
  m.RIBF(v) = r.ribf;
  m.COMPLIANCE(v) = r.comp;
  m.VEHCLASS(v) = r.usrcls;
  m.VEHCLASS2(v) = r.vehtype;
  // Trucks, with or without information, count one and a half cars.
  m.MTNUM(v) = (r.vehtype == 2 || r.vehtype == 5) ? 1.5f : 1.0f;
  m.STIME(v) = start;
  m.ICURRNT(v) = 1;
  m.XPAR(v) = 0.5f * m.S(link);
  m.DESTVISIT(v) = 1;
  m.JDEST(v) = m.INTDESTZONE(v, 1);
  m.MUC_VEH(m.VEHCLASS(v)) += 1;
  m.NUMOF_VEH_TYPE(m.VEHCLASS2(v)) += 1;
  m.NUMOF_VEH_CLASS(m.VEHCLASS(v)) += 1;
  list_new_vehicle(m, link, v, t);
  if (m.STATSTART <= m.STIME(v) && m.STIME(v) < m.STATEND) {
    m.ITAG(v) = ITAG_TARGET;
    m.NOOFTARGETS = m.NOOFTARGETS + 1;
  } else {
    m.ITAG(v) = ITAG_NONE;
  }
  m.IOC(v) = static_cast<int8_t>(r.ioc);
}

bool listed_for_computed_path(const Model& m, int32_t usrcls) {
  const int64_t n = std::min<int64_t>(m.NOOFPL_UC, m.PL_UC.allocated() ? m.PL_UC.ubound(1) : 0);
  for (int64_t k = 1; k <= n; ++k)
    if (m.PL_UC(k) == usrcls) return true;
  return false;
}

// True when external node x is a destination node of zone z or of a zone
// with z's destination index.
bool ends_in_zone(const Model& m, int32_t node, int32_t z) {
  const int32_t zones = m.ICONZONE(node, 1);
  for (int32_t s = 1; s <= zones && s + 1 <= m.ICONZONE.ubound(2); ++s) {
    const int32_t zz = m.ICONZONE(node, s + 1);
    if (m.MASTERDEST.contains(zz) && m.MASTERDEST(zz) == m.MASTERDEST(z)) return true;
  }
  return false;
}

[[noreturn]] void stop_on_path(Model& m, int32_t n, const std::string& line) {
  stop_on_vehicle(m, "error in path.dat", n, line);
}

// Step 9a: the path of "path.dat". Its record holds #ONode - 1 nodes from
// dsec on; a record the run reports wrote ("output_path.dat") opens with
// usec and holds #ONode numbers, and its first is dropped. Every node must
// exist, the path must leave the generation link and follow links, and it
// must end at a destination node of the final stop, so that the virtual
// destination appended to it is reachable.
void read_path(Model& m, const VehicleFileRecord& r, int32_t v) {
  const int32_t count = r.onode - 1;  // nodes before the virtual destination
  m.NNPATH(v) = r.onode;
  read_path_record(m, m.units.at(PATH_UNIT), r.usec, count);
  int32_t prev = 0;
  for (int32_t k = 1; k <= count; ++k) {
    const int32_t x = m.JPATH_TMP(k);
    const int32_t node = internal_node(m, x);
    if (node == 0) stop_on_path(m, r.num, free_line("node", x, "is not a node of the network"));
    if (k == 1 && x != r.dsec)
      stop_on_path(m, r.num, free_line("the path begins at node", x, "and not at dsec", r.dsec));
    if (k > 1 && link_of(m, prev, node) == 0)
      stop_on_path(m, r.num, free_line("no link joins node", m.JPATH_TMP(k - 1), "to node", x));
    prev = node;
  }

  const int32_t z = m.INTDESTZONE(v, r.intde);
  if (!ends_in_zone(m, internal_node(m, m.JPATH_TMP(count)), z))
    STOP_RUN(m, free_line("destination node in path.dat not match vehicle.dat"),
             free_line("check the vehicle number ", r.num));

  for (int32_t k = 1; k <= count; ++k)
    VHCATT_INSERT(m, v, k, 1, static_cast<float>(m.IDNUM(m.JPATH_TMP(k))));
  const int32_t dest = m.DESTINATION(m.MASTERDEST(z));
  VHCATT_INSERT(m, v, r.onode, 1, static_cast<float>(dest));
  m.JPATH_TMP(r.onode) = m.NODENUM(dest);
  for (int32_t k = 1; k <= r.onode; ++k) m.JPATH_TMPINT(k) = m.IDNUM(m.JPATH_TMP(k));
  // The walk ends at the destination; a zero behind it guards a path whose
  // last link is missing from reading the previous vehicle's nodes.
  if (r.onode < m.JPATH_TMPINT.ubound(1)) m.JPATH_TMPINT(r.onode + 1) = 0;
  CHECKIMPACT(m, m.JPATH_TMPINT, v, 0);
}

// Step 9b: the path from the stored paths, with its events marked.
void compute_path(Model& m, int32_t v) {
  HOT_LANE_CHOICE(m, v);
  GET_VEH_PATH(m, v, m.ISEC(v), 1, 1);
  mark_impacts_on_path(m, v);
}

// Step 8: where the vehicle's path comes from.
void give_path(Model& m, const VehicleFileRecord& r, int32_t v) {
  switch (m.LOADINGMODE) {
    case 0:
      // A vehicle with a path length gets its path when it enters.
      if (r.onode == 1) compute_path(m, v);
      return;
    case 2:
    case 3: {
      const bool computed =
          r.onode == 1 || (m.LOADINGMODE == 3 && listed_for_computed_path(m, r.usrcls));
      if (computed) {
        compute_path(m, v);
        skip_path_record(m, m.units.at(PATH_UNIT));
      } else {
        read_path(m, r, v);
      }
      return;
    }
    default:
      return;
  }
}

void warn_late(Model& m, const VehicleFileRecord& r, float t) {
  if (m.NOOFLATEVEH == 0)
    log_warning(m, free_line("Vehicle", r.num, "of vehicle.dat starts at", r.stime,
                             "minutes, before the interval starting at", t,
                             "minutes in which it is read; it starts then instead"));
  m.NOOFLATEVEH = m.NOOFLATEVEH + 1;
}

}  // namespace

void READ_VEHICLES(Model& m, float t) {
  note_call(m, "READ_VEHICLES", t);
  if (t == 0.0f) {
    m.NEXTVEH = 0;
    m.NOOFVEHREAD = 0;
    m.NOOFLATEVEH = 0;
  }
  UnitFile& f = m.units.at(VEHICLE_UNIT);
  VehicleFileRecord& r = m.VEHREC_LOAD;
  while (m.NOOFVEHREAD < m.NOOFVEHICLES) {
    int64_t lines = 0;
    if (read_vehicle_fields(f, r, lines) != ReadStatus::Ok)
      stop_read_error(m, "vehicle.dat", f.line_number(), "the 13 values of a vehicle record");
    check_vehicle_record(m, r);

    // Not yet due: read again at the next call.
    const float ahead = r.stime - t;
    if (ahead > 0.01f) {
      for (int64_t k = 0; k < lines; ++k) f.backspace();
      return;
    }
    // Already passed, out of order or off the interval grid: it starts now,
    // so it is neither lost nor holds back the vehicles after it.
    const bool late = ahead < -0.01f;

    const int32_t link = generation_link(m, r);
    read_stops(m, r);

    m.NEXTVEH = m.NEXTVEH + 1;
    m.NOOFGENERATED = m.NOOFGENERATED + 1;
    m.NOOFVEHREAD = m.NOOFVEHREAD + 1;
    const int32_t v = m.NEXTVEH;
    if (late) warn_late(m, r, t);
    fill_vehicle(m, r, v, link, late ? t : r.stime, t);
    give_path(m, r, v);
    if (m.NOOFVEHREAD == m.NOOFVEHICLES && m.NOOFLATEVEH > 0)
      log_warning(m, free_line(m.NOOFLATEVEH,
                               "vehicles of vehicle.dat started after their start time, at the "
                               "start of the interval in which they were read"));
  }
}

}  // namespace mervalton
