/*
 * Implements the test backend by recording calls instead of reaching a display. create_window only
 * hands out increasing native ids, or fails when refuse_windows is set. Input queued by inject
 * reaches the message queue only on the next pump_events, stamped with the current cursor. Drawing
 * calls append DrawOp entries, and the GL binding checks format indices against `formats` and
 * counts contexts and swaps.
 */
#include "platform/backend/headless_backend.h"

#include <algorithm>
#include <thread>

#include "platform/backend/window_record.h"

namespace {

// Builds one offered format: every entry draws to a window with OpenGL in RGBA, so only the extra
// flags and bit counts vary. Other fields stay zero from the value-initialised pfd.
platform::PixelFormatCandidate format(DWORD flags, BYTE colour, BYTE alpha, BYTE depth,
                                      BYTE stencil, BYTE accum) {
  platform::PixelFormatCandidate c;
  c.pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  c.pfd.nVersion = 1;
  c.pfd.dwFlags = flags | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  c.pfd.iPixelType = PFD_TYPE_RGBA;
  c.pfd.cColorBits = colour;
  c.pfd.cAlphaBits = alpha;
  c.pfd.cDepthBits = depth;
  c.pfd.cStencilBits = stencil;
  c.pfd.cAccumBits = accum;
  return c;
}

}  // namespace

// The six formats are numbered 1 to 6 in this order, by the 1-based indexing of pixel_formats; for
// example, format 3 is double buffered 24-bit colour with no depth buffer.
platform::HeadlessBackend::HeadlessBackend() {
  // A small choice like a software renderer's: single and double buffered,
  // with and without depth, stencil and accumulation.
  formats = {
      format(0, 24, 0, 0, 0, 0),
      format(0, 32, 8, 24, 8, 0),
      format(PFD_DOUBLEBUFFER, 24, 0, 0, 0, 0),
      format(PFD_DOUBLEBUFFER, 32, 8, 0, 0, 0),
      format(PFD_DOUBLEBUFFER, 32, 8, 24, 8, 0),
      format(PFD_DOUBLEBUFFER, 32, 8, 24, 8, 64),
  };
}

void platform::HeadlessBackend::inject(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only queued here; nothing reaches the message queue until pump_events runs.
  pending_.push_back(Pending{window, message, wparam, lparam});
}

bool platform::HeadlessBackend::create_window(PlatformWindow* w) {
  if (refuse_windows) return false;
  w->native = next_native_++;
  return true;
}

// Clears every pointer the backend keeps to the window, so grabbed, foreground and current_window
// never name a destroyed record.
void platform::HeadlessBackend::destroy_window(PlatformWindow* w) {
  if (grabbed == w) grabbed = nullptr;
  if (foreground == w) foreground = nullptr;
  if (current_window == w) current_window = nullptr;
  w->native = 0;
}

void platform::HeadlessBackend::show_window(PlatformWindow* w, bool show) {
  if (show) shown.push_back(w);
}

void platform::HeadlessBackend::pump_events() {
  while (!pending_.empty()) {
    // The entry is copied before pop_front, because a reference to it would dangle; entries are
    // delivered in the order injected.
    const Pending p = pending_.front();
    pending_.pop_front();
    platform::queue_input_message(p.window, p.message, p.wparam, p.lparam, cursor);
  }
}

void platform::HeadlessBackend::wait_events(int timeout_ms) {
  // Nothing arrives by itself; a wait only lets time pass for timers.
  const int ms = timeout_ms < 0 ? 10 : std::min(timeout_ms, 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool platform::HeadlessBackend::grab_pointer(PlatformWindow* w) {
  grabbed = w;
  ++grabs;
  return true;
}

void platform::HeadlessBackend::ungrab_pointer() { grabbed = nullptr; }

bool platform::HeadlessBackend::cursor_pos(POINT* point) {
  *point = cursor;
  return true;
}

bool platform::HeadlessBackend::set_cursor_pos(int x, int y) {
  // Clamps the point onto the screen: with 1024 by 768, (2000, -5) becomes (1023, 0).
  cursor = POINT{std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1)};
  return true;
}

PlatformWindow* platform::HeadlessBackend::foreground_window() {
  // Going through the registry yields null once the window the test named has been destroyed.
  return platform::window_from_handle(foreground);
}

void platform::HeadlessBackend::fill_rect(PlatformWindow* w, const RECT& rect, DWORD colour) {
  drawn.push_back(DrawOp{DrawOp::kFill, w, rect, "", colour});
}

void platform::HeadlessBackend::draw_line(PlatformWindow* w, int x0, int y0, int x1, int y1,
                                          DWORD colour) {
  drawn.push_back(DrawOp{DrawOp::kLine, w, RECT{x0, y0, x1, y1}, "", colour});
}

void platform::HeadlessBackend::draw_text(PlatformWindow* w, int x, int y, const std::string& text,
                                DWORD colour) {
  // The recorded area uses the fixed metrics: "abc" at (10, 20) covers (10, 20, 28, 33).
  drawn.push_back(DrawOp{DrawOp::kText, w,
                         RECT{x, y, x + text_width(text), y + text_height()}, text, colour});
}

void platform::HeadlessBackend::put_image(PlatformWindow* w, int x, int y, int image_width,
                                int image_height, const uint32_t*, int) {
  drawn.push_back(
      DrawOp{DrawOp::kImage, w, RECT{x, y, x + image_width, y + image_height}, "", 0});
}

bool platform::HeadlessBackend::set_pixel_format(PlatformWindow*, int format_index) {
  // Accepts any index from 1 to formats.size() for any window without storing it; 0 fails.
  return format_index >= 1 && format_index <= static_cast<int>(formats.size());
}

void* platform::HeadlessBackend::create_context(int format_index) {
  // Each context is a heap int holding its format index; contexts_alive lets a test check that
  // creates and deletes match.
  ++contexts_alive;
  return new int(format_index);
}

void platform::HeadlessBackend::delete_context(void* context) {
  --contexts_alive;
  delete static_cast<int*>(context);
}

bool platform::HeadlessBackend::make_current(PlatformWindow* w, void* context) {
  current_window = w;
  current_context = context;
  return true;
}

bool platform::HeadlessBackend::swap_buffers(PlatformWindow*) {
  ++swaps;
  return true;
}

int platform::HeadlessBackend::message_box(PlatformWindow* owner, const std::string& text,
                                 const std::string& caption, UINT type) {
  boxes.push_back(Box{owner, text, caption, type});
  return message_box_answer;
}
