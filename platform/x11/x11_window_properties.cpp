/*
 * Writes what a top-level X window tells the window manager before it is mapped, and talks to the
 * window manager once it is. write_top_level_properties is the entry point for a new window: it
 * calls write_title, the class and icon writers and write_size_hints, then adds Motif decorations,
 * dialog type, owner and full-screen state as the TopLevelDescription asks. window_manager_running
 * and window_manager_supports read the root's _NET_SUPPORTING_WM_CHECK and _NET_SUPPORTED, and
 * request_fullscreen uses them to decide whether to name a monitor. answer_ping serves the event
 * loop, which hands it client messages.
 */
#include "platform/x11/x11_window_properties.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/windows/program_name.h"
#include "platform/windows/text_encoding.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_window_icon.h"

namespace platform::x11 {

namespace {

// _MOTIF_WM_HINTS bits.
constexpr long kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr long kMwmFuncResize = 2, kMwmFuncMove = 4, kMwmFuncMinimize = 8,
               kMwmFuncMaximize = 16, kMwmFuncClose = 32;
constexpr long kMwmDecorBorder = 2, kMwmDecorResizeh = 4, kMwmDecorTitle = 8,
               kMwmDecorMenu = 16, kMwmDecorMinimize = 32, kMwmDecorMaximize = 64;

// _NET_WM_STATE actions.
constexpr long kNetWmStateRemove = 0, kNetWmStateAdd = 1;
// Source indication of a client message: a normal application.
constexpr long kSourceApplication = 1;

bool captioned(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

void write_decorations(X11Connection* c, Window window, DWORD s) {
  // The five longs are flags, functions, decorations, input mode and status. Moving is always
  // allowed, and decorations stay 0 (none) unless the style has a full caption. Example:
  // WS_CAPTION | WS_SYSMENU gives functions 4 | 32 = 36 and decorations 2 | 8 | 16 = 26.
  long motif[5] = {kMwmHintsFunctions | kMwmHintsDecorations, kMwmFuncMove, 0, 0, 0};
  if (s & WS_SYSMENU) motif[1] |= kMwmFuncClose;
  if (s & WS_MINIMIZEBOX) motif[1] |= kMwmFuncMinimize;
  if (s & WS_MAXIMIZEBOX) motif[1] |= kMwmFuncMaximize;
  if (s & WS_THICKFRAME) motif[1] |= kMwmFuncResize;
  if (captioned(s)) {
    motif[2] = kMwmDecorBorder | kMwmDecorTitle;
    if (s & WS_SYSMENU) motif[2] |= kMwmDecorMenu;
    if (s & WS_MINIMIZEBOX) motif[2] |= kMwmDecorMinimize;
    if (s & WS_MAXIMIZEBOX) motif[2] |= kMwmDecorMaximize;
    if (s & WS_THICKFRAME) motif[2] |= kMwmDecorResizeh;
  }
  XChangeProperty(c->display, window, c->motif_wm_hints, c->motif_wm_hints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);
}

void write_class(X11Connection* c, Window window) {
  std::string name = program_name();
  std::string class_name = program_class_name(name);
  XClassHint hint;
  hint.res_name = name.data();
  hint.res_class = class_name.data();
  XSetClassHint(c->display, window, &hint);
}

void write_client_machine(X11Connection* c, Window window) {
  char host[256] = "";
  // One byte is kept back from gethostname, so the zero-filled buffer stays terminated even when
  // the name is cut short. A failure or an empty name leaves WM_CLIENT_MACHINE unset.
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return;
  XTextProperty text;
  char* list[] = {host};
  if (!XStringListToTextProperty(list, 1, &text)) return;
  XSetWMClientMachine(c->display, window, &text);
  XFree(text.value);
}

// This is the EWMH route for changing a mapped window. A 32-bit client message about `window` goes
// to the root with both substructure masks, so the window manager, which selects redirect on the
// root, receives it.
void send_to_root(X11Connection* c, Window window, Atom type, const long (&data)[5]) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
  XSendEvent(c->display, c->root, False, SubstructureNotifyMask | SubstructureRedirectMask,
             &event);
}

}  // namespace

void write_title(X11Connection* c, Window window, const std::string& cp1252) {
  // The UTF-8 _NET_ forms carry the full text. WM_NAME and WM_ICON_NAME are typed STRING, which
  // means Latin-1, for window managers that read only those.
  const std::string utf8 = cp1252_to_utf8(cp1252);
  const std::string latin1 = cp1252_to_latin1(cp1252);
  for (Atom property : {c->net_wm_name, c->net_wm_icon_name})
    XChangeProperty(c->display, window, property, c->utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
  for (Atom property : {static_cast<Atom>(XA_WM_NAME), static_cast<Atom>(XA_WM_ICON_NAME)})
    XChangeProperty(c->display, window, property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()),
                    static_cast<int>(latin1.size()));
}

void write_size_hints(X11Connection* c, Window window, int x, int y, int width, int height,
                      bool resizable) {
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) return;
  // USPosition marks the position as the user's own, so the window manager places the window there
  // instead of by its own policy.
  hints->flags = PPosition | USPosition | PSize;
  hints->x = x;
  hints->y = y;
  hints->width = std::max(width, 1);
  hints->height = std::max(height, 1);
  if (!resizable) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = hints->width;
    hints->min_height = hints->max_height = hints->height;
  }
  XSetWMNormalHints(c->display, window, hints);
  XFree(hints);
}

void write_top_level_properties(X11Connection* c, Window window, const TopLevelDescription& d) {
  Display* display = c->display;
  Atom protocols[] = {c->wm_delete_window, c->net_wm_ping};
  // With WM_DELETE_WINDOW, the close button sends a message instead of ending the connection.
  // _NET_WM_PING lets the window manager test that the program still answers (see answer_ping).
  XSetWMProtocols(display, window, protocols, 2);
  write_title(c, window, d.title);
  write_class(c, window);
  write_window_icon(c, window);

  XWMHints wm_hints{};
  wm_hints.flags = InputHint | StateHint;
  wm_hints.input = True;
  wm_hints.initial_state = NormalState;
  XSetWMHints(display, window, &wm_hints);
  write_size_hints(c, window, d.x, d.y, d.width, d.height, d.resizable);
  if (d.decorations_from_style) write_decorations(c, window, d.style);
  if (d.dialog) {
    Atom type[] = {c->net_wm_window_type_dialog};
    XChangeProperty(display, window, c->net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(type), 1);
  }
  if (d.transient_for) XSetTransientForHint(display, window, d.transient_for);
  if (d.fullscreen) {
    // Asked before mapping: the window manager maps it full screen at once.
    Atom state[] = {c->net_wm_state_fullscreen};
    XChangeProperty(display, window, c->net_wm_state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(state), 1);
    // A full-screen window is drawn straight to the screen, not composited.
    long bypass = 1;
    XChangeProperty(display, window, c->net_wm_bypass_compositor, XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&bypass), 1);
  }

  // EWMH reads _NET_WM_PID together with WM_CLIENT_MACHINE, written next, so the pid is known to
  // belong to this host.
  long pid = static_cast<long>(getpid());
  XChangeProperty(display, window, c->net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  write_client_machine(c, window);
}

bool window_manager_running(X11Connection* c) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Reads one 32-bit WINDOW item from the root. An absent property, or one of the wrong type,
  // count or format, leaves check at 0 and means no window manager.
  if (XGetWindowProperty(c->display, c->root, c->net_supporting_wm_check, 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) != Success)
    return false;
  Window check = 0;
  if (data && count == 1 && format == 32) check = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  if (check == 0) return false;
  // A stale property from a window manager that is gone names no window.
  X11ErrorTrap trap(c->display);
  XWindowAttributes attributes;
  return XGetWindowAttributes(c->display, check, &attributes) != 0 && !trap.failed();
}

bool window_manager_supports(X11Connection* c, Atom atom) {
  if (!window_manager_running(c)) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Up to 4096 atoms of _NET_SUPPORTED are read. Xlib hands format-32 items back as longs, which
  // is why the buffer can be read as Atoms below.
  if (XGetWindowProperty(c->display, c->root, c->net_supported, 0, 4096, False, XA_ATOM, &type,
                         &format, &count, &after, &data) != Success)
    return false;
  bool found = false;
  const Atom* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; data && i < count && !found; ++i) found = atoms[i] == atom;
  if (data) XFree(data);
  return found;
}

void request_fullscreen(X11Connection* c, Window window, bool on, const RECT& monitor) {
  // The data are the action, the first property, the second property (none), the source indication
  // and a zero, as EWMH lays out a _NET_WM_STATE request.
  const long state[5] = {on ? kNetWmStateAdd : kNetWmStateRemove,
                         static_cast<long>(c->net_wm_state_fullscreen), 0, kSourceApplication,
                         0};
  send_to_root(c, window, c->net_wm_state, state);
  if (!on || !window_manager_supports(c, c->net_wm_fullscreen_monitors)) return;
  const int head = xinerama_head_of(monitor);
  // A negative head stops here and leaves the choice of monitor to the window manager; the state
  // message has already gone out.
  if (head < 0) return;
  // Top, bottom, left and right edges all on the one head.
  const long monitors[5] = {head, head, head, head, kSourceApplication};
  send_to_root(c, window, c->net_wm_fullscreen_monitors, monitors);
}

bool answer_ping(X11Connection* c, const XClientMessageEvent& event) {
  // Only WM_PROTOCOLS messages of format 32 whose first item is _NET_WM_PING are pings. Any other
  // client message returns false for the caller to handle.
  if (event.message_type != c->wm_protocols || event.format != 32 ||
      static_cast<Atom>(event.data.l[0]) != c->net_wm_ping)
    return false;
  XEvent reply{};
  // The reply is the same event with its window changed to the root, which is how EWMH says a ping
  // is answered.
  reply.xclient = event;
  reply.xclient.window = c->root;
  XSendEvent(c->display, c->root, False, SubstructureNotifyMask | SubstructureRedirectMask,
             &reply);
  // The reply is flushed at once, so it does not wait in Xlib's buffer while the window manager
  // waits for it.
  XFlush(c->display);
  return true;
}

}  // namespace platform::x11
