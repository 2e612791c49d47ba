// The designer's long work (a solid to print, a model file, a picture's PNG)
// on a worker thread, one job at a time, so the window keeps drawing and
// answering while it runs. The drawing thread starts a job, reads its stage
// and fraction each frame, may cancel it, and takes its result once it has
// ended; the worker only runs the job and writes what it reports under a
// lock. A job is given a copy of everything it works on, never the open
// document.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "base/job.h"

namespace designer {

// What a job that ended leaves for the drawing thread: on success a line to
// show ("Exported x.stl: 120000 triangles."), otherwise the typed error.
struct JobResult {
  jobs::JobError error;
  std::string message;
};

// The work of one job, run on the worker with the runner's progress and
// cancel. An exception thrown out of it ends the job as a failure
// (std::bad_alloc as "not enough memory").
using JobWork = std::function<JobResult(const jobs::Control& control)>;

class JobRunner {
 public:
  JobRunner() = default;
  // Cancels a job still running and waits for it.
  ~JobRunner();
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

  // Starts `work` on a new worker thread. False when a job is still running
  // or its result has not been taken.
  bool start(JobWork work);
  // A job was started and its result not yet taken.
  bool busy() const { return worker_.joinable(); }

  struct Status {
    std::string stage;     // "" until the job reports one
    double fraction = 0;   // 0 to 1
    bool ended = false;    // the result is waiting in take_result
  };
  Status status() const;

  // Asks the running job to stop; it ends with a `cancelled` error at its
  // next check.
  void cancel() { cancel_.request(); }
  bool cancel_requested() const { return cancel_.requested(); }

  // The result of the job once it has ended (the worker is then joined and
  // the runner can start another); false while it runs or when none was
  // started.
  bool take_result(JobResult& result);
  // Waits for the job to end and takes its result (false when none runs).
  bool wait(JobResult& result);

 private:
  void report(const char* stage, double fraction);

  std::thread worker_;
  jobs::Cancel cancel_;
  mutable std::mutex lock_;
  // Under lock_:
  std::string stage_;
  double fraction_ = 0;
  bool ended_ = false;
  JobResult result_;
};

}  // namespace designer
