/*
 * Runs one job at a time on a worker thread and passes its progress and result to the polling
 * thread through fields guarded by lock_. The worker stays joinable from start until wait joins
 * it, so start refuses a second job. take_result calls wait only once ended_ is set, so it never
 * blocks on a job that is still running.
 */
#include "designer/job_runner.h"

#include <exception>
#include <new>
#include <utility>

namespace designer {

JobRunner::~JobRunner() {
  if (!worker_.joinable()) return;
  cancel_.request();
  worker_.join();
}

bool JobRunner::start(JobWork work) {
  if (worker_.joinable()) return false;
  // Clears any earlier request, so a cancel meant for the previous job does not stop this one at
  // its first check.
  cancel_.reset();
  {
    std::lock_guard<std::mutex> hold(lock_);
    stage_.clear();
    fraction_ = 0;
    ended_ = false;
    result_ = JobResult{};
  }
  worker_ = std::thread([this, work = std::move(work)] {
    jobs::Control control;
    control.progress = [this](const char* stage, double fraction) { report(stage, fraction); };
    control.cancel = &cancel_;
    JobResult result;
    try {
      result = work(control);
    } catch (const std::bad_alloc&) {
      result.error = jobs::JobError::make(jobs::JobError::Kind::failed, "not enough memory");
    } catch (const std::exception& e) {
      result.error = jobs::JobError::make(jobs::JobError::Kind::failed, e.what());
    }
    // The result and ended_ change under one lock, so a reader that sees ended_ also finds the
    // whole result.
    std::lock_guard<std::mutex> hold(lock_);
    result_ = std::move(result);
    ended_ = true;
  });
  return true;
}

void JobRunner::report(const char* stage, double fraction) {
  std::lock_guard<std::mutex> hold(lock_);
  // A fraction above 1 is clamped, so reports of 0.4 and then 1.2 leave 1.
  if (stage != nullptr && stage_ != stage) stage_ = stage;
  // Progress never goes back, whatever a stage reports.
  if (fraction > fraction_) fraction_ = fraction > 1 ? 1 : fraction;
}

JobRunner::Status JobRunner::status() const {
  std::lock_guard<std::mutex> hold(lock_);
  Status s;
  s.stage = stage_;
  s.fraction = fraction_;
  s.ended = ended_;
  return s;
}

bool JobRunner::take_result(JobResult& result) {
  if (!worker_.joinable()) return false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!ended_) return false;
  }
  return wait(result);
}

bool JobRunner::wait(JobResult& result) {
  if (!worker_.joinable()) return false;
  worker_.join();
  std::lock_guard<std::mutex> hold(lock_);
  result = std::move(result_);
  result_ = JobResult{};
  ended_ = false;
  return true;
}

}  // namespace designer
