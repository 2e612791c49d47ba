// Simplifying a closed triangle mesh without opening, folding or thinning
// it: vertices are moved onto a neighbour (half-edge collapses), each onto
// its cheapest by quadric error, as long as the vertex it lands on lies
// within `max_error` of the plane of every input triangle gathered into the
// two (the quadric is the sum of those squared distances, so it bounds each).
// A collapse is refused when it would pinch the surface (its edge's ends
// share more than the two corners across it), turn a triangle by more than
// 60 degrees or leave one without area. Vertices never move off the input's
// own points, so a surface on an iso-surface stays on it. The work is shared
// among the cores in slabs; the result does not depend on their number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/job.h"

namespace mesh_simplify {

// `positions` holds three floats for each of `vertex_count` vertices;
// `triangles` three indices per triangle, wound alike. Triangles left over
// keep their winding; vertices no triangle uses any more are simply no
// longer referenced. Returns the triangles left. `stage` hears how far it
// is and is checked for a cancel between rounds and every few thousand
// vertices within them (a cancel throws jobs::Cancelled and leaves
// `triangles` in no useful state).
size_t simplify(const float* positions, size_t vertex_count, std::vector<uint32_t>& triangles,
                double max_error, jobs::StageProgress& stage);
// The same, never cancelled.
size_t simplify(const float* positions, size_t vertex_count, std::vector<uint32_t>& triangles,
                double max_error);

}  // namespace mesh_simplify
