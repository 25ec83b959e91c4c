// What the path search offers the rest of the program: creation and
// release of its arrays, the k-shortest-path computation per destination
// and class pair, the stored path trees, their re-costing between full
// searches, the connectivity checks and the time-dependent output.
#pragma once

#include <cstdint>
#include <functional>

#include "paths/paths_state.h"
#include "paths/stored_tree.h"

namespace mervalton {

struct Model;

// Storage: static sizing (TDFLAG 0) or one path interval per aggregation
// interval with a single destination slot (TDFLAG not 0).
void ALLOCATE_KSP(Model& m, int32_t TDFLAG);
void DEALLOCATE_KSP1(Model& m);
void DEALLOCATE_KSP2(Model& m);

// One complete computation: mode 0 from the current link state, 3 from the
// experienced costs (user equilibrium), 2 the same plus marginal penalties.
void KSPCOST_MAIN(Model& m, int32_t KSPMODE);

// The forms that take a context run as jobs of the path computation, on
// any thread: they read the Model and write only the context and the rows
// handed to them, and a stop they make is thrown as a DeferredStop for the
// main thread to stop the run with (destination_jobs.h). The forms on the
// Model alone are the serial computation's, on the main thread.

// The label search towards c.KSP_DESTNODE for class pair (c.CURLT,
// c.CURIOC), in the workspace of context c; without one, in the Model's
// own (the serial computation's).
void KSPCOST_INIT(const Model& m, KspContext& c);
void KSPCOST_CALCULATE(const Model& m, KspContext& c);
// The same search over the departure intervals from the clock minute on,
// as far as the tables reach. No step of a run calls it: it serves a
// rolling-horizon use of the paths.
void KSPCOST_CALCULATE_ZEB(const Model& m, KspContext& c);
void KSPCOST_INIT(Model& m);
void KSPCOST_CALCULATE(Model& m);
void KSPCOST_CALCULATE_ZEB(Model& m);

// The rows the work on a destination slot writes (SlotRows): into the
// Model's own trees, or into `trees`, laid out as the Model's.
SlotRows slot_rows(Model& m);
SlotRows slot_rows(Model& m, StoredTrees& trees);

// Copies the finished search of the Model's workspace into destination
// slot CURDESTSLOT (integrate_into, destination_jobs.h, that of a
// context into the rows of a job).
void KSPCOST_INTEGRATE(Model& m);
// Numbers the stored labels of slot c.CURDESTSLOT towards the destination,
// into the numbering list of `rows`.
void KSPCOST_PRIORITIES(const Model& m, KspContext& c, const SlotRows& rows);
void KSPCOST_PRIORITIES(Model& m);
// The searches of an assignment phase (KSPMODE 2 or 3, one destination
// slot) a batch at a time: destinations first.. up to last, as many as the
// threads and the memory for their trees allow, searched side by side,
// each into trees of its own, after the cost tables (the same for every
// destination of a phase) have been built once (build_tables) or as an
// earlier batch of the same phase built them; returns the last one
// searched. take_batch_destination(m, d) then puts destination d's trees
// into destination slot 1, as KSPCOST_MAIN(KSPMODE) with CURDEST = d
// leaves them, or stops the run where that call would have stopped it.
// destination_batch_size is how many destinations a batch may hold: 1 on
// one thread, where the assignment searches each destination in turn.
int32_t destination_batch_size(const Model& m);
int32_t search_destination_batch(Model& m, int32_t KSPMODE, int32_t first, int32_t last,
                                 bool build_tables = true);
void take_batch_destination(Model& m, int32_t d);

// Re-costs the stored labels of a slot from the current link state, for
// the class pair (m.CURLT, m.CURIOC).
void KSPCOST_UPDATE(Model& m, int32_t destslot);
// A round of re-costings of every destination and class pair. Between the
// two calls nothing may write the link times, turn penalties or prices
// other than the pricing that rebuilds the same values for every
// destination: the re-costings take the link terms the first of them formed.
void begin_recost_round(Model& m);
void end_recost_round(Model& m);
// The re-costing round of the interval loop: for every destination slot
// whose destination is not 0, and within it every class pair (m.CURLT,
// m.CURIOC), price() and then KSPCOST_UPDATE of the slot. price() must
// rebuild the same link terms at every call of the round (the travel risk
// and the link costs do, the clock standing still); on several threads its
// calls come first, in their order, and the re-costings then run side by
// side.
void recost_round(Model& m, const std::function<void()>& price);

// Connectivity of every real link to destination slot d, into the marks
// of `rows` on a job; and the diagnostic walk for a link that does not
// reach its destination.
void NETWORK_CHECK(const Model& m, const SlotRows& rows, int32_t d);
void NETWORK_CHECK(Model& m, int32_t d);
// Gives back the stored trees' times once nothing can read them (see
// kspcost_main.cpp); whether it did.
bool release_unread_times(Model& m, int32_t KSPMODE);
// Whether a generation link of some zone was found cut off from
// destination slot d, so that the diagnosis of its demand reads the slot's
// stored times; true where that cannot be told.
bool generation_link_cut_off_from(const Model& m, int32_t d);
// The checked build stops where the stored times of destination slot d
// are read after they were given back (a fault of the program).
void expect_stored_times(const Model& m, int32_t d);
void BACKTRACKPATH(Model& m, int32_t L, int32_t d);
void CHECKGENLINKONCONNECTIVITY(Model& m);

// Writes "output_td_linktraveltime.dat" and "output_td_turnpenalty.dat".
void OUTPUT_TD_TIME(Model& m);

}  // namespace mervalton
