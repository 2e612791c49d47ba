// The one parallel loop: every computation shared among the cores runs
// through it (on TBB's workers, which the rest of the program never sees).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace parallel {

// Calls fn(first, last) over consecutive pieces of [begin, end) of about
// `grain` items (at least one) each, on as many threads as there are
// cores, the calling thread among them, and returns once every piece is
// done. Pieces run in no particular order and at the same time, so fn must
// be safe to call so. When fn throws, the pieces not yet started are
// skipped and the first exception is thrown again here, in the caller.
void parallel_for(size_t begin, size_t end, size_t grain,
                  const std::function<void(size_t first, size_t last)>& fn);

// While one lives, parallel loops use at most `threads` threads (the
// caller's included); for checking that a result does not depend on them.
class ThreadLimit {
 public:
  explicit ThreadLimit(size_t threads);
  ~ThreadLimit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// For tests: from now on, in every loop, the `pieces`-th piece to start
// (counted from 1) throws std::runtime_error("planted failure") before its work; 0 plants
// nothing (the default).
void plant_failure_for_testing(size_t pieces);

}  // namespace parallel
