// Timings of the SoundFont 2 file model: writing a bank of 1,000 samples
// from WAV files, loading and parsing it, renaming it; and parsing a bank at
// the format's limits with every key map, against one of half its counts.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "bench/bench.h"
#include "files/host_files.h"
#include "platform/safe_replace.h"
#include "platform/testing/temp_drive.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sf2/sf2_rename.h"
#include "tests/samplers/sf2/sf2_test_bank.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

namespace {

using namespace qorv;
using qorv::bench::BenchCase;
using sf2test::BankBuilder;

// Must stay a multiple of 100: the instruments are made in groups of 100 samples, and a remainder
// would get no zone.
constexpr int kSamples = 1000;
// Points in each sample. At two bytes a point, 1000 samples hold 200,000,000 bytes of sound.
constexpr std::uint32_t kPoints = 100000;

struct WriteInputs {
  CallContext ctx;
  // Holds the WAV files and the files the cases write, so it has to live as long as the cases can
  // run.
  std::unique_ptr<plat::testing::TempDrive> drive;
  Sf2Bank bank;
  std::vector<WavFileRecord> wavs;
  std::vector<std::uint8_t> image;
  std::vector<std::uint8_t> renamed;
  std::vector<std::uint8_t> copy;
  Sf2Bank parsed;
};

// Builds the bank first, then one WAV file for each of its samples, and last the image that the
// other cases take their sizes and input from.
void MakeWriteInputs(WriteInputs& in) {
  in.drive = std::make_unique<plat::testing::TempDrive>('S');
  BankBuilder b;
  for (int i = 0; i < kSamples; ++i) b.Sample(Format("S%d", i), kPoints, 100, kPoints - 100);
  for (int i = 0; i < kSamples / 100; ++i) {
    b.Instrument(Format("I%d", i));
    // Each zone covers a single key and has its own sample: instrument 3, key 7 plays sample 307.
    // Ten instruments of 100 zones thus use each sample once.
    for (int k = 0; k < 100; ++k) b.InstrumentZone({{kSf2OpKeyRange, k, k}, {kSf2OpSampleId, i * 100 + k}});
    b.Preset(Format("P%d", i), i);
    b.PresetZone({{kSf2OpInstrument, i}});
  }
  b.Finish(in.ctx);
  in.bank = b.bank;
  // The write case gets no path of its own; the bank's location tells where its file goes.
  in.bank.header.location.fullPath = in.drive->Win("bench.sf2");
  in.bank.header.location.name = "bench.sf2";
  in.bank.header.location.imageType = kImageTypeSoundFontBank;
  // One buffer for all samples; the loop below overwrites every byte of it before each write.
  std::vector<std::uint8_t> sound(2 * kPoints);
  for (const Sf2Sample& s : in.bank.samples) {
    for (std::uint32_t i = 0; i < kPoints; ++i) {
      // The unsigned cast keeps the 16-bit pattern of negative points, and the low byte goes first
      // as WAV wants it: -2 becomes 0xFFFE, stored as FE FF.
      const auto v = static_cast<std::uint16_t>(sf2test::TestPoint(s.number, i));
      sound[2 * i] = v & 0xFF;
      sound[2 * i + 1] = v >> 8;
    }
    WavFileRecord w = NewWavRecord(in.ctx);
    w.id = s.number;
    w.path = in.drive->Win(Format("w%d.wav", s.number));
    w.channels = 1;
    w.bitsPerSample = 16;
    w.sampleRate = 44100;
    if (!WriteWavFile(in.ctx, w, sound, {}, kPoints).ok()) std::abort();
    // Kept only after the file is written; the plain copy later reads the sound through this
    // record's path, dataStart and dataEnd.
    in.wavs.push_back(w);
  }
  in.image = sf2test::Image(in.ctx, in.bank);
  if (in.image.empty()) std::abort();
}

// A bank of `zones` instrument zones and samples, 128 zones to an
// instrument, one preset for each, about four generators to a zone.
std::vector<std::uint8_t> LimitsImage(CallContext& ctx, int zones, int generators) {
  BankBuilder b;
  for (int i = 0; i < zones; ++i) b.Sample("s", 60, 10, 50);
  // Every zone needs two generators, and the rest is spent as extras. For 16000 zones and 65535
  // generators 33535 are left: the first 11178 zones get three extras, the next gets one, and the
  // others none.
  int left = generators - 2 * zones; // beyond keyRange and sampleID
  int z = 0;
  for (int inst = 0; z < zones; ++inst) {
    b.Instrument("i");
    // z runs on across instruments while k restarts, so 16000 zones make 125 instruments, and 8000
    // make 63, the last with 64 zones.
    for (int k = 0; k < 128 && z < zones; ++k, ++z) {
      std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, k, k}};
      const int extras[3] = {kSf2OpInitialAttenuation, kSf2OpPan, kSf2OpCoarseTune};
      for (int extra = 0; extra < 3 && left > 0; ++extra, --left) gens.push_back({extras[extra], extra + 1});
      // SoundFont 2 wants the key range first in a zone and the sample ID last, so the extras go
      // between them.
      gens.push_back({kSf2OpSampleId, z});
      b.InstrumentZone(gens);
    }
    b.Preset("p", inst);
    b.PresetZone({{kSf2OpInstrument, inst}});
  }
  b.Finish(ctx);
  return sf2test::Image(ctx, b.bank);
}

struct LimitInputs {
  CallContext ctx;
  std::vector<std::uint8_t> full;
  std::vector<std::uint8_t> half;
  std::size_t maps = 0;
};

// Parses an image and builds a key map for each preset and each instrument, using one map list
// again and again. A failure at any step ends the process, so a timed run is always a whole one.
void ParseAndMap(LimitInputs& in, const std::vector<std::uint8_t>& image) {
  Sf2Bank bank;
  if (!sf2test::ReadBack(in.ctx, image, bank).ok() || bank.outcomes[kSf2OutBank] != 99) std::abort();
  Sf2KeyMapList map;
  // Starts afresh, so that the check sees the count of the latest run alone.
  in.maps = 0;
  for (const Sf2Preset& p : bank.presets) {
    if (!BuildSf2KeyMap(in.ctx, map, bank, p.number, 'P', 'B').ok()) std::abort();
    ++in.maps;
  }
  for (const Sf2Instrument& i : bank.instruments) {
    if (!BuildSf2KeyMap(in.ctx, map, bank, i.number, 'I', 'S').ok()) std::abort();
    ++in.maps;
  }
}

void AddSf2Cases(std::vector<BenchCase>& cases) {
  static WriteInputs w;
  static LimitInputs l;
  // Keeps a further call from building the inputs again; the cases share these statics with their
  // captureless lambdas.
  static bool made = false;
  if (!made) {
    MakeWriteInputs(w);
    l.full = LimitsImage(l.ctx, 16000, 65535);
    l.half = LimitsImage(l.ctx, 8000, 32767);
    made = true;
  }
  const std::size_t bytes = w.image.size();
  // The yardstick for the write case: the same WAV data read and written as one file, with no
  // SoundFont work. The write case repeats this name in its last field, so the two strings must
  // change together.
  cases.push_back({"sf2 plain copy of the WAV data", bytes,
                   [] {
                     w.copy.resize(static_cast<std::size_t>(kSamples) * 2 * kPoints);
                     for (int i = 0; i < kSamples; ++i) {
                       const WavFileRecord& r = w.wavs[static_cast<std::size_t>(i)];
                       // The index is widened before multiplying; sample 999 starts at byte
                       // 199,800,000.
                       std::span<std::uint8_t> part(w.copy.data() + static_cast<std::size_t>(i) * 2 * kPoints,
                                                    2 * kPoints);
                       if (!ReadFileRange(w.ctx, kImageTypeNone, r.path, nullptr, r.dataStart, r.dataEnd, part).ok()) std::abort();
                     }
                     if (!plat::SafeReplaceFile(w.ctx, w.drive->Win("copy.bin"), w.copy).ok()) std::abort();
                   },
                   [] { return !w.copy.empty(); }, ""});
  cases.push_back({"sf2 write 1000 samples from WAV files", bytes,
                   [] {
                     if (!WriteSf2File(w.ctx, w.bank, w.wavs, {.progressShare = 1000}).ok()) std::abort();
                   },
                   [] { return w.drive->ReadHostFile("bench.sf2").size() == w.image.size(); },
                   "sf2 plain copy of the WAV data"});
  cases.push_back({"sf2 load + parse 1000 samples", w.bank.header.pdtaSize,
                   [] {
                     // The load works on a copy, which leaves the location the write case uses as
                     // it was. It names bench.sf2, the same file that case writes.
                     LocationRecord loc = w.bank.header.location;
                     Sf2InfoHeader h;
                     if (!LoadSf2File(w.ctx, loc, h).ok()) std::abort();
                     // Emptied first, so that samples or outcomes of an earlier run can not
                     // satisfy the check.
                     w.parsed = Sf2Bank{};
                     if (!ParseSf2Pdta(w.ctx, h, w.parsed).ok()) std::abort();
                   },
                   [] { return w.parsed.outcomes[kSf2OutBank] == 99 && w.parsed.samples.size() == kSamples; }, ""});
  cases.push_back({"sf2 rename a 200 MB image", bytes,
                   [] {
                     std::uint32_t length = 0;
                     const auto size = static_cast<std::uint32_t>(w.image.size());
                     // Two passes: the first, without an output buffer, yields the length; the
                     // second fills the buffer, which must have been sized in between.
                     if (!RenameSf2Bank(w.ctx, 0, "A longer bank name", w.image.data(), size, nullptr, &length).ok())
                       std::abort();
                     w.renamed.resize(length);
                     if (!RenameSf2Bank(w.ctx, 1, "A longer bank name", w.image.data(), size, w.renamed.data(), &length)
                              .ok())
                       std::abort();
                   },
                   [] { return w.renamed.size() > w.image.size(); }, ""});
  cases.push_back({"sf2 parse + key maps, half the limits", l.half.size(), [] { ParseAndMap(l, l.half); },
                   [] { return l.maps > 0; }, ""});
  // Zones, samples and generators are about double those of the half case it names, so work that
  // grows in step with the counts should take about twice as long, and quadratic work about four
  // times.
  cases.push_back({"sf2 parse + key maps at the limits", l.full.size(), [] { ParseAndMap(l, l.full); },
                   [] { return l.maps > 0; }, "sf2 parse + key maps, half the limits"});
}

const qorv::bench::Registrar kSf2(AddSf2Cases);

} // namespace
