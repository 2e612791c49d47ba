/*
 * Builds a ShellMesh by running the same tube code as the OpenGL path, with MeshOutput in place of
 * GLOutput, and turns the resulting quad strips into indexed triangles. shell_vertex_count sizes
 * the reservations before build_shell_mesh appends, and strip_triangle_count does the same for
 * append_strip_triangles.
 */
#include "shells/mesh_output.h"

#include <cmath>

#include "shells/shell_tubes.h"

void shells::ShellMesh::clear() {
  positions.clear();
  normals.clear();
  texcoords.clear();
  strip_starts.clear();
}

void shells::unit_normal(float x, float y, float z, float out[3]) {
  // The squares are summed in double, so large float components do not overflow the sum.
  const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
  // `!(length > 0)` catches both zero and NaN, and isfinite catches infinity, so every such input
  // gets the fixed up vector.
  if (!(length > 0) || !std::isfinite(length)) {
    out[0] = 0;
    out[1] = 1;
    out[2] = 0;
    return;
  }
  out[0] = float(x / length);
  out[1] = float(y / length);
  out[2] = float(z / length);
}

namespace {

shell_mesh::Params params(const shells::ShellShape& s, float HEIGHTTUBE, int NUMLINE) {
  return shell_mesh::Params{s.SIZE,      s.ANG,       s.VERSE, s.ADGIUST,  s.RADIUS,
                            s.RADIUSTUBE, s.SCALETUBE, s.MINHEIGHT, s.H, HEIGHTTUBE,
                            s.NUMCIRCLE, NUMLINE,     s.TSIZE};
}

// A non-positive count gives 0 rather than a negative or wrapped size. For example, NUMCIRCLE 80
// and NUMLINE 20 give 3200.
size_t tube_vertices(int NUMCIRCLE, int NUMLINE) {
  return NUMCIRCLE > 0 && NUMLINE > 0 ? 2 * size_t(NUMCIRCLE) * size_t(NUMLINE) : 0;
}

}  // namespace

size_t shells::shell_vertex_count(const shells::ShellShape& s) {
  if (s.generator == shells::ShellGenerator::SPIRALSHELL3)
    return tube_vertices(s.NUMCIRCLE, s.NUMLINESUP) + tube_vertices(s.NUMCIRCLE, s.NUMLINEINF);
  return tube_vertices(s.NUMCIRCLE, s.NUMLINE);
}

void shells::build_shell_mesh(const shells::ShellShape& s, shells::ShellMesh& mesh) {
  // The existing vertices are counted too, because build_shell_mesh appends to whatever the mesh
  // already holds.
  const size_t vertices = mesh.vertex_count() + shells::shell_vertex_count(s);
  mesh.positions.reserve(3 * vertices);
  mesh.normals.reserve(3 * vertices);
  mesh.texcoords.reserve(2 * vertices);

  shell_mesh::MeshOutput out{mesh};
  switch (s.generator) {
    case shells::ShellGenerator::SPIRALSHELL:
      shell_mesh::spiral_tube(out, params(s, s.HEIGHTTUBE, s.NUMLINE));
      break;
    case shells::ShellGenerator::SPIRALSHELL2:
      shell_mesh::modulated_tube(out, params(s, s.HEIGHTTUBE, s.NUMLINE), s.MIN, s.MAX,
                                 s.NUMCORNER, s.SMOOTHCORNER);
      break;
    case shells::ShellGenerator::SPIRALSHELL3:
      // The upper half is built first and the lower half second; each call appends its own strips.
      shell_mesh::half_tube(out, params(s, s.HEIGHTTUBESUP, s.NUMLINESUP), false);
      shell_mesh::half_tube(out, params(s, s.HEIGHTTUBEINF, s.NUMLINEINF), true);
      break;
  }
}

size_t shells::strip_triangle_count(const shells::ShellMesh& mesh) {
  size_t triangles = 0;
  for (size_t i = 0; i < mesh.strip_count(); ++i) {
    const size_t vertices = mesh.strip_end(i) - mesh.strip_starts[i];
    // Fewer than 4 vertices make no quad, and an odd last vertex is dropped by the halving. For
    // example, 7 vertices give 3 pairs, which make 2 quads and 4 triangles.
    if (vertices >= 4) triangles += 2 * (vertices / 2 - 1);
  }
  return triangles;
}

void shells::append_strip_triangles(const shells::ShellMesh& mesh, std::vector<uint32_t>& indices) {
  indices.reserve(indices.size() + 3 * shells::strip_triangle_count(mesh));
  for (size_t i = 0; i < mesh.strip_count(); ++i) {
    const uint32_t first = mesh.strip_starts[i];
    const uint32_t quads = uint32_t((mesh.strip_end(i) - first) / 2);
    // `k + 1 < quads` is used instead of `k < quads - 1` so the unsigned subtraction cannot wrap
    // when quads is 0.
    for (uint32_t k = 0; k + 1 < quads; ++k) {
      const uint32_t a = first + 2 * k, b = a + 1, c = a + 2, d = a + 3;
      indices.insert(indices.end(), {a, b, d, a, d, c});
    }
  }
}
