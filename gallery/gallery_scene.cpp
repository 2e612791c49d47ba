#include "gallery/gallery_scene.h"

#include <GL/gl.h>

#include "framework/render/projection_lights.h"
#include "framework/render/textures.h"
#include "framework/render/two_side_lighting.h"
#include "framework/render/vector_math.h"
#include "framework/render/vertex_submission.h"
#include "framework/window/mouse_view.h"
#include "shells/gallery_shells.h"

namespace {

// Re-establishes the projection: the 2D set-up is replaced at once by the
// perspective one, as nothing is drawn in 2D.
void OPENGL_DRAW2D() {
  OPENGL_I2D(0, 0, 0, 0);
  OPENGL_INIT(100.0, 0, 0, 0, 0);
}

// The gallery has no 2D mouse or keyboard handling of its own.
void OPENGL_MOUSE2D() {}
void OPENGL_KEYBOARD() {}

const shells::GalleryDraw* g_draws = shells::kGalleryDraws;
int g_draw_count = shells::kGalleryDrawCount;
const shells::GalleryTexture* g_textures = shells::kGalleryTextures;
int g_texture_count = shells::kGalleryTextureCount;

gallery::ViewHook g_view_hook = nullptr;
void* g_view_context = nullptr;

void select_texture(const shells::GalleryDraw& draw, int, const void*) {
  TEXTURESELECTID(draw.slot);
}

}  // namespace

void QUAD(float X1, float Y1, float Z1, float X2, float Y2, float Z2, float X3, float Y3,
          float Z3, float X4, float Y4, float Z4) {
  TWOSIDEON();
  glDisable(GL_CULL_FACE);
  GLBEGIN(GL_QUADS);
  // Normal of the first three vertices in emission order: P2, P1, P3.
  FINDNORMAL(X2, Y2, Z2, X1, Y1, Z1, X3, Y3, Z3);
  glNormal3f(static_cast<float>(FNORMAL[1]), static_cast<float>(FNORMAL[2]),
             static_cast<float>(FNORMAL[3]));
  LINEFREE(1, 1, 0, 1, X2, Y2, Z2, X1, Y1, Z1, true);
  LINEFREE(0, 0, 1, 0, X3, Y3, Z3, X4, Y4, Z4, true);
  GLEND();
  glEnable(GL_CULL_FACE);
  TWOSIDEOFF();
}

void gallery::place_camera() {
  OPENGL_DRAW2D();
  if (g_view_hook != nullptr) g_view_hook(g_view_context);
  OPENGL_MOUSE2D();
  OPENGL_KEYBOARD();

  // The fixed camera: back 30 units, down 1, looking 30 degrees downwards.
  glTranslatef(0, -1, -30);
  glRotatef(30, 1, 0, 0);
  SETGLMOUSEMOVE(GL_M0, 2);
}

void gallery::draw_floor() {
  constexpr float F = shells::kFloorHalf;
  QUAD(-F, 0, -F, F, 0, -F, -F, 0, F, F, 0, F);
}

// The matrix blocks (eighteen in the gallery): a block's first draw sets its
// look (in the frame, selects its texture) before the push; further draws of
// the same block (in the gallery only draws 3 and 4 share one) set theirs
// inside it.
void gallery::draw_shell_blocks(const shells::GalleryDraw* draws, int count, SurfaceLook look,
                                const void* context) {
  for (int i = 0; i < count;) {
    const shells::GalleryDraw& first = draws[i];
    look(first, i, context);
    glPushMatrix();
    glTranslatef(first.x, first.y, first.z);
    shells::draw_shell_shape(first.shape);
    for (++i; i < count && draws[i].block == first.block; ++i) {
      look(draws[i], i, context);
      shells::draw_shell_shape(draws[i].shape);
    }
    glPopMatrix();
  }
}

void OPENGL_DRAW() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  gallery::place_camera();
  // A positional light at (0, 100, 0) of the scene, turning with it.
  PUTGLPOINTLIGHT(GL_LIGHT0, 0, 0, 10, 0, 0.1f);

  TEXTUREOFF();
  gallery::draw_floor();
  TEXTUREON();
  gallery::draw_shell_blocks(g_draws, g_draw_count, select_texture, nullptr);
}

void gallery::set_view_hook(ViewHook hook, void* context) {
  g_view_hook = hook;
  g_view_context = context;
}

void gallery::set_scene_shells(const shells::GalleryDraw* draws, int count) {
  g_draws = draws;
  g_draw_count = count;
}

void gallery::set_scene_textures(const shells::GalleryTexture* textures, int count) {
  g_textures = textures;
  g_texture_count = count;
}

const shells::GalleryDraw* gallery::scene_draws() { return g_draws; }
int gallery::scene_draw_count() { return g_draw_count; }
const shells::GalleryTexture* gallery::scene_textures() { return g_textures; }
int gallery::scene_texture_count() { return g_texture_count; }
