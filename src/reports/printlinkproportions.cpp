// The link-proportion export for an outside optimisation model: for every
// origin zone, destination zone and five-minute departure block, the share
// of its vehicles counted on each observed link in each minute, by flow
// (once per link, in the minute of the middle of the traversal) or by
// density (in every whole minute the vehicle was on the link).
#include <algorithm>
#include <string>

#include "core/alloc.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/number_format.h"
#include "input/input.h"
#include "model/network_lookups.h"
#include "model/record_lists.h"
#include "model/unit_numbers.h"
#include "reports/link_proportions.h"
#include "reports/reports.h"

namespace mervalton {

namespace {

constexpr int32_t kBlockMinutes = 5;

struct ExportSizes {
  int32_t blocks = 0;  // five-minute departure blocks
  int32_t slots = 0;   // one-minute slots of the link counts
};

// The block count follows the run's length with a fixed divisor of 10
// intervals (six-second steps make a minute); the slots count from clock
// time 0 up to the last interval.
ExportSizes export_sizes(const Model& m, int32_t first, int32_t last) {
  ExportSizes z;
  z.blocks = std::max((last - first) / 10 / kBlockMinutes, 0);
  const double per_minute = 1.0 / static_cast<double>(m.SIMINTERVAL);
  z.slots = std::max(INT(static_cast<float>(static_cast<double>(last) / per_minute + 1.0)), 0);
  return z;
}

// Block 1 holds the departures up to 2.5 minutes, block D those from
// 5(D - 1) - 2.5 on; the last block also every later one.
int32_t departure_block(float stime, int32_t blocks) {
  const int32_t d = NINT(static_cast<float>(static_cast<double>(stime) / kBlockMinutes)) + 1;
  return std::min(d, blocks);
}

class Counter {
 public:
  Counter(Model& m, int32_t mode, const ExportSizes& z, FArray<float, 3>& demand,
          FArray<float, 5>& flow)
      : m_(m), mode_(mode), z_(z), demand_(demand), flow_(flow) {}

  // Counts that have no cell (a vehicle without a generation link or
  // zone, a block or slot outside the run) are left out.
  void vehicle(int32_t v) {
    const int32_t gen = m_.ISEC(v);
    if (gen < 1 || gen > m_.NOOFARCS) return;
    const int32_t i = m_.IZONE(m_.IUNOD(gen));
    const int32_t j = m_.JDEST(v);
    if (!is_zone(i) || !is_zone(j)) return;
    const float s = m_.STIME(v);
    const int32_t d = departure_block(s, z_.blocks);
    if (d < 1) return;
    if (i != j) demand_(i, j, d) += 1.0f;
    for_each_path_segment(m_, v, [&](int32_t link, float t1, float t2) {
      if (mode_ == 0)
        by_flow(i, j, d, link, s, t1, t2);
      else
        by_density(i, j, d, link, s, t1, t2);
    });
  }

 private:
  bool is_zone(int32_t z) const { return z >= 1 && z <= m_.NOOFZONES; }

  void count(int32_t i, int32_t j, int32_t d, int32_t link, int32_t t) {
    if (t >= 1 && t <= z_.slots) flow_(i, j, d, link, t) += 1.0f;
  }

  // The minute that holds the middle of the vehicle's time on the link.
  void by_flow(int32_t i, int32_t j, int32_t d, int32_t link, float s, float t1, float t2) {
    const double mid = (static_cast<double>(t1) + t2) * 0.5 + s;
    count(i, j, d, link, INT(static_cast<float>(mid)) + 1);
  }

  // Every whole minute T with s + t1 < T <= s + t2.
  void by_density(int32_t i, int32_t j, int32_t d, int32_t link, float s, float t1, float t2) {
    const int32_t from = INT(static_cast<float>(static_cast<double>(s) + t1)) + 1;
    const int32_t to = INT(static_cast<float>(static_cast<double>(s) + t2));
    for (int32_t t = std::max(from, 1); t <= std::min(to, z_.slots); ++t)
      flow_(i, j, d, link, t) += 1.0f;
  }

  Model& m_;
  int32_t mode_;
  ExportSizes z_;
  FArray<float, 3>& demand_;
  FArray<float, 5>& flow_;
};

void write_proportions(Model& m, const ExportSizes& z, const FArray<float, 3>& demand,
                       const FArray<float, 5>& flow, int32_t& entries) {
  UnitFile& f = m.units.at(LINKPROP_INC_UNIT);
  std::string line;
  const int32_t zones = m.NOOFZONES;
  // Destination zone 1 is left out, as the model reading the table expects.
  for (int32_t i = 1; i <= zones; ++i)
    for (int32_t j = 2; j <= zones; ++j)
      for (int32_t d = 1; d <= z.blocks; ++d) {
        const float cell = demand(i, j, d);
        if (!(cell > 0.0001f)) continue;
        for (int32_t t = 1; t <= z.slots; ++t)
          for (int32_t k = 1; k <= m.NOOFARCS_FILE; ++k) {
            if (m.LINKINDEX_OBS(k) <= 0) continue;
            const float counted = flow(i, j, d, k, t);
            if (!(counted > 0.001f)) continue;
            const float share = static_cast<float>(static_cast<double>(counted) / cell);
            entries += 1;
            line.clear();
            for (int32_t x : {i, j, d, k, t}) {
              append_int(line, x, 10);
              line += '.';
            }
            append_fixed(line, share, 25, 5);
            f.write_line(line);
          }
      }
  f.write_line(free_line("/;"));
}

void write_nonzero(Model& m, const ExportSizes& z, const FArray<float, 3>& demand,
                   int32_t entries) {
  if (!m.units.open(LPNONZERO_UNIT, "LPnonzero.dat", OpenStatus::Unknown, UnitUse::Output))
    STOP_RUN(m, free_line("Error when opening LPnonzero.dat"));
  UnitFile& f = m.units.at(LPNONZERO_UNIT);
  std::string line;
  append_int(line, entries, 12);
  f.write_line(line);
  for (int32_t i = 1; i <= m.NOOFZONES; ++i)
    for (int32_t j = 1; j <= m.NOOFZONES; ++j)
      for (int32_t d = 1; d <= z.blocks; ++d) {
        line.clear();
        for (int32_t x : {i, j, d, INT(demand(i, j, d))}) append_int(line, x, 12);
        f.write_line(line);
      }
  m.units.close(LPNONZERO_UNIT);
}

}  // namespace

int32_t path_segment_link(Model& m, int32_t a, int32_t b) {
  if (a < 1 || a > m.NOOFNODES || b < 1 || b > m.NOOFNODES) return 0;
  const int32_t k = GETORIGINFLINKFROMNODE(m, a, b);
  return k >= 1 && k <= m.NOOFARCS_FILE ? k : 0;
}

bool allocate_observed_links(Model& m, const char* message) {
  // The storage keeps its own copy while the online mode runs; the export
  // then reuses it and leaves it to the storage to release.
  if (m.LINKINDEX_OBS.allocated()) {
    m.LINKINDEX_OBS.fill(1);
    return false;
  }
  ALLOC(m, m.LINKINDEX_OBS, message, std::max(m.NOOFARCS_FILE, 0), 1);
  return true;
}

void PRINTLINKPROPORTIONS(Model& m, int32_t first, int32_t last, int32_t mode) {
  const bool owned =
      allocate_observed_links(m, "allcoate LinkIndex_obs error - insufficient memory");
  m.console(free_line(mode == 0 ? "Processing link flow proportions"
                                : "Processing link density proportions"));
  if (!m.units.open(LINKPROP_INC_UNIT, "LinkProp.inc", OpenStatus::Unknown, UnitUse::Output))
    STOP_RUN(m, free_line("Error when opening LinkProp.inc"));
  // Without the file every link counts as observed.
  read_observed_links(m);
  m.units.at(LINKPROP_INC_UNIT).write_line(free_line("PARAMETER LINKP(I,J,D.K,T) /"));

  const ExportSizes z = export_sizes(m, first, last);
  const int32_t zones = std::max(m.NOOFZONES, 0);
  FArray<float, 3> LP_ODDEMAND;
  FArray<float, 5> LP_ODFLOW;
  ALLOC(m, LP_ODDEMAND, "allocate LP_ODDemand error - insufficient memory", zones, zones, z.blocks,
        0.0f);
  ALLOC(m, LP_ODFLOW, "allocate LP_ODFlow error - insufficient memory, please re-examine your ",
        zones, zones, z.blocks, std::max(m.NOOFARCS_FILE, 0), z.slots, 0.0f);

  Counter c(m, mode, z, LP_ODDEMAND, LP_ODFLOW);
  const int32_t n = std::min(m.NOOFGENERATED, m.MAXVEHICLES);
  for (int32_t v = 1; v <= n; ++v) c.vehicle(v);

  int32_t entries = 0;
  write_proportions(m, z, LP_ODDEMAND, LP_ODFLOW, entries);
  write_nonzero(m, z, LP_ODDEMAND, entries);
  LP_ODDEMAND.deallocate();
  LP_ODFLOW.deallocate();
  if (owned) m.LINKINDEX_OBS.deallocate();
  m.units.close(LINKPROP_INC_UNIT);
}

}  // namespace mervalton
