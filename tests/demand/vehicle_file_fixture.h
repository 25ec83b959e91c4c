// The small example read through the input in a vehicle-file loading mode,
// with the stored paths computed as a run computes them before its first
// interval, ready for the vehicle-file loader.
//
//   nodes (external -> internal):  1->1  10->2  20->3  30->4  40->5  50->6,
//   virtual destinations 900001->7 (zone 1, from 10), 900002->8 (zone 2, from 40)
//
//        1 ---> 10 <====> 20 <====> 40 <--- 50      north: 2 lanes
//                 \<===> 30 <====>/                 south: 1 lane
//
// Links ordered by (upstream, downstream) internal node:
//   1:1->10 2:10->20 3:10->30 4:10->900001 5:20->10 6:20->40 7:30->10
//   8:30->40 9:40->20 10:40->30 11:40->900002 12:50->40
// Generation links: 1->10 (zone 1) and 50->40 (zone 2), each 0.25 mile.
#pragma once

#include <string>
#include <vector>

#include "demand/demand.h"
#include "input/input_fixture.h"
#include "paths/paths.h"

namespace mervalton::testing {

constexpr const char* kVehicleHeading =
    "     #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ\n";

// "vehicle.dat" of n vehicles, at most `stops` stops each, and the records.
inline std::string vehicle_file(int n, int stops, const std::string& records) {
  return std::to_string(n) + " " + std::to_string(stops) +
         "   # of vehicles in the file, Max # of stops\n" + kVehicleHeading + records;
}

// A "path.dat" record: the nodes in 7 columns, 280 to a line.
inline std::string path_record(const std::vector<int>& nodes) {
  std::string s;
  for (size_t k = 0; k < nodes.size(); ++k) {
    std::string f = std::to_string(nodes[k]);
    s += std::string(7 - f.size(), ' ') + f;
    if ((k + 1) % 280 == 0 || k + 1 == nodes.size()) s += "\n";
  }
  return s;
}

struct VehicleFileRun : InputRun {
  // Reads the input in loading mode `mode` with these vehicle and path
  // files (no path file when empty).
  void start(int mode, const std::string& vehicles, const std::string& paths = "") {
    t.dir.write("vehicle.dat", vehicles);
    if (!paths.empty()) t.dir.write("path.dat", paths);
    open_units();
    start_run();
    m().LOADINGMODE = mode;
    INPUT(m());
    ALLOCATE_KSP(m(), 0);
    KSPCOST_MAIN(m(), 0);
  }
  // One call at the start t of an interval, the generation lists cleared
  // first as the interval loop clears them; the vehicles listed on the two
  // generation links.
  std::vector<int32_t> call(float t0) {
    Model& mm = m();
    mm.VLG.fill(0);
    READ_VEHICLES(mm, t0);
    std::vector<int32_t> ids;
    for (int32_t l : {1, 12})
      for (int32_t k = 1; k <= mm.VLG(l); ++k) ids.push_back(mm.VLG_VHCID(l, k));
    return ids;
  }
  std::vector<int32_t> path_of(int32_t v) {
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= m().NNPATH(v); ++k)
      out.push_back(m().NODENUM(static_cast<int32_t>(VHCATT_VALUE(m(), v, k, 1))));
    return out;
  }
};

}  // namespace mervalton::testing
