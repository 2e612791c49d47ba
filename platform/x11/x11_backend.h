// The X11/GLX window backend.
#pragma once

#include "platform/backend/window_backend.h"

namespace platform::x11 {

// The process's X11 backend; it connects to the display on first use.
WindowBackend& x11_window_backend();

}  // namespace platform::x11
