#include "platform/work_spread.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <sched.h>
#include <unistd.h>

namespace qorv::plat {

namespace {

std::atomic<int> g_limit{0};
std::atomic<std::size_t> g_spreadPasses{0};
constexpr int kMostWorkers = 8;

// The cores this process may run on: its CPU set, else the machine's.
int CoresOfCpuSet() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The quota of the process's cgroup (v2), 0 where none is set.
int CoresOfOwnCgroup() {
  std::ifstream groups("/proc/self/cgroup");
  std::string line;
  while (std::getline(groups, line)) {
    if (line.rfind("0::", 0) != 0) continue;
    std::ifstream max("/sys/fs/cgroup" + line.substr(3) + "/cpu.max");
    std::string text;
    std::getline(max, text);
    return CoresOfCpuQuota(text);
  }
  return 0;
}

// The quota is read once; the CPU set, a call of its own, at each pass
// (taskset may move a running process).
int UsableCores() {
  static const int quota = CoresOfOwnCgroup();
  const int set = CoresOfCpuSet();
  return quota > 0 ? std::min(set, quota) : set;
}

} // namespace

int CoresOfCpuQuota(const std::string& cpuMax) {
  const char* text = cpuMax.c_str();
  char* end = nullptr;
  const long long quota = std::strtoll(text, &end, 10);
  if (end == text || quota <= 0) return 0; // "max": no quota
  const char* rest = end;
  const long long period = std::strtoll(rest, &end, 10);
  if (end == rest || period <= 0) return 0;
  return static_cast<int>(std::clamp<long long>((quota + period - 1) / period, 1, 1024));
}

bool WorkQueue::Next(std::size_t& begin, std::size_t& end) {
  begin = next_.fetch_add(chunk_);
  const std::size_t last = end_.load();
  if (begin >= last) return false;
  end = std::min(begin + chunk_, last);
  return true;
}

void WorkQueue::StopAfter(std::size_t item) {
  std::size_t now = end_.load();
  while (item + 1 < now && !end_.compare_exchange_weak(now, item + 1)) {
  }
}

int WorkersFor(std::size_t items, std::size_t perWorker) {
  int most = g_limit.load();
  if (most <= 0) most = std::min(UsableCores(), kMostWorkers);
  const std::size_t worth = perWorker == 0 ? items : items / perWorker;
  return static_cast<int>(std::clamp<std::size_t>(worth, 1, static_cast<std::size_t>(most)));
}

void SetWorkerLimit(int limit) { g_limit.store(limit); }

namespace {

// Threads kept for the passes, made as the first pass needs them and
// waiting between passes (making them anew for each pass cost more than a
// short pass gains). Never destroyed: its threads wait on it until the
// process ends.
class WorkerPool {
public:
  void Run(int workers, const std::function<void(int)>& body) {
    const std::lock_guard<std::mutex> one(runLock_); // one pass at a time
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (owner_ != ::getpid()) { // a forked child has none of its parent's threads
        owner_ = ::getpid();
        made_ = 0;
      }
      body_ = &body;
      wanted_ = workers;
      running_ = workers - 1;
      failure_ = nullptr;
      ++round_;
      for (; made_ < workers - 1; ++made_) std::thread(&WorkerPool::Loop, this, made_ + 1).detach();
    }
    wake_.notify_all();
    Guarded(body, 0);
    std::unique_lock<std::mutex> hold(lock_);
    finished_.wait(hold, [&] { return running_ == 0; });
    if (failure_) std::rethrow_exception(failure_);
  }

private:
  void Guarded(const std::function<void(int)>& body, int worker) {
    ++t_depth;
    try {
      body(worker);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(lock_);
      if (!failure_) failure_ = std::current_exception();
    }
    --t_depth;
  }
  void Loop(int worker) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [&] { return round_ != seen && worker < wanted_; });
      seen = round_;
      const std::function<void(int)>* body = body_;
      hold.unlock();
      Guarded(*body, worker);
      hold.lock();
      if (--running_ == 0) finished_.notify_one();
    }
  }

  std::mutex runLock_, lock_;
  std::condition_variable wake_, finished_;
  const std::function<void(int)>* body_ = nullptr;
  std::uint64_t round_ = 0;
  int wanted_ = 0, running_ = 0, made_ = 0;
  pid_t owner_ = 0;
  std::exception_ptr failure_;

public:
  static thread_local int t_depth; // passes this thread is working in
};

thread_local int WorkerPool::t_depth = 0;

} // namespace

std::size_t SpreadPasses() { return g_spreadPasses.load(); }

void RunOnWorkers(int workers, const std::function<void(int worker)>& body) {
  if (workers <= 1) {
    body(0);
    return;
  }
  ++g_spreadPasses;
  if (WorkerPool::t_depth > 0) { // a pass within a pass: its workers one after another
    for (int w = 0; w < workers; ++w) body(w);
    return;
  }
  static WorkerPool* pool = new WorkerPool;
  pool->Run(workers, body);
}

} // namespace qorv::plat
