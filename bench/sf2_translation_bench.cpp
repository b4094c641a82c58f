// Timings of the SoundFont 2 translation into the internal bank (without its
// WAV files): banks of 500 and 1,000 samples played by 100 zones per preset,
// so that a pass that grows with the square of the items shows in the ratio;
// a bank laid out like a large General MIDI set (1,410 samples in stereo
// pairs, 2,820 instrument zones) against FluidSynth loading the same file with
// all its samples and without their data; that bank against one of four
// times its zones; and banks of General MIDI size (128 presets, 5,632 zones
// over 1,000 samples, made here, and FluidR3_GM where it is installed)
// against the same loads.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/format.h"
#include "bench/bench.h"
#include "internal/sf2/sf2_to_internal.h"
#include "platform/testing/temp_drive.h"
#include "tests/samplers/sf2/sf2_test_bank.h"

#ifdef QORV_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace {

using namespace qorv;
using qorv::bench::BenchCase;
using sf2test::BankBuilder;
using sf2test::Gen;
using sf2test::Mod;

struct TranslationInputs {
  CallContext ctx;
  Sf2Bank half, full;
  InternalBank out;
};

Sf2Bank MakeBank(CallContext& ctx, int samples) {
  BankBuilder b;
  for (int i = 0; i < samples; ++i) b.Sample(Format("S%d", i), 1000, 100, 900);
  for (int i = 0; i < samples / 100; ++i) {
    b.Instrument(Format("I%d", i));
    for (int k = 0; k < 100; ++k) b.InstrumentZone({{kSf2OpKeyRange, k, k}, {kSf2OpSampleId, i * 100 + k}});
    b.Preset(Format("P%d", i), i);
    b.PresetZone({{kSf2OpInstrument, i}});
  }
  b.Finish(ctx);
  return b.bank;
}

TranslationInputs& Inputs() {
  static TranslationInputs in = [] {
    TranslationInputs t;
    t.half = MakeBank(t.ctx, 500);
    t.full = MakeBank(t.ctx, 1000);
    return t;
  }();
  return in;
}

void Translate(CallContext& ctx, const Sf2Bank& bank, InternalBank& out) {
  Sf2SampleZoneUsageList usage;
  Sf2SampleRefList sorted;
  (void)InitBankHeader(ctx, 0, &out);
  if (!TranslateSf2BankRecords(ctx, bank, bank.header.location, 0, out, usage, sorted, {}).ok())
    std::abort();
}

void Translate(const Sf2Bank& bank) { Translate(Inputs().ctx, bank, Inputs().out); }

// The shape of a large General MIDI set, `scale` times over: 188 instruments
// of a global zone and seven key splits, each split a stereo pair of zones;
// 705 stereo pairs of samples, each played by about two instruments; one
// preset per instrument with a global zone and a zone linking to it. Every
// fourth instrument's global zone has a modulator of its own. Four to five
// generators a zone keep four times the bank within the file's 65,535.
constexpr int kGmInstruments = 188;
constexpr int kGmPairs = 705;
constexpr int kGmSplits = 7;
// About the average sample length of such a set (140 MB over 1,419 samples).
constexpr std::uint32_t kGmPoints = 50000;
// Keys 21 to 108 reach five of the seven splits; each stereo pair is one voice.
constexpr std::size_t kGmVoices = kGmInstruments * 5;

struct GmShape {
  int instruments = kGmInstruments;
  int pairs = kGmPairs;
  int splits = kGmSplits;
};

// The voices keys 21 to 108 make: one per split they reach, per instrument.
std::size_t GmVoices(const GmShape& shape) {
  std::size_t reached = 0;
  for (int s = 0; s < shape.splits; ++s)
    if ((s + 1) * 128 / shape.splits - 1 >= 21 && s * 128 / shape.splits <= 108) ++reached;
  return reached * static_cast<std::size_t>(shape.instruments);
}

std::vector<std::uint8_t> GmLikeImage(CallContext& ctx, int scale, std::uint32_t points, GmShape shape = {}) {
  BankBuilder b;
  const int splits = shape.splits;
  const int pairs = shape.pairs * scale;
  for (int i = 0; i < pairs; ++i) {
    b.Sample(Format("L%d", i), points, 8, static_cast<int>(points) - 8, 3, 2 * i + 1);
    b.Sample(Format("R%d", i), points, 8, static_cast<int>(points) - 8, 2, 2 * i);
  }
  const int instruments = shape.instruments * scale;
  for (int i = 0; i < instruments; ++i) {
    b.Instrument(Format("Instrument %d", i));
    std::vector<Mod> mods;
    if (i % 4 == 0) mods.push_back({0x0082, kSf2OpInitialFilterFc, -2400});
    b.InstrumentZone({{34, -7000}, {36, 2000}, {37, 100}, {38, -1000}}, mods);
    for (int s = 0; s < splits; ++s) {
      const int low = s * 128 / splits, high = (s + 1) * 128 / splits - 1;
      const int pair = (i * splits + s) % pairs;
      for (int side = 0; side < 2; ++side) {
        std::vector<Gen> gens{{kSf2OpKeyRange, low, high}, {kSf2OpPan, side == 0 ? -500 : 500}, {kSf2OpSampleModes, 1}};
        if (s % 2 == 0) gens.push_back({kSf2OpOverridingRootKey, (low + high) / 2});
        gens.push_back({kSf2OpSampleId, 2 * pair + side});
        b.InstrumentZone(gens);
      }
    }
    b.Preset(Format("Preset %d", i), i % 128, i / 128);
    b.PresetZone({{38, 200}});
    b.PresetZone({{kSf2OpKeyRange, 0, 127}, {kSf2OpInstrument, i}});
  }
  b.Finish(ctx);
  std::vector<std::uint8_t> image = sf2test::Image(ctx, b.bank);
  if (image.empty()) std::abort();
  return image;
}

Sf2Bank ParsedBank(CallContext& ctx, const std::vector<std::uint8_t>& image) {
  Sf2Bank bank;
  if (!sf2test::ReadBack(ctx, image, bank).ok() || bank.outcomes[kSf2OutBank] != 99) std::abort();
  return bank;
}

struct GmInputs {
  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive;
  std::string file; // the full-size bank on the host, for FluidSynth
  std::size_t fileBytes = 0;
  Sf2Bank gm, once, four;
  InternalBank out;
};

GmInputs& Gm() {
  static GmInputs in = [] {
    GmInputs t;
    t.drive = std::make_unique<plat::testing::TempDrive>('T');
    {
      const std::vector<std::uint8_t> image = GmLikeImage(t.ctx, 1, kGmPoints);
      t.gm = ParsedBank(t.ctx, image);
      t.fileBytes = image.size();
      if (!t.drive->WriteHostFile("gm.sf2", std::string(image.begin(), image.end()))) std::abort();
      t.file = t.drive->Host("gm.sf2");
    }
    // The zone cases with short samples: the records are the same.
    t.once = ParsedBank(t.ctx, GmLikeImage(t.ctx, 1, 1000));
    t.four = ParsedBank(t.ctx, GmLikeImage(t.ctx, 4, 1000));
    return t;
  }();
  return in;
}

// A bank of General MIDI size: 128 presets of an instrument each, 22 key
// splits in stereo (5,632 zones and 128 global ones) over 1,000 samples of
// about the length of FluidR3_GM's (141 MB over 1,000 samples).
constexpr GmShape kGmSize{128, 500, 22};
constexpr std::uint32_t kGmSizePoints = 70000;
const std::size_t kGmSizeVoices = GmVoices(kGmSize);

// The General MIDI bank of the Debian package fluid-soundfont-gm.
constexpr const char* kFluidR3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

struct GmSizeInputs {
  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive;
  std::string file;
  std::size_t fileBytes = 0;
  Sf2Bank bank;
  InternalBank out;
};

GmSizeInputs& GmSize() {
  static GmSizeInputs in = [] {
    GmSizeInputs t;
    t.drive = std::make_unique<plat::testing::TempDrive>('U');
    const std::vector<std::uint8_t> image = GmLikeImage(t.ctx, 1, kGmSizePoints, kGmSize);
    t.bank = ParsedBank(t.ctx, image);
    t.fileBytes = image.size();
    if (!t.drive->WriteHostFile("gmsize.sf2", std::string(image.begin(), image.end()))) std::abort();
    t.file = t.drive->Host("gmsize.sf2");
    return t;
  }();
  return in;
}

struct FluidR3Inputs {
  CallContext ctx;
  std::size_t fileBytes = 0;
  Sf2Bank bank;
  InternalBank out;
};

FluidR3Inputs& FluidR3() {
  static FluidR3Inputs in = [] {
    FluidR3Inputs t;
    std::ifstream file(kFluidR3, std::ios::binary);
    const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    t.fileBytes = image.size();
    if (!sf2test::ReadBack(t.ctx, image, t.bank).ok()) std::abort();
    return t;
  }();
  return in;
}

#ifdef QORV_HAVE_FLUIDSYNTH
// A synthesizer without audio output that loads the file and unloads it
// again: with all its samples (FluidSynth's default), or with the samples'
// data left for the notes that play them (dynamic sample loading).
struct FluidLoader {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  int loaded = 0;
  explicit FluidLoader(bool withSampleData) {
    for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
    settings = new_fluid_settings();
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", withSampleData ? 0 : 1);
    synth = new_fluid_synth(settings);
    if (synth == nullptr) std::abort();
  }
  void Load(const std::string& path) {
    const int id = fluid_synth_sfload(synth, path.c_str(), 0);
    if (id == FLUID_FAILED) std::abort();
    loaded = fluid_synth_get_sfont_by_id(synth, id) != nullptr ? 1 : 0;
    if (fluid_synth_sfunload(synth, id, 0) == FLUID_FAILED) std::abort();
  }
};

FluidLoader& Fluid() {
  static FluidLoader loader(true);
  return loader;
}

FluidLoader& FluidWithoutData() {
  static FluidLoader loader(false);
  return loader;
}
#endif

bool Installed(const char* path) { return std::ifstream(path, std::ios::binary).good(); }

void AddTranslationCases(std::vector<BenchCase>& cases) {
  const std::size_t first = cases.size();
  cases.push_back({"sf2 to internal, 500 samples", 500u * 2000u, [] { Translate(Inputs().half); },
                   [] { return !Inputs().out.voices.empty(); }, ""});
  cases.push_back({"sf2 to internal, 1000 samples", 1000u * 2000u, [] { Translate(Inputs().full); },
                   [] { return !Inputs().out.samples.empty(); }, "sf2 to internal, 500 samples"});
  const std::size_t gmBytes = std::size_t{kGmPairs} * 2 * kGmPoints * 2;
  const std::string gmName = Format("sf2 to internal, 2820 zones, %zu voices", kGmVoices);
  std::string reference, bare;
#ifdef QORV_HAVE_FLUIDSYNTH
  reference = "fluidsynth full load, 2820 zones";
  bare = "fluidsynth load without sample data, 2820 zones";
  cases.push_back({reference, gmBytes, [] { Fluid().Load(Gm().file); }, [] { return Fluid().loaded == 1; }, ""});
  cases.push_back({bare, gmBytes, [] { FluidWithoutData().Load(Gm().file); },
                   [] { return FluidWithoutData().loaded == 1; }, ""});
#endif
  cases.push_back({gmName, gmBytes, [] { Translate(Gm().ctx, Gm().gm, Gm().out); },
                   [] { return Gm().out.voices.size() == kGmVoices; }, reference});
  if (!bare.empty())
    cases.push_back({gmName + ", against the load without sample data", gmBytes,
                     [] { Translate(Gm().ctx, Gm().gm, Gm().out); },
                     [] { return Gm().out.voices.size() == kGmVoices; }, bare});
  // General MIDI size, made here.
  const std::size_t sizeBytes = std::size_t{500} * 2 * kGmSizePoints * 2;
  const std::string sizeName = Format("sf2 to internal, 128 presets, 5632 zones, %zu voices", kGmSizeVoices);
  reference.clear(), bare.clear();
#ifdef QORV_HAVE_FLUIDSYNTH
  reference = "fluidsynth full load, 128 presets, 5632 zones";
  bare = "fluidsynth load without sample data, 128 presets, 5632 zones";
  cases.push_back({reference, sizeBytes, [] { Fluid().Load(GmSize().file); }, [] { return Fluid().loaded == 1; }, ""});
  cases.push_back({bare, sizeBytes, [] { FluidWithoutData().Load(GmSize().file); },
                   [] { return FluidWithoutData().loaded == 1; }, ""});
#endif
  cases.push_back({sizeName, sizeBytes, [] { Translate(GmSize().ctx, GmSize().bank, GmSize().out); },
                   [] { return GmSize().out.voices.size() == kGmSizeVoices; }, reference});
  if (!bare.empty())
    cases.push_back({sizeName + ", against the load without sample data", sizeBytes,
                     [] { Translate(GmSize().ctx, GmSize().bank, GmSize().out); },
                     [] { return GmSize().out.voices.size() == kGmSizeVoices; }, bare});
  // FluidR3_GM itself, where it is installed.
  if (!Installed(kFluidR3)) {
    std::printf("FluidR3_GM cases skipped: %s is not installed (package fluid-soundfont-gm)\n", kFluidR3);
  } else {
    const std::size_t r3Bytes = FluidR3().fileBytes;
    reference.clear(), bare.clear();
#ifdef QORV_HAVE_FLUIDSYNTH
    reference = "fluidsynth full load, FluidR3_GM";
    bare = "fluidsynth load without sample data, FluidR3_GM";
    cases.push_back({reference, r3Bytes, [] { Fluid().Load(kFluidR3); }, [] { return Fluid().loaded == 1; }, ""});
    cases.push_back({bare, r3Bytes, [] { FluidWithoutData().Load(kFluidR3); },
                     [] { return FluidWithoutData().loaded == 1; }, ""});
#endif
    // Its voices, counted once, for the case's name and check.
    Translate(FluidR3().ctx, FluidR3().bank, FluidR3().out);
    static const std::size_t r3Voices = FluidR3().out.voices.size();
    const std::string r3Name = Format("sf2 to internal, FluidR3_GM, %zu voices", r3Voices);
    cases.push_back({r3Name, r3Bytes, [] { Translate(FluidR3().ctx, FluidR3().bank, FluidR3().out); },
                     [] { return FluidR3().out.voices.size() == r3Voices; }, reference});
    if (!bare.empty())
      cases.push_back({r3Name + ", against the load without sample data", r3Bytes,
                       [] { Translate(FluidR3().ctx, FluidR3().bank, FluidR3().out); },
                       [] { return FluidR3().out.voices.size() == r3Voices; }, bare});
  }
  cases.push_back({"sf2 to internal, 2820 zones, short samples", 1410u * 2000u,
                   [] { Translate(Gm().ctx, Gm().once, Gm().out); },
                   [] { return Gm().out.voices.size() == kGmVoices; }, ""});
  cases.push_back({"sf2 to internal, 4x 2820 zones", 4u * 1410u * 2000u,
                   [] { Translate(Gm().ctx, Gm().four, Gm().out); },
                   [] { return Gm().out.voices.size() == 4 * kGmVoices; },
                   "sf2 to internal, 2820 zones, short samples"});
  // A translation timed against a FluidSynth load runs apart from it: the
  // unload frees the whole bank's blocks, which the translation's first
  // large request would merge when both share one heap.
  for (std::size_t i = first; i < cases.size(); ++i)
    cases[i].apart = cases[i].baseline.rfind("fluidsynth", 0) == 0;
}

const qorv::bench::Registrar kSf2Translation(AddTranslationCases);

} // namespace
