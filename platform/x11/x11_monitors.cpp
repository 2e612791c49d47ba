/*
 * Asks the server for monitors through RandR and Xinerama, each only when the connection reports
 * that extension. Both lists go to pick_monitors, with the whole screen as the fallback. Nothing
 * is cached: every call queries the server again.
 */
#include "platform/x11/x11_monitors.h"

#include "platform/x11/x11_xlib_extensions.h"

#include "platform/x11/x11_connection.h"

namespace platform::x11 {

namespace {

RECT rect_of(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

std::vector<Monitor> randr_monitors(X11Connection* c) {
  std::vector<Monitor> list;
  if (!c->randr_monitors) return list;
  int count = 0;
  // True asks RandR for active monitors only.
  XRRMonitorInfo* info = XRRGetMonitors(c->display, c->root, True, &count);
  if (info == nullptr) return list;
  for (int i = 0; i < count; ++i) {
    // Monitors with no area are skipped, so they never take part in picking or placement.
    if (info[i].width <= 0 || info[i].height <= 0) continue;
    Monitor m;
    m.rect = rect_of(info[i].x, info[i].y, info[i].width, info[i].height);
    m.primary = info[i].primary != 0;
    list.push_back(m);
  }
  XRRFreeMonitors(info);
  return list;
}

std::vector<Monitor> xinerama_heads(X11Connection* c) {
  std::vector<Monitor> list;
  if (!c->xinerama) return list;
  int count = 0;
  XineramaScreenInfo* heads = XineramaQueryScreens(c->display, &count);
  if (heads == nullptr) return list;
  for (int i = 0; i < count; ++i) {
    Monitor m;
    // Xinerama reports no primary head, so pick_monitors makes the first one primary when this
    // list is used.
    m.rect = rect_of(heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height);
    list.push_back(m);
  }
  XFree(heads);
  return list;
}

}  // namespace

std::vector<Monitor> monitors() {
  X11Connection* c = x11();
  if (c == nullptr) return {};
  const RECT screen = rect_of(0, 0, DisplayWidth(c->display, c->screen),
                              DisplayHeight(c->display, c->screen));
  return pick_monitors(randr_monitors(c), xinerama_heads(c), screen);
}

RECT primary_monitor() {
  for (const Monitor& m : monitors())
    if (m.primary) return m.rect;
  X11Connection* c = x11();
  if (c == nullptr) return RECT{0, 0, 0, 0};
  return rect_of(0, 0, DisplayWidth(c->display, c->screen), DisplayHeight(c->display, c->screen));
}

int xinerama_head_of(const RECT& rect) {
  X11Connection* c = x11();
  if (c == nullptr) return -1;
  // Only an exact rectangle match counts, and the index is the head's position in Xinerama's
  // order.
  const std::vector<Monitor> heads = xinerama_heads(c);
  for (size_t i = 0; i < heads.size(); ++i)
    if (same_rect(heads[i].rect, rect)) return static_cast<int>(i);
  return -1;
}

}  // namespace platform::x11
