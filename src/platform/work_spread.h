// Items of one pass spread over the machine's cores: each worker takes the
// next items in order until none are left. For passes whose items read
// shared data and write only their own results.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

namespace qorv::plat {

// Hands out items [0, count) in order, `chunk` at a time, to any thread.
class WorkQueue {
public:
  explicit WorkQueue(std::size_t count, std::size_t chunk = 1) : chunk_(chunk == 0 ? 1 : chunk), end_(count) {}
  // The next items [begin, end); false when none are left before the stop.
  bool Next(std::size_t& begin, std::size_t& end);
  // No item after `item` is handed out from now on (a pass that stops at
  // its first failure: every item before it is handed out already).
  void StopAfter(std::size_t item);

private:
  std::size_t chunk_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> end_; // items from here on are not handed out
};

// Workers worth starting for `items` items of which each worker should get
// at least `perWorker`: 1 on a single core or for a short pass.
int WorkersFor(std::size_t items, std::size_t perWorker);
// The most workers a pass starts; 0 (the default) takes the cores the
// process may use (its CPU set and its cgroup's quota, at most 8), 1 keeps
// every pass on its caller's thread.
void SetWorkerLimit(int limit);
// The cores a cgroup's cpu.max text ("quota period", or "max ...") allows,
// rounded up; 0 where it sets no quota.
int CoresOfCpuQuota(const std::string& cpuMax);
// Passes run on more than one worker since the process began.
std::size_t SpreadPasses();

// Runs body(worker) for workers 0 .. workers-1 at once, worker 0 on the
// caller's thread, and returns when all are done. An exception leaving a
// body is thrown again here, once the others are done.
void RunOnWorkers(int workers, const std::function<void(int worker)>& body);

} // namespace qorv::plat
