// Signal-plan state that the run driver switches and resets: the plan in
// force, the sign records of its two-way-stop and yield nodes, and the
// scratch tables of the plan reader and the actuated controllers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/farray.h"
#include "core/fixed_table.h"

namespace mervalton {

// The sign record of a two-way-stop or yield node in the plan in force.
struct SIGNDATA_REC {
  int32_t SIGNODE = 0;    // external node number, as read
  int32_t NOOFMAJOR = 0;  // major approaches, 1 to 4
  int32_t NOOFMINOR = 0;  // minor approaches, 0 to 4
};

// Its approaches, parallel to SIGNDATA: internal link numbers, 0 where the
// node pair names no link. MAJOR(n) is at MAJOR[n - 1], MINOR(n) likewise.
struct SIGNAPPRH_REC {
  std::array<int32_t, 4> MAJOR{};
  std::array<int32_t, 4> MINOR{};
};

struct ControlState {
  int32_t CURSIGPLAN = 0;       // signal plan in force
  int32_t NOOFTWOWAYNODES = 0;  // yield and two-way stop nodes of the plan in force
  // One element per yield and two-way-stop node of the latest plan that had
  // any; a plan without such nodes leaves them as they are.
  FArray<SIGNDATA_REC, 1> SIGNDATA;
  FArray<SIGNAPPRH_REC, 1> SIGNAPPRH;

  // Working tables of the plan reader, meaningful within one read: the
  // signalised nodes with their phase counts in node-record order, the
  // movement lists of the approaches of one phase, and the node pairs of one
  // major and one minor record.
  FArray<int32_t, 2> CHECKSIGNAL;
  FArray<int32_t, 2> ALMOV = fixed_table<int32_t, 2>({Dim{1, 11}, Dim{1, 11}}, "ALMOV");
  FArray<int32_t, 1> TMPMJAPH = fixed_table<int32_t>(100, "TMPMJAPH");
  FArray<int32_t, 1> TMPMNAPH = fixed_table<int32_t>(100, "TMPMNAPH");

  // Per-phase scratch of the actuated controllers, rebuilt at every call.
  FArray<float, 1> CMA = fixed_table<float>(8, "CMA");  // largest demand per actuated phase
  FArray<int32_t, 1> CMALINK = fixed_table<int32_t>(8, "CMALINK");  // its approach link
  FArray<float, 1> CMA_TIME = fixed_table<float>(8, "CMA_TIME");    // its discharge time, s
  int32_t CURPHASE = 0;  // phase number of the row being worked on

  // While the link passes keep results (core/link_marks.h): the making of
  // the link marks under which the greens of every node without a signal
  // were last granted in full (0: not since the last plan read) and the
  // seconds granted, and the greens of a signal's approaches before its
  // controller runs.
  uint64_t greens_granted = 0;
  int32_t greens_granted_seconds = 0;
  std::vector<int8_t> green_before;

  // The plan read last starts at this clock second (its start minute times
  // 60, in single precision); until a fixed-time node's first interval that
  // reaches it, the node has not laid its cycle out from the plan's offset
  // (one flag per internal node).
  float plan_start_clock = 0.0f;
  std::vector<int8_t> offset_pending;

  // The detector link and the metered link of each ramp (internal numbers,
  // index 0 unused), found from their "network.dat" positions at the first
  // metering of a run.
  std::vector<int32_t> ramp_detector_link;
  std::vector<int32_t> ramp_metered_link;

  // Per internal link, 1 while a meter governs the link's rate: from its
  // first metering step until the unmetered rate is put back. Emptied at
  // the start of every run (the input is read afresh and the links may be
  // numbered anew).
  std::vector<uint8_t> ramp_meter_holds;
};

}  // namespace mervalton
