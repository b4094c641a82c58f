/*
 * Checks single key areas and whole presets against what a target sampler can play.
 * FitKeyAreaToTarget takes a repair mode: 0 reports without changing the voicegroup here, while 1
 * and 2 may rewrite it and say so in changed. CheckVoicegroupLimits walks a preset and returns an
 * issue number with text pieces for the message. Presets are built with a silent voicegroup 0 over
 * the whole keyboard, and the area under test is then mapped over part or all of it.
 */
#include "app/program_wiring.h"
#include "catalogue/sampler_type_names.h"
#include "internal/key_area_checks.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "internal/bank_fields.h"

namespace qorv {
namespace {

using testing::MapKeys;

// Asks GetOriginalKeyLimit for the key instead of writing it down, so the tests hold whatever key
// the sampler tables give. The start value -1 is no key, which makes an unwritten result stand
// out.
int PreferredKey(CallContext& ctx, SamplerType type, int rate, int low, int high) {
  FamilyOriginalKey limit{.originalKey = -1};
  EXPECT_TRUE(GetOriginalKeyLimit(ctx, type, rate, low, high, 0, limit).ok());
  return limit.originalKey;
}

TEST(KeyAreaChecks, AreaWithoutVoicesIsNotRangeCheckedAndRepairOneGivesPreferredKeys) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  InternalVoicegroup g;
  g.priSlot[kVoiceSlotOriginalKey] = 3;
  g.secSlot[kVoiceSlotOriginalKey] = 4;
  // Both fields start at the opposite of the expected result, so the checks below fail if the call
  // leaves them alone.
  KeyAreaFit fit{.valid = 0, .issues = {}, .changed = 1};
  // 15..44 is wider than an Emulator II key area, but nothing plays there.
  InternalVoicegroup check = g;
  ASSERT_TRUE(FitKeyAreaToTarget(ctx, kSamplerEmulatorII, -1, 0, b.bank, 15, 44, check, fit).ok());
  EXPECT_EQ(fit.valid, 1);
  EXPECT_EQ(fit.changed, 0);

  const int preferred = PreferredKey(ctx, kSamplerEmaxI, 44100, 10, 20);
  // Repair 1 replaces the original keys of both slots even though neither names a voice. Repair 2,
  // further down, leaves the same slots at 3 and 4.
  InternalVoicegroup one = g;
  ASSERT_TRUE(FitKeyAreaToTarget(ctx, kSamplerEmaxI, 44100, 1, b.bank, 10, 20, one, fit).ok());
  EXPECT_EQ(one.priSlot[kVoiceSlotOriginalKey], preferred);
  EXPECT_EQ(one.secSlot[kVoiceSlotOriginalKey], preferred);
  EXPECT_EQ(fit.changed, 1);
  InternalVoicegroup two = g;
  ASSERT_TRUE(FitKeyAreaToTarget(ctx, kSamplerEmaxI, 44100, 2, b.bank, 10, 20, two, fit).ok());
  EXPECT_EQ(two.priSlot[kVoiceSlotOriginalKey], 3);
  EXPECT_EQ(two.secSlot[kVoiceSlotOriginalKey], 4);
  EXPECT_EQ(fit.changed, 0);
}

TEST(KeyAreaChecks, StereoLayersFittedToDifferentRatesAreAStereoIssueThatRepairDrops) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100);
  b.Sample(1, 1, 1000, 22050);
  b.Voice(0, 0);
  b.Voice(1, 1);
  InternalVoicegroup g;
  g.priVoice = 0;
  g.secVoice = 1;
  g.voiceMode = 1;
  // With transposition on, an original key outside the range is no issue, which leaves the
  // differing sample rates as the thing to find.
  g.priSlot[kVoiceSlotTransposition] = g.secSlot[kVoiceSlotTransposition] = 1;
  KeyAreaFit fit;
  InternalVoicegroup check = g;
  // The rate is passed as -1 here, and the layers' samples have rates of their own, 44100 and
  // 22050.
  ASSERT_TRUE(FitKeyAreaToTarget(ctx, kSamplerEmaxI, -1, 0, b.bank, 10, 20, check, fit).ok());
  EXPECT_EQ(fit.valid, 0);
  EXPECT_EQ(fit.issues.stereo, 2);
  EXPECT_EQ(fit.issues.slot[0], 0);
  EXPECT_EQ(check.voiceMode, 1);
  // Works on the voicegroup the check left untouched. The repair gives up the stereo mode, 1 to 0,
  // and reports the change.
  ASSERT_TRUE(FitKeyAreaToTarget(ctx, kSamplerEmaxI, -1, 2, b.bank, 10, 20, check, fit).ok());
  EXPECT_EQ(check.voiceMode, 0);
  EXPECT_EQ(fit.changed, 1);
}

TEST(KeyAreaChecks, OriginalKeyOffRangeIsNoIssueWhileTheAreaTransposes) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100);
  b.Voice(0, 0);
  InternalVoicegroup g;
  g.priVoice = 0;
  g.priSlot[kVoiceSlotOriginalKey] = 15;
  g.priSlot[kVoiceSlotTransposition] = 1;
  KeyAreaFit fit{.valid = 0, .issues = {}, .changed = 0};
  ASSERT_TRUE(FitKeyAreaToTarget(ctx, kSamplerEmaxI, 44100, 0, b.bank, 15, 20, g, fit).ok());
  EXPECT_EQ(fit.valid, 1);
  // Same key and same area as before. Without transposition original key 15 no longer suits
  // 15..20, and the issue lands on the first slot.
  g.priSlot[kVoiceSlotTransposition] = 0;
  ASSERT_TRUE(FitKeyAreaToTarget(ctx, kSamplerEmaxI, 44100, 0, b.bank, 15, 20, g, fit).ok());
  EXPECT_EQ(fit.valid, 0);
  EXPECT_EQ(fit.issues.slot[0], 1);
}

TEST(KeyAreaChecks, VoicedAreaWiderThanTheTargetAllowsIsRefused) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  // A voice without a sample still makes the area count as voiced. That is the difference from the
  // silent 15..44 area, which passes.
  b.Voice(0, -1);
  InternalVoicegroup g;
  g.priVoice = 0;
  KeyAreaFit fit;
  // Width is an error of the call itself and not an entry in fit, so a caller has to look at the
  // result before reading fit.
  const ResultRecord r = FitKeyAreaToTarget(ctx, kSamplerEmulatorII, -1, 0, b.bank, 15, 44, g, fit);
  EXPECT_EQ(r.code, 1354);
  EXPECT_EQ(r.severity, 'E');
}

// voiced decides whether voicegroup 1 names voice 0, issue is the expected number with 0 for none,
// and t1 is the first message piece.
struct LimitCase {
  const char* what;
  int low, high;
  bool voiced;
  int issue;
  const char* t1;
};

TEST(KeyAreaChecks, VoicegroupLimitsOfAnEmulatorIIPreset) {
  const LimitCase cases[] = {
      {"whole keyboard voiced", 0, 87, true, 50006, "1"},
      {"whole keyboard silent", 0, 87, false, 0, ""},
      {"too wide on the keyboard", 15, 44, true, 50006, "2"},
  };
  for (const LimitCase& c : cases) {
    CallContext ctx{.services = &ProgramServices()};
    testing::BankBuilder b(ctx);
    b.Voice(0, -1);
    InternalPreset& p = b.Preset(3, {{-1, -1}, {c.voiced ? 0 : -1, -1}});
    MapKeys(p, 0, 87, 0);
    // Overwrites part of the silent mapping. For 0..87 it replaces all of it, and voicegroup 0 is
    // left with no keys.
    MapKeys(p, c.low, c.high, 1);
    int issue = -1;
    // This issue has no fourth piece, so the marker text must survive the call.
    std::string t1, t2, t3, t4 = "unwritten";
    ASSERT_TRUE(CheckVoicegroupLimits(ctx, {.samplerType = kSamplerEmulatorII}, b.bank, p, &issue, &t1, &t2, &t3, &t4)
                    .ok())
        << c.what;
    EXPECT_EQ(issue, c.issue) << c.what;
    EXPECT_EQ(t1, c.t1) << c.what;
    EXPECT_EQ(t4, "unwritten") << c.what;
  }
}

TEST(KeyAreaChecks, TuningBeyondTheEmaxRangeIsWordedInCents) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100);
  InternalVoice& v = b.Voice(0, 0);
  // One cent above the upper end of the range -48 to 45 that the message quotes. The second call
  // uses 45 and passes.
  VoiceTuning(v) = 46;
  InternalPreset& p = b.Preset(5, {{-1, -1}, {0, -1}});
  MapKeys(p, 0, 87, 0);
  MapKeys(p, 15, 20, 1);
  // The preferred original key rules out an original key issue, which leaves the tuning as the
  // fault to report.
  p.voicegroups[1].priSlot[kVoiceSlotOriginalKey] = PreferredKey(ctx, kSamplerEmaxII, 44100, 15, 20);
  int issue = 0;
  std::string t1, t2, t3, t4;
  const VoicegroupLimitCheck emaxII{.samplerType = kSamplerEmaxII, .subtype = -1, .dataSelector = 44100};
  ASSERT_TRUE(CheckVoicegroupLimits(ctx, emaxII, b.bank, p, &issue, &t1, &t2, &t3, &t4).ok());
  EXPECT_EQ(issue, 50010);
  EXPECT_EQ(t1, "P05");
  EXPECT_EQ(t2, "46 Cents");
  EXPECT_EQ(t3.rfind("(s) on ", 0), 0U) << t3;
  EXPECT_EQ(t4, "-48 --> 45");
  VoiceTuning(b.bank.voices[0]) = 45;
  ASSERT_TRUE(CheckVoicegroupLimits(ctx, emaxII, b.bank, p, &issue, &t1, &t2, &t3, &t4).ok());
  EXPECT_EQ(issue, 0);
}

TEST(KeyAreaChecks, Sp12TuningsAreWordedInSemitonesWithTheSoundsOnTheKeys) {
  const struct {
    // Whole semitones are cut towards zero: 1600 / 100 is 16, and -1750 / 100 is -17 and not -18.
    int tuning;
    const char* text;
  } cases[] = {{1600, "16 Semitones"}, {-1750, "-17 Semitones"}};
  for (const auto& c : cases) {
    CallContext ctx{.services = &ProgramServices()};
    testing::BankBuilder b(ctx);
    b.Sample(0, 1, 1000, 26040);
    VoiceTuning(b.Voice(0, 0)) = c.tuning;
    InternalPreset& p = b.Preset(0, {{-1, -1}, {0, -1}});
    MapKeys(p, 0, 87, 0);
    MapKeys(p, 20, 20, 1);
    p.voicegroups[1].priSlot[kVoiceSlotOriginalKey] = PreferredKey(ctx, kSamplerSp12, 26040, 20, 20);
    int issue = 0;
    std::string t1, t2, t3, t4;
    ASSERT_TRUE(CheckVoicegroupLimits(ctx, {.samplerType = kSamplerSp12, .subtype = -1, .dataSelector = 26040}, b.bank,
                                      p, &issue, &t1, &t2, &t3, &t4)
                    .ok());
    EXPECT_EQ(issue, 50010) << c.tuning;
    EXPECT_EQ(t1, "P00");
    EXPECT_EQ(t2, c.text);
    EXPECT_NE(t3.find(" ("), std::string::npos) << "the SP-12 sound follows the key: " << t3;
    // A range given in cents would show its hundreds as 00.
    EXPECT_EQ(t4.find("00"), std::string::npos) << "the range is in semitones too: " << t4;
  }
}

} // namespace
} // namespace qorv
