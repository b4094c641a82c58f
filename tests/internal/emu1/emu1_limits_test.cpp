#include "internal/emu1/emu1_limits.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "internal/emu1/emu1_voice_words.h"

namespace qorv {
namespace {

class Emu1Limits : public ::testing::Test {
protected:
  CallContext ctx;
  // Voicegroup 0 without voices on every key; voicegroup 1 plays voice 0
  // (sample 0 of `length` points, loop from 100) on low..high.
  InternalBank Bank(int low, int high, std::int32_t length = 1000, int originalKey = 27, int tuning = 0) {
    testing::BankBuilder b(ctx);
    InternalSample& s = b.Sample(0, 1, length, 27778);
    s.loopOn = 1;
    s.loopStart = 100;
    s.loopLength = 200;
    b.Voice(0, 0).parameters[kVoiceTuning] = tuning;
    InternalPreset& p = b.Preset(0, {{-1, -1}, {0, -1}});
    p.keyMap.fill(0);
    for (int k = low; k <= high; ++k) p.keyMap[static_cast<std::size_t>(k)] = 1;
    p.voicegroups[1].priSlot[kSlotOriginalKey] = originalKey;
    return b.bank;
  }
  struct Found {
    std::int32_t code = -1;
    std::string t1, t2, t3, t4;
  };
  Found Check(const InternalBank& bank, int skipSilent = 0) {
    Found f;
    const ResultRecord r =
        CheckEmuIPresetKeyAreas(ctx, skipSilent, bank, *bank.presets[0].preset, &f.code, &f.t1, &f.t2, &f.t3, &f.t4);
    EXPECT_TRUE(r.ok()) << r.text;
    return f;
  }
};

TEST_F(Emu1Limits, KeyAreasOfAPreset) {
  InternalBank silent = Bank(10, 20);
  silent.presets[0].preset->voicegroups[1].priVoice = -1;
  InternalBank silentOff = Bank(15, 25);
  silentOff.presets[0].preset->voicegroups[1].priVoice = -1;
  InternalBank secondary = Bank(15, 38);
  secondary.presets[0].preset->voicegroups[1].secVoice = 0;
  InternalBank unmapped = Bank(15, 38);
  unmapped.presets[0].preset->keyMap[50] = -1;
  const struct {
    const char* what;
    InternalBank bank;
    int skipSilent;
    std::int32_t code;
    const char* t1;
  } cases[] = {
      {"off the keyboard", Bank(10, 20), 0, 50006, "1"},
      {"off the keyboard without voices", silent, 0, 0, ""},
      {"no key area", Bank(15, 25), 0, 50006, "2"},
      {"no key area without voices", silentOff, 0, 50006, "2"},
      {"no key area without voices, skipped", silentOff, 1, 0, ""},
      {"the upper sound whole", Bank(39, 63, 1000, 51), 0, 0, ""},
      {"the upper sound without key 63", Bank(39, 62, 1000, 51), 0, 50006, "2"},
      {"a secondary voice", secondary, 0, 50008, "P00"},
      {"an original key out of reach", Bank(15, 38, 1000, 25), 0, 50009, "P00"},
      {"a tuning out of range", Bank(15, 38, 1000, 27, 150), 0, 50010, "P00"},
      {"an unmapped key plays nothing", unmapped, 1, 0, ""},
      {"57,084 points fit", Bank(15, 38, 57084), 0, 0, ""},
      {"57,085 points do not", Bank(15, 38, 57085), 0, 50012, "P00"},
  };
  for (const auto& c : cases) {
    const Found f = Check(c.bank, c.skipSilent);
    EXPECT_EQ(f.code, c.code) << c.what;
    if (c.code != 0) {
      EXPECT_EQ(f.t1, c.t1) << c.what;
    }
  }
  const Found key = Check(Bank(15, 38, 1000, 25));
  EXPECT_EQ(key.t4.find("-->") != std::string::npos, true);
  const Found tuning = Check(Bank(15, 38, 1000, 27, 150));
  EXPECT_EQ(tuning.t2, "150 Cents");
  EXPECT_EQ(tuning.t4, "-118 --> 117") << "the range the check used";
  const Found size = Check(Bank(15, 38, 57085));
  EXPECT_EQ(size.t2, "the lower sound");
  EXPECT_EQ(size.t3, "57089");
  EXPECT_EQ(size.t4, "57088");
  const Found nonTranspose = [&] {
    InternalBank b = Bank(15, 38, 1000, 25);
    b.presets[0].preset->voicegroups[1].priSlot[kSlotNonTranspose] = 1;
    return Check(b);
  }();
  EXPECT_EQ(nonTranspose.code, 0) << "no transposition: any original key";
}

TEST_F(Emu1Limits, TheAreaTuningRepairs) {
  InternalBank bank = Bank(15, 38, 1000, 25, 30);
  InternalVoicegroup& g = bank.presets[0].preset->voicegroups[1];
  LayoutAreaFit fit{.ok = -1, .kind = -1, .changed = -1};
  ASSERT_TRUE(CheckEmuIAreaTuning(ctx, 0, 0, 1, 1, bank, g, fit).ok());
  EXPECT_EQ(fit.ok, 0);
  EXPECT_EQ(fit.kind, 1);
  EXPECT_EQ(fit.changed, 0);
  ASSERT_TRUE(CheckEmuIAreaTuning(ctx, 1, 0, 1, 1, bank, g, fit).ok());
  EXPECT_EQ(fit.changed, 1);
  EXPECT_EQ(g.priSlot[kSlotOriginalKey], 27);
  EXPECT_EQ(bank.voices[0].parameters[kVoiceTuning], 0);
  ASSERT_TRUE(CheckEmuIAreaTuning(ctx, 0, 0, 1, 1, bank, g, fit).ok());
  EXPECT_EQ(fit.ok, 1);
  InternalVoicegroup upper = g;
  upper.priSlot[kSlotOriginalKey] = 27 + 24;
  ASSERT_TRUE(CheckEmuIAreaTuning(ctx, 0, 1, 1, 1, bank, upper, fit).ok());
  EXPECT_EQ(fit.ok, 1) << "the upper sound's keys lie 24 higher";
}

TEST_F(Emu1Limits, TheBankCheck) {
  for (int tense : {0, 1}) {
    InternalBank bank = Bank(15, 38);
    int ok = -1;
    ValidationIssue issue;
    ResultRecord r = ValidateEmuILimits(ctx, tense, 0, bank, &ok, &issue);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(issue.code, 0);
    // A second preset is an issue (the count check finds it first), worded
    // in the tense asked for.
    bank.presets.push_back(bank.presets[0]);
    bank.presets[1].preset->number = 1;
    r = ValidateEmuILimits(ctx, tense, 0, bank, &ok, &issue);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(issue.code, 50000);
    EXPECT_EQ(issue.text.rfind(tense == 1 ? "There are too many presets" : "There would be too many presets", 0), 0u)
        << issue.text;
  }
}

} // namespace
} // namespace qorv
