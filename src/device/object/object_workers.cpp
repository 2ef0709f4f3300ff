/*
 * Runs jobs on a pool of threads that share one mutex. A job goes either to the ready list, where
 * a sleeping worker picks it up, or to a queued list that holds it until RunQueuedAndWait moves it
 * over or Forget drops it. A count of started but unfinished jobs rises as jobs become ready and
 * falls after each has run, and the waiting calls sleep until it is zero.
 */
#include "device/object/object_workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

int SkinningDeferralDepth = 0;

namespace {

struct Job {
  const void* owner;
  std::function<void()> run;
};

class WorkerPool {
 public:
  ~WorkerPool() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void Start(Job job) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      StartThreads();
      ready_.push_back(std::move(job));
      // Raised under the same lock as the push, so no waiter can see zero while this job is still
      // to run.
      ++unfinished_;
    }
    wake_.notify_one();
  }

  void Queue(Job job) {
    std::lock_guard<std::mutex> hold(lock_);
    queued_.push_back(std::move(job));
  }

  bool HasQueued() {
    std::lock_guard<std::mutex> hold(lock_);
    return !queued_.empty();
  }

  void RunQueuedAndWait() {
    std::unique_lock<std::mutex> hold(lock_);
    if (!queued_.empty()) {
      StartThreads();
      unfinished_ += queued_.size();
      for (Job& j : queued_) ready_.push_back(std::move(j));
      queued_.clear();
      wake_.notify_all();
    }
    done_.wait(hold, [this] { return unfinished_ == 0; });
  }

  void Wait() {
    std::unique_lock<std::mutex> hold(lock_);
    done_.wait(hold, [this] { return unfinished_ == 0; });
  }

  void Forget(const void* owner) {
    std::unique_lock<std::mutex> hold(lock_);
    // Started jobs can't be withdrawn. The wait below covers those of every owner, as the count
    // isn't kept per owner; called from inside a job it would wait for itself.
    queued_.erase(std::remove_if(queued_.begin(), queued_.end(), [owner](const Job& j) { return j.owner == owner; }),
                  queued_.end());
    done_.wait(hold, [this] { return unfinished_ == 0; });
  }

  std::size_t Threads() {
    std::lock_guard<std::mutex> hold(lock_);
    return threads_.size();
  }

 private:
  void StartThreads() {
    if (!threads_.empty()) return;
    const unsigned logical = std::thread::hardware_concurrency();
    // With 8 logical processors this gives 7 workers; an unknown number, reported as 0, gives 2.
    const unsigned count = std::max(2u, logical > 1 ? logical - 1 : 1u);
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
  }

  void Work() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [this] { return stopping_ || !ready_.empty(); });
      // Stopping alone doesn't end a worker: ready jobs are still run first.
      if (ready_.empty()) return;
      Job job = std::move(ready_.front());
      ready_.pop_front();
      hold.unlock();
      job.run();
      hold.lock();
      if (--unfinished_ == 0) done_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  std::deque<Job> ready_;
  std::vector<Job> queued_;
  std::size_t unfinished_ = 0;
  bool stopping_ = false;
};

WorkerPool& Pool() {
  static WorkerPool pool;
  return pool;
}

bool workers_enabled = true;

}  // namespace

bool SkinningJobsQueued() { return Pool().HasQueued(); }

void RunObjectWorkers() { Pool().RunQueuedAndWait(); }

void PassObjectWorkerLock() { Pool().Wait(); }

void SetObjectWorkersEnabled(bool enabled) {
  // Queued jobs are finished first, since later ones bypass the pool.
  if (!enabled) RunObjectWorkers();
  workers_enabled = enabled;
}

bool ObjectWorkersEnabled() { return workers_enabled; }

std::size_t ObjectWorkerThreads() { return Pool().Threads(); }

namespace d3dobject {

void SubmitJob(const void* owner, std::function<void()> job) {
  if (!workers_enabled) {
    job();
    return;
  }
  if (SkinningDeferralDepth > 0)
    Pool().Queue(Job{owner, std::move(job)});
  else
    Pool().Start(Job{owner, std::move(job)});
}

void ForgetJobs(const void* owner) { Pool().Forget(owner); }

}  // namespace d3dobject
