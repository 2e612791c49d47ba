#include "designer/designer_scene.h"

#include <GL/gl.h>

#include <algorithm>

#include "framework/render/projection_lights.h"
#include "framework/render/textures.h"
#include "framework/render/two_side_lighting.h"
#include "framework/render/vector_math.h"
#include "framework/render/vertex_submission.h"
#include "framework/window/mouse_view.h"

namespace designer {

namespace {

// The gallery's floor: one planar quadrilateral lit on both faces, its
// normal from its first three vertices in emission order.
void floor_quad(float X1, float Y1, float Z1, float X2, float Y2, float Z2, float X3, float Y3,
                float Z3, float X4, float Y4, float Z4) {
  TWOSIDEON();
  glDisable(GL_CULL_FACE);
  GLBEGIN(GL_QUADS);
  FINDNORMAL(X2, Y2, Z2, X1, Y1, Z1, X3, Y3, Z3);
  glNormal3f(static_cast<float>(FNORMAL[1]), static_cast<float>(FNORMAL[2]),
             static_cast<float>(FNORMAL[3]));
  LINEFREE(1, 1, 0, 1, X2, Y2, Z2, X1, Y1, Z1, true);
  LINEFREE(0, 0, 1, 0, X3, Y3, Z3, X4, Y4, Z4, true);
  GLEND();
  glEnable(GL_CULL_FACE);
  TWOSIDEOFF();
}

// Projection, the fixed camera and the user's view, as the gallery sets
// them each frame.
void place_camera() {
  OPENGL_I2D(0, 0, 0, 0);
  OPENGL_INIT(100.0, 0, 0, 0, 0);
  glTranslatef(0, -1, -30);
  glRotatef(30, 1, 0, 0);
  SETGLMOUSEMOVE(GL_M0, 2);
}

// The draws in their matrix blocks; `before` runs before each surface.
template <typename Before>
void draw_blocks(const std::vector<shells::GalleryDraw>& draws, Before before) {
  for (size_t i = 0; i < draws.size();) {
    const shells::GalleryDraw& first = draws[i];
    before(i, true);
    glPushMatrix();
    glTranslatef(first.x, first.y, first.z);
    shells::draw_shell_shape(first.shape);
    for (++i; i < draws.size() && draws[i].block == first.block; ++i) {
      before(i, false);
      shells::draw_shell_shape(draws[i].shape);
    }
    glPopMatrix();
  }
}

}  // namespace

void draw_scene(const std::vector<shells::GalleryDraw>& draws) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  place_camera();
  PUTGLPOINTLIGHT(GL_LIGHT0, 0, 0, 10, 0, 0.1f);
  TEXTUREOFF();
  floor_quad(-10, 0, -10, 10, 0, -10, -10, 0, 10, 10, 0, 10);
  TEXTUREON();
  draw_blocks(draws, [&](size_t i, bool) { TEXTURESELECTID(draws[i].slot); });
}

ShellBox shell_box(const shells::GalleryDraw& draw, shells::ShellMesh& scratch) {
  ShellBox box;
  scratch.clear();
  shells::build_shell_mesh(draw.shape, scratch);
  box.size = draw.shape.SIZE;
  box.translate[0] = draw.x;
  box.translate[1] = draw.y;
  box.translate[2] = draw.z;
  const size_t n = scratch.vertex_count();
  for (size_t v = 0; v < n; ++v)
    for (size_t a = 0; a < 3; ++a) {
      const float p = scratch.positions[3 * v + a];
      box.min[a] = v == 0 ? p : std::min(box.min[a], p);
      box.max[a] = v == 0 ? p : std::max(box.max[a], p);
    }
  box.empty = n == 0;
  return box;
}

void draw_selection_box(const ShellBox& box) {
  if (box.empty) return;
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glLineWidth(2);
  glColor3f(1.0f, 0.85f, 0.1f);
  glPushMatrix();
  glTranslatef(box.translate[0], box.translate[1], box.translate[2]);
  glScalef(box.size, box.size, box.size);
  const float* lo = box.min;
  const float* hi = box.max;
  glBegin(GL_LINES);
  for (int a = 0; a < 3; ++a) {
    // The four edges along axis a.
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    for (int k = 0; k < 4; ++k) {
      float p[3], q[3];
      p[a] = lo[a];
      q[a] = hi[a];
      p[b] = q[b] = (k & 1) ? hi[b] : lo[b];
      p[c] = q[c] = (k & 2) ? hi[c] : lo[c];
      glVertex3f(p[0], p[1], p[2]);
      glVertex3f(q[0], q[1], q[2]);
    }
  }
  glEnd();
  glPopMatrix();
  glPopAttrib();
}

void draw_pick_scene(const std::vector<shells::GalleryDraw>& draws,
                     const std::vector<int>& shell_of_draw) {
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  place_camera();
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DITHER);
  glDisable(GL_BLEND);
  glColor3f(0, 0, 0);
  floor_quad(-10, 0, -10, 10, 0, -10, -10, 0, 10, 10, 0, 10);
  draw_blocks(draws, [&](size_t i, bool) {
    const int id = i < shell_of_draw.size() ? shell_of_draw[i] + 1 : 0;
    glColor3ub(GLubyte(id & 0xFF), GLubyte((id >> 8) & 0xFF), 0);
  });
  glFinish();
  glPopAttrib();
}

int picked_shell(int x, int y, int height) {
  GLubyte rgb[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  return int(rgb[0]) + (int(rgb[1]) << 8) - 1;
}

}  // namespace designer
