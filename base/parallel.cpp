#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

namespace parallel {

namespace {

std::atomic<size_t> planted{0};
// The ThreadLimit in force, 0 for none (read by the ThreadSanitizer build's
// threads; TBB keeps its own).
std::atomic<size_t> thread_limit{0};

}  // namespace

struct ThreadLimit::Impl {
  tbb::global_control control;
  size_t before;
};

ThreadLimit::ThreadLimit(size_t threads)
    : impl_(new Impl{tbb::global_control(tbb::global_control::max_allowed_parallelism,
                                         threads ? threads : 1),
                     thread_limit.exchange(threads ? threads : 1)}) {}
ThreadLimit::~ThreadLimit() { thread_limit.store(impl_->before); }

void plant_failure_for_testing(size_t pieces) { planted.store(pieces); }

namespace {

#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer: Debian's libtbb is not instrumented, so the hand-
// over of work between its threads is invisible and every loop would be
// reported. The same pieces go to plain threads instead, so that races in
// the loops' own bodies are what the sanitizer sees.
void run_pieces(size_t begin, size_t end, size_t grain, size_t fail_at,
                const std::function<void(size_t, size_t)>& fn) {
  std::atomic<size_t> next{begin}, started{0};
  std::mutex lock;
  std::exception_ptr failure;
  auto work = [&] {
    try {
      for (size_t first; (first = next.fetch_add(grain)) < end;) {
        if (fail_at && started.fetch_add(1) + 1 == fail_at) throw std::runtime_error("planted failure");
        fn(first, std::min(end, first + grain));
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(lock);
      if (!failure) failure = std::current_exception();
      next.store(end);
    }
  };
  size_t count = std::max(2u, std::thread::hardware_concurrency());
  if (thread_limit.load()) count = std::min(count, thread_limit.load());
  std::vector<std::thread> threads;
  for (size_t i = 1; i < count; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}
#endif

}  // namespace

void parallel_for(size_t begin, size_t end, size_t grain,
                  const std::function<void(size_t, size_t)>& fn) {
  if (begin >= end) return;
#if defined(__SANITIZE_THREAD__)
  return run_pieces(begin, end, grain ? grain : 1, planted.load(), fn);
#endif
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
