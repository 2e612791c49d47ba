/*
 * Draws a shell as two half tubes, the upper and then the lower, each through draw_half, which
 * packs its arguments into a Params and traces half_tube into a fresh GLOutput. SPIRALSHELL3 gives
 * both halves the same shape arguments but its own stretch and line count to each.
 */
#include "shells/two_part_spiral_shell.h"

#include "shells/gl_output.h"
#include "shells/shell_tubes.h"

namespace {

// lower is the only difference between the two halves here; Params takes the other thirteen values
// in member order, so a swapped pair of floats would still compile.
void draw_half(bool lower, float SIZE, float ANG, float VERSE, float ADGIUST, float RADIUS,
               float RADIUSTUBE, float SCALETUBE, float MINHEIGHT, float H, float HEIGHTTUBE,
               int NUMCIRCLE, int NUMLINE, float TSIZE) {
  const shell_mesh::Params p{SIZE, ANG,       VERSE,     ADGIUST, RADIUS,
                             RADIUSTUBE, SCALETUBE, MINHEIGHT, H,       HEIGHTTUBE,
                             NUMCIRCLE,  NUMLINE,   TSIZE};
  shell_mesh::GLOutput gl;
  shell_mesh::half_tube(gl, p, lower);
}

// The upper half: DELTA from 0 to pi.
void SHELLSUP(float SIZE, float ANG, float VERSE, float ADGIUST, float RADIUS, float RADIUSTUBE,
              float SCALETUBE, float MINHEIGHT, float H, float HEIGHTTUBE, int NUMCIRCLE,
              int NUMLINE, float TSIZE) {
  draw_half(false, SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE, MINHEIGHT, H,
            HEIGHTTUBE, NUMCIRCLE, NUMLINE, TSIZE);
}

// The lower half: DELTA from pi to 2 pi.
void SHELLINF(float SIZE, float ANG, float VERSE, float ADGIUST, float RADIUS, float RADIUSTUBE,
              float SCALETUBE, float MINHEIGHT, float H, float HEIGHTTUBE, int NUMCIRCLE,
              int NUMLINE, float TSIZE) {
  draw_half(true, SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE, MINHEIGHT, H,
            HEIGHTTUBE, NUMCIRCLE, NUMLINE, TSIZE);
}

}  // namespace

// The SUP arguments go to the upper half and the INF ones to the lower, so the two halves may
// differ in line density and texture stretch.
void SPIRALSHELL3(float SIZE, float ANG, float VERSE, float ADGIUST, float RADIUS,
                  float RADIUSTUBE, float SCALETUBE, float MINHEIGHT, float H,
                  float HEIGHTTUBEINF, float HEIGHTTUBESUP, int NUMCIRCLE, int NUMLINEINF,
                  int NUMLINESUP, float TSIZE) {
  SHELLSUP(SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE, MINHEIGHT, H, HEIGHTTUBESUP,
           NUMCIRCLE, NUMLINESUP, TSIZE);
  SHELLINF(SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE, MINHEIGHT, H, HEIGHTTUBEINF,
           NUMCIRCLE, NUMLINEINF, TSIZE);
}
