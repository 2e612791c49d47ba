// The designer's worker: what a job reports reaches the drawing thread, a
// cancel ends a real export with no file left, errors arrive typed, and the
// runner never outlives its thread. Runs under ThreadSanitizer too.

#include "designer/job_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

#include "designer/designer_export.h"
#include "tests/support/tool_files_reading.h"

namespace {

using designer::JobResult;
using designer::JobRunner;
using designer::JobWork;
using Kind = jobs::JobError::Kind;
using tool_files_reading::TempFolder;

// Polls `done` every millisecond for up to `ms`; whether it held.
bool within(int ms, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Takes the job's result, waiting for its end as the frame loop does.
JobResult result_of(JobRunner& runner) {
  JobResult result;
  EXPECT_TRUE(within(120000, [&] { return runner.take_result(result); })) << "the job never ended";
  return result;
}

TEST(JobRunner, ProgressReachesTheDrawingSideAndTheResultIsTakenOnce) {
  JobRunner runner;
  std::atomic<bool> go_on{false};
  ASSERT_TRUE(runner.start([&](const jobs::Control& control) {
    control.report("counting", 0.25);
    control.report("counting", 0.2);  // never goes back
    control.report("checking", 0.5);
    while (!go_on) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return JobResult{{}, "counted"};
  }));
  EXPECT_TRUE(runner.busy());
  EXPECT_FALSE(runner.start([](const jobs::Control&) { return JobResult{}; }))
      << "one job at a time";
  JobRunner::Status status;
  ASSERT_TRUE(within(10000, [&] {
    status = runner.status();
    return status.stage == "checking";
  }));
  EXPECT_EQ(status.fraction, 0.5);
  EXPECT_FALSE(status.ended);
  JobResult result;
  EXPECT_FALSE(runner.take_result(result)) << "still running";

  go_on = true;
  result = result_of(runner);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.message, "counted");
  EXPECT_FALSE(runner.busy());
  EXPECT_FALSE(runner.take_result(result)) << "taken once";

  // The next job starts afresh.
  ASSERT_TRUE(runner.start([](const jobs::Control&) { return JobResult{{}, "again"}; }));
  EXPECT_EQ(result_of(runner).message, "again");
  EXPECT_EQ(runner.status().stage, "");
}

// A solid cancelled once it has reported its first stage ends cancelled and
// leaves nothing in its folder; a picture's writing cancelled as it begins
// leaves nothing either.
TEST(JobRunner, CancelEndsARealExportAndLeavesNoFile) {
  TempFolder out("job_runner_cancel_");
  shell_export::PrintOptions small;
  small.height = 30;
  small.detail = 0.4;
  JobWork work;
  std::string error;
  ASSERT_TRUE(designer::export_work(shell_file::builtin_gallery(), 4, ASSETS_DIR,
                                    out / "shell.stl", small, work, error))
      << error;
  JobRunner runner;
  ASSERT_TRUE(runner.start(work));
  ASSERT_TRUE(within(60000, [&] { return !runner.status().stage.empty(); }));
  runner.cancel();
  EXPECT_TRUE(runner.cancel_requested());
  const JobResult result = result_of(runner);
  EXPECT_EQ(result.error.kind, Kind::cancelled) << result.error.message;
  EXPECT_TRUE(out.listing().empty());

  const std::vector<unsigned char> rgb(64 * 48 * 3, 128);
  ASSERT_TRUE(runner.start([&](const jobs::Control& control) {
    runner.cancel();  // as if Cancel were pressed just as it began
    return designer::write_picture(rgb, 64, 48, out / "view.png", control);
  }));
  EXPECT_EQ(result_of(runner).error.kind, Kind::cancelled);
  EXPECT_TRUE(out.listing().empty());
}

TEST(JobRunner, ErrorsArriveTyped) {
  TempFolder out("job_runner_errors_");
  shell_export::PrintOptions thin;
  thin.wall = 0.1;
  JobWork bad_wall, no_folder;
  std::string error;
  ASSERT_TRUE(designer::export_work(shell_file::builtin_gallery(), 0, ASSETS_DIR,
                                    out / "thin.stl", thin, bad_wall, error));
  ASSERT_TRUE(designer::export_work(shell_file::builtin_gallery(), 0, ASSETS_DIR,
                                    out / "missing/shell.glb", {}, no_folder, error));
  struct Case {
    const char* what;
    JobWork work;
    Kind kind;
    const char* words;  // in the message
  };
  const Case cases[] = {
      {"a wall too thin to print", bad_wall, Kind::bad_option, "--wall"},
      {"a folder that is not there", no_folder, Kind::io, "missing"},
      {"out of memory", [](const jobs::Control&) -> JobResult { throw std::bad_alloc(); },
       Kind::failed, "not enough memory"},
      {"any other exception",
       [](const jobs::Control&) -> JobResult { throw std::runtime_error("the mesh broke"); },
       Kind::failed, "the mesh broke"},
  };
  JobRunner runner;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(runner.start(c.work));
    const JobResult result = result_of(runner);
    EXPECT_EQ(result.error.kind, c.kind) << result.error.message;
    EXPECT_NE(result.error.message.find(c.words), std::string::npos) << result.error.message;
    EXPECT_EQ(result.error.message.find('\n'), std::string::npos) << "one line";
  }
  EXPECT_TRUE(out.listing().empty());
}

// A runner that goes away with its job still running cancels it and waits
// for its thread: the job has ended when the destructor returns.
TEST(JobRunner, JoinsItsJobOnDestruction) {
  std::atomic<bool> started{false}, ended{false};
  {
    JobRunner runner;
    ASSERT_TRUE(runner.start([&](const jobs::Control& control) {
      started = true;
      while (!control.cancelled()) {
        control.report("waiting", 0.1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // Slow to stop: the destructor must still wait.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ended = true;
      return JobResult{};
    }));
    ASSERT_TRUE(within(10000, [&] { return started.load(); }));
  }
  EXPECT_TRUE(ended);
}

}  // namespace
