/*
 * Covers the rules that fit key ranges to a target and keep original key, transposition and fine
 * tuning in step when one of them changes. Tuning is stored in the voice, while original key and
 * transposition sit in the voicegroup slots, so a change to one voice can reach several key areas
 * and presets. Changes are made in place in the bank, and an int reports whether something
 * changed. Bad references, such as an unmapped key or an empty slot, come back as a result code.
 */
#include "app/program_wiring.h"
#include "internal/key_area_rules.h"

#include <gtest/gtest.h>

#include "base/format.h"
#include "catalogue/sampler_type_names.h"
#include "internal/bank_builder.h"
#include "internal/bank_fields.h"

namespace qorv {
namespace {

using testing::MapKeys;

struct RangeCase {
  SamplerType type;
  int lowerAreas, upperAreas;
  int low, high;
  int fits, fittedLow;
};

TEST(KeyAreaRules, KeyRangesFittedToTheTarget) {
  // The Emulator II range 5..20 fits after its low key is raised to 15, while 15..40 is refused
  // with its low key unchanged. On the Emulator I, two lower areas share the 24 keys 15..38, so
  // 15..26 is exactly one area and 15..27 is a key too long. One upper area has to be 39..63 in
  // full, so 39..62 fails for being short.
  const RangeCase cases[] = {
      {kSamplerEmulatorII, 0, 0, 5, 20, 1, 15},
      {kSamplerEmulatorII, 0, 0, 15, 40, 0, 15},
      {kSamplerEmulatorI, 2, 1, 39, 63, 1, 39},
      {kSamplerEmulatorI, 2, 1, 39, 62, 0, 39},
      {kSamplerEmulatorI, 2, 1, 15, 26, 1, 15},
      {kSamplerEmulatorI, 2, 1, 15, 27, 0, 15},
      {kSamplerEmaxII, 0, 0, 0, 87, 1, 0},
  };
  for (const RangeCase& c : cases) {
    CallContext ctx{.services = &ProgramServices()};
    ConstructionFileHeader settings;
    settings.targetSamplerType = c.type;
    settings.settings[kConstructionVariantSetting] = c.type == kSamplerEmaxII ? 8192 : 0;
    settings.settings[kConstructionLowerAreasSetting] = c.lowerAreas;
    settings.settings[kConstructionUpperAreasSetting] = c.upperAreas;
    KeyRangeFit range{.lowKey = c.low, .highKey = c.high, .fits = -1};
    ASSERT_TRUE(FitKeyRangeToTarget(ctx, settings, 0, range).ok()) << c.type << " " << c.low;
    EXPECT_EQ(range.fits, c.fits) << c.type << " " << c.low << ".." << c.high;
    EXPECT_EQ(range.lowKey, c.fittedLow) << c.type;
  }
}

TEST(KeyAreaRules, AKeyWithoutKeyAreaStopsTheRules) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  InternalPreset& p = b.Preset(0, {{-1, -1}});
  MapKeys(p, 0, 87, 0);
  // One hole in an otherwise complete key map is enough. The -1 is looked up like a voicegroup
  // number and turns up in the error text.
  p.keyMap[30] = -1;
  KeyAreaRulesOutcome outcome{.overall = 0, .allValid = 0};
  const ResultRecord r = ApplyKeyAreaRules(ctx, b.bank, p, kSamplerEmaxI, 44100, 1, outcome);
  EXPECT_EQ(r.code, 1246);
  EXPECT_EQ(r.text, "Voicegroup -1 not found");
}

TEST(KeyAreaRules, SwitchingTranspositionOffMovesTheOriginalKeyIntoRange) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100);
  b.Voice(0, 0);
  InternalPreset& p = b.Preset(0, {{-1, -1}, {0, -1}});
  MapKeys(p, 0, 87, 0);
  MapKeys(p, 15, 20, 1);
  InternalVoicegroup& g = p.voicegroups[1];
  // Key 15 is allowed on 15..20 while the area transposes, but not once transposition is off.
  // Switching it off therefore has to move the key as well.
  g.priSlot[kVoiceSlotOriginalKey] = 15;
  g.priSlot[kVoiceSlotTransposition] = 1;
  int changed = 0;
  ASSERT_TRUE(
      ChangeKeyAreaTuning(ctx, kSamplerEmaxI, b.bank, p, g, {kChangeTransposition, 0, 0, 44100}, &changed).ok());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(g.priSlot[kVoiceSlotTransposition], 0);
  // The exact key comes from the sampler tables, so the test asks just that it moved and then
  // stays put.
  const int moved = g.priSlot[kVoiceSlotOriginalKey];
  EXPECT_NE(moved, 15);
  // The same value again with nothing to repair changes nothing.
  ASSERT_TRUE(
      ChangeKeyAreaTuning(ctx, kSamplerEmaxI, b.bank, p, g, {kChangeTransposition, 0, 0, 44100}, &changed).ok());
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(g.priSlot[kVoiceSlotOriginalKey], moved);
}

TEST(KeyAreaRules, FineTuningOfAnEmptySlotIsRefused) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  InternalPreset& p = b.Preset(0, {{-1, -1}});
  MapKeys(p, 0, 87, 0);
  int changed = 0;
  // Fine tuning lives in the voice, so a slot with voice -1 has nowhere to store it.
  const ResultRecord r =
      ChangeKeyAreaTuning(ctx, kSamplerEmaxI, b.bank, p, p.voicegroups[0], {kChangeFineTuning, 0, 10, 44100}, &changed);
  EXPECT_EQ(r.code, 1281);
  EXPECT_EQ(r.text, "Voice -1 not found in bank. Changing tuning is impossible - internal error");
}

TEST(KeyAreaRules, RangeTuningSetsEveryKeyAreaMet) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  b.Voice(0, -1);
  b.Voice(1, -1);
  InternalPreset& p = b.Preset(2, {{0, -1}, {1, -1}});
  MapKeys(p, 0, 40, 0);
  MapKeys(p, 41, 87, 1);
  int changed = 0;
  ASSERT_TRUE(
      ChangePresetRangeTuning(ctx, kSamplerEmaxI, b.bank, 2, 30, 50, {kChangeFineTuning, 0, 7, 44100}, &changed).ok());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(VoiceTuning(b.bank.voices[0]), 7);
  EXPECT_EQ(VoiceTuning(b.bank.voices[1]), 7);
  // The bank has no preset 9.
  EXPECT_EQ(ChangePresetRangeTuning(ctx, kSamplerEmaxI, b.bank, 9, 30, 50, {1, 0, 7, 44100}, &changed).code, 1277);
}

// nonTransposing fills the first slot value. wantKey and wantCents are the original key and the
// voice tuning after the move.
struct SemitoneCase {
  SamplerType type;
  int cents, originalKey, nonTransposing;
  int wantKey, wantCents;
};

// A tuning beyond the target's fine tuning plays its whole semitones
// through the original key of every slot that names the voice.
TEST(KeyAreaRules, WholeSemitonesOfATuningMoveTheOriginalKeys) {
  // Raising the pitch lowers the original key: 1200 cents are 12 semitones, so 40 becomes 28 and
  // nothing is left over. The split goes to the nearest semitone: 1249 gives 12 and 49, while 1250
  // gives 13 and -50. 80 cents stay as they are on the Emulator III. The last two cases stay
  // whole, one because the slot does not transpose, the other because 5 - 12 would fall below key
  // 0.
  const SemitoneCase cases[] = {
      {kSamplerEmulatorIII, 1200, 40, 0, 28, 0},  {kSamplerEmulatorIII, -1200, 40, 0, 52, 0},
      {kSamplerEmulatorIII, 80, 40, 0, 40, 80},   {kSamplerEmulatorII, -1230, 40, 0, 52, -30},
      {kSamplerEmulatorII, 1250, 40, 0, 27, -50}, {kSamplerEmulatorII, 1249, 40, 0, 28, 49},
      {kSamplerEmaxII, 747, 40, 0, 33, 47},       {kSamplerEmaxII, 753, 40, 0, 32, -47},
      {kSamplerEsi, 1200, 40, 1, 40, 1200},       {kSamplerEmulatorIII, 1200, 5, 0, 5, 1200},
  };
  for (const SemitoneCase& c : cases) {
    SCOPED_TRACE(Format("%d %d on %d", c.type.value(), c.cents, c.originalKey));
    CallContext ctx{.services = &ProgramServices()};
    testing::BankBuilder b(ctx);
    b.Sample(0, 1, 1000, 44100);
    VoiceTuning(b.Voice(0, 0)) = c.cents;
    // The voice on two key areas of two presets, and as the second layer.
    for (std::int32_t n = 0; n < 2; ++n) {
      InternalPreset& p = b.Preset(n, {{0, -1}, {-1, 0}});
      MapKeys(p, 0, 43, 0);
      MapKeys(p, 44, 87, 1);
      // All four slots that name the voice must move together. The tuning is taken out of the
      // shared voice, so a slot left behind would sound at another pitch.
      p.voicegroups[0].priSlot = {c.nonTransposing, c.originalKey, 1, 128, 0};
      p.voicegroups[1].secSlot = {c.nonTransposing, c.originalKey, 1, 128, 0};
    }
    int moved = -1;
    ASSERT_TRUE(MoveTuningToOriginalKeys(ctx, b.bank, c.type, &moved).ok());
    EXPECT_EQ(moved, c.wantKey != c.originalKey ? 1 : 0);
    EXPECT_EQ(VoiceTuning(b.bank.voices[0]), c.wantCents);
    for (std::size_t n = 0; n < 2; ++n) {
      EXPECT_EQ(b.PresetAt(n).voicegroups[0].priSlot[kVoiceSlotOriginalKey], c.wantKey);
      EXPECT_EQ(b.PresetAt(n).voicegroups[1].secSlot[kVoiceSlotOriginalKey], c.wantKey);
    }
  }
}

} // namespace
} // namespace qorv
