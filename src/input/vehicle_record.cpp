// One vehicle of "vehicle.dat": a line of 13 free-format values, then one
// stop record (zone, dwell) per trip-chain stop. A value outside its range
// would index a class counter or the work storage out of bounds, or give
// the vehicle a meaningless behaviour, so the record is refused with its
// number before anything of it is used.
#include "input/vehicle_record.h"

#include <algorithm>
#include <cmath>

#include "core/fixed_layout.h"
#include "core/run_stop.h"

namespace mervalton {

ReadStatus read_vehicle_fields(UnitFile& f, VehicleFileRecord& r, int64_t& lines) {
  const int64_t before = f.line_number();
  FreeRead rd(f);
  rd >> r.num >> r.usec >> r.dsec >> r.stime >> r.usrcls >> r.vehtype >> r.ioc >> r.onode >>
      r.intde >> r.info >> r.ribf >> r.comp >> r.oz;
  const ReadStatus s = rd.end();
  lines = f.line_number() - before;
  return s;
}

ReadStatus read_stop_record(UnitFile& f, VehicleFileRecord& r, int32_t k) {
  FreeRead rd(f);
  rd >> r.JDEST_TMP(k) >> r.WAIT_TMP(k);
  return rd.end();
}

void stop_on_vehicle(Model& m, const char* file_line, int32_t n, const std::string& line) {
  STOP_RUN(m, free_line(file_line), free_line("check the vehicle number ", n), line);
}

namespace {

void check_code(Model& m, const VehicleFileRecord& r, const char* field, int32_t v, int32_t lo,
                int32_t hi) {
  if (v < lo || v > hi)
    stop_on_vehicle(m, "error in vehicle.dat", r.num,
                    free_line(field, v, "is out of the range", lo, "to", hi));
}

}  // namespace

void check_vehicle_record(Model& m, const VehicleFileRecord& r) {
  if (r.num == 0)
    STOP_RUN(m, free_line("Error in vehicle.dat"),
             free_line("The number of vehicles listed in this file is less than"),
             free_line("specified at the first line"));
  // The input reader counts a header below 1 as one stop: the final
  // destination every vehicle has.
  if (r.intde > std::max(m.MAXINTDST, 1))
    STOP_RUN(m, free_line("error in vehicle.dat"),
             free_line("the maximum number of stops is exceeded"),
             free_line("check the vehicle number ", r.num));
  check_code(m, r, "#IntDe", r.intde, 1, kMaxVehicleStops);
  if (!std::isfinite(r.stime))
    stop_on_vehicle(m, "error in vehicle.dat", r.num, free_line("stime", r.stime, "is not a time"));
  check_code(m, r, "usrcls", r.usrcls, 1, 5);
  check_code(m, r, "vehtype", r.vehtype, 1, 6);
  check_code(m, r, "ioc", r.ioc, 1, 2);
  check_code(m, r, "#ONode", r.onode, 1, kMaxPathPositions);
  check_code(m, r, "info", r.info, 0, 1);
  if (!(r.ribf >= 0.0f))
    stop_on_vehicle(m, "error in vehicle.dat", r.num,
                    free_line("ribf", r.ribf, "must not be negative"));
  if (!(r.comp >= 0.0f && r.comp <= 1.0f))
    stop_on_vehicle(m, "error in vehicle.dat", r.num,
                    free_line("comp", r.comp, "is out of the range 0 to 1"));
}

void check_stop_dwell(Model& m, const VehicleFileRecord& r, int32_t k) {
  if (!(r.WAIT_TMP(k) >= 0.0f))
    stop_on_vehicle(
        m, "error in vehicle.dat", r.num,
        free_line("the dwell time", r.WAIT_TMP(k), "of stop", k, "must not be negative"));
}

void read_path_record(Model& m, UnitFile& f, int32_t usec, int32_t count) {
  static const FixedLayout kPathLayout("(280I7)");
  m.JPATH_TMP.fill(0);
  FixedRead rd(f, kPathLayout);
  int32_t first = 0;
  rd >> first;
  int32_t k = 1;
  if (first != usec) m.JPATH_TMP(k++) = first;
  for (; k <= count; ++k) rd >> m.JPATH_TMP(k);
  rd.end_or_stop(m, "the nodes of a vehicle's path");
}

void skip_path_record(Model& m, UnitFile& f) {
  FreeRead rd(f);
  rd.end_or_stop(m, "a line of path.dat");
}

}  // namespace mervalton
