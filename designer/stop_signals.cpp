/*
 * Each call builds the set of the four stop signals; one function masks them in the calling
 * thread, and the other takes a pending one without waiting.
 */
#include "designer/stop_signals.h"

#include <signal.h>
#include <time.h>

#include <initializer_list>

namespace designer {

namespace {

sigset_t stop_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
  return set;
}

}  // namespace

void block_stop_signals() {
  const sigset_t set = stop_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int take_stop_signal() {
  const sigset_t set = stop_set();
  const timespec now{0, 0};
  // A zero timeout makes this a poll; with nothing pending it returns -1, which is reported as 0.
  const int signo = sigtimedwait(&set, nullptr, &now);
  return signo > 0 ? signo : 0;
}

}  // namespace designer
