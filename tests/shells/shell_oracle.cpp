/*
 * Computes every shell vertex independently from the formulas, in double arithmetic, rounding each
 * stored intermediate to float. vertex() derives one vertex's ring centre, line angle DELTA and
 * cross-section SHIFT, then emits texture coordinate, normal and position. tube() wraps the strips
 * in the lighting, culling and matrix calls. The three spiral_shell entry points each fill a Tube
 * with a Section, and draw_shape picks one from a ShellShape. Matching a generator bit for bit
 * depends on the same float roundings happening at the same steps.
 */
#include "tests/shells/shell_oracle.h"

#include <GL/gl.h>

#include <cmath>

namespace shell_oracle {
namespace {

// Widens a single to double, so that no float overload of the maths is used.
double d(float x) { return x; }

// CIRCLE and UNDULATED sweep DELTA over a full turn; the halves sweep pi each, the lower one
// offset by pi.
enum class Section { CIRCLE, UNDULATED, UPPER_HALF, LOWER_HALF };

struct Tube {
  // MIN, MAX, NUMCORNER and SMOOTHCORNER are read only for UNDULATED; the other sections get
  // zeros.
  float SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE, MINHEIGHT, H, HEIGHTTUBE;
  int NUMCIRCLE, NUMLINE;
  float TSIZE;
  Section section;
  float MIN, MAX, NUMCORNER, SMOOTHCORNER;
};

// Everything about vertex (N, J) of ring I, evaluated from the formulas.
void vertex(const Tube& p, int N, int J, int I) {
  // RATIO runs from 0 to (NUMCIRCLE - 1) / NUMCIRCLE and never reaches 1; with NUMCIRCLE 2 it is 0
  // and 0.5.
  const float RATIO = static_cast<float>(double(I) / double(p.NUMCIRCLE));
  const float ANGLE = static_cast<float>(d(p.ANG) * d(p.VERSE) * d(RATIO));
  // E.g. RADIUS 1, ADGIUST 0.3, RATIO 0.5 gives 1 - 1.01 * 0.5 = 0.495.
  const float TMPRADIUS =
      static_cast<float>(d(p.RADIUS) - (d(p.RADIUS) + d(p.ADGIUST) / 30) * d(RATIO));
  // Height is MINHEIGHT * RATIO * (1 - RATIO / 2) plus a lift of RADIUSTUBE / 5; RATIO 0.5,
  // RADIUSTUBE 0.5 gives 0.5 - 0.125 + 0.1.
  const TGLVECTOR CENTER = GLVECTOR(
      std::cos(d(ANGLE)) * d(TMPRADIUS),
      d(p.MINHEIGHT) * d(RATIO) - (d(p.MINHEIGHT) * d(RATIO) / 2) * d(RATIO) + d(p.RADIUSTUBE) / 5,
      std::sin(d(ANGLE)) * d(TMPRADIUS));

  // N + J is the line index, so J = 1 lies on the next line and the last strip ends on line
  // NUMLINE, i.e. DELTA 2 pi, or pi and 2 pi for the halves.
  float DELTA;
  switch (p.section) {
    case Section::UPPER_HALF:
      DELTA = static_cast<float>(M_PI * double(N + J) / double(p.NUMLINE));
      break;
    case Section::LOWER_HALF:
      DELTA = static_cast<float>(M_PI * double(N + J) / double(p.NUMLINE) + M_PI);
      break;
    default:
      DELTA = static_cast<float>(2 * M_PI * double(N + J) / double(p.NUMLINE));
      break;
  }
  // At RATIO 0.5 with RADIUSTUBE 0.5 and ADGIUST 0.3 this gives 0.4; SCALETUBE 1 gives scale 0.75.
  const float TMPRADIUSTUBE =
      static_cast<float>(d(p.RADIUSTUBE) - (d(p.RADIUSTUBE) - d(p.ADGIUST)) * d(RATIO));
  const float TMPSCALETUBE = static_cast<float>(d(p.SCALETUBE) - (d(p.SCALETUBE) / 2) * d(RATIO));

  TGLVECTOR SHIFT;
  // The section point replaces (cos DELTA, sin DELTA); its x part is still turned by ANGLE around
  // the vertical axis.
  if (p.section == Section::UNDULATED) {
    const TGLVECTOR MODOLATE =
        undulated_point(p.MIN, p.MAX, p.NUMCORNER, p.SMOOTHCORNER, DELTA);
    SHIFT = GLVECTOR(std::cos(d(ANGLE)) * d(TMPRADIUSTUBE) * d(MODOLATE.X),
                     d(MODOLATE.Y) * d(TMPRADIUSTUBE),
                     std::sin(d(ANGLE)) * d(TMPRADIUSTUBE) * d(MODOLATE.X));
  } else {
    SHIFT = GLVECTOR(std::cos(d(ANGLE)) * d(TMPRADIUSTUBE) * std::cos(d(DELTA)),
                     std::sin(d(DELTA)) * d(TMPRADIUSTUBE),
                     std::sin(d(ANGLE)) * d(TMPRADIUSTUBE) * std::cos(d(DELTA)));
  }
  // Only the vertical part is stretched, by HEIGHTTUBE + scale, and RATIO * H raises later rings
  // further.
  const TGLVECTOR TEMP =
      GLVECTOR(d(SHIFT.X) * d(TMPSCALETUBE) + d(CENTER.X),
               (d(p.HEIGHTTUBE) + d(TMPSCALETUBE)) * d(SHIFT.Y) + d(CENTER.Y) + d(RATIO) * d(p.H),
               d(SHIFT.Z) * d(TMPSCALETUBE) + d(CENTER.Z));

  const bool half = p.section == Section::UPPER_HALF || p.section == Section::LOWER_HALF;
  double s;
  // Zero or negative HEIGHTTUBE leaves s unstretched; a positive one divides, and the halves
  // double that, e.g. TSIZE 1, DELTA pi, 0.5 gives 2 pi.
  if (p.HEIGHTTUBE <= 0)
    s = d(p.TSIZE) * d(DELTA) / 2;
  else if (half)
    s = d(p.TSIZE) * d(DELTA) / 2 / d(p.HEIGHTTUBE) * 2;
  else
    s = d(p.TSIZE) * d(DELTA) / 2 / d(p.HEIGHTTUBE);
  // t depends only on the ring: I * TSIZE / 4, so ring 1 with TSIZE 1 gives 0.25.
  const double t = (double(I) / 2 * d(p.TSIZE)) / 2;

  glTexCoord2f(static_cast<float>(s), static_cast<float>(t));
  // Exact comparison: any VERSE other than 1 sends the negated SHIFT through glNormal3f.
  if (p.VERSE == 1) {
    const GLfloat n[3] = {SHIFT.X, SHIFT.Y, SHIFT.Z};
    glNormal3fv(n);
  } else {
    glNormal3f(-SHIFT.X, -SHIFT.Y, -SHIFT.Z);
  }
  // Positions stay unscaled here; SIZE reaches only glScalef in tube().
  const GLfloat v[3] = {TEMP.X, TEMP.Y, TEMP.Z};
  glVertex3fv(v);
}

// Each strip alternates J = 0 and 1 per ring, so the quad strip joins line N to line N+1; NUMLINE
// of zero or less draws no strips, and NUMCIRCLE of zero or less leaves each glBegin and glEnd
// pair empty.
void tube(const Tube& p) {
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glDisable(GL_CULL_FACE);
  glPushMatrix();
  glScalef(p.SIZE, p.SIZE, p.SIZE);
  for (int N = 0; N < p.NUMLINE; ++N) {
    glBegin(GL_QUAD_STRIP);
    for (int I = 0; I < p.NUMCIRCLE; ++I)
      for (int J = 0; J <= 1; ++J) vertex(p, N, J, I);
    glEnd();
  }
  glPopMatrix();
  glEnable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
}

}  // namespace

// Radius is 1 / (|cos(PHI*NUMCORNER/4)|^MAX + |sin(PHI*NUMCORNER/4)|^SMOOTHCORNER)^(1/MIN); MIN,
// MAX and SMOOTHCORNER 2 give the unit circle.
TGLVECTOR undulated_point(float MIN, float MAX, float NUMCORNER, float SMOOTHCORNER, float PHI) {
  float T1 = static_cast<float>(std::fabs(std::cos(d(PHI) * d(NUMCORNER) / 4) / 1.0));
  T1 = static_cast<float>(std::pow(d(T1), d(MAX)));
  float T2 = static_cast<float>(std::fabs(std::sin(d(PHI) * d(NUMCORNER) / 4) / 1.0));
  T2 = static_cast<float>(std::pow(d(T2), d(SMOOTHCORNER)));
  float R = static_cast<float>(std::pow(d(T2) + d(T1), 1 / d(MIN)));
  // An underflowed or zero sum would make 1 / R infinite, so the point collapses to the origin
  // instead.
  if (R == 0) return GLVECTOR(0, 0, 0);
  R = static_cast<float>(1 / d(R));
  return GLVECTOR(std::cos(d(PHI)) * d(R), std::sin(d(PHI)) * d(R), 0);
}

void spiral_shell(float SIZE, float ANG, float VERSE, float ADGIUST, float RADIUS,
                  float RADIUSTUBE, float SCALETUBE, float MINHEIGHT, float H, float HEIGHTTUBE,
                  int NUMCIRCLE, int NUMLINE, float TSIZE) {
  tube(Tube{SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE, MINHEIGHT, H, HEIGHTTUBE,
            NUMCIRCLE, NUMLINE, TSIZE, Section::CIRCLE, 0, 0, 0, 0});
}

void spiral_shell2(float SIZE, float ANG, float VERSE, float ADGIUST, float RADIUS,
                   float RADIUSTUBE, float SCALETUBE, float MINHEIGHT, float H,
                   float HEIGHTTUBE, int NUMCIRCLE, int NUMLINE, float MIN, float MAX,
                   float NUMCORNER, float SMOOTHCORNER, float TSIZE) {
  tube(Tube{SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE, MINHEIGHT, H, HEIGHTTUBE,
            NUMCIRCLE, NUMLINE, TSIZE, Section::UNDULATED, MIN, MAX, NUMCORNER, SMOOTHCORNER});
}

void spiral_shell3(float SIZE, float ANG, float VERSE, float ADGIUST, float RADIUS,
                   float RADIUSTUBE, float SCALETUBE, float MINHEIGHT, float H,
                   float HEIGHTTUBEINF, float HEIGHTTUBESUP, int NUMCIRCLE, int NUMLINEINF,
                   int NUMLINESUP, float TSIZE) {
  // The upper half, with the SUP values, is drawn first, and each half gets its own full bracket.
  tube(Tube{SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE, MINHEIGHT, H,
            HEIGHTTUBESUP, NUMCIRCLE, NUMLINESUP, TSIZE, Section::UPPER_HALF, 0, 0, 0, 0});
  tube(Tube{SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE, MINHEIGHT, H,
            HEIGHTTUBEINF, NUMCIRCLE, NUMLINEINF, TSIZE, Section::LOWER_HALF, 0, 0, 0, 0});
}

void draw_shape(const shells::ShellShape& s) {
  // A generator value not listed here makes no call.
  switch (s.generator) {
    case shells::ShellGenerator::SPIRALSHELL:
      spiral_shell(s.SIZE, s.ANG, s.VERSE, s.ADGIUST, s.RADIUS, s.RADIUSTUBE, s.SCALETUBE,
                   s.MINHEIGHT, s.H, s.HEIGHTTUBE, s.NUMCIRCLE, s.NUMLINE, s.TSIZE);
      break;
    case shells::ShellGenerator::SPIRALSHELL2:
      spiral_shell2(s.SIZE, s.ANG, s.VERSE, s.ADGIUST, s.RADIUS, s.RADIUSTUBE, s.SCALETUBE,
                    s.MINHEIGHT, s.H, s.HEIGHTTUBE, s.NUMCIRCLE, s.NUMLINE, s.MIN, s.MAX,
                    s.NUMCORNER, s.SMOOTHCORNER, s.TSIZE);
      break;
    case shells::ShellGenerator::SPIRALSHELL3:
      spiral_shell3(s.SIZE, s.ANG, s.VERSE, s.ADGIUST, s.RADIUS, s.RADIUSTUBE, s.SCALETUBE,
                    s.MINHEIGHT, s.H, s.HEIGHTTUBEINF, s.HEIGHTTUBESUP, s.NUMCIRCLE,
                    s.NUMLINEINF, s.NUMLINESUP, s.TSIZE);
      break;
  }
}

}  // namespace shell_oracle
