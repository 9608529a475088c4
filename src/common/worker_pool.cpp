/*
 * Workers take the first job whose group is below its concurrency bound, searching from the
 * highest priority down, run it without the lock and then wake every waiter. One mutex and one
 * condition variable guard all queues, group counters and running lists. JobGroup forwards to the
 * pool's private calls with a shared GroupState, which each queued entry and each running worker
 * also holds.
 */
#include "common/worker_pool.h"

#include <algorithm>

namespace spectrum {

WorkerPool::WorkerPool(std::int32_t threadCount) {
  const std::int32_t threads = std::max<std::int32_t>(threadCount, 1);
  threads_.reserve(static_cast<std::size_t>(threads));
  for (std::int32_t t = 0; t < threads; ++t) {
    threads_.emplace_back([this](std::stop_token quit) { workerLoop(quit); });
  }
}

WorkerPool::~WorkerPool() {
  std::vector<Job> dropped;
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    for (std::deque<Queued>& queue : queues_) {
      for (Queued& queued : queue) dropped.push_back(std::move(queued.job));
      queue.clear();
    }
    for (Running* running : running_) running->stop.request_stop();
  }
  dropped.clear();  // outside the lock: a job's captures may do anything when they go
  // A worker blocked in wait returns on its stop request; one running a job leaves only after the
  // job ends, so the joins below wait for it.
  for (std::jthread& thread : threads_) thread.request_stop();
  changed_.notify_all();
  threads_.clear();  // joins
}

WorkerPool& WorkerPool::shared() {
  // hardware_concurrency may report 0, hence the floor of 1.
  static WorkerPool pool(static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency())));
  return pool;
}

void WorkerPool::submit(const std::shared_ptr<GroupState>& group, JobPriority priority, Job job) {
  {
    const std::lock_guard lock(mutex_);
    if (closing_) return;
    queues_[static_cast<std::size_t>(priority)].push_back({group, std::move(job)});
  }
  // All waiters are woken because waitUntilIdle callers share the variable with the workers, and
  // the first worker woken may find this job's group at its bound.
  changed_.notify_all();
}

std::vector<WorkerPool::Job> WorkerPool::takeQueued(const GroupState& group) {
  std::vector<Job> taken;
  const std::lock_guard lock(mutex_);
  for (std::deque<Queued>& queue : queues_) {
    for (auto it = queue.begin(); it != queue.end();) {
      if (it->group.get() == &group) {
        taken.push_back(std::move(it->job));
        it = queue.erase(it);
      } else {
        ++it;
      }
    }
  }
  return taken;
}

void WorkerPool::stopRunning(GroupState& group) {
  const std::lock_guard lock(mutex_);
  for (Running* running : group.runningJobs) running->stop.request_stop();
}

void WorkerPool::waitUntilIdle(const GroupState& group) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return group.running == 0; });
}

bool WorkerPool::popRunnable(Queued& out) {
  for (std::deque<Queued>& queue : queues_) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      const GroupState& group = *it->group;
      // A job whose group is at its bound is passed over, so later or lower-priority jobs of other
      // groups may run first; concurrency 0 never holds a job back.
      if (group.concurrency > 0 && group.running >= group.concurrency) continue;
      out = std::move(*it);
      queue.erase(it);
      return true;
    }
  }
  return false;
}

void WorkerPool::workerLoop(const std::stop_token& quit) {
  std::unique_lock lock(mutex_);
  while (true) {
    Queued next;
    if (!changed_.wait(lock, quit, [&] { return popRunnable(next); })) return;
    // Running lives on this worker's stack and is listed in its group and in the pool, so cancel
    // and the destructor can request its stop while it runs.
    Running running;
    GroupState& group = *next.group;
    ++group.running;
    const auto inGroup = group.runningJobs.insert(group.runningJobs.end(), &running);
    const auto inPool = running_.insert(running_.end(), &running);
    lock.unlock();
    try {
      next.job(running.stop.get_token());
    } catch (...) {
      // A job reports its own failures; one that escapes must not take the thread with it.
    }
    next.job = nullptr;  // its captures go before the group learns that it ended
    lock.lock();
    // Unlisted and counted down under the lock before the wake-up, so a waitUntilIdle that sees
    // running at 0 knows no list still points at this stack entry.
    group.runningJobs.erase(inGroup);
    running_.erase(inPool);
    --group.running;
    changed_.notify_all();
  }
}

JobGroup::JobGroup(WorkerPool& pool, std::int32_t concurrency)
    : pool_(pool), state_(std::make_shared<WorkerPool::GroupState>()) {
  state_->concurrency = std::max<std::int32_t>(concurrency, 0);
}

JobGroup::~JobGroup() { cancelAndWait(); }

void JobGroup::submit(JobPriority priority, WorkerPool::Job job) { pool_.submit(state_, priority, std::move(job)); }

std::size_t JobGroup::dropQueued() {
  // The jobs are destroyed here, outside the pool's lock.
  return pool_.takeQueued(*state_).size();
}

void JobGroup::cancel() {
  dropQueued();
  pool_.stopRunning(*state_);
}

void JobGroup::waitUntilIdle() { pool_.waitUntilIdle(*state_); }

void JobGroup::cancelAndWait() {
  cancel();
  waitUntilIdle();
}

void runShared(WorkerPool& pool, JobPriority priority, std::int32_t helperCount,
               const std::function<void(std::int32_t)>& work) {
  JobGroup helpers(pool);
  for (std::int32_t h = 1; h <= helperCount; ++h) {
    // Capturing work by reference holds up because this function returns only after every started
    // helper has ended, on the exception path through the group's destructor.
    helpers.submit(priority, [&work, h](const std::stop_token&) { work(h); });
  }
  work(0);
  // Queued helpers are dropped once work(0) returns, since work(0) alone finishes the work; only
  // helpers already running are waited for.
  helpers.dropQueued();
  helpers.waitUntilIdle();
}

}  // namespace spectrum
