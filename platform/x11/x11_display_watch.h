// The display as a window manager sees it, for tools and tests that check a
// program's manners from outside: what happens to top-level windows, and
// whether a window answers the window manager's ping. Connects to the display
// named by DISPLAY; needs no X header.
#pragma once

#include <map>
#include <memory>

namespace platform::x11 {

// What the root window was told of one of its children.
struct TopLevelEvents {
  int created = 0, mapped = 0, unmapped = 0, destroyed = 0;
};

// Watches the root window's children from construction on. Synthetic events
// (the withdrawal notices clients send) are messages, not changes on the
// screen, and are not counted.
class TopLevelWatch {
 public:
  TopLevelWatch();
  ~TopLevelWatch();
  TopLevelWatch(const TopLevelWatch&) = delete;
  TopLevelWatch& operator=(const TopLevelWatch&) = delete;

  // False when the display could not be opened.
  bool ok() const;
  // Takes in every event the server has sent so far; the counts per window
  // id since the watch began.
  const std::map<unsigned long, TopLevelEvents>& drain();
  // Whether the window has another visual than the screen's default one.
  bool has_other_visual(unsigned long window_id) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Sends _NET_WM_PING to a client window as a window manager does and waits
// up to `timeout_ms` for the client's reply on the root window.
bool ping_answered(unsigned long window_id, int timeout_ms);

}  // namespace platform::x11
