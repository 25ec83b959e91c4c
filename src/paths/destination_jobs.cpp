// Destination slots on several threads, each thread in a search context of
// its own, their failures taken in the order of the slots.
#include "paths/destination_jobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>

#include "core/run_stop.h"

namespace mervalton {

void stop_destination(std::vector<std::string> lines) {
  throw DeferredStop{std::move(lines)};
}

void raise_stop(Model& m, const DeferredStop& s) {
  STOP_RUN_LINES(m, s.lines);
}

namespace {

template <class A>
int64_t bytes(const A& a) {
  return a.size() * static_cast<int64_t>(sizeof(typename A::value_type));
}

int64_t kept_move_bytes(size_t n) {
  return static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(KspKeptMove));
}

// What the first thread's path computation holds: its label workspace (the
// numbering marks of one tree included) and the stored trees.
int64_t own_path_bytes(const Model& m) {
  return bytes(m.LABEL) + bytes(m.LABELCOST) + bytes(m.FIRSTLABEL) + bytes(m.LABELPOINTER) +
         bytes(m.FIRSTGOODLABEL) + bytes(m.PATHPOINTER) + bytes(m.DEQUELABEL2) +
         bytes(m.STATUSINDEQUE) + bytes(m.DEQUELABELCOUNTER) + bytes(m.UPCOUNTER) +
         bytes(m.UPDATE) + bytes(m.TRACK) + kept_move_bytes(m.kept_moves.size()) +
         bytes(m.PRIORITY) + tree_bytes(m);
}

// What a further thread takes: the workspace a search reads and writes, the
// marks of the tree it numbers, its walk stack and its trees.
int64_t further_thread_bytes(const Model& m, const ThreadNeeds& needs) {
  return bytes(m.LABEL) + bytes(m.LABELCOST) + bytes(m.FIRSTLABEL) + bytes(m.LABELPOINTER) +
         bytes(m.FIRSTGOODLABEL) + bytes(m.PATHPOINTER) + bytes(m.DEQUELABEL2) +
         bytes(m.STATUSINDEQUE) + bytes(m.DEQUELABELCOUNTER) + bytes(m.UPCOUNTER) +
         bytes(m.UPDATE) + bytes(m.PRIORITY) +
         needs.track_rows * static_cast<int64_t>(sizeof(int32_t)) +
         kept_move_bytes(static_cast<size_t>(needs.kept_moves)) + needs.tree_bytes;
}

}  // namespace

int64_t tree_bytes(const Model& m) {
  return bytes(m.LABELOUT) + bytes(m.LABELOUTCOST) + bytes(m.PATHPOINTEROUT1) +
         bytes(m.PATHPOINTEROUT2) + bytes(m.PATHPOINTEROUT3) + bytes(m.PATHPOINTEROUT4) +
         bytes(m.LABELPOINTEROUT);
}

ThreadNeeds numbering_needs(const Model& m) {
  ThreadNeeds n = search_needs(m);
  n.track_rows = m.TRACK.size(1);
  return n;
}

ThreadNeeds search_needs(const Model& m) {
  ThreadNeeds n;
  n.kept_moves = kept_move_count(m);
  n.job_labels = int64_t{m.NOOFLT} * m.NOOFIOC * m.LABEL.size();
  return n;
}

ThreadNeeds batch_needs(const Model& m) {
  ThreadNeeds n = search_needs(m);
  n.tree_bytes = tree_bytes(m);
  n.share = 4;
  return n;
}

ThreadNeeds recost_needs(const Model& m) {
  ThreadNeeds n;
  n.job_labels = m.LABEL.size();
  return n;
}

int32_t threads_for(Model& m, int32_t jobs, const ThreadNeeds& needs) {
  int32_t wanted = std::min(m.threads, jobs);
  const int64_t work = std::max<int64_t>(jobs, 0) * std::max<int64_t>(needs.job_labels, 0);
  const int64_t per_thread = std::max<int64_t>(m.ksp_labels_per_thread, 1);
  wanted = static_cast<int32_t>(std::min<int64_t>(wanted, std::max<int64_t>(work / per_thread, 1)));
  if (wanted <= 1) return 1;
  if (!m.threads_asked) {
    const int64_t each = std::max<int64_t>(further_thread_bytes(m, needs), 1);
    const int64_t further = own_path_bytes(m) / std::max<int64_t>(needs.share, 1) / each;
    wanted = static_cast<int32_t>(std::min<int64_t>(wanted, 1 + further));
  }
  // A pool that can grow no more caps the threads before their contexts
  // are made.
  if (m.pool && m.pool->start_failed()) wanted = std::min<int32_t>(wanted, 1 + m.pool->workers());
  int32_t n = 1;
  for (; n < wanted; ++n) {
    const size_t k = static_cast<size_t>(n - 1);
    if (k < m.ksp_contexts.size()) {
      KspContext& c = *m.ksp_contexts[k];
      if (!grow_thread_track(m, c, needs.track_rows) || !grow_kept_moves(c, needs.kept_moves))
        break;
      continue;
    }
    auto c = std::make_unique<KspContext>();
    if (!make_thread_workspace(m, *c, needs.track_rows, needs.kept_moves)) break;
    m.ksp_contexts.push_back(std::move(c));
  }
  // The jobs run only in contexts whose threads exist: with fewer threads
  // than contexts the loop runs on those, and once the pool can grow no
  // more the contexts beyond its threads are never used again.
  n = loop_threads(m, n);
  if (m.pool && m.pool->start_failed()) {
    const auto workers = static_cast<size_t>(m.pool->workers());
    if (m.ksp_contexts.size() > workers) m.ksp_contexts.resize(workers);
  }
  return n;
}

namespace {

KspContext& context_of(Model& m, int thread) {
  if (thread == 0) return m;
  return *m.ksp_contexts[static_cast<size_t>(thread - 1)];
}

}  // namespace

JobsRun run_destination_jobs(Model& m, int32_t jobs, const ThreadNeeds& needs,
                             const std::function<void(int32_t job, KspContext& c)>& job) {
  return run_on_threads(m, jobs, jobs > 1 ? threads_for(m, jobs, needs) : 1, job);
}

JobsRun run_on_threads(Model& m, int32_t jobs, int32_t threads,
                       const std::function<void(int32_t job, KspContext& c)>& job) {
  JobsRun run;
  run.ran_in.assign(static_cast<size_t>(std::max(jobs, 0)), &m);
  run.failed.resize(static_cast<size_t>(std::max(jobs, 0)));
  const int32_t n = std::min(threads, std::max(jobs, 1));
  // Cleared however the loop ends.
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  } running(m.ksp_jobs_running);
  // The jobs after a failed one need not run: what they would leave is
  // never read once the run stops.
  std::atomic<int32_t> first_failed{std::numeric_limits<int32_t>::max()};
  auto one = [&](int32_t j, KspContext& c) {
    if (j > first_failed.load(std::memory_order_relaxed)) return;
    run.ran_in[static_cast<size_t>(j)] = &c;
    try {
      job(j, c);
    } catch (...) {
      run.failed[static_cast<size_t>(j)] = std::current_exception();
      int32_t seen = first_failed.load(std::memory_order_relaxed);
      while (j < seen && !first_failed.compare_exchange_weak(seen, j, std::memory_order_relaxed)) {
      }
    }
  };
  if (n <= 1) {
    for (int32_t j = 0; j < jobs; ++j) one(j, m);
  } else {
    m.pool->run(jobs, n, [&](int thread, int32_t j) { one(j, context_of(m, thread)); });
  }
  return run;
}

void raise_failure(Model& m, const std::exception_ptr& e) {
  if (!e) return;
  try {
    std::rethrow_exception(e);
  } catch (const DeferredStop& s) {
    raise_stop(m, s);
  }
}

void raise_first_failure(Model& m, const std::vector<std::exception_ptr>& failed) {
  for (const std::exception_ptr& e : failed) raise_failure(m, e);
}

void keep_search_scalars(Model& m, const KspContext& from) {
  KspContext& to = m;
  if (&to == &from) return;
  to.KSP_BIG = from.KSP_BIG;
  to.KSP_NULL = from.KSP_NULL;
  to.DEQUEHEAD = from.DEQUEHEAD;
  to.DEQUETAIL = from.DEQUETAIL;
}

void keep_recost_terms(Model& m, const KspContext& from) {
  KspContext& to = m;
  if (&to == &from) return;
  to.KSP_BACKLINK = from.KSP_BACKLINK;
  to.KSP_PENALTY = from.KSP_PENALTY;
  to.KSP_LINKTIME = from.KSP_LINKTIME;
}

}  // namespace mervalton
