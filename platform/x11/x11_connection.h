// The X11 backend's state in one object, as GLFW keeps its _glfw.x11: the
// process's one connection to the X server, its atoms and extensions, the
// map from X windows to our windows, the pointer grab, whether a window
// waits for its map, the keys held down, the keyboard layouts read so far
// and the dialogs' font. Each window's own data lives in its record
// (x11_backend.cpp). Also the error trap. Private to platform/x11/.
#pragma once

#include "platform/x11/x11_xlib.h"

#include <array>
#include <bitset>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/backend/types.h"
#include "platform/x11/x11_key_codes.h"

struct PlatformWindow;
struct Cursor;
struct CursorImage;
struct _XftFont;  // Xft's font; its header stays in x11_dialog_text.cpp

namespace platform::x11 {

struct X11Connection {
  Display* display = nullptr;
  int screen = 0;
  Window root = 0;
  XFontStruct* font = nullptr;
  Atom wm_protocols = 0, wm_delete_window = 0, net_wm_name = 0, net_wm_icon_name = 0,
       utf8_string = 0, motif_wm_hints = 0, net_wm_state = 0, net_wm_state_fullscreen = 0,
       net_wm_icon = 0, net_wm_pid = 0, net_wm_window_type = 0,
       net_wm_window_type_dialog = 0, net_wm_ping = 0, net_wm_bypass_compositor = 0,
       net_wm_fullscreen_monitors = 0, net_supported = 0, net_supporting_wm_check = 0,
       net_frame_extents = 0;
  // Whether the server has the RandR 1.5 and Xinerama extensions.
  bool randr_monitors = false, xinerama = false;
  std::unordered_map<Window, PlatformWindow*> windows;
  // The window holding the pointer grab (mouse capture), null when none.
  PlatformWindow* grab_window = nullptr;
  // Whether any window may still wait for its map: the sweep in the event
  // pump runs only then, not on every message peek of every frame.
  bool maps_waiting = false;
  // Keys held down, by keycode: a press of a held key is an auto-repeat.
  std::bitset<256> keys_down;
  // The keyboard layout of each keyboard group, read on first use and
  // forgotten when the mapping changes (x11_keymap.cpp), and the modifier
  // NumLock sets.
  std::array<std::unique_ptr<KeyboardLayout>, 4> layouts;
  unsigned num_lock_mask = 0;
  bool num_lock_known = false;
  // The dialogs' anti-aliased font, opened on first use (null when Xft finds
  // none: dialogs then write with `font`).
  _XftFont* dialog_font = nullptr;
  bool dialog_font_tried = false;
};

// The connection, opened on first use; null when there is no display (DISPLAY
// unset or the server unreachable: the cause goes to standard error once). A
// failed open is not retried.
X11Connection* x11();

// Our window behind an X window, or null.
PlatformWindow* x11_window(Window window);

// Collects X errors between its construction and failed() instead of letting
// Xlib end the process. Traps nest: an inner trap sees only the errors of
// the requests made while it lives, and the outer one does not see them.
// Not copyable; one thread.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
  // Waits for the server to answer everything sent so far; true when any of
  // it failed.
  bool failed();
  // The first error's name as the server's error database gives it
  // ("BadMatch (invalid parameter attributes)"), empty when none.
  std::string error_text();

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*) = nullptr;  // set by the outermost trap
  int outer_error_ = 0;
  std::string outer_text_;
};

// Turns one X event into queue entries (shared by the backend's pump and the
// message box's own loop).
void x11_translate_event(XEvent& event);

// Pixel value of a 0x00BBGGRR colour on a visual.
unsigned long x11_pixel(Visual* visual, DWORD colour);

// Waits for the window to be mapped (at most `timeout_ms`), leaving every
// other event queued. True when it was.
bool x11_wait_mapped(Window window, int timeout_ms);

// The X cursor for one of ours, made on first use (0 when it cannot be).
unsigned long x11_cursor(Cursor* cursor);
// Sets _NET_WM_ICON of a top-level X window from a picture.
void x11_set_icon(Window window, const CursorImage& image);

// Windows-1252 text drawn with the core font in Latin-1.
int x11_text_width(const std::string& cp1252);
void x11_draw_text(Drawable drawable, GC gc, int x, int top, const std::string& cp1252);
int x11_text_height();

// Message box over X11; -1 when there is no display.
int x11_message_box(PlatformWindow* owner, const std::string& text, const std::string& caption,
                    UINT type);

// Writes one line to standard error: why a window, a display or a rendering
// context could not be made.
void report_failure(const std::string& cause);

}  // namespace platform::x11
