// A small network for the event and pricing tests, drawn by hand:
//
//   1 --l1--> 2 --l3--> 3 --l4--> 4 --l5--> 1
//   1 --l2--> 2
//
// l1 ordinary (type 3), l2 a high-occupancy lane beside it (type 8), l3 a
// freeway (type 1), l4 a freeway high-occupancy lane (type 10), l5 a
// high-occupancy toll lane (type 6). External node numbers are 101..104.
// Steps of 0.5 minutes and path intervals of 10 steps (5 minutes).
#pragma once

#include <utility>
#include <vector>

#include "events/events.h"
#include "loading/hand_network.h"
#include "model/constants.h"

namespace mervalton::testing {

struct EventsNet : HandNetwork {
  static constexpr int32_t kIntervals = 12;

  explicit EventsNet(int32_t incidents = 0, int32_t workzones = 0)
      : HandNetwork(
            4, {{1, 2, 3, 0.5f, 2}, {1, 2, 8, 0.5f, 1}, {2, 3, 1, 0.5f, 3}, {3, 4, 10}, {4, 1, 6}},
            {1, 2}, 4, incidents, workzones) {
    m.SIMINTERVAL = 0.5f;
    m.AGGINTERVAL = 10;
    m.NOOFPATHINT = kIntervals;
    m.NOOFLT = 1;
    m.NOOFIOC = 2;
    m.COST.allocate(m.NOOFARCS, 1, 2, kIntervals);
    m.VALUEOFTIME = 12.0f;
    // 1800 vehicles an hour per lane and 45 mph everywhere.
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      m.INPUT_FLOW_RATE_ORIG(l) = m.MAXFLOWRATEORIG(l) = 0.5f * static_cast<float>(m.NLANES(l));
      m.SPEEDLIMIT(l) = 45;
    }
  }

  float full_lane_miles(int32_t l) const { return static_cast<float>(m.NLANES(l)) * m.S(l); }

  void incident(int32_t i, int32_t l, float start, float end, float severity) {
    m.INCIL(i) = l;
    m.INCI(i, 1) = start;
    m.INCI(i, 2) = end;
    m.INCI(i, 3) = severity;
  }
  void work_zone(int32_t w, int32_t l, float start, float end, float reduction, int32_t limit,
                 int32_t discharge) {
    m.WORKZONE(w) = WORKZONE_REC{m.IUNOD(l), m.IDNOD(l), start, end, reduction, limit, discharge};
  }
  // The snow tables: factor rows (bound, speed, capacity) and the plow
  // slots of the day, each a list of links; two network weather periods.
  void snow(const std::vector<std::vector<float>>& rows,
            const std::vector<std::vector<int32_t>>& slots = {}) {
    m.SNOWACCUFLAG = true;
    m.NOOFSNOWROWS = static_cast<int32_t>(rows.size());
    m.SAFACTOR.allocate(m.NOOFSNOWROWS, 3);
    for (int32_t r = 1; r <= m.NOOFSNOWROWS; ++r)
      for (int32_t c = 1; c <= 3; ++c)
        m.SAFACTOR(r, c) = rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
    m.SNOWDEPTH.allocate(m.NOOFARCS, 10);
    m.LINKSERVEDTIME.allocate(m.NOOFARCS, 10);
    m.SPEEDREDUCTION.allocate(m.NOOFARCS);
    m.CAPACITYREDUCTION.allocate(m.NOOFARCS);
    m.SPEEDREDUCTION.fill(1.0f);
    m.CAPACITYREDUCTION.fill(1.0f);
    m.NOOFPLOWCYCLES = static_cast<int32_t>(slots.size());
    m.NOOFSERVEDCOLS = slots.empty() ? 0 : static_cast<int32_t>(slots[0].size());
    m.LINKTOBESERVED.allocate(m.NOOFPLOWCYCLES, m.NOOFSERVEDCOLS);
    for (int32_t c = 1; c <= m.NOOFPLOWCYCLES; ++c)
      for (int32_t k = 1; k <= m.NOOFSERVEDCOLS; ++k)
        m.LINKTOBESERVED(c, k) = slots[static_cast<size_t>(c - 1)][static_cast<size_t>(k - 1)];
    m.NOOFNETWEATHER = 2;
    for (auto* a : {&m.NETWORK_SNOW, &m.NETWORK_ST, &m.NETWORK_ET}) a->allocate(2);
  }
  void snow_period(int32_t p, float snow, float start, float end) {
    m.NETWORK_SNOW(p) = snow;
    m.NETWORK_ST(p) = start;
    m.NETWORK_ET(p) = end;
  }

  // Link l generates traffic for each of the given zones.
  void generation_link(int32_t l, const std::vector<int32_t>& zones) {
    for (int32_t z : zones) m.LINKNOINZONE(z, ++m.NOOFGENLINKSPERZONE(z)) = l;
  }

  // The clock as the path refresh of an interval starting at t0 seconds
  // sees it.
  void interval_starting(float t0) { m.SIMCLOCK = t0 + 60.0f * m.SIMINTERVAL; }

  float cost(int32_t l, int32_t ioc, int32_t t) { return m.COST(m.FORTOBACKLINK(l), 1, ioc, t); }
  float risk(int32_t l, int32_t ioc, int32_t t) { return m.RISK(m.FORTOBACKLINK(l), 1, ioc, t); }

  // Toll records, one per link, in the given order.
  void tolls(const std::vector<std::pair<int32_t, std::vector<TOLLPERIOD>>>& records) {
    m.NOOFTOLLLINKS = static_cast<int32_t>(records.size());
    m.TOLLFLAG = 1;
    m.LINKTOLLS.deallocate();
    m.LINKTOLLS.allocate(m.NOOFTOLLLINKS + 1);
    for (int32_t r = 1; r <= m.NOOFTOLLLINKS; ++r) {
      const auto& [l, periods] = records[static_cast<size_t>(r - 1)];
      LINKTOLLS_REC& t = m.LINKTOLLS(r);
      t.TOLL_UNODE = m.IUNOD(l);
      t.TOLL_DNODE = m.IDNOD(l);
      t.TOLL_NOOFPERIODS = static_cast<int32_t>(periods.size());
      for (size_t k = 0; k < periods.size(); ++k) t.TOLLS[k] = periods[k];
    }
  }

  struct Sign {
    int32_t link;
    int8_t type;
    int32_t par1, par2;
    float start, end;
  };
  // The sign table, and RISK made as the path-search storage makes it.
  void signs(const std::vector<Sign>& s) {
    const auto n = static_cast<int32_t>(s.size());
    m.NOOFVMS = n;
    m.RISKFLAG = 1;
    for (auto* a : {&m.VMS_START, &m.VMS_END}) {
      a->deallocate();
      a->allocate(n);
    }
    m.VMS.deallocate();
    m.VMS.allocate(n, 4);
    m.VMSTYPE.deallocate();
    m.VMSTYPE.allocate(n);
    for (int32_t i = 1; i <= n; ++i) {
      const Sign& g = s[static_cast<size_t>(i - 1)];
      m.VMS(i, 1) = g.link;
      m.VMS(i, 2) = g.par1;
      m.VMS(i, 3) = g.par2;
      m.VMSTYPE(i) = g.type;
      m.VMS_START(i) = g.start;
      m.VMS_END(i) = g.end;
    }
    m.RISK.deallocate();
    m.RISK.allocate(m.NOOFARCS, 1, 2, kIntervals);
  }
};

}  // namespace mervalton::testing
