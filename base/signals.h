// The signals that end a program from the keyboard or the session (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT), handled in one place. A program blocks them
// first thing in main, before any thread exists, so that every thread it
// starts later (its own workers, TBB's) inherits the mask and none of them
// is cut short by one; a watch thread then waits for them and turns one into
// a request the program honours at a safe point: a job's cancel, a window's
// close. A file batch is therefore never cut between its renames.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace signals {

// Blocks the four signals in the calling thread (and every thread it starts
// afterwards).
void block_termination_signals();

// One of the blocked signals that arrived and was not taken yet (its number,
// and it is taken), or 0; never waits. For a program with a loop of its own
// (the designer's frame loop) instead of a watch thread.
int take_termination_signal();

// Waits for the blocked signals on a thread of its own and calls
// `on_signal(signo)` there for each one that arrives. Stops and joins when
// destroyed.
class SignalWatch {
 public:
  explicit SignalWatch(std::function<void(int signo)> on_signal);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The last signal that arrived, 0 for none.
  int received() const { return received_.load(); }

 private:
  std::function<void(int)> on_signal_;
  std::atomic<int> received_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The exit status of a program ended by `signo` the way a shell reports it.
inline int exit_status_for(int signo) { return 128 + signo; }

}  // namespace signals
