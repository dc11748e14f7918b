// The calls of an ODBC statement that wait for the server (preparing and
// executing it) run on a thread of the connection's own, while the calling
// thread waits for their answer: it lets the window process its events
// (YieldToUi), asks whether the user cancelled, and keeps the statement's
// clock. A statement that is cancelled or runs out of time is ended with
// SQLCancel, called from a third thread, since a driver may block in it too
// (one that opens a connection of its own to stop the statement blocks as
// long as the server does not answer).
//
// Threads and data: the job (a closure owning what it needs) and its answer
// pass between the caller and the worker under one mutex; the caller uses
// the statement again only after both the worker and the cancelling thread
// are done with it. When they are not done within a short grace after the
// cancel (a server that does not answer at all), Run says so and the caller
// gives the connection up through GiveUp: its handles go to a thread that
// waits for both and frees them then, and the caller never touches them
// again.
#pragma once

#include <sql.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace vellory {

enum class StatementEnd { Answered, Cancelled, TimedOut };

struct StatementOutcome {
  SQLRETURN Rc = SQL_ERROR;  // the call's answer (when it answered)
  StatementEnd End = StatementEnd::Answered;
  // The driver had not finished the call (or its cancel) within the grace:
  // the connection must be given up (GiveUp) and not used again.
  bool StillRunning = false;
};

class StatementWorker {
 public:
  // How long a cancelled statement may take to end before its connection is
  // given up.
  static constexpr std::chrono::milliseconds kCancelGrace{750};

  StatementWorker();
  // Ends the worker's thread; only called while nothing runs (a worker left
  // running goes to GiveUp instead).
  ~StatementWorker();
  StatementWorker(const StatementWorker&) = delete;
  StatementWorker& operator=(const StatementWorker&) = delete;

  // Runs call (a driver call on stmt) on the worker's thread and waits for
  // it, yielding to the window; from `deadline` on (none when it is the
  // time_point's maximum), or once cancelRequested (asked on this thread)
  // answers true, the statement is cancelled. With mayGiveUp false (handles
  // that belong to someone else) a cancelled call is waited for to its end.
  // A call made while another runs (from an event handler during the wait)
  // is refused with std::logic_error.
  StatementOutcome Run(SQLHANDLE stmt, std::function<SQLRETURN()> call, std::chrono::steady_clock::time_point deadline,
                       const std::function<bool()>& cancelRequested, bool mayGiveUp);

  // Hands a worker whose call is still running to a thread of its own that
  // waits for the call and its cancel to end and then runs release (which
  // frees the connection's handles it owns).
  static void GiveUp(std::unique_ptr<StatementWorker> worker, std::function<void()> release);

 private:
  struct State;
  void StartCancel(SQLHANDLE stmt);
  // Waits, without limit, for the call and the cancel to end; joins the
  // cancelling thread.
  void WaitForAll();

  std::shared_ptr<State> state_;
  std::thread thread_;
  std::thread canceller_;
  bool running_ = false;
};

}  // namespace vellory
