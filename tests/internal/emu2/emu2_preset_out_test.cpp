#include "internal/emu2/emu2_preset_out.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu2/emu2_transposition_mark.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using testing::BankBuilder;

// A preset whose keys low..high play voicegroup 0 (voice 0, root `root`).
InternalPreset& AreaPreset(BankBuilder& b, int low, int high, int root) {
  InternalPreset& p = b.Preset(1, {{0, -1}});
  p.voicegroups[0].priSlot[1] = root;
  for (int k = low; k <= high; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
  return p;
}

ClusterPreset Named(std::int32_t number) {
  ClusterPreset p;
  p.number = number;
  return p;
}

struct Built {
  ResultRecord result;
  std::vector<BankVoiceGroup> groups;
  EiiKeyMap map{};
  std::int32_t valid = 0, count = 0;
};

Built Build(CallContext& ctx, const InternalPreset& p) {
  Built b;
  b.result = BuildEiiVoiceGroups(ctx, p, 8, p.voicegroups, p.keyMap,
                                 {.groups = &b.groups, .keyMap = &b.map, .validCount = &b.valid, .count = &b.count});
  return b;
}

TEST(EiiPresetOut, PresetParameters) {
  const struct {
    std::vector<std::pair<std::size_t, std::int32_t>> in;
    std::vector<std::pair<std::size_t, std::int32_t>> out;
  } cases[] = {
      {{{0, 2}, {1, 2}, {6, 3}, {3, 9}, {4, 3}, {5, 1}}, {{0, 2}, {1, 0}, {2, 3}, {3, 0}, {4, 0}, {5, 1}}},
      {{{7, 11}, {8, 11}}, {{6, 3}, {7, 0}}},
      {{{7, 12}, {8, 7}}, {{6, 0}, {7, 4}}},
      {{{36, 0}, {19, 0}, {9, 17}}, {{28, 1}, {16, 2}, {8, 1}}},
      {{{36, 9}, {19, 3}, {38, 4}, {40, 5}}, {{28, 8}, {16, 2}, {30, 3}, {32, 2}}},
      {{{10, 0}, {11, 1}}, {{9, 1}, {14, 1}}},
  };
  for (const auto& c : cases) {
    CallContext ctx;
    BankBuilder b(ctx);
    InternalPreset& p = AreaPreset(b, 40, 50, 45);
    for (const auto& [i, v] : c.in) p.parameters[i] = v;
    BankPreset out;
    ClusterPreset named;
    named.number = 1;
    ASSERT_TRUE(TranslatePresetToEii(ctx, named, b.bank, &out, nullptr).ok());
    for (const auto& [i, v] : c.out) EXPECT_EQ(out.params[i], v) << "parameter " << i;
    EXPECT_EQ(out.params[19], -1);
    EXPECT_EQ(out.params[27], 1);
    EXPECT_EQ(out.params[31], 12);
    EXPECT_EQ(out.number, 1);
    EXPECT_EQ(out.name.size(), 12u);
  }
}

TEST(EiiPresetOut, KeyRangeFromFlaggedSlots) {
  CallContext ctx;
  BankBuilder b(ctx);
  InternalPreset& p = AreaPreset(b, 15, 40, 30);
  BankPreset out;
  ASSERT_TRUE(TranslatePresetToEii(ctx, Named(1), b.bank, &out, nullptr).ok());
  EXPECT_EQ(out.params[35], 15);
  EXPECT_EQ(out.params[34], 15); // no slot carries the key-range flag
  p.voicegroups[0].secSlot[4] = 1;
  ASSERT_TRUE(TranslatePresetToEii(ctx, Named(1), b.bank, &out, nullptr).ok());
  EXPECT_EQ(out.params[35], 15);
  EXPECT_EQ(out.params[34], 40);
  ClusterPreset missing;
  missing.number = 7;
  EXPECT_EQ(TranslatePresetToEii(ctx, missing, b.bank, &out, nullptr).code, 647);
}

TEST(EiiPresetOut, OctaveFitting) {
  const struct {
    int low, high, root;
    std::vector<std::array<int, 4>> groups; // low, high, root, marked
  } cases[] = {
      {15, 75, 45, {{15, 20, 21, 1}, {21, 32, 33, 1}, {33, 57, 45, 0}, {58, 69, 57, 1}, {70, 75, 69, 1}}},
      {40, 50, 75, {{40, 50, 51, 1}}},
      {15, 30, 60, {{15, 23, 24, 1}, {24, 30, 36, 1}}},
      {30, 50, 40, {{30, 50, 40, 0}}},
  };
  for (const auto& c : cases) {
    CallContext ctx;
    BankBuilder b(ctx);
    const Built built = Build(ctx, AreaPreset(b, c.low, c.high, c.root));
    ASSERT_TRUE(built.result.ok()) << built.result.text;
    ASSERT_EQ(built.groups.size(), c.groups.size()) << c.low << ".." << c.high;
    EXPECT_EQ(built.count, static_cast<std::int32_t>(c.groups.size()));
    EXPECT_EQ(built.valid, static_cast<std::int32_t>(c.groups.size()));
    for (std::size_t i = 0; i < c.groups.size(); ++i) {
      const BankVoiceGroup& g = built.groups[i];
      EXPECT_EQ(g.values[0], c.groups[i][0]) << i;
      EXPECT_EQ(g.values[1], c.groups[i][1]) << i;
      EXPECT_EQ(g.values[8], c.groups[i][2]) << i;
      EXPECT_EQ(g.values[2] == kEiiTransposedMark, c.groups[i][3] == 1) << i;
      for (int k = g.values[0]; k <= g.values[1]; ++k) EXPECT_EQ(built.map[static_cast<std::size_t>(k)], g.keyArea);
    }
    EXPECT_EQ(built.map[14], -1);
    EXPECT_EQ(built.map[76], -1);
  }
}

// A layer at fixed pitch: only its group's first key needs to lie within 12
// keys of its root. It is moved by octaves, never split, and a part split
// off for the other layer moves its root with its first key. The bank plays
// it at its sample's own pitch on every key, whatever its root: a move
// leaves its pitch, and marks no group off it (a group split off for the
// transposing layer is marked for that one).
TEST(EiiPresetOut, OctaveFittingKeepsAFixedPitchLayersPitch) {
  const struct {
    int low, high, root, secRoot; // secRoot -1: no secondary voice
    std::vector<std::array<int, 5>> groups; // low, high, primary root, secondary root, marked
  } cases[] = {
      {15, 38, 27, -1, {{15, 38, 27, -1, 0}}},
      {15, 38, 28, -1, {{15, 38, 16, -1, 0}}},
      {40, 75, 45, -1, {{40, 75, 45, -1, 0}}},
      {50, 60, 30, -1, {{50, 60, 42, -1, 0}}},
      // Split for the transposing secondary layer.
      {15, 50, 20, 30, {{15, 17, 20, 18, 1}, {18, 42, 23, 30, 0}, {43, 50, 48, 42, 1}}},
  };
  for (const auto& c : cases) {
    CallContext ctx;
    BankBuilder b(ctx);
    (void)b.Voice(0, 0);
    (void)b.Voice(1, 0);
    InternalPreset& p = b.Preset(1, {{0, c.secRoot == -1 ? -1 : 1}});
    p.voicegroups[0].priSlot[0] = 1;
    p.voicegroups[0].priSlot[1] = c.root;
    p.voicegroups[0].secSlot[1] = c.secRoot;
    for (int k = c.low; k <= c.high; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
    const Built built = Build(ctx, p);
    ASSERT_TRUE(built.result.ok()) << built.result.text;
    ASSERT_EQ(built.groups.size(), c.groups.size()) << c.low << ".." << c.high << " root " << c.root;
    for (std::size_t i = 0; i < c.groups.size(); ++i) {
      const BankVoiceGroup& g = built.groups[i];
      EXPECT_EQ(g.values[0], c.groups[i][0]) << i;
      EXPECT_EQ(g.values[1], c.groups[i][1]) << i;
      EXPECT_EQ(g.values[7], 1) << i;
      EXPECT_EQ(g.values[8], c.groups[i][2]) << i;
      if (c.secRoot != -1) {
        EXPECT_EQ(g.values[12], c.groups[i][3]) << i;
      }
      EXPECT_EQ(g.values[2] == kEiiTransposedMark, c.groups[i][4] == 1) << i;
    }
  }
}

TEST(EiiPresetOut, RunsOwnersAndEmptyLayers) {
  CallContext ctx;
  BankBuilder b(ctx);
  InternalPreset& p = b.Preset(1, {{0, -1}, {1, -1}});
  p.voicegroups[0].number = 12;
  p.voicegroups[1].number = 30;
  p.voicegroups[0].priSlot[1] = 25;
  p.voicegroups[1].priSlot[1] = 35;
  for (int k = 20; k <= 30; ++k) p.keyMap[static_cast<std::size_t>(k)] = 12;
  for (int k = 31; k <= 40; ++k) p.keyMap[static_cast<std::size_t>(k)] = 30;
  for (int k = 41; k <= 45; ++k) p.keyMap[static_cast<std::size_t>(k)] = 12;
  // Keys that play nothing (15..19, 46..75) make no group and stay unassigned.
  const Built built = Build(ctx, p);
  ASSERT_TRUE(built.result.ok()) << built.result.text;
  ASSERT_EQ(built.groups.size(), 3u);
  EXPECT_EQ(built.groups[0].keyArea, 12);
  EXPECT_EQ(built.groups[1].keyArea, 30);
  EXPECT_EQ(built.groups[2].keyArea, 12);
  EXPECT_EQ(built.count, 3);
  EXPECT_EQ(built.valid, 2);
  EXPECT_EQ(built.map[15], -1);
  EXPECT_EQ(built.map[50], -1);
  const BankVoiceGroup& g = built.groups[1];
  EXPECT_EQ(g.values[6], -1);
  EXPECT_EQ(g.values[11], 0);  // fixed pitch
  EXPECT_EQ(g.values[12], 31); // root: the run's low key
  EXPECT_EQ(g.values[13], 7);
  EXPECT_EQ(g.values[14], 0);
  // A key naming a voicegroup the preset lacks is an inconsistency.
  p.keyMap[60] = 44;
  EXPECT_EQ(Build(ctx, p).result.code, 652);
}

TEST(EiiPresetOut, SizeIsTheEncodedLength) {
  for (const int root : {45, 60, 20}) {
    CallContext ctx;
    BankBuilder b(ctx);
    InternalPreset& p = b.Preset(1, {{0, 1}, {-1, 2}});
    p.voicegroups[1].number = 1;
    p.voicegroups[0].priSlot[1] = p.voicegroups[0].secSlot[1] = root;
    p.voicegroups[1].secSlot[1] = 70;
    for (int k = 15; k <= 50; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
    for (int k = 51; k <= 75; ++k) p.keyMap[static_cast<std::size_t>(k)] = 1;
    std::int32_t size = 0;
    ASSERT_TRUE(ComputeEiiPresetParameterSize(ctx, 1, nullptr, 1, b.bank, &size).ok());
    BankPreset out;
    ASSERT_TRUE(TranslatePresetToEii(ctx, Named(1), b.bank, &out, nullptr).ok());
    for (BankVoiceGroup& g : out.voiceGroups)
      for (const std::size_t s : {std::size_t{5}, std::size_t{6}}) g.values[s] = g.values[s] == -1 ? 255 : g.values[s] + 1;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodeEiiPreset(ctx, out, &bytes).ok());
    EXPECT_EQ(size, static_cast<std::int32_t>(bytes.size())) << root;
    int flag = 0;
    ASSERT_TRUE(HasTransposedEiiVoiceGroup(ctx, out, &flag).ok());
    EXPECT_EQ(flag, 1); // keys 15..50 never fit 12 keys either side of one root
  }
}

// Through the bank's index a preset translates as through the walks of its
// lists: the first valid preset of the number, the first voice of each
// number its layers play (here one tuned beyond the fine tuning's reach).
TEST(EiiPresetOut, TheIndexFindsWhatTheWalksFind) {
  CallContext ctx;
  BankBuilder b(ctx);
  b.Sample(0);
  b.Preset(1, {{0, -1}});
  b.Preset(1, {{0, 1}});
  b.PresetAt(0).status = kItemUnused;
  b.PresetAt(0).parameters[0] = 5; // read only if this preset were taken
  b.PresetAt(1).parameters[0] = 2;
  for (int k = 40; k <= 50; ++k) b.PresetAt(1).keyMap[static_cast<std::size_t>(k)] = 0;
  b.PresetAt(1).voicegroups[0].priSlot[1] = b.PresetAt(1).voicegroups[0].secSlot[1] = 45;
  VoiceTuning(b.Voice(1, 0)) = 900;
  b.Voice(1, 0); // a later voice 1 that no layer plays
  b.Voice(0, 0);
  BankPreset walked, indexed;
  ASSERT_TRUE(TranslatePresetToEii(ctx, Named(1), b.bank, &walked, nullptr).ok());
  const ItemsByNumber places(b.bank);
  ASSERT_TRUE(TranslatePresetToEii(ctx, Named(1), b.bank, &indexed, nullptr, &places).ok());
  EXPECT_EQ(indexed.params, walked.params);
  EXPECT_EQ(indexed.params[0], 2);
  ASSERT_EQ(indexed.voiceGroups.size(), walked.voiceGroups.size());
  ASSERT_FALSE(indexed.voiceGroups.empty());
  for (std::size_t i = 0; i < walked.voiceGroups.size(); ++i)
    EXPECT_EQ(indexed.voiceGroups[i].values, walked.voiceGroups[i].values) << i;
  EXPECT_EQ(indexed.voiceGroups[0].values[2], kEiiTransposedMark);
  EXPECT_EQ(TranslatePresetToEii(ctx, Named(2), b.bank, &indexed, nullptr, &places).code, 647);
}

// A group is marked where its voice plays more than 20 cents off its pitch as
// the Emulator II holds it: its points before its loop by the tuning it asks
// beyond the tuning's reach (-50..48), its loop by that and by the loop cut
// to whole points at 27,778 Hz, together. A tuning held 16-19 cents off
// alone plays within the line; a loop cut sharp may take back a tuning held
// flat, where no points play before it.
TEST(EiiPresetOut, AGroupIsMarkedWhereItsVoicePlaysOff) {
  const std::int32_t no = 0, nearly = kEiiNearlyOffMark, off = kEiiTransposedMark;
  const struct {
    std::int32_t tuning, rate, loopStart, loopLength;
    std::int32_t mark;
    double left = 0; // the fraction of a cent its tuning leaves out
  } cases[] = {
      {67, 27778, 100, 500, no},         // held 19 cents flat, its loop whole
      {64, 27778, 100, 500, no},         // 16 flat
      {68, 27778, 100, 500, nearly},     // 20 flat: named, within the line
      {-70, 27778, 100, 500, nearly},    // 20 sharp
      {-70, 27778, 100, 500, nearly, 0.236}, // 19.76 sharp
      {-70, 27778, 100, 500, off, -0.3}, // 20.3 sharp
      {-71, 27778, 100, 500, off},       // 21 sharp
      {0, 44100, 100, 40, no},           // 25.2 points cut to 25: 13.5 sharp
      {0, 44100, 100, 20, off},          // 12.6 cut to 12: 84 sharp
      {-63, 44100, 100, 40, off},        // held 13 sharp, its loop 13.5 more: 26.5
      {70, 44100, 0, 40, no},            // held 22 flat, its loop from the first point 13.5 sharp: 8.5 flat
      {70, 44100, 100, 40, off},         // the points before that loop play 22 flat
  };
  for (const auto& c : cases) {
    CallContext ctx;
    BankBuilder b(ctx);
    InternalSample& s = b.Sample(0, 1, 1000, c.rate);
    s.loopOn = 1, s.loopStart = c.loopStart, s.loopLength = c.loopLength;
    InternalVoice& v = b.Voice(0, 0);
    VoiceTuning(v) = c.tuning;
    v.tuningCentsLeft = c.left;
    AreaPreset(b, 40, 50, 45);
    BankPreset out;
    ASSERT_TRUE(TranslatePresetToEii(ctx, Named(1), b.bank, &out, nullptr).ok());
    ASSERT_FALSE(out.voiceGroups.empty());
    for (const BankVoiceGroup& g : out.voiceGroups)
      EXPECT_EQ(g.values[2], c.mark) << "tuning " << c.tuning << " left " << c.left << " loop " << c.loopStart << "+"
                                     << c.loopLength << " at " << c.rate;
  }
}

// The points before a loop play at the tuning held, the loop at that and
// its cut: a few periods before it tell no pitch of their own, and a key of
// them plays its loop's. A voice tuned 70 cents up, held 22 flat, its loop
// of 2 periods of a sine at 44,100 Hz cut 13.5 sharp (8.5 flat): 2.9 or 3.9
// periods (0.9 ms) or silence before it play in tune; 5 periods before it
// play 22 flat, and so do 5.8 of a sine of another period, 5 of a sine that
// never falls below zero, and a voice whose points can not be read.
class EiiPointsBeforeTheLoop : public testing::WavTest {};

TEST_F(EiiPointsBeforeTheLoop, AFewPeriodsBeforeTheLoopTellNoPitch) {
  constexpr std::int32_t kLoop = 40;
  constexpr double kPeriod = 20;
  const struct {
    const char* name;
    std::int32_t before;
    double period; // of the points before the loop; 0: silent
    double offset; // what the points before the loop swing about
    bool file;
    std::int32_t mark;
  } cases[] = {
      {"TwoPointNinePeriods", 58, kPeriod, 0, true, 0},
      {"ThreePointNinePeriods", 78, kPeriod, 0, true, 0},
      {"SilenceBefore", 100, 0, 0, true, 0},
      {"FivePeriods", 100, kPeriod, 0, true, kEiiTransposedMark},
      {"FivePointEightOfAnotherPeriod", 58, 10, 0, true, kEiiTransposedMark},
      {"FivePeriodsAboveZero", 100, kPeriod, 9000, true, kEiiTransposedMark},
      {"NoPointsToRead", 58, kPeriod, 0, false, kEiiTransposedMark},
  };
  for (const auto& c : cases) {
    std::vector<std::int16_t> frames(1000);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const bool body = static_cast<std::int32_t>(i) < c.before;
      const double period = body ? c.period : kPeriod;
      const double sine = period == 0 ? 0 : 8000 * std::sin(2 * M_PI * static_cast<double>(i) / period);
      frames[i] = static_cast<std::int16_t>(sine + (body ? c.offset : 0));
    }
    const std::string name = std::string(c.name) + ".WAV";
    if (c.file) PutPcm(name, 1, 44100, frames);
    BankBuilder b(ctx);
    InternalSample& s = b.Sample(0, 1, 1000, 44100, Path(name));
    s.loopOn = 1, s.loopStart = c.before, s.loopLength = kLoop;
    VoiceTuning(b.Voice(0, 0)) = 70;
    AreaPreset(b, 40, 50, 45);
    BankPreset out;
    ASSERT_TRUE(TranslatePresetToEii(ctx, Named(1), b.bank, &out, nullptr).ok()) << c.name;
    ASSERT_FALSE(out.voiceGroups.empty()) << c.name;
    for (const BankVoiceGroup& g : out.voiceGroups) EXPECT_EQ(g.values[2], c.mark) << c.name;
  }
}

} // namespace
} // namespace qorv
