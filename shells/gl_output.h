// The OpenGL output of the mesh core: what the program draws. Each tube sits
// in a render-state bracket (two-sided lighting on, culling off, matrix pushed
// and scaled by SIZE, all undone at the end); each strip is one quad strip;
// each vertex is glTexCoord2f, the normal, glVertex3fv.
#pragma once

#include <GL/gl.h>

#include "framework/render/two_side_lighting.h"
#include "framework/render/vertex_submission.h"
#include "shells/shell_mesh.h"

namespace shell_mesh {

struct GLOutput {
  void begin_tube(const Params& p) {
    TWOSIDEON();
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    glScalef(p.SIZE, p.SIZE, p.SIZE);
  }

  void end_tube(const Params&) {
    glPopMatrix();
    glEnable(GL_CULL_FACE);
    TWOSIDEOFF();
  }

  void begin_strip() { GLBEGIN(GL_QUAD_STRIP); }
  void end_strip() { GLEND(); }

  // The normal is SHIFT, given by address, when VERSE is exactly 1, and
  // -SHIFT, given component by component, otherwise.
  template <bool PLAIN_NORMAL>
  void vertex(const Point& p, float s, float t) {
    glTexCoord2f(s, t);
    if (PLAIN_NORMAL) {
      const GLfloat normal[3] = {p.SHIFT.X, p.SHIFT.Y, p.SHIFT.Z};
      glNormal3fv(normal);
    } else {
      glNormal3f(-p.SHIFT.X, -p.SHIFT.Y, -p.SHIFT.Z);
    }
    const GLfloat position[3] = {p.TEMP.X, p.TEMP.Y, p.TEMP.Z};
    glVertex3fv(position);
  }
};

}  // namespace shell_mesh
