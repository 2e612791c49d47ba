// The offscreen backend over EGL: OpenGL without any display. A window is a
// record whose client area is an offscreen picture (an EGL pbuffer on Mesa's
// surfaceless platform); the "screen" is a picture of a size the program
// chooses, so a full-screen window covers exactly that picture. No events
// arrive, no pointer moves, and no message box can be shown.
#pragma once

#include <string>

#include "platform/backend/window_backend.h"

namespace platform::egl {

class EglOffscreenBackend : public platform::WindowBackend {
 public:
  // The size the backend reports as the screen's; full-screen windows take it.
  virtual void set_screen_size(int width, int height) = 0;
  // Opens the EGL display if it is not open yet. False when offscreen OpenGL
  // is not available; `why` then tells the cause in one line.
  virtual bool available(std::string* why) = 0;
};

// The process's offscreen backend; it opens EGL on first use. A program
// selects it at start-up: framework::initialise_module(egl_offscreen_backend()).
EglOffscreenBackend& egl_offscreen_backend();

// What EGL itself reports current on this thread: a context, and a draw
// surface. Lets tests see the backend's releases without EGL's headers.
bool egl_context_current();
bool egl_draw_surface_current();

}  // namespace platform::egl
