// Driving real windows from a test under the virtual X server: shell
// commands, waits with deadlines, screen grabs, pumping messages, answering
// message boxes as a user would, and failing at once on a box nobody will
// answer. Every wait here ends by a deadline.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/window/window_procedure.h"
#include "platform/windows/message_box.h"
#include "platform/windows/text_encoding.h"
#include "platform/windows/window.h"
#include "tests/support/screen_grab.h"
#include "tests/support/shell_commands.h"

namespace x11_driving {

// ---- shell commands and waits ----

using test_support::find_window;
using test_support::focus_then;
using test_support::output_of;
using test_support::run;
using test_support::wait_until;
using Clock = std::chrono::steady_clock;

// ---- the screen ----

using test_support::describe;
using test_support::Screen;

// ---- pumping messages ----

using Step = std::function<void()>;

// One pass of the framework's pump: takes one waiting message, as the frame
// loop does, or lets a millisecond pass when none waits.
inline void handle_one_message() {
  MSG waiting;
  if (PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE))
    SETGLMSG();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Runs `step` until `done` holds or the time runs out; answers whether
// `done` held.
inline bool pump_until(const std::function<bool()>& done, int timeout_ms = 5000,
                       const Step& step = handle_one_message) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (Clock::now() > end) return false;
    step();
  }
  return true;
}

// Runs `step` for `ms` milliseconds (for checks that something does not
// arrive).
inline void pump_for(int ms, const Step& step = handle_one_message) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  pump_until([&] { return Clock::now() > end; }, ms + 1000, step);
}

// Takes the framework's messages until none has arrived for `quiet_ms`, at
// most `timeout_ms`.
inline void pump_until_quiet(int quiet_ms = 300, int timeout_ms = 10000) {
  auto quiet_since = Clock::now();
  pump_until(
      [&] { return Clock::now() - quiet_since >= std::chrono::milliseconds(quiet_ms); },
      timeout_ms, [&] {
        MSG waiting;
        if (PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) {
          SETGLMSG();
          quiet_since = Clock::now();
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
}

// ---- message boxes ----

// Shows a box from this thread and answers it from another, as a user
// would: waits for the dialog titled `caption`, optionally reads its
// properties, focuses it and plays `actions` (xdotool commands) through
// XTest. When the box never appears, the driver gives up after its
// deadline.
inline int answer_box(const char* text, const char* caption, UINT type,
                      const std::string& actions, std::string* properties = nullptr) {
  std::thread driver([&] {
    const std::string id = find_window("^" + std::string(caption) + "$", 20, true);
    if (id.empty()) {
      ADD_FAILURE() << "no box titled \"" << caption << "\" appeared";
      return;
    }
    if (properties)
      *properties =
          output_of("xprop -id " + id + " _NET_WM_NAME _NET_WM_WINDOW_TYPE WM_NORMAL_HINTS");
    // Keys go to whatever has the focus, as a user's do (chained after a
    // search, xdotool would address the window instead).
    focus_then(id);
    run("xdotool " + actions);
  });
  const int answer = MessageBoxA(nullptr, text, caption, type);
  driver.join();
  return answer;
}

// A message box in a test that does not expect one (the framework's
// creation failures, say) fails the test at once, naming the box, instead of
// waiting for an answer that will never come. The box then answers No (or
// OK).
inline int fail_on_message_box(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  ADD_FAILURE() << "message box \"" << platform::cp1252_to_utf8(caption ? caption : "")
                << "\": " << platform::cp1252_to_utf8(text ? text : "");
  std::fflush(stdout);
  return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
}

// Installs fail_on_message_box for its lifetime.
class NoMessageBoxes {
 public:
  NoMessageBoxes() : previous_(platform::set_message_box_hook(fail_on_message_box)) {}
  ~NoMessageBoxes() { platform::set_message_box_hook(previous_); }
  NoMessageBoxes(const NoMessageBoxes&) = delete;
  NoMessageBoxes& operator=(const NoMessageBoxes&) = delete;

 private:
  platform::MessageBoxHook previous_;
};

}  // namespace x11_driving
