// The vocabulary of long work (a printed solid, a model file, a picture, a
// batch): a job is planned first, which checks everything it can before any
// work and gives an estimate, then run with a way to report progress and a
// way to be cancelled. The same job runs under a command's progress bar and
// on the designer's worker thread; neither side parses the other's text.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace jobs {

// Why a job was refused or did not finish. The message is one line, ready to
// show ("the job needs about 5.2 GB, more than the 3.9 GB available: ...").
struct JobError {
  enum class Kind {
    none,
    bad_option,  // a number or name the job cannot take
    too_large,   // the estimate is over the memory the job may use
    cancelled,   // the caller asked it to stop
    io,          // a file could not be read or written
    failed,      // the work itself failed (out of memory, an empty result)
  };
  Kind kind = Kind::none;
  std::string message;

  explicit operator bool() const { return kind != Kind::none; }
  static JobError make(Kind kind, std::string message) { return JobError{kind, std::move(message)}; }
};

// What a plan expects the run to need. Zero where a figure does not apply.
struct Estimate {
  double voxels = 0;       // distance-field voxels
  double triangles = 0;    // triangles in the output
  double peak_bytes = 0;   // the run's peak memory above what the process holds
  double seconds = 0;      // a rough time on one of this machine's cores
};

// A cancel request, set from any thread, seen by the job between pieces of
// work (never more than a few hundred milliseconds apart).
class Cancel {
 public:
  void request() { requested_.store(true, std::memory_order_relaxed); }
  bool requested() const { return requested_.load(std::memory_order_relaxed); }
  void reset() { requested_.store(false, std::memory_order_relaxed); }

 private:
  std::atomic<bool> requested_{false};
};

// Progress as the job reports it: the stage it is in (a short English name
// such as "distance field") and the whole job's fraction done, from 0 to 1,
// never going back. Called on the thread that runs the job.
using Progress = std::function<void(const char* stage, double fraction)>;

// What a run is given: both may be empty / null.
struct Control {
  Progress progress;
  const Cancel* cancel = nullptr;

  bool cancelled() const { return cancel && cancel->requested(); }
  void report(const char* stage, double fraction) const {
    if (progress) progress(stage, fraction);
  }
};

// Thrown by work that found its job cancelled (StageProgress::check); the
// job catches it and reports JobError::Kind::cancelled.
struct Cancelled {};

// One stage of a job as the work inside it sees it, in the manner of
// OpenVDB's interrupter: a function that can be cancelled takes one, says
// how far along it is and checks for a cancel between pieces of work. The
// stage owns the job's fractions [from, to]. Any thread may advance it or
// check it; the job's Progress hears of it only on the thread that began
// the stage (the job's own), and never going back.
class StageProgress {
 public:
  StageProgress() = default;  // reports nothing, never cancelled
  StageProgress(const Control& control, const char* stage, double from, double to)
      : control_(&control), stage_(stage), from_(from), to_(to),
        owner_(std::this_thread::get_id()) {
    control.report(stage, from);
  }
  StageProgress(const StageProgress&) = delete;
  StageProgress& operator=(const StageProgress&) = delete;

  bool cancelled() const { return control_ && control_->cancelled(); }
  // Throws Cancelled when the job was asked to stop.
  void check() const {
    if (cancelled()) throw Cancelled{};
  }
  // The stage is `done` complete (0 to 1).
  void advance(double done) {
    double seen = done_.load(std::memory_order_relaxed);
    while (done > seen && !done_.compare_exchange_weak(seen, done, std::memory_order_relaxed)) {
    }
    if (!control_ || !control_->progress || std::this_thread::get_id() != owner_) return;
    const double now = std::min(1.0, done_.load(std::memory_order_relaxed));
    // A report for every thousandth of the stage at most.
    if (now < reported_ + 1e-3 && !(now >= 1 && reported_ < 1)) return;
    reported_ = now;
    control_->progress(stage_, from_ + (to_ - from_) * now);
  }
  // Both: checks, then advances.
  void step(double done) {
    check();
    advance(done);
  }

 private:
  const Control* control_ = nullptr;
  const char* stage_ = "";
  double from_ = 0, to_ = 0;
  std::thread::id owner_;
  std::atomic<double> done_{0};
  double reported_ = 0;  // only the owner's thread touches it
};

}  // namespace jobs
