// Reading back the frame the gallery has just drawn, for the tools and tests
// that keep or compare pictures (kept apart from the start-up, which the
// unit tests link against the recording OpenGL double).
#include <GL/gl.h>

#include <cstddef>

#include "gallery/gallery_start.h"
#include "framework/render/window_size.h"

bool gallery::read_frame_rgb(std::vector<unsigned char>& rgb) {
  rgb.assign(std::size_t(WIDTH) * std::size_t(HEIGHT) * 3, 0);
  GLint draw_buffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
  glReadBuffer(static_cast<GLenum>(draw_buffer));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The frame leaves error flags of its own (the program never reads them);
  // only the read-back's matter here.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return glGetError() == GL_NO_ERROR;
}
