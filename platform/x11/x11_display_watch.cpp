/*
 * Observes the display over a connection of its own. TopLevelWatch selects substructure
 * notifications on the root window at construction and tallies create, map, unmap and destroy
 * events per window each time drain() runs. ping_answered sends a window-manager ping and polls
 * for the echoed reply. The counts live in one map in the hidden State and accumulate across
 * drains, so each drain returns totals since construction.
 */
#include "platform/x11/x11_display_watch.h"

#include "platform/x11/x11_xlib.h"

#include <chrono>
#include <thread>

namespace platform::x11 {

struct TopLevelWatch::State {
  Display* display = nullptr;
  std::map<unsigned long, TopLevelEvents> windows;
};

TopLevelWatch::TopLevelWatch() : state_(std::make_unique<State>()) {
  state_->display = XOpenDisplay(nullptr);
  if (state_->display == nullptr) return;
  XSelectInput(state_->display, DefaultRootWindow(state_->display), SubstructureNotifyMask);
  // The round trip makes the selection take effect on the server before the constructor returns,
  // so later window changes are reported.
  XSync(state_->display, False);
}

TopLevelWatch::~TopLevelWatch() {
  if (state_->display) XCloseDisplay(state_->display);
}

bool TopLevelWatch::ok() const { return state_->display != nullptr; }

const std::map<unsigned long, TopLevelEvents>& TopLevelWatch::drain() {
  Display* d = state_->display;
  if (d == nullptr) return state_->windows;
  // The round trip puts every event the server generated before it into the queue, where XPending
  // can see it.
  XSync(d, False);
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
    // send_event marks events delivered through XSendEvent; only events the server generated are
    // counted.
    if (e.xany.send_event) continue;
    switch (e.type) {
      case CreateNotify: ++state_->windows[e.xcreatewindow.window].created; break;
      case MapNotify: ++state_->windows[e.xmap.window].mapped; break;
      case UnmapNotify: ++state_->windows[e.xunmap.window].unmapped; break;
      case DestroyNotify: ++state_->windows[e.xdestroywindow.window].destroyed; break;
      default: break;
    }
  }
  return state_->windows;
}

bool TopLevelWatch::has_other_visual(unsigned long window_id) const {
  Display* d = state_->display;
  XWindowAttributes attributes;
  if (d == nullptr || !XGetWindowAttributes(d, window_id, &attributes)) return false;
  return XVisualIDFromVisual(attributes.visual) !=
         XVisualIDFromVisual(DefaultVisual(d, DefaultScreen(d)));
}

bool ping_answered(unsigned long window_id, int timeout_ms) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  const Window root = DefaultRootWindow(d);
  // A client's ping reply goes to the root window with the substructure masks, so this selection
  // is what delivers it to this connection.
  XSelectInput(d, root, SubstructureNotifyMask);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
  const long stamp = 424242;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_id;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = stamp;
  event.xclient.data.l[2] = static_cast<long>(window_id);
  XSendEvent(d, window_id, False, NoEventMask, &event);
  XFlush(d);

  bool answered = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!answered && std::chrono::steady_clock::now() < end) {
    while (!answered && XPending(d)) {
      XEvent reply;
      XNextEvent(d, &reply);
      // A reply is the same message sent back with its window changed to the root; the stamp and
      // the window id in data.l[2] tie it to this ping.
      answered = reply.type == ClientMessage && reply.xclient.window == root &&
                 reply.xclient.message_type == protocols &&
                 static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
                 reply.xclient.data.l[1] == stamp &&
                 static_cast<Window>(reply.xclient.data.l[2]) == window_id;
    }
    // The queue is polled every 20 ms, so the wait can run past the timeout by up to one sleep.
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XCloseDisplay(d);
  return answered;
}

}  // namespace platform::x11
