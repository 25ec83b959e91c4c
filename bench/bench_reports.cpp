// Writing the per-vehicle records of a large run: the arrival records of
// "VehTrajectory.dat", the records of the vehicles still in the network at
// the end, and the replay files. The 50,000-link grid is read once; every
// vehicle of its demand gets a 31-node path along its row.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "grid_inputs.h"
#include "grid_network.h"
#include "input/input.h"
#include "model/model.h"
#include "model/network_lookups.h"
#include "model/record_lists.h"
#include "model/vehicle_index.h"
#include "reports/reports.h"

namespace {

using mervalton::Model;
using mervalton::OpenStatus;
using mervalton::UnitUse;

constexpr int kPathNodes = 30;  // real nodes on a path, before its destination node

struct ReportGrid {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("mervalton-bench-reports-" + std::to_string(::getpid()));
  mervalton::bench::GridSize size;
  Model m;
  int32_t vehicles = 0;

  ReportGrid() : m((std::filesystem::create_directories(dir), dir), mervalton::real_platform()) {
    mervalton::bench::write_grid_network(dir, size);
    mervalton::bench::open_grid_inputs(m);
    mervalton::INPUT(m);

    // Vehicle v runs along row v mod side from its first column.
    const int n = size.side;
    vehicles = m.MAXVEHICLES - 10;
    for (int32_t v = 1; v <= vehicles; ++v) {
      mervalton::GET_VEHICLEINDEX(m);
      const int row = v % n;
      auto node = [&](int c) { return m.IDNUM(row * n + c + 1); };
      m.ISEC(v) = mervalton::GETFLINKFROMNODE(m, node(0), node(1));
      for (int c = 1; c <= kPathNodes; ++c)
        mervalton::VHCATT_INSERT(m, v, c, 1, static_cast<float>(node(c)));
      mervalton::VHCATT_INSERT(m, v, kPathNodes + 1, 1, static_cast<float>(m.DESTINATION(1)));
      m.NNPATH(v) = kPathNodes + 1;
      for (int c = 1; c < kPathNodes; ++c) {
        mervalton::VHCATT_INSERT(m, v, c, 3, 0.5f * static_cast<float>(c));
        mervalton::VHCATT_INSERT(m, v, c, 4, 0.5f);
      }
      m.ICURRNT(v) = kPathNodes;
      m.STIME(v) = 0.1f * static_cast<float>(v % 150);
      m.VEHCLASS(v) = 1;
      m.VEHCLASS2(v) = 1;
      m.JORIGIN(v) = 1;
      m.JDEST(v) = 1;
      m.INTDESTZONE(v, 1) = 1;
      m.NOOFINTDST(v) = 1;
      m.ITAG(v) = v % 2;
      m.TTILNOW(v) = 14.5f;
    }
    m.NOOFGENERATED = vehicles;
  }
  ~ReportGrid() {
    m.units.close_all();
    std::filesystem::remove_all(dir);
  }
  void open_trajectory_files() {
    m.units.open(18, "VehTrajectory.dat", OpenStatus::Replace, UnitUse::Output);
    m.units.open(19, "VehImpact.dat", OpenStatus::Replace, UnitUse::Output);
    m.units.open(188, "BusTrajectory.dat", OpenStatus::Replace, UnitUse::Output);
  }
  void close_trajectory_files() {
    m.units.close(18);
    m.units.close(19);
    m.units.close(188);
  }
};

void BM_ArrivalRecords(benchmark::State& state) {
  ReportGrid g;  // reading the grid is not what is timed
  Model& m = g.m;
  for (auto _ : state) {
    state.PauseTiming();
    g.open_trajectory_files();
    for (int32_t v = 1; v <= g.vehicles; ++v) m.NOTIN(v) = 0;
    state.ResumeTiming();
    for (int32_t v = 1; v <= g.vehicles; ++v) mervalton::GET_VEH_STAT(m, 1, v, 15.0f);
    g.close_trajectory_files();
  }
  state.SetItemsProcessed(state.iterations() * g.vehicles);
  state.counters["records"] = g.vehicles;
}
BENCHMARK(BM_ArrivalRecords)->Unit(benchmark::kMillisecond);

void BM_EndOfRunRecords(benchmark::State& state) {
  ReportGrid g;  // reading the grid is not what is timed
  Model& m = g.m;
  for (int32_t v = 1; v <= g.vehicles; ++v) m.NOTIN(v) = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g.open_trajectory_files();
    state.ResumeTiming();
    mervalton::VEHICLE_TRAJECTORY(m);
    g.close_trajectory_files();
  }
  state.SetItemsProcessed(state.iterations() * g.vehicles);
  state.counters["records"] = g.vehicles;
}
BENCHMARK(BM_EndOfRunRecords)->Unit(benchmark::kMillisecond);

void BM_ReplayFiles(benchmark::State& state) {
  ReportGrid g;  // reading the grid is not what is timed
  Model& m = g.m;
  for (auto _ : state) {
    mervalton::WRITE_VEHICLES(m);
    m.units.close(97);
    m.units.close(98);
  }
  state.SetItemsProcessed(state.iterations() * g.vehicles);
  state.counters["records"] = g.vehicles;
}
BENCHMARK(BM_ReplayFiles)->Unit(benchmark::kMillisecond);

}  // namespace
