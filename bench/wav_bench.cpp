// Timings of the WAV services on a stereo file of about 100 MB: writing it,
// against libsndfile writing the same file and syncing it to the disk;
// reading all its frames, splitting, mixing, copying a range and resampling,
// each against a plain read of the file's bytes.
// The source file is on memory-backed storage where the host has it (its
// reads come from memory on a disk too, once it is cached). The written
// files go to the disk, except those of the split, the mix and the copy:
// those cases write on memory-backed storage too, so that they time the
// program's work; on this disk the flush of the new file and the freeing of
// the one it replaces take longer than the plain read they are measured
// against. Their twins "wav on disk: ..." write to the disk and give that figure.
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "base/call_context.h"
#include "files/host_files.h"
#include "platform/testing/temp_drive.h"
#include "wav/wav_file.h"
#include "wav/wav_frames.h"
#include "internal/wav_resample.h"
#include "wav/wav_transform.h"

namespace {

using qorv::bench::BenchCase;
using qorv::bench::Touch;

constexpr std::uint32_t kFrames = 25 * 1024 * 1024; // 100 MiB of stereo 16-bit frames
constexpr const char* kPlainRead = "wav plain read of the file";
constexpr const char* kOutsideWrite = "wav libsndfile write + fsync of the file";

struct WavInputs {
  qorv::CallContext ctx;
  std::unique_ptr<qorv::plat::testing::TempDrive> drive;  // on the disk
  std::unique_ptr<qorv::plat::testing::TempDrive> memory; // memory-backed where the host has it
  std::vector<std::uint8_t> left, right, frames, file;
  qorv::WavFileRecord source;
  static qorv::WavFileRecord On(const qorv::plat::testing::TempDrive& d, const std::string& name) {
    qorv::WavFileRecord r;
    r.name = name;
    r.path = d.Win(name);
    return r;
  }
  qorv::WavFileRecord Named(const std::string& name) const { return On(*drive, name); }
  qorv::WavFileRecord InMemory(const std::string& name) const { return On(*memory, name); }
};

WavInputs& WavIn() {
  static WavInputs in;
  return in;
}

void WavMust(const qorv::ResultRecord& r) {
  if (!r.ok()) std::abort();
}

void AddWavCases(std::vector<BenchCase>& cases) {
  WavInputs& in = WavIn();
  in.drive = std::make_unique<qorv::plat::testing::TempDrive>('W');
  in.memory = qorv::bench::MemoryBackedDrive('M');
  in.left = qorv::bench::Pattern(2 * static_cast<std::size_t>(kFrames), 7, 512);
  in.right = qorv::bench::Pattern(2 * static_cast<std::size_t>(kFrames), 13, 1024);
  in.source = in.InMemory("SOURCE.WAV");
  in.source.channels = 2;
  in.source.bitsPerSample = 16;
  in.source.sampleRate = 44100;
  WavMust(qorv::WriteWavFile(in.ctx, in.source, in.left, in.right, kFrames));
  WavMust(qorv::ReadWavFile(in.ctx, 1, in.source));
  const std::size_t bytes = static_cast<std::size_t>(kFrames) * 4;

  cases.push_back({kPlainRead, bytes,
                   [] {
                     WavInputs& i = WavIn();
                     i.file.resize(i.source.fileSize);
                     WavMust(qorv::ReadFileRange(i.ctx, qorv::kImageTypeWav, i.source.path, nullptr, 0, i.source.fileSize - 1, i.file));
                     Touch(i.file.data());
                   },
                   [] { return WavIn().file.size() == WavIn().source.fileSize; }, ""});
  // The outside writer is given the same two channels and interleaves them
  // block by block, as a caller of it would; its header is final before the sync.
  cases.push_back({kOutsideWrite, bytes,
                   [] {
                     WavInputs& i = WavIn();
                     SF_INFO info{};
                     info.samplerate = 44100;
                     info.channels = 2;
                     info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
                     SNDFILE* f = sf_open(i.drive->Host("OUTSIDE.WAV").c_str(), SFM_WRITE, &info);
                     if (f == nullptr) std::abort();
                     constexpr std::uint32_t kBlockFrames = 65536;
                     std::vector<short> block(2 * kBlockFrames);
                     for (std::uint32_t first = 0; first < kFrames; first += kBlockFrames) {
                       const std::uint32_t n = std::min(kBlockFrames, kFrames - first);
                       for (std::uint32_t k = 0; k < n; ++k) {
                         std::memcpy(&block[2 * k], &i.left[2 * static_cast<std::size_t>(first + k)], 2);
                         std::memcpy(&block[2 * k + 1], &i.right[2 * static_cast<std::size_t>(first + k)], 2);
                       }
                       if (sf_writef_short(f, block.data(), n) != n) std::abort();
                     }
                     sf_command(f, SFC_UPDATE_HEADER_NOW, nullptr, 0);
                     sf_write_sync(f);
                     if (sf_close(f) != 0) std::abort();
                   },
                   [] { return true; }, kPlainRead});
  cases.push_back({"wav write stereo file", bytes,
                   [] {
                     WavInputs& i = WavIn();
                     qorv::WavFileRecord out = i.Named("WRITE.WAV");
                     out.channels = 2;
                     out.bitsPerSample = 16;
                     out.sampleRate = 44100;
                     WavMust(qorv::WriteWavFile(i.ctx, out, i.left, i.right, kFrames));
                   },
                   [] {
                     // The same bytes as the outside writer's file.
                     WavInputs& i = WavIn();
                     return i.drive->ReadHostFile("WRITE.WAV") == i.drive->ReadHostFile("OUTSIDE.WAV");
                   },
                   kOutsideWrite});
  cases.push_back({"wav read all frames", bytes,
                   [] {
                     WavInputs& i = WavIn();
                     i.frames.resize(static_cast<std::size_t>(kFrames) * 4);
                     WavMust(qorv::ReadWavFrames(i.ctx, nullptr, nullptr, i.source, -1, 0,
                                              static_cast<std::int32_t>(2 * kFrames) - 1, -1, i.frames));
                     Touch(i.frames.data());
                   },
                   [] {
                     WavInputs& i = WavIn();
                     return i.frames[0] == i.left[0] && i.frames[2] == i.right[0] && i.frames[5] == i.left[3];
                   },
                   kPlainRead});
  // Each of the split, the mix and the copy writes on memory-backed storage
  // and, as its "wav on disk:" twin, on the disk.
  for (const bool onDisk : {false, true}) {
    const std::string wav = onDisk ? "wav on disk: " : "wav ";
    const auto target = [onDisk](const char* name) {
      return onDisk ? WavIn().Named(name) : WavIn().InMemory(name);
    };
    cases.push_back({wav + "split stereo to left", bytes,
                     [target] {
                       qorv::WavFileRecord out = target("LEFT.WAV");
                       WavMust(qorv::SplitStereoWav(WavIn().ctx, WavIn().source, out, 1));
                     },
                     [] { return true; }, kPlainRead});
    cases.push_back({wav + "mix stereo to mono", bytes,
                     [target] {
                       qorv::WavFileRecord out = target("MONO.WAV");
                       WavMust(qorv::MixStereoWavToMono(WavIn().ctx, WavIn().source, out));
                     },
                     [] { return true; }, kPlainRead});
    cases.push_back({wav + "copy all frames", bytes,
                     [target] {
                       qorv::WavFileRecord out = target("COPY.WAV");
                       WavMust(qorv::CopyWavFrameRange(WavIn().ctx, WavIn().source, out, 0,
                                                       static_cast<std::int32_t>(kFrames) - 1));
                     },
                     [] { return true; }, kPlainRead});
  }
  cases.push_back({"wav resample 44100 to 48000", bytes,
                   [] {
                     WavInputs& i = WavIn();
                     qorv::WavFileRecord out = i.Named("RATE.WAV");
                     out.channels = 2;
                     out.sampleRate = 48000;
                     WavMust(qorv::PrepareWavForImport(i.ctx, i.source, out));
                   },
                   [] { return true; }, kPlainRead});
}

const qorv::bench::Registrar kWav(AddWavCases);

// The level lost by sixteen mono files of 512K frames (a tone with noise)
// resampled from 44.1 kHz to 27.778 kHz, with and without 8-bit delta codes,
// each measured whole: the reports' cost for a bank's samples.
struct RateLossInputs {
  qorv::CallContext ctx;
  std::unique_ptr<qorv::plat::testing::TempDrive> memory;
  std::vector<qorv::WavRateLossItem> items;
};

void AddRateLossCases(std::vector<BenchCase>& cases) {
  static RateLossInputs in;
  in.memory = qorv::bench::MemoryBackedDrive('R');
  constexpr std::uint32_t kLossFrames = 1u << 19;
  std::uint32_t seed = 12345;
  for (int f = 0; f < 16; ++f) {
    std::vector<std::uint8_t> points(2 * static_cast<std::size_t>(kLossFrames));
    for (std::uint32_t i = 0; i < kLossFrames; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const double tone = 12000.0 * __builtin_sin(i * (0.01 + 0.01 * f));
      const auto v = static_cast<std::int16_t>(tone + static_cast<double>(static_cast<std::int32_t>(seed >> 20) - 2048) * (f % 8 + 1));
      points[2 * i] = static_cast<std::uint8_t>(v & 0xFF), points[2 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    qorv::WavFileRecord r;
    r.name = "L" + std::to_string(f) + ".WAV";
    r.path = in.memory->Win(r.name);
    r.channels = 1, r.bitsPerSample = 16, r.sampleRate = 44100;
    WavMust(qorv::WriteWavFile(in.ctx, r, points, {}, kLossFrames));
    in.items.push_back({.path = r.path, .first = 0, .count = 0, .fromRate = 44100, .decibels = 0, .codedDecibels = 0,
                        .result = qorv::InitResultRecord()});
  }
  for (const bool coded : {false, true})
    cases.push_back({coded ? "wav rate loss, 8-bit points, 16 files" : "wav rate loss, 16 files",
                     std::size_t{16} * 2 * kLossFrames,
                     [coded] {
                       qorv::GetWavRateLosses(in.ctx, in.items, 27778, coded);
                       Touch(in.items.data());
                     },
                     [] {
                       for (const qorv::WavRateLossItem& i : in.items)
                         if (!i.result.ok()) return false;
                       return true;
                     },
                     ""});
}

const qorv::bench::Registrar kRateLoss(AddRateLossCases);

} // namespace
