// The mesh output against the OpenGL output: the same generator calls, one
// recorded through the OpenGL double, one collected as arrays.
#include "shells/mesh_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gallery/gallery_scene.h"
#include "framework/render/window_size.h"
#include "shells/gallery_shells.h"
#include "tests/support/gl_double/gl_record.h"
#include "tests/shells/shell_stream.h"
#include "export/model/gallery_model.h"

namespace {

// Pairs each shape with a label that SCOPED_TRACE prints, so a failing comparison names the shape
// it came from.
struct NamedShape {
  std::string name;
  shells::ShellShape shape;
};

// Builds the list of shapes that the comparison test runs over: every gallery draw, followed by
// hand-built cases whose labels name the edge case each is meant to reach.
std::vector<NamedShape> shapes() {
  std::vector<NamedShape> out;
  for (const shells::GalleryDraw& d : shells::kGalleryDraws)
    out.push_back({"gallery draw " + std::to_string(d.draw), d.shape});
  // Fixes every argument of spiral_shell_shape except VERSE, NUMCIRCLE and NUMLINE, so the plain
  // cases below differ only in those three.
  const auto plain = [](float VERSE, int NUMCIRCLE, int NUMLINE) {
    return shells::spiral_shell_shape(1, 2, VERSE, 0.3f, 1, 0.5f, 1, 1, 0.5f, 0, NUMCIRCLE, NUMLINE, 1);
  };
  out.push_back({"one ring", plain(1, 1, 5)});
  out.push_back({"no lines", plain(1, 5, 0)});
  out.push_back({"no rings", plain(-1, 0, 3)});
  out.push_back({"rings beyond the local cache", plain(-1, 300, 3)});
  out.push_back({"vanishing section point",
                 shells::modulated_shell_shape(1, 2, -1, 0.3f, 1, 0.5f, 1, 1, 0.5f, 0.2f, 7, 8, 0.1f, 200,
                                       4, 200, 0.7f)});
  out.push_back({"two-part, no upper half",
                 shells::two_part_shell_shape(1, 2, 1, 0.3f, 1, 0.5f, 1, 1, 0.5f, 0.5f, 0, 6, 2, 0, 1)});
  return out;
}

// Returns the float's raw bit pattern through memcpy, so comparisons are exact: -0 and +0 differ
// here, though float == would call them equal.
uint32_t bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Each shape is drawn through the OpenGL double and split into strips, then built as a mesh. The
// mesh must hold the same strips in the same order, with bit-identical positions and texture
// coordinates, and normals equal to the recorded normals scaled to unit length.
TEST(MeshOutput, EqualsTheOpenGLStreamOfEveryShape) {
  for (const NamedShape& s : shapes()) {
    SCOPED_TRACE(s.name);
    gl_record::clear();
    shells::draw_shell_shape(s.shape);
    const std::vector<shell_stream::Strip> strips = shell_stream::strips();

    shells::ShellMesh mesh;
    shells::build_shell_mesh(s.shape, mesh);
    // ASSERT rather than EXPECT, because the loop below indexes the mesh's strip_starts by k from
    // the recorded strips.
    ASSERT_EQ(mesh.strip_count(), strips.size());
    EXPECT_EQ(mesh.vertex_count(), shells::shell_vertex_count(s.shape));
    EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
    EXPECT_EQ(mesh.texcoords.size(), 2 * mesh.vertex_count());

    // v walks the mesh's vertices in strip order. gl_triangles adds n-2 for each strip of n >= 4
    // vertices (10 vertices give 8) and nothing for shorter strips.
    size_t v = 0, gl_triangles = 0;
    for (size_t k = 0; k < strips.size(); ++k) {
      ASSERT_EQ(mesh.strip_starts[k], v) << "strip " << k;
      ASSERT_EQ(mesh.strip_end(k) - mesh.strip_starts[k], strips[k].size()) << "strip " << k;
      if (strips[k].size() >= 4) gl_triangles += strips[k].size() - 2;
      for (const shell_stream::Vertex& g : strips[k]) {
        const float* p = &mesh.positions[3 * v];
        const float* n = &mesh.normals[3 * v];
        const float* t = &mesh.texcoords[2 * v];
        ASSERT_EQ(bits(p[0]), bits(g.x)) << "vertex " << v;
        ASSERT_EQ(bits(p[1]), bits(g.y)) << "vertex " << v;
        ASSERT_EQ(bits(p[2]), bits(g.z)) << "vertex " << v;
        ASSERT_EQ(bits(t[0]), bits(g.s)) << "vertex " << v;
        ASSERT_EQ(bits(t[1]), bits(g.t)) << "vertex " << v;
        // The length is taken in double so that rounding in the division does not eat into the
        // 1e-7 tolerance.
        const double length = std::sqrt(double(g.nx) * g.nx + double(g.ny) * g.ny +
                                        double(g.nz) * g.nz);
        if (length > 0) {
          EXPECT_NEAR(n[0], g.nx / length, 1e-7) << "vertex " << v;
          EXPECT_NEAR(n[1], g.ny / length, 1e-7) << "vertex " << v;
          EXPECT_NEAR(n[2], g.nz / length, 1e-7) << "vertex " << v;
        } else {
          EXPECT_EQ(n[0], 0.0f) << "vertex " << v;
          EXPECT_EQ(n[1], 1.0f) << "vertex " << v;
          EXPECT_EQ(n[2], 0.0f) << "vertex " << v;
        }
        ++v;
      }
    }
    // Fails if the mesh holds vertices past the end of the last recorded strip.
    EXPECT_EQ(v, mesh.vertex_count());
    EXPECT_EQ(shells::strip_triangle_count(mesh), gl_triangles);
  }
}

TEST(MeshOutput, VanishingSectionPointGetsTheUpNormal) {
  // The case the table above reaches through its zero-normal branch must
  // really contain zero normals, or that branch would test nothing.
  shells::ShellMesh mesh;
  // The same arguments as the "vanishing section point" entry in shapes().
  shells::build_shell_mesh(shells::modulated_shell_shape(1, 2, -1, 0.3f, 1, 0.5f, 1, 1, 0.5f, 0.2f, 7, 8, 0.1f,
                                         200, 4, 200, 0.7f),
                   mesh);
  size_t up = 0;
  for (size_t i = 0; i < mesh.normals.size(); i += 3)
    up += mesh.normals[i] == 0 && mesh.normals[i + 1] == 1 && mesh.normals[i + 2] == 0;
  EXPECT_GT(up, 0u);
}

// Each quad of a strip goes to OpenGL as the polygon 2k, 2k+1, 2k+3, 2k+2
// (its order for quad strips, which decides the front face). Its two
// triangles must cover the quad and run through their corners in that same
// cyclic order, so each faces the way the quad faces.
TEST(MeshOutput, TrianglesKeepTheQuadStripWinding) {
  for (const shells::GalleryDraw& d : shells::kGalleryDraws) {
    SCOPED_TRACE("gallery draw " + std::to_string(d.draw));
    shells::ShellMesh mesh;
    shells::build_shell_mesh(d.shape, mesh);
    std::vector<uint32_t> triangles;
    shells::append_strip_triangles(mesh, triangles);
    ASSERT_EQ(triangles.size(), 3 * shells::strip_triangle_count(mesh));

    size_t t = 0;
    for (size_t k = 0; k < mesh.strip_count(); ++k) {
      const uint32_t first = mesh.strip_starts[k];
      // A strip of n vertices holds n/2 pairs and n/2-1 quads. For example, 8 vertices give 3
      // quads and 6 triangles, which matches the n-2 used above.
      const uint32_t quads = uint32_t((mesh.strip_end(k) - first) / 2);
      for (uint32_t q = 0; q + 1 < quads; ++q) {
        const uint32_t polygon[4] = {first + 2 * q, first + 2 * q + 1, first + 2 * q + 3,
                                     first + 2 * q + 2};
        bool covered[4] = {false, false, false, false};
        // The output triangles are consumed in order, two per quad, so t follows
        // append_strip_triangles' layout.
        for (int half = 0; half < 2; ++half, t += 3) {
          ASSERT_LT(t + 2, triangles.size());
          int place[3];
          for (int i = 0; i < 3; ++i) {
            place[i] = -1;
            for (int j = 0; j < 4; ++j)
              if (triangles[t + i] == polygon[j]) place[i] = j;
            ASSERT_GE(place[i], 0) << "triangle " << t / 3 << " leaves its quad";
            covered[place[i]] = true;
          }
          // Cyclic order: the steps from corner to corner around the
          // polygon add up to one turn.
          const int turn = (place[1] - place[0] + 4) % 4 + (place[2] - place[1] + 4) % 4 +
                           (place[0] - place[2] + 4) % 4;
          // Example: places 0,1,2 step 1+1+2 = 4, which is one turn in the quad's direction.
          // Reversed, 0,2,1 steps 2+3+3 = 8, which is two turns and means the wrong winding.
          EXPECT_EQ(turn, 4) << "triangle " << t / 3 << " is wound against its quad";
        }
        // Together the two triangles must touch all four corners, so they split the quad along a
        // diagonal.
        EXPECT_TRUE(covered[0] && covered[1] && covered[2] && covered[3]);
      }
    }
    // Fails on triangles left over after the last quad of the last strip.
    EXPECT_EQ(t, triangles.size());
  }
}

// The floor the exporter writes is the quad the program draws.
TEST(MeshOutput, FloorIsTheProgramsQuad) {
  // Fixes the window size for this one draw, then puts back the earlier values so other tests are
  // unaffected.
  const int saved[2] = {WIDTH, HEIGHT};
  WIDTH = 800;
  HEIGHT = 600;
  gl_record::clear();
  OPENGL_DRAW();
  WIDTH = saved[0];
  HEIGHT = saved[1];

  const auto& calls = gl_record::calls();
  size_t begin = 0;
  // The floor is taken to be the first glBegin(GL_QUADS) batch in the recorded calls.
  while (begin < calls.size() &&
         !(calls[begin].name == "glBegin" && calls[begin].args[0] == GL_QUADS))
    ++begin;
  ASSERT_LT(begin, calls.size());
  std::vector<std::vector<double>> vertices;
  std::vector<double> normal;
  for (size_t i = begin + 1; i < calls.size() && calls[i].name != "glEnd"; ++i) {
    // Keeps only the last normal seen in the batch, and all four vertices are compared against it.
    if (calls[i].name == "glNormal3f") normal = calls[i].args;
    if (calls[i].name == "glVertex3f") vertices.push_back(calls[i].args);
  }
  ASSERT_EQ(vertices.size(), 4u);

  shell_export::Object floor;
  shell_export::build_floor(floor);
  ASSERT_EQ(floor.mesh.vertex_count(), 4u);
  for (size_t v = 0; v < 4; ++v) {
    for (int c = 0; c < 3; ++c) {
      // The recorded arguments are doubles. Narrowing them to float must give exactly the
      // exporter's values.
      EXPECT_EQ(floor.mesh.positions[3 * v + c], float(vertices[v][c])) << v;
      EXPECT_EQ(floor.mesh.normals[3 * v + c], float(normal[c])) << v;
    }
  }
  // GL_QUADS draws the four in order: the two triangles keep that winding.
  EXPECT_EQ(floor.triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

}  // namespace
