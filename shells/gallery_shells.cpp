/*
 * Calls the generator that a ShellShape names, passing the shape's fields in that generator's
 * declared argument order. Fields the chosen generator does not take are never read.
 */
#include "shells/gallery_shells.h"

#include "shells/modulated_spiral_shell.h"
#include "shells/spiral_shell.h"
#include "shells/two_part_spiral_shell.h"

// A generator value outside the three cases falls through the switch and draws nothing.
void shells::draw_shell_shape(const shells::ShellShape& s) {
  switch (s.generator) {
    case shells::ShellGenerator::SPIRALSHELL:
      SPIRALSHELL(s.SIZE, s.ANG, s.VERSE, s.ADGIUST, s.RADIUS, s.RADIUSTUBE, s.SCALETUBE,
                  s.MINHEIGHT, s.H, s.HEIGHTTUBE, s.NUMCIRCLE, s.NUMLINE, s.TSIZE);
      break;
    case shells::ShellGenerator::SPIRALSHELL2:
      SPIRALSHELL2(s.SIZE, s.ANG, s.VERSE, s.ADGIUST, s.RADIUS, s.RADIUSTUBE, s.SCALETUBE,
                   s.MINHEIGHT, s.H, s.HEIGHTTUBE, s.NUMCIRCLE, s.NUMLINE, s.MIN, s.MAX,
                   s.NUMCORNER, s.SMOOTHCORNER, s.TSIZE);
      break;
    // SPIRALSHELL3 takes the split heights and line counts, lower (INF) before upper (SUP), in
    // place of HEIGHTTUBE and NUMLINE.
    case shells::ShellGenerator::SPIRALSHELL3:
      SPIRALSHELL3(s.SIZE, s.ANG, s.VERSE, s.ADGIUST, s.RADIUS, s.RADIUSTUBE, s.SCALETUBE,
                   s.MINHEIGHT, s.H, s.HEIGHTTUBEINF, s.HEIGHTTUBESUP, s.NUMCIRCLE,
                   s.NUMLINEINF, s.NUMLINESUP, s.TSIZE);
      break;
  }
}
