// The platform layer on a real X server (run under Xvfb): windows as the X
// server and the standard X tools see them, real key presses and pointer
// motion sent through the XTest extension (xdotool), the window manager's
// close request, the pointer grab, and the GLX binding.

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gl/gl_binding.h"
#include "platform/windows/message_box.h"
#include "platform/image/resource_objects.h"
#include "platform/windows/resources.h"
#include "platform/windows/status_bar.h"
#include "platform/windows/window.h"
#include "platform/backend/window_record.h"
#include "platform/x11/x11_close_request.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_dialog_text.h"
#include "platform/x11/x11_display_watch.h"
#include "tests/support/pixel_format_request.h"
#include "tests/support/x11_driving.h"

namespace {

// Every message reaching a window of the test class is appended here in arrival order. SetUp
// clears it, and several tests clear it again mid-way so their checks see only what came after
// that point.
std::vector<MSG> received;

// A message is logged and then forwarded to DefWindowProcA, so default handling still runs. The
// close test relies on this: WM_CLOSE's default destroys the window.
LRESULT logging_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG m{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  received.push_back(m);
  return DefWindowProcA(window, message, wparam, lparam);
}

// The windowed style has a caption and a minimise box. The full-screen style has only a border and
// the system menu. For a window of the screen's size, the tests expect the full-screen state and
// Motif hints with no decorations.
constexpr DWORD kWindowedStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                 WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFullScreenStyle =
    WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU;

// Standard output of a shell command.
std::string run(const std::string& command) { return x11_driving::output_of(command); }

// The X window id as the X tools print it.
std::string xid(HWND window) {
  // "0x" followed by at most 16 hex digits fits in 32 bytes with the terminator.
  char text[32];
  // The hex form matches what xwininfo and xprop print, so the id can be passed to them and
  // searched for in their output.
  std::snprintf(text, sizeof text, "0x%lx", platform::window_from_handle(window)->native);
  return text;
}

// Takes and dispatches every waiting message, as an ordinary message loop.
void dispatch_waiting() {
  // TranslateMessage is what produces the WM_CHAR messages the key tests count; without it only
  // key-downs and key-ups would be logged.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // The short sleep keeps polling loops built on this function from spinning while the X server
  // and xdotool catch up.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Dispatches until `done` holds or five seconds pass.
bool pump_until(const std::function<bool()>& done) {
  // Tests fail on a false return instead of hanging when an expected message never arrives.
  return x11_driving::pump_until(done, 5000, dispatch_waiting);
}

// Dispatches for a while, for checks that something does NOT arrive.
void pump_for(int milliseconds) { x11_driving::pump_for(milliseconds, dispatch_waiting); }

// The copy keeps arrival order, so index 0 is the first message of that kind since received was
// last cleared.
std::vector<MSG> messages(UINT message) {
  std::vector<MSG> out;
  for (const MSG& m : received)
    if (m.message == message) out.push_back(m);
  return out;
}

class X11Platform : public ::testing::Test {
 protected:
  // The class is registered once for the whole suite. Its icon shows up as the 48-pixel
  // _NET_WM_ICON in the windowed test, and its cursor is the class cursor.
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = logging_procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW));
    wc.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_APPLICATION));
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = "X11PlatformTest";
    ASSERT_NE(RegisterClassA(&wc), 0);  // the icon and cursor matter here
  }

  void SetUp() override {
    // Every test here talks to a real X server, so a missing DISPLAY stops the test at once rather
    // than failing deep inside a call.
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    received.clear();
  }

  // The capture is released first, so a grab from one test cannot steer pointer events in the
  // next.
  void TearDown() override {
    ReleaseCapture();
    // IsWindow skips windows the test already destroyed itself, such as the one closed by the
    // close request.
    for (HWND w : made_)
      if (IsWindow(w)) DestroyWindow(w);
    // A short pump lets the destruction events be handled before the next test starts.
    pump_for(20);
  }

  HWND make(const char* title, DWORD style, int x, int y, int width, int height) {
    HWND w = CreateWindowExA(0, "X11PlatformTest", title, style, x, y, width, height, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    // Only windows that were made are recorded; a failed creation returns null for the test to
    // assert on.
    if (w) made_.push_back(w);
    // A top-level window shown before it has a pixel format goes on the
    // screen when the program next looks at its queue, as a message loop does.
    MSG waiting;
    // PM_NOREMOVE leaves any waiting message in the queue for the test's own pumping, so nothing
    // the test later counts is lost here.
    PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE);
    return w;
  }

  std::vector<HWND> made_;
};

// The title has a byte above 127 and two trailing blanks. Both must survive the trip to the X
// server.
TEST_F(X11Platform, WindowedWindowHasTheRequestedDrawableSizeTitleAndFixedSize) {
  HWND w = make("Dimostrazione \xE8 qui  ", kWindowedStyle, CW_USEDEFAULT, CW_USEDEFAULT, 800,
                600);
  ASSERT_NE(w, nullptr);
  const std::string info = run("xwininfo -id " + xid(w));
  EXPECT_NE(info.find("Width: 800"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 600"), std::string::npos) << info;
  // xwininfo aligns its values, hence the two spaces. CW_USEDEFAULT put the window at the screen's
  // corner here.
  EXPECT_NE(info.find("Absolute upper-left X:  0"), std::string::npos) << info;
  EXPECT_NE(info.find("Absolute upper-left Y:  0"), std::string::npos) << info;
  EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;

  // The Windows-1252 title reaches the window manager as UTF-8, blanks kept.
  const std::string name = run("xprop -id " + xid(w) + " -notype _NET_WM_NAME | od -An -tx1");
  // Both sides are piped through od, so the comparison is byte by byte in hex. A trailing blank or
  // a changed byte in the title then shows up as a difference.
  const std::string expected = run(
      "printf '_NET_WM_NAME = \"Dimostrazione \\303\\250 qui  \"\\n' | od -An -tx1");
  EXPECT_EQ(name, expected);
  const std::string props =
      run("xprop -id " + xid(w) + " WM_NORMAL_HINTS WM_PROTOCOLS _NET_WM_ICON _NET_WM_STATE");
  // A minimum equal to the maximum is how the window tells the window manager that it cannot be
  // resized.
  EXPECT_NE(props.find("program specified minimum size: 800 by 600"), std::string::npos) << props;
  EXPECT_NE(props.find("program specified maximum size: 800 by 600"), std::string::npos) << props;
  EXPECT_NE(props.find("WM_DELETE_WINDOW"), std::string::npos) << props;
  // The generic application icon shows as the program's own, 48 pixels.
  EXPECT_NE(props.find("Icon (48 x 48)"), std::string::npos) << props;
  EXPECT_EQ(props.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << props;

  RECT client;
  ASSERT_TRUE(GetClientRect(w, &client));
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
}

// A window of the screen's size in the borderless style is expected to ask for full screen and to
// have no decorations, without the screen mode being changed.
TEST_F(X11Platform, FullScreenWindowCoversTheScreenUndecorated) {
  const int sw = GetSystemMetrics(SM_CXSCREEN);
  const int sh = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(sw, 1280);  // the virtual screen of tests/run_with_xvfb
  EXPECT_EQ(sh, 1024);
  HWND w = make("Pieno", kFullScreenStyle, CW_USEDEFAULT, CW_USEDEFAULT, sw, sh);
  ASSERT_NE(w, nullptr);
  const std::string info = run("xwininfo -id " + xid(w));
  EXPECT_NE(info.find("Width: 1280"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 1024"), std::string::npos) << info;
  const std::string props = run("xprop -id " + xid(w) + " _NET_WM_STATE _MOTIF_WM_HINTS");
  EXPECT_NE(props.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << props;
  // flags (functions, decorations), functions, decorations = 0
  EXPECT_NE(props.find("= 0x3, 0x24, 0x0, 0x0, 0x0"), std::string::npos) << props;
  // The screen itself was left as it was.
  EXPECT_NE(run("xdpyinfo | grep dimensions").find("1280x1024"), std::string::npos);
}

// The freshly made window is already the foreground window, so xdotool's keys reach it without a
// focus step.
TEST_F(X11Platform, RealKeyPressesArriveAsVirtualKeys) {
  HWND w = make("Tasti", kWindowedStyle, 0, 0, 300, 200);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetForegroundWindow(), w);
  run("xdotool key Escape key a key F5 key Left");
  // Waiting for the fourth key-up means every press and release has been dispatched before the
  // lists are read.
  ASSERT_TRUE(pump_until([] { return messages(WM_KEYUP).size() >= 4; }));
  const auto downs = messages(WM_KEYDOWN);
  const auto ups = messages(WM_KEYUP);
  ASSERT_EQ(downs.size(), 4u);
  // VK_F1 + 4 is the code for F5.
  const WPARAM keys[] = {VK_ESCAPE, 'A', VK_F1 + 4, VK_LEFT};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(downs[i].wParam, keys[i]) << i;
    EXPECT_EQ(downs[i].hwnd, w);
    EXPECT_EQ(ups[i].wParam, keys[i]) << i;
  }
  // TranslateMessage turned Escape and the letter into characters; the
  // function and arrow keys have none.
  const auto chars = messages(WM_CHAR);
  ASSERT_EQ(chars.size(), 2u);
  // Escape's character is 27, and the letter arrives lower case because no shift was held.
  EXPECT_EQ(chars[0].wParam, 27u);
  EXPECT_EQ(chars[1].wParam, static_cast<WPARAM>('a'));
}

// The key is held for 1.2 seconds, so the server's auto-repeat produces repeats before the single
// release.
TEST_F(X11Platform, HeldKeyRepeatsKeyDownsWithoutKeyUps) {
  HWND w = make("Ripeti", kWindowedStyle, 0, 0, 300, 200);
  ASSERT_NE(w, nullptr);
  run("xdotool keydown b sleep 1.2 keyup b");
  ASSERT_TRUE(pump_until([] { return !messages(WM_KEYUP).empty(); }));
  // Repeats still waiting join the key-down before them, so the press and
  // its repeats may arrive as fewer key-downs that count them.
  const auto downs = messages(WM_KEYDOWN);
  ASSERT_FALSE(downs.empty());
  // Bit 30 of lParam is the previous key state. It is clear on the first press and set on every
  // repeat.
  EXPECT_EQ(downs[0].lParam & (1 << 30), 0) << "the press has no previous state";
  unsigned counted = 0;
  for (size_t i = 0; i < downs.size(); ++i) {
    EXPECT_EQ(downs[i].wParam, static_cast<WPARAM>('B'));
    if (i > 0) {
      EXPECT_NE(downs[i].lParam & (1 << 30), 0) << "repeat carries the previous state";
    }
    // The low 16 bits of lParam are the repeat count. Summing them counts the press and all its
    // repeats even when several repeats were folded into one key-down.
    counted += static_cast<unsigned>(downs[i].lParam & 0xFFFF);
  }
  EXPECT_GE(counted, 2u) << "the server's auto-repeat should have produced repeats";
  EXPECT_EQ(messages(WM_KEYUP).size(), 1u);
}

// Key codes follow the US key in the same place. With the French layout, the letter and
// punctuation keys map this way, and the shifted digit-row keys still give '1', '2' and '0'.
TEST_F(X11Platform, KeysFollowTheServersLayout) {
  // The French layout: letters where AZERTY puts them, digits from the digit
  // row although its unshifted characters are & é " ' ( ...
  ASSERT_EQ(std::system("setxkbmap fr"), 0);
  HWND w = make("Azerty", kWindowedStyle, 0, 0, 300, 200);
  ASSERT_NE(w, nullptr);
  run("xdotool key a key q key ampersand key eacute key agrave key comma key ugrave key Escape");
  ASSERT_TRUE(pump_until([] { return messages(WM_KEYUP).size() >= 8; }));
  // The US layout is put back once the keys have arrived, so later tests run with the layout they
  // expect.
  std::system("setxkbmap us");
  const auto downs = messages(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 8u);
  // ù has no US character: the code of the US key in its place (').
  const WPARAM keys[] = {'A', 'Q', '1', '2', '0', 0xBC, 0xDE, VK_ESCAPE};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(downs[i].wParam, keys[i]) << i;
}

// Num_Lock gives its own key-down, shown as 0x90, each time it is pressed. While it is on, KP_End
// and KP_Delete give the keypad's codes instead of VK_END and VK_DELETE. KP_Down after the second
// toggle shows that NumLock is off again.
TEST_F(X11Platform, KeypadFollowsNumLock) {
  HWND w = make("Tastierino", kWindowedStyle, 0, 0, 300, 200);
  ASSERT_NE(w, nullptr);
  // The same physical keys with NumLock off, on, and off again.
  run("xdotool key KP_End key KP_Delete key Num_Lock key KP_End key KP_Delete key Num_Lock "
      "key KP_Down");
  ASSERT_TRUE(pump_until([] { return messages(WM_KEYUP).size() >= 7; }));
  const auto downs = messages(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 7u);
  const WPARAM keys[] = {VK_END, VK_DELETE, 0x90, 0x61, 0x6E, 0x90, VK_DOWN};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(downs[i].wParam, keys[i]) << i;
}

TEST_F(X11Platform, CloseRequestBecomesCloseWhoseDefaultDestroysTheWindow) {
  HWND w = make("Chiudi", kWindowedStyle, 0, 0, 300, 200);
  ASSERT_NE(w, nullptr);
  // The id is taken while the window still exists, because xid reads the live window's record.
  const std::string id = xid(w);
  ASSERT_TRUE(platform::x11::send_close_request(w));
  ASSERT_TRUE(pump_until([&] { return !IsWindow(w); }));
  ASSERT_EQ(messages(WM_CLOSE).size(), 1u);
  EXPECT_EQ(messages(WM_DESTROY).size(), 1u);
  // xwininfo no longer knows the id, so the X window itself was destroyed, not merely unmapped.
  EXPECT_NE(run("xwininfo -id " + id + " 2>&1").find("No such window"), std::string::npos);
}

// The window sits at (200,200). The screen point (250,260) is therefore client point (50,60).
TEST_F(X11Platform, CaptureKeepsReportingMotionOutsideWithSignedCoordinates) {
  HWND w = make("Presa", WS_POPUP | WS_VISIBLE, 200, 200, 200, 200);
  ASSERT_NE(w, nullptr);
  run("xdotool mousemove 250 260");
  ASSERT_TRUE(pump_until([] { return !messages(WM_MOUSEMOVE).empty(); }));
  // LOWORD holds the client x and HIWORD the client y.
  EXPECT_EQ(LOWORD(messages(WM_MOUSEMOVE).back().lParam), 50);
  EXPECT_EQ(HIWORD(messages(WM_MOUSEMOVE).back().lParam), 60);

  // No button held, so only the grab can deliver these.
  SetCapture(w);
  EXPECT_EQ(GetCapture(), w);
  // Moves logged before the grab are dropped, so only moves delivered under capture are checked.
  received.clear();
  run("xdotool mousemove 20 30");
  // Under capture, (20,30) becomes client (-180,-170). lParam carries 16-bit fields, so the values
  // are read as int16_t to see their sign.
  ASSERT_TRUE(pump_until([] {
    const auto moves = messages(WM_MOUSEMOVE);
    return !moves.empty() && static_cast<int16_t>(LOWORD(moves.back().lParam)) == -180;
  }));
  EXPECT_EQ(static_cast<int16_t>(HIWORD(messages(WM_MOUSEMOVE).back().lParam)), -170);
  run("xdotool mousemove 900 700");
  // The point (900,700) lies well outside the window and still arrives, as client (700,500).
  ASSERT_TRUE(pump_until([] {
    const auto moves = messages(WM_MOUSEMOVE);
    return !moves.empty() && static_cast<int16_t>(LOWORD(moves.back().lParam)) == 700;
  }));

  ReleaseCapture();
  received.clear();
  run("xdotool mousemove 950 750");
  // The pump runs for a fixed time: here the check is that nothing arrives, so there is no
  // condition to wait for.
  pump_for(200);
  EXPECT_TRUE(messages(WM_MOUSEMOVE).empty()) << "no grab, pointer outside";
}

// The window is at (100,100). The press at screen (150,150) is client (50,50), and the drag to
// (170,155) is client (70,55).
TEST_F(X11Platform, ButtonDragReportsButtonsAndFlags) {
  HWND w = make("Trascina", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300);
  ASSERT_NE(w, nullptr);
  run("xdotool mousemove 150 150 mousedown 1 mousemove 170 155 mouseup 1 "
      "mousedown 3 mouseup 3");
  ASSERT_TRUE(pump_until([] { return !messages(WM_RBUTTONUP).empty(); }));
  ASSERT_EQ(messages(WM_LBUTTONDOWN).size(), 1u);
  const MSG down = messages(WM_LBUTTONDOWN)[0];
  EXPECT_EQ(down.wParam, MK_LBUTTON);
  EXPECT_EQ(down.lParam, MAKELPARAM(50, 50));
  bool dragged = false;
  for (const MSG& m : messages(WM_MOUSEMOVE))
    if (m.lParam == MAKELPARAM(70, 55)) dragged = (m.wParam & MK_LBUTTON) != 0;
  EXPECT_TRUE(dragged);
  // wParam on the release reflects the buttons still down, so the released left button is no
  // longer in it.
  EXPECT_EQ(messages(WM_LBUTTONUP)[0].wParam & MK_LBUTTON, 0u);
  EXPECT_EQ(messages(WM_RBUTTONDOWN)[0].wParam, MK_RBUTTON);
  // The right button's release asks for a context menu at the screen point.
  ASSERT_EQ(messages(WM_CONTEXTMENU).size(), 1u);
  // Unlike the button messages, the context menu gets the screen point (170,155), not the client
  // point.
  EXPECT_EQ(messages(WM_CONTEXTMENU)[0].lParam, MAKELPARAM(170, 155));
}

TEST_F(X11Platform, WheelNotchesArriveAsWheelMessagesAtTheScreenPoint) {
  HWND w = make("Rotella", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300);
  ASSERT_NE(w, nullptr);
  // Forward, back, then the sideways notches (6 left, 7 right); each notch
  // is one message, its release gives none, and no button message comes.
  run("xdotool mousemove 160 170 click 4 click 5 click 6 click 7 keydown shift click 4 keyup shift");
  // The third vertical message is the shifted forward notch.
  ASSERT_TRUE(pump_until([] { return messages(WM_MOUSEWHEEL).size() == 3; }));
  // Extra wheel messages could still come after the third; pumping a little longer lets ASSERT_EQ
  // catch them.
  pump_for(100);
  const auto wheel = messages(WM_MOUSEWHEEL);
  ASSERT_EQ(wheel.size(), 3u);
  EXPECT_EQ(platform::wheel_delta(wheel[0].wParam), WHEEL_DELTA);
  EXPECT_EQ(platform::wheel_delta(wheel[1].wParam), -WHEEL_DELTA);
  EXPECT_EQ(wheel[0].lParam, MAKELPARAM(160, 170));  // screen pixels, not client
  // The low word of wParam holds the modifier keys: none for the first notch, MK_SHIFT for the
  // shifted one.
  EXPECT_EQ(LOWORD(wheel[0].wParam), 0u);
  EXPECT_EQ(LOWORD(wheel[2].wParam), MK_SHIFT);
  const auto sideways = messages(WM_MOUSEHWHEEL);
  ASSERT_EQ(sideways.size(), 2u);
  // Button 6 gives a negative sideways delta and button 7 a positive one.
  EXPECT_EQ(platform::wheel_delta(sideways[0].wParam), -WHEEL_DELTA);
  EXPECT_EQ(platform::wheel_delta(sideways[1].wParam), WHEEL_DELTA);
  EXPECT_TRUE(messages(WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(messages(WM_MBUTTONDOWN).empty());
  EXPECT_TRUE(messages(WM_RBUTTONDOWN).empty());
}

TEST_F(X11Platform, KeyboardFocusComingAndGoingIsReported) {
  HWND a = make("Primo", WS_POPUP | WS_VISIBLE, 50, 50, 200, 200);
  HWND b = make("Secondo", WS_POPUP | WS_VISIBLE, 300, 50, 200, 200);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Both windows are first mapped and their start-up messages dispatched, and then the log is
  // cleared. Only the focus changes below are seen.
  pump_for(100);
  received.clear();
  test_support::focus_then(xid(a));
  // Focus on `a` is confirmed before the switch, so the WM_KILLFOCUS checked next is sure to come
  // from this switch.
  ASSERT_TRUE(pump_until([&] {
    for (const MSG& m : messages(WM_SETFOCUS))
      if (m.hwnd == a) return true;
    return false;
  }));
  received.clear();
  test_support::focus_then(xid(b));
  // Losing and gaining may arrive in either order, so both are searched for over the whole log.
  ASSERT_TRUE(pump_until([&] {
    bool lost = false, gained = false;
    for (const MSG& m : received) {
      lost |= m.message == WM_KILLFOCUS && m.hwnd == a;
      gained |= m.message == WM_SETFOCUS && m.hwnd == b;
    }
    return lost && gained;
  }));
}

TEST_F(X11Platform, CursorPositionIsInScreenPixels) {
  ASSERT_TRUE(SetCursorPos(321, 123));
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.X, 321);
  EXPECT_EQ(p.Y, 123);
  // xdotool reading the same position shows that the pointer really moved on the X server.
  EXPECT_NE(run("xdotool getmouselocation").find("x:321 y:123"), std::string::npos);
}

// The bar is a child X window of the parent, so it appears in xwininfo's children list.
TEST_F(X11Platform, StatusBarIsAChildXWindowAlongTheBottom) {
  HWND w = make("Barra", kWindowedStyle, 0, 0, 400, 300);
  ASSERT_NE(w, nullptr);
  HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "Percorso file", w, 30482);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetParent(bar), w);
  EXPECT_EQ(GetDlgCtrlID(bar), 30482);
  const std::string tree = run("xwininfo -children -id " + xid(w));
  EXPECT_NE(tree.find(xid(bar)), std::string::npos) << tree;
  RECT r;
  ASSERT_TRUE(GetClientRect(bar, &r));
  const std::string info = run("xwininfo -id " + xid(bar));
  // The bar's relative top is 300 minus its own height, so it sits flush with the parent's bottom
  // edge. Its width of 400 spans the parent's client width.
  EXPECT_NE(info.find("Relative upper-left Y:  " + std::to_string(300 - r.bottom)),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("Width: 400"), std::string::npos) << info;
}

TEST_F(X11Platform, StatusBarDrawsItsTextOnTheButtonFace) {
  HWND w = make("Barra", kWindowedStyle, 0, 0, 400, 300);
  HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "Percorso file", w, 30482);
  ASSERT_NE(bar, nullptr);
  // The bar as the server holds it, once painted: the light grey face with
  // black text on it.
  const auto shows = [](const x11_driving::Screen& s, uint32_t colour) {
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (s.colour(x, y) == colour) return true;
    return false;
  };
  x11_driving::Screen bar_pixels;
  // The bar is painted only when its messages are dispatched, so the grab is repeated inside the
  // pump until both colours show.
  EXPECT_TRUE(pump_until([&] {
    bar_pixels = x11_driving::Screen::grab(xid(bar));
    return shows(bar_pixels, 0xF0F0F0) && shows(bar_pixels, 0x000000);
  })) << "face " << shows(bar_pixels, 0xF0F0F0) << ", text " << shows(bar_pixels, 0x000000);
}

// Every stock cursor kind, plus one loaded from a file, must give a native X cursor.
TEST_F(X11Platform, EveryCursorKindBecomesAnXCursor) {
  std::vector<HCURSOR> cursors;
  for (int id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZE, IDC_SIZENWSE,
                 IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND,
                 IDC_APPSTARTING, IDC_HELP})
    cursors.push_back(LoadCursorA(nullptr, MAKEINTRESOURCEA(id)));
  // A cursor file: a 32 by 32 one-bit image, all black and opaque.
  const std::string path = ::testing::TempDir() + "x11_platform_test.cur";
  {
    // The bytes make up a cursor file written on the spot, so the test needs no file of its own.
    std::vector<unsigned char> f = {0, 0, 2, 0, 1, 0, 32, 32, 0, 0, 4, 0, 6, 0};
    const unsigned bytes = 40 + 8 + 128 + 128;
    // Each of the two values is appended as four bytes, least significant first.
    for (unsigned v : {bytes, 22u})
      for (int i = 0; i < 4; ++i) f.push_back(static_cast<unsigned char>(v >> (8 * i)));
    const unsigned char header[40] = {40, 0, 0, 0, 32, 0, 0, 0, 64, 0, 0, 0, 1, 0, 1, 0};
    f.insert(f.end(), header, header + 40);
    f.insert(f.end(), {0, 0, 0, 0, 255, 255, 255, 0});
    f.insert(f.end(), 256, 0);  // colour 0 (black) everywhere, AND mask clear
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
  }
  HCURSOR from_file = LoadCursorFromFileA(path.c_str());
  // The file is removed at once; from here on the test uses only the returned handle.
  std::remove(path.c_str());
  ASSERT_NE(from_file, nullptr);
  cursors.push_back(from_file);

  // A class carries one cursor, so each cursor gets its own class, named CursorClass0 onwards. The
  // check comes after a window of that class exists. The failure message names the cursor by its
  // position counting from 1.
  int n = 0;
  for (HCURSOR c : cursors) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = logging_procedure;
    wc.hCursor = c;
    const std::string name = "CursorClass" + std::to_string(n++);
    wc.lpszClassName = name.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND w = CreateWindowExA(0, name.c_str(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    made_.push_back(w);
    EXPECT_NE(platform::cursor_from_handle(c)->native, 0u) << "cursor " << n;
  }
}

// MessageBoxA blocks this thread until the box is answered. A second thread finds the box and
// presses Return on it.
TEST_F(X11Platform, MessageBoxOverAnOwnerGivesItTheKeyboardBack) {
  HWND w = make("Padrone", kWindowedStyle, 100, 100, 300, 200);
  ASSERT_NE(w, nullptr);
  std::thread driver([] {
    const std::string box = x11_driving::find_window("^Avviso$", 20, true);
    if (box.empty()) ADD_FAILURE() << "no box titled \"Avviso\" appeared";
    else x11_driving::focus_then(box, "key Return");
  });
  EXPECT_EQ(MessageBoxA(w, "Testo", "Avviso", MB_OK), IDOK);
  driver.join();
  // When the box closes, the keyboard goes back to its owner.
  EXPECT_EQ(GetForegroundWindow(), w);
  // Input meant for the owner while the box was open was not kept for later.
  pump_for(50);
  // The Return went to the box. The owner logs no key-down for it even after more pumping.
  EXPECT_TRUE(messages(WM_KEYDOWN).empty());
}

// The pixel format the program itself requests must be granted as a double-buffered RGBA window
// format with a depth buffer. A context made on it must then draw pixels that can be read back
// from the X server.
TEST_F(X11Platform, PixelFormatForTheProgramsRequestGivesAWorkingContext) {
  HWND w = make("GL", kWindowedStyle, 0, 0, 320, 240);
  ASSERT_NE(w, nullptr);
  // A child made before the format is set must survive the visual change.
  HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "Percorso file", w, 1);
  ASSERT_NE(bar, nullptr);
  HDC dc = GetDC(w);
  ASSERT_NE(dc, nullptr);

  const PIXELFORMATDESCRIPTOR request = test_support::program_pixel_format_request();

  const int format = ChoosePixelFormat(dc, &request);
  ASSERT_GT(format, 0);
  PIXELFORMATDESCRIPTOR got{};
  ASSERT_GT(DescribePixelFormat(dc, format, sizeof got, &got), 0);
  EXPECT_TRUE(got.dwFlags & PFD_DOUBLEBUFFER);
  EXPECT_TRUE(got.dwFlags & PFD_DRAW_TO_WINDOW);
  EXPECT_EQ(got.iPixelType, PFD_TYPE_RGBA);
  EXPECT_GT(got.cDepthBits, 0);
  // DescribePixelFormat with no buffer returns the number of formats, printed as the "of" count.
  std::printf("granted format %d of %d: colour %d (r%d g%d b%d) alpha %d depth %d stencil %d "
              "accum %d aux %d double %d stereo %d\n",
              format, DescribePixelFormat(dc, format, 0, nullptr), got.cColorBits, got.cRedBits,
              got.cGreenBits, got.cBlueBits, got.cAlphaBits, got.cDepthBits, got.cStencilBits,
              got.cAccumBits, got.cAuxBuffers, (got.dwFlags & PFD_DOUBLEBUFFER) != 0,
              (got.dwFlags & PFD_STEREO) != 0);

  ASSERT_TRUE(SetPixelFormat(dc, format, &request));
  // Setting the format must not change which device context the window hands out.
  EXPECT_EQ(GetDC(w), dc) << "the window and its device context stay the same";
  HGLRC rc = wglCreateContext(dc);
  ASSERT_NE(rc, nullptr);
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  std::printf("GL_VERSION %s, GL_RENDERER %s\n", version,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  // Draw, present, and read the window's pixels back from the X server.
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_TRUE(SwapBuffers(dc));
  // glFinish waits for the clear and the swap to complete before the server's copy of the window
  // is grabbed.
  glFinish();
  const x11_driving::Screen shown = x11_driving::Screen::grab(xid(w));
  // The red clear colour must come back as 0xFF0000.
  EXPECT_EQ(shown.colour(10, 10), 0xFF0000u) << x11_driving::describe(shown.at(10, 10));

  // After the format is set, the status bar is still a child of the window and the window is still
  // on screen.
  const std::string tree = run("xwininfo -children -id " + xid(w));
  EXPECT_NE(tree.find(xid(bar)), std::string::npos) << tree;
  EXPECT_NE(run("xwininfo -id " + xid(w)).find("IsViewable"), std::string::npos);

  EXPECT_TRUE(wglMakeCurrent(dc, nullptr));
  EXPECT_TRUE(wglDeleteContext(rc));
  // The second delete of the same context returns false.
  EXPECT_FALSE(wglDeleteContext(rc)) << "a deleted context is refused";
  // ReleaseDC returns 1 for a device context it released.
  EXPECT_EQ(ReleaseDC(w, dc), 1);
}

// Destroying the window while its context is current must not block the clean-up calls that
// follow. They succeed, or fail with a plain false.
TEST_F(X11Platform, DestroyingAWindowWithACurrentContextReleasesIt) {
  HWND w = make("GL2", kWindowedStyle, 0, 0, 100, 100);
  ASSERT_NE(w, nullptr);
  HDC dc = GetDC(w);
  PIXELFORMATDESCRIPTOR request{};
  request.nSize = sizeof request;
  request.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  request.cColorBits = 24;
  request.cDepthBits = 16;
  ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &request), &request));
  HGLRC rc = wglCreateContext(dc);
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  ASSERT_TRUE(DestroyWindow(w));
  // The tear-down of a window the user already closed: every call is safe.
  EXPECT_TRUE(wglMakeCurrent(dc, nullptr));
  EXPECT_TRUE(wglDeleteContext(rc));
  // After the window is gone, ReleaseDC returns 0, and DestroyWindow and SwapBuffers return false.
  EXPECT_EQ(ReleaseDC(w, dc), 0);
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_FALSE(SwapBuffers(dc));
}

using x11_driving::answer_box;

// answer_box shows a box with the given text, caption and type, plays the xdotool actions on it,
// and returns the answer. Traced: "s" and "n" pick their buttons. Return and space press the
// focused button, which starts as Yes. One Tab moves focus to No, and two Tabs bring it back to
// Yes.
TEST(X11MessageBox, KeysAnswerTheQuestionBox) {
  struct Case {
    const char* actions;
    int answer;
  } cases[] = {
      {"key n", IDNO},           {"key s", IDYES},         {"key Return", IDYES},
      {"key space", IDYES},      {"key Tab key Return", IDNO}, {"key Tab key Tab key space", IDYES},
      {"key Escape key n", IDNO},  // Escape cannot dismiss a Sì/No box
  };
  for (const Case& c : cases)
    EXPECT_EQ(answer_box("Settare lo schermo intero?  ", "Video!", MB_YESNO | MB_ICONQUESTION,
                         c.actions),
              c.answer)
        << c.actions;
}

// The question box runs its own event loop while it shows, not the program's
// pump: it must answer the window manager's ping there itself.
TEST(X11MessageBox, QuestionBoxAnswersAPingWhileItShows) {
  // The driver thread writes these flags; they are read only after join, so both threads never
  // touch them at once.
  bool found = false, answered = false;
  std::thread driver([&] {
    const std::string id = x11_driving::find_window("^Video!$", 20, true);
    found = !id.empty();
    // Base 0 lets stoul read xdotool's id whether it is printed in hex with "0x" or in decimal.
    if (found) answered = platform::x11::ping_answered(std::stoul(id, nullptr, 0), 5000);
    if (found) x11_driving::focus_then(id, "key n");
  });
  const int answer =
      MessageBoxA(nullptr, "Settare lo schermo intero?  ", "Video!", MB_YESNO | MB_ICONQUESTION);
  driver.join();
  ASSERT_TRUE(found) << "no box titled \"Video!\" appeared";
  EXPECT_TRUE(answered);
  EXPECT_EQ(answer, IDNO);
}

// An OK box closes on Escape or Return. "n" and "s" do nothing there, which is why the second case
// still returns IDOK after them.
TEST(X11MessageBox, OkBoxClosesWithEscapeOrReturn) {
  EXPECT_EQ(answer_box("la rispettiva applicazione non \xE8 stata inizilizata!", "Error", MB_OK,
                       "key Escape"),
            IDOK);
  EXPECT_EQ(answer_box("x", "Error", MB_OK, "key n key s key Return"), IDOK);
}

// Clicks at (dx, dy) from the dialog's centre-bottom: the buttons are 80
// pixels wide, 10 apart, centred, their middle 27 pixels above the bottom.
int click_box(UINT type, int dx) {
  // The thread finds the box while MessageBoxA below blocks the test thread.
  std::thread driver([&] {
    const std::string box = x11_driving::find_window("^Clic$", 20, true);
    if (box.empty()) {
      ADD_FAILURE() << "no box titled \"Clic\" appeared";
      return;
    }
    const std::string geometry = run("xdotool getwindowgeometry --shell " + box);
    int x = 0, y = 0, width = 0, height = 0;
    // Parsing starts at "X=" because the --shell output has other lines before the four it needs.
    std::sscanf(geometry.c_str() + geometry.find("X="), "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x, &y,
                &width, &height);
    // A click at dx from the centre lands as follows. With one 80-pixel button, dx 0 hits it. With
    // two, Yes spans -85 to -5 and No spans 5 to 85, so -45 and 45 hit the middle of each.
    run("xdotool mousemove " + std::to_string(x + width / 2 + dx) + " " +
        std::to_string(y + height - 27) + " click 1");
  });
  const int answer = MessageBoxA(nullptr, "Clicca", "Clic", type);
  driver.join();
  return answer;
}

TEST(X11MessageBox, MouseClicksTheButtons) {
  EXPECT_EQ(click_box(MB_OK, 0), IDOK);
  EXPECT_EQ(click_box(MB_YESNO, 45), IDNO);
  EXPECT_EQ(click_box(MB_YESNO, -45), IDYES);
}

// The fifth argument receives the box's properties. The checks look in them for the caption as its
// UTF-8 title and for the dialog window type.
TEST(X11MessageBox, DialogCarriesTheCaptionAsATitle) {
  std::string properties;
  EXPECT_EQ(answer_box("Settare lo schermo intero?  ", "Video!", MB_YESNO | MB_ICONQUESTION,
                       "key n", &properties),
            IDNO);
  EXPECT_NE(properties.find("_NET_WM_NAME(UTF8_STRING) = \"Video!\""), std::string::npos)
      << properties;
  EXPECT_NE(properties.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << properties;
}

TEST(X11DialogText, AntialiasedSansFontMeasuresAndDrawsEveryWindows1252Character) {
  ASSERT_TRUE(platform::x11::x11_dialog_text_antialiased()) << "the desktop's sans font through Xft";
  const std::string question = "Settare lo schermo intero?  ";
  EXPECT_GT(platform::x11::x11_dialog_text_height(), 8);
  // The trailing blanks of the question are measured, not trimmed, so it is wider than the same
  // text without them.
  EXPECT_LT(platform::x11::x11_dialog_text_width("Settare"), platform::x11::x11_dialog_text_width(question));
  EXPECT_GT(platform::x11::x11_dialog_text_width(question), platform::x11::x11_dialog_text_width("Settare lo schermo intero?"))
      << "the trailing blanks take room";
  // A proportional face: an i is narrower than an m.
  EXPECT_LT(platform::x11::x11_dialog_text_width("iiii"), platform::x11::x11_dialog_text_width("mmmm"));
  // The euro sign, curly quotes, dashes, the ellipsis and the accented vowels
  // all have glyphs of their own.
  EXPECT_TRUE(
      platform::x11::x11_dialog_text_has_glyphs("5 \x80 \x93s\xEC\x94 \x91no\x92 \x96 \x85 \xE0\xE8\xEC\xF2\xF9"));
  // The euro sign must measure wider than zero, not merely be reported as present.
  EXPECT_GT(platform::x11::x11_dialog_text_width("\x80"), 0);
}

// The "threadsafe" death-test style re-runs the test binary for the child. FONTCONFIG_FILE is
// therefore set before any font is looked up in that process. Each exit code marks the check that
// failed: 1 means Xft still antialiased, 2 means no size, 3 means a euro glyph was found, 4 means
// the accented vowels were missing.
TEST(X11DialogText, CoreFontServesWhenFontconfigHasNoFont) {
  // In a fresh child process whose fontconfig knows no font at all.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The process id in the name keeps parallel runs from sharing one config file. The file is
  // removed after the child exits.
  const std::string config = "/tmp/no_fonts_" + std::to_string(getpid()) + ".conf";
  FILE* f = std::fopen(config.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
  std::fclose(f);
  EXPECT_EXIT(
      {
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        if (platform::x11::x11_dialog_text_antialiased()) std::exit(1);
        if (platform::x11::x11_dialog_text_width("abc") <= 0 || platform::x11::x11_dialog_text_height() <= 0) std::exit(2);
        if (platform::x11::x11_dialog_text_has_glyphs("\x80")) std::exit(3);  // Latin-1 has no euro
        std::exit(platform::x11::x11_dialog_text_has_glyphs("\xE0 \xE8") ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
  std::remove(config.c_str());
}

// The width of the box showing `text`, read from the X server.
int box_width(const std::string& text) {
  int width = 0;
  // The thread waits with --sync for the visible box, trims the trailing newline from the id,
  // reads WIDTH= from the geometry, and presses Return. Width stays 0 if the geometry has no
  // width.
  std::thread driver([&] {
    std::string id = run("xdotool search --sync --onlyvisible --name '^Misura$' | head -n 1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    const std::string geometry = run("xdotool getwindowgeometry --shell " + id);
    const size_t at = geometry.find("WIDTH=");
    if (at != std::string::npos) width = std::atoi(geometry.c_str() + at + 6);
    test_support::focus_then(id);
    run("xdotool key Return");
  });
  EXPECT_EQ(MessageBoxA(nullptr, text.c_str(), "Misura", MB_OK), IDOK);
  driver.join();
  return width;
}

TEST(X11MessageBox, BoxIsSizedToItsText) {
  const std::string longer =
      "Prezzo: 5 \x80 \x93virgolette\x94 \xE0 \xE8 \xEC \xF2 \xF9 e altro testo";
  const int short_box = box_width("Breve");
  const int long_box = box_width(longer);
  EXPECT_GT(short_box, 0);
  EXPECT_GT(long_box, short_box);
  // The long line fills the box between the margins.
  EXPECT_NEAR(long_box, platform::x11::x11_dialog_text_width(longer) + 28, 2);
}

}  // namespace

// Traps nest: a trapped call inside another trapped call (making a window
// sets its properties and its cursor, each trapped) keeps each trap to the
// errors of its own requests.
TEST(X11ErrorTrap, NestedTrapsEachSeeOnlyTheirOwnErrors) {
  // Each case maps a window that does not exist, which causes a BadWindow error, before, inside or
  // after a nested trap.
  platform::x11::X11Connection* c = platform::x11::x11();
  ASSERT_NE(c, nullptr);
  const Window missing = 0x1;  // never a client's window
  struct Case {
    const char* what;
    bool outer_before, inner, outer_after;
  };
  const Case cases[] = {
      {"only the inner fails", false, true, false},
      {"only the outer fails, before the inner", true, false, false},
      {"both fail", true, true, false},
      {"the outer fails after the inner", false, false, true},
      {"none fails", false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The outer trap is made anew for each case and ends with the loop body, so no error carries
    // over to the next case.
    platform::x11::X11ErrorTrap outer(c->display);
    if (k.outer_before) XMapWindow(c->display, missing);
    {
      platform::x11::X11ErrorTrap inner(c->display);
      if (k.inner) XMapWindow(c->display, missing);
      // The inner trap is queried while it is still alive; it must report only its own map
      // request.
      EXPECT_EQ(inner.failed(), k.inner);
      if (k.inner) {
        EXPECT_NE(inner.error_text().find("BadWindow"), std::string::npos);
      }
    }
    if (k.outer_after) XMapWindow(c->display, missing);
    const bool outer_fails = k.outer_before || k.outer_after;
    // The outer trap must see errors only from its own requests, before or after the inner trap,
    // never the inner's. Its error text is empty exactly when it saw none.
    EXPECT_EQ(outer.failed(), outer_fails);
    EXPECT_EQ(outer.error_text().empty(), !outer_fails);
  }
}
