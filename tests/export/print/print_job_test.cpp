// The print job as its callers see it: progress through every stage, never
// going back, reaching 1; a cancel in any stage ends the run within half a
// second with no file written and an older one untouched; a worker's
// failure is a failed job, not a crash; the memory limit refuses a job
// just over it before any work; and the plan's estimate of the peak holds
// within a quarter against the peak measured in a process of its own.
#include "export/print/print_job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "shells/mesh_output.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class PrintJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/print_job_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Draw `draw` of the built-in gallery ("plate": all of it on its plate).
  shell_export::PrintRequest request(const std::string& draw, double height, double detail) {
    const shell_file::Gallery gallery = shell_file::builtin_gallery();
    shell_export::PrintRequest r;
    r.list = shell_file::to_draw_list(gallery);
    r.plate = draw == "plate";
    std::string error;
    if (!r.plate) {
      EXPECT_TRUE(shell_file::select_draws(gallery, draw, r.list, error)) << error;
    }
    r.options.height = height;
    r.options.detail = detail;
    r.output = (folder_ / "solid.stl").string();
    r.name = draw;
    r.max_memory = 1e15;
    return r;
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
    return names;
  }

  fs::path folder_;
};

const char* const kStages[] = {"distance field", "meshing", "simplifying", "cleaning", "writing"};

TEST_F(PrintJobTest, ProgressGoesThroughEveryStageNeverBackAndReachesOne) {
  shell_export::PrintJob job;
  jobs::JobError error;
  ASSERT_TRUE(job.plan(request("1", 40, 0.1), error)) << error.message;
  std::vector<std::pair<std::string, double>> heard;
  jobs::Control control;
  control.progress = [&](const char* stage, double f) { heard.emplace_back(stage, f); };
  shell_export::PrintSummary summary;
  ASSERT_TRUE(job.run(control, summary, error)) << error.message;
  ASSERT_FALSE(heard.empty());
  for (size_t i = 1; i < heard.size(); ++i)
    ASSERT_GE(heard[i].second, heard[i - 1].second) << heard[i].first << " after " << heard[i - 1].first;
  EXPECT_EQ(heard.back().second, 1.0);
  // Every stage, in order, and more than its first word from the long ones.
  size_t at = 0;
  for (const char* stage : kStages) {
    while (at < heard.size() && heard[at].first != stage) ++at;
    ASSERT_LT(at, heard.size()) << stage << " never heard, or out of order";
  }
  for (const char* stage : {"distance field", "simplifying"}) {
    size_t reports = 0;
    for (const auto& h : heard) reports += h.first == stage;
    EXPECT_GT(reports, 3u) << stage;
  }
}

TEST_F(PrintJobTest, ACancelInAnyStageEndsWithinHalfASecondAndLeavesNoFile) {
  // Each stage at its start, and the long ones again part way through.
  struct Case {
    const char* stage;
    bool part_way;
  };
  const Case cases[] = {{"distance field", false}, {"distance field", true}, {"meshing", false},
                        {"simplifying", false},    {"simplifying", true},    {"cleaning", false},
                        {"writing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + (c.part_way ? ", part way" : ", at its start"));
    const shell_export::PrintRequest r = request("1", 40, 0.1);
    { std::ofstream(r.output) << "older"; }
    shell_export::PrintJob job;
    jobs::JobError error;
    ASSERT_TRUE(job.plan(r, error)) << error.message;
    jobs::Cancel cancel;
    jobs::Control control;
    control.cancel = &cancel;
    double first = -1;
    Clock::time_point asked;
    control.progress = [&](const char* stage, double f) {
      if (cancel.requested() || std::string(stage) != c.stage) return;
      if (first < 0) first = f;
      if (c.part_way && f <= first) return;
      asked = Clock::now();
      cancel.request();
    };
    shell_export::PrintSummary summary;
    EXPECT_FALSE(job.run(control, summary, error));
    const double seconds = std::chrono::duration<double>(Clock::now() - asked).count();
    ASSERT_TRUE(cancel.requested()) << "the stage was never reached";
    EXPECT_EQ(error.kind, jobs::JobError::Kind::cancelled) << error.message;
    EXPECT_LT(seconds, 0.5);
    EXPECT_EQ(files(), std::vector<std::string>{"solid.stl"});
    std::ifstream in(r.output);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "older");
  }
}

TEST_F(PrintJobTest, AWorkerThatThrowsFailsTheJobWithoutAFile) {
  shell_export::PrintJob job;
  jobs::JobError error;
  ASSERT_TRUE(job.plan(request("1", 20, 0.1), error)) << error.message;
  parallel::plant_failure_for_testing(2);
  shell_export::PrintSummary summary;
  const bool ran = job.run({}, summary, error);
  parallel::plant_failure_for_testing(0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(error.kind, jobs::JobError::Kind::failed);
  EXPECT_NE(error.message.find("planted failure"), std::string::npos) << error.message;
  EXPECT_TRUE(files().empty());
}

TEST_F(PrintJobTest, RefusedJustOverTheMemoryLimitAcceptedJustUnder) {
  shell_export::PrintRequest r = request("plate", 80, 0.1);
  shell_export::PrintJob job;
  jobs::JobError error;
  ASSERT_TRUE(job.plan(r, error)) << error.message;
  const double peak = job.estimate().peak_bytes;
  ASSERT_GT(peak, 1e8);

  r.max_memory = peak * 0.99;
  EXPECT_FALSE(job.plan(r, error));
  EXPECT_EQ(error.kind, jobs::JobError::Kind::too_large);
  EXPECT_NE(error.message.find("--max-memory"), std::string::npos) << error.message;
  EXPECT_NE(error.message.find("--detail"), std::string::npos) << error.message;
  // Refused at the plan: a run has nothing to do.
  shell_export::PrintSummary summary;
  EXPECT_FALSE(job.run({}, summary, error));
  EXPECT_TRUE(files().empty());

  r.max_memory = peak * 1.01;
  EXPECT_TRUE(job.plan(r, error)) << error.message;
}

TEST_F(PrintJobTest, EstimatedPeakIsWithinAQuarterOfTheMeasuredOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers' shadow memory and quarantine are in every peak they
  // measure: the estimate is for the program as it ships.
  GTEST_SKIP() << "peaks under a sanitizer are not the program's";
#endif
  struct Case {
    const char* draw;
    double height, detail;
  };
  for (const Case& c : {Case{"1", 60, 0.1}, Case{"14", 60, 0.2}, Case{"plate", 80, 0.2}}) {
    SCOPED_TRACE(std::string("draw ") + c.draw);
    const std::string command = std::string("'") + PRINT_PEAK_PROBE + "' " + c.draw + " " +
                                std::to_string(c.height) + " " + std::to_string(c.detail) + " '" +
                                folder_.string() + "'";
    std::FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    double estimate = 0, measured = 0;
    const int read = std::fscanf(p, "%lf %lf", &estimate, &measured);
    EXPECT_EQ(pclose(p), 0);
    ASSERT_EQ(read, 2);
    EXPECT_GT(measured, 0.75 * estimate) << estimate / 1e6 << " MB estimated, " << measured / 1e6;
    EXPECT_LT(measured, 1.25 * estimate) << estimate / 1e6 << " MB estimated, " << measured / 1e6;
  }
}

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

}  // namespace
