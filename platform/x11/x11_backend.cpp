// The X11 backend: every window is a real X window (a WS_CHILD window an X
// subwindow of its parent), capture is a pointer grab, and drawing uses core
// X requests. Events are translated in x11_events.cpp; what a top-level
// window tells the window manager is written by x11_window_properties.cpp.
//
// How the window system maps onto X:
// - A top-level window's size is its drawable area (the window manager
//   frames it outside). The screen's metrics are the primary monitor's, and
//   a window without caption that covers one monitor exactly is a full-screen
//   window: it asks the window manager for _NET_WM_STATE_FULLSCREEN (the
//   display mode is never touched). Without a window manager its position
//   and size already cover the monitor; under a window manager that knows no
//   EWMH full screen it bypasses the manager (override-redirect).
// - A top-level window's X window is made when it is first needed, not at
//   creation: the record, handle and device context exist at once, and
//   drawing on a window that is not on the screen yet has nothing to draw
//   on. Setting an OpenGL pixel format makes it with the format's visual;
//   anything else that needs it (the event pump or a wait while it is
//   shown, a grab, a shape, a message box) makes it with the default
//   visual. Its children wait with it and are made right after it. So the
//   window the user sees is the only X window ever made for it, even when
//   OpenGL draws with another visual than the screen's default.
// - Showing a top-level window before an OpenGL pixel format is set on it
//   waits: the map happens once the format is set or at the next event
//   pump, whichever comes first. So the user sees one window, mapped once.
//   Showing waits for the map and gives the window the input focus, as
//   activation does.
// - A pixel format set on a window that already has its X window may need
//   another visual than the window was made with: SetPixelFormat then makes
//   the X window again with that visual, moves the children over and keeps
//   the same record, handle and device context (remake_with_visual).

#include "platform/x11/x11_backend.h"

#include "platform/x11/x11_xlib.h"
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/image/resource_objects.h"
#include "platform/backend/window_backend.h"
#include "platform/backend/window_record.h"
#include "platform/windows/resources.h"
#include "platform/x11/x11_glx_binding.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_poll.h"
#include "platform/x11/x11_shape.h"
#include "platform/x11/x11_window_properties.h"

namespace platform::x11 {

namespace {

constexpr long kTopLevelEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                 ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                                 FocusChangeMask;
constexpr long kChildEvents =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;

// Per window, inside its record: the visual its X window was made with and
// whether it waits to be mapped.
struct NativeInfo {
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;  // ours to free, 0 when the default one
  bool map_pending = false;
  bool fullscreen = false;  // asked for full screen on `monitor`
  RECT monitor{0, 0, 0, 0};
};

struct X11WindowData : platform::BackendWindowData {
  NativeInfo info;
};

// The window's data, made by create_window; every window this backend
// created has it.
NativeInfo& info_of(const PlatformWindow* w) {
  auto* data = dynamic_cast<X11WindowData*>(w->backend_data.get());
  assert(data != nullptr && "a window the X11 backend did not create");
  return data->info;
}

bool has_info(const PlatformWindow* w) {
  return dynamic_cast<X11WindowData*>(w->backend_data.get()) != nullptr;
}

bool captioned(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The monitor a top-level window covers exactly when it is a full-screen
// window (no caption), else null.
bool fullscreen_monitor(const PlatformWindow* w, RECT* monitor) {
  if (w->parent || captioned(w->style)) return false;
  const RECT rect{w->x, w->y, w->x + w->width, w->y + w->height};
  for (const Monitor& m : monitors()) {
    if (same_rect(m.rect, rect)) {
      *monitor = m.rect;
      return true;
    }
  }
  return false;
}

TopLevelDescription describe(const PlatformWindow* w, bool fullscreen) {
  TopLevelDescription d;
  d.title = w->title;
  d.x = w->x;
  d.y = w->y;
  d.width = w->width;
  d.height = w->height;
  d.resizable = (w->style & WS_THICKFRAME) != 0;
  d.decorations_from_style = true;
  d.style = w->style;
  d.fullscreen = fullscreen;
  return d;
}

// Makes the X window for a record with the given visual (null: the
// parent's).
bool make_native(X11Connection* c, PlatformWindow* w, Visual* visual, int depth,
                 Colormap colormap) {
  const Window parent = w->parent ? w->parent->native : c->root;
  if (parent == 0) return false;
  RECT monitor{0, 0, 0, 0};
  const bool fullscreen = fullscreen_monitor(w, &monitor);
  XSetWindowAttributes a{};
  unsigned long mask = CWEventMask | CWBackPixmap | CWBorderPixel;
  a.background_pixmap = None;  // our erase message paints the background
  a.border_pixel = 0;
  a.event_mask = w->parent ? kChildEvents : kTopLevelEvents;
  if (colormap) {
    mask |= CWColormap;
    a.colormap = colormap;
  }
  if (fullscreen && window_manager_running(c) &&
      !window_manager_supports(c, c->net_wm_state_fullscreen)) {
    // A window manager that cannot make it full screen would frame it.
    mask |= CWOverrideRedirect;
    a.override_redirect = True;
  }
  X11ErrorTrap trap(c->display);
  const Window xw = XCreateWindow(c->display, parent, w->x, w->y,
                                  static_cast<unsigned>(std::max(w->width, 1)),
                                  static_cast<unsigned>(std::max(w->height, 1)), 0,
                                  visual ? depth : CopyFromParent, InputOutput,
                                  visual ? visual : CopyFromParent, mask, &a);
  if (trap.failed() || xw == 0) {
    report_failure("cannot create the X window: " +
                   (trap.error_text().empty() ? std::string("no window") : trap.error_text()));
    return false;
  }
  w->native = xw;
  c->windows[xw] = w;
  if (w->parent == nullptr) {
    write_top_level_properties(c, xw, describe(w, fullscreen));
    // The generic application icon leaves the program's own icon, written
    // with the other properties; a class icon of its own replaces it.
    if (w->window_class &&
        w->window_class->icon != LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_APPLICATION))) {
      const CursorImage* icon = icon_image(w->window_class->icon);
      if (icon) x11_set_icon(w->native, *icon);
    }
  }
  if (w->window_class) {
    if (Cursor* cursor = platform::cursor_from_handle(w->window_class->cursor)) {
      if (const unsigned long xc = x11_cursor(cursor)) XDefineCursor(c->display, xw, xc);
    }
  }
  NativeInfo info;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(c->display, xw, &attributes)) {
    info.visual = attributes.visual;
    info.depth = attributes.depth;
  }
  info.colormap = colormap;
  info.fullscreen = fullscreen;
  info.monitor = monitor;
  info_of(w) = info;  // the map's wait is the caller's to carry over
  return true;
}

void map_and_focus(X11Connection* c, PlatformWindow* w) {
  info_of(w).map_pending = false;
  if (w->parent) {
    XMapWindow(c->display, w->native);
    XFlush(c->display);
    return;
  }
  XMapRaised(c->display, w->native);
  // Showing a top-level window activates it, as the framework expects of
  // its one window (keys go to it from then on).
  if (x11_wait_mapped(w->native, 2000)) {
    X11ErrorTrap trap(c->display);
    XSetInputFocus(c->display, w->native, RevertToPointerRoot, CurrentTime);
  }
}

// Makes the X window of a record that has none yet, with the given visual
// (null: the parent's), then the children that waited for it, each mapped
// when it is shown. A top-level window's wait for its map carries over.
bool make_waiting_native(X11Connection* c, PlatformWindow* w, Visual* visual, int depth,
                         Colormap colormap) {
  const bool map_pending = info_of(w).map_pending;
  if (!make_native(c, w, visual, depth, colormap)) return false;
  info_of(w).map_pending = map_pending;
  for (PlatformWindow* child : w->children) {
    if (child->native != 0) continue;
    if (make_waiting_native(c, child, nullptr, 0, 0) && child->visible)
      XMapWindow(c->display, child->native);
  }
  return true;
}

// The window's X window, made now with the default visual when it has none
// yet (for a child: its top-level window's, which makes the child too).
bool ensure_native(X11Connection* c, PlatformWindow* w) {
  if (w->native != 0) return true;
  if (w->parent) return ensure_native(c, w->parent) && w->native != 0;
  return make_waiting_native(c, w, nullptr, 0, 0);
}

// Maps the top-level windows whose map waited for a pixel format.
void map_pending_windows(X11Connection* c) {
  if (!c->maps_waiting) return;
  std::vector<PlatformWindow*> waiting;
  for (PlatformWindow* w : platform::all_windows())
    if (has_info(w) && info_of(w).map_pending) waiting.push_back(w);
  for (PlatformWindow* w : waiting)
    if (w->visible && ensure_native(c, w)) map_and_focus(c, w);
  c->maps_waiting = false;
  for (PlatformWindow* w : platform::all_windows())
    c->maps_waiting = c->maps_waiting || (has_info(w) && info_of(w).map_pending);
}

class X11Backend : public platform::WindowBackend {
 public:
  bool create_window(PlatformWindow* w) override {
    X11Connection* c = x11();
    if (c == nullptr) return false;
    w->backend_data = std::make_unique<X11WindowData>();
    // A top-level window, and a child of one still waiting, get their X
    // window when it is needed; the class's cursor is made now all the same.
    if (w->parent == nullptr || w->parent->native == 0) {
      if (w->window_class)
        if (Cursor* cursor = platform::cursor_from_handle(w->window_class->cursor))
          x11_cursor(cursor);
      return true;
    }
    return make_native(c, w, nullptr, 0, 0);
  }

  void destroy_window(PlatformWindow* w) override {
    X11Connection* c = x11();
    if (c == nullptr) return;
    if (w->native == 0) {
      w->backend_data.reset();
      return;
    }
    if (c->grab_window == w) ungrab_pointer();
    c->windows.erase(w->native);
    XDestroyWindow(c->display, w->native);
    if (has_info(w) && info_of(w).colormap) XFreeColormap(c->display, info_of(w).colormap);
    w->backend_data.reset();
    XFlush(c->display);
    w->native = 0;
  }

  void show_window(PlatformWindow* w, bool show) override {
    X11Connection* c = x11();
    if (c == nullptr) return;
    if (show && w->parent == nullptr && w->pixel_format == 0) {
      // Mapped once the pixel format is set, or at the next pump.
      info_of(w).map_pending = true;
      c->maps_waiting = true;
      return;
    }
    if (w->native == 0) {
      // Not made yet: made, and mapped when shown, with its top-level window.
      if (w->parent == nullptr) info_of(w).map_pending = false;
      return;
    }
    info_of(w).map_pending = false;
    if (show) {
      map_and_focus(c, w);
    } else if (w->parent) {
      XUnmapWindow(c->display, w->native);
    } else {
      XWithdrawWindow(c->display, w->native, c->screen);
    }
    XFlush(c->display);
  }

  void set_title(PlatformWindow* w) override {
    X11Connection* c = x11();
    if (c == nullptr || w->native == 0 || w->parent) return;
    write_title(c, w->native, w->title);
    XFlush(c->display);
  }

  void move_window(PlatformWindow* w) override {
    X11Connection* c = x11();
    if (c == nullptr || w->native == 0) return;
    if (w->parent == nullptr)
      write_size_hints(c, w->native, w->x, w->y, w->width, w->height,
                       (w->style & WS_THICKFRAME) != 0);
    XMoveResizeWindow(c->display, w->native, w->x, w->y,
                      static_cast<unsigned>(std::max(w->width, 1)),
                      static_cast<unsigned>(std::max(w->height, 1)));
    if (w->parent == nullptr) update_fullscreen(c, w);
    XFlush(c->display);
  }

  bool window_screen_rect(PlatformWindow* w, RECT* rect) override {
    X11Connection* c = x11();
    if (c == nullptr || w->native == 0) return false;
    int x = 0, y = 0;
    Window child;
    if (!XTranslateCoordinates(c->display, w->native, c->root, 0, 0, &x, &y, &child))
      return false;
    *rect = RECT{x, y, x + w->width, y + w->height};
    return true;
  }

  void pump_events() override {
    X11Connection* c = x11();
    if (c == nullptr) return;
    map_pending_windows(c);
    while (XPending(c->display)) {
      XEvent event;
      XNextEvent(c->display, &event);
      x11_translate_event(event);
    }
  }

  void wait_events(int timeout_ms) override {
    X11Connection* c = x11();
    if (c == nullptr) {
      // Nothing can ever arrive; only timers can end the wait.
      usleep(static_cast<useconds_t>(timeout_ms < 0 ? 100000 : timeout_ms * 1000));
      return;
    }
    map_pending_windows(c);
    XFlush(c->display);
    if (XPending(c->display)) return;
    x11_wait_readable(ConnectionNumber(c->display), timeout_ms);
  }

  bool grab_pointer(PlatformWindow* w) override {
    X11Connection* c = x11();
    if (c == nullptr || !ensure_native(c, w)) return false;
    map_pending_windows(c);
    const int status = XGrabPointer(c->display, w->native, False,
                                    ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    c->grab_window = status == GrabSuccess ? w : nullptr;
    return status == GrabSuccess;
  }

  void ungrab_pointer() override {
    X11Connection* c = x11();
    if (c == nullptr) return;
    c->grab_window = nullptr;
    XUngrabPointer(c->display, CurrentTime);
    XFlush(c->display);
  }

  bool cursor_pos(POINT* point) override {
    X11Connection* c = x11();
    if (c == nullptr) return false;
    Window root, child;
    int rx, ry, wx, wy;
    unsigned int mask;
    if (!XQueryPointer(c->display, c->root, &root, &child, &rx, &ry, &wx, &wy, &mask))
      return false;
    *point = POINT{rx, ry};
    return true;
  }

  bool set_cursor_pos(int x, int y) override {
    X11Connection* c = x11();
    if (c == nullptr) return false;
    XWarpPointer(c->display, None, c->root, 0, 0, 0, 0, x, y);
    XFlush(c->display);
    return true;
  }

  PlatformWindow* foreground_window() override {
    X11Connection* c = x11();
    if (c == nullptr) return nullptr;
    Window focus = 0;
    int revert;
    XGetInputFocus(c->display, &focus, &revert);
    if (focus == None) return nullptr;
    if (focus == PointerRoot || focus == c->root) {
      // Keys follow the pointer: the window under it is the foreground one.
      Window at = c->root;
      for (int depth = 0; depth < 32 && at != None; ++depth) {
        if (PlatformWindow* w = x11_window(at)) return top_level_of(w);
        Window root, child;
        int rx, ry, wx, wy;
        unsigned int mask;
        if (!XQueryPointer(c->display, at, &root, &child, &rx, &ry, &wx, &wy, &mask)) break;
        at = child;
      }
      return nullptr;
    }
    // The focus window or one of its ancestors.
    X11ErrorTrap trap(c->display);
    for (Window at = focus; at != None && at != c->root;) {
      if (PlatformWindow* w = x11_window(at)) return top_level_of(w);
      Window root, parent;
      Window* children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(c->display, at, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      at = parent;
    }
    return nullptr;
  }

  int screen_width() override {
    const RECT r = primary_monitor();
    return r.right - r.left;
  }

  int screen_height() override {
    const RECT r = primary_monitor();
    return r.bottom - r.top;
  }

  POINT screen_origin() override {
    const RECT r = primary_monitor();
    return POINT{r.left, r.top};
  }

  void fill_rect(PlatformWindow* w, const RECT& rect, DWORD colour) override {
    GC gc = make_gc(w, colour);
    if (gc == nullptr) return;
    X11Connection* c = x11();
    if (rect.right > rect.left && rect.bottom > rect.top)
      XFillRectangle(c->display, w->native, gc, rect.left, rect.top,
                     static_cast<unsigned>(rect.right - rect.left),
                     static_cast<unsigned>(rect.bottom - rect.top));
    XFreeGC(c->display, gc);
  }

  void draw_line(PlatformWindow* w, int x0, int y0, int x1, int y1, DWORD colour) override {
    GC gc = make_gc(w, colour);
    if (gc == nullptr) return;
    XDrawLine(x11()->display, w->native, gc, x0, y0, x1, y1);
    XFreeGC(x11()->display, gc);
  }

  void draw_text(PlatformWindow* w, int x, int y, const std::string& text, DWORD colour) override {
    GC gc = make_gc(w, colour);
    if (gc == nullptr) return;
    x11_draw_text(w->native, gc, x, y, text);
    XFreeGC(x11()->display, gc);
  }

  int text_height() override { return x11_text_height(); }
  int text_width(const std::string& text) override { return x11_text_width(text); }

  void put_image(PlatformWindow* w, int x, int y, int width, int height, const uint32_t* pixels,
                 int stride) override {
    X11Connection* c = x11();
    if (c == nullptr || w->native == 0 || pixels == nullptr || width <= 0 || height <= 0) return;
    const NativeInfo& info = info_of(w);
    if (info.visual == nullptr) return;
    char* data = static_cast<char*>(std::malloc(static_cast<size_t>(width) * height * 4));
    if (data == nullptr) return;
    XImage* image = XCreateImage(c->display, info.visual, static_cast<unsigned>(info.depth),
                                 ZPixmap, 0, data, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) {
      std::free(data);
      return;
    }
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        const uint32_t p = pixels[static_cast<size_t>(row) * stride + col];
        // 0x00RRGGBB to 0x00BBGGRR for the pixel conversion.
        const DWORD colour = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
        XPutPixel(image, col, row, x11_pixel(info.visual, colour));
      }
    }
    GC gc = XCreateGC(c->display, w->native, 0, nullptr);
    XPutImage(c->display, w->native, gc, image, 0, 0, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XFreeGC(c->display, gc);
    XDestroyImage(image);  // frees `data`
  }

  void flush() override {
    if (X11Connection* c = x11()) XFlush(c->display);
  }

  void set_window_shape(PlatformWindow* w, const std::vector<RECT>* rects) override {
    X11Connection* c = x11();
    if (c == nullptr || !ensure_native(c, w)) return;
    x11_set_window_shape(w, rects);
  }

  const std::vector<platform::PixelFormatCandidate>& pixel_formats() override {
    return glx_pixel_formats();
  }

  bool set_pixel_format(PlatformWindow* w, int format) override {
    X11Connection* c = x11();
    if (c == nullptr) return false;
    XVisualInfo* vi = glx_visual(format);
    if (vi == nullptr) return false;
    bool ok = true;
    if (w->native == 0 && w->parent == nullptr) {
      // Made now, once, with the format's visual.
      ok = make_with_visual(c, w, vi);
    } else if (!ensure_native(c, w)) {
      ok = false;
    } else {
      Visual* current = info_of(w).visual;
      if (current == nullptr || XVisualIDFromVisual(current) != vi->visualid)
        ok = remake_with_visual(c, w, vi);
    }
    XFree(vi);
    // The window shown before its format is mapped now, with its final
    // visual.
    if (w->visible && info_of(w).map_pending) map_and_focus(c, w);
    return ok;
  }

  void* create_context(int format) override { return glx_create_context(format); }
  void delete_context(void* context) override { glx_delete_context(context); }
  bool make_current(PlatformWindow* w, void* context) override {
    return glx_make_current(w ? w->native : 0, context);
  }
  bool swap_buffers(PlatformWindow* w) override { return glx_swap_buffers(w->native); }

  int message_box(PlatformWindow* owner, const std::string& text, const std::string& caption,
                  UINT type) override {
    if (X11Connection* c = x11()) map_pending_windows(c);
    return x11_message_box(owner, text, caption, type);
  }

 private:
  // A window moved onto or off a monitor's whole area asks for full screen
  // (or back): by property while unmapped, by client message once mapped.
  static void update_fullscreen(X11Connection* c, PlatformWindow* w) {
    RECT monitor{0, 0, 0, 0};
    const bool fullscreen = fullscreen_monitor(w, &monitor);
    NativeInfo& info = info_of(w);
    if (fullscreen == info.fullscreen && same_rect(monitor, info.monitor)) return;
    info.fullscreen = fullscreen;
    info.monitor = monitor;
    XWindowAttributes attributes;
    const bool mapped = XGetWindowAttributes(c->display, w->native, &attributes) &&
                        attributes.map_state != IsUnmapped;
    if (mapped) {
      request_fullscreen(c, w->native, fullscreen, monitor);
    } else if (fullscreen) {
      write_top_level_properties(c, w->native, describe(w, true));
    } else {
      XDeleteProperty(c->display, w->native, c->net_wm_state);
    }
  }

  static PlatformWindow* top_level_of(PlatformWindow* w) {
    while (w->parent) w = w->parent;
    return w;
  }

  GC make_gc(PlatformWindow* w, DWORD colour) {
    X11Connection* c = x11();
    if (c == nullptr || w == nullptr || w->native == 0) return nullptr;
    const NativeInfo& info = info_of(w);
    if (info.visual == nullptr) return nullptr;
    XGCValues values;
    values.foreground = x11_pixel(info.visual, colour);
    return XCreateGC(c->display, w->native, GCForeground, &values);
  }

  // A top-level window's first X window, with the visual `vi`; the default
  // visual is taken as the parent's, as for any other window.
  static bool make_with_visual(X11Connection* c, PlatformWindow* w, XVisualInfo* vi) {
    if (vi->visualid == XVisualIDFromVisual(DefaultVisual(c->display, c->screen)))
      return make_waiting_native(c, w, nullptr, 0, 0);
    const Colormap colormap = XCreateColormap(c->display, c->root, vi->visual, AllocNone);
    if (!make_waiting_native(c, w, vi->visual, vi->depth, colormap)) {
      XFreeColormap(c->display, colormap);
      return false;
    }
    return true;
  }

  // The window's X window made again with another visual (an OpenGL pixel
  // format's); the record, its children and its mapped state carry over.
  bool remake_with_visual(X11Connection* c, PlatformWindow* w, XVisualInfo* vi) {
    const Window old_native = w->native;
    const NativeInfo old_info = info_of(w);
    const Window parent = w->parent ? w->parent->native : c->root;
    const Colormap colormap = XCreateColormap(c->display, parent, vi->visual, AllocNone);
    if (!make_native(c, w, vi->visual, vi->depth, colormap)) {
      XFreeColormap(c->display, colormap);
      w->native = old_native;
      info_of(w) = old_info;
      return false;
    }
    for (PlatformWindow* child : w->children)
      XReparentWindow(c->display, child->native, w->native, child->x, child->y);
    const bool had_grab = c->grab_window == w;
    c->windows.erase(old_native);
    // A window the user already saw is shown again at once; one that waited
    // for its format is mapped by the caller.
    info_of(w).map_pending = old_info.map_pending;
    if (w->visible && !old_info.map_pending) map_and_focus(c, w);
    XDestroyWindow(c->display, old_native);
    if (old_info.colormap) XFreeColormap(c->display, old_info.colormap);
    if (had_grab) grab_pointer(w);
    platform::invalidate_window(w, nullptr, true);
    XFlush(c->display);
    return true;
  }
};

}  // namespace

WindowBackend& x11_window_backend() {
  static auto* backend = new X11Backend();
  return *backend;
}

}  // namespace platform::x11
