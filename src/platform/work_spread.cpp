#include "platform/work_spread.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace qorv::plat {

namespace {

std::atomic<int> g_limit{0};
constexpr int kMostWorkers = 8;

} // namespace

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
  if (most <= 0) most = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostWorkers);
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

void RunOnWorkers(int workers, const std::function<void(int worker)>& body) {
  if (workers <= 1) {
    body(0);
    return;
  }
  if (WorkerPool::t_depth > 0) { // a pass within a pass: its workers one after another
    for (int w = 0; w < workers; ++w) body(w);
    return;
  }
  static WorkerPool* pool = new WorkerPool;
  pool->Run(workers, body);
}

} // namespace qorv::plat
