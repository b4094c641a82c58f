// Writes seeds of full length for the fuzz targets whose files the program's
// own writers make: fuzz_seeds <corpus folder> (tests/fuzz/corpus). Each seed
// is what a target meets in use at the length tests/fuzz/max_len.txt gives
// it: a long stereo WAV file with loops, a WAV file filling the sample
// memory of the Emulator II target, an Akai sample file filling an S1000's
// memory. Run it by hand when a writer's layout changes; the corpus replay
// of the test program then runs the seeds through their targets.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "platform/testing/temp_drive.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_sample_write.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

namespace {

using namespace qorv;
using Bytes = std::vector<std::uint8_t>;

// A sweep of 16-bit points, different in each channel.
Bytes Points(std::uint32_t frames, int channel) {
  Bytes out;
  out.reserve(2 * static_cast<std::size_t>(frames));
  for (std::uint32_t i = 0; i < frames; ++i) {
    const auto v = static_cast<std::uint16_t>(i * (37u + 11u * static_cast<std::uint32_t>(channel)) ^ (i >> 7));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return out;
}

bool WriteWav(CallContext& ctx, const plat::testing::TempDrive& drive, const std::string& name, int channels,
              std::uint32_t frames, int loops) {
  WavFileRecord rec;
  rec.name = name;
  rec.path = drive.Win(name);
  rec.channels = channels;
  rec.bitsPerSample = 16;
  rec.sampleRate = 44100;
  for (int n = 0; n < loops; ++n) {
    WavLoop& l = rec.loops[static_cast<std::size_t>(n % kLoopKinds)][static_cast<std::size_t>(n / kLoopKinds)];
    l.used = 1;
    l.start = frames / 4 + static_cast<std::uint32_t>(n) * 1000;
    l.end = frames - static_cast<std::uint32_t>(n) * 500;
  }
  const ResultRecord r = WriteWavFile(ctx, rec, Points(frames, 0), channels == 2 ? Points(frames, 1) : Bytes{}, frames);
  if (!r.ok()) std::fprintf(stderr, "%s: %s\n", name.c_str(), r.text.c_str());
  return r.ok();
}

bool Save(const std::string& corpus, const std::string& target, const std::string& name, const Bytes& prefix,
          const std::string& contents) {
  const std::string path = corpus + "/" + target + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "can not write %s\n", path.c_str());
    return false;
  }
  std::printf("%s: %zu bytes\n", path.c_str(), prefix.size() + contents.size());
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
    return 2;
  }
  const std::string corpus = argv[1];
  CallContext ctx;
  const plat::testing::TempDrive drive('S');
  bool ok = true;

  // Six seconds of stereo with loops of each kind: the file readers' targets.
  ok = ok && WriteWav(ctx, drive, "LONG.WAV", 2, 262144, 6);
  ok = ok && Save(corpus, "wav_file", "full_length_stereo_loops", {}, drive.ReadHostFile("LONG.WAV"));
  ok = ok && Save(corpus, "audio_play", "full_length_stereo_loops", {}, drive.ReadHostFile("LONG.WAV"));

  // Pads of 2 and 3 points and the largest memory the target gives (65535
  // bytes), filled by a mono file to its last word.
  ok = ok && WriteWav(ctx, drive, "MEMORY.WAV", 1, 32762, 1);
  ok = ok && Save(corpus, "eii_sample_memory", "full_memory_mono", {2, 3, 0xFF, 0xFF}, drive.ReadHostFile("MEMORY.WAV"));

  // An S1000 sample of 1 M words (its 2 MB memory) with one loop; byte 0
  // picks the sample kind.
  constexpr std::uint32_t kWords = 1048576;
  ok = ok && WriteWav(ctx, drive, "AKAI.WAV", 1, kWords, 0);
  AkaiSample sample = NewAkaiSample(ctx);
  sample.status = 1;
  sample.name = "FULL LENGTH";
  sample.length = kWords;
  sample.playStart = 0;
  sample.playEnd = kWords;
  sample.loopCount = 1;
  sample.loops[0].endPosition = kWords - 100;
  sample.loops[0].length = kWords / 2;
  sample.loops[0].holdTime = 9999;
  std::vector<std::uint8_t> header(150, 0);
  ok = ok && BuildAkaiSampleHeader(ctx, sample, header).ok();
  WavFileRecord wav;
  wav.name = "AKAI.WAV";
  wav.path = drive.Win("AKAI.WAV");
  ok = ok && ReadWavFile(ctx, 1, wav).ok();
  const ResultRecord written = WriteAkaiSampleFile(ctx, header, wav, sample, drive.Win("FULL.S"));
  if (!written.ok()) std::fprintf(stderr, "FULL.S: %s\n", written.text.c_str());
  ok = ok && written.ok();
  ok = ok && Save(corpus, "akai_file", "full_length_sample", {1}, drive.ReadHostFile("FULL.S"));
  return ok ? 0 : 1;
}
