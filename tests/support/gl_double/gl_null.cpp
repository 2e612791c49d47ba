// The do-nothing OpenGL double for benchmarks: every entry point returns at
// once, so a benchmark measures only the caller's own work.
#include <GL/gl.h>
#include <GL/glu.h>

#include "tests/support/gl_double/gl_entries.h"

namespace {
// Shared by glGenTextures and glGenLists, so the names they hand out never repeat each other; it
// starts at 1, and 0 is never handed out.
unsigned int next_name = 1;
}

#define GL_NULL_ENTRY(ret, name, params, ...) \
  extern "C" ret name params {}
// Every table entry becomes an empty function with the table's signature; the recorded values are
// dropped.
GL_DOUBLE_ENTRIES(GL_NULL_ENTRY)

extern "C" void glGenTextures(GLsizei n, GLuint* textures) {
  for (GLsizei i = 0; i < n; ++i) textures[i] = next_name++;
}
extern "C" void glDeleteTextures(GLsizei, const GLuint*) {}
// One name is taken whatever the range; a range of zero or less gives 0.
extern "C" GLuint glGenLists(GLsizei range) { return range > 0 ? next_name++ : 0; }
extern "C" void glLightfv(GLenum, GLenum, const GLfloat*) {}
extern "C" void glMaterialfv(GLenum, GLenum, const GLfloat*) {}
extern "C" void glGetIntegerv(GLenum pname, GLint* values) {
  // The count of zeros follows what the query writes: 4 for viewport and scissor box, 2 for
  // polygon mode, 1 otherwise.
  const int n = pname == GL_VIEWPORT || pname == GL_SCISSOR_BOX ? 4 : pname == GL_POLYGON_MODE ? 2 : 1;
  for (int i = 0; i < n; ++i) values[i] = 0;
}
extern "C" void glGetTexEnviv(GLenum, GLenum, GLint* values) { values[0] = 0; }
extern "C" void glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid*) {}
extern "C" void glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                             const GLvoid*) {}
extern "C" GLint gluBuild2DMipmaps(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum,
                                   const void*) {
  return 0;
}
