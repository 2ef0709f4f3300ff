// The skinning workers: a pool of max(2, logical processors − 1) threads, started once at the first
// job, that skin mesh containers off the main thread. While the deferral depth is above 0 new jobs
// are only queued; RunObjectWorkers starts the queued ones and returns when every job is done.
// Whoever reads skinned vertices first runs the queued jobs or passes the worker lock, which waits
// for the running ones. With the workers off (tests, a single run) skinning happens at once.
#pragma once

#include <cstddef>
#include <functional>

// While above 0, skinning jobs are only queued.
extern int SkinningDeferralDepth;

// True while jobs wait in the queue for RunObjectWorkers.
bool SkinningJobsQueued();

// Starts every queued job on the workers and waits until all jobs are done.
void RunObjectWorkers();

// Passes the worker lock: returns once no job is running (queued ones stay queued).
void PassObjectWorkerLock();

// Turns the pool on (the default) or off; off, jobs run on the calling thread at once.
void SetObjectWorkersEnabled(bool enabled);
bool ObjectWorkersEnabled();
// Threads of the pool (0 before the first job).
std::size_t ObjectWorkerThreads();

namespace d3dobject {

// Queues (or, at depth 0, starts) a job belonging to `owner`; with the workers off runs it now.
void SubmitJob(const void* owner, std::function<void()> job);
// Drops the queued jobs of `owner` and waits for the running ones (an owner about to go).
void ForgetJobs(const void* owner);

}  // namespace d3dobject
