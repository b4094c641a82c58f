// Timings of the operations that move whole images (`make bench`). Each case
// runs repeatedly for a while; the median time of one run is printed with the
// data rate and its ratio to a plain copy of the same bytes measured in the
// same run. Usage: qorv_bench [--seconds S] [name part ...]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "media/hfe_cells.h"
#include "media/hfe_codec.h"
#include "media/hfe_file.h"
#include "media/hfe_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping work whose result nothing reads.
void Touch(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

struct BenchCase {
  std::string name;
  std::size_t bytes = 0;        // of plain data handled by one run
  std::function<void()> run;    // one run
  std::function<bool()> check;  // after the runs: the output is right
};

struct Timing {
  std::size_t runs = 0;
  double median = 0; // seconds per run
};

Timing Measure(const BenchCase& c, double seconds) {
  c.run(); // warm up
  std::vector<double> times;
  const Clock::time_point stop = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
  while (times.size() < 5 || Clock::now() < stop) {
    const Clock::time_point t0 = Clock::now();
    c.run();
    times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  return {times.size(), times[times.size() / 2]};
}

std::vector<std::uint8_t> Pattern(std::size_t n, unsigned multiplier, unsigned sector) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * multiplier + i / sector) & 0xFF);
  return v;
}

// What the cases work on, made once.
struct Inputs {
  qorv::CallContext ctx;
  std::vector<std::uint8_t> emax = Pattern(819200, 7, 512); // an Emax floppy's data
  std::vector<std::uint8_t> emaxImage;                      // its HFE image file
  std::unique_ptr<qorv::HfeImageState> emaxState;
  std::vector<std::uint8_t> copy;
  std::vector<std::uint8_t> image;
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> tracks;
};

std::vector<BenchCase> Cases(Inputs& in) {
  constexpr std::uint32_t kHeaderArea = 1024;
  std::vector<BenchCase> cases;
  const std::size_t emax = in.emax.size();
  cases.push_back({"copy 819200 bytes (memcpy)", emax,
                   [&in] {
                     std::memcpy(in.copy.data(), in.emax.data(), in.emax.size());
                     Touch(in.copy.data());
                   },
                   [&in] { return in.copy == in.emax; }});
  cases.push_back({"hfe46 encode image (medium, memory)", emax,
                   [&in] {
                     const qorv::ResultRecord r = qorv::EncodeHfeImageBytes(in.ctx, 46, -1, in.emax, &in.image);
                     if (!r.ok()) std::abort();
                   },
                   [&in] { return in.image == in.emaxImage; }});
  cases.push_back({"hfe46 decode image (medium, memory)", emax,
                   [&in] {
                     const qorv::ResultRecord r = qorv::DecodeHfeImageBytes(in.ctx, 46, in.emaxImage, &in.data);
                     if (!r.ok()) std::abort();
                   },
                   [&in] { return in.data == in.emax; }});
  cases.push_back({"hfe46 encode 80 tracks (codec)", emax,
                   [&in] {
                     std::uint32_t written = 0, consumed = 0;
                     std::int32_t reason = 0;
                     const qorv::ResultRecord r = qorv::EncodeHfeTrackRange(
                         in.ctx, in.emaxState.get(), in.emax.data(), static_cast<std::uint32_t>(in.emax.size()), 0,
                         in.tracks.data(), static_cast<std::uint32_t>(in.tracks.size()), &written, &consumed, &reason);
                     if (!r.ok() || consumed != in.emax.size()) std::abort();
                     Touch(in.tracks.data());
                   },
                   [&in] {
                     return std::equal(in.tracks.begin(), in.tracks.end(), in.emaxImage.begin() + kHeaderArea);
                   }});
  cases.push_back({"hfe46 decode 80 tracks (codec)", emax,
                   [&in] {
                     std::uint32_t copied = 0;
                     std::int32_t reason = 0;
                     const qorv::ResultRecord r = qorv::DecodeHfeTrack(
                         in.ctx, in.emaxState.get(), in.emaxImage.data() + kHeaderArea,
                         static_cast<std::uint32_t>(in.emaxImage.size() - kHeaderArea), 0, 0,
                         static_cast<std::uint32_t>(in.data.size()), in.data.data(), &copied, &reason);
                     if (!r.ok() || copied != in.data.size()) std::abort();
                     Touch(in.data.data());
                   },
                   [&in] { return in.data == in.emax; }});
  return cases;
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
  Inputs in;
  in.copy.resize(in.emax.size());
  in.data.resize(in.emax.size());
  if (!qorv::EncodeHfeImageBytes(in.ctx, 46, -1, in.emax, &in.emaxImage).ok()) return 1;
  in.emaxState = qorv::NewHfeImageState(in.ctx, 1, 46, -1, -1);
  in.tracks.resize(in.emaxImage.size() - 1024);

  const std::vector<BenchCase> cases = Cases(in);
  double copyTime = 0;
  std::printf("%-40s %7s %11s %9s %10s\n", "case", "runs", "ms/run", "MB/s", "x memcpy");
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const BenchCase& c = cases[k];
    // The copy always runs: every ratio needs it.
    const bool selected = wanted.empty() || k == 0 ||
                          std::any_of(wanted.begin(), wanted.end(),
                                      [&](const std::string& w) { return c.name.find(w) != std::string::npos; });
    if (!selected) continue;
    const Timing t = Measure(c, k == 0 ? std::min(seconds, 1.0) : seconds);
    if (k == 0) copyTime = t.median;
    if (c.check && !c.check()) {
      std::printf("%-40s wrong output\n", c.name.c_str());
      return 1;
    }
    std::printf("%-40s %7zu %11.3f %9.1f %10.1f\n", c.name.c_str(), t.runs, t.median * 1e3,
                static_cast<double>(c.bytes) / t.median / 1e6, copyTime > 0 ? t.median / copyTime : 0.0);
  }
  return 0;
}
