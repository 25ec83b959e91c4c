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
//
// A thread that cannot be started must not take the started ones with it:
// they are kept, each asleep on its own wake-up, and the pool's end wakes
// every one of them to end it. A job's exception is caught on the thread
// that ran it, since one leaving a thread ends the program.
#include "core/worker_pool.h"

#include <algorithm>
#include <utility>

namespace mervalton {

WorkerPool::WorkerPool(int workers, Start start) : start_(std::move(start)) {
  if (!start_)
    start_ = [](std::jthread& into, ThreadBody body) {
      return start_system_thread(into, std::move(body));
    };
  grow(workers);
}

WorkerPool::~WorkerPool() {
  for (const auto& w : workers_) {
    w->thread.request_stop();
    w->wake.release();
  }
  workers_.clear();  // joins
}

int WorkerPool::grow(int workers) {
  while (!start_failed_ && this->workers() < workers) {
    try {
      auto w = std::make_unique<Worker>();
      workers_.reserve(workers_.size() + 1);
      Worker* const p = w.get();
      const int thread = this->workers() + 1;
      if (!start_(p->thread, [this, p, thread](std::stop_token stop) { work(stop, *p, thread); })) {
        start_failed_ = true;
        break;
      }
      workers_.push_back(std::move(w));  // room reserved: cannot throw
    } catch (const std::exception&) {
      // No memory for the thread's record: as good as a refused start.
      start_failed_ = true;
    }
  }
  return this->workers();
}

void WorkerPool::take_jobs(int thread) {
  std::unique_lock lock(mutex_);
  while (thread < threads_taking_ && next_ < jobs_) {
    const int32_t j = next_++;
    const std::function<void(int, int32_t)>& job = *job_;
    lock.unlock();
    std::exception_ptr failed;
    try {
      job(thread, j);
    } catch (...) {
      failed = std::current_exception();
    }
    lock.lock();
    if (failed && j < failed_job_) {
      failed_job_ = j;
      failure_ = std::move(failed);
    }
    if (++finished_ == jobs_) done_.notify_one();
  }
}

void WorkerPool::work(std::stop_token stop, Worker& w, int thread) {
  while (true) {
    w.wake.acquire();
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
    failed_job_ = jobs;
    failure_ = nullptr;
  }
  const int helpers = std::min(std::min(threads - 1, workers()), static_cast<int>(jobs) - 1);
  for (int t = 0; t < helpers; ++t) workers_[static_cast<size_t>(t)]->wake.release();
  take_jobs(0);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return finished_ == jobs_; });
  // A thread woken too late finds no job left: the next loop's count.
  jobs_ = 0;
  job_ = nullptr;
  const std::exception_ptr failed = std::exchange(failure_, nullptr);
  lock.unlock();
  if (failed) std::rethrow_exception(failed);
}

}  // namespace mervalton
