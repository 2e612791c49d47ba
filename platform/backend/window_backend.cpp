/*
 * Holds the process-wide choice of window backend. window_backend() returns the selected one.
 * While none is selected, it returns a fallback that refuses windows, pointer grabs, formats and
 * contexts, and prints one notice to stderr the first time a window or box is asked for.
 * set_window_backend swaps the pointer and returns the previous one so that a caller can put it
 * back.
 */
#include "platform/backend/window_backend.h"

#include <cstdio>

namespace {

// What a program gets before it selects a backend: no window can be made,
// no box shown, no format offered, and it says so once.
class NoDisplayBackend : public platform::WindowBackend {
 public:
  // Refusing here is what makes window creation fail before a backend is selected; the notice is
  // printed at most once.
  bool create_window(PlatformWindow*) override {
    say_once();
    return false;
  }
  void destroy_window(PlatformWindow*) override {}
  void show_window(PlatformWindow*, bool) override {}
  void set_title(PlatformWindow*) override {}
  void move_window(PlatformWindow*) override {}
  bool window_screen_rect(PlatformWindow*, RECT*) override { return false; }
  void pump_events() override {}
  void wait_events(int) override {}
  bool grab_pointer(PlatformWindow*) override { return false; }
  void ungrab_pointer() override {}
  bool cursor_pos(POINT* point) override {
    *point = POINT{0, 0};
    // Reports the origin but returns false, so callers know no position was read.
    return false;
  }
  bool set_cursor_pos(int, int) override { return false; }
  PlatformWindow* foreground_window() override { return nullptr; }
  int screen_width() override { return 0; }
  int screen_height() override { return 0; }
  void fill_rect(PlatformWindow*, const RECT&, DWORD) override {}
  void draw_line(PlatformWindow*, int, int, int, int, DWORD) override {}
  void draw_text(PlatformWindow*, int, int, const std::string&, DWORD) override {}
  int text_height() override { return 0; }
  int text_width(const std::string&) override { return 0; }
  void put_image(PlatformWindow*, int, int, int, int, const uint32_t*, int) override {}
  void flush() override {}
  const std::vector<platform::PixelFormatCandidate>& pixel_formats() override {
    static const std::vector<platform::PixelFormatCandidate> none;
    return none;
  }
  bool set_pixel_format(PlatformWindow*, int) override { return false; }
  void* create_context(int) override { return nullptr; }
  void delete_context(void*) override {}
  // Releasing with a null context succeeds; binding any real context fails.
  bool make_current(PlatformWindow*, void* context) override { return context == nullptr; }
  bool swap_buffers(PlatformWindow*) override { return false; }
  int message_box(PlatformWindow*, const std::string&, const std::string&, UINT) override {
    say_once();
    return -1;
  }

 private:
  void say_once() {
    if (said_) return;
    said_ = true;
    std::fputs("platform: no display backend was selected\n", stderr);
  }
  bool said_ = false;
};

NoDisplayBackend& no_display_backend() {
  // Made on first use and never deleted, so late callers during exit still find it.
  static auto* backend = new NoDisplayBackend();
  return *backend;
}

// Not owned: the caller keeps the backend alive while it is selected.
platform::WindowBackend* selected = nullptr;

}  // namespace

platform::WindowBackend& platform::window_backend() {
  return selected ? *selected : no_display_backend();
}

platform::WindowBackend* platform::set_window_backend(platform::WindowBackend* backend) {
  platform::WindowBackend* previous = selected;
  selected = backend;
  return previous;
}
