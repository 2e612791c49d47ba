// The pixel format the program asks for, written out for the platform's
// tests (the framework builds the same request in framework::pixel_format_request):
// 32 bits of everything, 32 auxiliary buffers, stereo, the overlay layer type.
#pragma once

#include "platform/gl/gl_binding.h"

namespace test_support {

inline PIXELFORMATDESCRIPTOR program_pixel_format_request() {
  PIXELFORMATDESCRIPTOR r{};
  r.nSize = sizeof r;
  r.nVersion = 1;
  r.dwFlags = PFD_DOUBLEBUFFER | PFD_STEREO | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
              PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED;
  r.iPixelType = PFD_TYPE_RGBA;
  r.cColorBits = r.cAlphaBits = r.cAccumBits = r.cDepthBits = r.cStencilBits = r.cAuxBuffers = 32;
  r.iLayerType = PFD_OVERLAY_PLANE;
  return r;
}

}  // namespace test_support
