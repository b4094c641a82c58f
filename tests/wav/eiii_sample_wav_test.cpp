/*
 * Checks how EIII samples become WAV files, by writing a made-up bank file, extracting from it and
 * reading the result back. The fixture fills the bank file with a byte pattern and keeps a copy in
 * memory, so a test can say which source byte an output byte came from. A test calls Bank first,
 * then shapes a Sample and hands both to Write. At looks into the copy left by the latest Bank
 * call, so the image type given to it has to match that call. A separate test pins the data offset
 * of the image types.
 */
#include "samplers/emu3/emu3_sample_wav.h"

#include <vector>

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "settings/preferences.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

constexpr std::int32_t kEiiiArea = 1000; // from the fixed part on
constexpr std::int32_t kEiiiOffset = 92;

class EiiiSampleWavTest : public WavTest {
protected:
  // A bank of the image type whose byte at fixed + area + offset + k is k's pattern.
  EiiiBank Bank(ImageType imageType, std::size_t size = 200000) {
    file_.assign(size, 0);
    const std::size_t base = GetEiiiDataOffset(imageType) + kEiiiArea + kEiiiOffset;
    // The k / 256 term shifts the pattern by one on each page of 256 bytes, so a read that is off
    // by a whole page shows too: k = 4 gives 12, k = 260 gives 13.
    for (std::size_t k = 0; base + k < size; ++k) file_[base + k] = static_cast<std::uint8_t>(k * 3 + k / 256);
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/B.E3B", std::string(file_.begin(), file_.end())));
    EiiiBank bank = NewEiiiBank(ctx);
    BankRecord header = NewBankRecord(ctx);
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = "B.E3B";
    l.fullPath = Win("Images\\B.E3B");
    l.status = 1;
    header.locations = {l};
    header.samplerCode = 3;
    bank.header.Set(header);
    bank.layout = NewEiiiBankLayout(ctx);
    bank.layout->sampleAreaStart = kEiiiArea;
    // The sample is looked up here by its number, so the 4 has to agree with the one Sample sets.
    // A sample numbered 9 is not found and gives code 777.
    bank.layout->samples.push_back({4, kEiiiOffset});
    return bank;
  }
  // The ends are exclusive byte offsets, so 2000 bytes are 1000 points. The right channel starts
  // at byte 4000, which keeps the channels apart for lengths up to 4000 bytes.
  EiiiSample Sample(bool left, bool right, std::int32_t bytes) {
    EiiiSample s;
    s.number = 4;
    s.name = "STRINGS         ";
    s.status = kEiiiSampleValid;
    s.sampleRate = 44100;
    s.channelPresent = {left ? 1 : 0, right ? 1 : 0};
    s.start = {0, 4000};
    s.end = {bytes, 4000 + bytes};
    return s;
  }
  ResultRecord Write(const EiiiBank& bank, const EiiiSample& s, WavFileRecord& rec, int loops = 1) {
    return WriteEmuIIISampleToWav(ctx, bank, s, loops, rec, nullptr, nullptr, {});
  }
  std::uint8_t At(ImageType imageType, std::size_t k) const {
    return file_[GetEiiiDataOffset(imageType) + kEiiiArea + kEiiiOffset + k];
  }
  Bytes file_;
};

TEST_F(EiiiSampleWavTest, MonoAndStereoWithoutTheirGuards) {
  // One type for each of the two data offsets, 76 and 512 bytes.
  for (const ImageType type : {kImageTypeEmuIIIBank, kImageTypeEmaxIFloppyImage}) {
    const EiiiBank bank = Bank(type);
    WavFileRecord rec = Record("M.WAV");
    ASSERT_TRUE(Write(bank, Sample(true, false, 2000), rec).ok()) << type;
    WavFileRecord back = Read("M.WAV");
    EXPECT_EQ(back.channels, 1);
    // Two points are dropped in front and one at the back: 2000 - 4 - 2 = 1994 bytes, which are
    // the source bytes 4 to 1997.
    EXPECT_EQ(GetWavDataLength(back), 1994u);
    Bytes f = Get("M.WAV");
    EXPECT_EQ(f[back.dataStart], At(type, 4)) << "two guard points left out, type " << type;
    EXPECT_EQ(f[back.dataEnd], At(type, 1997));

    ASSERT_TRUE(Write(bank, Sample(true, true, 1000), rec).ok());
    back = Read("M.WAV");
    EXPECT_EQ(back.channels, 2);
    // Each channel loses its own 6 guard bytes: (1000 - 6) * 2 = 1988.
    EXPECT_EQ(GetWavDataLength(back), 1988u);
    f = Get("M.WAV");
    EXPECT_EQ(f[back.dataStart], At(type, 4));
    EXPECT_EQ(f[back.dataStart + 2], At(type, 4004)) << "the right frame after the left";
    EXPECT_EQ(f[back.dataStart + 4], At(type, 6));

    ASSERT_TRUE(Write(bank, Sample(false, true, 1000), rec).ok());
    back = Read("M.WAV");
    EXPECT_EQ(back.channels, 1);
    EXPECT_EQ(Get("M.WAV")[back.dataStart], At(type, 4004)) << "only the right channel";
  }
}

TEST_F(EiiiSampleWavTest, Loops) {
  const EiiiBank bank = Bank(kImageTypeEmuIIIBank);
  EiiiSample s = Sample(true, false, 2000);
  s.forwardLoop = 1;
  s.forwardBackwardLoop = 1;
  s.loopStart[0] = 2;
  // Far past the sample, of which 997 frames remain once its three guard points are gone.
  s.loopEnd[0] = 9000;
  WavFileRecord rec = Record("L.WAV");
  ASSERT_TRUE(Write(bank, s, rec).ok());
  WavFileRecord back = Read("L.WAV");
  EXPECT_EQ(back.status, kWavValid);
  EXPECT_EQ(back.loops[kLoopAlternating][0].used, 1) << "both flags: one alternating loop";
  EXPECT_EQ(back.loops[kLoopAlternating][0].start, 0u) << "inside the lead";
  EXPECT_EQ(back.loops[kLoopAlternating][0].end, 997u) << "cut to the frames";
  EXPECT_EQ(back.loopsKept, 1);
  Prefs().ConvertLoopsFrom = 0;
  ASSERT_TRUE(Write(bank, s, rec, 0).ok());
  EXPECT_EQ(Read("L.WAV").loopsKept, 0);
}

TEST_F(EiiiSampleWavTest, RefusalsAndUnequalChannels) {
  EiiiBank bank = Bank(kImageTypeEmuIIIBank);
  WavFileRecord rec = Record("X.WAV");
  EiiiSample s = Sample(true, false, 2000);
  s.status = 3;
  ResultRecord r = Write(bank, s, rec);
  EXPECT_EQ(r.code, 1930);
  EXPECT_EQ(r.text,
            "No audio can be processed because the selected sample 4 STRINGS          is invalid or empty. Reasoncode is 3.");
  EXPECT_EQ(Write(bank, Sample(true, false, 4), rec).code, 1931) << "a channel under 6 bytes";
  EXPECT_EQ(Write(bank, Sample(true, false, 6), rec).code, 1931) << "nothing but guards";
  EXPECT_EQ(Write(bank, Sample(false, false, 600), rec).code, 1931);
  s = Sample(true, true, 1000);
  s.number = 9;
  r = Write(bank, s, rec);
  EXPECT_EQ(r.code, 777);
  EXPECT_EQ(r.text, "Inconsistency error. Sample 9 not found during conversion to WAV file.");
  SampleInfo info;
  ASSERT_TRUE(WriteEmuIIISampleToWav(ctx, bank, Sample(true, false, 600), 1, rec, &info, nullptr, {}).ok());
  // (600 - 6) / 2 = 297 points, so the length counts what is written and not what the bank holds.
  EXPECT_EQ(info.length, 297) << "the settings come with the family's translation";
  EXPECT_EQ(info.wavPath, rec.path);

  // Channels of unequal length: the shorter one is padded with silence.
  s = Sample(true, true, 1000);
  // The right channel now has 250 points, 247 without guards, while the file keeps the left
  // channel's 497 frames.
  s.end[1] = 4000 + 500;
  ASSERT_TRUE(Write(bank, s, rec).ok());
  const WavFileRecord back = Read("X.WAV");
  EXPECT_EQ(GetWavDataLength(back), 1988u);
  const Bytes f = Get("X.WAV");
  // Unpadded, frame 300 would take the right channel's byte 4000 + 4 + 600 = 4604. The pattern
  // there is 5, so a 0 shows silence and not bank data.
  EXPECT_EQ(f[back.dataStart + 4 * 300 + 2], 0) << "past the right channel's data";
  EXPECT_EQ(f[back.dataStart + 4 * 300], At(kImageTypeEmuIIIBank, 4 + 600));
}

// The sample data of the family's own media lie 76 bytes in; any other medium
// holds them 512 bytes in.
TEST(EiiiDataOffsetTest, TheFamilysMediaAndTheOthers) {
  for (const ImageType type : {kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIBank,
                         kImageTypeEmuIIIXBank, kImageTypeEsiBank})
    EXPECT_EQ(GetEiiiDataOffset(type), 76u) << type;
  for (const ImageType type : {kImageTypeEmaxIEmx, kImageTypeEmaxIBank, kImageTypeEmaxIIHardDisk, kImageTypeEmuIIBank,
                         kImageTypeEmaxIFloppyImage, kImageTypeEmuIIHardDisk, kImageTypeEmuIIHardDiskImage})
    EXPECT_EQ(GetEiiiDataOffset(type), 512u) << type;
  // Every other number, the family's operating-system floppies among them.
  for (ImageType type{-3}; type <= 1002; type = type == kImageTypeCount ? kImageTypeSoftware : ImageType{type + 1}) {
    // The step above jumps from kImageTypeCount straight to kImageTypeSoftware, so the numbers
    // between them are not tried.
    const bool own = type == kImageTypeEmuIIIHardDisk || type == kImageTypeEmuIIIHardDiskImage ||
                     type == kImageTypeEmuIIIBank || type == kImageTypeEmuIIIXBank || type == kImageTypeEsiBank;
    EXPECT_EQ(GetEiiiDataOffset(type), own ? 76u : 512u) << type;
  }
}

} // namespace
} // namespace qorv
