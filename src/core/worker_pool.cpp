// The pool's threads sleep on a wake-up of their own between loops and take
// jobs one at a time under its mutex: a job is a destination's search or
// re-costing, long beside the taking. A thread woken for a loop that has
// ended meanwhile finds no job and sleeps again; the caller waits for the
// jobs, not for the threads.
//
// A pool of its own rather than an OpenMP loop: its workers sleep on a
// semaphore each between loops instead of spinning for the runtime's wait
// time, which on a machine shared with other programs would take
// processors from them between the short loops of a run; and a plain
// -fsanitize=thread build checks it, with no OpenMP runtime built for the
// checker.
#include "core/worker_pool.h"

#include <algorithm>

namespace mervalton {

WorkerPool::WorkerPool(int workers) {
  const size_t n = static_cast<size_t>(workers > 0 ? workers : 0);
  wake_.reserve(n);
  for (size_t t = 0; t < n; ++t) wake_.push_back(std::make_unique<std::counting_semaphore<>>(0));
  threads_.reserve(n);
  for (int t = 1; t <= workers; ++t)
    threads_.emplace_back([this, t](std::stop_token stop) { work(stop, t); });
}

WorkerPool::~WorkerPool() {
  for (size_t t = 0; t < threads_.size(); ++t) {
    threads_[t].request_stop();
    wake_[t]->release();
  }
  threads_.clear();  // joins
}

void WorkerPool::take_jobs(int thread) {
  std::unique_lock lock(mutex_);
  while (thread < threads_taking_ && next_ < jobs_) {
    const int32_t j = next_++;
    const std::function<void(int, int32_t)>& job = *job_;
    lock.unlock();
    job(thread, j);
    lock.lock();
    if (++finished_ == jobs_) done_.notify_one();
  }
}

void WorkerPool::work(std::stop_token stop, int thread) {
  std::counting_semaphore<>& wake = *wake_[static_cast<size_t>(thread - 1)];
  while (true) {
    wake.acquire();
    if (stop.stop_requested()) return;
    take_jobs(thread);
  }
}

void WorkerPool::run(int32_t jobs, int threads,
                     const std::function<void(int thread, int32_t job)>& job) {
  if (jobs <= 0) return;
  {
    std::lock_guard lock(mutex_);
    job_ = &job;
    jobs_ = jobs;
    threads_taking_ = threads;
    next_ = 0;
    finished_ = 0;
  }
  const int helpers = std::min(std::min(threads - 1, workers()), static_cast<int>(jobs) - 1);
  for (int t = 0; t < helpers; ++t) wake_[static_cast<size_t>(t)]->release();
  take_jobs(0);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return finished_ == jobs_; });
  // A thread woken too late finds no job left: the next loop's count.
  jobs_ = 0;
  job_ = nullptr;
}

}  // namespace mervalton
