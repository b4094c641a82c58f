// A bank of 16-bit samples converted to an Emulator I floppy image: each
// sample carries its sound into the image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bank/sample_codecs.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_builder.h"
#include "prefs/preference_tables.h"
#include "process/target_conversion.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_parser.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class EmaxToEmuITest : public WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    // The Emulator I's own amplification would scale what goes in.
    PrefTables().AmplificationEnabled[6] = 0;
  }
};

TEST_F(EmaxToEmuITest, EachSampleKeepsItsSoundInTheImage) {
  std::vector<std::int16_t> ramp(3000);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(static_cast<int>(i) * 10 - 15000);
  PutPcm("BASS.WAV", 1, 27778, ramp);
  PutPcm("HORN.WAV", 1, 27778, std::vector<std::int16_t>(2000, 2000));
  BankBuilder b(ctx);
  b.bank.name = "WAV2EMAX-II";
  b.bank.sourceName = "PRESET 0";
  b.Sample(0, 1, 3000, 27778, Path("BASS.WAV"));
  b.Sample(1, 1, 2000, 27778, Path("HORN.WAV"));
  b.Voice(0, 0);
  b.Voice(1, 1);
  // Two samples on two neighbouring keys, as two WAV files make them, with
  // the original keys of the two areas that take them, where they play at
  // their own pitch.
  InternalPreset& p = b.Preset(0, {{0, -1}, {1, -1}});
  p.name = "PRESET 0";
  p.keyMap[15] = 0;
  p.keyMap[16] = 1;
  p.voicegroups[0].priSlot[1] = 22;
  p.voicegroups[1].priSlot[1] = 34;
  WavRecordList wavs;
  for (const char* name : {"BASS.WAV", "HORN.WAV"}) {
    wavs.push_back(Read(name));
    wavs.back().id = static_cast<std::int32_t>(wavs.size()) - 1;
  }
  FileNameRecord target;
  target.baseName = "OUT";
  target.folder = Win("Images\\");
  target.extension = "EMUFD";
  target.location.imageType = kImageTypeEmuIFloppyImage;
  ConversionRequest request;
  request.conversionKind = 1;
  request.lastKind = 1;
  request.targetName = &target;
  request.settings.sourceSamplerType = kSamplerEmaxII;
  request.settings.targetSamplerType = kSamplerEmulatorI;
  request.settings.targetImageType = kImageTypeEmuIFloppyImage;
  request.settings.imageSubtype = 4;
  const ResultRecord r = ConvertToTargetSampler(ctx, 0, request, &b.bank, &wavs, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.text;

  LocationRecord l;
  InitLocation(ctx, &l);
  l.imageType = kImageTypeEmuIFloppyImage;
  l.name = "OUT.EMUFD";
  l.fullPath = Win("Images\\OUT.EMUFD");
  l.status = 1;
  BankRecord image = NewBankRecord(ctx);
  ASSERT_TRUE(ParseEmuIImage(ctx, l, 0, {}, &image).ok());
  ASSERT_EQ(image.samples.size(), 2u) << "each key's sample has an area of its own";
  const BankSample& s = image.samples.front();
  // The first key's sample: a point before it where it has no loop, its 4 tail points after it.
  ASSERT_EQ(s.end - s.start, 1 + 3000 + 4);
  const std::string file = drive_->ReadHostFile("QORV/Images/OUT.EMUFD");
  const std::size_t at = static_cast<std::size_t>(kEmuIOsSize + 256 + s.start + 1);
  ASSERT_LE(at + 3000, file.size());
  // Each point is the mu-law step at or below the source point.
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    const int point = DecodeMuLawByte(0, 0, static_cast<std::uint8_t>(file[at + i]));
    const int source = ramp[i];
    EXPECT_LE(std::abs(point - source), std::abs(source) / 12 + 16) << i << ": " << point << " for " << source;
    if (std::abs(point - source) > std::abs(source) / 12 + 16) break;
  }
  // The second key's sample: its steady level throughout.
  const BankSample& horn = image.samples[1];
  ASSERT_EQ(horn.end - horn.start, 1 + 2000 + 4);
  const std::size_t hornAt = static_cast<std::size_t>(kEmuIOsSize + 256 + horn.start + 1);
  for (std::size_t i = 0; i < 2000; ++i) {
    const int point = DecodeMuLawByte(0, 0, static_cast<std::uint8_t>(file[hornAt + i]));
    ASSERT_LE(std::abs(point - 2000), 2000 / 12 + 16) << i << ": " << point;
  }
}

} // namespace
} // namespace qorv
