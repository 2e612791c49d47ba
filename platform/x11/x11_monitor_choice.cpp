/*
 * Monitor geometry as plain rectangle arithmetic. pick_monitors settles on one list with exactly
 * one primary entry. monitor_for finds the monitor a rectangle belongs to. place_box uses it to
 * centre a box and then clamps the box inside that monitor.
 */
#include "platform/x11/x11_monitor_choice.h"

#include <algorithm>

namespace platform::x11 {

std::vector<Monitor> pick_monitors(const std::vector<Monitor>& randr,
                                   const std::vector<Monitor>& xinerama, const RECT& screen) {
  std::vector<Monitor> list;
  // A list with more than one entry wins over a single one, and RandR wins ties. The screen
  // fallback means the list is never empty below.
  if (randr.size() > 1)
    list = randr;
  else if (xinerama.size() > 1)
    list = xinerama;
  else if (!randr.empty())
    list = randr;
  else if (!xinerama.empty())
    list = xinerama;
  else
    list.push_back(Monitor{screen, true});
  bool has_primary = false;
  // Only the first flagged entry stays primary. If none is flagged, the first entry becomes
  // primary.
  for (Monitor& m : list) {
    if (m.primary && has_primary) m.primary = false;
    has_primary = has_primary || m.primary;
  }
  if (!has_primary) list.front().primary = true;
  return list;
}

const Monitor* monitor_for(const std::vector<Monitor>& list, const RECT& rect) {
  const Monitor* best = nullptr;
  long best_area = 0;
  // Right and bottom are exclusive. For example, a rect from 100 to 300 has centre 200.
  const LONG cx = rect.left + (rect.right - rect.left) / 2;
  const LONG cy = rect.top + (rect.bottom - rect.top) / 2;
  for (const Monitor& m : list)
    if (cx >= m.rect.left && cx < m.rect.right && cy >= m.rect.top && cy < m.rect.bottom)
      return &m;
  for (const Monitor& m : list) {
    const long w = std::min(rect.right, m.rect.right) - std::max(rect.left, m.rect.left);
    const long h = std::min(rect.bottom, m.rect.bottom) - std::max(rect.top, m.rect.top);
    // Only a strictly larger overlap replaces the best, so among equal overlaps the earlier
    // monitor wins.
    if (w > 0 && h > 0 && w * h > best_area) {
      best = &m;
      best_area = w * h;
    }
  }
  if (best) return best;
  for (const Monitor& m : list)
    if (m.primary) return &m;
  return list.empty() ? nullptr : &list.front();
}

POINT centred_in(const RECT& area, int width, int height) {
  return POINT{area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2};
}

POINT place_box(const std::vector<Monitor>& list, const RECT* owner, int width, int height) {
  const Monitor* home = nullptr;
  if (owner) {
    home = monitor_for(list, *owner);
  } else {
    for (const Monitor& m : list)
      if (m.primary) home = &m;
    if (home == nullptr && !list.empty()) home = &list.front();
  }
  if (home == nullptr) return owner ? centred_in(*owner, width, height) : POINT{0, 0};
  const RECT& area = home->rect;
  // With an owner, the box is centred on the owner's rectangle, not on the monitor.
  POINT p = centred_in(owner ? *owner : area, width, height);
  // Inside the monitor, the top-left corner first when the box is larger.
  p.X = std::max(std::min(p.X, area.right - width), area.left);
  p.Y = std::max(std::min(p.Y, area.bottom - height), area.top);
  return p;
}

bool same_rect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace platform::x11
