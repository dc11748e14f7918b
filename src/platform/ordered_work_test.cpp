// OrderedWork hands jobs back in the order given, whatever order the
// workers finish them in, and never holds more than its depth in flight.
#include "platform/ordered_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace vellory {
namespace {

// Runs OrderedWork on real threads and checks what the giver gets back. The first test has
// numbered jobs squared after uneven sleeps and drains between gives; the second takes nothing
// back and leaves the rest to the destructor. DoneBy starts at -1, so a job handed back without
// being run fails the check.
struct Job {
  int Number = 0;
  int DoneBy = -1;
  int Result = 0;
};

TEST(OrderedWork, JobsComeBackInTheOrderGivenAndNoMoreThanTheDepthAreInFlight) {
  for (const int workers : {0, 1, 3, 8}) {
    SCOPED_TRACE(workers);
    const size_t depth = workers == 0 ? 1 : static_cast<size_t>(workers) * 2;
    std::atomic<int> running{0}, mostRunning{0};
    OrderedWork<Job> work(workers, depth, [&](int worker, Job& job) {
      const int now = ++running;
      // A failed exchange reloads seen, so the loop ends once this count is stored or a count at
      // least as high is already there.
      for (int seen = mostRunning; now > seen && !mostRunning.compare_exchange_weak(seen, now);) {
      }
      // Later jobs often finish first: the early ones sleep longest.
      std::this_thread::sleep_for(std::chrono::microseconds((job.Number * 7919) % 13 * 50));
      job.DoneBy = worker;
      job.Result = job.Number * job.Number;
      --running;
    });
    std::vector<int> order;
    size_t mostHeld = 0, held = 0;
    auto take = [&](std::unique_ptr<Job> job) {
      --held;
      EXPECT_EQ(job->Result, job->Number * job->Number);
      EXPECT_GE(job->DoneBy, 0);
      EXPECT_LT(job->DoneBy, workers == 0 ? 1 : workers);
      order.push_back(job->Number);
    };
    for (int n = 0; n < 300; ++n) {
      auto job = std::make_unique<Job>();
      job->Number = n;
      work.Give(std::move(job));
      // Counted before draining, when the number held peaks: the Full loop leaves at most depth -
      // 1, so with 3 workers a Give goes from 5 to 6 at most.
      mostHeld = std::max(mostHeld, ++held);
      while (work.Full()) take(work.TakeOldest());
      while (std::unique_ptr<Job> done = work.TakeFinished()) take(std::move(done));
    }
    while (std::unique_ptr<Job> done = work.TakeOldest()) take(std::move(done));
    EXPECT_EQ(work.TakeOldest(), nullptr);
    ASSERT_EQ(order.size(), 300u);
    for (int n = 0; n < 300; ++n) ASSERT_EQ(order[static_cast<size_t>(n)], n);
    EXPECT_LE(mostHeld, depth);
    EXPECT_LE(mostRunning.load(), workers == 0 ? 1 : workers);
  }
}

TEST(OrderedWork, JobsLeftInFlightAreFinishedBeforeTheWorkersStop) {
  std::atomic<int> done{0};
  {
    OrderedWork<Job> work(4, 64, [&](int, Job&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++done;
    });
    // Serve returns only once the waiting queue is empty, so the destructor's joins at the end of
    // this block wait for all 20 jobs.
    for (int n = 0; n < 20; ++n) work.Give(std::make_unique<Job>());
  }
  EXPECT_EQ(done.load(), 20);
}

}  // namespace
}  // namespace vellory
