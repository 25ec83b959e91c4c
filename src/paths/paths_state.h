// The path-search arrays: the cost tables the search reads, the label
// workspace of one destination's search, and the stored path trees per
// destination slot and class pair that loading, en-route switching and the
// assignment route by. All are created together and released together.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "core/farray.h"
#include "core/ragged_array.h"
#include "paths/tree_tables.h"

namespace mervalton {

// Cost of an empty label slot and of an unreachable node, minutes.
inline constexpr float KSP_EMPTY_COST = 3000000.0f;
// The deque's end marker (the empty-label cost as an integer).
inline constexpr int32_t KSP_DEQUE_END = 3000000;
// Largest K whose slot numbers fit the one-byte pointer columns.
inline constexpr int32_t KSP_MAX_K = 127;
// Labels a further thread of the path computation is woken for at least:
// some hundred microseconds of search or a millisecond of re-costing, more
// than the waking costs.
inline constexpr int64_t KSP_LABELS_PER_THREAD = 50000;

// A move the search formed once: the interval in which the traveller
// reaches the link's end, then the one in which it enters the link; 0
// while the move is not formed. A byte each, since a search of more
// intervals than a byte counts keeps none.
struct KspKeptMove {
  uint8_t arrival = 0;
  uint8_t entry = 0;
};

// The label a workspace label extends (node, interval, slot, approach
// slot; zero where there is none), in eight bytes: K, the intervals and
// the approach slots are bounded at creation (KSP_MAX_K, KSP_MAX_INTERVALS
// and the approach slots of the network) to what the narrow columns hold,
// as the stored trees' columns are.
struct KspPointer {
  int32_t node;
  int16_t interval;
  int8_t slot;
  int8_t approach;
  bool operator==(const KspPointer&) const = default;
};
static_assert(sizeof(KspPointer) == 8, "a pointer of the label workspace is eight bytes");

// The tables sized nodes x approach slots keep, for each node, only the
// approach slots it has (its entering links and the slot of trips that
// begin there), node after node, behind the subscripts of the full table
// (core/ragged_array.h): a node's slots beyond its own are neither written
// nor read. The stored trees (C1, C2, D, N, T, K, A), the label
// workspace (N, T, K, A) and its lists (N, T, A).
template <class T>
using TreeTable = RaggedArray<T, 7, 4, 7>;
template <class T>
using LabelTable = RaggedArray<T, 4, 1, 4>;
template <class T>
using ListTable = RaggedArray<T, 3, 1, 3>;

// The working state of one destination's search, store, numbering and
// re-costing: the label workspace, the numbering's walk stack and the
// scalars those routines pass one another. Nothing in it outlives the work
// on one destination slot and class pair, so work on different slots can
// run side by side, each in a context of its own. The Model is one: the
// context of the serial path computation and of the first thread; each
// further thread works in one of PathSearchState::ksp_contexts.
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

  // The marks of the tree being numbered, (N, T, K, A) in the layout of
  // one stored tree: the numbering reads them only while it runs, so each
  // context keeps them for one tree, not for every destination slot and
  // class (absent under sequential loading). A mark is only ever read as
  // set or not (the numbers themselves are in the numbering list), so one
  // byte holds it.
  LabelTable<int8_t> PRIORITY;

  // Label workspace of one search: (N, T, K, A) unless noted. The element
  // order in memory is set by ALLOCATE_KSP (allocate_ksp.cpp). The deque
  // keeps its new labels in DEQUELABEL2 alone: a time and a cost per label
  // beside it would be read by nothing, so there are none. The list
  // pointers, heads and new-label entries are slot numbers and the counts
  // count slots, so none exceeds K (at most KSP_MAX_K): a byte each.
  LabelTable<float> LABEL;
  LabelTable<float> LABELCOST;
  ListTable<int8_t> FIRSTLABEL;  // (N, T, A)
  LabelTable<int8_t> LABELPOINTER;
  ListTable<int8_t> FIRSTGOODLABEL;    // (N, T, A)
  LabelTable<KspPointer> PATHPOINTER;  // (N, T, K, A)
  LabelTable<int8_t> DEQUELABEL2;
  FArray<int32_t, 1> STATUSINDEQUE;     // (N)
  ListTable<int8_t> DEQUELABELCOUNTER;  // (N, T, A)
  FArray<int32_t, 1> UPCOUNTER;         // (T)
  FArray<bool, 3> UPDATE;               // (A, T, K + 1)
  // The numbering walk's stack: per entry the label's place in its tree
  // (an offset below the label count, which fits 32 bits), (M).
  FArray<int32_t, 1> TRACK;

  // The moves the search keeps, by link, approach slot of its upstream
  // node and departure interval (interval fastest), laid out as the rows
  // of TTPENALTY: a link is relaxed at every scan of its downstream node,
  // and where its move leads depends on those three alone. Written and
  // read only by the search running in this context, which clears it at
  // its start, so nothing of it is valid between searches. Sized
  // (kept_move_count) by ALLOCATE_KSP for the Model and by threads_for for
  // a further thread; left empty with one interval, with more than a byte
  // counts, or without the memory, and the search then forms every move
  // afresh.
  std::vector<KspKeptMove> kept_moves;
  // The edition of the cost tables (PathSearchState::ksp_tables_edition)
  // and the form of the search for which kept_moves holds the moves it has
  // formed; edition 0 when they hold for no later search.
  uint64_t kept_moves_edition = 0;
  int32_t kept_moves_form = 0;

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

// The stored path trees, (C1, C2, D, N, T, K, A): the k best paths to
// each destination slot per class pair, node, path interval and approach
// slot, and the cost rank of each list.
//
// A label with a successor has it in every successor column, one without
// has 0 in every column. With one label per list every successor lies in
// rank slot 1, and with one path interval in interval 1: the slot column
// (PATHPOINTEROUT2) is then not kept, nor the interval column
// (PATHPOINTEROUT4), and successor_slot and successor_interval give their
// values from the node column. Every reader goes through those or, reading
// the columns by pointer, does the same with a column that is absent.
struct StoredTrees {
  TreeTable<float> LABELOUT;
  TreeTable<float> LABELOUTCOST;
  TreeTable<int32_t> PATHPOINTEROUT1;
  TreeTable<int8_t> PATHPOINTEROUT2;  // absent with one label per list
  TreeTable<int8_t> PATHPOINTEROUT3;
  // Intervals, at most KSP_MAX_INTERVALS; absent with one path interval.
  TreeTable<int16_t> PATHPOINTEROUT4;
  // With one label per list, one entry for every approach slot of a node
  // (RowSlots::Alike): the rank names a list's head, and every list of a
  // node a search labels holds a label in the same intervals.
  TreeTable<int8_t> LABELPOINTEROUT;

  int32_t successor_slot(int64_t c1, int64_t c2, int64_t d, int64_t n, int64_t t, int64_t k,
                         int64_t a) const {
    if (PATHPOINTEROUT2.allocated()) return PATHPOINTEROUT2(c1, c2, d, n, t, k, a);
    return PATHPOINTEROUT1(c1, c2, d, n, t, k, a) != 0 ? 1 : 0;
  }
  int32_t successor_interval(int64_t c1, int64_t c2, int64_t d, int64_t n, int64_t t, int64_t k,
                             int64_t a) const {
    if (PATHPOINTEROUT4.allocated()) return PATHPOINTEROUT4(c1, c2, d, n, t, k, a);
    return PATHPOINTEROUT1(c1, c2, d, n, t, k, a) != 0 ? 1 : 0;
  }
};

// A search that ran in another context than the Model's: what it left in
// the search's scalars, for the Model to hold when its trees are taken.
struct SearchEnd {
  bool searched = false;
  float KSP_BIG = 0.0f, KSP_NULL = 0.0f;
  int32_t DEQUEHEAD = 0, DEQUETAIL = 0;
};

// What the work on one destination slot writes besides its context: the
// trees it stores into (the Model's own, or a batch's laid out as them) and
// the Model's numbering list and its lengths, connectivity marks and marks
// of given-back times. A job of the path computation reads the Model
// through a const Model& and writes through these only its own slot's
// rows, so the slots of a computation can run side by side.
struct SlotRows {
  StoredTrees& trees;
  NumberList& PP;
  FArray<int32_t, 3>& TOTALPRIORITY;
  FArray<int8_t, 2>& CONNECTIVITY;
  std::vector<uint8_t>& stored_times_given_back;
};

struct PathSearchState : KspContext, StoredTrees {
  // Sizing scalars.
  int32_t NOOFPATHINT = 0;  // path intervals (T)
  int32_t CURDEST = 0;      // destination searched when there is one slot
  int32_t NOOFLT = 1;       // toll options (first class subscript), always 1
  int32_t NOOFIOC = 1;      // occupancy classes (second class subscript)
  int32_t NOOFLABELS = 0;   // label positions of one destination: K x T per node slot

  // Scalars the driver sets for one computation: K, read by every
  // destination's work alike, and the once-an-iteration output mark.
  int32_t KAY = 0;
  int32_t TDOUTPUTDONE = 0;
  int32_t TDOUTPUTCOUNT = 0;

  // Set once the stored trees' times (LABELOUT) were given back within a
  // run because nothing could read them any more (release_unread_times);
  // the run's release then has nothing of them to release.
  bool stored_times_released = false;
  // By destination slot: 1 once the slot's stored times were given back to
  // the system after its work, nothing being left to read them
  // (give_back_unread_times); 0 again when a search stores them afresh.
  std::vector<uint8_t> stored_times_given_back;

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

  // Cost tables of the search (minutes); B is a link's position in the
  // backward star (FORTOBACKLINK of its number), not the link number. A is
  // an approach slot of the link's upstream node: the tables keep for each
  // link only the slots of that node's entering links, the turns onto the
  // link that a path can make (core/ragged_array.h).
  RaggedArray<float, 3, 2, 3> TTMARGINAL;  // (T, B, A)
  FArray<float, 2> TTIME;                  // (B, T)
  RaggedArray<float, 3, 1, 3> TTPENALTY;   // (B, T, A)

  // Consulted when the destination is seeded, written by nothing:
  // (C1, C2, D, A, 2).
  FArray<int32_t, 5> LABELFORODS;

  // Priority numbering (absent under sequential loading).
  FArray<int32_t, 3> TOTALPRIORITY;  // (C1, C2, N)
  NumberList PP;                     // (C1, C2, D, M, 4)

  // Link prices and travel-risk factors: (B, C1, C2, T).
  FArray<float, 4> COST;
  FArray<float, 4> RISK;

  // The cost tables' edition: a new number each time a computation builds
  // them (prepare_search_tables), so that moves kept under one edition are
  // never taken for another. While ksp_tables_held is set, a driver runs
  // searches on the tables as that edition left them, and a search may take
  // the moves an earlier search kept under it (KspContext::kept_moves);
  // elsewhere, where anything may have written the tables, it forms them
  // afresh.
  uint64_t ksp_tables_edition = 0;
  bool ksp_tables_held = false;

  // The contexts of the second and further threads of the path
  // computation, made when a computation first runs on them, each with a
  // label workspace sized and laid out as the Model's own, and released
  // with it. They run on the threads of the run environment's pool.
  std::vector<std::unique_ptr<KspContext>> ksp_contexts;
  // The least work of a further thread (tests lower it, so that small
  // networks run on several threads too).
  int64_t ksp_labels_per_thread = KSP_LABELS_PER_THREAD;
  // Set while a loop of destination jobs runs (run_on_threads), on any
  // number of threads: the checked build stops where a job would write what
  // the main thread forms for every job before the loop.
  bool ksp_jobs_running = false;

  // The destinations of an assignment phase searched side by side, a batch
  // at a time: for each destination of the batch (from ksp_batch_first on)
  // its trees, laid out as the Model's one destination slot, until they are
  // taken into that slot (or, without room for them, the one destination
  // searched into the slot itself); how its search ended; the mode
  // searched. Made as a batch first needs them, released with the stored
  // trees.
  std::vector<StoredTrees> ksp_batch_trees;
  std::vector<SearchEnd> ksp_batch_ends;
  std::vector<std::exception_ptr> ksp_batch_failures;
  int32_t ksp_batch_first = 0;
  int32_t ksp_batch_count = 0;
  int32_t ksp_batch_mode = 0;
  bool ksp_batch_in_model = false;
};

// Within its scope the searches run on the cost tables as their current
// edition left them: the drivers hold them from the tables' build through
// their searches, and nothing writes the tables meanwhile.
class HeldTables {
 public:
  explicit HeldTables(PathSearchState& s) : s_(s), was_(s.ksp_tables_held) {
    s.ksp_tables_held = true;
  }
  ~HeldTables() { s_.ksp_tables_held = was_; }
  HeldTables(const HeldTables&) = delete;
  HeldTables& operator=(const HeldTables&) = delete;

 private:
  PathSearchState& s_;
  bool was_;
};

}  // namespace mervalton
