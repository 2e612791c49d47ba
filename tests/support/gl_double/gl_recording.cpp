/*
 * Keeps one process-wide log of the GL and GLU calls made by the code under test, in call order.
 * Table entries go through record, which turns each value into a double and hands it to add; the
 * hand-written entry points call add directly and then append array elements or pixel bytes to the
 * Call it returns. add checks the keep_only filter first, and a filtered call goes into a
 * throwaway Call, so the appending still works. Texture and list names come from two counters that
 * clear resets to 1. Queries answer zeros, and unsigned-byte pixel reads give black.
 */
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "tests/support/gl_double/gl_entries.h"
#include "tests/support/gl_double/gl_record.h"

namespace gl_record {
namespace {

// A function-local static is built on first use, so the log exists even when a call is recorded
// during another file's static initialisation.
std::vector<Call>& log() {
  static std::vector<Call> calls;
  return calls;
}

unsigned int next_texture = 1;
unsigned int next_list = 1;

std::vector<std::string>& kept() {
  static std::vector<std::string> names;
  return names;
}

// An empty filter keeps every call; otherwise the name is compared with each kept name in turn.
bool is_kept(const char* name) {
  if (kept().empty()) return true;
  for (const std::string& k : kept())
    if (std::strcmp(k.c_str(), name) == 0) return true;
  return false;
}

Call& add(const char* name, std::initializer_list<double> args) {
  if (!is_kept(name)) {
    static Call dropped;  // written to and forgotten
    // Resetting drops the values appended by the previous dropped call, so the throwaway Call does
    // not keep growing.
    dropped = Call{};
    return dropped;
  }
  // The returned reference holds only until the next call is recorded, because push_back may move
  // the log; each caller finishes with it first.
  log().push_back(Call{name, std::vector<double>(args), {}});
  return log().back();
}

// Bytes in one uploaded image, rows padded to the default unpack alignment (4).
size_t image_bytes(GLsizei width, GLsizei height, GLenum format) {
  // For example, width 3 in GL_RGB is 9 bytes, padded to 12 per row, so a height of 2 gives 24
  // bytes.
  size_t components = 4;
  switch (format) {
    case GL_RGB: case GL_BGR: components = 3; break;
    case GL_LUMINANCE: case GL_ALPHA: case GL_RED: components = 1; break;
    case GL_LUMINANCE_ALPHA: components = 2; break;
    default: components = 4; break;
  }
  // A zero or negative size gives 0 bytes, so nothing is copied or cleared.
  if (width <= 0 || height <= 0) return 0;
  const size_t row = (size_t(width) * components + 3) / 4 * 4;
  return row * size_t(height);
}

void attach_pixels(Call& call, GLsizei width, GLsizei height, GLenum format, const void* data) {
  // With no pixel data, the call keeps an empty data vector.
  if (!data) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  call.data.assign(bytes, bytes + image_bytes(width, height, format));
}

// Records a call whose arguments are all plain numbers.
template <typename... A>
Call& record(const char* name, A... args) {
  // With no values, the list is empty and the Call has no args.
  return add(name, {static_cast<double>(args)...});
}

}  // namespace

const std::vector<Call>& calls() { return log(); }

// The list is taken by value and moved in; an empty list turns filtering off.
void keep_only(std::vector<std::string> names) { kept() = std::move(names); }

// The keep_only filter is left as it is.
void clear() {
  log().clear();
  next_texture = 1;
  next_list = 1;
}

std::vector<Call> named(const std::string& name) {
  std::vector<Call> out;
  for (const Call& c : log())
    if (c.name == name) out.push_back(c);
  return out;
}

size_t count(const std::string& name) {
  size_t n = 0;
  for (const Call& c : log()) n += c.name == name;
  return n;
}

std::string describe(const Call& call) {
  std::string text = call.name + "(";
  char buf[64];
  for (size_t i = 0; i < call.args.size(); ++i) {
    // %.9g keeps enough digits to tell floats apart, so 0.1f prints as 0.100000001.
    std::snprintf(buf, sizeof buf, "%s%.9g", i ? ", " : "", call.args[i]);
    text += buf;
  }
  return text + ")";
}

// Only the texture counter moves; a later clear puts it back to 1.
void set_next_texture_name(unsigned int name) { next_texture = name; }

}  // namespace gl_record

using gl_record::add;
using gl_record::record;

// The GNU ## form drops the comma when an entry has no values, so glEnd expands to
// record("glEnd").
#define GL_RECORD_ENTRY(ret, name, params, ...) \
  extern "C" ret name params { record(#name, ##__VA_ARGS__); }
GL_DOUBLE_ENTRIES(GL_RECORD_ENTRY)

extern "C" void glGenTextures(GLsizei n, GLuint* textures) {
  // Only the count is logged; the names given out come from the texture counter.
  add("glGenTextures", {double(n)});
  for (GLsizei i = 0; i < n; ++i) textures[i] = gl_record::next_texture++;
}

extern "C" void glDeleteTextures(GLsizei n, const GLuint* textures) {
  // The deleted names follow the count, so deleting {5, 7} logs (2, 5, 7).
  gl_record::Call& c = add("glDeleteTextures", {double(n)});
  for (GLsizei i = 0; i < n; ++i) c.args.push_back(textures[i]);
}

extern "C" GLuint glGenLists(GLsizei range) {
  add("glGenLists", {double(range)});
  const GLuint first = gl_record::next_list;
  // The counter moves by the whole range, so a range's lists are numbered in a row: glGenLists(3)
  // returns 1, and the next call returns 4.
  gl_record::next_list += range > 0 ? GLuint(range) : 0;
  return range > 0 ? first : 0;
}

extern "C" void glLightfv(GLenum light, GLenum pname, const GLfloat* p) {
  gl_record::Call& c = add("glLightfv", {double(light), double(pname)});
  // This is the number of floats read through p: 3 for the spot direction, 4 for colours and
  // position, 1 for anything else.
  const int n = pname == GL_SPOT_DIRECTION ? 3
                : (pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR ||
                   pname == GL_POSITION)
                    ? 4
                    : 1;
  for (int i = 0; i < n; ++i) c.args.push_back(p[i]);
}

extern "C" void glMaterialfv(GLenum face, GLenum pname, const GLfloat* p) {
  gl_record::Call& c = add("glMaterialfv", {double(face), double(pname)});
  const int n = pname == GL_SHININESS ? 1 : pname == GL_COLOR_INDEXES ? 3 : 4;
  for (int i = 0; i < n; ++i) c.args.push_back(p[i]);
}

// State queries answer zeros: a routine under test that saves and restores
// state then puts back zeros, which the test can read in the log.
namespace {
int state_values(GLenum pname) {
  switch (pname) {
    case GL_VIEWPORT: case GL_SCISSOR_BOX: return 4;
    case GL_POLYGON_MODE: return 2;
    default: return 1;
  }
}
}  // namespace

extern "C" void glGetIntegerv(GLenum pname, GLint* values) {
  add("glGetIntegerv", {double(pname)});
  // As many zeros are written as the query returns values.
  for (int i = 0; i < state_values(pname); ++i) values[i] = 0;
}

extern "C" void glGetTexEnviv(GLenum target, GLenum pname, GLint* values) {
  add("glGetTexEnviv", {double(target), double(pname)});
  values[0] = 0;
}

// Reading pixels back gives black.
extern "C" void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, GLvoid* pixels) {
  add("glReadPixels", {double(x), double(y), double(width), double(height), double(format),
                       double(type)});
  // Only unsigned-byte reads are cleared, sized by image_bytes with its 4-byte row padding; any
  // other type leaves the buffer untouched.
  if (type == GL_UNSIGNED_BYTE && width > 0 && height > 0)
    std::memset(pixels, 0, gl_record::image_bytes(width, height, format));
}

extern "C" void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const GLvoid* pixels) {
  gl_record::Call& c = add("glTexImage2D", {double(target), double(level), double(internal),
                                            double(width), double(height), double(border),
                                            double(format), double(type)});
  gl_record::attach_pixels(c, width, height, format, pixels);
}

extern "C" GLint gluBuild2DMipmaps(GLenum target, GLint internal, GLsizei width,
                                   GLsizei height, GLenum format, GLenum type,
                                   const void* data) {
  gl_record::Call& c = add("gluBuild2DMipmaps", {double(target), double(internal),
                                                 double(width), double(height),
                                                 double(format), double(type)});
  gl_record::attach_pixels(c, width, height, format, data);
  // 0 is GLU's success value, so callers take the upload as done.
  return 0;
}
