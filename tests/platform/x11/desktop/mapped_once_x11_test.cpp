// The program's window appears once: a watcher on the root window sees every
// top-level window created, mapped, unmapped and destroyed while the program
// starts full screen, and the window the user sees is mapped exactly once.
// Run without a window manager, so that maps of top-level windows reach the
// root; once with the default visual and once on a server whose default
// visual is not the one OpenGL draws with: there too the window is the only
// X window made for it, made straight away with the pixel format's visual.
#include <gtest/gtest.h>

#include <map>

#include "platform/x11/x11_display_watch.h"
#include "tests/platform/x11/desktop/desktop_driving.h"

namespace {

using platform::x11::TopLevelEvents;

TEST(WindowAppears, OnceMappedAndNeverShownAgain) {
  platform::x11::TopLevelWatch watcher;
  ASSERT_TRUE(watcher.ok());
  desktop::Program program(SHELL_GALLERY_EXE, ASSETS_DIR);
  ASSERT_TRUE(desktop::answer_box("Video!", "s")) << program.errors();
  const std::string found =
      desktop::find_window("^Dimostrazione sulla generare delle conchiglie$", 20, true);
  ASSERT_FALSE(found.empty()) << program.errors();
  const unsigned long window = std::stoul(found);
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
  ASSERT_TRUE(test_support::focus_then(found, "key Escape"));
  EXPECT_EQ(program.wait_exit(10000), 0) << program.errors();

  const auto& seen = watcher.drain();
  int created = 0, mapped_windows = 0, created_unseen = 0;
  for (const auto& entry : seen) {
    const TopLevelEvents& s = entry.second;
    if (s.created == 0) continue;  // not made while the program ran
    ++created;
    if (s.mapped > 0) ++mapped_windows;
    if (s.mapped == 0 && s.destroyed > 0) ++created_unseen;
  }
  const TopLevelEvents& main = seen.at(window);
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
