// The three kinds of tube the generators draw, written once against the mesh
// core's output interface (shells/shell_mesh.h): the circular cross-section,
// the undulated one, and the upper or lower half of a circle.
#pragma once

#include <cmath>

#include "shells/shell_mesh.h"
#include "shells/undulated_points.h"

namespace shell_mesh {

// Circular cross-section: line k lies at angle DELTA around the tube.
template <typename Output>
void spiral_tube(Output& out, const Params& p) {
  draw_tube(out, p, [&](int k) {
    const float DELTA = full_turn_delta(k, p.NUMLINE);
    return Line{std::cos(double(DELTA)), std::sin(double(DELTA)),
                texture_s(p.TSIZE, DELTA, p.HEIGHTTUBE)};
  });
}

// Undulated cross-section: the curve point at DELTA stands where the circle
// has (cos, sin) DELTA.
template <typename Output>
void modulated_tube(Output& out, const Params& p, float MIN, float MAX, float NUMCORNER,
                    float SMOOTHCORNER) {
  draw_tube(out, p, [&](int k) {
    const float DELTA = full_turn_delta(k, p.NUMLINE);
    const TGLVECTOR MODOLATE = UNDULATEDPOINTS(MIN, MAX, NUMCORNER, SMOOTHCORNER, DELTA);
    return Line{MODOLATE.X, MODOLATE.Y, texture_s(p.TSIZE, DELTA, p.HEIGHTTUBE)};
  });
}

// One half of a circular tube: DELTA = pi k / NUMLINE (+ pi for the lower
// half), and s twice the full tube's value when the stretch is positive.
template <typename Output>
void half_tube(Output& out, const Params& p, bool lower) {
  draw_tube(out, p, [&](int k) {
    const double half_turn = M_PI * double(k) / double(p.NUMLINE);
    const float DELTA = static_cast<float>(lower ? half_turn + M_PI : half_turn);
    const double s = double(p.TSIZE) * double(DELTA) / 2.0;
    const float tex_s = p.HEIGHTTUBE > 0 ? static_cast<float>(s / double(p.HEIGHTTUBE) * 2.0)
                                         : static_cast<float>(s);
    return Line{std::cos(double(DELTA)), std::sin(double(DELTA)), tex_s};
  });
}

}  // namespace shell_mesh
