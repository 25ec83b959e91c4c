// Destinations side by side. A destination slot's search, store,
// connectivity marks, numbering and re-costing write only that slot's rows
// of the stored tables and the workspace of the context they run in, and
// read tables that nothing writes meanwhile, so the slots of one
// computation can run on several threads and leave every table as one
// thread would. What a slot's work writes elsewhere (a stop) is kept and
// written in the order of the slots.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"

namespace mervalton {

// A stop that destination work made: the lines the run stops with. The
// work sees the Model read-only and may run on any thread, so it cannot
// stop the run itself; the main thread does, with the stop of the first
// slot in order that made one.
struct DeferredStop {
  std::vector<std::string> lines;
};

// Ends destination work with a stop of the run (a DeferredStop).
[[noreturn]] void stop_destination(std::vector<std::string> lines);
// Stops the run with the lines of a stop destination work made.
[[noreturn]] void raise_stop(Model& m, const DeferredStop& s);

// Destination work run by the main thread on its own, outside a loop of
// jobs: a stop it makes stops the run at once.
template <class Work>
auto on_main_thread(Model& m, Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const DeferredStop& s) {
    raise_stop(m, s);
  }
}

// Makes a further thread's label workspace, sized and laid out as the
// Model's (the numbering marks of one tree too, when the Model has them),
// with `track_rows` rows of the walk stack (TRACK) and room for
// `kept_moves` kept moves; false when some array of it does not fit in the
// memory left. grow_thread_track gives an
// existing one at least `rows` rows.
bool make_thread_workspace(Model& m, KspContext& c, int64_t track_rows, int64_t kept_moves);
bool grow_thread_track(Model& m, KspContext& c, int64_t rows);

// The moves a search keeps (KspContext::kept_moves): one for each link,
// approach slot and interval when there are several intervals and no more
// than a byte counts, else none. grow_kept_moves gives context c room for
// at least n of them; false (leaving c without any) when they do not fit.
int64_t kept_move_count(const Model& m);
bool grow_kept_moves(KspContext& c, int64_t n);

// What the jobs of a loop need of each thread besides a label workspace:
// rows of its walk stack, which the numbering walks along (as many as the
// Model's own), the moves its search keeps, and bytes of trees of its own
// (a batch's); and the labels one job works through.
// Unless the user asked for the threads, the further threads take
// together no more than one `share`th of what the first thread's path
// computation holds.
struct ThreadNeeds {
  int64_t track_rows = 0;
  int64_t kept_moves = 0;
  int64_t tree_bytes = 0;
  int64_t job_labels = 0;
  int32_t share = 1;
};
// A slot's searches, stores, connectivity marks and numbering; a slot's
// searches and stores; a class pair's re-costing.
ThreadNeeds numbering_needs(const Model& m);
ThreadNeeds search_needs(const Model& m);
ThreadNeeds recost_needs(const Model& m);
// A batch of an assignment's searches, each into trees of its own: there
// the first thread holds one destination's trees beside its workspace, and
// a further thread needs about as much again, which a run's peak memory
// would show, so the further threads may take a quarter of it.
ThreadNeeds batch_needs(const Model& m);
// The bytes of the Model's stored trees.
int64_t tree_bytes(const Model& m);

// The threads a loop of `jobs` jobs can run on, their contexts made here on
// the calling thread: at most m.threads and jobs; no more than give each
// thread tens of thousands of labels to work through (waking a thread for
// less costs more than it saves); only as many further threads as the
// memory left holds; and, unless the user asked for the threads, only as
// many as take together no more memory than needs.share allows of what the
// path computation of the first thread holds (its label workspace and
// stored trees).
int32_t threads_for(Model& m, int32_t jobs, const ThreadNeeds& needs);

// Runs job(j, c) for j = 0 .. jobs - 1 on the threads threads_for gives,
// each thread in a context of its own, the Model's for the first; with one
// thread in order in the Model's. Whatever a job throws, a stop included, is kept as its
// failure, and the jobs after the first failed one may be left out.
// A job reads the Model only through a const Model& (its lambda captures
// `&m = std::as_const(m)`) and writes its context and the rows of its own
// job, handed to it explicitly (SlotRows, its entry of a vector of
// results); what every job reads is formed before the loop, by the main
// thread.
struct JobsRun {
  std::vector<KspContext*> ran_in;         // the context each job ran in
  std::vector<std::exception_ptr> failed;  // each job's failure, if any
};
JobsRun run_destination_jobs(Model& m, int32_t jobs, const ThreadNeeds& needs,
                             const std::function<void(int32_t job, KspContext& c)>& job);
// The same on `threads` threads that threads_for has made ready.
JobsRun run_on_threads(Model& m, int32_t jobs, int32_t threads,
                       const std::function<void(int32_t job, KspContext& c)>& job);
// A job's failure raised where the serial loop would have met it: a kept
// stop writes its lines and stops the run, anything else is thrown again.
void raise_failure(Model& m, const std::exception_ptr& e);
// The failure of the first job in order that failed, if any.
void raise_first_failure(Model& m, const std::vector<std::exception_ptr>& failed);

// The path computation's steps, for the loops that run its slots: the
// cost tables and K before the searches (everything KSPCOST_MAIN does
// before them); the searches of one slot, class pair after class pair,
// into the rows `into` (in mode 0 then the slot's connectivity marks at
// the start of a run and its numbering), towards single_dest in the modes
// of one slot; whether a search was made. And the store of one search
// into the trees `into`, laid out as the Model's own.
void prepare_search_tables(Model& m, int32_t KSPMODE);
bool search_slot(const Model& m, KspContext& c, int32_t KSPMODE, int32_t single_dest,
                 const SlotRows& into);
void integrate_into(const Model& m, KspContext& c, const SlotRows& into);

// What the serial loop would leave in the Model's scalars: the search's
// (the empty-label cost and the deque ends), copied from the context that
// ran the last search of a loop, and the re-costing's terms of the last
// link it priced, from the context that ran the last re-costing that
// priced one.
void keep_search_scalars(Model& m, const KspContext& from);
void keep_recost_terms(Model& m, const KspContext& from);

}  // namespace mervalton
