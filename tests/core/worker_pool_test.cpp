// The pool of further threads: a thread the system will not start leaves
// the pool with those started before it (the pool's end still ends them,
// and every job of a loop still runs, on the threads that exist), and a
// job that throws comes back to the caller once the loop has run, the
// first job's failure in their order whichever thread ran it.
//
// A pool whose end waits for a thread nobody wakes hangs; each such end is
// announced on the error stream first, so the test log of a run stopped at
// ctest's time limit names the one that hung.
#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace mervalton::testing {
namespace {

void announce(const std::string& what) {
  std::fprintf(stderr, "[worker pool] %s (a hang here is the fault)\n", what.c_str());
  std::fflush(stderr);
}

// The system's start, refused from the `fails_from`-th start on (never
// when 0), as a limit on the processes of a user refuses it.
WorkerPool::Start failing_from(int fails_from, int& starts) {
  return [fails_from, &starts](std::jthread& into, ThreadBody body) {
    ++starts;
    return start_system_thread(into, std::move(body), fails_from != 0 && starts >= fails_from);
  };
}

// Every job of a loop of `jobs` on `threads` threads, once each, on a
// thread the pool has.
void expect_every_job_once(WorkerPool& pool, int32_t jobs, int threads) {
  std::vector<std::atomic<int>> ran(static_cast<size_t>(jobs));
  std::atomic<int> highest{0};
  pool.run(jobs, threads, [&](int thread, int32_t j) {
    ++ran[static_cast<size_t>(j)];
    int h = highest.load();
    while (thread > h && !highest.compare_exchange_weak(h, thread)) {
    }
  });
  for (int32_t j = 0; j < jobs; ++j) EXPECT_EQ(ran[static_cast<size_t>(j)].load(), 1) << j;
  EXPECT_LE(highest.load(), pool.workers());
}

struct StartRow {
  int fails_from;  // the start that fails first; 0: none fails
  int workers;     // the threads the pool has of the 6 asked for
};

TEST(WorkerPool, AThreadThatCannotStartLeavesThoseStartedBefore) {
  for (const StartRow& r : {StartRow{1, 0}, StartRow{2, 1}, StartRow{4, 3}, StartRow{0, 6}}) {
    const std::string name = r.fails_from != 0
                                 ? "6 asked, start " + std::to_string(r.fails_from) + " refused"
                                 : "6 asked";
    SCOPED_TRACE(name);
    int starts = 0;
    {
      WorkerPool pool(6, failing_from(r.fails_from, starts));
      EXPECT_EQ(pool.workers(), r.workers);
      EXPECT_EQ(pool.start_failed(), r.fails_from != 0);
      // A refused start is not tried again: the limit stays.
      EXPECT_EQ(pool.grow(9), r.fails_from != 0 ? r.workers : 9);
      EXPECT_EQ(starts, r.fails_from != 0 ? r.fails_from : 9);
      for (const int threads : {1, 3, 10}) expect_every_job_once(pool, 40, threads);
      announce("ending the pool of " + name);
    }
  }
}

struct ThrowRow {
  std::vector<int32_t> throwing;  // the jobs that throw
  int workers;
  const char* first;  // what the caller gets back
};

TEST(WorkerPool, AThrowingJobComesBackToTheCallerAfterTheLoop) {
  const ThrowRow rows[] = {
      {{5, 9, 40}, 3, "job 5"},
      {{63}, 3, "job 63"},
      {{0, 1, 2, 3}, 3, "job 0"},
      {{7, 2}, 0, "job 2"},  // the calling thread alone
  };
  for (const ThrowRow& r : rows) {
    SCOPED_TRACE(r.first);
    WorkerPool pool(r.workers);
    std::vector<std::atomic<int>> ran(64);
    try {
      pool.run(64, r.workers + 1, [&](int, int32_t j) {
        ++ran[static_cast<size_t>(j)];
        for (const int32_t t : r.throwing)
          if (t == j) throw std::runtime_error("job " + std::to_string(j));
      });
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), r.first);
    }
    for (size_t j = 0; j < ran.size(); ++j) EXPECT_EQ(ran[j].load(), 1) << j;
    // The failure was the loop's: the next one runs and returns.
    expect_every_job_once(pool, 64, r.workers + 1);
    announce(std::string("ending the pool after ") + r.first);
  }
}

}  // namespace
}  // namespace mervalton::testing
