// The run-status block that a front end following a running simulation
// reads from "fort.800": simulated time, vehicles generated, out of and in
// the network, average travel times and average link speeds.
#include <cstdint>

#include "core/fixed_layout.h"
#include "core/units.h"
#include "driver/loop_steps.h"
#include "model/call_trace.h"
#include "model/model.h"
#include "model/unit_numbers.h"

namespace mervalton {

namespace {

// Mean speed of a set of links in miles per hour from their summed speeds
// in miles per minute; no links, no speed.
float mph(float sum, int32_t links) {
  return links < 1 ? 0.0f : sum / static_cast<float>(links) * 60.0f;
}

}  // namespace

void GUI_STAT(Model& m, int32_t i) {
  // The run's call-order tests follow this step too.
  note_call(m, "GUI_STAT", i);
  // The first regular block of a run starts the file afresh.
  if (i == m.GUISTATPERIOD + 1) {
    m.units.close(STATUS_UNIT);
    m.units.open(STATUS_UNIT, "fort.800", OpenStatus::Unknown, UnitUse::Output);
  }
  UnitFile& f = m.units.at(STATUS_UNIT);

  static const FixedLayout kRule("('==============================')");
  static const FixedLayout kTime("('Current Time               :',F6.1)");
  static const FixedLayout kGen("('Total # of Gen Vehs        :',I7)");
  static const FixedLayout kOut("('Total # of Out Vehs        :',I7)");
  static const FixedLayout kIn("('Total # of In Vehs         :',I7)");
  static const FixedLayout kAvgAll("('Avg Travel Time All Vehs   :',F6.1)");
  static const FixedLayout kAvgOut("('Avg Travel Time for out Veh:',F6.1)");
  static const FixedLayout kSpeedAll("('Avg speed for all links    :',F6.1)");
  static const FixedLayout kSpeedFwy("('Avg speed for freeways     :',F6.1)");
  static const FixedLayout kSpeedArt("('Avg speed for arterials    :',F6.1)");

  write_fixed(f, kRule);
  // Minutes completed before this interval.
  write_fixed(f, kTime, static_cast<float>(i - 1) * m.SIMINTERVAL);

  // Later runs count the stored vehicles released so far.
  const int32_t generated = m.ITERATION == 0 ? m.NOOFGENERATED : m.NEXTVEH - 1;
  const int32_t out = generated - m.NOOFTARGETS;
  write_fixed(f, kGen, generated);
  write_fixed(f, kOut, out);
  write_fixed(f, kIn, m.NOOFTARGETS);
  write_fixed(f, kAvgAll, generated > 0 ? m.TOTVEHMINUTES / static_cast<float>(generated) : 0.0f);
  write_fixed(f, kAvgOut, out > 0 ? m.TOTTRIPTIME_ALL / static_cast<float>(out) : 0.0f);

  float all = 0.0f, freeway = 0.0f, arterial = 0.0f;
  int32_t freeways = 0, arterials = 0;
  for (int32_t k = 1; k <= m.NOOFARCS; ++k) {
    const int32_t type = m.LINK_IDEN(k);
    if (is_connector(type)) continue;
    all += m.V(k);
    if (is_freeway_group(type)) {
      freeway += m.V(k);
      ++freeways;
    } else {
      arterial += m.V(k);
      ++arterials;
    }
  }
  // The network-wide mean is over the links of the network file.
  write_fixed(f, kSpeedAll, mph(all, m.NOOFARCS_FILE));
  write_fixed(f, kSpeedFwy, mph(freeway, freeways));
  write_fixed(f, kSpeedArt, mph(arterial, arterials));
  // The front end reads the file while the run goes on.
  f.flush();
}

}  // namespace mervalton
