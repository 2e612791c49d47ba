// X events into the window system's messages: keys with virtual-key codes
// (XKB's detectable auto-repeat, plus a check for the server's release/press
// pairs, so a held key gives repeated key-downs only), buttons and motion in
// client coordinates, wheel notches (buttons 4 to 7) as wheel messages,
// keyboard focus coming and going, exposure as invalid areas, the window manager's size
// changes, its close request as WM_CLOSE and its ping answered at once.

#include "platform/x11/x11_xlib.h"

#include "platform/backend/window_backend.h"
#include "platform/backend/window_record.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_keymap.h"
#include "platform/x11/x11_window_properties.h"

namespace platform::x11 {

namespace {

WPARAM mouse_flags(unsigned int state) {
  WPARAM flags = 0;
  if (state & Button1Mask) flags |= MK_LBUTTON;
  if (state & Button2Mask) flags |= MK_MBUTTON;
  if (state & Button3Mask) flags |= MK_RBUTTON;
  if (state & ShiftMask) flags |= MK_SHIFT;
  if (state & ControlMask) flags |= MK_CONTROL;
  return flags;
}

POINT event_screen_point(int x_root, int y_root) { return POINT{x_root, y_root}; }

void translate_key(X11Connection* c, XKeyEvent& key, bool press) {
  PlatformWindow* w = x11_window(key.window);
  if (w == nullptr) return;
  const unsigned keycode = key.keycode & 0xFF;
  if (!press && XEventsQueued(c->display, QueuedAfterReading)) {
    // A release followed at once by a press of the same key at the same
    // time is the server's auto-repeat: the key stays down.
    XEvent next;
    XPeekEvent(c->display, &next);
    if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time)
      return;
  }
  const WPARAM vk = x11_virtual_key(c, key);
  if (vk == 0) return;
  const POINT pt = event_screen_point(key.x_root, key.y_root);
  if (press) {
    const bool repeat = c->keys_down.test(keycode);
    c->keys_down.set(keycode);
    const LPARAM lparam = static_cast<LPARAM>(1u | (keycode << 16) | (repeat ? 1u << 30 : 0u));
    char text[8] = {0};
    KeySym ignored;
    const int n = XLookupString(&key, text, sizeof text, &ignored, nullptr);
    if (n == 1) remember_key_character(w, lparam, text[0]);
    queue_input_message(w, WM_KEYDOWN, vk, lparam, pt);
  } else {
    c->keys_down.reset(keycode);
    const LPARAM lparam = static_cast<LPARAM>(1u | (keycode << 16) | (1u << 30) | (1u << 31));
    queue_input_message(w, WM_KEYUP, vk, lparam, pt);
  }
}

// Buttons 4 and 5 are the wheel's notches forward and back, 6 and 7 the
// sideways ones (left, right).
void translate_wheel(XButtonEvent& button, PlatformWindow* w) {
  const bool vertical = button.button == Button4 || button.button == Button5;
  const int delta = (button.button == Button4 || button.button == 7) ? WHEEL_DELTA : -WHEEL_DELTA;
  const WPARAM wparam =
      (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | mouse_flags(button.state);
  queue_input_message(w, vertical ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL, wparam,
                      MAKELPARAM(button.x_root, button.y_root),
                      event_screen_point(button.x_root, button.y_root));
}

void translate_button(XButtonEvent& button, bool press) {
  PlatformWindow* w = x11_window(button.window);
  if (w == nullptr) return;
  UINT message;
  WPARAM bit;
  switch (button.button) {
    case Button1:
      message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      bit = MK_LBUTTON;
      break;
    case Button2:
      message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      bit = MK_MBUTTON;
      break;
    case Button3:
      message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      bit = MK_RBUTTON;
      break;
    case Button4:
    case Button5:
    case 6:
    case 7:
      if (press) translate_wheel(button, w);
      return;  // a wheel notch is a press and release at once: one message
    default:
      return;
  }
  // The state is the one before the event: the button changes with it.
  WPARAM flags = mouse_flags(button.state);
  flags = press ? (flags | bit) : (flags & ~bit);
  queue_input_message(w, message, flags, MAKELPARAM(button.x, button.y),
                      event_screen_point(button.x_root, button.y_root));
}

}  // namespace

void x11_translate_event(XEvent& event) {
  X11Connection* c = x11();
  if (c == nullptr) return;
  switch (event.type) {
    case KeyPress:
      translate_key(c, event.xkey, true);
      break;
    case KeyRelease:
      translate_key(c, event.xkey, false);
      break;
    case ButtonPress:
      translate_button(event.xbutton, true);
      break;
    case ButtonRelease:
      translate_button(event.xbutton, false);
      break;
    case MotionNotify: {
      PlatformWindow* w = x11_window(event.xmotion.window);
      if (w == nullptr) break;
      queue_input_message(w, WM_MOUSEMOVE, mouse_flags(event.xmotion.state),
                          MAKELPARAM(event.xmotion.x, event.xmotion.y),
                          event_screen_point(event.xmotion.x_root, event.xmotion.y_root));
      break;
    }
    case Expose: {
      PlatformWindow* w = x11_window(event.xexpose.window);
      if (w == nullptr) break;
      const RECT area{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                      event.xexpose.y + event.xexpose.height};
      invalidate_window(w, &area, true);
      break;
    }
    case ConfigureNotify: {
      PlatformWindow* w = x11_window(event.xconfigure.window);
      if (w && w->parent == nullptr)
        window_resized_by_system(w, event.xconfigure.width, event.xconfigure.height);
      break;
    }
    case ClientMessage: {
      if (answer_ping(c, event.xclient)) break;
      PlatformWindow* w = x11_window(event.xclient.window);
      if (w && event.xclient.message_type == c->wm_protocols && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == c->wm_delete_window) {
        POINT pt{0, 0};
        window_backend().cursor_pos(&pt);
        queue_input_message(w, WM_CLOSE, 0, 0, pt);
      }
      break;
    }
    case FocusIn:
    case FocusOut: {
      // Focus moved by a keyboard grab and back, or onto the pointer's
      // window, is not the window gaining or losing the keyboard.
      const XFocusChangeEvent& f = event.xfocus;
      if (f.mode == NotifyGrab || f.mode == NotifyUngrab || f.detail == NotifyPointer ||
          f.detail == NotifyInferior)
        break;
      PlatformWindow* w = x11_window(f.window);
      if (w == nullptr) break;
      if (event.type == FocusOut) c->keys_down.reset();
      POINT pt{0, 0};
      window_backend().cursor_pos(&pt);
      queue_input_message(w, event.type == FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, pt);
      break;
    }
    case MappingNotify:
      XRefreshKeyboardMapping(&event.xmapping);
      x11_forget_keymap(c);
      break;
    default:
      break;
  }
}

}  // namespace platform::x11
