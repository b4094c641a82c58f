#include "catalogue/sampler_type_names.h"
#include "internal/sample_settings.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using testing::BankBuilder;

class SampleSettingsTest : public ::testing::Test {
protected:
  CallContext ctx;
  BankBuilder b{ctx};

  static SampleInfo Settings(std::int32_t number, std::int32_t length, std::int32_t loopLength, std::int32_t loopOn) {
    SampleInfo s;
    s.number = number;
    s.channels = 1;
    s.length = length;
    s.loopLength = loopLength;
    s.loopOn = loopOn;
    s.sampleRate = 22050;
    s.wavPath = "P:\\QORV\\WAV\\A.WAV";
    return s;
  }
};

TEST_F(SampleSettingsTest, RescaleMovesLoopsAsAbsolutePositions) {
  SampleInfo s;
  s.start = 100;
  s.length = 1001;
  s.loopStart = 200;
  s.loopLength = 400;
  s.releaseLoopStart = 10;
  s.releaseLoopLength = 3;
  s.sampleRate = 44100;
  SampleInfo out;
  RescaleSampleInfo(ctx, 22050, s, &out);
  EXPECT_EQ(out.start, 50);
  EXPECT_EQ(out.length, 500) << "truncated";
  EXPECT_EQ(out.loopStart, 100);
  EXPECT_EQ(out.loopLength, 200);
  EXPECT_EQ(out.releaseLoopStart, 5);
  EXPECT_EQ(out.releaseLoopLength, 1);
  EXPECT_EQ(out.sampleRate, 22050);

  // A loop of a point or more keeps one at a lower rate.
  s.loopLength = 1;
  s.releaseLoopLength = 1;
  RescaleSampleInfo(ctx, 32000, s, &out);
  EXPECT_EQ(out.loopLength, 1);
  EXPECT_EQ(out.releaseLoopLength, 1);
  s.loopLength = 0;
  RescaleSampleInfo(ctx, 32000, s, &out);
  EXPECT_EQ(out.loopLength, 0) << "no loop stays none";

  // A fresh record has no rate to divide by.
  SampleInfo fresh;
  fresh.length = 77;
  RescaleSampleInfo(ctx, 22050, fresh, &out);
  EXPECT_EQ(out.length, 77);
  EXPECT_EQ(out.sampleRate, 22050);
  fresh.sampleRate = -5;
  RescaleSampleInfo(ctx, 22050, fresh, &out);
  EXPECT_EQ(out.length, 77);
}

// A loop that ends at or before the points' end still does at the new
// rate, as long as it was: each of its ends cut to whole points apart took
// a loop of 248 points from 186 points in a point past the end there, and
// the Emulator III family's writer played it a point short (28 cents
// sharp). The points reach the loop's end where their whole range does:
// moved back a point instead, a 4-point loop of a saw's last points took
// the point before them, the saw's top, and played 2.2 dB louder. One that
// ran past the end is carried as it was.
TEST_F(SampleSettingsTest, RescaleKeepsALoopInsideThePointsItEndedIn) {
  struct Case {
    std::int32_t start, length, loopStart, loopLength; // at 64,000 Hz
    std::int32_t wantLength, wantLoopStart, wantLoopLength; // at 16,000 Hz
  } cases[] = {
      {186, 1998, 1750, 248, 500, 438, 62}, // ended at the end: the points reach it
      {186, 2000, 1750, 248, 500, 438, 62}, // ends before it: kept where it lies
      {0, 1998, 1750, 248, 499, 437, 62},   // no start: nothing moves
      {186, 1998, 1800, 248, 499, 450, 62}, // ran past the end: as it was
      {186, 7, 5, 2, 2, 1, 1},              // a point of a loop the rate leaves, within the range's points
      {186, 8, 7, 1, 2, 1, 1},              // one past the range's last point: moved back onto it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " " << c.length << " " << c.loopStart << " " << c.loopLength);
    SampleInfo s;
    s.start = c.start;
    s.length = c.length;
    s.loopStart = s.releaseLoopStart = c.loopStart;
    s.loopLength = s.releaseLoopLength = c.loopLength;
    s.sampleRate = 64000;
    SampleInfo out;
    RescaleSampleInfo(ctx, 16000, s, &out);
    EXPECT_EQ(out.length, c.wantLength);
    EXPECT_EQ(out.loopStart, c.wantLoopStart);
    EXPECT_EQ(out.loopLength, c.wantLoopLength);
    EXPECT_EQ(out.releaseLoopStart, c.wantLoopStart) << "the release loop alike";
    EXPECT_EQ(out.releaseLoopLength, c.wantLoopLength);
  }
}

TEST_F(SampleSettingsTest, DefaultLoopsScaleWithTheFileRate) {
  Prefs().ConvertLoopsTo = 0;
  struct Case {
    std::int32_t rate, length, loopStart, loopLength;
  } cases[] = {
      {6000, 1000, 0, 1000},  // k = 0: the whole range
      {44100, 1000, 48, 904}, // k = 6: 8 points before and after, scaled
      {44100, 50, 48, 2},     // the scaled tail does not fit, nor the plain one
      {44100, 20, 8, 4},      // the scaled start does not fit
      {7000, 4, 0, 4},
  };
  for (const Case& c : cases) {
    SampleInfo s;
    s.length = c.length;
    s.loopOn = s.releaseLoopOn = s.forwardBackwardLoop = 1;
    s.backwardPlay = 1;
    WavFileRecord wav;
    wav.sampleRate = c.rate;
    int changed = -1;
    ASSERT_TRUE(ApplyDefaultSampleLoop(ctx, s, wav, &changed).ok());
    EXPECT_EQ(s.loopStart, c.loopStart) << c.rate << " " << c.length;
    EXPECT_EQ(s.loopLength, c.loopLength) << c.rate << " " << c.length;
    EXPECT_EQ(s.releaseLoopStart, c.loopStart);
    EXPECT_EQ(s.releaseLoopLength, c.loopLength);
    EXPECT_EQ(s.loopOn + s.releaseLoopOn + s.forwardBackwardLoop, 0);
    EXPECT_EQ(s.backwardPlay, 1) << "not a loop flag";
    EXPECT_EQ(changed, 1);
    ASSERT_TRUE(ApplyDefaultSampleLoop(ctx, s, wav, &changed).ok());
    EXPECT_EQ(changed, 0) << "nothing changes the second time";
  }
}

TEST_F(SampleSettingsTest, CompareVerdicts) {
  const SampleInfo a = Settings(1, 100, 10, 1);
  struct Case {
    const char* what;
    void (*change)(SampleInfo&);
    int verdict;
  } cases[] = {
      {"itself", [](SampleInfo&) {}, kSettingsSame},
      {"path case", [](SampleInfo& s) { s.wavPath = "p:\\qorv\\wav\\a.wav"; }, kSettingsSame},
      {"name", [](SampleInfo& s) { s.name = "other"; }, kSettingsSameButIdentity},
      {"number", [](SampleInfo& s) { s.number = 2; }, kSettingsSameButIdentity},
      {"release loop", [](SampleInfo& s) { s.releaseLoopOn = 1; }, kSettingsLoopKindDiffers},
      {"backward", [](SampleInfo& s) { s.backwardPlay = 1; }, kSettingsLoopKindDiffers},
      {"loop on", [](SampleInfo& s) { s.loopOn = 0; }, kSettingsLoopOnOrChannelDiffers},
      {"right channel", [](SampleInfo& s) { s.rightInUse = 1; }, kSettingsLoopOnOrChannelDiffers},
      {"loop and name", [](SampleInfo& s) { s.loopOn = 0; s.name = "x"; }, kSettingsDiffer},
      {"length", [](SampleInfo& s) { s.length = 99; }, kSettingsDiffer},
      {"rate", [](SampleInfo& s) { s.sampleRate = 1; }, kSettingsDiffer},
  };
  for (const Case& c : cases) {
    SampleInfo other = a;
    c.change(other);
    int verdict = -1;
    ASSERT_TRUE(CompareSampleSettings(ctx, a, other, &verdict).ok());
    EXPECT_EQ(verdict, c.verdict) << c.what;
  }
}

TEST_F(SampleSettingsTest, MergeFlagsByTypeAndMode) {
  SampleInfo a, b2;
  // Words: loop on, release, alternating, backward, left, right.
  a.loopOn = 1, a.releaseLoopOn = 1, a.forwardBackwardLoop = 0, a.backwardPlay = 1, a.leftInUse = 0, a.rightInUse = 1;
  b2.loopOn = 0, b2.releaseLoopOn = 0, b2.forwardBackwardLoop = 1, b2.backwardPlay = 1, b2.leftInUse = 1,
  b2.rightInUse = 0;
  a.length = 5;
  const auto words = [](const SampleInfo& s) {
    return std::vector<int>{s.loopOn, s.releaseLoopOn, s.forwardBackwardLoop, s.backwardPlay, s.leftInUse,
                            s.rightInUse};
  };
  struct Case {
    SamplerType type;
    int mode;
    std::vector<int> expected;
  } cases[] = {
      {kSamplerEmulatorIII, 1, {1, 1, 0, 1, 1, 1}},
      {kSamplerEmulatorIII, 3, {0, 1, 0, 1, 1, 0}},
      {kSamplerSp12, 1, {1, 1, 1, 1, 0, 1}},
      {kSamplerSp12, 3, {0, 1, 1, 1, 0, 0}},
      {kSamplerEmaxI, 3, {0, 1, 0, 1, 0, 0}},
      {kSamplerEmaxI, 1, {1, 1, 0, 1, 0, 1}},
      {kSamplerEmulatorIII, 2, {1, 1, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SampleInfo out;
    MergeSampleFlags(ctx, c.mode, 0, c.type, a, b2, &out);
    EXPECT_EQ(words(out), c.expected) << "type " << c.type << " mode " << c.mode;
    EXPECT_EQ(out.length, 5);
  }
  MergeSampleFlags(ctx, 3, 0, kSamplerEmulatorIII, a, b2, nullptr);
}

TEST_F(SampleSettingsTest, CommonSettingsSortStably) {
  std::vector<SampleInfo> v{Settings(1, 100, 10, 1), Settings(2, 200, 10, 1), Settings(1, 100, 10, 1)};
  v[2].name = "twin"; // same settings, other identity
  ASSERT_TRUE(SortByCommonSettings(ctx, v, v.size()).ok());
  EXPECT_EQ(v[0].number, 1);
  EXPECT_EQ(v[0].name, "");
  EXPECT_EQ(v[1].name, "twin");
  EXPECT_EQ(v[2].number, 2);
  for (const SampleInfo& s : v) EXPECT_EQ(s.status, kItemValid);
  EXPECT_TRUE(SortByCommonSettings(ctx, v, 0).ok());

  std::vector<SampleInfo> lengths{Settings(5, 30, 0, 0), Settings(2, 10, 0, 0), Settings(1, 30, 0, 0)};
  SortSamplesByLength(ctx, lengths, lengths.size());
  EXPECT_EQ(lengths[0].number, 2);
  EXPECT_EQ(lengths[1].number, 1);
  EXPECT_EQ(lengths[2].number, 5);
}

TEST_F(SampleSettingsTest, PickVoiceSpecificSample) {
  std::vector<InternalSample> list{Settings(0, 100, 50, 1), Settings(1, 300, 10, 1), Settings(2, 100, 50, 1),
                                   Settings(3, 50, 80, 0)};
  struct Case {
    int pref;
    std::int32_t number;
  } cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 3}};
  for (const Case& c : cases) {
    Prefs().SampleSettingsSource = c.pref;
    SampleInfo out;
    ASSERT_TRUE(PickVoiceSpecificSample(ctx, &list, &out).ok());
    EXPECT_EQ(out.number, c.number) << "preference " << c.pref;
  }
  for (int pref : {0, 5}) {
    Prefs().SampleSettingsSource = pref;
    SampleInfo out;
    ResultRecord r = PickVoiceSpecificSample(ctx, &list, &out);
    EXPECT_EQ(r.code, 1737);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(r.text, "Request for searching voice specific sample settings can not be done if this preference has "
                      "not been enabled. Reasoncode is " +
                          std::to_string(pref) + ". QORV can not continue.");
    EXPECT_EQ(out.number, -1);
  }
  Prefs().SampleSettingsSource = 1;
  ResultRecord r = PickVoiceSpecificSample(ctx, nullptr, nullptr);
  EXPECT_EQ(r.code, 1735);
  EXPECT_EQ(r.text, "Voice specific samples can not be sorted due to missing sample list. QORV can not continue.");
}

TEST_F(SampleSettingsTest, OnlySamplesConverted) {
  b.Sample(0).status = kItemMissingSample;
  b.Sample(1, 2).status = kItemMissingSample;
  b.Voice(0, 0);
  b.Voice(1, 1).status = 511;
  b.Preset(0, {{0, -1}});
  b.Preset(1, {{1, -1}}).status = kItemInvalid;
  EXPECT_EQ(CountStereoSamples(ctx, b.bank), 0);
  ASSERT_TRUE(MarkOnlySamplesConverted(ctx, b.bank).ok());
  EXPECT_EQ(b.bank.voices[0].status, 517);
  EXPECT_EQ(b.bank.voices[1].status, 511);
  EXPECT_EQ(b.PresetAt(0).status, 517);
  EXPECT_EQ(b.PresetAt(1).voicegroups[0].status, 517);
  EXPECT_EQ(b.bank.status, kItemMissingSample);

  BankBuilder kept(ctx);
  kept.Sample(0, 2);
  EXPECT_EQ(CountStereoSamples(ctx, kept.bank), 1);
  ASSERT_TRUE(MarkOnlySamplesConverted(ctx, kept.bank).ok());
  EXPECT_EQ(kept.bank.status, kItemValid) << "a sample is left to convert";
}

} // namespace
} // namespace qorv
