/*
 * Draws the designer's view by lending the open file's draw list to the gallery's frame, outlines
 * the selected shell with a box taken from its rebuilt mesh, and numbers shells by colour for
 * picking. draw_pick_scene fills the colour and depth buffers, and picked_shell reads one pixel
 * back from them, so the read must come before anything else is drawn there.
 */
#include "designer/designer_scene.h"

#include <GL/gl.h>

#include <algorithm>

#include "gallery/gallery_scene.h"

namespace designer {

void draw_scene(const std::vector<shells::GalleryDraw>& draws) {
  // The gallery's own frame over the open file's draws; the draws it held
  // before are put back, the vector may move before the next frame.
  const shells::GalleryDraw* before = gallery::scene_draws();
  const int before_count = gallery::scene_draw_count();
  gallery::set_scene_shells(draws.data(), int(draws.size()));
  OPENGL_DRAW();
  gallery::set_scene_shells(before, before_count);
}

ShellBox shell_box(const shells::GalleryDraw& draw, shells::ShellMesh& scratch) {
  ShellBox box;
  // The mesh is rebuilt from the shape on each call, and clearing first keeps an earlier call's
  // vertices out of the bounds.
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
      // Each axis is seeded from vertex 0, so no sentinel values are needed; with no vertices, min
      // and max stay zero and `empty` marks the box unused.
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
  // Scaling after translating maps the box's own-frame corners the way the shell itself is placed.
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
      // Bit 0 of k picks low or high on axis b and bit 1 on axis c, giving four corners across
      // axis a, each joined along a: twelve edges over the three axes.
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

namespace {

// The pick pass's look of a surface: its shell's number as a colour.
void pick_colour(const shells::GalleryDraw&, int index, const void* context) {
  const auto& shell_of_draw = *static_cast<const std::vector<int>*>(context);
  // Draw i's shell index plus one, split into red (low byte) and green (next byte). For example,
  // shell 299 gives id 300, so red 44 and green 1; an index past the table gives 0, the floor's
  // black.
  const int id = size_t(index) < shell_of_draw.size() ? shell_of_draw[size_t(index)] + 1 : 0;
  glColor3ub(GLubyte(id & 0xFF), GLubyte((id >> 8) & 0xFF), 0);
}

}  // namespace

void draw_pick_scene(const std::vector<shells::GalleryDraw>& draws,
                     const std::vector<int>& shell_of_draw) {
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  gallery::place_camera();
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  // With dithering and blending off, each pixel keeps exactly the colour written, so the bytes
  // read back decode to the id.
  glDisable(GL_DITHER);
  glDisable(GL_BLEND);
  glColor3f(0, 0, 0);
  gallery::draw_floor();
  gallery::draw_shell_blocks(draws.data(), int(draws.size()), pick_colour,
                             &shell_of_draw);
  glFinish();
  glPopAttrib();
}

int picked_shell(int x, int y, int height) {
  GLubyte rgb[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // OpenGL counts rows from the bottom, so in a 600-pixel window y 0 is row 599. Red 44 and green
  // 1 give 44 + 256 - 1 = 299, and black gives -1.
  glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  return int(rgb[0]) + (int(rgb[1]) << 8) - 1;
}

}  // namespace designer
