// The real program on a desktop: openbox on two monitors of 960x540 side by
// side (tests/run_with_desktop). Answers the start-up question as a user
// would and checks what the window manager made of the windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "platform/x11/display_watch.h"
#include "tests/desktop/desktop_driving.h"

namespace {

using desktop::Rect;

const char kTitle[] = "^Dimostrazione sulla generare delle conchiglie$";

// The screen as RGB bytes, read with xwd and converted by netpbm.
struct Screen {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  static Screen grab() {
    Screen s;
    FILE* p = popen("xwd -root -silent | xwdtopnm 2>/dev/null", "r");
    if (!p) return s;
    int maxval = 0;
    if (std::fscanf(p, "P6 %d %d %d", &s.width, &s.height, &maxval) == 3 && maxval == 255) {
      std::fgetc(p);
      s.rgb.resize(size_t(s.width) * s.height * 3);
      if (std::fread(s.rgb.data(), 1, s.rgb.size(), p) != s.rgb.size()) s.rgb.clear();
    }
    pclose(p);
    return s;
  }
  const unsigned char* at(int x, int y) const {
    if (rgb.empty() || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return &rgb[(size_t(y) * width + x) * 3];
  }
};

bool is_floor(const unsigned char* p) {
  return p && p[0] > 150 && std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12;
}
bool is_background(const unsigned char* p) { return p && p[0] < 4 && p[1] < 4 && p[2] < 4; }

// Where a point of the floor plane lands in a client area of the given size
// at rest: model-view T(0,-1,-30) Rx(30), a 45-degree perspective with the
// window's aspect.
struct Projected {
  int x, y;
};
Projected project(double x, double z, int width, int height) {
  const double rad = M_PI / 180;
  const double c = std::cos(30 * rad), s = std::sin(30 * rad);
  const double ye = -z * s - 1;
  const double ze = z * c - 30;
  const double f = 1 / std::tan(22.5 * rad);
  const double nx = f / (double(width) / height) * x / -ze, ny = f * ye / -ze;
  return {int(std::lround((nx + 1) / 2 * width)), int(std::lround((1 - ny) / 2 * height))};
}

// The frame fills `area`: the floor's corners and the space beside the floor
// lie where a viewport of exactly that size puts them.
bool frame_fills(const Screen& s, const Rect& area, std::string* why) {
  const double corners[4][2] = {{-9.3, -9.3}, {9.3, -9.3}, {-9.3, 9.3}, {9.3, 9.3}};
  const double beside[3][2] = {{-10.8, -9}, {10.8, -9}, {0, 11}};
  for (const auto& c : corners) {
    const Projected p = project(c[0], c[1], area.width, area.height);
    if (!is_floor(s.at(area.x + p.x, area.y + p.y))) {
      *why = "no floor at " + std::to_string(p.x) + "," + std::to_string(p.y);
      return false;
    }
  }
  for (const auto& c : beside) {
    const Projected p = project(c[0], c[1], area.width, area.height);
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
  const std::string box = desktop::find_window("^Video!$");
  ASSERT_FALSE(box.empty()) << program.errors();
  const Rect box_rect = desktop::client_rect(box);
  EXPECT_NE(monitor_holding(box_rect), nullptr)
      << "question box " << box_rect.text() << " straddles the monitors";
  ASSERT_TRUE(desktop::run("xdotool windowfocus --sync " + box + " key s"));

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
  ASSERT_TRUE(desktop::run("xdotool windowfocus --sync " + window + " key Escape"));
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
