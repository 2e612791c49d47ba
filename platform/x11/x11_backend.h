// The X11/GLX window backend.
#pragma once

#include "platform/window_backend.h"

// The process's X11 backend; it connects to the display on first use.
platform::WindowBackend& x11_window_backend();
