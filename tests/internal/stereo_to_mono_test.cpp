/*
 * Checks the merging of stereo voice pairs into single mono voices. The fixture builds two mono
 * samples with constant data, a voice on each and the matching WAV records. A test adds
 * voicegroups that pair voices, runs ConvertStereoVoicesToMono and looks at the bank, the record
 * list and the mixed file. New samples, voices and records are appended, and the items they
 * replace stay in place, with another status once nothing plays them.
 */
#include "internal/sample_wav_lists.h"

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "internal/bank_builder.h"
#include "platform/testing/faults.h"
#include "prefs/working_folders.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using testing::BankBuilder;
using plat::testing::FailNthCall;
using plat::testing::FaultCall;

class StereoToMonoTest : public testing::WavTest {
protected:
  BankBuilder b{ctx};
  WavRecordList list;

  void SetUp() override {
    // This override replaces the base's set-up, so that has to be called, and before the files
    // below are written.
    WavTest::SetUp();
    SetTypeFolder(ctx, kImageTypeTemporary, 0, "P:\\QORV\\Temp\\");
    // The constant values 1000 and 3000 average to 2000, so the mix can be checked by value.
    PutPcm("L.WAV", 1, 22050, std::vector<std::int16_t>(50, 1000));
    PutPcm("R.WAV", 1, 22050, std::vector<std::int16_t>(50, 3000));
    b.Sample(0, 1, 50, 22050, Path("L.WAV")).sourceNumber = 4;
    b.Sample(1, 1, 50, 22050, Path("R.WAV")).sourceNumber = 7;
    b.Voice(0, 0).sourcePresetNumber = 3;
    b.Voice(1, 1).sourcePresetNumber = 5;
    list = {Read("L.WAV"), Read("R.WAV")};
    // The gap tells the largest id from the list's size: the next record has to get 7, not 2.
    list[0].id = 0;
    list[1].id = 6;
  }

  // A preset whose voicegroups play the stereo pairs given.
  InternalPreset& StereoPreset(std::int32_t number, const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
    InternalPreset& p = b.Preset(number, pairs);
    // Voice mode 1 makes the pair stereo. The slots agree in element 1, the original key, without
    // which the pair is not merged. Their other elements and the submixes differ, to show that the
    // PRI side's are the ones kept.
    for (InternalVoicegroup& g : p.voicegroups) {
      g.voiceMode = 1;
      g.priSlot = {1, 12, 2, 64, 1};
      g.secSlot = {0, 12, 1, 128, 0};
      g.priSubmix = 3;
      g.secSubmix = 4;
      g.name = "STEREO";
    }
    return p;
  }

  std::vector<std::int16_t> Data(const std::string& path) {
    const std::string name = path.substr(path.find_last_of('\\') + 1);
    const std::string bytes = drive_->ReadHostFile("QORV/Temp/" + name);
    WavFileRecord r;
    r.path = path;
    EXPECT_TRUE(ReadWavFile(ctx, 0, r).ok());
    std::vector<std::int16_t> v;
    // The low byte is made unsigned before the two are joined. 2000 is stored as D0 07, and D0
    // taken as a signed char would be -48, whose sign bits would swamp the high byte.
    for (std::size_t i = r.dataStart; i + 1 <= r.dataEnd; i += 2)
      v.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | (bytes[i + 1] << 8)));
    return v;
  }
};

// Both voicegroups name voices 0 and 1, so the second reuses the voice made for the first instead
// of adding another.
TEST_F(StereoToMonoTest, VoicegroupsOnTheSameVoicesShareOneVoiceAndOneMix) {
  StereoPreset(0, {{0, 1}, {0, 1}});
  ASSERT_TRUE(ConvertStereoVoicesToMono(ctx, b.bank, &list).ok());
  ASSERT_EQ(b.bank.samples.size(), 3u);
  ASSERT_EQ(b.bank.voices.size(), 3u);
  ASSERT_EQ(list.size(), 3u);
  const InternalSample& mixed = b.bank.samples[2];
  EXPECT_EQ(mixed.number, 2);
  // The number is built from both sources: 4 and 7 give -4000008, and for the voice below presets
  // 3 and 5 give -3000006.
  EXPECT_EQ(mixed.sourceNumber, -(4 * 1000000 + 7 + 1));
  EXPECT_EQ(mixed.wavPath, list[2].path);
  EXPECT_EQ(list[2].id, 7) << "one more than the largest id";
  EXPECT_EQ(Data(mixed.wavPath), std::vector<std::int16_t>(50, 2000));
  const InternalVoice& mono = b.bank.voices[2];
  EXPECT_EQ(VoiceSample(mono), 2);
  EXPECT_EQ(mono.sourcePresetNumber, -(3 * 1000000 + 5 + 1));
  EXPECT_EQ(mono.ownSample.wavPath, mixed.wavPath);
  for (const InternalVoicegroup& g : b.PresetAt(0).voicegroups) {
    EXPECT_EQ(g.priVoice, 2);
    EXPECT_EQ(g.secVoice, -1);
    EXPECT_EQ(g.voiceMode, 0);
    EXPECT_EQ(g.priSlot, (std::array<std::int32_t, 5>{1, 12, 2, 64, 1}));
    EXPECT_EQ(g.priSubmix, 3);
    EXPECT_EQ(g.secSubmix, 0);
    EXPECT_EQ(g.name, "VOICEGROUP " + std::to_string(g.number));
  }
  // Nothing plays the two originals any more, so their status changes, but they keep their places
  // and no index shifts.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(b.bank.voices[i].status, 514) << "voice " << i;
    EXPECT_EQ(b.bank.samples[i].status, 514) << "sample " << i;
  }
}

// Voice pairs and sample pairs are matched separately: voices 2 and 3 need a mono voice of their
// own, but it plays the mix already made for voices 0 and 1.
TEST_F(StereoToMonoTest, OtherVoicesOnTheSameSamplesShareTheMix) {
  b.Voice(2, 0);
  b.Voice(3, 1);
  StereoPreset(0, {{0, 1}});
  StereoPreset(1, {{2, 3}});
  ASSERT_TRUE(ConvertStereoVoicesToMono(ctx, b.bank, &list).ok());
  EXPECT_EQ(b.bank.samples.size(), 3u);
  ASSERT_EQ(b.bank.voices.size(), 6u);
  EXPECT_EQ(VoiceSample(b.bank.voices[4]), 2);
  EXPECT_EQ(VoiceSample(b.bank.voices[5]), 2);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].priVoice, 4);
  EXPECT_EQ(b.PresetAt(1).voicegroups[0].priVoice, 5);
}

TEST_F(StereoToMonoTest, SupersededItemsStillInUseKeepTheirStatus) {
  StereoPreset(0, {{0, 1}});
  b.Preset(1, {{0, -1}}); // voice 0 alone elsewhere
  b.Preset(2, {{0, 1}});  // not a stereo pair: its voice mode is 0
  ASSERT_TRUE(ConvertStereoVoicesToMono(ctx, b.bank, &list).ok());
  EXPECT_EQ(b.bank.voices[0].status, kItemValid);
  EXPECT_EQ(b.bank.samples[0].status, kItemValid);
  EXPECT_EQ(b.bank.voices[1].status, kItemValid) << "still the SEC voice of preset 2";
  EXPECT_EQ(b.PresetAt(2).voicegroups[0].secVoice, 1);
}

TEST_F(StereoToMonoTest, UnusableVoicegroupsStayStereo) {
  StereoPreset(0, {{0, 1}});
  const InternalBank before = b.bank;
  // Without a record for the right file the pair cannot be mixed; the call still succeeds and
  // leaves it alone.
  WavRecordList onlyLeft{list[0]};
  ASSERT_TRUE(ConvertStereoVoicesToMono(ctx, b.bank, &onlyLeft).ok());
  EXPECT_EQ(onlyLeft.size(), 1u);
  EXPECT_EQ(b.bank.voices.size(), 2u);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].secVoice, 1);
  EXPECT_EQ(b.bank.voices[1].status, kItemValid);
  EXPECT_EQ(b.bank.samples[1].status, kItemValid);

  b.PresetAt(0).voicegroups[0].secSlot[1] = 5; // another original key
  ASSERT_TRUE(ConvertStereoVoicesToMono(ctx, b.bank, &list).ok());
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(b.bank.samples.size(), 2u);
  EXPECT_TRUE(ConvertStereoVoicesToMono(ctx, b.bank, nullptr).ok());
}

TEST_F(StereoToMonoTest, FailedMixLeavesNoRecordNamingNoFile) {
  StereoPreset(0, {{0, 1}});
  // Matches writes to files in Temp whose names begin with S, which has to include the mix for the
  // call to fail.
  FailNthCall(FaultCall::WriteFile, "*\\TEMP\\S*", 1, plat::ERROR_DISK_FULL);
  EXPECT_FALSE(ConvertStereoVoicesToMono(ctx, b.bank, &list).ok());
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(b.bank.samples.size(), 2u);
  EXPECT_TRUE(Names("Temp").empty());
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].secVoice, 1);
}

} // namespace
} // namespace qorv
