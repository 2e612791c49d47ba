// The wait on the display connection: a signal does not cut it short.
#include "platform/x11/x11_poll.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Written only by the handler below; volatile sig_atomic_t is the type a handler may store to, and
// the tests read it after each wait to prove interruptions really happened.
volatile sig_atomic_t alarms = 0;
void count_alarm(int) { alarms = alarms + 1; }

// A pipe, and SIGALRM every 20 ms without SA_RESTART, so poll is interrupted
// again and again while the test waits.
class InterruptedWait : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    struct sigaction a {};
    a.sa_handler = count_alarm;
    sigemptyset(&a.sa_mask);
    a.sa_flags = 0;
    // sa_flags of 0 leaves out SA_RESTART, so every alarm makes the blocked poll return with
    // EINTR; the old action is kept so TearDown can put it back.
    ASSERT_EQ(sigaction(SIGALRM, &a, &previous_), 0);
    alarms = 0;
    // Both the first expiry and the interval are 20000 µs, so a 200 ms wait meets about ten
    // alarms.
    itimerval every{{0, 20000}, {0, 20000}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);
  }
  void TearDown() override {
    // The timer stops before the old action returns, so no late alarm reaches a default
    // disposition, which for SIGALRM ends the process.
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous_, nullptr);
    close(fds_[0]);
    close(fds_[1]);
  }
  int fds_[2] = {-1, -1};
  struct sigaction previous_ {};
};

using Clock = std::chrono::steady_clock;
long ms_since(Clock::time_point start) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST_F(InterruptedWait, RunsItsWholeTimeWhenNothingArrives) {
  const auto start = Clock::now();
  EXPECT_FALSE(platform::x11::x11_wait_readable(fds_[0], 200));
  // Passing demands the whole 200 ms of wall time despite the EINTR returns along the way.
  EXPECT_GE(ms_since(start), 200);
  EXPECT_GE(alarms, 2);  // the wait really was interrupted
}

TEST_F(InterruptedWait, EndsWhenDataArrivesAfterTheInterruptions) {
  // About six alarms fire before the byte lands at 120 ms; the check below allows 100 ms for
  // timing slack.
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    ASSERT_EQ(write(fds_[1], "x", 1), 1);
  });
  const auto start = Clock::now();
  // A timeout of -1 waits with no limit, so only the written byte can end this wait.
  const bool readable = platform::x11::x11_wait_readable(fds_[0], -1);
  writer.join();
  EXPECT_TRUE(readable);
  EXPECT_GE(ms_since(start), 100);
  EXPECT_GE(alarms, 2);
}

// No fixture, hence no timer: a zero timeout returns at once, false on the empty pipe and true
// once one byte is in it.
TEST(X11Wait, ReadableAtOnceAndZeroTimeout) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(platform::x11::x11_wait_readable(fds[0], 0));
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_TRUE(platform::x11::x11_wait_readable(fds[0], 0));
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
