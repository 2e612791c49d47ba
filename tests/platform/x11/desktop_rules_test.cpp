// Monitors, the program's name and pixel-format failures, without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gl/gl_binding.h"
#include "platform/backend/headless_backend.h"
#include "platform/windows/program_name.h"
#include "platform/windows/window.h"
#include "platform/x11/x11_monitor_choice.h"

namespace {

using platform::x11::Monitor;

// RECT keeps the far edges rather than a size, so mon(960, 0, 960, 540) becomes {960, 0, 1920,
// 540}; the size is added to the origin here.
Monitor mon(int x, int y, int w, int h, bool primary = false) {
  return Monitor{RECT{x, y, x + w, y + h}, primary};
}

// Each monitor is written as "left,top WxH", with "*" when primary and "; " after it. For example,
// {left, right_primary} gives "0,0 960x540; 960,0 960x540*; ". Comparing these strings checks
// order, geometry and the primary flag in one EXPECT_EQ, and a failure prints both lists in
// readable form.
std::string describe(const std::vector<Monitor>& list) {
  std::string s;
  for (const Monitor& m : list)
    s += std::to_string(m.rect.left) + "," + std::to_string(m.rect.top) + " " +
         std::to_string(m.rect.right - m.rect.left) + "x" +
         std::to_string(m.rect.bottom - m.rect.top) + (m.primary ? "*" : "") + "; ";
  return s;
}

// pick_monitors takes RandR's monitors, Xinerama's heads and the whole screen. The cases expect
// the following. A list of two or more is kept as it is. One RandR monitor gives way to two
// Xinerama heads, and its primary place is kept. A lone list is used, and with no primary its
// first entry is marked. With nothing, the screen becomes one primary monitor. With two primaries,
// only the first keeps the flag.
TEST(PickMonitors, BelievesWhoeverKnowsMoreAndMarksOnePrimary) {
  // Two 960-wide monitors side by side; this is also the single monitor the "nothing" case falls
  // back to.
  const RECT screen{0, 0, 1920, 540};
  const Monitor left = mon(0, 0, 960, 540), right = mon(960, 0, 960, 540);
  const Monitor left_primary = mon(0, 0, 960, 540, true),
                right_primary = mon(960, 0, 960, 540, true);
  struct Case {
    const char* name;
    std::vector<Monitor> randr, xinerama, expected;
  };
  const Case cases[] = {
      {"RandR's two monitors, its primary kept", {left, right_primary}, {left, right},
       {left, right_primary}},
      {"RandR's one monitor, Xinerama's two heads", {left_primary}, {left, right},
       {left_primary, right}},
      {"RandR alone", {mon(0, 0, 1920, 540, true)}, {}, {mon(0, 0, 1920, 540, true)}},
      {"Xinerama alone, first head primary", {}, {left, right}, {left_primary, right}},
      {"nothing: the screen", {}, {}, {mon(0, 0, 1920, 540, true)}},
      {"two primaries: the first stays", {left_primary, right_primary}, {},
       {left_primary, right}},
  };
  // The case's name goes with each failure, so a broken rule is named in the output.
  for (const Case& c : cases) {
    const std::vector<Monitor> got = platform::x11::pick_monitors(c.randr, c.xinerama, screen);
    EXPECT_EQ(describe(got), describe(c.expected)) << c.name;
  }
}

TEST(MonitorFor, CentreThenOverlapThenPrimary) {
  const std::vector<Monitor> list = {mon(0, 0, 960, 540), mon(960, 0, 960, 540, true)};
  // The centre (200, 150) lies on the left monitor, so it wins before overlap is looked at.
  EXPECT_EQ(platform::x11::monitor_for(list, RECT{100, 100, 300, 200}), &list[0]);
  // Centre at x = 1010: the right one.
  EXPECT_EQ(platform::x11::monitor_for(list, RECT{700, 0, 1320, 100}), &list[1]);
  // Centre off every monitor, overlapping the left one only.
  EXPECT_EQ(platform::x11::monitor_for(list, RECT{-400, 0, 200, 100}), &list[0]);
  // Neither the centre nor any part of the rectangle is on a monitor, so the primary, the right
  // one, is the answer.
  EXPECT_EQ(platform::x11::monitor_for(list, RECT{5000, 0, 5100, 100}), &list[1]);
  // An empty list has no primary to fall back to, so the answer is null rather than a monitor.
  EXPECT_EQ(platform::x11::monitor_for({}, RECT{0, 0, 1, 1}), nullptr);
}

// The box is centred by halving the spare room: x = 960 + (960 - 240) / 2 = 1320 and y = (540 -
// 100) / 2 = 220.
TEST(CentredIn, BoxLiesInTheMiddleOfTheArea) {
  const POINT p = platform::x11::centred_in(RECT{960, 0, 1920, 540}, 240, 100);
  EXPECT_EQ(p.X, 960 + 360);
  EXPECT_EQ(p.Y, 220);
}

// Each case traced with a 240x100 box. With no owner, it is centred on the primary (right)
// monitor. Over the owner {100,100,500,400}, the owner's centre (300,250) minus half the box gives
// (180,200). For {700,0,1000,100}, the centre (850,50) gives (730,0), and x is pulled back to 960
// - 240 = 720. For {-300,-200,100,50}, the box lands at (-220,-125) and is clamped to the left
// monitor's corner, (0,0).
TEST(PlaceBox, OverTheOwnerOrOnThePrimaryMonitorAndInsideOne) {
  const std::vector<Monitor> list = {mon(0, 0, 960, 540), mon(960, 0, 960, 540, true)};
  struct Case {
    const char* name;
    bool has_owner;
    RECT owner;
    POINT expected;
  };
  const Case cases[] = {
      {"no owner: the primary monitor's middle", false, {}, {960 + 360, 220}},
      {"over the owner", true, {100, 100, 500, 400}, {180, 200}},
      {"owner near the right edge of the left monitor: moved in", true, {700, 0, 1000, 100},
       {720, 0}},
      {"owner mostly off the screen: inside its monitor", true, {-300, -200, 100, 50}, {0, 0}},
  };
  for (const Case& c : cases) {
    // With no owner, a null pointer is passed, which selects the primary-monitor branch.
    const POINT p = platform::x11::place_box(list, c.has_owner ? &c.owner : nullptr, 240, 100);
    EXPECT_EQ(p.X, c.expected.X) << c.name;
    EXPECT_EQ(p.Y, c.expected.Y) << c.name;
  }
}

// The name is process-wide state. It defaults to the executable's name. A set name replaces it,
// and setting the empty string returns to the default, which also leaves later tests with the
// default. The class name is the name with a capital first letter, and an empty name stays empty.
TEST(ProgramName, ExecutableNameUnlessSetAndItsClass) {
  EXPECT_EQ(platform::program_name(), "platform_x11_unit_tests");
  platform::set_program_name("shell-gallery");
  EXPECT_EQ(platform::program_name(), "shell-gallery");
  platform::set_program_name("");
  EXPECT_EQ(platform::program_name(), "platform_x11_unit_tests");
  EXPECT_EQ(platform::program_class_name("shell-gallery"), "Shell-gallery");
  EXPECT_EQ(platform::program_class_name(""), "");
}

// Each test gets a headless window backend in place of the display. The window class is shared by
// every test.
class HeadlessScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // set_window_backend hands back the backend it replaces; it is kept so TearDown can put it
    // back.
    previous_ = platform::set_window_backend(&backend_);
    WNDCLASSEXA existing;
    // SetUp runs before every test, so the class is registered on the first one only, and later
    // tests reuse it.
    if (!GetClassInfoExA(nullptr, "DesktopRulesWindow", &existing)) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "DesktopRulesWindow";
      ASSERT_NE(RegisterClassA(&wc), 0);
    }
  }
  // Restoring the previous backend keeps the headless one from leaking into tests that run later
  // in the same process.
  void TearDown() override { platform::set_window_backend(previous_); }
  platform::HeadlessBackend backend_;
  platform::WindowBackend* previous_ = nullptr;
};

// The backend's origin stands for the primary monitor's corner. A window asking for CW_USEDEFAULT
// is placed there, while an explicit position is kept.
TEST_F(HeadlessScreen, DefaultPositionIsThePrimaryMonitorsCorner) {
  backend_.origin = POINT{960, 0};
  HWND w = CreateWindowExA(0, "DesktopRulesWindow", "t", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                           960, 540, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  RECT r;
  ASSERT_TRUE(GetWindowRect(w, &r));
  EXPECT_EQ(r.left, 960);
  EXPECT_EQ(r.top, 0);
  // An explicit position stays as given.
  HWND placed = CreateWindowExA(0, "DesktopRulesWindow", "t", WS_POPUP, 10, 20, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_TRUE(GetWindowRect(placed, &r));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  DestroyWindow(placed);
  DestroyWindow(w);
}

// The backend offers a single colour-index format, and the request asks for 32-bit RGBA, so
// nothing fits. ChoosePixelFormat returns 0 and writes one line to stderr naming the request and
// how many formats it saw.
TEST_F(HeadlessScreen, NoFittingPixelFormatSaysWhyOnce) {
  platform::PixelFormatCandidate index_only;
  index_only.pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  index_only.pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  index_only.pfd.iPixelType = PFD_TYPE_COLORINDEX;
  index_only.pfd.cColorBits = 8;
  backend_.formats = {index_only};
  HWND w = CreateWindowExA(0, "DesktopRulesWindow", "t", WS_POPUP, 0, 0, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  HDC dc = GetDC(w);
  PIXELFORMATDESCRIPTOR request{};
  request.nSize = sizeof request;
  request.nVersion = 1;
  request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  request.iPixelType = PFD_TYPE_RGBA;
  request.cColorBits = 32;
  ::testing::internal::CaptureStderr();
  // Zero is the failure value; format numbers that succeed are above zero.
  EXPECT_EQ(ChoosePixelFormat(dc, &request), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no pixel format fits the request (RGBA, 32 colour bits): 1 formats"),
            std::string::npos)
      << said;
  // With no formats at all the backend has said why already: nothing more.
  backend_.formats.clear();
  ::testing::internal::CaptureStderr();
  // With an empty list, the failure is still 0, but the reason was already given by the backend,
  // so stderr stays empty.
  EXPECT_EQ(ChoosePixelFormat(dc, &request), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ReleaseDC(w, dc);
  DestroyWindow(w);
}

}  // namespace
