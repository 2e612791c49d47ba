#include "platform/window_backend.h"

#include <cstdio>

#include "platform/headless_backend.h"

namespace {

platform::WindowBackend* installed = nullptr;
platform::WindowBackend* linked_default = nullptr;

// What a program without any display backend gets: no window can be made
// and no box shown, and it says so once.
platform::WindowBackend& no_display_backend() {
  static platform::HeadlessBackend* backend = [] {
    std::fputs("platform: no display backend is linked into this program\n", stderr);
    auto* b = new platform::HeadlessBackend();
    b->refuse_windows = true;
    b->message_box_answer = -1;
    return b;
  }();
  return *backend;
}

}  // namespace

platform::WindowBackend& platform::window_backend() {
  if (installed) return *installed;
  if (linked_default) return *linked_default;
  return no_display_backend();
}

platform::WindowBackend* platform::set_window_backend(platform::WindowBackend* backend) {
  platform::WindowBackend* previous = installed;
  installed = backend;
  return previous;
}

void platform::set_default_window_backend(platform::WindowBackend* backend) {
  linked_default = backend;
}
