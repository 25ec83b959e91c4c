// The path-search arrays: the cost tables the search reads, the label
// workspace of one destination's search, and the stored path trees per
// destination slot and class pair that loading, en-route switching and the
// assignment route by. All are created together and released together.
#pragma once

#include <cstdint>
#include <vector>

#include "core/farray.h"

namespace mervalton {

// Cost of an empty label slot and of an unreachable node, minutes.
inline constexpr float KSP_EMPTY_COST = 3000000.0f;
// The deque's end marker (the empty-label cost as an integer).
inline constexpr int32_t KSP_DEQUE_END = 3000000;
// Largest K whose slot numbers fit the one-byte pointer columns.
inline constexpr int32_t KSP_MAX_K = 127;

// The working state of one destination's search, store, numbering and
// re-costing: the label workspace, the numbering's walk stack and the
// scalars those routines pass one another. Nothing in it outlives the work
// on one destination slot and class pair, so work on different slots can
// run side by side, each in a context of its own. The Model is one: the
// context of the serial path computation.
struct KspContext {
  // The destination slot, class pair and destination node in hand.
  int32_t CURDESTSLOT = 0;
  int32_t CURLT = 0;
  int32_t CURIOC = 0;
  int32_t KSP_DESTNODE = 0;

  // Scalars of the label search. The search keeps its working values (link
  // terms, walk and change flags) in locals; the re-costing leaves the
  // terms of the last link it priced here, and a candidate offered to the
  // insertion rules on their own is taken from KSP_NEWTIME / KSP_NEWCOST.
  float KSP_BIG = 0.0f;  // 3000000.0 from the first search on
  float KSP_NULL = 0.0f;
  int32_t KSP_BACKLINK = 0;
  float KSP_PENALTY = 0.0f;
  float KSP_LINKTIME = 0.0f;
  float KSP_NEWTIME = 0.0f;
  float KSP_NEWCOST = 0.0f;
  int32_t DEQUEHEAD = 0;
  int32_t DEQUETAIL = 0;

  // Label workspace of one search: (N, T, K, A) unless noted. The element
  // order in memory is set by ALLOCATE_KSP (allocate_ksp.cpp).
  FArray<float, 4> LABEL;
  FArray<float, 4> LABELCOST;
  FArray<int32_t, 3> FIRSTLABEL;  // (N, T, A)
  FArray<int32_t, 4> LABELPOINTER;
  FArray<int32_t, 3> FIRSTGOODLABEL;  // (N, T, A)
  FArray<int32_t, 5> PATHPOINTER;     // (N, T, K, 4, A)
  FArray<float, 4> DEQUELABEL1;
  FArray<int32_t, 4> DEQUELABEL2;
  FArray<float, 4> DEQUELABEL1COST;
  FArray<int32_t, 1> STATUSINDEQUE;      // (N)
  FArray<int32_t, 3> DEQUELABELCOUNTER;  // (N, T, A)
  FArray<int32_t, 1> UPCOUNTER;          // (T)
  FArray<bool, 3> UPDATE;                // (A, T, K + 1)
  FArray<int32_t, 2> TRACK;              // (M, 4)

  // Bookkeeping of the workspace reset: the nodes whose lists the last
  // search wrote, so the next reset clears only those; a full reset is due
  // after creation.
  std::vector<int32_t> ksp_touched_nodes;
  bool ksp_workspace_fresh = true;
  // Change-flag positions (offsets into UPDATE) that the insertion rules
  // raised when called on their own through ksp_insert_not_full and
  // ksp_insert_full; the search itself keeps its change flag in a local.
  std::vector<int32_t> ksp_raised_flags;
  // Test hook: when set, every node the search scans is appended to it.
  std::vector<int32_t>* ksp_scan_trace = nullptr;
};

struct PathSearchState : KspContext {
  // Sizing scalars.
  int32_t NOOFPATHINT = 0;  // path intervals (T)
  int32_t CURDEST = 0;      // destination searched when there is one slot
  int32_t NOOFLT = 1;       // toll options (first class subscript), always 1
  int32_t NOOFIOC = 1;      // occupancy classes (second class subscript)
  int32_t NOOFLABELS = 0;   // label positions of one destination, A x N x K x T

  // Scalars the driver sets for one computation: K, read by every
  // destination's work alike, and the once-an-iteration output mark.
  int32_t KAY = 0;
  int32_t TDOUTPUTDONE = 0;
  int32_t TDOUTPUTCOUNT = 0;

  // The link terms the re-costing of a one-interval tree reads: for each
  // backward link its time, its turn penalty from each approach slot and
  // its price for each class pair, side by side, so that a label reads one
  // line of them rather than one of each of three tables. Inside a round
  // of the interval loop (begin_recost_round) they are formed once, after
  // the first destination's pricing; outside one, at every call.
  std::vector<float> recost_terms;
  int64_t recost_terms_width = 0;
  bool recost_round = false;
  bool recost_terms_formed = false;

  // The element order of these arrays in memory is set by ALLOCATE_KSP
  // (allocate_ksp.cpp); their subscripts are always those written here.

  // Cost tables of the search (minutes).
  FArray<float, 3> TTMARGINAL;  // (T, L, A)
  FArray<float, 2> TTIME;       // (L, T)
  FArray<float, 3> TTPENALTY;   // (L, T, A)

  // Stored path tables: (C1, C2, D, N, T, K, A).
  FArray<float, 7> LABELOUT;
  FArray<float, 7> LABELOUTCOST;
  FArray<int32_t, 5> LABELFORODS;  // (C1, C2, D, A, 2)
  FArray<int32_t, 7> PATHPOINTEROUT1;
  FArray<int8_t, 7> PATHPOINTEROUT2;
  FArray<int8_t, 7> PATHPOINTEROUT3;
  FArray<int32_t, 7> PATHPOINTEROUT4;
  FArray<int8_t, 7> LABELPOINTEROUT;

  // Priority numbering (absent under sequential loading).
  FArray<int32_t, 3> TOTALPRIORITY;  // (C1, C2, N)
  FArray<int32_t, 7> PRIORITY;       // as LABELOUT
  FArray<int32_t, 5> PP;             // (C1, C2, D, M, 4)

  // Link prices and travel-risk factors: (L, C1, C2, T).
  FArray<float, 4> COST;
  FArray<float, 4> RISK;
};

}  // namespace mervalton
