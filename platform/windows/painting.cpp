// Invalid areas, paint messages and window device contexts.

#include <algorithm>

#include "platform/gdi/device_context_registry.h"
#include "platform/windows/window.h"
#include "platform/backend/window_backend.h"
#include "platform/backend/window_record.h"

namespace {

// Clamps a rectangle to the client area without checking the result: on a 100 by 50 window
// {-5,-5,10,10} becomes {0,0,10,10}, while {120,0,130,10} becomes {120,0,100,10}, which empty
// reports as empty.
RECT clipped_to_client(const PlatformWindow* w, const RECT& r) {
  return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0),
              std::min<LONG>(r.right, w->width), std::min<LONG>(r.bottom, w->height)};
}

// A zero or negative width or height counts as empty.
bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// Keeps one bounding rectangle per window rather than a list of areas; a null area means the whole
// client area.
void platform::invalidate_window(PlatformWindow* w, const RECT* area, bool erase) {
  if (w == nullptr) return;
  const RECT r = clipped_to_client(w, area ? *area : RECT{0, 0, w->width, w->height});
  // An area wholly outside the client area changes nothing, not even the erase flag.
  if (empty(r)) return;
  if (!w->invalid) {
    w->invalid = true;
    w->invalid_rect = r;
  } else {
    RECT& u = w->invalid_rect;
    // Union as a bounding box: {0,0,10,10} and {50,50,60,60} give {0,0,60,60}, so the gap between
    // them is repainted too.
    u = RECT{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
             std::max(u.bottom, r.bottom)};
  }
  // The erase request stays set until BeginPaint, even if a later invalidation passes no erase.
  if (erase) w->erase_pending = true;
}

void platform::window_resized_by_system(PlatformWindow* w, int width, int height) {
  // An unchanged size returns early, so no WM_SIZE is queued and nothing is repainted.
  if (w == nullptr || (w->width == width && w->height == height)) return;
  w->width = width;
  w->height = height;
  // The new width goes in the low word of the LPARAM and the height in the high word.
  platform::queue_input_message(w, WM_SIZE, 0, MAKELPARAM(width, height), POINT{0, 0});
  platform::invalidate_window(w, nullptr, true);
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  // A null handle invalidates the whole client area of every top-level window, and the rectangle
  // is ignored.
  if (window == nullptr) {
    for (PlatformWindow* w : platform::all_windows())
      if (platform::is_top_level(w)) platform::invalidate_window(w, nullptr, erase != FALSE);
    return TRUE;
  }
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr) return FALSE;
  platform::invalidate_window(w, rect, erase != FALSE);
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr) return FALSE;
  if (w->invalid) SendMessageA(window, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr || paint == nullptr) return nullptr;
  // With nothing invalid, for example when called outside a paint request, the whole client area
  // is reported.
  const RECT area = w->invalid ? w->invalid_rect : RECT{0, 0, w->width, w->height};
  const bool erase = w->erase_pending;
  // Validate first: a procedure that invalidates while painting asks for
  // another paint.
  w->invalid = false;
  w->erase_pending = false;
  HDC dc = w->dc.get();
  paint->hdc = dc;
  paint->rcPaint = area;
  paint->fErase = FALSE;
  if (erase) {
    const LRESULT erased = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // A nonzero answer means the procedure erased the background, so fErase tells the paint code
    // whether erasing is still left to do.
    paint->fErase = erased ? FALSE : TRUE;
  }
  // The window is looked up again because the WM_ERASEBKGND handler may have destroyed it; then
  // null is returned.
  return platform::window_from_handle(window) ? dc : nullptr;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (platform::window_from_handle(window) == nullptr || paint == nullptr) return FALSE;
  platform::window_backend().flush();
  return TRUE;
}

HDC GetDC(HWND window) {
  if (window == nullptr) return platform::screen_device_context();
  PlatformWindow* w = platform::window_from_handle(window);
  return w ? w->dc.get() : nullptr;
}

int ReleaseDC(HWND window, HDC dc) {
  DeviceContext* record = platform::device_context_from_handle(dc);
  // Unknown handles and memory contexts give 0; nothing is freed here, the call only checks that
  // the handle is the window's own context or the screen's.
  if (record == nullptr || record->memory) return 0;
  if (window == nullptr) return record == platform::screen_device_context() ? 1 : 0;
  PlatformWindow* w = platform::window_from_handle(window);
  return (w && w->dc.get() == record) ? 1 : 0;
}
