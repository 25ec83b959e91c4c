// Event state: what the run driver resets between runs, and the reversible
// facility's state, which lasts the whole program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mervalton {

// What one of the path search's cost arrays was last built from, and the
// inputs of the call now asking for it, each as a list of words.
struct KeptCostTable {
  bool built = false;
  std::vector<uint64_t> inputs;
  std::vector<uint64_t> now;
};

// A toll period that stores nothing because its class toll stands on a
// link that is no managed lane: record and period, 1-based.
struct MisplacedToll {
  int32_t record = 0;
  int32_t period = 0;
};

struct EventsState {
  int32_t NOOFACTINCIDENTS = 0;  // incidents started so far in the run
  // SNOWACCU_CHECK's per-link tables, written and read within one call
  // only: the listings of each link in the current plow slot, made afresh
  // at every call; the highest-numbered work zone in force on each link at
  // the call's clock, 0 between calls, with the links set in it. The work
  // zone is the snow update's own: the flow model indexes the zones that
  // have started, not those whose period holds the clock.
  std::vector<int32_t> snow_plowings;
  std::vector<int32_t> snow_zone_of_link;
  std::vector<int32_t> snow_zone_links;
  // The reversible facility: 1 (the start) and after a switch to the
  // outbound signs, 2 after a switch to the inbound signs, 0 once the coming
  // direction's signs have their start. Each run of an iterative assignment
  // goes on from the state the last one ended in.
  int32_t REVLANESTATE = 1;
  // The link costs and risk factors as last built, and the class tolls of
  // that build that warn at every call instead of storing.
  KeptCostTable kept_cost;
  KeptCostTable kept_risk;
  std::vector<MisplacedToll> misplaced_tolls;
  // Per internal link, while an incident or a work zone lowers the link's
  // discharge rate, the rate it had before the first of them (the one put
  // back when they end); -1 where none does. Emptied at the start of every
  // run (the input is read afresh and the links may be numbered anew).
  std::vector<float> kept_rates_before_events;
};

// No event holds a link's rate down (an entry of kept_rates_before_events).
inline constexpr float kNoRateKeptBeforeEvents = -1.0f;

// Where link l gets its rate back and no event holds it down any more: at
// an event's end, and where a rate is set outright over the events' own.
// It only forgets, so the input reader can call it on a link it changes.
inline void drop_rate_before_events(EventsState& s, int32_t l) {
  const auto k = static_cast<size_t>(l);
  if (k < s.kept_rates_before_events.size())
    s.kept_rates_before_events[k] = kNoRateKeptBeforeEvents;
}

}  // namespace mervalton
