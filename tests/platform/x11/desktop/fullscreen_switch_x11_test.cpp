// A window that is already on the screen and is moved to cover one monitor
// exactly asks the window manager for full screen with a client message, and
// asks to leave it when moved back; the window manager's answer is read from
// the window's state and place.
#include <gtest/gtest.h>

#include "platform/windows/window.h"
#include "tests/platform/x11/desktop/desktop_driving.h"

namespace {

LRESULT procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

void pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

TEST(FullScreenSwitch, MappedWindowMovedOntoAMonitorGoesFullScreenAndBack) {
  const std::vector<desktop::Rect> heads = desktop::heads();
  ASSERT_EQ(heads.size(), 2u);
  const desktop::Rect right = heads[1];
  WNDCLASSA wc{};
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = "FullScreenSwitch";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "FullScreenSwitch", "Cambia", WS_POPUP | WS_VISIBLE, 100, 100, 300,
                           200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  pump();
  const std::string id = desktop::find_window("^Cambia$", 10, true);
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(desktop::property(id, "_NET_WM_STATE").find("FULLSCREEN"), std::string::npos);

  MoveWindow(w, right.x, right.y, right.width, right.height, TRUE);
  desktop::Rect got;
  EXPECT_TRUE(desktop::wait_for(
      [&] {
        pump();
        got = desktop::client_rect(id);
        return got == right &&
               desktop::property(id, "_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN") !=
                   std::string::npos;
      },
      10000))
      << got.text() << " state " << desktop::property(id, "_NET_WM_STATE");

  MoveWindow(w, 100, 100, 300, 200, TRUE);
  EXPECT_TRUE(desktop::wait_for(
      [&] {
        pump();
        got = desktop::client_rect(id);
        return got.width == 300 && got.height == 200 &&
               desktop::property(id, "_NET_WM_STATE").find("FULLSCREEN") == std::string::npos;
      },
      10000))
      << got.text() << " state " << desktop::property(id, "_NET_WM_STATE");
  DestroyWindow(w);
}

}  // namespace
