/*
 * Drives GLWNDPROC on the headless window by calling it directly, then checks the globals it
 * writes: rotations, distances, reference coordinates, the key table, the running flag, capture
 * and posted quit requests. WindowProcedure puts the input globals at fixed values first, so
 * expected changes are differences from them. Drags run as a parameterized table, free look goes
 * through apply_free_look and the backend's fake cursor, and frame rate arithmetic is tested on
 * its own and then through WM_TIMER.
 */
#include "framework/window/window_procedure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "tests/framework/window/headless_window.h"

namespace {

// One window message's values, sent straight to the procedure without the queue.
struct Message {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// Down messages carry their button's flag in WPARAM and the up message carries none. MAKELPARAM
// keeps x in the low 16 bits and y in the high 16, so a negative coordinate is stored as its
// 16-bit two's complement.
Message left_down(int x, int y) { return {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)}; }
Message left_up(int x, int y) { return {WM_LBUTTONUP, 0, MAKELPARAM(x, y)}; }
Message right_down(int x, int y) { return {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y)}; }
Message move(int x, int y, WPARAM buttons) { return {WM_MOUSEMOVE, buttons, MAKELPARAM(x, y)}; }

// The procedure is called directly, so its effects are visible as soon as send returns.
LRESULT send(const Message& m) { return GLWNDPROC(HWINDOW, m.message, m.wparam, m.lparam); }

// The framework's window on the headless backend, with the input state at
// known values.
class WindowProcedure : public HeadlessWindow {
 protected:
  // The rotations and distances start at known non-zero values, with the second copies ten times
  // the first. A test can therefore subtract the start, and a mix-up between the two copies would
  // show.
  void SetUp() override {
    HeadlessWindow::SetUp();
    SHOWMENUBAR = false;
    MOUSEFREE = false;
    LEFTMOUSEDOWN = LEFTMOUSEDOWN2 = RIGHTMOUSEDOWN = RIGHTMOUSEDOWN2 = false;
    XCOORD = YCOORD = ZCOORD = 0;
    XROT = 3;
    YROT = -4;
    XROT2 = 30;
    YROT2 = -40;
    DEPTH = 7;
    DEPTH2 = 70;
    std::memset(SETKEY, 0, sizeof SETKEY);
  }
};

// ---- mouse drags ----------------------------------------------------------

struct DragCase {
  const char* name;
  int mspeed;
  bool mousefree;
  std::vector<Message> messages;
  float turn_x, turn_y, move_depth;  // expected changes of XROT, YROT, DEPTH
  int xcoord, ycoord, zcoord;        // reference positions afterwards
};

// Turns and distance change by the offset from the reference times MSPEED: XROT by dy * MSPEED /
// 2, YROT by dx * MSPEED / 2 and DEPTH by -dy * MSPEED / 10. For example, an offset of (10, 5) at
// speed 2 gives XROT +5 and YROT +10, and a right drag 5 down gives DEPTH -1.
const DragCase kDrags[] = {
    {"left drag 10 right and 5 down", 2, false,
     {left_down(100, 100), move(110, 105, MK_LBUTTON)}, 5, 10, 0, 110, 105, 0},
    {"left drag in two moves advances the reference", 2, false,
     {left_down(100, 100), move(104, 101, MK_LBUTTON), move(110, 105, MK_LBUTTON)}, 5, 10, 0,
     110, 105, 0},
    {"left drag left of and above the window", 2, false,
     {left_down(5, 5), move(-15, -5, MK_LBUTTON)}, -10, -20, 0, -15, -5, 0},
    {"odd offsets give half degrees", 1, false,
     {left_down(0, 0), move(3, -1, MK_LBUTTON)}, -0.5f, 1.5f, 0, 3, -1, 0},
    {"right drag 5 down", 2, false, {right_down(50, 50), move(50, 55, MK_RBUTTON)}, 0, 0, -1,
     0, 0, 55},
    {"right drag 10 up", 2, false, {right_down(50, 50), move(80, 40, MK_RBUTTON)}, 0, 0, 2, 0,
     0, 40},
    {"speed 0 moves only the references", 0, false,
     {left_down(10, 10), right_down(10, 10), move(40, 70, MK_LBUTTON | MK_RBUTTON)}, 0, 0, 0,
     40, 70, 70},
    {"right drag in free look leaves the distance", 2, true,
     {right_down(50, 50), move(50, 80, MK_RBUTTON)}, 0, 0, 0, 0, 0, 50},
    {"motion after the release turns nothing", 2, false,
     {left_down(10, 10), left_up(10, 10), move(60, 60, 0)}, 0, 0, 0, 0, 0, 0},
};

// Failure messages show each case by its name rather than as raw bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class MouseDrag : public WindowProcedure, public testing::WithParamInterface<DragCase> {};

// The reference after each move is that move's position. In the two-move case, the offsets (4, 1)
// and (6, 4) therefore add up to the single move's (10, 5).
TEST_P(MouseDrag, ChangesViewByOffsetTimesSpeed) {
  const DragCase& c = GetParam();
  MSPEED = c.mspeed;
  MOUSEFREE = c.mousefree;
  for (const Message& m : c.messages) send(m);
  EXPECT_FLOAT_EQ(XROT - 3, c.turn_x);
  EXPECT_FLOAT_EQ(YROT + 4, c.turn_y);
  EXPECT_FLOAT_EQ(DEPTH - 7, c.move_depth);
  // The second copies follow the same rules.
  EXPECT_FLOAT_EQ(XROT2 - 30, c.turn_x);
  EXPECT_FLOAT_EQ(YROT2 + 40, c.turn_y);
  EXPECT_FLOAT_EQ(DEPTH2 - 70, c.move_depth);
  EXPECT_EQ(XCOORD, c.xcoord);
  EXPECT_EQ(YCOORD, c.ycoord);
  EXPECT_EQ(ZCOORD, c.zcoord);
  const Message& last = c.messages.back();
  // SETOMX and SETOMY hold the last message's position, read back as signed 16-bit values, so
  // (-15, -5) comes back negative.
  EXPECT_EQ(SETOMX, static_cast<int16_t>(LOWORD(last.lparam)));
  EXPECT_EQ(SETOMY, static_cast<int16_t>(HIWORD(last.lparam)));
}

// Test names may hold only letters, digits and underscores, so every other character of the case's
// name becomes an underscore.
INSTANTIATE_TEST_SUITE_P(Drags, MouseDrag, testing::ValuesIn(kDrags),
                         [](const testing::TestParamInfo<DragCase>& param_info) {
                           std::string name;
                           for (const char* p = param_info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// A left press records its position in SETMX and SETMY and captures the pointer; the release
// clears both flags, the references and the capture. A right press takes only y, as the distance
// reference ZCOORD.
TEST_F(WindowProcedure, ButtonsTakeCaptureAndSetFlagsAndReferences) {
  send(left_down(12, 34));
  EXPECT_TRUE(LEFTMOUSEDOWN && LEFTMOUSEDOWN2);
  EXPECT_EQ(SETMX, 12);
  EXPECT_EQ(SETMY, 34);
  EXPECT_EQ(GetCapture(), HWINDOW);
  send(left_up(15, 40));
  EXPECT_FALSE(LEFTMOUSEDOWN || LEFTMOUSEDOWN2);
  EXPECT_EQ(XCOORD | YCOORD | SETMX | SETMY, 0);
  EXPECT_EQ(GetCapture(), nullptr);

  send(right_down(7, 9));
  EXPECT_TRUE(RIGHTMOUSEDOWN && RIGHTMOUSEDOWN2);
  EXPECT_EQ(ZCOORD, 9);
  EXPECT_EQ(GetCapture(), HWINDOW);
  send({WM_RBUTTONUP, 0, MAKELPARAM(7, 9)});
  EXPECT_FALSE(RIGHTMOUSEDOWN || RIGHTMOUSEDOWN2);
  EXPECT_EQ(GetCapture(), nullptr);
}

// ---- free look --------------------------------------------------------------

struct FreeLookCase {
  const char* name;
  float yrot_before;
  POINT cursor;
  float xrot_after, yrot_after;
};

// At MSPEED 2, the horizontal offset from the centre adds px / 100 * 2 to XROT and the vertical
// offset adds the same to YROT, so 25 px below gives 0.5. YROT is clamped to -60..60 but XROT is
// not: 100000 px right gives 2000.
TEST_F(WindowProcedure, FreeLookTurnsWithoutLimitAndTiltsWithinSixty) {
  const POINT centre = {400, 300};
  const FreeLookCase cases[] = {
      {"right of centre turns", 0, {450, 300}, 1, 0},
      {"above centre tilts down", 0, {400, 200}, 0, -2},
      {"below centre tilts up", 0, {400, 325}, 0, 0.5f},
      {"tilt stops at 60", 59, {400, 1000}, 0, 60},
      {"tilt stops at -60", -59, {400, 0}, 0, -60},
      {"turn has no limit", 0, {100400, 300}, 2000, 0},
  };
  MSPEED = 2;
  for (const FreeLookCase& c : cases) {
    SCOPED_TRACE(c.name);
    XROT = XROT2 = 0;
    YROT = YROT2 = c.yrot_before;
    framework::apply_free_look(c.cursor, centre);
    EXPECT_FLOAT_EQ(XROT, c.xrot_after);
    EXPECT_FLOAT_EQ(YROT, c.yrot_after);
    EXPECT_FLOAT_EQ(XROT2, c.xrot_after);
    EXPECT_FLOAT_EQ(YROT2, c.yrot_after);
  }
}

TEST_F(WindowProcedure, FreeLookReadsCursorAndPutsItBackAtCentre) {
  MOUSEFREE = true;
  MSPEED = 2;
  XROT = YROT = 0;
  // Free look reads the cursor only while the window is in the foreground.
  backend_.foreground = HWINDOW;
  backend_.cursor = {450, 250};  // the centre is (400, 300)
  send(move(10, 10, 0));
  EXPECT_EQ(MPOS.X, 450);
  EXPECT_EQ(MPOS.Y, 250);
  EXPECT_EQ(backend_.cursor.X, 400);
  EXPECT_EQ(backend_.cursor.Y, 300);
  EXPECT_FLOAT_EQ(XROT, 1);   // 50 px right: 50 / 100 * 2
  EXPECT_FLOAT_EQ(YROT, -1);  // 50 px up
  // A left drag in free look turns by both rules on the same message.
  send(left_down(10, 10));
  // With the cursor already at the centre, free look adds no turn, so only the drag's 10 px to the
  // right counts: 10 * 2 / 2 added to the earlier -1 gives 9.
  backend_.cursor = {400, 300};
  send(move(20, 10, MK_LBUTTON));
  EXPECT_FLOAT_EQ(YROT, 9);
}

TEST_F(WindowProcedure, FreeLookWithWindowInBackgroundTurnsNothing) {
  MOUSEFREE = true;
  MSPEED = 2;
  backend_.foreground = nullptr;
  backend_.cursor = {700, 500};
  MPOS = {-1, -1};
  send(move(700, 500, 0));
  EXPECT_EQ(XROT, 3);
  EXPECT_EQ(YROT, -4);
  EXPECT_EQ(MPOS.X, -1);  // the cursor was not read
  EXPECT_EQ(backend_.cursor.X, 700);  // nor moved
  EXPECT_TRUE(MOUSEFREE);
}

// ---- keys -----------------------------------------------------------------

namespace {
// Virtual-key codes of letters are their upper-case characters.
constexpr int kKeyA = 'A';
constexpr int kKeyB = 'B';
}  // namespace

// A key press writes -1 into the key's entry and a repeat leaves it set. A release writes 0 to
// that entry alone, and here the release of A also turns free look off.
TEST_F(WindowProcedure, KeyTableFollowsKeysAndReleaseEndsFreeLook) {
  send({WM_KEYDOWN, 'A', 0});
  EXPECT_EQ(SETKEY[kKeyA], -1);  // all bits set
  send({WM_KEYDOWN, 'A', 0});  // auto-repeat
  EXPECT_NE(SETKEY[kKeyA], 0);
  send({WM_KEYDOWN, VK_F12, 0});
  EXPECT_NE(SETKEY[VK_F12], 0);

  MOUSEFREE = true;
  send({WM_KEYUP, 'A', 0});
  EXPECT_EQ(SETKEY[kKeyA], 0);
  EXPECT_NE(SETKEY[VK_F12], 0);
  EXPECT_FALSE(MOUSEFREE);
}

// Escape returns 0, clears the running flag and posts a quit request, but it neither destroys the
// window nor marks the key as pressed.
TEST_F(WindowProcedure, EscapeEndsRunButKeepsWindowAndKeyTable) {
  ACTIVE = true;
  EXPECT_EQ(send({WM_KEYDOWN, VK_ESCAPE, 0}), 0);
  EXPECT_FALSE(ACTIVE);
  EXPECT_EQ(SETKEY[VK_ESCAPE], 0);
  EXPECT_TRUE(IsWindow(HWINDOW));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
}

TEST_F(WindowProcedure, KeyCodesBeyondTheTableWriteNothing) {
  int32_t before[framework::kLastKeyCode + 1];
  std::memcpy(before, SETKEY, sizeof before);
  // Codes from 501 up to all bits of WPARAM set.
  for (WPARAM code : {WPARAM(501), WPARAM(0xFFFF), WPARAM(0x7FFFFFFF), ~WPARAM(0)}) {
    send({WM_KEYDOWN, code, 0});
    send({WM_KEYUP, code, 0});
  }
  EXPECT_EQ(std::memcmp(before, SETKEY, sizeof before), 0);
  send({WM_KEYDOWN, 500, 0});  // the last entry is still in reach
  EXPECT_NE(SETKEY[500], 0);
}

// ---- creation, destruction, menus ------------------------------------------

TEST_F(WindowProcedure, CreateAndDestroySetRunningFlagAndDestroyPostsQuit) {
  // WM_CREATE sets the running flag; WM_DESTROY clears it and posts a quit request with exit code
  // 0.
  ACTIVE = false;
  EXPECT_EQ(send({WM_CREATE, 0, 0}), 0);
  EXPECT_TRUE(ACTIVE);
  EXPECT_EQ(send({WM_DESTROY, 0, 0}), 0);
  EXPECT_FALSE(ACTIVE);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, 0u);
  // Window creation itself reaches the procedure: the running flag is set
  // inside WINDOWCREATE.
  ACTIVE = false;
  HWND second = WINDOWCREATE("Seconda");
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(ACTIVE);
  // Destroying a window delivers the destruction message once more.
  DestroyWindow(second);
  EXPECT_FALSE(ACTIVE);
}

// The queue holds A, B and Escape in that order, and each SETGLMSG handles one. Escape posts a
// quit request behind them, so a fourth call is needed before the queue is empty.
TEST_F(WindowProcedure, PumpDispatchesOneMessagePerCallAndNeverWaits) {
  ACTIVE = true;
  PostMessageA(HWINDOW, WM_KEYDOWN, 'A', 0);
  backend_.inject(HWINDOW, WM_KEYDOWN, 'B', 0);
  backend_.inject(HWINDOW, WM_KEYDOWN, VK_ESCAPE, 0);
  SETGLMSG();
  EXPECT_NE(SETKEY[kKeyA], 0);
  EXPECT_EQ(SETKEY[kKeyB], 0);
  SETGLMSG();
  EXPECT_NE(SETKEY[kKeyB], 0);
  EXPECT_TRUE(ACTIVE);
  SETGLMSG();
  EXPECT_FALSE(ACTIVE);
  SETGLMSG();  // the quit request: taken and dispatched, it causes nothing
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  SETGLMSG();  // nothing waits: returns at once
}

// Counts and records calls to record_command. The callback returns 42, so a procedure result taken
// from the callback would show.
struct CommandCall {
  int calls = 0;
  Message args{};
};
CommandCall command_call;
LRESULT record_command(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  ++command_call.calls;
  command_call.args = {message, wparam, lparam};
  return 42;
}
int mouse_menu_calls = 0;
void count_mouse_menu() { ++mouse_menu_calls; }

// WM_COMMAND reaches GETINPUTCOMMAND only while SHOWMENUBAR is set. The procedure returns 0
// whether the callback runs, is skipped or is null.
TEST_F(WindowProcedure, CommandGoesToCallbackOnlyWithMenuBarAndAlwaysReturnsZero) {
  command_call = {};
  GETINPUTCOMMAND = record_command;
  SHOWMENUBAR = false;
  EXPECT_EQ(send({WM_COMMAND, 77, 88}), 0);
  EXPECT_EQ(command_call.calls, 0);

  SHOWMENUBAR = true;
  EXPECT_EQ(send({WM_COMMAND, 77, 88}), 0);  // the callback's 42 is discarded
  EXPECT_EQ(command_call.calls, 1);
  EXPECT_EQ(command_call.args.message, UINT(WM_COMMAND));
  EXPECT_EQ(command_call.args.wparam, 77u);
  EXPECT_EQ(command_call.args.lparam, 88);

  GETINPUTCOMMAND = nullptr;
  EXPECT_EQ(send({WM_COMMAND, 77, 88}), 0);
}

// WM_CONTEXTMENU calls CREATEMOUSEMENU only when SHOWMENUBAR is set and the pointer is not null.
TEST_F(WindowProcedure, ContextMenuCallbackRunsOnlyWhenSetAndMenuBarShown) {
  mouse_menu_calls = 0;
  CREATEMOUSEMENU = count_mouse_menu;
  send({WM_CONTEXTMENU, 0, 0});
  EXPECT_EQ(mouse_menu_calls, 0);
  SHOWMENUBAR = true;
  send({WM_CONTEXTMENU, 0, 0});
  EXPECT_EQ(mouse_menu_calls, 1);
  CREATEMOUSEMENU = nullptr;  // unset: skipped instead of called
  send({WM_CONTEXTMENU, 0, 0});
  EXPECT_EQ(mouse_menu_calls, 1);
}

// ---- frame rate -------------------------------------------------------------

struct RateCase {
  // The inputs are the FORCEFPS multiplier, the FPSCOUNT frames counted and the ADDFORCEFPS
  // target. The last two fields are the expected rate and the multiplier afterwards.
  int forcefps, fpscount, addforcefps;
  int rate, forcefps_after;
};

TEST(FrameRate, RateIsRoundedAndMultiplierMovesTowardTarget) {
  SavedFrameworkState saved;
  // The rate is FPSCOUNT * FORCEFPS / 5 rounded to nearest, at least 1 and at most INT_MAX. The
  // multiplier then moves one step toward the target unless the target is 0 or 1. For example, row
  // {3, 100, 30} gives 300 / 5 = 60, above 30, so 3 becomes 2.
  const RateCase cases[] = {
      {1, 300, 0, 60, 1},    // 300 frames in 5 s
      {1, 12, 0, 2, 1},      // 2.4 rounds down
      {1, 13, 0, 3, 1},      // 2.6 rounds up
      {1, 0, 0, 1, 1},       // raised to at least 1
      {1, -50, 0, 1, 1},     //
      {1, 100, 30, 20, 2},   // below the target: multiplier up
      {3, 100, 30, 60, 2},   // above: down
      {1, 150, 30, 30, 1},   // on target: unchanged
      {1, 100, 1, 20, 1},    // targets 0 and 1 never move it
      {5, 100, 0, 100, 5},   //
      {1, INT_MAX, 0, 429496729, 1},
      {INT_MAX, INT_MAX, 0, INT_MAX, INT_MAX},  // kept within 32 bits
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.forcefps << " x " << c.fpscount << " target "
                                    << c.addforcefps);
    FORCEFPS = c.forcefps;
    FPSCOUNT = c.fpscount;
    ADDFORCEFPS = c.addforcefps;
    EXPECT_EQ(framework::frame_rate_step(), c.rate);
    EXPECT_EQ(FPSCOUNT, c.rate);
    EXPECT_EQ(FORCEFPS, c.forcefps_after);
  }
}

TEST(FrameRate, TitleIsNameFollowedByRate) {
  SavedFrameworkState saved;
  SETTITLENAME = "Dimostrazione sulla generare delle conchiglie";
  EXPECT_EQ(framework::frame_rate_title(60),
            "Dimostrazione sulla generare delle conchiglie - FPS [60]");
  EXPECT_EQ(framework::frame_rate_title(1),
            "Dimostrazione sulla generare delle conchiglie - FPS [1]");
  SETTITLENAME = "\xC8 qui";  // Windows-1252 bytes pass through unchanged
  EXPECT_EQ(framework::frame_rate_title(1234), "\xC8 qui - FPS [1234]");
}

// With VIEWFPS off, or for a timer other than FPS_TIMER, nothing changes: the count stays and the
// title keeps the fixture's own text.
TEST_F(WindowProcedure, TimerMessageShowsRateInTitleOnlyForFrameRateTimer) {
  char title[128];
  FORCEFPS = 1;
  ADDFORCEFPS = 50;
  FPSCOUNT = 300;
  VIEWFPS = false;
  send({WM_TIMER, WPARAM(FPS_TIMER), 0});
  EXPECT_EQ(FPSCOUNT, 300);
  VIEWFPS = true;
  send({WM_TIMER, 2, 0});
  EXPECT_EQ(FPSCOUNT, 300);
  GetWindowTextA(HWINDOW, title, sizeof title);
  EXPECT_STREQ(title, "Finestra di prova");

  send({WM_TIMER, WPARAM(FPS_TIMER), 0});
  GetWindowTextA(HWINDOW, title, sizeof title);
  EXPECT_STREQ(title, "Finestra di prova - FPS [60]");
  EXPECT_EQ(FPSCOUNT, 0);  // a new interval starts
  EXPECT_EQ(FORCEFPS, 0);  // rate 60 was above the target 50

  send({WM_TIMER, WPARAM(FPS_TIMER), 0});  // no frames counted: shown as 1
  GetWindowTextA(HWINDOW, title, sizeof title);
  EXPECT_STREQ(title, "Finestra di prova - FPS [1]");
}

}  // namespace

namespace {

// ---- painting ---------------------------------------------------------------

// The paint row: BeginPaint on the window (which erases it), the status
// bar brought up to date, EndPaint; whatever WPARAM holds, unlike the
// common ending, which repaints the bar only for a WPARAM of 0 and before
// the default paint.
TEST_F(WindowProcedure, PaintErasesThenRepaintsTheStatusBarAndValidates) {
  MAXSTATUSITEM = 0;
  HSTATUS = CREATESTATUSBAR(HWINDOW);
  ASSERT_NE(HSTATUS, nullptr);
  for (WPARAM wparam : {WPARAM(0), WPARAM(0x1234)}) {
    SCOPED_TRACE(wparam);
    InvalidateRect(HWINDOW, nullptr, TRUE);
    InvalidateRect(HSTATUS, nullptr, TRUE);
    backend_.drawn.clear();

    EXPECT_EQ(GLWNDPROC(HWINDOW, WM_PAINT, wparam, 0), 0);
    // Gives the index of the first drawing on the given window, or the number of drawings when
    // there is none; comparing the indexes gives the order.
    const auto first_on = [&](HWND window) {
      const auto& drawn = backend_.drawn;
      return std::find_if(drawn.begin(), drawn.end(),
                          [&](const platform::HeadlessBackend::DrawOp& op) { return op.window == window; }) -
             drawn.begin();
    };
    const auto erase = first_on(HWINDOW), bar = first_on(HSTATUS);
    const auto none = std::ptrdiff_t(backend_.drawn.size());
    EXPECT_LT(bar, none) << "the status bar was not painted inside the call";
    EXPECT_LT(erase, bar) << "the window is erased (BeginPaint) before the bar is painted";
    // Nothing is left to paint: no paint request waits for either window.
    MSG waiting;
    EXPECT_FALSE(PeekMessageA(&waiting, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  }
}

}  // namespace
