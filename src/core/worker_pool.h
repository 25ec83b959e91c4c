// A few threads that take turns at the jobs of one loop with the thread
// that calls it. Waiting workers sleep (no spinning): the loops they serve
// are short and come between long stretches of work on one thread, on
// machines whose processors other programs want too.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <stop_token>
#include <thread>
#include <vector>

namespace mervalton {

class WorkerPool {
 public:
  // workers further threads, started here and kept until the pool ends.
  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int workers() const { return static_cast<int>(threads_.size()); }

  // Runs job(thread, j) for every j in 0 .. jobs - 1 on the calling thread
  // (thread 0) and the pool's threads 1 .. threads - 1, and returns when all
  // have run. Each thread takes the next job not yet taken, so which thread
  // runs which job differs from call to call; only as many pool threads are
  // woken as there are jobs besides the caller's first. job must not throw.
  void run(int32_t jobs, int threads, const std::function<void(int thread, int32_t job)>& job);

 private:
  void work(std::stop_token stop, int thread);
  void take_jobs(int thread);

  std::mutex mutex_;
  std::condition_variable done_;
  const std::function<void(int, int32_t)>* job_ = nullptr;
  int32_t jobs_ = 0;
  int threads_taking_ = 0;  // the threads that take jobs in this loop
  int32_t next_ = 0;        // the next job to take
  int32_t finished_ = 0;    // jobs run to their end
  // Wake-ups for each thread, so that a loop wakes only the threads it
  // needs; one that comes while its thread is still up only costs it a look.
  std::vector<std::unique_ptr<std::counting_semaphore<>>> wake_;
  std::vector<std::jthread> threads_;
};

}  // namespace mervalton
