// SoundFonts generated over the format's space, each converted to every
// target family: no conversion ends fatally, a refused one leaves no file,
// every source preset arrives or the report names it, and QORV reads every
// bank file back with the presets the report lists. A few seeds per target
// here; QORV_SF2_SEEDS=first:count runs that many more (a long run).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/generated_sf2_conversion.h"
#include "samplers/sf2/sf2_bank_deriver.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

std::vector<std::uint8_t> ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The seeds of a run: those of the variable `range` names (first:count),
// else `own` of the target's own.
std::vector<std::uint64_t> Seeds(std::size_t target, const char* variable = "QORV_SF2_SEEDS", std::uint64_t own = 4) {
  std::vector<std::uint64_t> seeds;
  if (const char* range = std::getenv(variable)) {
    const std::string text = range;
    const std::size_t colon = text.find(':');
    const std::uint64_t first = std::strtoull(text.c_str(), nullptr, 10);
    const std::uint64_t count = colon == std::string::npos ? 1 : std::strtoull(text.c_str() + colon + 1, nullptr, 10);
    for (std::uint64_t s = first; s < first + count; ++s) seeds.push_back(s);
    return seeds;
  }
  for (std::uint64_t i = 0; i < own; ++i) seeds.push_back(1000 * (target + 1) + i);
  return seeds;
}

class GeneratedSf2Property : public WavTest, public ::testing::WithParamInterface<std::size_t> {
protected:
  // The problems of the bank's conversion to the target of the case, each
  // with the bank's shapes and the report.
  void Check(const sf2test::GeneratedSf2& generated, const std::string& name, bool converts = false) {
    const sf2test::ConversionTarget& target = sf2test::ConversionTargets()[GetParam()];
    ASSERT_FALSE(generated.bytes.empty()) << name << " made no file";
    const std::string folder = "Out" + name;
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/GEN.SF2", std::string(generated.bytes.begin(), generated.bytes.end())));
    const sf2test::ConversionPlace place{Win("Images\\GEN.SF2"), "GEN.SF2", Win(folder + "\\"), drive_->Host("QORV/" + folder),
                                         drive_->Host("QORV/Temp")};
    std::string report, outcome;
    const std::vector<std::string> problems = sf2test::CheckGeneratedConversion(ctx, generated, target, place, &report, &outcome);
    // QORV_SF2_VERBOSE=1 shows how each run ended, 2 its report too.
    if (std::getenv("QORV_SF2_VERBOSE") != nullptr) {
      std::printf("%s %s: %s\n", target.name, name.c_str(), outcome.c_str());
      if (std::string(std::getenv("QORV_SF2_VERBOSE")) == "2") std::printf("%s", report.c_str());
      std::fflush(stdout);
    }
    if (converts && !outcome.empty() && outcome[0] == 'E') ADD_FAILURE() << name << " is refused: " << outcome;
    for (const std::string& p : problems) ADD_FAILURE() << name << " (" << generated.shapes << "): " << p << "\n" << report;
    // QORV_SF2_KEEP=folder keeps each bank's file there.
    if (const char* keep = std::getenv("QORV_SF2_KEEP"))
      std::ofstream(std::string(keep) + "/" + name + ".sf2", std::ios::binary)
          .write(reinterpret_cast<const char*>(generated.bytes.data()), static_cast<std::streamsize>(generated.bytes.size()));
    plat::testing::RemoveHostTree(drive_->Host("QORV/" + folder));
  }
};

// Banks of the shapes that ended conversions of real banks, to every target.
TEST_P(GeneratedSf2Property, BanksOfRealShapesConvertOrAreRefusedByName) {
  struct Crafted {
    const char* name;
    void (*make)(sf2test::BankBuilder&);
    bool converts = false; // no target refuses the bank
  };
  static const Crafted kCrafted[] = {
      // A synth bank's single-cycle wave played ten octaves up: its copy at
      // the family's rate holds no point.
      {"SingleCycleTenOctavesUp",
       [](sf2test::BankBuilder& b) {
         b.Sample("Cycle", 64, 0, 64);
         b.Instrument("Lead");
         b.InstrumentZone({{kSf2OpCoarseTune, 120}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
         b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
         b.Preset("Lead", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
       }},
      // A zone that plays 40 points of a long sample ten octaves up: the
      // sample's copy keeps a few points, the zone's cut of it none.
      {"ZoneCutTenOctavesUp",
       [](sf2test::BankBuilder& b) {
         b.Sample("Long", 3000, 100, 2900);
         b.Instrument("Blip");
         b.InstrumentZone({{kSf2OpStartOffset, 1000}, {kSf2OpEndOffset, -1960}, {kSf2OpCoarseTune, 120}, {kSf2OpSampleId, 0}});
         b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
         b.Preset("Blip", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
       }},
      // Envelope times at the top of their ranges, and hold and decay that
      // grow with the keys below the middle beyond them.
      {"LongestEnvelope",
       [](sf2test::BankBuilder& b) {
         b.Sample("Pad", 2000, 100, 1900);
         b.Instrument("Pad");
         b.InstrumentZone({{kSf2OpKeyRange, 36, 40}, {kSf2OpDelayVolEnv, 5000}, {kSf2OpAttackVolEnv, 8000}, {kSf2OpHoldVolEnv, 5000},
                           {39, 1200}, {40, 1200}, {kSf2OpSustainVolEnv, 1000},
                           {kSf2OpDecayVolEnv, 8000}, {kSf2OpReleaseVolEnv, 8000}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
         b.Preset("Pad", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
       }},
      // A long sample recorded at 1 Hz, and one played ten octaves down
      // from a root far above the keys: at a family's rate each takes more
      // points than 32 bits count.
      {"OneHertzSample",
       [](sf2test::BankBuilder& b) {
         b.Sample("Slow", 30000, 100, 29900);
         b.bank.samples.back().rate = 1;
         b.Sample("Deep", 30000, 100, 29900);
         b.Instrument("Slow");
         for (int k = 0; k < 4; ++k)
           b.InstrumentZone({{kSf2OpKeyRange, 36 + 12 * k, 47 + 12 * k}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, k % 2}});
         for (int k = 0; k < 4; ++k)
           b.InstrumentZone({{kSf2OpKeyRange, 36 + 12 * k, 47 + 12 * k}, {kSf2OpCoarseTune, -120}, {kSf2OpOverridingRootKey, 127},
                             {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 1}});
         b.Preset("Slow", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
       }},
      // A sample recorded at 1 Hz with its root far above the keyboard,
      // and one played two octaves down: their octave copies would be
      // recorded at no rate at all.
      {"OneHertzOctavesDown",
       [](sf2test::BankBuilder& b) {
         b.Sample("Slow", 100, 10, 90);
         b.bank.samples.back().rate = 1;
         b.bank.samples.back().rootKey = 127;
         b.Sample("Sound", 2000, 100, 1900);
         b.Instrument("Slow");
         b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
         b.InstrumentZone({{kSf2OpKeyRange, 97, 127}, {kSf2OpCoarseTune, -24}, {kSf2OpOverridingRootKey, 60}, {kSf2OpSampleModes, 1},
                           {kSf2OpSampleId, 0}});
         b.Instrument("Sound");
         b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, 1}});
         b.Preset("Slow", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
         b.Preset("Sound", 1);
         b.PresetZone({{kSf2OpInstrument, 1}});
       }},
      // A long sample played ten octaves down from a root far above the
      // keyboard: its copy at a family's rate would pass the size of a WAV
      // file.
      {"HugeOctaveCopy",
       [](sf2test::BankBuilder& b) {
         b.Sample("Long", 300000, 1000, 299000);
         b.bank.samples.back().rate = 8000;
         b.bank.samples.back().rootKey = 127;
         b.Sample("Sound", 2000, 100, 1900);
         b.Instrument("Deep");
         b.InstrumentZone({{kSf2OpKeyRange, 21, 40}, {kSf2OpCoarseTune, -120}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
         b.InstrumentZone({{kSf2OpKeyRange, 41, 108}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 1}});
         b.Preset("Deep", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
       }},
      // Samples of one, two and three points, looped and not, beside a
      // sample that sounds: at a lower rate a few points come to none.
      {"FewPoints",
       [](sf2test::BankBuilder& b) {
         b.Sample("Sound", 2000, 100, 1900);
         for (int n = 1; n <= 3; ++n) {
           b.Sample(Format("Points%d", n), static_cast<std::uint32_t>(n), 0, n);
           b.Sample(Format("Loop%d", n), static_cast<std::uint32_t>(n), 0, 0);
         }
         for (int s = 0; s < 7; ++s) {
           b.Instrument(Format("I%d", s));
           b.InstrumentZone({{kSf2OpSampleModes, s % 2}, {kSf2OpSampleId, s}});
           b.Preset(Format("P%d", s), s);
           b.PresetZone({{kSf2OpInstrument, s}});
         }
         // The same at 192 kHz and played two octaves up, where a family's
         // rate takes none of their points.
         for (int n = 1; n <= 3; ++n) {
           b.Sample(Format("High%d", n), static_cast<std::uint32_t>(n), 0, 0);
           b.bank.samples.back().rate = 192000;
           b.Instrument(Format("High%d", n));
           b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpCoarseTune, 24}, {kSf2OpSampleId, 6 + n}});
           b.Preset(Format("High%d", n), 10 + n);
           b.PresetZone({{kSf2OpInstrument, 6 + n}});
         }
         // And a preset that plays the sound below the middle, a point above.
         b.Instrument("Split");
         b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
         b.InstrumentZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpSampleId, 1}});
         b.Preset("Split", 7);
         b.PresetZone({{kSf2OpInstrument, 10}});
       }},
      // Loops that a zone's loop offset takes to the sample's last point
      // with no point in them, of the whole sample and of a zone's cut: at
      // the Emulator II's rate they start past the voice's last point.
      {"LoopAtTheLastPoint",
       [](sf2test::BankBuilder& b) {
         b.Sample("Whole", 16454, 2103, 14281);
         b.bank.samples.back().rate = 192000;
         b.Sample("Cut", 1830, 1182, 1189);
         b.bank.samples.back().rate = 192000;
         b.Instrument("Ends");
         b.InstrumentZone({{kSf2OpKeyRange, 57, 62}, {kSf2OpStartLoopOffset, 30000}, {kSf2OpSampleModes, 3}, {kSf2OpSampleId, 0}});
         b.InstrumentZone({{kSf2OpKeyRange, 63, 67}, {kSf2OpStartOffset, 131}, {kSf2OpStartLoopOffset, 30000}, {kSf2OpSampleModes, 3},
                           {kSf2OpOverridingRootKey, 65}, {kSf2OpSampleId, 1}});
         b.InstrumentZone({{kSf2OpKeyRange, 68, 72}, {kSf2OpOverridingRootKey, 70}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 1}});
         b.Preset("Ends", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
       }, true},
      // A sample whose header gives no rate, in a preset beside one that
      // sounds: the one is named, the other converts.
      {"RateZero",
       [](sf2test::BankBuilder& b) {
         b.Sample("Zero", 3000, 100, 2900);
         b.bank.samples.back().rate = 0;
         b.Sample("Sound", 2000, 100, 1900);
         b.Instrument("Zero");
         b.InstrumentZone({{kSf2OpKeyRange, 36, 59}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
         b.InstrumentZone({{kSf2OpKeyRange, 60, 96}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 1}});
         b.Instrument("Sound");
         b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 1}});
         b.Preset("Zero", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
         b.Preset("Sound", 1);
         b.PresetZone({{kSf2OpInstrument, 1}});
       }, true},
      // Two layers on the same keys, one of them a sample of one point at
      // 32 kHz, which keeps no point at the Emulator II's rate: the layer
      // that sounds converts without the one that is lost, whose number
      // (past a preset of more voices than a bank holds) names no voice.
      {"LayerWithoutPoints",
       [](sf2test::BankBuilder& b) {
         b.Sample("Sound", 2000, 100, 1900);
         b.Sample("Point", 1, 0, 1);
         b.bank.samples.back().rate = 32000;
         for (int i = 0; i < 2; ++i) {
           b.Instrument(Format("Many%d", i));
           for (int k = 36; k < 96; ++k) b.InstrumentZone({{kSf2OpKeyRange, k, k}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
         }
         b.Instrument("Pair");
         b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
         b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpSampleId, 1}});
         for (int i = 0; i < 2; ++i) {
           b.Preset(Format("Many%d", i), i);
           b.PresetZone({{kSf2OpInstrument, i}});
         }
         b.Preset("Pair", 2);
         b.PresetZone({{kSf2OpInstrument, 2}});
       }, true},
      // Presets of one name, and names alike in their first letters, each
      // on a sample of its own length.
      {"SameNames",
       [](sf2test::BankBuilder& b) {
         static const char* const names[] = {"Grand Piano", "Grand Piano", "GRAND PIANO", "Grand Piano 2", "Grand Pianos",
                                             "Strings 1",   "Strings 2",   "Strings",     "Strings 1"};
         for (int p = 0; p < 9; ++p) {
           const std::uint32_t points = 900 + 1700 * static_cast<std::uint32_t>(p);
           b.Sample(Format("S%d", p), points, 100, points - 100);
           b.Instrument(Format("I%d", p));
           b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, p}});
           b.Preset(names[p], p);
           b.PresetZone({{kSf2OpInstrument, p}});
         }
       }, true},
      // Names of every kind of byte: control bytes, bytes above 127, the
      // characters no file name holds, small letters, blanks only, none,
      // the whole 20 bytes; the samples' names alike.
      {"OddNames",
       [](sf2test::BankBuilder& b) {
         static const char* const names[] = {"\t\x01Tab\x1F\x7F", "\xC4\xD6\xDC\xE9\xFF\x80 Latin", "a\\b/c:d*e?f\"g<h>i|j",
                                             "small letters", "                    ", "", "ABCDEFGHIJKLMNOPQRST",
                                             " \x1B[2J escape"};
         for (int p = 0; p < 8; ++p) {
           const std::uint32_t points = 1200 + 900 * static_cast<std::uint32_t>(p);
           b.Sample(names[7 - p], points, 100, points - 100);
           b.Instrument(names[(p + 3) % 8]);
           b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, p}});
           b.Preset(names[p], p);
           b.PresetZone({{kSf2OpInstrument, p}});
         }
       }, true},
      // Long samples on the keys of one preset that fill a family's
      // memory: the bank's samples reach every part of it, past its half.
      {"FullMemory",
       [](sf2test::BankBuilder& b) {
         b.Instrument("Long");
         for (int k = 0; k < 7; ++k) {
           const std::uint32_t points = 21000 + 3700 * static_cast<std::uint32_t>(k);
           b.Sample(Format("Long%d", k), points, 100, points - 100);
           b.bank.samples.back().rate = 26040;
           b.InstrumentZone({{kSf2OpKeyRange, 36 + k, 36 + k}, {kSf2OpSampleModes, k % 2}, {kSf2OpSampleId, k}});
         }
         b.Preset("Long", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
       }},
      // Presets of a short sample of its own on each key: more samples
      // than a bank of a family holds, a bank's worth in each preset, and
      // one preset of more samples than a bank's voices can play.
      {"ManySmallSamples",
       [](sf2test::BankBuilder& b) {
         for (int p = 0; p < 4; ++p) {
           b.Instrument(Format("Keys%d", p));
           for (int k = 12; k < 108; ++k) {
             const int n = b.Sample(Format("K%d-%d", p, k), 300, 40, 260);
             b.InstrumentZone({{kSf2OpKeyRange, k, k}, {kSf2OpOverridingRootKey, k}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, n}});
           }
           b.Preset(Format("Keys%d", p), p);
           b.PresetZone({{kSf2OpInstrument, p}});
         }
         // A kit of two velocity layers of stereo pairs on every key.
         b.Instrument("Stereo");
         for (int k = 21; k < 109; ++k)
           for (int layer = 0; layer < 2; ++layer) {
             const int right = b.Sample(Format("R%d-%d", k, layer), 300, 40, 260, 2);
             const int left = b.Sample(Format("L%d-%d", k, layer), 300, 40, 260, 3, right);
             b.bank.samples[static_cast<std::size_t>(right)].link = left;
             for (const int n : {right, left})
               b.InstrumentZone({{kSf2OpKeyRange, k, k}, {kSf2OpVelRange, 64 * layer, 64 * layer + 63}, {kSf2OpPan, n == right ? 500 : -500},
                                 {kSf2OpOverridingRootKey, k}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, n}});
           }
         b.Preset("Stereo", 5);
         b.PresetZone({{kSf2OpInstrument, 4}});
         // And one preset of three of them, layered on velocity.
         b.Preset("Layers", 4);
         for (int p = 0; p < 3; ++p) b.PresetZone({{kSf2OpVelRange, 40 * p, 40 * p + 39}, {kSf2OpInstrument, p}});
       }},
  };
  for (const Crafted& c : kCrafted) {
    sf2test::BankBuilder b;
    c.make(b);
    Check(sf2test::CraftedSf2(ctx, b, c.name), c.name, c.converts);
  }
}

TEST_P(GeneratedSf2Property, EveryGeneratedBankConvertsOrIsRefusedByName) {
  std::vector<std::uint64_t> seeds = Seeds(GetParam());
  // Seeds that long runs found at fault, to every target: 61011 holds a
  // sample whose loop passed its end at the Emulator III's rate.
  if (std::getenv("QORV_SF2_SEEDS") == nullptr) seeds.push_back(61011);
  for (const std::uint64_t seed : seeds)
    Check(sf2test::GenerateSf2(ctx, seed), Format("%llu", static_cast<unsigned long long>(seed)));
}

// Banks of a General MIDI bank's shape: many presets, so many banks of a
// small family's, kits, shared instruments, samples cut at the ends.
// QORV_SF2_GM_SEEDS=first:count runs that many.
TEST_P(GeneratedSf2Property, EveryGmLikeBankConvertsOrIsRefusedByName) {
  for (const std::uint64_t seed : Seeds(GetParam(), "QORV_SF2_GM_SEEDS", 1))
    Check(sf2test::GenerateGmLikeSf2(ctx, seed), Format("gm%llu", static_cast<unsigned long long>(seed)));
}

// Banks that press the families' limits: many presets, samples and zones
// on one key, names of any character. QORV_SF2_WIDE_SEEDS=first:count runs
// that many.
TEST_P(GeneratedSf2Property, EveryWideBankConvertsOrIsRefusedByName) {
  for (const std::uint64_t seed : Seeds(GetParam(), "QORV_SF2_WIDE_SEEDS", 1))
    Check(sf2test::GenerateWideSf2(ctx, seed), Format("wide%llu", static_cast<unsigned long long>(seed)));
}

// Banks derived from the two General MIDI banks: subsets of their presets,
// their samples cut short or to a few points, at other rates or roots,
// loops to the very end. QORV_SF2_DERIVED_SEEDS=first:count runs that
// many from each.
TEST_P(GeneratedSf2Property, EveryBankDerivedFromARealOneConvertsOrIsRefusedByName) {
  static const sf2test::SourceSf2 tim = sf2test::ReadSourceSf2(ctx, ReadBytes("/usr/share/sounds/sf2/TimGM6mb.sf2"));
  ASSERT_TRUE(tim.ok) << "TimGM6mb.sf2 (timgm6mb-soundfont) is missing or unread";
  const bool fluidToo = std::getenv("QORV_SF2_DERIVED_SEEDS") != nullptr;
  static const sf2test::SourceSf2 fluid =
      fluidToo ? sf2test::ReadSourceSf2(ctx, ReadBytes("/usr/share/sounds/sf2/FluidR3_GM.sf2")) : sf2test::SourceSf2{};
  for (const std::uint64_t seed : Seeds(GetParam(), "QORV_SF2_DERIVED_SEEDS", 1)) {
    Check(sf2test::DeriveSf2(ctx, tim, seed), Format("tim%llu", static_cast<unsigned long long>(seed)));
    if (fluidToo) {
      ASSERT_TRUE(fluid.ok) << "FluidR3_GM.sf2 (fluid-soundfont-gm) is missing or unread";
      Check(sf2test::DeriveSf2(ctx, fluid, seed), Format("fluid%llu", static_cast<unsigned long long>(seed)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, GeneratedSf2Property,
                         ::testing::Range<std::size_t>(0, sf2test::ConversionTargets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           std::string name;
                           for (const char c : std::string(sf2test::ConversionTargets()[info.param].name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

// The generator itself: the same seed makes the same bytes, and the files
// cover the shapes it is there for.
class Sf2GeneratorTest : public WavTest {};

TEST_F(Sf2GeneratorTest, RepeatsItsFilesAndCoversItsShapes) {
  EXPECT_EQ(sf2test::GenerateSf2(ctx, 7).bytes, sf2test::GenerateSf2(ctx, 7).bytes);
  EXPECT_NE(sf2test::GenerateSf2(ctx, 7).bytes, sf2test::GenerateSf2(ctx, 8).bytes);
  std::string shapes;
  for (std::uint64_t seed = 0; seed < 200; ++seed) shapes += sf2test::GenerateSf2(ctx, seed).shapes;
  for (const char* shape : {"empty", "one-point", "two-points", "three-points", "single-cycle", "short-loop", "loop-past-end",
                            "loop-before-start", "loop-inverted", "one-shot", "rom", "pair", "link-nowhere", "link-self",
                            "end-past-data", "sm24", "rate-1hz", "rate-192k", "instrument-no-zones", "zone-no-sample",
                            "preset-no-zones", "preset-zone-no-instrument", "shared-instrument", "range-empty",
                            "range-overlap", "zone-sample-nowhere", "zone-instrument-nowhere"})
    EXPECT_NE(shapes.find(shape), std::string::npos) << shape;
  EXPECT_EQ(sf2test::GenerateWideSf2(ctx, 7).bytes, sf2test::GenerateWideSf2(ctx, 7).bytes);
  std::string wide;
  for (std::uint64_t seed = 0; seed < 40; ++seed) wide += sf2test::GenerateWideSf2(ctx, seed).shapes;
  for (const char* shape : {"many-presets", "many-samples", "layers", "zone-per-key", "odd-names"})
    EXPECT_NE(wide.find(shape), std::string::npos) << shape;
}

} // namespace
} // namespace qorv
