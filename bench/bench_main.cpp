// Timings of the operations that move whole images and files (`make bench`).
// Each case runs repeatedly for a while; the median time of one run is printed
// with the data rate and its ratio to a baseline measured in the same run.
// Against a plain memory copy of the same bytes (the default) the ratio is the
// case's median over the copy's median. A case that names another case as its
// baseline is timed interleaved with it: after a warm-up of each, one run of
// the baseline and one of the case alternate until the time is up and each
// has run at least 5 times; the ratio is the median of the per-pair ratios
// (case time over the time of the baseline run just before it), so load on
// the machine that changes slowly between runs cancels out. A case marked
// `apart` and its baseline run so each in a process of its own, forked from
// the bench once a run of each has made their inputs. The baseline case
// prints its own line from a block of runs of its own. A case that times a
// part of its run (the rest readies the next run) counts that part's time.
// "peak MB" is the most heap memory one run of the case held beyond what was
// in use when it began: the working copies an operation makes, not the
// buffers it fills.
// Usage: qorv_bench [--seconds S] [--workers N] [name part ...]
// (qorv_bench --screens-run ... runs as qorv_screens_run, the child of a whole-run case.)
// --workers: the most threads a pass that spreads its items starts (1: every
// pass on one thread; default: the machine's cores, at most 8).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/program_wiring.h"
#include "bench/bench.h"
#include "platform/work_spread.h"

namespace qorv::bench {

namespace {
std::vector<CaseMaker>& Makers() {
  static std::vector<CaseMaker> makers;
  return makers;
}
} // namespace

Registrar::Registrar(CaseMaker maker) { Makers().push_back(maker); }

std::unique_ptr<plat::testing::TempDrive> MemoryBackedDrive(char letter) {
  const std::string base = plat::testing::TempDriveBase();
  struct stat st{};
  if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) plat::testing::SetTempDriveBase("/dev/shm");
  auto drive = std::make_unique<plat::testing::TempDrive>(letter);
  plat::testing::SetTempDriveBase(base);
  return drive;
}

const std::string& BenchProgram() {
  static const std::string path = [] {
    std::string p(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", p.data(), p.size());
    p.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return p;
  }();
  return path;
}

const std::string& ScreensRunProgram() {
  static const std::string path = [] {
    const std::string& self = BenchProgram();
    return self.substr(0, self.rfind('/') + 1) + "qorv_screens_run";
  }();
  return path;
}

} // namespace qorv::bench

// Heap use, counted by the program's own operator new and delete. A thread
// counts in a tally of its own and hands it on to the shared count by the
// 64 KB (the translations spread over several threads, which would otherwise
// all write one count at every allocation); the peak is the shared count's.
namespace {
std::atomic<std::int64_t> g_heapInUse{0};
std::atomic<std::int64_t> g_heapPeak{0};
constexpr std::int64_t kHandOn = 64 * 1024;
thread_local std::int64_t t_heapTally = 0;

void Count(std::int64_t bytes, bool handOn = false) {
  t_heapTally += bytes;
  if (!handOn && t_heapTally < kHandOn && t_heapTally > -kHandOn) return;
  const std::int64_t now = g_heapInUse.fetch_add(t_heapTally, std::memory_order_relaxed) + t_heapTally;
  t_heapTally = 0;
  std::int64_t peak = g_heapPeak.load(std::memory_order_relaxed);
  while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

// The shared count, this thread's tally handed on.
std::int64_t HeapInUse() {
  Count(0, true);
  return g_heapInUse.load(std::memory_order_relaxed);
}

// Off in the child of a whole-run case: it runs as the program does.
bool g_counting = true;

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  if (g_counting) Count(static_cast<std::int64_t>(malloc_usable_size(p)));
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  if (g_counting) Count(-static_cast<std::int64_t>(malloc_usable_size(p)));
  std::free(p);
}
} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

using Clock = std::chrono::steady_clock;
using qorv::bench::BenchCase;

// One timed run; `peak` grows to the heap the run held beyond its start.
double TimedRun(const BenchCase& c, std::size_t& peak) {
  const std::int64_t before = HeapInUse();
  g_heapPeak.store(before);
  const Clock::time_point t0 = Clock::now();
  c.run();
  const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
  const std::int64_t held = std::max<std::int64_t>(std::max(g_heapPeak.load(), HeapInUse()) - before, 0);
  peak = std::max(peak, static_cast<std::size_t>(held));
  return c.partSeconds ? c.partSeconds() : elapsed;
}

Clock::time_point After(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double MedianSeconds(const BenchCase& c, double seconds, std::size_t* runs, std::size_t* peakBytes = nullptr) {
  c.run(); // warm up
  std::vector<double> times;
  std::size_t peak = 0;
  const Clock::time_point stop = After(seconds);
  while (times.size() < 5 || Clock::now() < stop) times.push_back(TimedRun(c, peak));
  if (runs) *runs = times.size();
  if (peakBytes) *peakBytes = peak;
  return Median(times);
}

struct PairedTiming {
  double seconds = 0; // the case's median time of one run
  double ratio = 0;   // median of the case's time over its baseline's, pair by pair
  std::size_t runs = 0;
  std::size_t peakBytes = 0; // of the case's runs only
};

// Runs of a baseline and its case in turn, for at least five pairs and
// `seconds`: the case's median time and the median of its ratios pair by pair.
template <typename Baseline, typename Case>
PairedTiming InTurn(double seconds, Baseline&& baseline, Case&& run) {
  std::vector<double> times, ratios;
  const Clock::time_point stop = After(seconds);
  while (times.size() < 5 || Clock::now() < stop) {
    const double b = baseline();
    const double t = run();
    times.push_back(t);
    if (b > 0) ratios.push_back(t / b);
  }
  PairedTiming timing;
  timing.seconds = Median(times);
  timing.ratio = ratios.empty() ? 0 : Median(ratios);
  timing.runs = times.size();
  return timing;
}

// The baseline runs first in each pair, so the case's run is the last one and
// its output is what the check sees.
PairedTiming PairedSeconds(const BenchCase& c, const BenchCase& baseline, double seconds) {
  baseline.run(); // warm up
  c.run();
  std::size_t peak = 0, baselinePeak = 0;
  PairedTiming timing = InTurn(seconds, [&] { return TimedRun(baseline, baselinePeak); }, [&] { return TimedRun(c, peak); });
  timing.peakBytes = peak;
  return timing;
}

// A case run in a process of its own: forked from the bench with the inputs
// the bench made, it runs the case when asked through a pipe and answers with
// the run's seconds and heap peak, or with its check. It ends with _exit, so
// the bench's statics (its temporary drives) are left to the bench. The heap
// is counted in its warm-up run alone, whose peak each timed run reports: a
// library's own allocations (FluidSynth's, in C) pass by the count, so the
// timed runs leave it out on both sides.
class CaseProcess {
public:
  explicit CaseProcess(const BenchCase& c) {
    int ask[2], answer[2];
    if (::pipe(ask) != 0 || ::pipe(answer) != 0) std::abort();
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      ::close(ask[1]);
      ::close(answer[0]);
      Serve(c, ask[0], answer[1]);
    }
    ::close(ask[0]);
    ::close(answer[1]);
    ask_ = ask[1];
    answer_ = answer[0];
  }
  CaseProcess(const CaseProcess&) = delete;
  CaseProcess& operator=(const CaseProcess&) = delete;
  ~CaseProcess() {
    Ask('q');
    ::close(ask_);
    ::close(answer_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  void WarmUp() { Ask('w'), Read<char>(); }
  double TimedRun(std::size_t& peak) {
    Ask('r');
    const double t = Read<double>();
    peak = std::max(peak, Read<std::size_t>());
    return t;
  }
  bool Check() { return Ask('c'), Read<char>() != 0; }

private:
  [[noreturn]] static void Serve(const BenchCase& c, int ask, int answer) {
    char op = 0;
    std::size_t peak = 0;
    while (::read(ask, &op, 1) == 1 && op != 'q') {
      if (op == 'w') {
        (void)::TimedRun(c, peak);
        g_counting = false;
        Write(answer, char{1});
      } else if (op == 'r') {
        std::size_t uncounted = 0;
        Write(answer, ::TimedRun(c, uncounted));
        Write(answer, peak);
      } else {
        Write(answer, static_cast<char>(!c.check || c.check()));
      }
    }
    ::_exit(0);
  }
  template <typename T> static void Write(int fd, T value) {
    if (::write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) ::_exit(1);
  }
  void Ask(char op) {
    if (::write(ask_, &op, 1) != 1) std::abort();
  }
  template <typename T> T Read() {
    T value{};
    if (::read(answer_, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) std::abort();
    return value;
  }
  pid_t pid_ = -1;
  int ask_ = -1, answer_ = -1;
};

// PairedSeconds with the case and its baseline each in a process of its own;
// `checked`: the case's output, checked in its process.
PairedTiming PairedApartSeconds(const BenchCase& c, const BenchCase& baseline, double seconds, bool& checked) {
  // One run of each here makes the inputs both processes share (files,
  // loaders), so neither process makes what outlives it.
  baseline.run();
  c.run();
  CaseProcess base(baseline), own(c);
  base.WarmUp();
  own.WarmUp();
  std::size_t peak = 0, baselinePeak = 0;
  PairedTiming timing = InTurn(seconds, [&] { return base.TimedRun(baselinePeak); }, [&] { return own.TimedRun(peak); });
  checked = own.Check();
  timing.peakBytes = peak;
  return timing;
}

// Seconds per byte of a plain memory copy, over a buffer larger than the caches.
double CopySecondsPerByte() {
  constexpr std::size_t kBytes = 64u << 20;
  std::vector<char> from(kBytes, 1), to(kBytes);
  BenchCase copy;
  copy.run = [&] {
    std::memcpy(to.data(), from.data(), kBytes);
    qorv::bench::Touch(to.data());
  };
  const double t = MedianSeconds(copy, 1.0, nullptr);
  return t / static_cast<double>(kBytes);
}

} // namespace

int main(int argc, char** argv) {
  // The child of a whole-run case: folder, figures file, then pairs of a
  // text awaited and the keys typed once it shows.
  if (argc >= 4 && std::strcmp(argv[1], "--screens-run") == 0) {
    g_counting = false;
    std::deque<qorv::bench::ScreenStep> steps;
    for (int i = 4; i + 1 < argc; i += 2) steps.push_back({argv[i], argv[i + 1]});
    return qorv::bench::RunScreensChild(argv[2], argv[3], std::move(steps));
  }
  double seconds = 2.0;
  std::vector<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (arg == "--workers" && i + 1 < argc)
      qorv::plat::SetWorkerLimit(std::atoi(argv[++i]));
    else
      wanted.push_back(arg);
  }
  qorv::WireProgramServices();
  std::vector<BenchCase> cases;
  for (qorv::bench::CaseMaker maker : qorv::bench::Makers()) maker(cases);

  const double copyPerByte = CopySecondsPerByte();
  std::printf("%-44s %7s %11s %9s %9s %9s  %s\n", "case", "runs", "ms/run", "MB/s", "ratio", "peak MB",
              "baseline");
  int missed = 0;
  for (const BenchCase& c : cases) {
    const auto named = [&](const std::string& n) { return c.name.find(n) != std::string::npos; };
    // A baseline case runs whenever a selected case needs it.
    const bool needed = std::any_of(cases.begin(), cases.end(), [&](const BenchCase& o) {
      return o.baseline == c.name &&
             (wanted.empty() || std::any_of(wanted.begin(), wanted.end(),
                                            [&](const std::string& w) { return o.name.find(w) != std::string::npos; }));
    });
    if (!wanted.empty() && !needed && std::none_of(wanted.begin(), wanted.end(), named)) continue;
    std::size_t runs = 0, peak = 0;
    double t = 0, ratio = 0;
    std::string baseName = "memory copy";
    if (c.baseline.empty()) {
      t = MedianSeconds(c, seconds, &runs, &peak);
      const double base = copyPerByte * static_cast<double>(c.bytes);
      ratio = base > 0 ? t / base : 0.0;
    } else {
      baseName = c.baseline;
      const auto base = std::find_if(cases.begin(), cases.end(), [&](const BenchCase& o) { return o.name == c.baseline; });
      if (base == cases.end()) {
        t = MedianSeconds(c, seconds, &runs, &peak);
      } else {
        bool checked = true;
        const PairedTiming timing = c.apart ? PairedApartSeconds(c, *base, seconds, checked) : PairedSeconds(c, *base, seconds);
        if (!checked) {
          std::printf("%-44s wrong output\n", c.name.c_str());
          return 1;
        }
        t = timing.seconds;
        ratio = timing.ratio;
        runs = timing.runs;
        peak = timing.peakBytes;
      }
    }
    if (c.check && !c.check()) {
      std::printf("%-44s wrong output\n", c.name.c_str());
      return 1;
    }
    std::printf("%-44s %7zu %11.3f %9.1f %9.2f %9.1f  %s\n", c.name.c_str(), runs, t * 1e3,
                static_cast<double>(c.bytes) / t / 1e6, ratio, static_cast<double>(peak) / 1e6, baseName.c_str());
    if (c.verdict) {
      const qorv::bench::CaseVerdict v = c.verdict(ratio);
      std::printf("%s\n", v.text.c_str());
      if (!v.within) ++missed;
    }
    std::fflush(stdout);
  }
  if (missed > 0) std::printf("%d case(s) OVER THEIR GOALS\n", missed);
  return missed > 0 ? 1 : 0;
}
