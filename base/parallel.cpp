#include "base/parallel.h"

#include <atomic>
#include <stdexcept>

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

namespace parallel {

namespace {

std::atomic<size_t> planted{0};

}  // namespace

struct ThreadLimit::Impl {
  tbb::global_control control;
};

ThreadLimit::ThreadLimit(size_t threads)
    : impl_(new Impl{tbb::global_control(tbb::global_control::max_allowed_parallelism,
                                         threads ? threads : 1)}) {}
ThreadLimit::~ThreadLimit() = default;

void plant_failure_for_testing(size_t pieces) { planted.store(pieces); }

void parallel_for(size_t begin, size_t end, size_t grain,
                  const std::function<void(size_t, size_t)>& fn) {
  if (begin >= end) return;
  // TBB cancels the loop's other pieces when one throws and throws the
  // exception itself (not a copy of its message) again in this thread.
  std::atomic<size_t> started{0};
  const size_t fail_at = planted.load();
  tbb::parallel_for(tbb::blocked_range<size_t>(begin, end, grain ? grain : 1),
                    [&](const tbb::blocked_range<size_t>& r) {
                      if (fail_at && started.fetch_add(1) + 1 == fail_at)
                        throw std::runtime_error("planted failure");
                      fn(r.begin(), r.end());
                    });
}

}  // namespace parallel
