#include "catalogue/sampler_type_names.h"
#include "internal/emu1/emu1_fitting.h"

#include <gtest/gtest.h>

#include <set>

#include "bank/sample_limits.h"
#include "internal/bank_builder.h"
#include "internal/emu1/emu1_sample_size.h"

namespace qorv {
namespace {

using testing::BankBuilder;

struct Range {
  int low, high, group;
};

class Emu1Fitting : public ::testing::Test {
protected:
  CallContext ctx;
  // Voicegroup g plays voice g (sample g of `length` points at 27,778 Hz)
  // unless it is listed as silent; the key map takes the ranges.
  InternalBank Bank(int groups, const std::vector<Range>& ranges, const std::vector<int>& silent = {},
                    std::int32_t length = 500) {
    BankBuilder b(ctx);
    std::vector<std::pair<std::int32_t, std::int32_t>> slots;
    for (int g = 0; g < groups; ++g) {
      const bool quiet = std::find(silent.begin(), silent.end(), g) != silent.end();
      if (!quiet) {
        b.Sample(g, 1, length, 27778);
        b.Voice(g, g);
      }
      slots.push_back({quiet ? -1 : g, -1});
    }
    InternalPreset& p = b.Preset(0, slots);
    for (const Range& r : ranges)
      for (int k = r.low; k <= r.high; ++k) p.keyMap[static_cast<std::size_t>(k)] = r.group;
    return b.bank;
  }
  struct Fit {
    int lower = -1, upper = -1;
    EmuIAreaList lowerGroups{}, upperGroups{};
  };
  Fit Run(const InternalBank& bank, int soundMode = 0, int replication = 0, int primary = 0, int secondary = 0) {
    Fit f;
    EmuIKeyAreaFit fit;
    const ResultRecord r = FitEmuIKeyAreas(ctx, bank, 0, 1, soundMode,
                                           {.replication = replication, .primary = primary, .secondary = secondary},
                                           &fit);
    f.lower = fit.counts[0];
    f.upper = fit.counts[1];
    f.lowerGroups = fit.areas[0];
    f.upperGroups = fit.areas[1];
    EXPECT_TRUE(r.ok()) << r.text;
    return f;
  }
  // The bank with every voicegroup's original key at `key`: at an area's
  // own original key its sample plays at its own pitch and size.
  static InternalBank Rooted(InternalBank bank, int key) {
    for (InternalVoicegroup& g : bank.presets[0].preset->voicegroups) g.priSlot[kVoiceSlotOriginalKey] = key;
    return bank;
  }
  static std::vector<std::int32_t> Head(const EmuIAreaList& list, int n) {
    return std::vector<std::int32_t>(list.begin(), list.begin() + n);
  }
};

TEST_F(Emu1Fitting, MarginsAndSizes) {
  SampleInfo s;
  int before = -1, after = -1;
  ASSERT_TRUE(ComputeEmuILoopMargins(ctx, s, 0, kSamplerEmulatorI, &before, &after).ok());
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 4);
  s.length = 1000;
  s.loopLength = 200;
  ASSERT_TRUE(ComputeEmuILoopMargins(ctx, s, 1, kSamplerEmulatorI, &before, &after).ok());
  EXPECT_EQ(before, 1) << "a loop at the first point needs one before it";
  EXPECT_GE(after, 4);

  SampleInfo second;
  second.sampleRate = 44100;
  second.length = 44100;
  second.loopStart = 100;
  second.loopLength = 1000;
  std::int64_t size = 0;
  ASSERT_TRUE(ComputeEmuISampleSize(ctx, second, 1, 44100, 0, 0, &size).ok());
  EXPECT_EQ(size, 27778) << "a second at 44,100 Hz is a second at 27,778 Hz";
  second.start = 441;
  ASSERT_TRUE(ComputeEmuISampleSize(ctx, second, 1, 44100, 1, 0, &size).ok());
  EXPECT_EQ(size, 27778 + 277 + 4);
  ASSERT_TRUE(ComputeEmuISampleSize(ctx, second, 0, 44100, 1, 0, &size).ok());
  EXPECT_EQ(size, 27778 + 4);
}

TEST_F(Emu1Fitting, TheCasesOfTheKeyboard) {
  {
    SCOPED_TRACE("nothing on 15..63");
    const Fit f = Run(Bank(1, {{0, 14, 0}, {64, 87, 0}}));
    EXPECT_EQ(f.lower, 0);
    EXPECT_EQ(f.upper, 0);
    EXPECT_EQ(f.lowerGroups[0], -1);
  }
  {
    SCOPED_TRACE("a voicegroup without voice fills an area silently");
    const Fit f = Run(Bank(2, {{15, 26, 0}, {27, 38, 1}}, {1}));
    EXPECT_EQ(f.lower, 2);
    EXPECT_EQ(Head(f.lowerGroups, 2), (std::vector<std::int32_t>{0, 1}));
  }
  {
    SCOPED_TRACE("the upper sound's top area takes key 63");
    const InternalBank bank = Bank(1, {{39, 63, 0}});
    const Fit f = Run(bank);
    EXPECT_EQ(f.upper, 1);
    std::vector<KeyAreaCombination> all;
    ASSERT_TRUE(ListEmuIKeyAreaCombinations(ctx, bank, *bank.presets[0].preset, 1, 1, &all).ok());
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].keptKeys, 25);
    EXPECT_EQ(all[0].mismatchSum, 0);
  }
  {
    SCOPED_TRACE("too large for a sound");
    EXPECT_EQ(Run(Rooted(Bank(1, {{15, 38, 0}}, {}, 57084), 27)).lower, 0) << "57,084 + 4 after + 1 before the loop";
    EXPECT_EQ(Run(Rooted(Bank(1, {{15, 38, 0}}, {}, 57083), 27)).lower, 1);
  }
}

// Samples of a billion points each (a SoundFont's sample at 1 Hz takes so
// many at the Emulator I's rate): their sizes add up past 32 bits, and none
// fits a sound.
TEST_F(Emu1Fitting, SamplesTooLargeToCountInThirtyTwoBitsFitNoArea) {
  const InternalBank bank = Bank(3, {{15, 22, 0}, {23, 30, 1}, {31, 38, 2}}, {}, 1000000000);
  std::vector<KeyAreaCombination> all;
  ASSERT_TRUE(ListEmuIKeyAreaCombinations(ctx, bank, *bank.presets[0].preset, 1, 0, &all).ok());
  ASSERT_FALSE(all.empty());
  for (const KeyAreaCombination& c : all) EXPECT_GE(c.totalSize, 1000000000) << "a combination of " << c.areaCount << " areas";
  EXPECT_EQ(Run(bank).lower, 0);
}

// A rate of a few Hz taken octaves down, and a high one taken octaves up,
// stay rates a WAV file holds: at least 1 Hz and within 32 bits.
TEST_F(Emu1Fitting, TransposedRatesStayRatesAWavFileHolds) {
  const struct {
    std::int32_t rate;
    int semitones;
    std::int32_t low, high;
  } cases[] = {{1, -24, 1, 1},           {3, -36, 1, 1},           {44100, -12, 22050, 22050},
               {44100, 12, 88200, 88200}, {200000, 120, 1, 2147483647}, {2000000000, 24, 1, 2147483647}};
  for (const auto& c : cases) {
    const std::int32_t got = TransposedEmuISampleRate(c.rate, c.semitones);
    EXPECT_GE(got, c.low) << c.rate << " Hz " << c.semitones << " semitones";
    EXPECT_LE(got, c.high) << c.rate << " Hz " << c.semitones << " semitones";
  }
  EXPECT_EQ(TransposedEmuISampleRate(2000000000, 24), 2147483647) << "the largest rate, not one wrapped below 0";
}

TEST_F(Emu1Fitting, ReplicationRefusesRepeatedNeighbours) {
  const struct {
    const char* what;
    InternalBank bank;
    int replication;
    std::vector<std::int32_t> groups;
  } cases[] = {
      {"two empty neighbours", Bank(1, {{15, 18, 0}}), 0, {0, -1}},
      {"two empty neighbours allowed", Bank(1, {{15, 18, 0}}), 1, {0, -1, -1, -1, -1, -1}},
      {"equal neighbours", Bank(2, {{15, 22, 0}, {23, 38, 1}}), 0, {0, 1}},
      {"equal neighbours allowed", Bank(2, {{15, 22, 0}, {23, 38, 1}}), 1, {0, 1, 1}},
  };
  for (const auto& c : cases) {
    const Fit f = Run(c.bank, 0, c.replication);
    EXPECT_EQ(Head(f.lowerGroups, f.lower), c.groups) << c.what;
  }
}

TEST_F(Emu1Fitting, BothSoundsInOneBankDoNotShareTheirMeetingArea) {
  const InternalBank bank = Bank(1, {{15, 63, 0}});
  const Fit together = Run(bank, 2);
  EXPECT_EQ(together.lower, 1);
  EXPECT_EQ(together.upper, 0);
  const Fit apart = Run(bank, 0);
  EXPECT_EQ(apart.upper, 1);
  EXPECT_EQ(Run(bank, 2, 1).upper, 1) << "replication allows it";
}

TEST_F(Emu1Fitting, AMissingSampleKeepsItsNumberWithSizeZero) {
  InternalBank bank = Bank(1, {{15, 38, 0}});
  bank.samples.clear();
  std::vector<KeyAreaCombination> all;
  ASSERT_TRUE(ListEmuIKeyAreaCombinations(ctx, bank, *bank.presets[0].preset, 1, 0, &all).ok());
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0].keptKeys, 24);
  EXPECT_EQ(all[0].distinctSamples, 1);
  EXPECT_EQ(all[0].totalSize, 0);
}

// Every combination counts the samples its areas play once each, however
// many of its areas share one, and a silent area none.
TEST_F(Emu1Fitting, ACombinationCountsEachSampleItsAreasPlayOnce) {
  BankBuilder b(ctx);
  const std::vector<int> sampleOf{0, 1, 0, 1, 2, -1};
  for (int s = 0; s < 3; ++s) b.Sample(s, 1, 500, 27778);
  std::vector<std::pair<std::int32_t, std::int32_t>> slots;
  for (std::size_t g = 0; g < sampleOf.size(); ++g) {
    if (sampleOf[g] >= 0) b.Voice(static_cast<std::int32_t>(g), sampleOf[g]);
    slots.push_back({sampleOf[g] >= 0 ? static_cast<std::int32_t>(g) : -1, -1});
  }
  InternalPreset& p = b.Preset(0, slots);
  for (int k = 15; k <= 38; ++k) p.keyMap[static_cast<std::size_t>(k)] = (k - 15) / 4;
  std::vector<KeyAreaCombination> all;
  ASSERT_TRUE(ListEmuIKeyAreaCombinations(ctx, b.bank, *b.bank.presets[0].preset, 1, 0, &all).ok());
  int shared = 0;
  for (const KeyAreaCombination& c : all) {
    std::set<int> samples;
    int areas = 0;
    for (int a = 0; a < c.areaCount; ++a) {
      if (c.candidate[static_cast<std::size_t>(a)] < 0) continue;
      const int s = sampleOf[static_cast<std::size_t>(c.voicegroup[static_cast<std::size_t>(a)])];
      if (s >= 0) samples.insert(s), ++areas;
    }
    if (areas > static_cast<int>(samples.size())) ++shared;
    EXPECT_EQ(c.distinctSamples, static_cast<int>(samples.size())) << "combination " << c.id;
  }
  EXPECT_GT(shared, 0) << "no combination of areas that share a sample";
}

TEST_F(Emu1Fitting, TheCriteriaChooseTheLayout) {
  const InternalBank keysOrSamples = Bank(3, {{15, 36, 0}, {37, 37, 1}, {38, 38, 2}});
  EXPECT_EQ(Head(Run(keysOrSamples, 0, 1, 0).lowerGroups, 1), (std::vector<std::int32_t>{0}));
  // No fixed split holds all three; with samples first each gets an area.
  const Fit samples = Run(keysOrSamples, 0, 1, 1);
  EXPECT_EQ(Head(samples.lowerGroups, samples.lower), (std::vector<std::int32_t>{0, 1, 2}));

  const InternalBank halfSilent = Bank(2, {{15, 26, 0}, {27, 38, 1}}, {1});
  const int expected[] = {2, 1, 2};
  for (int secondary = 0; secondary < 3; ++secondary)
    EXPECT_EQ(Run(halfSilent, 0, 0, 0, secondary).lower, expected[secondary]) << "secondary " << secondary;
}

// Samples on keys that no fixed split divides each get an area of their
// own, in key order, when the sound holds them all.
TEST_F(Emu1Fitting, SamplesTooCloseForTheSplitsGetAreasOfTheirOwn) {
  const struct {
    const char* what;
    InternalBank bank;
    int primary;
    std::vector<std::int32_t> lower, upper;
  } cases[] = {
      {"two neighbouring keys, keys first", Bank(3, {{0, 87, 2}, {15, 15, 0}, {16, 16, 1}}, {2}), 0, {0, 1}, {2}},
      {"two neighbouring keys, samples first", Bank(2, {{15, 15, 0}, {16, 16, 1}}), 1, {0, 1}, {}},
      {"key order, not voicegroup order", Bank(2, {{40, 40, 1}, {41, 41, 0}}), 0, {}, {1, 0}},
      {"five samples take six areas", Bank(5, {{15, 15, 0}, {16, 16, 1}, {17, 17, 2}, {18, 18, 3}, {19, 19, 4}}), 1,
       {0, 1, 2, 3, 4, -1}, {}},
      {"too large together: the fixed split stays", Rooted(Bank(2, {{15, 15, 0}, {16, 16, 1}}, {}, 30000), 27), 1,
       {0, -1}, {}},
      {"a sample on many keys is not given up for one on a single key",
       Bank(3, {{15, 36, 0}, {37, 37, 1}, {38, 38, 2}}), 0, {0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Fit f = Run(c.bank, 2, 0, c.primary);
    EXPECT_EQ(Head(f.lowerGroups, f.lower), c.lower);
    EXPECT_EQ(Head(f.upperGroups, f.upper), c.upper);
  }
}

TEST_F(Emu1Fitting, EveryKeyItsOwnVoicegroup) {
  std::vector<Range> ranges;
  for (int k = 15; k <= 63; ++k) ranges.push_back({k, k, k - 15});
  const InternalBank bank = Bank(49, ranges, {}, 100);
  const std::size_t expected[] = {6072, 7389};
  for (int sound = 0; sound < 2; ++sound) {
    std::vector<KeyAreaCombination> all;
    ASSERT_TRUE(ListEmuIKeyAreaCombinations(ctx, bank, *bank.presets[0].preset, 1, sound, &all).ok());
    ASSERT_EQ(all.size(), expected[sound]);
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i].id, static_cast<std::int32_t>(i));
  }
  const Fit f = Run(bank);
  EXPECT_EQ(f.lower, 6);
  EXPECT_EQ(f.upper, 6);
}

} // namespace
} // namespace qorv
