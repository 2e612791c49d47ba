// Waiting on the display connection's socket. Plain POSIX, no X: unit tests
// reach it.
#pragma once

namespace platform::x11 {

// Waits until `fd` has something to read or `timeout_ms` milliseconds have
// passed (negative: no limit). A signal that interrupts the wait does not
// end it: it goes on for the time that is left, as GLFW's poll does. True
// when the descriptor is readable (or reports an error or hang-up, which a
// read then tells), false when the time ran out or poll itself failed.
bool x11_wait_readable(int fd, int timeout_ms);

}  // namespace platform::x11
