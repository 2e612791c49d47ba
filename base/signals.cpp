/*
 * Builds the set of four termination signals and blocks it, takes one pending signal without
 * waiting, or has a watch thread take them. sigtimedwait only finds signals that are blocked, so
 * block_termination_signals must run first.
 */
#include "base/signals.h"

#include <signal.h>

#include <cerrno>
#include <ctime>

namespace signals {

namespace {

sigset_t termination_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
  return set;
}

}  // namespace

void block_termination_signals() {
  const sigset_t set = termination_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int take_termination_signal() {
  const sigset_t set = termination_set();
  const timespec now{0, 0};
  // A zero timeout makes this a poll: with nothing pending it returns -1, which is mapped to 0.
  const int signo = sigtimedwait(&set, nullptr, &now);
  return signo > 0 ? signo : 0;
}

SignalWatch::SignalWatch(std::function<void(int)> on_signal) : on_signal_(std::move(on_signal)) {
  thread_ = std::thread([this] {
    const sigset_t set = termination_set();
    // Waits in short slices so that the destructor's stop is seen soon.
    const timespec slice{0, 100 * 1000 * 1000};
    while (!stop_.load()) {
      const int signo = sigtimedwait(&set, nullptr, &slice);
      if (signo <= 0) continue;  // the slice ended, or EINTR
      received_.store(signo);
      if (on_signal_) on_signal_(signo);
    }
  });
}

SignalWatch::~SignalWatch() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

}  // namespace signals
