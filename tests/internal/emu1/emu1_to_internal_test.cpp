#include "internal/emu1/emu1_to_internal.h"

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "internal/emu1/emu1_fixture.h"
#include "internal/emu1/emu1_voice_words.h"
#include "platform/testing/faults.h"
#include "samplers/emu1/emu1_layout.h"

namespace qorv {
namespace {

using namespace testing;

class Emu1ToInternal : public Emu1TranslationTest {
protected:
  struct Outcome {
    ResultRecord result;
    InternalBank bank;
    WavRecordList wavs{1};
    // Starts at a value no run here is expected to report, so a count of 0 after a failure proves
    // that the call wrote it.
    std::int32_t count = -1;
  };
  // The name goes to both the loader and the location; its base returns in the results, as HALF
  // for the preset of HALF.EIS and SRC_0.WAV for a sample of SRC.EIB.
  Outcome Generate(const std::vector<std::uint8_t>& bytes, ImageType imageType, const std::string& name = "SRC.EIB") {
    const BankRecord source = Load(bytes, imageType, name);
    Outcome o;
    o.result = GenerateEmulatorIBank(ctx, source, Location(name, imageType), 0, 0, &o.bank, o.wavs, &o.count, {});
    return o;
  }
  // The reference reaches into the Outcome, which must outlive it; at(0) throws when the
  // conversion made no preset.
  static const InternalPreset& Preset(const Outcome& o) { return *o.bank.presets.at(0).preset; }
};

TEST_F(Emu1ToInternal, ASoundFileLiesOnTheLowerKeys) {
  Emu1Sound upper = Sound({{400}, {500}});
  Outcome o = Generate(upper.bytes(), kImageTypeEmuIHalfBank, "HALF.EIS");
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  const InternalPreset& p = Preset(o);
  EXPECT_EQ(p.sourceNumber, 0);
  // Map entries are voicegroup numbers. Two areas of 12 keys from key 15 give 15-26 to group 1 and
  // 27-38 to group 2; keys above get group 3, one past the areas, and keys below get 0.
  EXPECT_EQ(p.keyMap[15], 1);
  EXPECT_EQ(p.keyMap[38], 2);
  EXPECT_EQ(p.keyMap[39], 3);
  EXPECT_EQ(p.keyMap[14], 0);
  ASSERT_EQ(o.bank.voices.size(), 2u);
  EXPECT_EQ(o.bank.voices[0].name, "VOICE 0");
  EXPECT_EQ(p.name, "HALF");
}

TEST_F(Emu1ToInternal, KeysVoicegroupsAndAlternateNumbers) {
  Emu1Sound bad = Sound({{400}});
  bad.bytes()[0] = 0x13; // mode 3: invalid
  const struct {
    const char* what;
    bool lower, upper;
    // The expected sourceNumber: which of the two sounds were usable decides it.
    std::int32_t alternate;
  } cases[] = {{"both", true, true, 2}, {"upper only", false, true, 1}, {"lower only", true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o = Generate(
        MakeEmu1Bank(c.lower ? Sound({{400}, {300}, {200}}) : bad, c.upper ? Sound({{400}, {300}}) : bad),
        kImageTypeEmuIBank);
    ASSERT_TRUE(o.result.ok()) << o.result.text;
    const InternalPreset& p = Preset(o);
    EXPECT_EQ(p.sourceNumber, c.alternate);
    EXPECT_EQ(p.status, kItemValid);
    // The upper sound's areas are numbered on from the lower's: with three lower areas key 39 gets
    // 4 and key 62 gets 5, without them 1 and 2.
    const int lowerAreas = c.lower ? 3 : 0;
    EXPECT_EQ(p.keyMap[0], 0);
    EXPECT_EQ(p.keyMap[14], 0);
    EXPECT_EQ(p.keyMap[38], c.lower ? 3 : 0);
    if (c.upper) {
      EXPECT_EQ(p.keyMap[39], lowerAreas + 1);
      EXPECT_EQ(p.keyMap[62], lowerAreas + 2);
      EXPECT_EQ(p.keyMap[63], lowerAreas + 2) << "key 63 plays the top area";
    }
    // One group past the last area takes the keys above the sound and plays nothing: 3 + 2 + 1 = 6
    // with both sounds, 3 with the upper alone, 4 with the lower alone.
    const std::int32_t last = (c.lower ? 3 : 0) + (c.upper ? 2 : 0) + 1;
    EXPECT_EQ(p.keyMap[c.upper ? 64 : 39], last);
    EXPECT_EQ(p.keyMap[87], last);
    EXPECT_EQ(p.voicegroups.back().number, last);
    EXPECT_EQ(p.voicegroups.back().priVoice, -1);
    if (c.lower && c.upper) {
      EXPECT_EQ(o.bank.voices[0].name, "LOWER VOICE 0");
      EXPECT_EQ(o.bank.voices[3].name, "UPPER VOICE 0");
      // Group 4 is the first upper area. It starts at key 39, 24 above the lower sound's key 15,
      // so its original key moves by the same 24, from 22 to 46.
      EXPECT_EQ(p.voicegroups[4].priSlot[kSlotOriginalKey], 22 + 24);
    }
  }
}

TEST_F(Emu1ToInternal, TuningsBecomeOriginalKeys) {
  // The table's words hold the cents only nearly: the voices are set exactly.
  BankRecord source = Load(MakeEmu1Bank(Sound({{400}, {400}}), Sound({{400}})), kImageTypeEmuIBank);
  // Whole semitones go into the original key and the rest stays as tuning. 150 is 100 + 50, so the
  // key drops by one and 50 remains; -160 is -200 + 40, so the key rises by two and 40 remains.
  source.presets[0].voices[0].params[kEmuIVoiceTuning] = 150;
  source.presets[0].voices[1].params[kEmuIVoiceTuning] = -160;
  Outcome o;
  o.result =
      GenerateEmulatorIBank(ctx, source, Location("SRC.EIB", kImageTypeEmuIBank), 0, 0, &o.bank, o.wavs, &o.count, {});
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  const InternalPreset& p = Preset(o);
  EXPECT_EQ(o.bank.voices[0].parameters[kVoiceTuning], 50);
  EXPECT_EQ(p.voicegroups[1].priSlot[kSlotOriginalKey], 22 - 1);
  EXPECT_EQ(o.bank.voices[1].parameters[kVoiceTuning], 40);
  EXPECT_EQ(p.voicegroups[2].priSlot[kSlotOriginalKey], 34 + 2);
  EXPECT_EQ(o.bank.voices[0].parameters[kVoiceFilterCutoff], 20000);
}

// A sound of the non-transpose mode plays its sample at the area's tuning
// on every key of the area: its voices keep the whole tuning, and each area
// starts its run at its own pitch (its original key its lowest key), as a
// slot that does not transpose is read however a target plays one.
TEST_F(Emu1ToInternal, ANonTransposeSoundKeepsItsWholeTuning) {
  // The two areas of the lower sound: keys 15-26 and 27-38, original keys 22 and 34.
  const struct {
    // In mode 0 the tuning is split at the nearest semitone: 55 becomes 100 - 45, which lowers
    // keys 22 and 34 to 21 and 33. Mode 2 leaves 55 whole and takes the lowest keys, 15 and 27.
    int mode, cents, tuning, firstKey, secondKey;
  } cases[] = {
      {2, 150, 150, 15, 27}, {2, -160, -160, 15, 27}, {2, 55, 55, 15, 27},
      {2, 40, 40, 15, 27},   {0, 55, -45, 21, 33},    {0, -160, 40, 24, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " cents " << c.cents);
    BankRecord source = Load(MakeEmu1Bank(Sound({{400}, {400}}, c.mode), Sound({{400}}, c.mode)), kImageTypeEmuIBank);
    source.presets[0].voices[0].params[kEmuIVoiceTuning] = c.cents;
    source.presets[0].voices[1].params[kEmuIVoiceTuning] = c.cents;
    Outcome o;
    o.result =
        GenerateEmulatorIBank(ctx, source, Location("SRC.EIB", kImageTypeEmuIBank), 0, 0, &o.bank, o.wavs, &o.count, {});
    ASSERT_TRUE(o.result.ok()) << o.result.text;
    const InternalPreset& p = Preset(o);
    for (int area = 0; area < 2; ++area) {
      // Voicegroups run one ahead of voices: the area of voice 0 is at index 1.
      const InternalVoicegroup& g = p.voicegroups[static_cast<std::size_t>(area + 1)];
      EXPECT_EQ(o.bank.voices[static_cast<std::size_t>(area)].parameters[kVoiceTuning], c.tuning);
      EXPECT_EQ(g.priSlot[kSlotNonTranspose], c.mode == 2 ? 1 : 0);
      EXPECT_EQ(g.priSlot[kSlotOriginalKey], area == 0 ? c.firstKey : c.secondKey);
    }
  }
}

TEST_F(Emu1ToInternal, NaturalReleaseTakesTheSampleDuration) {
  for (int pref : {0, 1}) {
    // Set before each conversion, so the same image is converted once under either setting.
    Prefs().NaturalReleaseConversion = pref;
    // Only the lower sound is built with the natural release argument, so the upper voice must
    // keep 0 under both settings.
    Outcome o = Generate(MakeEmu1Bank(Sound({{27782}}, 0, 1), Sound({{400}})), kImageTypeEmuIBank);
    ASSERT_TRUE(o.result.ok()) << o.result.text;
    EXPECT_EQ(o.bank.voices[0].parameters[kVoiceAmpRelease], pref == 1 ? 1000 : 0) << pref;
    EXPECT_EQ(o.bank.voices[1].parameters[kVoiceAmpRelease], 0) << "the upper sound has no natural release";
  }
}

TEST_F(Emu1ToInternal, AnInvalidSampleIsNotExtracted) {
  Emu1Sound lower = Sound({{400}, {300}});
  // Replaces the header of the second sample only, leaving its neighbours usable.
  lower.SetBlock(1, MakeEmu1Header(57000, 100, 200, 300)); // past the sound
  Outcome o = Generate(MakeEmu1Bank(lower, Sound({{400}})), kImageTypeEmuIBank);
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  // The bad sample keeps its place as an empty entry, so the voices' sample numbers still hold.
  // The bank is marked invalid although the call succeeds.
  ASSERT_EQ(o.bank.samples.size(), 3u);
  EXPECT_EQ(o.bank.samples[1].status, kItemEmpty);
  EXPECT_EQ(o.bank.status, kItemInvalid);
  // Count and WAV list leave out the skipped sample, but file names keep the sample's own number:
  // the second file is SRC_2.WAV, not SRC_1.WAV.
  EXPECT_EQ(o.count, 2);
  ASSERT_EQ(o.wavs.size(), 2u);
  EXPECT_EQ(o.wavs[0].name, "SRC_0.WAV");
  EXPECT_EQ(o.wavs[1].name, "SRC_2.WAV");
  EXPECT_EQ(o.wavs[1].path, Win("Temp\\SRC_2.WAV"));
  EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"SRC_0.WAV", "SRC_2.WAV"}));
}

TEST_F(Emu1ToInternal, AFailedWriteLeavesTheTemporaryFolderAsItWas) {
  // A file that was there beforehand must survive the clean-up, which may remove only what the
  // failed run wrote.
  Touch("Temp/KEEP.WAV");
  const std::vector<std::uint8_t> bytes = MakeEmu1Bank(Sound({{400}, {300}, {200}}), Sound({{400}, {500}}));
  int failures = 0;
  // Each pass fails one write later than the pass before, until nth exceeds the writes a run
  // makes; the fault then stays pending, the run succeeds and the loop ends.
  for (int nth = 1; nth <= 20; ++nth) {
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\*", nth, 112);
    Outcome o = Generate(bytes, kImageTypeEmuIBank);
    const bool fired = plat::testing::PendingFaults() == 0;
    // Clears a fault that did not fire, so it can not reach later file writes.
    plat::testing::ResetFaults();
    if (!fired) {
      ASSERT_TRUE(o.result.ok()) << o.result.text;
      EXPECT_EQ(o.count, 5);
      break;
    }
    ++failures;
    EXPECT_FALSE(o.result.ok());
    EXPECT_EQ(o.count, 0);
    // A failed run hands back one blank record and no paths to files that are gone.
    ASSERT_EQ(o.wavs.size(), 1u);
    EXPECT_TRUE(o.wavs[0].path.empty());
    EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"KEEP.WAV"})) << "write " << nth;
  }
  // Five samples, three lower and two upper, need at least one write each; fewer failures would
  // mean that some writes were never tried.
  EXPECT_GE(failures, 5);
}

} // namespace
} // namespace qorv
