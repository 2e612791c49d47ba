// The designer's view draws the open file exactly as the gallery program
// draws its compiled table: the same OpenGL calls with the same arguments.

#include "designer/designer_scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "gallery/gallery_scene.h"
#include "framework/render/window_size.h"
#include "shells/file/shell_file.h"
#include "tests/support/gl_double/gl_record.h"

namespace {

// Clears the recorder, runs one draw function and returns only the calls that draw made, so the
// two frames being compared never share calls.
std::vector<gl_record::Call> frame(void (*draw)()) {
  gl_record::clear();
  draw();
  return gl_record::calls();
}

// Global because frame takes a plain function pointer, which cannot capture; designer_frame reads
// this list.
shell_file::DrawList shipped;

void designer_frame() { designer::draw_scene(shipped.draws); }

TEST(DesignerScene, TheShippedGalleryIsDrawnCallForCallAsTheGalleryDrawsIt) {
  // Set once before both frames, so the gallery and the designer draw for the same 800 by 600
  // window.
  WIDTH = 800;
  HEIGHT = 600;
  shipped = shell_file::to_draw_list(shell_file::builtin_gallery());
  const auto gallery = frame(OPENGL_DRAW);
  const auto designer = frame(designer_frame);
  // Guards against a trivial pass: two empty or tiny call lists would match without proving
  // anything.
  ASSERT_GT(gallery.size(), 100000u);
  ASSERT_EQ(designer.size(), gallery.size());
  for (size_t i = 0; i < gallery.size(); ++i) {
    // A call matches only when both its name and its arguments are equal; FAIL() returns at the
    // first mismatch, so only that call is reported.
    if (designer[i].name == gallery[i].name && designer[i].args == gallery[i].args) continue;
    FAIL() << "call " << i << ": " << gl_record::describe(designer[i]) << " instead of "
           << gl_record::describe(gallery[i]);
  }
}

TEST(DesignerScene, TheSelectionBoxHoldsTheWholeShellAndPutsTheStateBack) {
  const auto list = shell_file::to_draw_list(shell_file::builtin_gallery());
  shells::ShellMesh scratch;
  // shell_box fills scratch with the shell's vertices; every coordinate of each one must lie
  // between the box's min and max on that axis.
  const designer::ShellBox box = designer::shell_box(list.draws[0], scratch);
  ASSERT_FALSE(box.empty);
  for (size_t v = 0; v < scratch.vertex_count(); ++v)
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(scratch.positions[3 * v + size_t(a)], box.min[a]);
      EXPECT_LE(scratch.positions[3 * v + size_t(a)], box.max[a]);
    }
  EXPECT_EQ(box.size, list.draws[0].shape.SIZE);
  EXPECT_EQ(box.translate[0], list.draws[0].x);
  gl_record::clear();
  designer::draw_selection_box(box);
  EXPECT_EQ(gl_record::count("glVertex3f"), 24u);
  // One attribute push and one pop, with balanced matrix pushes and pops, show the box leaves the
  // GL state as it found it.
  EXPECT_EQ(gl_record::count("glPushAttrib"), 1u);
  EXPECT_EQ(gl_record::count("glPopAttrib"), 1u);
  EXPECT_EQ(gl_record::count("glPushMatrix"), gl_record::count("glPopMatrix"));
}

TEST(DesignerScene, ThePickPassColoursEachSurfaceWithItsShellsNumber) {
  const auto list = shell_file::to_draw_list(shell_file::builtin_gallery());
  std::vector<int> shell_of;
  for (const auto& s : list.sources) shell_of.push_back(s.shell);
  // Only these four calls are recorded during the pick pass; the empty list afterwards resets the
  // filter.
  gl_record::keep_only({"glColor3ub", "glColor3f", "glEnable", "glBindTexture"});
  gl_record::clear();
  designer::draw_pick_scene(list.draws, shell_of);
  gl_record::keep_only({});
  const auto colours = gl_record::named("glColor3ub");
  ASSERT_EQ(colours.size(), list.draws.size());
  for (size_t i = 0; i < colours.size(); ++i)
    EXPECT_EQ(colours[i].args[0], shell_of[i] + 1) << "draw " << i;
  EXPECT_EQ(gl_record::count("glBindTexture"), 0u) << "no texture in the pick pass";
  for (const auto& c : gl_record::named("glEnable")) {
    EXPECT_NE(c.args[0], GL_TEXTURE_2D);
    EXPECT_NE(c.args[0], GL_LIGHTING);
  }
}

}  // namespace
