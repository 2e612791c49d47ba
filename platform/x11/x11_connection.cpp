/*
 * Opens the process's single X server connection lazily through x11(). In one pass it interns all
 * atoms, loads the core font and probes RandR and Xinerama. A reporting error handler is installed
 * right away, so untrapped X errors go to standard error instead of ending the process.
 * X11ErrorTrap temporarily swaps in a recording handler, keeping the enclosing trap's error aside
 * in a shared static record so traps nest. The rest maps X windows back to our records, converts
 * colours to visual pixels, waits for a window's map, and measures and draws Windows-1252 text
 * with the core font.
 */
#include "platform/x11/x11_connection.h"

#include "platform/x11/x11_xlib_extensions.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/backend/channel_mask.h"
#include "platform/windows/text_encoding.h"
#include "platform/x11/x11_poll.h"

namespace platform::x11 {

namespace {

// The innermost trap's record. Xlib's error handler takes no user data, so
// the record is process-wide; traps nest (a trapped call may make another
// trapped call), and each trap keeps the record of the one around it aside
// while it is alive.
struct TrapRecord {
  // Number of live traps: only the outermost one installs and later restores the Xlib handler.
  int depth = 0;
  // Error code of the first failure since the innermost trap began; 0 means none.
  int error = 0;
  std::string text;
};
TrapRecord trap_record;

// Keeps only the first error, so a later failure in the same trap cannot overwrite the cause
// reported by error_text(). Xlib ignores the return value.
int record_error(Display* display, XErrorEvent* error) {
  if (trap_record.error == 0) {
    trap_record.error = error->error_code;
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    trap_record.text = text;
  }
  return 0;
}

// Errors nobody traps (a window that went away meanwhile) do not end the
// program: the platform's calls report failure through their results. They
// are written to standard error, so a run can be checked for them.
int report_error(Display* display, XErrorEvent* error) {
  char text[256] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text,
               error->request_code, error->minor_code, error->resourceid);
  return 0;
}

// On failure it reports the cause and returns null. The static in x11() keeps that null, so the
// cause is printed only once.
X11Connection* open_connection() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    report_failure("no X display: DISPLAY is not set");
    return nullptr;
  }
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    report_failure(std::string("cannot open the X display \"") + XDisplayName(name) + "\"");
    return nullptr;
  }
  // Installed before any further request, so errors from the font, atom and extension calls below
  // are reported instead of ending the process.
  XSetErrorHandler(report_error);
  auto* c = new X11Connection();
  c->display = display;
  c->screen = DefaultScreen(display);
  c->root = RootWindow(display, c->screen);
  // Held keys then repeat as presses alone, without release/press pairs.
  Bool supported = False;
  // Whether the server honoured the request comes back in `supported`, which is not used further.
  XkbSetDetectableAutoRepeat(display, True, &supported);
  c->font = XLoadQueryFont(display, "-misc-fixed-medium-r-semicondensed--13-*-*-*-c-60-iso8859-1");
  // The "fixed" alias is the fallback; font may still end up null, and the text helpers below
  // handle that.
  if (c->font == nullptr) c->font = XLoadQueryFont(display, "fixed");
  // Every atom in one request.
  const char* atom_names[] = {
      "WM_PROTOCOLS",
      "WM_DELETE_WINDOW",
      "_NET_WM_NAME",
      "_NET_WM_ICON_NAME",
      "UTF8_STRING",
      "_MOTIF_WM_HINTS",
      "_NET_WM_STATE",
      "_NET_WM_STATE_FULLSCREEN",
      "_NET_WM_ICON",
      "_NET_WM_PID",
      "_NET_WM_WINDOW_TYPE",
      "_NET_WM_WINDOW_TYPE_DIALOG",
      "_NET_WM_PING",
      "_NET_WM_BYPASS_COMPOSITOR",
      "_NET_WM_FULLSCREEN_MONITORS",
      "_NET_SUPPORTED",
      "_NET_SUPPORTING_WM_CHECK",
      "_NET_FRAME_EXTENTS",
  };
  // Must list the slots in exactly the order of atom_names; the static_assert checks only that the
  // counts match, not the order.
  Atom* const atom_slots[] = {
      &c->wm_protocols,
      &c->wm_delete_window,
      &c->net_wm_name,
      &c->net_wm_icon_name,
      &c->utf8_string,
      &c->motif_wm_hints,
      &c->net_wm_state,
      &c->net_wm_state_fullscreen,
      &c->net_wm_icon,
      &c->net_wm_pid,
      &c->net_wm_window_type,
      &c->net_wm_window_type_dialog,
      &c->net_wm_ping,
      &c->net_wm_bypass_compositor,
      &c->net_wm_fullscreen_monitors,
      &c->net_supported,
      &c->net_supporting_wm_check,
      &c->net_frame_extents,
  };
  constexpr int kAtoms = sizeof atom_names / sizeof atom_names[0];
  static_assert(kAtoms == sizeof atom_slots / sizeof atom_slots[0], "one slot per atom name");
  Atom atoms[kAtoms];
  // All 18 atoms are fetched in one round trip. With only_if_exists False, a name the server lacks
  // is created rather than returned as None.
  XInternAtoms(display, const_cast<char**>(atom_names), kAtoms, False, atoms);
  for (int i = 0; i < kAtoms; ++i) *atom_slots[i] = atoms[i];
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  // Monitor listing needs RandR 1.5 or later: 1.4 gives false, 1.5 or 2.0 give true. If either
  // query fails, the flag stays false.
  if (XRRQueryExtension(display, &event_base, &error_base) &&
      XRRQueryVersion(display, &major, &minor))
    c->randr_monitors = major > 1 || (major == 1 && minor >= 5);
  // event_base and error_base are reused only as scratch output; their values are not kept.
  c->xinerama = XineramaQueryExtension(display, &event_base, &error_base) &&
                XineramaIsActive(display);
  return c;
}

}  // namespace

void report_failure(const std::string& cause) {
  std::fprintf(stderr, "%s\n", cause.c_str());
  std::fflush(stderr);
}

X11Connection* x11() {
  // A function-local static is initialised once, even with concurrent first calls. A failed open
  // stays null for the rest of the process.
  static X11Connection* connection = open_connection();
  return connection;
}

PlatformWindow* x11_window(Window window) {
  X11Connection* c = x11();
  if (c == nullptr) return nullptr;
  // Only windows registered in the map are found; the root or another program's window gives null.
  auto it = c->windows.find(window);
  return it == c->windows.end() ? nullptr : it->second;
}

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  // Errors of requests sent before the trap belong to whoever was there:
  // the trap around this one, or the handler that reports them.
  XSync(display_, False);
  // The enclosing trap's error and text are moved aside and the record is cleared, so this trap
  // starts empty and sees only its own requests.
  outer_error_ = trap_record.error;
  outer_text_ = std::move(trap_record.text);
  trap_record.error = 0;
  trap_record.text.clear();
  // Only the outermost trap swaps handlers. Inner traps leave previous_ null because their
  // destructor never restores it.
  if (trap_record.depth++ == 0) previous_ = XSetErrorHandler(record_error);
}

X11ErrorTrap::~X11ErrorTrap() {
  // Syncing first makes errors of requests made during the trap land in this trap's record before
  // the outer one's state comes back.
  XSync(display_, False);
  trap_record.error = outer_error_;
  trap_record.text = std::move(outer_text_);
  // Traps must be destroyed in reverse order of creation, as scoped objects are, or the saved
  // records and handler would be restored out of turn.
  if (--trap_record.depth == 0) XSetErrorHandler(previous_);
}

bool X11ErrorTrap::failed() {
  // X errors arrive asynchronously; without the sync, a failed request might not have been
  // reported yet.
  XSync(display_, False);
  return trap_record.error != 0;
}

std::string X11ErrorTrap::error_text() {
  XSync(display_, False);
  return trap_record.text;
}

// Scales each 8-bit channel of the 0x00BBGGRR value to the width of the visual's mask, rounding to
// nearest, and shifts it into place. For a field whose shifted mask is 31, red 128 becomes
// (128*31+127)/255 = 16 and 255 becomes 31.
unsigned long x11_pixel(Visual* visual, DWORD colour) {
  const unsigned long channels[3] = {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  unsigned long pixel = 0;
  for (int i = 0; i < 3; ++i) {
    unsigned long mask = masks[i];
    // A visual with no bits for this channel contributes nothing to the pixel.
    if (mask == 0) continue;
    const int shift = platform::channel_shift(mask);
    const unsigned long max = mask >> shift;
    pixel |= ((channels[i] * max + 127) / 255) << shift;
  }
  return pixel;
}

// A timeout of 0 or less still checks once before giving up.
bool x11_wait_mapped(Window window, int timeout_ms) {
  X11Connection* c = x11();
  if (c == nullptr) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  XEvent event;
  for (;;) {
    // Non-blocking; it removes only a MapNotify for this window, leaving every other event queued.
    if (XCheckTypedWindowEvent(c->display, window, MapNotify, &event)) return true;
    XWindowAttributes attributes;
    // Asking the server covers a map whose MapNotify never reaches this queue, for example when
    // structure events are not selected. IsViewable also requires every ancestor to be mapped.
    if (XGetWindowAttributes(c->display, window, &attributes) &&
        attributes.map_state == IsViewable)
      return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    // Each wait is capped at 20 ms so the queue is checked again. Events already read into Xlib's
    // queue, for instance by the attribute query, do not make the socket readable.
    x11_wait_readable(ConnectionNumber(c->display), static_cast<int>(left < 20 ? left : 20));
  }
}

int x11_text_height() {
  X11Connection* c = x11();
  // Without a font, 13 pixels is used as the line height.
  if (c == nullptr || c->font == nullptr) return 13;
  return c->font->ascent + c->font->descent;
}

int x11_text_width(const std::string& cp1252) {
  X11Connection* c = x11();
  // Without a font, each byte is counted as 6 pixels wide.
  if (c == nullptr || c->font == nullptr) return 6 * static_cast<int>(cp1252.size());
  // The core font is addressed in Latin-1, so Windows-1252 bytes are converted before measuring.
  const std::string latin1 = platform::cp1252_to_latin1(cp1252);
  return XTextWidth(c->font, latin1.data(), static_cast<int>(latin1.size()));
}

void x11_draw_text(Drawable drawable, GC gc, int x, int top, const std::string& cp1252) {
  X11Connection* c = x11();
  if (c == nullptr || c->font == nullptr) return;
  const std::string latin1 = platform::cp1252_to_latin1(cp1252);
  XSetFont(c->display, gc, c->font->fid);
  // XDrawString positions text by its baseline; adding the ascent makes `top` the top edge of the
  // text.
  XDrawString(c->display, drawable, gc, x, top + c->font->ascent, latin1.data(),
              static_cast<int>(latin1.size()));
}

}  // namespace platform::x11
