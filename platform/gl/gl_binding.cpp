// The OpenGL window binding: pixel formats on window device contexts and
// rendering contexts, handed to the backend (GLX in platform/x11/).

#include "platform/gl/gl_binding.h"

#include <cstdio>

#include "platform/gdi/device_context_registry.h"
#include "platform/backend/handle_registry.h"
#include "platform/gl/pixel_format.h"
#include "platform/backend/window_backend.h"
#include "platform/backend/window_record.h"

// Holds the pixel format the context was created for, which wglMakeCurrent requires the window to
// share, and the backend's native context.
struct GlContext {
  int format = 0;
  void* native = nullptr;
};

namespace {

// Every context from wglCreateContext stays registered here until wglDeleteContext removes it, and
// handles are resolved through this registry.
platform::HandleRegistry<GlContext>& live_contexts() {
  return platform::HandleRegistry<GlContext>::live();
}

// The context and window last made current by wglMakeCurrent. release_current always clears both
// together.
GlContext* current_context = nullptr;
PlatformWindow* current_window = nullptr;

GlContext* context_from_handle(HGLRC rc) {
  return live_contexts().find(rc);
}

// The window behind a window device context, or null.
PlatformWindow* window_of(HDC dc) {
  DeviceContext* record = platform::device_context_from_handle(dc);
  // Memory device contexts are refused, so only a window's device context can take a GL pixel
  // format, a context or a buffer swap.
  if (record == nullptr || record->memory) return nullptr;
  return platform::window_from_handle(record->window);
}

// The backend is only asked to drop its current context when one is recorded, but both pointers
// are cleared either way.
void release_current() {
  if (current_context) platform::window_backend().make_current(nullptr, nullptr);
  current_context = nullptr;
  current_window = nullptr;
}

}  // namespace

void platform::forget_window_gl(PlatformWindow* w) {
  // Releasing the context here means current_window never keeps pointing at the window passed in.
  if (current_window == w) release_current();
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) {
  // Unlike SetPixelFormat, any existing device context passes here, memory ones included.
  if (request == nullptr || platform::device_context_from_handle(dc) == nullptr) return 0;
  const auto& formats = platform::window_backend().pixel_formats();
  const int format = platform::choose_pixel_format(formats, *request);
  // With no formats at all the backend has already said why.
  if (format == 0 && !formats.empty()) {
    // The message gives the requested pixel type and colour depth and is flushed at once.
    std::fprintf(stderr,
                 "no pixel format fits the request (%s, %d colour bits): %zu formats offered, "
                 "none of that pixel type for drawing to a window with OpenGL\n",
                 request->iPixelType == PFD_TYPE_RGBA ? "RGBA" : "colour index",
                 request->cColorBits, formats.size());
    std::fflush(stderr);
  }
  return format;
}

int DescribePixelFormat(HDC dc, int format, UINT size, PIXELFORMATDESCRIPTOR* out) {
  if (platform::device_context_from_handle(dc) == nullptr) return 0;
  const auto& formats = platform::window_backend().pixel_formats();
  const int count = static_cast<int>(formats.size());
  if (out != nullptr) {
    // With a null out only the count is returned. Otherwise format is 1-based, so format 3 copies
    // formats[2], and an out-of-range index or short buffer returns 0.
    if (format < 1 || format > count || size < sizeof(PIXELFORMATDESCRIPTOR)) return 0;
    *out = formats[static_cast<size_t>(format - 1)].pfd;
  }
  return count;
}

// The descriptor argument is ignored; only the index matters.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
  PlatformWindow* w = window_of(dc);
  if (w == nullptr) return FALSE;
  const int count = static_cast<int>(platform::window_backend().pixel_formats().size());
  if (format < 1 || format > count) return FALSE;
  // A window's pixel format is set once.
  if (w->pixel_format != 0) return w->pixel_format == format ? TRUE : FALSE;
  // Only the first setting reaches the backend. The index is recorded on the window and its device
  // context only after the backend accepts it.
  if (!platform::window_backend().set_pixel_format(w, format)) return FALSE;
  w->pixel_format = format;
  w->dc->pixel_format = format;
  return TRUE;
}

HGLRC wglCreateContext(HDC dc) {
  PlatformWindow* w = window_of(dc);
  // A context can only be created after SetPixelFormat, and it is tied to that format.
  if (w == nullptr || w->pixel_format == 0) return nullptr;
  void* native = platform::window_backend().create_context(w->pixel_format);
  if (native == nullptr) return nullptr;
  auto* rc = new GlContext();
  rc->format = w->pixel_format;
  rc->native = native;
  live_contexts().add(rc);
  return rc;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
  if (context == nullptr) {
    release_current();
    return TRUE;
  }
  GlContext* rc = context_from_handle(context);
  PlatformWindow* w = window_of(dc);
  // The window's format must equal the one the context was created for.
  if (rc == nullptr || w == nullptr || w->pixel_format != rc->format) return FALSE;
  // If the backend refuses, the previously recorded context and window stay as they were.
  if (!platform::window_backend().make_current(w, rc->native)) return FALSE;
  current_context = rc;
  current_window = w;
  return TRUE;
}

BOOL wglDeleteContext(HGLRC context) {
  GlContext* rc = context_from_handle(context);
  if (rc == nullptr) return FALSE;
  // Releasing before deletion keeps current_context from pointing at the freed context.
  if (current_context == rc) release_current();
  platform::window_backend().delete_context(rc->native);
  live_contexts().remove(rc);
  delete rc;
  return TRUE;
}

BOOL SwapBuffers(HDC dc) {
  PlatformWindow* w = window_of(dc);
  // Memory device contexts and windows without a pixel format fail.
  if (w == nullptr || w->pixel_format == 0) return FALSE;
  return platform::window_backend().swap_buffers(w) ? TRUE : FALSE;
}
