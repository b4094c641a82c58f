// Timings of the operations that move whole images and files (`make bench`).
// Each case runs repeatedly for a while; the median time of one run is printed
// with the data rate and its ratio to a baseline measured in the same run: a
// plain memory copy of the same bytes unless the case names another case.
// "peak MB" is the most heap memory one run held beyond what was in use when
// it began: the working copies an operation makes, not the buffers it fills.
// Usage: qorv_bench [--seconds S] [name part ...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/stat.h>

#include "app/program_wiring.h"
#include "bench/bench.h"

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

} // namespace qorv::bench

// Heap use, counted by the program's own operator new and delete.
namespace {
std::size_t g_heapInUse = 0;
std::size_t g_heapPeak = 0;

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  g_heapInUse += malloc_usable_size(p);
  g_heapPeak = std::max(g_heapPeak, g_heapInUse);
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  g_heapInUse -= malloc_usable_size(p);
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

double MedianSeconds(const std::function<void()>& run, double seconds, std::size_t* runs,
                     std::size_t* peakBytes = nullptr) {
  run(); // warm up
  std::vector<double> times;
  std::size_t peak = 0;
  const Clock::time_point stop = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
  while (times.size() < 5 || Clock::now() < stop) {
    const std::size_t before = g_heapInUse;
    g_heapPeak = before;
    const Clock::time_point t0 = Clock::now();
    run();
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    peak = std::max(peak, g_heapPeak - before);
    times.push_back(elapsed);
  }
  std::sort(times.begin(), times.end());
  if (runs) *runs = times.size();
  if (peakBytes) *peakBytes = peak;
  return times[times.size() / 2];
}

// Seconds per byte of a plain memory copy, over a buffer larger than the caches.
double CopySecondsPerByte() {
  constexpr std::size_t kBytes = 64u << 20;
  std::vector<char> from(kBytes, 1), to(kBytes);
  const double t = MedianSeconds([&] {
    std::memcpy(to.data(), from.data(), kBytes);
    qorv::bench::Touch(to.data());
  }, 1.0, nullptr);
  return t / static_cast<double>(kBytes);
}

} // namespace

int main(int argc, char** argv) {
  double seconds = 2.0;
  std::vector<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else
      wanted.push_back(arg);
  }
  qorv::WireProgramServices();
  std::vector<BenchCase> cases;
  for (qorv::bench::CaseMaker maker : qorv::bench::Makers()) maker(cases);

  const double copyPerByte = CopySecondsPerByte();
  std::map<std::string, double> medians;
  std::printf("%-44s %7s %11s %9s %9s %9s  %s\n", "case", "runs", "ms/run", "MB/s", "ratio", "peak MB",
              "baseline");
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
    const double t = MedianSeconds(c.run, seconds, &runs, &peak);
    medians[c.name] = t;
    if (c.check && !c.check()) {
      std::printf("%-44s wrong output\n", c.name.c_str());
      return 1;
    }
    double base = copyPerByte * static_cast<double>(c.bytes);
    std::string baseName = "memory copy";
    if (!c.baseline.empty()) {
      const auto it = medians.find(c.baseline);
      base = it == medians.end() ? 0 : it->second;
      baseName = c.baseline;
    }
    std::printf("%-44s %7zu %11.3f %9.1f %9.2f %9.1f  %s\n", c.name.c_str(), runs, t * 1e3,
                static_cast<double>(c.bytes) / t / 1e6, base > 0 ? t / base : 0.0,
                static_cast<double>(peak) / 1e6, baseName.c_str());
  }
  return 0;
}
