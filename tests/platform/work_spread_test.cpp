/*
 * Checks how items are spread over worker threads: a queue hands out ranges of items, RunOnWorkers
 * runs a function once per worker and passes a failure on to the caller, and WorkersFor picks how
 * many workers to use. The worker limit is global, so the test that changes it sets it back to
 * zero.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

#include "platform/work_spread.h"

namespace qorv::plat {
namespace {

TEST(WorkSpread, EveryItemIsTakenOnceAndEveryWorkerRuns) {
  for (const int workers : {1, 3, 8}) {
    std::vector<std::atomic<int>> taken(1000);
    std::vector<std::atomic<int>> ran(static_cast<std::size_t>(workers));
    for (int round = 0; round < 3; ++round) { // the pool's threads serve pass after pass
      // 1000 is not a multiple of 7, so the last range has to be cut to 6 items. A drained queue
      // hands out nothing more, hence a new one for each pass.
      WorkQueue queue(taken.size(), 7);
      // The function captures locals by reference, which works because the call returns only when
      // all workers are done.
      RunOnWorkers(workers, [&](int worker) {
        ++ran[static_cast<std::size_t>(worker)];
        std::size_t begin = 0, end = 0;
        while (queue.Next(begin, end))
          for (std::size_t i = begin; i < end; ++i) ++taken[i];
      });
    }
    for (const auto& t : taken) EXPECT_EQ(t.load(), 3) << workers << " workers";
    for (const auto& r : ran) EXPECT_EQ(r.load(), 3) << workers << " workers";
  }
}

TEST(WorkSpread, AStopHandsOutNothingAfterItsItem) {
  WorkQueue queue(100, 4);
  std::size_t begin = 0, end = 0;
  ASSERT_TRUE(queue.Next(begin, end));
  EXPECT_EQ(begin, 0u);
  EXPECT_EQ(end, 4u);
  // Ranges are half-open: the next one would run from 4 to 8, and the stop moves its end to 6.
  queue.StopAfter(5);
  ASSERT_TRUE(queue.Next(begin, end));
  EXPECT_EQ(begin, 4u);
  EXPECT_EQ(end, 6u); // the items after 5 are left out
  EXPECT_FALSE(queue.Next(begin, end));
}

TEST(WorkSpread, AFailureInAWorkerReachesTheCallerAndAPassWithinAPassRunsEveryWorker) {
  EXPECT_THROW(RunOnWorkers(4,
                            [](int worker) {
                              if (worker == 2) throw std::runtime_error("worker 2");
                            }),
               std::runtime_error);
  std::atomic<int> inner{0};
  // Each of the 3 outer workers starts 2 inner ones, which makes 6. The inner pass must not wait
  // for threads that the outer pass is holding, or it would never end.
  RunOnWorkers(3, [&](int) { RunOnWorkers(2, [&](int) { ++inner; }); });
  EXPECT_EQ(inner.load(), 6);
}

TEST(WorkSpread, WorkersFollowTheLimitAndTheItems) {
  SetWorkerLimit(4);
  EXPECT_EQ(WorkersFor(100, 8), 4);
  // The results fit one worker per 8 items, rounded down: 20 items give 2, and 3 items would give
  // 0 but are raised to 1. The 100 items above stop at the limit of 4.
  EXPECT_EQ(WorkersFor(20, 8), 2);
  EXPECT_EQ(WorkersFor(3, 8), 1);
  SetWorkerLimit(1);
  EXPECT_EQ(WorkersFor(1000, 8), 1);
  SetWorkerLimit(0);
  EXPECT_GE(WorkersFor(1000, 8), 1);
  EXPECT_LE(WorkersFor(1000, 8), 8);
}

TEST(WorkSpread, WorkersFollowTheCoresTheProcessMayUse) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(::sched_getaffinity(0, sizeof(all), &all), 0);
  // Core 0 may be outside the allowed set, so the first permitted core is looked up.
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof(one), &one), 0);
  // Kept in a variable so that the full core set is restored before anything is checked; later
  // tests need it back.
  const int onOneCore = WorkersFor(1000, 8);
  ASSERT_EQ(::sched_setaffinity(0, sizeof(all), &all), 0);
  EXPECT_EQ(onOneCore, 1);
  EXPECT_LE(WorkersFor(1000, 8), std::max(1, CPU_COUNT(&all)));
}

TEST(WorkSpread, ACgroupQuotaGivesItsCoresRoundedUp) {
  // The text holds a quota and a period: 150000 of 100000 is 1.5 cores, rounded up to 2. Zero
  // means no usable limit, which covers "max", a missing period, a negative quota and a period of
  // 0 that could not be divided by.
  const struct {
    const char* text;
    int cores;
  } cases[] = {{"max 100000", 0}, {"200000 100000", 2}, {"150000 100000", 2}, {"50000 100000", 1},
               {"", 0},           {"100000", 0},        {"-1 100000", 0},      {"100000 0", 0}};
  for (const auto& c : cases) EXPECT_EQ(CoresOfCpuQuota(c.text), c.cores) << c.text;
}

} // namespace
} // namespace qorv::plat
