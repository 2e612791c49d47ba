/*
 * Draws a SPIRALSHELL2 shell directly with OpenGL. It packs the common tube arguments into Params
 * and passes them to modulated_tube together with the four modulation values, through a GLOutput.
 */
#include "shells/modulated_spiral_shell.h"

#include "shells/gl_output.h"
#include "shells/shell_tubes.h"

void SPIRALSHELL2(float SIZE, float ANG, float VERSE, float ADGIUST, float RADIUS,
                  float RADIUSTUBE, float SCALETUBE, float MINHEIGHT, float H, float HEIGHTTUBE,
                  int NUMCIRCLE, int NUMLINE, float MIN, float MAX, float NUMCORNER,
                  float SMOOTHCORNER, float TSIZE) {
  const shell_mesh::Params p{SIZE, ANG,       VERSE,     ADGIUST, RADIUS,
                             RADIUSTUBE, SCALETUBE, MINHEIGHT, H,       HEIGHTTUBE,
                             NUMCIRCLE,  NUMLINE,   TSIZE};
  // GLOutput holds no fields; each call it receives goes straight to OpenGL.
  shell_mesh::GLOutput gl;
  shell_mesh::modulated_tube(gl, p, MIN, MAX, NUMCORNER, SMOOTHCORNER);
}
