// The print job as its callers see it: progress through every stage, never
// going back, reaching 1; a cancel in any stage ends the run within half a
// second with no file written and an older one untouched; a worker's
// failure is a failed job, not a crash; the memory limit refuses a job
// just over it before any work; and the plan's estimate of the peak holds
// within a quarter against the peak measured in a process of its own.
#include "export/print/print_job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/parallel.h"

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

}  // namespace
