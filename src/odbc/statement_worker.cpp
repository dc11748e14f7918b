/*
 * Runs one blocking driver call at a time on a long-lived thread while the calling thread polls
 * for the answer, the deadline and a cancel request. Run posts a job into the shared State, the
 * worker stores the return code there, and StartCancel adds a short-lived thread that reports
 * through the same State. A statement is finished only when Answered and CancelDone both hold. If
 * they do not within the grace, the object must go to GiveUp.
 */
#include "odbc/statement_worker.h"

#include <sqlext.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/yield_hook.h"

namespace vellory {

namespace {

// How often the waiting thread looks up from its wait: the yield hook
// throttles itself to about every 20 ms.
constexpr std::chrono::milliseconds kWaitSlice{10};

}  // namespace

// Everything the threads share, under Mutex.
struct StatementWorker::State {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::function<SQLRETURN()> Job;
  bool HasJob = false;
  bool Quit = false;
  // Starts true, like CancelDone, so that WaitForAll returns at once on a worker that never ran a
  // job.
  bool Answered = true;  // the last job has answered
  SQLRETURN Rc = SQL_SUCCESS;
  bool CancelDone = true;  // the last SQLCancel has returned
};

StatementWorker::StatementWorker() : state_(std::make_shared<State>()) {
  thread_ = std::thread([state = state_] {
    std::unique_lock<std::mutex> lock(state->Mutex);
    for (;;) {
      state->Changed.wait(lock, [&] { return state->HasJob || state->Quit; });
      // Quit counts only when no job is queued, so a job posted before the destructor ran is still
      // carried out.
      if (!state->HasJob) return;
      std::function<SQLRETURN()> job = std::move(state->Job);
      state->Job = nullptr;
      state->HasJob = false;
      lock.unlock();
      const SQLRETURN rc = job();
      job = nullptr;  // what the call owned goes before its answer is given
      lock.lock();
      state->Rc = rc;
      state->Answered = true;
      state->Changed.notify_all();
    }
  });
}

StatementWorker::~StatementWorker() {
  {
    std::lock_guard<std::mutex> lock(state_->Mutex);
    state_->Quit = true;
  }
  state_->Changed.notify_all();
  if (thread_.joinable()) thread_.join();
  if (canceller_.joinable()) canceller_.join();
}

void StatementWorker::StartCancel(SQLHANDLE stmt) {
  if (canceller_.joinable()) canceller_.join();  // an earlier cancel has returned
  canceller_ = std::thread([state = state_, stmt] {
    SQLCancel(stmt);
    std::lock_guard<std::mutex> lock(state->Mutex);
    state->CancelDone = true;
    state->Changed.notify_all();
  });
}

StatementOutcome StatementWorker::Run(SQLHANDLE stmt, std::function<SQLRETURN()> call,
                                      std::chrono::steady_clock::time_point deadline,
                                      const std::function<bool()>& cancelRequested, bool mayGiveUp) {
  if (running_) throw std::logic_error("A statement of this connection is still running");
  running_ = true;
  StatementOutcome out;
  State& s = *state_;
  std::unique_lock<std::mutex> lock(s.Mutex);
  s.Job = std::move(call);
  s.HasJob = true;
  s.Answered = false;
  s.Changed.notify_all();
  bool cancelling = false;
  std::chrono::steady_clock::time_point graceEnd{};
  auto over = [&] { return s.Answered && s.CancelDone; };
  for (;;) {
    if (s.Changed.wait_for(lock, kWaitSlice, over)) break;
    lock.unlock();
    YieldToUi();
    const bool cancel = !cancelling && cancelRequested && cancelRequested();
    const auto now = std::chrono::steady_clock::now();
    lock.lock();
    // The answer may have come while the lock was open; it then wins and End stays Answered.
    if (over()) break;
    if (!cancelling) {
      if (cancel)
        out.End = StatementEnd::Cancelled;
      else if (now >= deadline)
        out.End = StatementEnd::TimedOut;
      else
        continue;
      cancelling = true;
      graceEnd = now + kCancelGrace;
      // Set before the cancelling thread exists, so over() cannot turn true between the call's
      // answer and the return of SQLCancel.
      s.CancelDone = false;
      lock.unlock();
      StartCancel(stmt);
      lock.lock();
    } else if (mayGiveUp && now >= graceEnd) {
      out.StillRunning = true;
      break;
    }
  }
  // Without an answer Rc keeps its SQL_ERROR default. A cancelled call may still bring a success
  // code, so End has to be looked at first.
  if (s.Answered) out.Rc = s.Rc;
  lock.unlock();
  if (!out.StillRunning && canceller_.joinable()) canceller_.join();
  running_ = false;
  return out;
}

void StatementWorker::WaitForAll() {
  {
    std::unique_lock<std::mutex> lock(state_->Mutex);
    state_->Changed.wait(lock, [&] { return state_->Answered && state_->CancelDone; });
  }
  if (canceller_.joinable()) canceller_.join();
}

void StatementWorker::GiveUp(std::unique_ptr<StatementWorker> worker, std::function<void()> release) {
  std::thread([worker = std::move(worker), release = std::move(release)]() mutable {
    worker->WaitForAll();
    // Joins the worker's thread before release frees the handles, so no thread is left that could
    // use them.
    worker.reset();
    if (release) release();
  }).detach();
}

}  // namespace vellory
