// Compiled into every program that links the X11 backend: makes it the
// program's default backend before main runs.
#include "platform/x11/x11_backend.h"

namespace {

const bool x11_backend_selected = [] {
  platform::set_default_window_backend(&platform::x11::x11_window_backend());
  return true;
}();

}  // namespace
