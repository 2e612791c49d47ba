// The framework's module initialisation, the first step of a program's
// start-up: the display backend the program chose is selected, so the
// OpenGL binding and the windows have a display to work on, and
// floating-point exceptions are masked for the whole run, so arithmetic
// yields infinities and NaNs instead of trapping.
//
// The choice is the program's: the gallery and the examples pass the X11
// backend (platform/x11/x11_backend.h), shell-render the EGL offscreen one
// (platform/egl/egl_backend.h), unit tests a platform::HeadlessBackend.
#pragma once

#include "platform/backend/window_backend.h"

namespace framework {

void initialise_module(platform::WindowBackend& backend);

}  // namespace framework
