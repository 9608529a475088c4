#include "common/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace spectrum {
namespace {

// A door the test opens: jobs wait at it; the test can wait until one is waiting.
class Gate {
 public:
  // Waits until the gate opens or stop is requested; true when it opened.
  bool pass(const std::stop_token& stop = {}) {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    return changed_.wait(lock, stop, [this] { return open_; });
  }
  void open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void waitForWaiters(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  int waiting_ = 0;
  bool open_ = false;
};

// What the jobs did, in order.
class Log {
 public:
  void add(const std::string& entry) {
    const std::lock_guard lock(mutex_);
    entries_.push_back(entry);
  }
  std::vector<std::string> entries() {
    const std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

struct Submission {
  JobPriority priority;
  std::string name;
};

struct OrderCase {
  std::string name;
  std::vector<Submission> submitted;
  std::vector<std::string> expected;
};

class PriorityOrder : public testing::TestWithParam<OrderCase> {};

// With the only thread busy, jobs queue up; when it frees, they run by priority, and those of one
// priority in the order given.
TEST_P(PriorityOrder, QueuedJobsRunByPriorityThenInOrder) {
  const OrderCase& c = GetParam();
  WorkerPool pool(1);
  Gate gate;
  Log log;
  {
    JobGroup group(pool);
    group.submit(JobPriority::kBackground, [&](const std::stop_token&) { gate.pass(); });
    gate.waitForWaiters(1);
    for (const Submission& s : c.submitted) {
      group.submit(s.priority, [&log, name = s.name](const std::stop_token&) { log.add(name); });
    }
    gate.open();
    // The last job tells when all before it have run.
    Gate done;
    group.submit(JobPriority::kBackground, [&](const std::stop_token&) { done.open(); });
    done.pass();
  }
  EXPECT_EQ(log.entries(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriorityOrder,
    testing::Values(
        OrderCase{"EachPriorityOnce",
                  {{JobPriority::kBackground, "search"},
                   {JobPriority::kAhead, "ahead"},
                   {JobPriority::kOverview, "overview"},
                   {JobPriority::kVisible, "visible"}},
                  {"visible", "overview", "ahead", "search"}},
        OrderCase{"SamePriorityKeepsItsOrder",
                  {{JobPriority::kOverview, "preview 1"},
                   {JobPriority::kOverview, "preview 2"},
                   {JobPriority::kOverview, "exact 1"}},
                  {"preview 1", "preview 2", "exact 1"}},
        OrderCase{"VisibleOvertakesQueuedWorkAhead",
                  {{JobPriority::kAhead, "ahead 1"},
                   {JobPriority::kAhead, "ahead 2"},
                   {JobPriority::kVisible, "visible 1"},
                   {JobPriority::kBackground, "levels"},
                   {JobPriority::kVisible, "visible 2"}},
                  {"visible 1", "visible 2", "ahead 1", "ahead 2", "levels"}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// Cancelling one group drops its queued jobs and leaves another group's alone.
TEST(WorkerPool, CancelDropsTheGroupsQueuedJobsOnly) {
  WorkerPool pool(1);
  Gate gate;
  Log log;
  JobGroup blocker(pool);
  blocker.submit(JobPriority::kVisible, [&](const std::stop_token&) { gate.pass(); });
  gate.waitForWaiters(1);
  {
    JobGroup tiles(pool);
    JobGroup overview(pool);
    for (int i = 0; i < 3; ++i) tiles.submit(JobPriority::kVisible, [&](const std::stop_token&) { log.add("tile"); });
    for (int i = 0; i < 2; ++i) {
      overview.submit(JobPriority::kOverview, [&](const std::stop_token&) { log.add("overview"); });
    }
    EXPECT_EQ(tiles.dropQueued(), 3u);
    EXPECT_EQ(tiles.dropQueued(), 0u);
    gate.open();
    blocker.waitUntilIdle();
    Gate done;
    overview.submit(JobPriority::kBackground, [&](const std::stop_token&) { done.open(); });
    done.pass();
  }
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"overview", "overview"}));
}

// A running job sees its stop token requested when its group is cancelled, and the group's wait
// returns once it has ended; a job of another group running beside it is not stopped.
TEST(WorkerPool, CancelStopsRunningJobsOfTheGroup) {
  WorkerPool pool(2);
  Gate never;
  Gate other;
  std::atomic<bool> stopped{false};
  std::atomic<bool> otherStopped{false};
  JobGroup bystander(pool);
  bystander.submit(JobPriority::kVisible, [&](const std::stop_token& stop) {
    other.pass(stop);
    otherStopped = stop.stop_requested();
  });
  {
    JobGroup group(pool);
    group.submit(JobPriority::kVisible, [&](const std::stop_token& stop) {
      EXPECT_FALSE(never.pass(stop));
      stopped = stop.stop_requested();
    });
    never.waitForWaiters(1);
    other.waitForWaiters(1);
    group.cancel();
    group.waitUntilIdle();
    EXPECT_TRUE(stopped);
  }
  other.open();
  bystander.waitUntilIdle();
  EXPECT_FALSE(otherStopped);
}

// A group that goes with jobs queued and one running: the queued never run, the running one is
// stopped and has ended when the destructor returns.
TEST(WorkerPool, GroupDestroyedWithQueuedJobs) {
  WorkerPool pool(1);
  Gate never;
  std::atomic<int> ran{0};
  std::atomic<bool> ended{false};
  {
    JobGroup group(pool);
    group.submit(JobPriority::kVisible, [&](const std::stop_token& stop) {
      never.pass(stop);
      ended = true;
    });
    never.waitForWaiters(1);
    for (int i = 0; i < 10; ++i) group.submit(JobPriority::kAhead, [&](const std::stop_token&) { ++ran; });
  }
  EXPECT_TRUE(ended);
  // The pool is free again: a new job runs, and none of the dropped ones did before it.
  JobGroup after(pool);
  Gate done;
  after.submit(JobPriority::kBackground, [&](const std::stop_token&) { done.open(); });
  done.pass();
  EXPECT_EQ(ran, 0);
}

// A group bounded to one job at a time never has two running, even with threads to spare.
TEST(WorkerPool, ConcurrencyBoundHolds) {
  WorkerPool pool(2);
  std::atomic<int> inFlight{0};
  std::atomic<int> most{0};
  std::atomic<int> ran{0};
  {
    JobGroup group(pool, 1);
    for (int i = 0; i < 200; ++i) {
      group.submit(JobPriority::kVisible, [&](const std::stop_token&) {
        const int now = ++inFlight;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        for (int spin = 0; spin < 1000; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
        --inFlight;
        ++ran;
      });
    }
    Gate done;
    group.submit(JobPriority::kBackground, [&](const std::stop_token&) { done.open(); });
    done.pass();
  }
  EXPECT_EQ(ran, 200);
  EXPECT_EQ(most, 1);
}

// Shared work finishes on the caller's thread alone when no pool thread is free, and every piece
// is done exactly once however many helpers take part.
TEST(WorkerPool, SharedWorkNeverWaitsForAThread) {
  WorkerPool pool(1);
  Gate gate;
  JobGroup blocker(pool);
  blocker.submit(JobPriority::kVisible, [&](const std::stop_token& stop) { gate.pass(stop); });
  gate.waitForWaiters(1);
  for (const std::int32_t helpers : {0, 1, 3}) {
    std::vector<std::atomic<int>> done(500);
    std::atomic<std::size_t> next{0};
    runShared(pool, JobPriority::kBackground, helpers, [&](std::int32_t) {
      for (std::size_t i = next++; i < done.size(); i = next++) ++done[i];
    });
    for (const std::atomic<int>& d : done) ASSERT_EQ(d.load(), 1);
  }
  gate.open();
  blocker.waitUntilIdle();
  WorkerPool wide(2);
  std::vector<std::atomic<int>> done(5000);
  std::atomic<std::size_t> next{0};
  runShared(wide, JobPriority::kVisible, 2, [&](std::int32_t) {
    for (std::size_t i = next++; i < done.size(); i = next++) ++done[i];
  });
  for (const std::atomic<int>& d : done) ASSERT_EQ(d.load(), 1);
}

}  // namespace
}  // namespace spectrum
