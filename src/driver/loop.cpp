// The simulation intervals of one run. Each interval polls the outside
// world, refreshes weather, signal plans, events, capacities and paths,
// brings in this interval's vehicles, runs one simulation step and then
// decides whether the run may end early. The order is fixed: later steps of
// an interval see what the earlier ones did, and the random draws depend on
// it.
#include <algorithm>
#include <limits>
#include <string>

#include "assignment/assignment.h"
#include "control/control.h"
#include "core/fixed_layout.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "demand/demand.h"
#include "driver/driver.h"
#include "driver/loop_steps.h"
#include "events/events.h"
#include "input/input.h"
#include "linkmodel/linkmodel.h"
#include "model/unit_numbers.h"
#include "movement/movement.h"
#include "paths/paths.h"
#include "reports/reports.h"

namespace mervalton {

namespace {

// i is a multiple of a period of p intervals. A period below 1 never comes
// round (the step it governs is skipped rather than dividing by zero).
bool every(int32_t i, int32_t p) {
  return p >= 1 && i % p == 0;
}

// End of the demand period, minutes; none (0) without demand tables.
float demand_end(const Model& m) {
  return m.BEGINT.contains(m.NOOFDEMINT + 1) ? m.BEGINT(m.NOOFDEMINT + 1) : 0.0f;
}

// Plan 0 stands for a new timetable none of whose plans is in force yet:
// its start is never now.
float plan_start(const Model& m, int32_t p) {
  if (p < 1) return std::numeric_limits<float>::infinity();
  return m.STRTSIG.contains(p) ? m.STRTSIG(p) : 0.0f;
}

// Turn penalties, risk, tolls and paths follow a new signal plan at once in
// the first run; later runs keep the paths the assignment gave them.
void follow_new_plan(Model& m, int32_t i) {
  if (m.ITERATION != 0) return;
  PENALTY_CALCULATION(m, i);
  if (m.RISKFLAG == 1) LINK_RISK(m);
  LINK_PRICING(m);
  KSPCOST_MAIN(m, 0);
}

// Snow is modelled only if some network weather period brings it, a single
// period as much as one of several.
bool weather_brings_snow(const Model& m) {
  if (m.NOOFNETWEATHER == 1) return m.WEATHER_SNOW > 0.0f;
  for (int32_t p = 1; p <= m.NOOFNETWEATHER; ++p)
    if (m.NETWORK_SNOW(p) > 0.0f) return true;
  return false;
}

void refresh_paths(Model& m, int32_t i) {
  if (every(i, m.KSPINTERVAL)) {
    if (m.RISKFLAG == 1) LINK_RISK(m);
    LINK_PRICING(m);
    KSPCOST_MAIN(m, 0);
  } else if (every(i, m.KSPUPDATEINTERVAL) && m.SEQLOADFLAG == 0) {
    // Before each destination and class pair's re-costing the risk factors
    // and the pricing run; the pricing rebuilds the same costs and closes
    // the same links at every call of the round (the clock stands still),
    // so the link terms of the first re-costing hold for all.
    recost_round(m, [&m] {
      if (m.RISKFLAG == 1) LINK_RISK(m);
      LINK_PRICING(m);
    });
  }
}

void generate_vehicles(Model& m, int32_t i, float t0) {
  if (m.ITERATION > 0) {
    reenter_stored_vehicles(m, t0);
    return;
  }
  if (m.LOADINGMODE != 1) {
    READ_VEHICLES(m, t0);
    return;
  }
  if (m.RUNMODE != 2) DEMAND_GENERATION(m, i);
  if (m.RUNMODE != 0) DEMAND_GENERATION_FROM_ODP(m, i);
  if (m.SEQLOADFLAG == 1) {
    // Sequential loading creates vehicles only at the path-calculation
    // periods of the demand period.
    if (i == 1 || (every(i, m.KSPINTERVAL) && m.SIMCLOCK / 60.0f < demand_end(m)))
      VEHICLE_ATT_GENERATION(m);
  } else {
    VEHICLE_ATT_GENERATION(m);
  }
}

// The box of an early end, to the console and then to "SummaryStat.dat".
void write_end_box(Model& m, const std::vector<std::string>& lines) {
  // The end of the simulation is not announced over a file that could not
  // be written.
  flush_outputs_or_stop(m);
  for (const auto& l : lines) m.console(l);
  UnitFile& sum = m.units.at(SUMMARY_UNIT);
  for (const auto& l : lines) sum.write_line(l);
}

bool all_targets_arrived(const Model& m, int32_t i, float t0) {
  if (m.NOOFTARGETS != 0) return false;
  const float fi = static_cast<float>(i);
  const bool a = m.LOADINGMODE == 1 && fi > m.LASTBUSSTART / m.SIMINTERVAL &&
                 fi > m.STATSTART / m.SIMINTERVAL + 10.0f;
  const bool b = m.NOOFVEHREAD >= m.NOOFVEHICLES;
  const bool c = m.STATEND <= t0;
  return a || b || c;
}

void write_progress_line(Model& m, int32_t i) {
  int32_t gen = 0;
  int32_t total = 0;
  if (m.ITERATION == 0) {
    gen = m.NOOFGENERATED - m.GENERATED_LAST;
    total = m.NOOFGENERATED;
  } else {
    gen = m.NOOFREENTERED;
    m.NOOFREENTERED = 0;
    total = m.NEXTVEH - 1;
  }
  const float t = i == 1 ? 0.0f : static_cast<float>(i) * m.SIMINTERVAL;
  static const FixedLayout kProgress(
      "(' T:',F6.1,' Tot Veh: ',I7,' Gen: ',I6,' Out_n: ',I6,' Out_t:',I6,' In_v:',I7)");
  const std::string line =
      fixed_line(kProgress, t, total, gen, m.NOOFOUT_UNTAGGED - m.OUTUNTAGGED_LAST,
                 m.NOOFOUT_TAGGED - m.OUTTAGGED_LAST, m.NOOFTARGETS);
  m.console(line);
  m.units.at(SUMMARY_UNIT).write_line(line);
  m.GENERATED_LAST = m.NOOFGENERATED;
  m.OUTUNTAGGED_LAST = m.NOOFOUT_UNTAGGED;
  m.OUTTAGGED_LAST = m.NOOFOUT_TAGGED;
}

// After an early end of the first runs, the next assignment sees the last
// experienced penalties over the rest of the horizon.
void extend_experienced_penalties(Model& m, int32_t counter) {
  if (m.CURAGGINT <= 0 || !m.TRAVELPENALTY.allocated()) return;
  const bool averaged = m.OPENALTYMG.allocated();  // only with a system-optimal class
  const int32_t na = NINT(m.SIMHORIZON / m.SIMINTERVAL / static_cast<float>(m.AGGINTERVAL)) + 1;
  const int64_t amax = std::min<int64_t>({static_cast<int64_t>(na), m.TRAVELPENALTY.ubound(2),
                                          averaged ? m.OPENALTYMG.ubound(2) : na});
  const int32_t c = m.CURAGGINT;
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const int32_t b = m.FORTOBACKLINK(l);
    for (int32_t mv = 1; mv <= 11; ++mv) {
      for (int64_t a = c + 1; a <= amax; ++a) {
        m.TRAVELPENALTY(b, a, mv) = m.TRAVELPENALTY(b, c, mv);
        if (averaged) m.OPENALTYMG(l, a, mv) = m.OPENALTYMG(l, c, mv);
      }
      if (m.SOFLAG == 1 && m.OPENALTYMG_SIM.allocated()) {
        const int64_t smax = std::min<int64_t>(m.NOOFSIMINT, m.OPENALTYMG_SIM.ubound(2));
        for (int64_t s = counter + 1; s <= smax; ++s)
          m.OPENALTYMG_SIM(l, s, mv) = m.OPENALTYMG_SIM(l, counter, mv);
      }
    }
  }
}

void export_link_proportions(Model& m, int32_t first, int32_t last) {
  const std::pair<const char*, int32_t> triggers[] = {{"LinkFlowPOutput.Txt", 0},
                                                      {"LinkDensityPOutput.Txt", 1}};
  for (const auto& [file, mode] : triggers) {
    if (!m.file_exists(file)) continue;
    if (m.VARYBLOCKFLAG == 0)
      PRINTLINKPROPORTIONS(m, first, last, mode);
    else if (m.ITERATION == m.MAXITERATIONS)
      PRINTLINKPROPORTIONSVARYBLOCKSIZE(m, first, last, mode);
  }
}

}  // namespace

void LOOP(Model& m, int32_t first, int32_t last, int32_t& lastsim) {
  const std::string stars = free_line(std::string(50, '*'));
  const bool iterative_assignment = (m.SOFLAG == 1 || m.UEFLAG == 1) && m.MAXITERATIONS > 0;
  int32_t stall = 0;           // consecutive intervals with the same number of targets
  int32_t targets_before = 0;  // that number at the end of the previous interval
  bool have_before = false;
  int32_t plan_read = m.CURSIGPLAN;  // the plan in force was read with the input

  int32_t i = first;
  for (; i <= last; ++i) {
    // A file that could not be written stops the run at the next interval,
    // not after the whole horizon simulated into a full disk.
    stop_if_write_failed(m);

    // 1. Clock.
    const float t0 = static_cast<float>(i - 1) * m.SIMINTERVAL;
    const float tend = static_cast<float>(i) * m.SIMINTERVAL;
    m.SIMCLOCK = m.SIMCLOCK + 60.0f * m.SIMINTERVAL;

    // 2. Online updates.
    CHECK_CONTROL_UPDATE(m);
    CHECK_NETWORK_UPDATE(m);

    // 3. Predicted information, every PREDICT_STEP minutes after the offset.
    const float x = m.SIMCLOCK - 60.0f * static_cast<float>(m.PREDICT_OFFSET);
    // In 64 bits: a prediction step of many years must not wrap the period.
    const int64_t predict_period = int64_t{60} * m.PREDICT_STEP;
    if (predict_period >= 1 && MOD(int64_t{INT(x)}, predict_period) == 0 &&
        x >= static_cast<float>(predict_period))
      CHECK_PREDICTIVEINFO(m);

    // 4. Shockwave exchange.
    if (m.SHFLAG != 0 && (i == 1 || every(i, m.REPORTPERIOD))) loop_shockwave_exchange(m, i);
    m.units.close(SHOCKWAVE_UNIT);

    // 5. Weather factors.
    if (m.WEATHERFLAG == 1) loop_weather_update(m, t0);

    // 6. Front-end status.
    if (i > 1 && every(i - 1, m.GUISTATPERIOD)) GUI_STAT(m, i);

    // 7. Signal-plan switch: the index moves by one plan per interval at most.
    if (m.CURSIGPLAN < plan_read) plan_read = m.CURSIGPLAN;  // a new timetable came in
    // A new timetable of a single plan still has to reach its one plan.
    if (m.NOOFSIGPLANS > 1 || (m.CURSIGPLAN == 0 && m.NOOFSIGPLANS == 1)) {
      for (int32_t p = m.CURSIGPLAN + 1; p <= m.NOOFSIGPLANS; ++p) {
        const float d = tend - plan_start(m, p);
        if (d > 0.1f) {
          m.CURSIGPLAN = std::min(m.CURSIGPLAN + 1, m.NOOFSIGPLANS);
          break;
        }
      }
    }
    // The plan is read in the interval that starts at its start time, or in
    // the first one past it when the step does not divide that time.
    if (m.NOOFSIGPLANS > 1 && m.CURSIGPLAN > 1 && m.CURSIGPLAN > plan_read &&
        t0 > plan_start(m, m.CURSIGPLAN) - 0.01f) {
      m.NOOFTWOWAYNODES = 0;
      READ_SIGNALS(m);
      plan_read = m.CURSIGPLAN;
      follow_new_plan(m, i);
    }

    // 8. Events.
    if (m.NOOFINCIDENTS > 0) INCI_CHECK(m, tend);
    if (m.NOOFWORKZONES > 0) WZ_CHECK(m, tend);
    if (m.SNOWACCUFLAG && weather_brings_snow(m)) SNOWACCU_CHECK(m, tend);

    // 9. Control and capacity.
    if (i == 1) PENALTY_CALCULATION(m, 1);
    INTERSECTION_CONTROL(m, i);
    GET_LINK_CAPACITY(m);

    // 10. Path refresh.
    if (m.ITERATION == 0 || m.ENROUTEFLAG == 1 || m.NOOFVMS > 0) refresh_paths(m, i);

    // 11. The first plan of a timetable taken during the run.
    if (m.NEWPLANFLAG == 1 && m.CURSIGPLAN == 1 && plan_read < 1 && t0 > plan_start(m, 1) - 0.01f) {
      m.NOOFTWOWAYNODES = 0;
      READ_SIGNALS(m);
      plan_read = 1;
      m.NEWPLANFLAG = 0;
      follow_new_plan(m, i);
    }

    // 12.-13. This interval's vehicles.
    m.VLG.fill(0);
    generate_vehicles(m, i, t0);

    // 14. Assignment storage, kept to the end of the program.
    if (i == first && m.MAXITERATIONS > 0 && m.ITERATION == 0 && (m.SOFLAG == 1 || m.UEFLAG == 1))
      m.GPSFLAG == 1 ? ALLOCATE_MUC_GPS(m) : ALLOCATE_MUC(m);

    // 15. Initial policy paths (routing-policy form only), at the first
    // interval of each assignment interval. Counted in whole intervals: a
    // rounded quotient would make the first call of a one- or two-interval
    // assignment interval the second one, leaving interval 1 unseeded.
    if (m.ITERATION == 0 && iterative_assignment && every(i - 1, m.ASSIGNINTERVAL)) {
      const int32_t h = (i - 1) / m.ASSIGNINTERVAL + 1;
      if (h <= m.NOOFASSIGNINT && m.GPSFLAG == 1) {
        BUILD_MUCPATH_LOV(m, h);
        if (static_cast<float>(m.VEH_TYPE(3)) > 0.00001f) BUILD_MUCPATH_HOV(m, h);
      }
    }

    // 16. Simulation.
    if (m.NOOFVMS > 0) VMS_MAIN(m, t0);
    VEHICLE_SIMULATION(m, i, t0);
    VEHICLE_LOCATION(m, i);
    if (m.on_interval) m.on_interval(m, i);

    // 17. Every target vehicle has arrived.
    if (all_targets_arrived(m, i, t0)) {
      write_end_box(m, {stars, free_line("The program reached the end of simulation because:"),
                        free_line("all target vehicles have reached their destinations"), stars});
      break;
    }

    // 18. Experienced costs.
    if (iterative_assignment) CALAVG(m, i);

    // 19. Ramp metering, every RAMPUPDATEMIN minutes after the first intervals.
    if (m.NOOFRAMPS > 0) {
      // In 64 bits: a metering period of many years must not wrap.
      const int64_t period = int64_t{m.RAMPUPDATEMIN} * NINT(1.0f / m.SIMINTERVAL);
      if (period >= 1 && i % period == 0 && i > 5) RAMP_METERING(m, t0);
    }

    // 20. No target vehicle has left for 100 intervals after the demand ended.
    if (have_before) stall = m.NOOFTARGETS == targets_before ? stall + 1 : 0;
    targets_before = m.NOOFTARGETS;
    have_before = true;
    if (stall == 100 && demand_end(m) <= t0) {
      write_end_box(m, {stars, free_line("The program reached the end of simulation because:"),
                        free_line("there are no target vehicles getting out of network"),
                        free_line("for", m.SIMINTERVAL * 100.0f, "minutes"), stars});
      break;
    }

    // 21. Progress line.
    if (i == 1 || every(i, m.REPORTPERIOD)) write_progress_line(m, i);
  }

  // After the last interval (i is the interval of an early end, or last + 1).
  const int32_t counter = i;
  if (m.units.open(TERMINATE_UNIT, "sim_terminate.dat", OpenStatus::Replace, UnitUse::Output)) {
    m.units.write_line(TERMINATE_UNIT, free_line(m.SIMHORIZON, counter));
    m.units.close(TERMINATE_UNIT);
  }
  if (m.MAXITERATIONS > 1 && counter < last) extend_experienced_penalties(m, counter);
  lastsim = std::min(counter, last);
  GUI_STAT(m, counter);
  export_link_proportions(m, first, last);
}

}  // namespace mervalton
