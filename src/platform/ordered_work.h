// OrderedWork: runs jobs on a fixed set of worker threads and hands them
// back finished in the order they were given, so a run that splits its
// input into batches writes its output exactly as one thread would.
//
// The giver holds at most `depth` jobs in flight: Give blocks while that
// many are unfinished or untaken, which bounds memory whatever the size of
// the input. With no workers, Give runs the job on the calling thread.
//
//   OrderedWork<Batch> work(4, 8, [&](int worker, Batch& b) { ... });
//   work.Give(std::move(batch));          // may run or wait
//   while (auto done = work.TakeFinished()) use(*done);   // oldest first
//   ...
//   while (auto done = work.TakeOldest()) use(*done);     // at the end
//
// A job must not throw: the work function catches what it can fail with
// and records it in the job.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vellory {

template <class Job>
class OrderedWork {
 public:
  using Work = std::function<void(int worker, Job& job)>;

  OrderedWork(int workers, size_t depth, Work work) : work_(std::move(work)), depth_(depth < 1 ? 1 : depth) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { Serve(i); });
  }
  ~OrderedWork() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  int Workers() const { return static_cast<int>(threads_.size()); }

  // Queues the job. Without workers it is done here and now.
  void Give(std::unique_ptr<Job> job) {
    if (threads_.empty()) {
      work_(0, *job);
      order_.push_back(Slot{std::move(job), true});
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    order_.push_back(Slot{std::move(job), false});
    waiting_.push_back(&order_.back());
    lock.unlock();
    queued_.notify_one();
  }

  // True when `depth` jobs are in flight: the giver should take one back
  // (TakeOldest) before giving another.
  bool Full() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_.size() >= depth_;
  }

  // The oldest job once it is finished, waiting for it; null when no job
  // is in flight.
  std::unique_ptr<Job> TakeOldest() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (order_.empty()) return nullptr;
    finished_.wait(lock, [this] { return order_.front().Done; });
    std::unique_ptr<Job> job = std::move(order_.front().JobHeld);
    order_.pop_front();
    return job;
  }

  // The oldest job if it is already finished, without waiting; else null.
  std::unique_ptr<Job> TakeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (order_.empty() || !order_.front().Done) return nullptr;
    std::unique_ptr<Job> job = std::move(order_.front().JobHeld);
    order_.pop_front();
    return job;
  }

 private:
  struct Slot {
    std::unique_ptr<Job> JobHeld;
    bool Done = false;
  };

  void Serve(int worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (waiting_.empty()) return;
      Slot* slot = waiting_.front();
      waiting_.pop_front();
      lock.unlock();
      work_(worker, *slot->JobHeld);
      lock.lock();
      slot->Done = true;
      // Only the oldest job's end can free the taker, but which slot that
      // is changes as jobs are taken: wake every taker.
      finished_.notify_all();
    }
  }

  Work work_;
  size_t depth_;
  mutable std::mutex mutex_;
  std::condition_variable queued_, finished_;
  // Every job in flight, oldest first. A deque keeps the address of each
  // slot while others are added and taken at the ends.
  std::deque<Slot> order_;
  std::deque<Slot*> waiting_;  // slots no worker has taken yet
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vellory
