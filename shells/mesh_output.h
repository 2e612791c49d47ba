// The mesh output of the mesh core: a shell as flat arrays instead of OpenGL
// calls, for writing it to a file. The arrays grow by amortised doubling
// (reserved up front for a whole call); nothing is allocated per vertex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shells/gallery_shells.h"
#include "shells/shell_mesh.h"

namespace shells {

// One or more tubes' vertices in emission order, in the shell's own frame
// (before the scale by SIZE). Vertex i has positions[3i..3i+2],
// normals[3i..3i+2] and texcoords[2i..2i+1].
struct ShellMesh {
  std::vector<float> positions;  // the generator's TEMP, exactly as OpenGL receives it
  std::vector<float> normals;    // the generator's normal made unit length (see unit_normal)
  std::vector<float> texcoords;  // (s, t), exactly as OpenGL receives them
  // First vertex of each quad strip; a strip ends where the next one starts
  // (the last one at the end of the vertices).
  std::vector<uint32_t> strip_starts;

  size_t vertex_count() const { return positions.size() / 3; }
  size_t strip_count() const { return strip_starts.size(); }
  size_t strip_end(size_t strip) const {
    return strip + 1 < strip_starts.size() ? strip_starts[strip + 1] : vertex_count();
  }
  void clear();
};

// The generator's normal (SHIFT or -SHIFT) scaled to unit length in double
// and rounded to single, as GL_NORMALIZE makes it for lighting. A zero (or
// non-finite) normal has no direction; it becomes (0, 1, 0), up in the
// shell's frame.
void unit_normal(float x, float y, float z, float out[3]);

}  // namespace shells

namespace shell_mesh {

// Appends to a ShellMesh. The tube bracket and the scale by SIZE are not
// recorded: whoever places the mesh applies SIZE.
struct MeshOutput {
  shells::ShellMesh& mesh;

  void begin_tube(const Params&) {}
  void end_tube(const Params&) {}
  void begin_strip() { mesh.strip_starts.push_back(uint32_t(mesh.vertex_count())); }
  void end_strip() {}

  template <bool PLAIN_NORMAL>
  void vertex(const Point& p, float s, float t) {
    mesh.positions.insert(mesh.positions.end(), {p.TEMP.X, p.TEMP.Y, p.TEMP.Z});
    float n[3];
    if (PLAIN_NORMAL)
      shells::unit_normal(p.SHIFT.X, p.SHIFT.Y, p.SHIFT.Z, n);
    else
      shells::unit_normal(-p.SHIFT.X, -p.SHIFT.Y, -p.SHIFT.Z, n);
    mesh.normals.insert(mesh.normals.end(), n, n + 3);
    mesh.texcoords.insert(mesh.texcoords.end(), {s, t});
  }
};

}  // namespace shell_mesh

namespace shells {

// Appends the vertices and strips of one generator call with the shape's
// arguments (both halves, upper first, for the two-part shell).
void build_shell_mesh(const ShellShape& shape, ShellMesh& mesh);

// Number of vertices one call with the shape's arguments emits.
size_t shell_vertex_count(const ShellShape& shape);

// The triangles of the quad strips, three vertex indices each, appended to
// `indices`. Quad k of a strip runs through its vertices 2k, 2k+1, 2k+3, 2k+2
// (OpenGL's order for a quad strip, which decides the front face) and gives
// the triangles (2k, 2k+1, 2k+3) and (2k, 2k+3, 2k+2), which keep that winding.
void append_strip_triangles(const ShellMesh& mesh, std::vector<uint32_t>& indices);
size_t strip_triangle_count(const ShellMesh& mesh);

}  // namespace shells
