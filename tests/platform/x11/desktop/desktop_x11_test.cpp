// The real program on a desktop: openbox on two monitors of 960x540 side by
// side (tests/run_with_desktop). Answers the start-up question as a user
// would and checks what the window manager made of the windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "platform/x11/x11_display_watch.h"
#include "tests/platform/x11/desktop/desktop_driving.h"
#include "tests/support/gallery_picture.h"
#include "tests/support/screen_grab.h"

namespace {

using desktop::Rect;
using test_support::is_background;
using test_support::is_floor;
using test_support::project;
using test_support::Screen;

const char kTitle[] = "^Dimostrazione sulla generare delle conchiglie$";

// The pixel, within `area`, where the floor's point (x, z) lands when the
// view is at rest and the viewport is exactly `area`.
struct Pixel {
  int x, y;
};
Pixel at_rest(double x, double z, const Rect& area) {
  const auto p = project(x, 0, z, 0, 0, area.width, area.height);
  return {int(std::lround(p.x)), int(std::lround(p.y))};
}

// The frame fills `area`: the floor's corners and the space beside the floor
// lie where a viewport of exactly that size puts them.
bool frame_fills(const Screen& s, const Rect& area, std::string* why) {
  const double corners[4][2] = {{-9.3, -9.3}, {9.3, -9.3}, {-9.3, 9.3}, {9.3, 9.3}};
  const double beside[3][2] = {{-10.8, -9}, {10.8, -9}, {0, 11}};
  for (const auto& c : corners) {
    const Pixel p = at_rest(c[0], c[1], area);
    if (!is_floor(s.at(area.x + p.x, area.y + p.y))) {
      *why = "no floor at " + std::to_string(p.x) + "," + std::to_string(p.y);
      return false;
    }
  }
  for (const auto& c : beside) {
    const Pixel p = at_rest(c[0], c[1], area);
    if (!is_background(s.at(area.x + p.x, area.y + p.y))) {
      *why = "no background at " + std::to_string(p.x) + "," + std::to_string(p.y);
      return false;
    }
  }
  return true;
}

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    monitors_ = desktop::heads();
    ASSERT_EQ(monitors_.size(), 2u) << "the harness gives two monitors";
  }
  const Rect* monitor_holding(const Rect& r) const {
    for (const Rect& m : monitors_)
      if (m.contains(r)) return &m;
    return nullptr;
  }
  std::vector<Rect> monitors_;
};

TEST_F(Desktop, FullScreenCoversThePrimaryMonitorAndTheFrameFillsIt) {
  desktop::Program program(SHELL_GALLERY_EXE, ASSETS_DIR);
  const std::string box = desktop::find_window("^Video!$", 20, true);
  ASSERT_FALSE(box.empty()) << program.errors();
  const Rect box_rect = desktop::client_rect(box);
  EXPECT_NE(monitor_holding(box_rect), nullptr)
      << "question box " << box_rect.text() << " straddles the monitors";
  ASSERT_TRUE(test_support::focus_then(box, "key s"));

  const std::string window = desktop::find_window(kTitle, 20, true);
  ASSERT_FALSE(window.empty()) << program.errors();
  // The primary monitor is the left one in both layouts the harness makes.
  const Rect primary = monitors_[0];
  Rect got;
  EXPECT_TRUE(desktop::wait_for(
      [&] {
        got = desktop::client_rect(window);
        return got == primary;
      },
      10000))
      << "window " << got.text() << ", monitor " << primary.text();
  EXPECT_NE(desktop::property(window, "_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"),
            std::string::npos);
  EXPECT_EQ(desktop::property(window, "_NET_WM_BYPASS_COMPOSITOR"), "1");

  std::string why;
  EXPECT_TRUE(desktop::wait_for([&] { return frame_fills(Screen::grab(), primary, &why); },
                                20000))
      << why;
  ASSERT_TRUE(test_support::focus_then(window, "key Escape"));
  EXPECT_EQ(program.wait_exit(10000), 0) << program.errors();
}

TEST_F(Desktop, WindowedIsFramedNamedAnswersPingsAndClosesWithStatusZero) {
  desktop::Program program(SHELL_GALLERY_EXE, ASSETS_DIR);
  ASSERT_TRUE(desktop::answer_box("Video!", "n")) << program.errors();
  const std::string window = desktop::find_window(kTitle, 20, true);
  ASSERT_FALSE(window.empty()) << program.errors();

  // Decorated: framed by the window manager, which says how thick the frame is.
  std::string extents;
  EXPECT_TRUE(desktop::wait_for(
      [&] {
        extents = desktop::property(window, "_NET_FRAME_EXTENTS");
        int left = 0, right = 0, top = 0, bottom = 0;
        return std::sscanf(extents.c_str(), "%d, %d, %d, %d", &left, &right, &top, &bottom) ==
                   4 &&
               top > 0;
      },
      10000))
      << "frame extents: " << extents;
  const std::string parent =
      desktop::output_of("xwininfo -tree -id " + window + " | sed -n 's/.*Parent window id: //p'");
  const std::string root = desktop::output_of("xwininfo -root | sed -n 's/.*Window id: //p'");
  EXPECT_NE(parent.substr(0, parent.find(' ')), root.substr(0, root.find(' ')))
      << "the window manager did not frame the window";
  const Rect client = desktop::client_rect(window);
  EXPECT_EQ(client.width, 800);
  EXPECT_EQ(client.height, 600);

  EXPECT_EQ(desktop::property(window, "WM_CLASS"), "\"shell-gallery\", \"Shell-gallery\"");
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(desktop::property(window, "WM_CLIENT_MACHINE"), "\"" + std::string(host) + "\"");
  EXPECT_EQ(desktop::property(window, "_NET_WM_PID"), std::to_string(program.pid()));
  EXPECT_NE(desktop::property(window, "WM_PROTOCOLS").find("_NET_WM_PING"), std::string::npos)
      << desktop::output_of("xprop -id " + window + " WM_PROTOCOLS");
  EXPECT_TRUE(platform::x11::ping_answered(std::stoul(window), 5000));

  // The window manager's close request, as its close button sends it.
  ASSERT_TRUE(desktop::run("wmctrl -i -c " + window));
  EXPECT_EQ(program.wait_exit(10000), 0) << program.errors();
}

}  // namespace
