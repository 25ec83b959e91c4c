// A few threads that take turns at the jobs of one loop with the thread
// that calls it. Waiting workers sleep (no spinning): the loops they serve
// are short and come between long stretches of work on one thread, on
// machines whose processors other programs want too.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace mervalton {

class WorkerPool {
 public:
  // How a further thread is started (Platform::start_thread); empty: the
  // system's own start.
  using Start = std::function<bool(std::jthread& into, ThreadBody body)>;

  // `workers` further threads, as many of them as start (grow).
  explicit WorkerPool(int workers = 0, Start start = {});
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int workers() const { return static_cast<int>(workers_.size()); }
  // Starts further threads until the pool has `workers` of them, and gives
  // how many it has. A thread that cannot be started (a limit on processes
  // or memory) ends the growing for good: the pool keeps the threads it
  // has, and a later call starts none. Never throws.
  int grow(int workers);
  bool start_failed() const { return start_failed_; }

  // Runs job(thread, j) for every j in 0 .. jobs - 1 on the calling thread
  // (thread 0) and the pool's threads 1 .. threads - 1 that exist, and
  // returns when all have run. Each thread takes the next job not yet
  // taken, so which thread runs which job differs from call to call; only
  // as many pool threads are woken as there are jobs besides the caller's
  // first. A job that throws does not stop the others: once every job has
  // run, the failure of the first job in their order that failed is thrown
  // again here, on the calling thread.
  void run(int32_t jobs, int threads, const std::function<void(int thread, int32_t job)>& job);

 private:
  // A thread and its own wake-up, so that a loop wakes only the threads it
  // needs; one that comes while its thread is still up only costs it a
  // look. The wake-up outlives the thread's end.
  struct Worker {
    std::counting_semaphore<> wake{0};
    std::jthread thread;
  };

  void work(std::stop_token stop, Worker& w, int thread);
  void take_jobs(int thread);

  Start start_;
  bool start_failed_ = false;
  std::mutex mutex_;
  std::condition_variable done_;
  const std::function<void(int, int32_t)>* job_ = nullptr;
  int32_t jobs_ = 0;
  int threads_taking_ = 0;  // the threads that take jobs in this loop
  int32_t next_ = 0;        // the next job to take
  int32_t finished_ = 0;    // jobs run to their end
  int32_t failed_job_ = 0;  // the first job of this loop that threw, or jobs_
  std::exception_ptr failure_;
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace mervalton
