// State of the link flow model that outlives one call: the slot of the
// rolling discharge window, the row buffer of the link time series, and the
// indexes that spare the per-link passes a scan of every sign record, work
// zone or harmonisation event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/farray.h"

namespace mervalton {

struct LinkModelState {
  // Slot 1..10 of the discharge window written by the latest turn-penalty
  // call; 0 before the first call of the program, never reset between runs.
  int32_t DELAYSLOT = 0;
  // One block of a link time series in "network.dat" order; made at the
  // first block of a run.
  FArray<float, 1> TMPARR2;

  // Working indexes, sized once per run and rebuilt by the call that needs
  // them; every entry is 0 between calls.
  std::vector<int32_t> sign_record_of_node;  // first sign record of each internal node
  std::vector<int32_t> workzone_of_link;     // highest-numbered active work zone of each link
  std::vector<int32_t> sh_first_event;       // first due harmonisation event of each link
  std::vector<int32_t> sh_next_event;        // the link's next due event after each event
  std::vector<int32_t> touched;              // entries set in one of the indexes
  std::string block_line;                    // one line of a link time-series block
};

}  // namespace mervalton
