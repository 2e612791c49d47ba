/*
 * Sends the WM_DELETE_WINDOW client message that a window manager would send when the user closes
 * a window. One path goes over the shared connection to one of our windows. The other opens a
 * short-lived connection of its own to reach a bare X window id.
 */
#include "platform/x11/x11_close_request.h"

#include "platform/backend/window_record.h"
#include "platform/x11/x11_connection.h"

namespace platform::x11 {

bool send_close_request(HWND window) {
  X11Connection* c = x11();
  PlatformWindow* w = platform::window_from_handle(window);
  // A window whose native id is 0 has no X window yet, so there is nothing to address the message
  // to.
  if (c == nullptr || w == nullptr || w->native == 0) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w->native;
  event.xclient.message_type = c->wm_protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(c->wm_delete_window);
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(c->display, w->native, False, NoEventMask, &event);
  // XSendEvent only buffers the request inside Xlib; the flush hands it to the server without
  // waiting for any reply.
  XFlush(c->display);
  // A nonzero status only means Xlib could convert and queue the event, not that the target window
  // acted on it.
  return sent != 0;
}

bool send_close_request_to_window_id(unsigned long window_id) {
  // A separate connection, opened from DISPLAY, lets a tool reach another program's window without
  // opening the shared backend connection; the atoms are interned on it for that reason.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_id;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window_id, False, NoEventMask, &event);
  // XSync waits until the server has processed the request before the connection is closed.
  XSync(display, False);
  XCloseDisplay(display);
  return sent != 0;
}

}  // namespace platform::x11
