// The vocabulary of long work (a printed solid, a model file, a picture, a
// batch): a job is planned first, which checks everything it can before any
// work and gives an estimate, then run with a way to report progress and a
// way to be cancelled. The same job runs under a command's progress bar and
// on the designer's worker thread; neither side parses the other's text.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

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

}  // namespace jobs
