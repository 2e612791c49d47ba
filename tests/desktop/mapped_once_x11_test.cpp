// The program's window appears once: a watcher on the root window sees every
// top-level window created, mapped, unmapped and destroyed while the program
// starts full screen, and the window the user sees is mapped exactly once.
// Run without a window manager, so that maps of top-level windows reach the
// root; once with the default visual and once on a server whose default
// visual is not the one OpenGL draws with: there too the window is the only
// X window made for it, made straight away with the pixel format's visual.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <map>

#include "tests/desktop/desktop_driving.h"

namespace {

struct Seen {
  int created = 0, mapped = 0, unmapped = 0, destroyed = 0;
};

class RootWatcher {
 public:
  RootWatcher() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~RootWatcher() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }

  // Whether the window was made with another visual than the screen's
  // default one.
  bool has_other_visual(Window window) const {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) return false;
    return XVisualIDFromVisual(attributes.visual) !=
           XVisualIDFromVisual(DefaultVisual(display_, DefaultScreen(display_)));
  }

  // Takes in every event the server has sent so far.
  const std::map<Window, Seen>& drain() {
    XSync(display_, False);
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      // Synthetic events (the ICCCM's UnmapNotify of a withdrawn window) are
      // messages, not changes on the screen.
      if (e.xany.send_event) continue;
      switch (e.type) {
        case CreateNotify: ++windows_[e.xcreatewindow.window].created; break;
        case MapNotify: ++windows_[e.xmap.window].mapped; break;
        case UnmapNotify: ++windows_[e.xunmap.window].unmapped; break;
        case DestroyNotify: ++windows_[e.xdestroywindow.window].destroyed; break;
        default: break;
      }
    }
    return windows_;
  }

 private:
  Display* display_ = nullptr;
  std::map<Window, Seen> windows_;
};

TEST(WindowAppears, OnceMappedAndNeverShownAgain) {
  RootWatcher watcher;
  ASSERT_TRUE(watcher.ok());
  desktop::Program program(SHELL_GALLERY_EXE, ASSETS_DIR);
  ASSERT_TRUE(desktop::answer_box("Video!", "s")) << program.errors();
  const std::string found =
      desktop::find_window("^Dimostrazione sulla generare delle conchiglie$", 20, true);
  ASSERT_FALSE(found.empty()) << program.errors();
  const Window window = std::stoul(found);
  // Frames are being presented once the window has been drawn into; by then
  // the start-up is over.
  ASSERT_TRUE(desktop::wait_for(
      [&] {
        const auto& seen = watcher.drain();
        auto it = seen.find(window);
        return it != seen.end() && it->second.mapped > 0;
      },
      10000));
  const bool other_visual = watcher.has_other_visual(window);
  ASSERT_TRUE(desktop::run("xdotool windowfocus --sync " + found + " key Escape"));
  EXPECT_EQ(program.wait_exit(10000), 0) << program.errors();

  const auto& seen = watcher.drain();
  int created = 0, mapped_windows = 0, created_unseen = 0;
  for (const auto& entry : seen) {
    const Seen& s = entry.second;
    if (s.created == 0) continue;  // not made while the program ran
    ++created;
    if (s.mapped > 0) ++mapped_windows;
    if (s.mapped == 0 && s.destroyed > 0) ++created_unseen;
  }
  const Seen& main = seen.at(window);
  EXPECT_EQ(main.created, 1);
  EXPECT_EQ(main.mapped, 1) << "the window was mapped more than once";
  EXPECT_EQ(main.unmapped, 1) << "unmapped only at the end";
  std::printf("top-level windows created %d, mapped %d, made and dropped unseen %d%s\n", created,
              mapped_windows, created_unseen, other_visual ? ", window on another visual" : "");
  // The question box and the window: nothing else was ever made, nor on the
  // screen.
  EXPECT_EQ(mapped_windows, 2);
  EXPECT_EQ(created, 2);
  EXPECT_EQ(created_unseen, 0);
  if (std::getenv("EXPECT_OTHER_VISUAL")) {
    EXPECT_TRUE(other_visual) << "the server's default visual should differ from OpenGL's";
  }
}

}  // namespace
