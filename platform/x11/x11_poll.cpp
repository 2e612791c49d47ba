/*
 * Waits on one descriptor with poll, keeping a deadline on the steady clock. A wait cut short by a
 * signal resumes with only the remaining time.
 */
#include "platform/x11/x11_poll.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace platform::x11 {

bool x11_wait_readable(int fd, int timeout_ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    int wait = -1;
    if (timeout_ms >= 0) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
      // Once past the deadline, a zero wait still checks readiness once.
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd p{fd, POLLIN, 0};
    const int result = poll(&p, 1, wait);
    if (result > 0) return true;
    if (result == 0) return false;
    if (errno != EINTR && errno != EAGAIN) return false;
    // Interrupted: wait again for what is left (nothing, if the time is up).
    if (timeout_ms >= 0 && clock::now() >= deadline) return false;
  }
}

}  // namespace platform::x11
