// Shell commands and deadline waits for the integration tests: running the
// X tools (xdotool, xprop, xwininfo, ...) and waiting for a condition, never
// for a fixed time.
#pragma once

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace test_support {

// Runs a shell command; true when it exits with status 0.
inline bool run(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Standard output of a shell command, without the trailing newline.
inline std::string output_of(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Checks `done` every `step_ms` until it holds or `timeout_ms` pass;
// answers whether it held.
inline bool wait_until(const std::function<bool()>& done, int timeout_ms, int step_ms = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
  }
  return true;
}

// The id of the first window whose name matches the pattern (a regular
// expression, anchored by the caller when it must be), waiting up to
// `seconds`; only a mapped one when `visible`; empty when none came.
// Searched again and again rather than with xdotool's --sync, which ends
// with an X error when a window it looks at goes away meanwhile (a question
// box does, at once).
inline std::string find_window(const std::string& pattern, int seconds = 20,
                               bool visible = false) {
  std::string found;
  wait_until(
      [&] {
        found = output_of(std::string("xdotool search ") + (visible ? "--onlyvisible " : "") +
                          "--name '" + pattern + "' 2>/dev/null | head -n 1");
        return !found.empty();
      },
      seconds * 1000);
  return found;
}

// Gives `window` the input focus, trying again until it takes or `seconds`
// pass: a window just found may not be viewable yet (the window manager
// maps it a moment later), and focusing it then fails with BadMatch.
inline bool focus_window(const std::string& window, int seconds = 10) {
  return wait_until(
      [&] { return run("timeout 5 xdotool windowfocus --sync " + window + " 2>/dev/null"); },
      seconds * 1000, 50);
}

// Focuses `window` as above, then plays `actions` (xdotool commands) to
// whatever has the focus, as a user's keys go.
inline bool focus_then(const std::string& window, const std::string& actions = "") {
  if (!focus_window(window)) return false;
  return actions.empty() || run("timeout 10 xdotool " + actions);
}

}  // namespace test_support
