#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace spectrum {

// Which queued job runs first: the lowest value; jobs of one priority in the order given.
enum class JobPriority : std::uint8_t {
  kVisible = 0,     // columns on screen, and the work a caller waits for
  kOverview = 1,    // overview pixels on screen
  kAhead = 2,       // columns next to the screen, in the direction of travel
  kBackground = 3,  // the readout's search, levels of another look
};
inline constexpr std::size_t kJobPriorityCount = 4;

// The threads all background work of the program runs on: a fixed set started once, taking queued
// jobs by priority. Jobs are submitted through a JobGroup, which drops or stops its own jobs
// without touching those of others. A job gets a stop token that is requested when its group is
// cancelled or the pool is destroyed; it is expected to check it between pieces of work.
class WorkerPool {
 public:
  using Job = std::function<void(std::stop_token)>;

  // threadCount threads, at least 1.
  explicit WorkerPool(std::int32_t threadCount);
  // Drops the queued jobs, requests stop of the running ones and waits for them to end. Every
  // group of the pool must be gone by then.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The one pool of the process: a thread per hardware thread. Made on first use; an object that
  // submits to it from a static's destructor must have called this first.
  static WorkerPool& shared();

  std::int32_t threadCount() const { return static_cast<std::int32_t>(threads_.size()); }

 private:
  friend class JobGroup;
  struct Running {
    std::stop_source stop;
  };
  struct GroupState {
    std::int32_t concurrency = 0;  // 0: as many as there are threads
    std::int32_t running = 0;
    std::list<Running*> runningJobs;
  };
  struct Queued {
    std::shared_ptr<GroupState> group;
    Job job;
  };

  void submit(const std::shared_ptr<GroupState>& group, JobPriority priority, Job job);
  std::vector<Job> takeQueued(const GroupState& group);
  void stopRunning(GroupState& group);
  void waitUntilIdle(const GroupState& group);
  bool popRunnable(Queued& out);
  void workerLoop(const std::stop_token& quit);

  std::mutex mutex_;
  std::condition_variable_any changed_;  // a job queued or ended
  std::deque<Queued> queues_[kJobPriorityCount];
  bool closing_ = false;
  std::list<Running*> running_;  // every running job, for the destructor
  std::vector<std::jthread> threads_;  // last: they start once everything above exists
};

// The jobs of one owner on a pool. Its destructor cancels them and waits until none runs, so an
// object that holds its group as its last member may let its jobs use every other member.
// All member functions may be called from any thread, except from a job of the same group for
// those that wait.
class JobGroup {
 public:
  // At most concurrency jobs of this group run at once (0: no bound but the pool's threads).
  explicit JobGroup(WorkerPool& pool = WorkerPool::shared(), std::int32_t concurrency = 0);
  ~JobGroup();
  JobGroup(const JobGroup&) = delete;
  JobGroup& operator=(const JobGroup&) = delete;

  void submit(JobPriority priority, WorkerPool::Job job);
  // Removes the group's jobs that have not started; running ones go on. Returns how many.
  std::size_t dropQueued();
  // Removes the queued jobs and requests stop of the running ones.
  void cancel();
  // Waits until no job of the group runs (queued ones are not waited for).
  void waitUntilIdle();
  // cancel, then waitUntilIdle.
  void cancelAndWait();

  WorkerPool& pool() const { return pool_; }

 private:
  WorkerPool& pool_;
  std::shared_ptr<WorkerPool::GroupState> state_;
};

// Runs work(0) on the calling thread and work(1) .. work(helperCount) as jobs of the pool, which
// share the work out among themselves (for instance through an atomic counter), so that work(0)
// alone is enough to finish it. Returns once work(0) has returned and every helper that started
// has ended; helpers not started by then are dropped. So it never waits for a thread to become
// free and may be called from a job too. An exception from work(0) propagates after the helpers
// have ended; helpers must not throw.
void runShared(WorkerPool& pool, JobPriority priority, std::int32_t helperCount,
               const std::function<void(std::int32_t)>& work);

}  // namespace spectrum
