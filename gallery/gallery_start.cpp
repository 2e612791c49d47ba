#include "gallery/gallery_start.h"

#include <GL/gl.h>

#include "gallery/gallery_scene.h"

#include "framework/render/projection_lights.h"
#include "framework/render/textures.h"
#include "framework/window/window_lifecycle.h"
#include "framework/window/window_procedure.h"
#include "platform/gl/gl_binding.h"
#include "platform/windows/message_box.h"

void OPENGL_CREATELIST() {
  auto OPENGL_TEXTURE = [] {
    const shells::GalleryTexture* textures = gallery::scene_textures();
    for (int i = 0; i < gallery::scene_texture_count(); ++i)
      TEXTURELOADID(textures[i].file, textures[i].slot);
  };
  OPENGL_TEXTURE();
}

void gallery::start_gallery(bool full_screen) {
  OGLWINDOWSETTING(1, "", 1, "");
  CREATEOGLWINDOW("Dimostrazione sulla generare delle conchiglie", 800, 600, 32, full_screen);
  OPENGL_INIT(100.0, 0, 0, 0, 0);
  SETGLREFRACTIVE();
  // A positional light at the eye until the first frame places it.
  SETGLLIGHT(GL_LIGHT0, 0, 0, 0, 0.1f);
  OPENGL_CREATELIST();
}

int gallery::run_gallery() {
  // Only a No opens a window; Yes, or a box that could not be shown, means
  // full screen.
  FULLSCREEN = MessageBoxA(nullptr, "Settare lo schermo intero?  ", "Video!",
                           MB_YESNO | MB_ICONQUESTION) != IDNO;
  gallery::start_gallery(FULLSCREEN);

  // One message per pass; the test comes at the end, so the pass in which
  // the window goes still draws and presents its frame.
  do {
    glClear(GL_COLOR_BUFFER_BIT);
    SETGLMSG();
    OPENGL_DRAW();
    SwapBuffers(DCWINDOW);
  } while (ACTIVE);

  DELETEOGLWINDOW();
  return 0;
}

void gallery::draw_frame_at(float xrot, float yrot, float depth) {
  XROT = xrot;
  YROT = yrot;
  DEPTH = depth;
  glClear(GL_COLOR_BUFFER_BIT);
  OPENGL_DRAW();
  glFinish();
}
