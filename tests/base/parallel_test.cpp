// The one parallel loop: every index visited once, whatever the grain; a
// worker's exception, of its own type, reaches the caller and ends the loop
// (the rest skipped), and the next loop runs as usual; a planted failure does the same.
#include "base/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ParallelFor, EveryIndexOnceWhateverTheGrain) {
  for (size_t grain : {size_t(0), size_t(1), size_t(7), size_t(1000), size_t(5000)}) {
    std::vector<std::atomic<int>> seen(3000);
    parallel::parallel_for(100, 3000, grain, [&](size_t first, size_t last) {
      ASSERT_LT(first, last);
      for (size_t i = first; i < last; ++i) seen[i].fetch_add(1);
    });
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].load(), i < 100 ? 0 : 1) << i;
  }
  bool called = false;
  parallel::parallel_for(5, 5, 1, [&](size_t, size_t) { called = true; });
  EXPECT_FALSE(called);
}

struct WorkerFault {
  size_t at;
};

TEST(ParallelFor, AWorkersExceptionReachesTheCallerAndTheNextLoopRuns) {
  try {
    parallel::parallel_for(0, 100000, 1, [&](size_t first, size_t last) {
      if (first <= 500 && 500 < last) throw WorkerFault{500};
    });
    FAIL() << "no exception reached the caller";
  } catch (const WorkerFault& fault) {
    EXPECT_EQ(fault.at, 500u);
  }

  std::atomic<size_t> sum{0};
  parallel::parallel_for(0, 1000, 10, [&](size_t first, size_t last) {
    for (size_t i = first; i < last; ++i) sum.fetch_add(i);
  });
  EXPECT_EQ(sum.load(), 999u * 1000 / 2);
}

TEST(ParallelFor, APlantedFailureIsThrownInTheCaller) {
  parallel::plant_failure_for_testing(3);
  std::atomic<size_t> pieces{0};
  EXPECT_THROW(parallel::parallel_for(0, 64, 1, [&](size_t, size_t) { pieces.fetch_add(1); }),
               std::runtime_error);
  parallel::plant_failure_for_testing(0);
  EXPECT_LT(pieces.load(), 64u);
  EXPECT_NO_THROW(parallel::parallel_for(0, 64, 1, [](size_t, size_t) {}));
}

TEST(ParallelFor, AThreadLimitOfOneRunsEveryPieceOnTheCaller) {
  const parallel::ThreadLimit one(1);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> elsewhere{0};
  parallel::parallel_for(0, 256, 1, [&](size_t, size_t) {
    if (std::this_thread::get_id() != caller) elsewhere.fetch_add(1);
  });
  EXPECT_EQ(elsewhere.load(), 0);
}

}  // namespace
