/*
 * Prepares WAV files for an upload to a sampler key and checks the resulting plan together with
 * the file written to disk. A source file is made on a temporary drive, a key record states how
 * much room its layers have, and PrepareUploadWav turns both into a target file and a plan. The
 * target is then read back through a fresh record, so the checks rest on the disk and not on what
 * the call left in memory. Temp has to be empty again after the preparation.
 */
#include "app/program_wiring.h"
#include "catalogue/sampler_types.h"
#include "link/upload_preparation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bank/sample_limits.h"
#include "catalogue/image_types.h"
#include "platform/testing/temp_drive.h"
#include "prefs/working_folders.h"
#include "records/internal_bank.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

namespace qorv {
namespace {

class UploadPreparationTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(drive_.MakeHostFolder("Temp"));
    SetTypeFolder(ctx_, kImageTypeTemporary, 0, drive_.Win("Temp\\").c_str());
    status_.samplerType = kSamplerEmaxII; // Emax II
    SampleInfo info;
    (void)InitSampleInfo(ctx_, 0, &info);
    // The silence needed before and after a sample is asked for rather than written down here;
    // Key() and the plan checks both build on these two numbers.
    ASSERT_TRUE(EvaluateSampleForSampler(ctx_, status_.samplerType, 0, info, &lead_, &trail_).ok());
  }
  // A 16-bit file of the given frames and channels at 44100 Hz.
  WavFileRecord Source(const std::string& name, int frames, int channels) {
    // One buffer per channel.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(frames) * 2);
    // Low byte first, as WAV stores 16-bit samples. The values run from -10000 in steps of 194 and
    // wrap before 10000; a stereo file gets this same buffer for both channels.
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      const auto v = static_cast<std::int16_t>((static_cast<int>(i) * 97) % 20000 - 10000);
      bytes[i] = static_cast<std::uint8_t>(v & 0xFF);
      bytes[i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    WavFileRecord wav;
    wav.name = name;
    wav.path = drive_.Win(name);
    wav.channels = channels;
    wav.bitsPerSample = 16;
    wav.sampleRate = 44100;
    const std::vector<std::uint8_t> none;
    EXPECT_EQ(WriteWavFile(ctx_, wav, bytes, channels == 2 ? std::span<const std::uint8_t>(bytes) : none,
                           static_cast<std::uint32_t>(frames))
                  .code,
              0);
    // Reading the file back fills the record from what is on disk, the form in which the
    // preparation gets it.
    EXPECT_EQ(ReadWavFile(ctx_, 1, wav).code, 0);
    return wav;
  }
  // Layers with a voice get room for the given number of frames.
  SamplerKeyRecord Key(int primaryRoom, int secondaryRoom) {
    SamplerKeyRecord key;
    const int rooms[2] = {primaryRoom, secondaryRoom};
    // A negative room means a layer without a voice: number 255 and length 0. Otherwise the
    // silence is added on top, so that Key(1000, -1) has room for exactly 1000 frames of sound and
    // the cases can ignore the silence.
    for (std::size_t layer = 0; layer < 2; ++layer) {
      key.voices[layer].voiceNumber = rooms[layer] < 0 ? 255 : static_cast<int>(layer) + 1;
      key.samples[layer].sampleLength = rooms[layer] < 0 ? 0 : rooms[layer] + lead_ + trail_;
    }
    return key;
  }
  WavFileRecord Target() {
    WavFileRecord t;
    t.name = "OUT.WAV";
    t.path = drive_.Win("OUT.WAV");
    return t;
  }
  bool TempFolderEmpty() const { return std::filesystem::is_empty(drive_.Host("Temp")); }

  CallContext ctx_{.services = &ProgramServices()};
  plat::testing::TempDrive drive_;
  SamplerStatus status_;
  int lead_ = 0, trail_ = 0;
};

TEST_F(UploadPreparationTest, ModesLengthChangesAndTruncationByTheReceiveMode) {
  struct Case {
    const char* what;
    int selection, receiveMode, frames, primaryRoom, secondaryRoom;
    int primaryMode, secondaryMode, primaryChange, secondaryChange, truncated, framesWritten;
  };
  // Selection 0 is the primary layer, 1 the secondary, 2 both. A layer's mode in the plan is 0 for
  // replacing, 1 for a new sample and 2 for a layer left alone. A change is the new length minus
  // the old one. In the first case 1200 frames are cut to the smaller room of 800, which both
  // layers share: 800 - 1000 = -200 for the primary and 800 - 800 = 0 for the secondary. New
  // samples have no old length, so their change stays 0.
  const Case cases[] = {
      {"replace and cut to the smaller room", 2, 1, 1200, 1000, 800, 0, 0, -200, 0, 1, 800},
      {"replace with a shorter file", 0, 1, 600, 1000, -1, 0, 2, -400, 0, 0, 600},
      {"replace and resize", 0, 2, 1200, 1000, -1, 0, 2, 200, 0, 0, 1200},
      {"a layer without voice gets a new sample", 0, 1, 1200, -1, 500, 1, 2, 0, 0, 0, 1200},
      {"a layer without voice, resizing", 1, 2, 1200, 500, -1, 2, 1, 0, 0, 0, 1200},
      {"new samples are never cut", 2, 0, 1200, 1000, 800, 1, 1, 0, 0, 0, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WavFileRecord source = Source("IN.WAV", c.frames, 1);
    WavFileRecord target = Target();
    UploadWavPlan plan;
    // Neither 0 nor 1, so a flag that was not set fails the check.
    plan.truncated = -1;
    const ResultRecord r = PrepareUploadWav(ctx_, status_, Key(c.primaryRoom, c.secondaryRoom),
                                            {c.selection, c.receiveMode, 44100, 0}, source, target, &plan);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(plan.primaryMode, c.primaryMode);
    EXPECT_EQ(plan.secondaryMode, c.secondaryMode);
    EXPECT_EQ(plan.primaryChange, c.primaryChange);
    EXPECT_EQ(plan.secondaryChange, c.secondaryChange);
    EXPECT_EQ(plan.truncated, c.truncated);
    EXPECT_EQ(plan.leadingSilence, lead_);
    EXPECT_EQ(plan.trailingSilence, trail_);
    EXPECT_EQ(target.name, "OUT.WAV");
    WavFileRecord written;
    written.path = target.path;
    written.name = target.name;
    ASSERT_EQ(ReadWavFile(ctx_, 1, written).code, 0);
    // The count is that of the sound alone: the silence is reported in the plan but is not part of
    // the written file.
    EXPECT_EQ(GetWavFrameCount(written), static_cast<std::uint32_t>(c.framesWritten));
    EXPECT_TRUE(TempFolderEmpty());
  }
}

TEST_F(UploadPreparationTest, AStereoFileForOneLayerIsMixedInATemporaryFileThatIsDeletedAfterwards) {
  const WavFileRecord source = Source("PAD.WAV", 900, 2);
  WavFileRecord target = Target();
  UploadWavPlan plan;
  ASSERT_TRUE(PrepareUploadWav(ctx_, status_, Key(1000, -1), {0, 1, 44100, 0}, source, target, &plan).ok());
  WavFileRecord written;
  written.path = target.path;
  written.name = target.name;
  ASSERT_EQ(ReadWavFile(ctx_, 1, written).code, 0);
  EXPECT_EQ(written.channels, 1);
  EXPECT_EQ(GetWavFrameCount(written), 900u);
  // 900 mixed frames replace 1000, hence -100. Counting the frames of both channels would give
  // 1800 and a cut.
  EXPECT_EQ(plan.primaryChange, -100);
  EXPECT_TRUE(TempFolderEmpty());
  // A stereo upload keeps both channels.
  WavFileRecord pair = Target();
  ASSERT_TRUE(PrepareUploadWav(ctx_, status_, Key(1000, 1000), {2, 1, 44100, 0}, source, pair, &plan).ok());
  // Emptied first, so that the two channels found below come from the second file and not from the
  // earlier read.
  written = {};
  written.path = pair.path;
  written.name = pair.name;
  ASSERT_EQ(ReadWavFile(ctx_, 1, written).code, 0);
  EXPECT_EQ(written.channels, 2);
}

} // namespace
} // namespace qorv
