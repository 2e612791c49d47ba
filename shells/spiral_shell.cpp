/*
 * Draws the spiral shell with a circular cross-section by packing the thirteen loose arguments, in
 * order, into one shell_mesh::Params and handing it with a GLOutput to spiral_tube.
 */
#include "shells/spiral_shell.h"

#include "shells/gl_output.h"
#include "shells/shell_tubes.h"

void SPIRALSHELL(float SIZE, float ANG, float VERSE, float ADGIUST, float RADIUS,
                 float RADIUSTUBE, float SCALETUBE, float MINHEIGHT, float H, float HEIGHTTUBE,
                 int NUMCIRCLE, int NUMLINE, float TSIZE) {
  const shell_mesh::Params p{SIZE, ANG,       VERSE,     ADGIUST, RADIUS,
                             RADIUSTUBE, SCALETUBE, MINHEIGHT, H,       HEIGHTTUBE,
                             NUMCIRCLE,  NUMLINE,   TSIZE};
  shell_mesh::GLOutput gl;
  shell_mesh::spiral_tube(gl, p);
}
