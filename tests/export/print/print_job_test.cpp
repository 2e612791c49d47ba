// The job around the printable solid, before the solid is built: the
// surfaces with the printer's axes, the base plate, the check on the job's
// size.
#include "export/print/print_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "shells/mesh_output.h"

namespace {

using printable_solid::SolidInput;

// The whole gallery stands on a plate 3 mm thick whose top is the floor:
// the plate spans z -3..0 and the shells' lowest point is at z 0.
TEST(PrintJob, ThePlateLiesUnderTheFloorAndTheShellsStandOnIt) {
  const shell_file::DrawList list = shell_file::to_draw_list(shell_file::builtin_gallery());
  const SolidInput in = shell_export::print_input(list, true, shell_export::PrintOptions{});
  ASSERT_TRUE(in.has_box);
  EXPECT_EQ(in.box.min[2], -3.0f);
  EXPECT_EQ(in.box.max[2], 0.0f);
  float lowest = INFINITY;
  for (size_t i = 2; i < in.surfaces.positions.size(); i += 3)
    lowest = std::min(lowest, in.surfaces.positions[i]);
  EXPECT_EQ(lowest, 0.0f);
}

double determinant(const double a[3], const double b[3], const double c[3], const double d[3]) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
         u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// The printer's axes turn the gallery, never mirror it: four far-apart
// vertices span a volume of the same sign in the generator's mesh and in the
// print input, and the gallery's up is the printer's up.
TEST(PrintJob, ThePrintersAxesDoNotMirrorTheShell) {
  const shell_file::Gallery gallery = shell_file::builtin_gallery();
  shell_file::DrawList list = shell_file::to_draw_list(gallery);
  std::string error;
  ASSERT_TRUE(shell_file::select_draws(gallery, "1", list, error)) << error;
  const shells::GalleryDraw& draw = list.draws[0];
  shells::ShellMesh mesh;
  shells::build_shell_mesh(draw.shape, mesh);
  const SolidInput in = shell_export::print_input(list, false, shell_export::PrintOptions{});
  ASSERT_EQ(in.surfaces.vertex_count(), mesh.vertex_count());

  auto generated = [&](size_t v, double p[3]) {
    const double at[3] = {draw.x, draw.y, draw.z};
    for (int k = 0; k < 3; ++k) p[k] = at[k] + double(draw.shape.SIZE) * mesh.positions[3 * v + k];
  };
  auto printed = [&](size_t v, double p[3]) {
    for (int k = 0; k < 3; ++k) p[k] = in.surfaces.positions[3 * v + k];
  };
  // The vertices lowest and highest in x, highest in y and in z.
  size_t pick[4] = {0, 0, 0, 0};
  double best[4] = {INFINITY, -INFINITY, -INFINITY, -INFINITY};
  for (size_t v = 0; v < mesh.vertex_count(); ++v) {
    double p[3];
    generated(v, p);
    const double value[4] = {p[0], p[0], p[1], p[2]};
    const bool better[4] = {p[0] < best[0], p[0] > best[1], p[1] > best[2], p[2] > best[3]};
    for (int i = 0; i < 4; ++i)
      if (better[i]) best[i] = value[i], pick[i] = v;
  }
  double g[4][3], r[4][3];
  for (int i = 0; i < 4; ++i) {
    generated(pick[i], g[i]);
    printed(pick[i], r[i]);
  }
  const double in_gallery = determinant(g[0], g[1], g[2], g[3]);
  const double extent = g[1][0] - g[0][0];
  ASSERT_GT(std::fabs(in_gallery), 1e-3 * extent * extent * extent) << "the vertices are apart";
  EXPECT_EQ(std::signbit(determinant(r[0], r[1], r[2], r[3])), std::signbit(in_gallery));
  // Up: the highest vertex in the gallery's y is the highest in the printer's z.
  float top = -INFINITY;
  for (size_t i = 2; i < in.surfaces.positions.size(); i += 3)
    top = std::max(top, in.surfaces.positions[i]);
  EXPECT_EQ(float(r[2][2]), top);
}

// The job's size is checked against the cap on its memory: a job estimated
// just under the cap is accepted, one just over it refused in one line.
TEST(PrintJob, AJobJustUnderTheMemoryCapIsAcceptedAndJustOverRefused) {
  auto sheet = [](double side) {
    SolidInput in;
    const float s = float(side);
    in.surfaces.positions = {0, 0, 0, s, 0, 0, s, s, 0, 0, s, 0};
    in.surfaces.triangles = {0, 1, 2, 0, 2, 3};
    return in;
  };
  const double unit_bytes = printable_solid::estimated_voxels(sheet(1)) * printable_solid::kBytesPerVoxel;
  const struct {
    double share;  // of the cap
    bool accepted;
  } cases[] = {{1 - 1e-4, true}, {1 + 1e-4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share);
    const SolidInput in = sheet(std::sqrt(c.share * shell_export::kMaxJobBytes / unit_bytes));
    const double bytes = printable_solid::estimated_voxels(in) * printable_solid::kBytesPerVoxel;
    ASSERT_EQ(bytes <= shell_export::kMaxJobBytes, c.accepted) << bytes;
    ASSERT_NEAR(bytes / shell_export::kMaxJobBytes, 1, 1e-3);
    std::string error;
    EXPECT_EQ(shell_export::check_print_size(in, error), c.accepted);
    if (!c.accepted) {
      EXPECT_NE(error.find("use a larger --detail or a smaller --height"), std::string::npos)
          << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
