// The benchmark program's cases. Each bench/*_bench.cpp registers its own
// through a Registrar; bench_main runs them in one process, so every ratio is
// measured against a baseline timed in the same run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/temp_drive.h"

namespace qorv::bench {

// Whether a case met its goals, and the line that says so.
struct CaseVerdict {
  bool within = true;
  std::string text;
};

struct BenchCase {
  std::string name;
  std::size_t bytes = 0;        // of plain data handled by one run
  std::function<void()> run;    // one run
  std::function<bool()> check;  // after the runs: the output is right
  // The case this one is timed interleaved with, run by run, for its ratio;
  // empty: a plain memory copy of the same number of bytes.
  std::string baseline;
  // Where set, the run times a part of itself (the rest readies the next
  // run) and this gives that part's seconds, which count instead of the run's.
  std::function<double()> partSeconds = {};
  // Where set, judges the runs against the case's goals after its line
  // (given the ratio); a case that misses one makes the bench end with 1.
  std::function<CaseVerdict(double ratio)> verdict = {};
  // Where set, the case and its baseline each run in a process of their own,
  // forked once their inputs are made, still in turn run by run: neither
  // pays for the heap the other leaves (glibc merges the small blocks one
  // library freed at the other's next large request, and a library's unload
  // frees tens of thousands).
  bool apart = false;
};

using CaseMaker = void (*)(std::vector<BenchCase>&);

struct Registrar {
  explicit Registrar(CaseMaker maker);
};

// Keeps the compiler from dropping work whose result nothing reads.
inline void Touch(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

inline std::vector<std::uint8_t> Pattern(std::size_t n, unsigned multiplier, unsigned sector) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * multiplier + i / sector) & 0xFF);
  return v;
}

// A temporary drive on memory-backed storage (/dev/shm) where the host has
// it, else where temporary drives go: a case on it times the program's work,
// not the disk's flush latency.
std::unique_ptr<plat::testing::TempDrive> MemoryBackedDrive(char letter);

// The path of the bench program itself, for the cases that start it again.
const std::string& BenchProgram();

// The path of the child program of the whole-run cases (qorv_screens_run,
// built beside the bench program).
const std::string& ScreensRunProgram();

} // namespace qorv::bench

namespace qorv::bench {

// One step of a key script: the keys typed once the text shows.
struct ScreenStep {
  std::string awaited;
  std::string keys;
};

// The child of a whole-run case (bench/screen_run.cpp): QORV started in
// `folder` on the virtual console, the steps typed, the process ended once
// the last key is read; its resident peak in bytes is written to `figures`.
int RunScreensChild(const std::string& folder, const std::string& figures, std::deque<ScreenStep> steps);

} // namespace qorv::bench
