// State of the link flow model that outlives one call: the slot of the
// rolling discharge window, the row buffer of the link time series, and the
// indexes that spare the per-link passes a scan of every sign record, work
// zone or harmonisation event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/farray.h"
#include "linkmodel/kept_link_results.h"

namespace mervalton {

// The fewest links worth a further thread in a per-link loop of a step:
// below it, waking the thread costs more than its share of the loop saves.
inline constexpr int32_t LINKS_PER_THREAD = 2500;

// The turn a vehicle was last counted by in the turn penalties, kept
// because what decides it stays the same over most of the vehicle's steps
// on a link: the link, the next link it names, and (for a vehicle that
// still names the link it crossed onto) its path ahead. The entry holds
// only while the vehicle stays on that link's list naming that next link;
// an entry onto a link list, and every next-link choice at a link end,
// where paths are rewritten, drop it.
struct KeptTurn {
  int32_t link = 0;     // 0: nothing kept
  int32_t nexlink = 0;  // the NEXLINK it was counted under
  int32_t column = 0;   // TURNVEH column, 0 when the vehicle is not counted
};

// A link's two turn penalties, from which the movement penalties of its
// end and the approach penalties of the links it feeds are formed.
struct LinkPenalties {
  float left = 0.0f, other = 0.0f;
};

struct LinkModelState {
  // Slot 1..10 of the discharge window written by the latest turn-penalty
  // call; 0 before the first call of the program, never reset between runs.
  int32_t DELAYSLOT = 0;
  // One block of a link time series in "network.dat" order; made at the
  // first block of a run.
  FArray<float, 1> TMPARR2;

  // Indexes that spare a per-link pass a scan of every record, each owned
  // by the one call that builds it: sized once per run, filled at the
  // call's start and emptied again before it returns, so every entry is 0
  // between calls and nothing else may read or write one. Each comes with
  // the list of entries it set, which the emptying walks instead of the
  // whole index.
  //
  // FLOW_MODEL_UPDATE (index_events, clear_event_index): the highest-
  // numbered started work zone of each link, read for the zone's speed
  // drop, and the harmonisation events due at the step's clock by link.
  std::vector<int32_t> workzone_of_link;
  std::vector<int32_t> sh_first_event;     // first due event of each link
  std::vector<int32_t> sh_next_event;      // the link's next due event after each event
  std::vector<int32_t> event_index_links;  // links set in the three above
  // The real-link capacity pass of GET_LINK_CAPACITY and PENALTY_CALCULATION
  // (index_sign_records, clear_sign_record_index): the first sign record
  // of each internal node, read by the minor approaches' capacity.
  std::vector<int32_t> sign_record_of_node;
  std::vector<int32_t> sign_index_nodes;  // nodes set in sign_record_of_node
  std::string block_line;                 // one line of a link time-series block

  // By vehicle, made afresh with each run's NEXLINK (kept_turn_making).
  FArray<KeptTurn, 1> kept_turn;
  uint64_t kept_turn_making = 0;

  // What the per-step link passes keep of each link (by link, made for the
  // run) while its inputs stay the same; see core/link_marks.h.
  std::vector<KeptFlowLink> kept_flow;
  std::vector<capacity::KeptCapacityKey> kept_capacity_keys;
  // The penalties of each link as the turn-penalty call last formed them
  // (by link, made for the run), the tables it wrote them into, and which
  // links' penalties that call found changed.
  std::vector<LinkPenalties> kept_penalties;
  uint64_t kept_penalties_made = 0;
  const float* penalties_written_into[2] = {nullptr, nullptr};
  std::vector<char> penalties_changed;
  // For each link p, the links entered from p (whose approach penalties
  // read p's penalties), in rows approach_readers_first[p] ..
  // approach_readers_first[p + 1] - 1; made with kept_penalties. And, by
  // link, whether the call rewrites the link's approach penalties.
  std::vector<int32_t> approach_readers_first;
  std::vector<int32_t> approach_readers;
  std::vector<char> approaches_stale;
  // The fewest links a further thread takes in the per-link loops (tests
  // lower it, so that small networks run them on several threads too).
  int32_t links_per_thread = LINKS_PER_THREAD;
};

// Drops what the turn penalties kept of vehicle v's turn.
inline void forget_kept_turn(LinkModelState& s, int32_t v) {
  if (s.kept_turn.contains(v)) s.kept_turn(v).link = 0;
}

}  // namespace mervalton
