// Driving the real program on a desktop (a window manager, two monitors):
// starting it, reading windows and monitors back through the X tools, and
// waiting for conditions with deadlines.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/shell_commands.h"

namespace desktop {

using test_support::find_window;
using test_support::output_of;
using test_support::Program;
using test_support::run;

// Polls `done` every 20 ms until it holds or `timeout_ms` passes.
inline bool wait_for(const std::function<bool()>& done, int timeout_ms) {
  return test_support::wait_until(done, timeout_ms);
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  bool contains(const Rect& r) const {
    return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
  }
  std::string text() const {
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
           std::to_string(y);
  }
};

// The monitors as the server's Xinerama heads (which also mirror RandR's
// monitors on servers that have them).
inline std::vector<Rect> heads() {
  std::vector<Rect> list;
  std::istringstream in(output_of("xdpyinfo -ext XINERAMA"));
  std::string line;
  while (std::getline(in, line)) {
    Rect r;
    if (std::sscanf(line.c_str(), " head #%*d: %dx%d @ %d,%d", &r.width, &r.height, &r.x,
                    &r.y) == 4)
      list.push_back(r);
  }
  return list;
}

// A window's drawable area on the screen (xwininfo's absolute corner).
inline Rect client_rect(const std::string& window) {
  Rect r;
  std::istringstream in(output_of("xwininfo -id " + window + " 2>/dev/null"));
  std::string line;
  while (std::getline(in, line)) {
    std::sscanf(line.c_str(), " Absolute upper-left X: %d", &r.x);
    std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &r.y);
    std::sscanf(line.c_str(), " Width: %d", &r.width);
    std::sscanf(line.c_str(), " Height: %d", &r.height);
  }
  return r;
}

// One property as xprop prints it after the '=' (or ':'), empty when unset.
inline std::string property(const std::string& window, const std::string& name) {
  const std::string line = output_of("xprop -id " + window + " " + name + " 2>/dev/null");
  size_t at = line.find(" = ");
  if (at != std::string::npos) return line.substr(at + 3);
  at = line.find("): ");  // lists such as WM_PROTOCOLS
  return at == std::string::npos ? std::string() : line.substr(at + 3);
}

// Answers a message box with a key as a user would; false when no box with
// that caption came.
inline bool answer_box(const std::string& caption, const std::string& key) {
  const std::string box = find_window("^" + caption + "$", 20, true);
  if (box.empty()) return false;
  return test_support::focus_then(box, "key " + key);
}

// How many times `needle` occurs in `text`.
inline int occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++n;
  return n;
}

}  // namespace desktop
