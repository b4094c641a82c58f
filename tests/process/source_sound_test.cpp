// The stored sound of 8-bit Emulator I and Emulator II sources reaches a
// SoundFont and a WAV file point by point: through the family's reader, the
// internal bank with its temporary WAV files and the target's writer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bank/sample_codecs.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "diskops/bank_samples_wav.h"
#include "process/generate_convert.h"
#include "prefs/preference_tables.h"
#include "samplers/eii_bank_builder.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_samples.h"
#include "samplers/emu1_image.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

// Each point's code steps the sound up by a different amount, then down.
std::uint8_t RampCode(std::size_t i) { return static_cast<std::uint8_t>(i < 600 ? 1 + i % 40 : 129 + i % 40); }

std::vector<std::int16_t> DataPoints(const Bytes& file) {
  const std::size_t at = std::string(file.begin(), file.end()).find("data");
  std::vector<std::int16_t> points;
  if (at == std::string::npos) return points;
  const std::size_t n = Le32At(file, at + 4) / 2;
  for (std::size_t i = 0; i < n && at + 9 + 2 * i < file.size(); ++i) points.push_back(SampleAt(Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 8), file.end()), i));
  return points;
}

class SourceSoundTest : public WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    // The Emulator I's own attenuation would scale what comes out.
    PrefTables().AttenuationEnabled[6] = 0;
  }
  Bytes Host(const std::string& relative) const {
    const std::string s = drive_->ReadHostFile("QORV/" + relative);
    return Bytes(s.begin(), s.end());
  }
  LocationRecord Location(const std::string& name, ImageType imageType) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = name;
    l.fullPath = Win("Images\\" + name);
    l.status = 1;
    return l;
  }
  // An Emulator II bank file of one looped 1000-point sample with the ramp's codes.
  BankRecord EmulatorIIBank() {
    EiiTestBank model;
    model.samples = {{1000}};
    std::vector<std::uint8_t> bytes = model.Build();
    bytes.pop_back(); // a bank file holds 485887 bytes
    const std::size_t start = static_cast<std::size_t>(model.SampleStart(0));
    for (std::size_t i = 0; i < 1000; ++i) bytes[start + i] = RampCode(i);
    eiiCodes_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(start + 1000));
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/RAMP.EII", std::string(bytes.begin(), bytes.end())));
    BankRecord bank;
    InitBankRecord(ctx, &bank);
    EXPECT_TRUE(
        CheckEiiBank(ctx, Location("RAMP.EII", kImageTypeEmuIIBank), 0, 2, 0, {}, &bank, nullptr, nullptr).ok());
    const std::span<const std::uint8_t> memory(bytes.data(), static_cast<std::size_t>(bank.sampleParameterAddress));
    EXPECT_TRUE(ReadEiiBankParameters(ctx, memory, bank, &bank).ok());
    return bank;
  }
  // The points of the Emulator II sample as its codec decodes its codes
  // behind the 2 leading pad points.
  std::vector<std::int16_t> EmulatorIIPoints() const {
    std::vector<std::int16_t> out;
    std::int32_t previous = 0;
    for (std::size_t i = 2; i < eiiCodes_.size(); ++i) {
      previous = DecodeDeltaByte51(0, previous, eiiCodes_[i]);
      out.push_back(static_cast<std::int16_t>(previous));
    }
    // Codes 3, 4 and 5 step by 11, 14 and 17 from silence, less a 51st.
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 3), (std::vector<std::int16_t>{11, 25, 42}));
    return out;
  }
  // An Emulator I floppy image whose lower sound has one 1000-point sample.
  BankRecord EmulatorIImage() {
    Emu1Sound lower = Emu1Sound::Multi(1);
    lower.SetBlock(0, MakeEmu1Header(0, 200, 300, 500));
    for (std::size_t i = 0; i < 1000; ++i) lower.bytes()[256 + i] = RampCode(i);
    const std::vector<std::uint8_t> image = MakeEmu1Image(MakeEmu1Bank(lower, Emu1Sound()), MakeEmu1Os(0x0123));
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/RAMP.EMUFD", std::string(image.begin(), image.end())));
    BankRecord bank = NewBankRecord(ctx);
    const ResultRecord r = ParseEmuIImage(ctx, Location("RAMP.EMUFD", kImageTypeEmuIFloppyImage), 0, {}, &bank);
    EXPECT_TRUE(r.ok()) << r.text;
    return bank;
  }
  // The mu-law values of the Emulator I sample, its 4 tail points left out.
  static std::vector<std::int16_t> EmulatorIPoints() {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i + 4 < 1000; ++i) out.push_back(static_cast<std::int16_t>(DecodeMuLawByte(0, 0, RampCode(i))));
    // Codes 1, 2 and 3 are 4 times 2, 4 and 6.
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 3), (std::vector<std::int16_t>{8, 16, 24}));
    return out;
  }
  // The source converted to a SoundFont in the Wav folder; the points of its samples.
  std::vector<std::int16_t> ToSoundFont(const BankRecord& bank, SamplerType samplerType) {
    ConversionRequest request;
    FileNameRecord targetFile;
    request.targetName = &targetFile;
    request.sourceBank = &bank;
    request.itemLocation = &bank.locations.front();
    request.conversionKind = 1;
    request.lastKind = 1;
    targetFile.baseName = "OUT";
    targetFile.folder = Win("Wav\\");
    targetFile.extension = "SF2";
    request.settings.sourceSamplerType = samplerType;
    request.settings.targetSamplerType = kSamplerSoundFont;
    request.settings.targetImageType = kImageTypeSoundFontBank;
    const ResultRecord r = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});
    EXPECT_TRUE(r.ok()) << r.text;
    std::vector<std::int16_t> points;
    for (const std::string& name : Names("Wav")) {
      if (name.find(".SF2") == std::string::npos) continue;
      const Bytes file = Host("Wav/" + name);
      Sf2Bank read;
      EXPECT_TRUE(sf2test::ReadBack(ctx, file, read).ok()) << name;
      written_ = read;
      const std::size_t at = std::string(file.begin(), file.end()).find("smpl");
      if (at == std::string::npos) continue;
      const Bytes data(file.begin() + static_cast<std::ptrdiff_t>(at + 8), file.end());
      for (const Sf2Sample& s : read.samples)
        for (std::uint32_t i = s.start; s.name != "EOS" && i < s.end; ++i) points.push_back(SampleAt(data, i));
    }
    EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
    return points;
  }
  std::vector<std::uint8_t> eiiCodes_;
  Sf2Bank written_; // the last SoundFont that ToSoundFont read back
};

TEST_F(SourceSoundTest, AnEmulatorIIBankKeepsItsPointsInASoundFont) {
  const std::vector<std::int16_t> points = ToSoundFont(EmulatorIIBank(), kSamplerEmulatorII);
  EXPECT_EQ(points, EmulatorIIPoints());
}

// The voice's loop (100 points from the sample's start, 500 long, behind the
// 2 pad points) and the preset's name arrive in the SoundFont.
TEST_F(SourceSoundTest, AnEmulatorIIBankKeepsItsLoopAndNamesInASoundFont) {
  (void)ToSoundFont(EmulatorIIBank(), kSamplerEmulatorII);
  std::vector<const Sf2Sample*> samples;
  for (const Sf2Sample& s : written_.samples)
    if (s.name != "EOS") samples.push_back(&s);
  ASSERT_EQ(samples.size(), 1u);
  // The loop as played: the sample header's loop moved by the instrument
  // zone's offsets.
  std::int64_t start = samples[0]->loopStart, end = samples[0]->loopEnd;
  int modes = 0;
  for (const Sf2Generator& g : written_.instrumentGenerators) {
    const std::int64_t amount = static_cast<std::int16_t>(g.amount & 0xFFFF);
    if (g.op == 2) start += amount;
    if (g.op == 45) start += amount * 32768;
    if (g.op == 3) end += amount;
    if (g.op == 50) end += amount * 32768;
    if (g.op == 54) modes = g.amount;
  }
  EXPECT_EQ(modes & 1, 1) << "the zone plays the loop";
  EXPECT_EQ(start, 98);
  EXPECT_EQ(end, 598);
  std::vector<std::string> presets;
  for (const Sf2Preset& p : written_.presets)
    if (p.name != "EOP") presets.push_back(p.name);
  EXPECT_EQ(presets, (std::vector<std::string>{"PRESET"}));
}

TEST_F(SourceSoundTest, AnEmulatorIIBankKeepsItsPointsInAWavFile) {
  const BankRecord bank = EmulatorIIBank();
  WavFileRecord w = Record("S0.WAV");
  const ResultRecord r = WriteBankSamplesAsWav(ctx, &bank, bank.samples[0], 0, 0, w, nullptr, nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(DataPoints(Get("S0.WAV")), EmulatorIIPoints());
}

TEST_F(SourceSoundTest, AnEmulatorIImageKeepsItsPointsInASoundFont) {
  const std::vector<std::int16_t> points = ToSoundFont(EmulatorIImage(), kSamplerEmulatorI);
  EXPECT_EQ(points, EmulatorIPoints());
}

TEST_F(SourceSoundTest, AnEmulatorIImageKeepsItsPointsInAWavFile) {
  const BankRecord bank = EmulatorIImage();
  WavFileRecord w = Record("S0.WAV");
  const ResultRecord r = ExtractEmuISampleToWav(ctx, bank, 0, 1, w, nullptr, nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(DataPoints(Get("S0.WAV")), EmulatorIPoints());
}

} // namespace
} // namespace qorv
