/*
 * Writes a small bank to a temporary drive with WriteSf2File, taking the sounds from WAV files,
 * and checks what is left on the drive. The fixture builds three samples and a WAV file for each;
 * one test compares the written bytes with the bank's expected image. The others spoil an input or
 * make a platform call fail, then check the error and that no partial file stays and no old file
 * is lost. Injected faults stay armed until reset, so each new one follows a ResetFaults.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "platform/testing/faults.h"
#include "platform/testing/temp_drive.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

namespace qorv {
namespace {

using plat::testing::FaultCall;
using sf2test::BankBuilder;

// GoogleTest makes a new fixture for each test, so a test may change the bank, the records or the
// files freely.
struct WriteFile : ::testing::Test {
  CallContext ctx;
  plat::testing::TempDrive drive{'T'};
  BankBuilder b;
  std::vector<WavFileRecord> wavs;

  void SetUp() override {
    const int mono = b.Sample("Mono", 3000, 10, 2990);
    // The last arguments of the pair are each other's sample numbers, 2 and 1, which hold only
    // while Mono is added first as 0. The length matters too: the bank must be big enough to need
    // a second write, which a later test makes fail.
    const int left = b.Sample("Left", 600000, 16, 599000, 3, 2);
    const int right = b.Sample("Right", 600000, 16, 599000, 2, 1);
    b.Instrument("I");
    b.InstrumentZone({{kSf2OpSampleId, mono}});
    b.InstrumentZone({{kSf2OpSampleId, left}});
    b.InstrumentZone({{kSf2OpSampleId, right}});
    b.Preset("P", 0);
    b.PresetZone({{kSf2OpInstrument, 0}});
    b.Finish(ctx);
    b.bank.header.location.fullPath = drive.Win("out.sf2");
    b.bank.header.location.name = "out.sf2";
    b.bank.header.location.imageType = kImageTypeSoundFontBank;
    // Only the left sample gets a stereo file, so the writer has to take one channel out of
    // interleaved sound there and copy plain mono for the others.
    for (const Sf2Sample& s : b.bank.samples) wavs.push_back(MakeWav(s, s.number == left ? 2 : 1));
  }

  // A WAV file of the sample's sound; a stereo one carries it on the left.
  WavFileRecord MakeWav(const Sf2Sample& s, int channels) {
    WavFileRecord w = NewWavRecord(ctx);
    w.id = s.number;
    w.path = drive.Win(Format("s%d.wav", s.number));
    w.channels = channels;
    w.bitsPerSample = 16;
    w.sampleRate = 44100;
    const std::uint32_t frames = s.end - s.start;
    // Two bytes for each 16-bit frame, low byte first as WAV stores them: 0x1234 becomes 0x34,
    // 0x12. The right channel holds the constant 0x1155, so sound taken from the wrong side shows
    // up in the byte comparison.
    std::vector<std::uint8_t> l(2 * frames), r(2 * frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
      const std::uint16_t v = static_cast<std::uint16_t>(sf2test::TestPoint(s.number, i));
      l[2 * i] = v & 0xFF;
      l[2 * i + 1] = v >> 8;
      r[2 * i] = 0x55;
      r[2 * i + 1] = 0x11;
    }
    // A mono file passes an empty right span. EXPECT is used because ASSERT would need a function
    // that returns void.
    EXPECT_TRUE(WriteWavFile(ctx, w, l, channels == 2 ? std::span<const std::uint8_t>(r)
                                                      : std::span<const std::uint8_t>(), frames).ok());
    return w;
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drive.hostRoot())) names.push_back(e.path().filename());
    // A directory iterator gives no fixed order; sorting lets the tests compare whole lists, in
    // which a leftover temporary file would also show.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(WriteFile, TheFileHoldsTheSoundsOfTheWavFiles) {
  ResultRecord r = WriteSf2File(ctx, b.bank, wavs, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.text;
  const std::string written = drive.ReadHostFile("out.sf2");
  const std::vector<std::uint8_t> expected = sf2test::Image(ctx, b.bank);
  // The sizes must match before the bytes are compared: std::equal is given no end for the written
  // data and would read past a shorter file.
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reinterpret_cast<const std::uint8_t*>(written.data())));
}

TEST_F(WriteFile, MissingOrShortWavFilesWriteNothing) {
  // Only samples 0 and 1 keep a record, so the search for sample 2 fails.
  std::vector<WavFileRecord> missing(wavs.begin(), wavs.begin() + 2);
  ResultRecord r = WriteSf2File(ctx, b.bank, missing, {.progressShare = 1000});
  EXPECT_EQ(r.code, 948);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Inconsistency error. WAV file not found. Reasoncode is 2. QORV can not continue");
  std::vector<WavFileRecord> shorter = wavs;
  Sf2Sample cut = b.bank.samples[0];
  // One frame less than the bank's sample needs. The number is unchanged, so MakeWav overwrites
  // s0.wav itself.
  cut.end -= 1;
  shorter[0] = MakeWav(cut, 1);
  r = WriteSf2File(ctx, b.bank, shorter, {.progressShare = 1000});
  EXPECT_EQ(r.code, 3950);
  EXPECT_EQ(Files(), (std::vector<std::string>{"s0.wav", "s1.wav", "s2.wav"}));
}

TEST_F(WriteFile, TooManySamplesCreateNoFile) {
  Sf2Sample extra = b.bank.samples.back();
  // 70000 extra samples go past 65535, the most a 16-bit sample number can reach. Each starts 46
  // points after the last one's end, the gap the format asks for: an end of 1000 gives a start of
  // 1046 and an end of 1056.
  for (int i = 0; i < 70000; ++i) {
    extra.number += 1;
    extra.start = extra.end + 46;
    extra.end = extra.start + 10;
    b.bank.samples.push_back(extra);
  }
  LayOutSf2Header(ctx, b.bank);
  EXPECT_EQ(b.bank.header.status, 100);
  // As the translation marks a header that does not fit.
  b.bank.outcomes[kSf2OutBank] = 0;
  b.bank.outcomes[kSf2OutHeader] = 0;
  ResultRecord r = WriteSf2File(ctx, b.bank, wavs, {.progressShare = 1000});
  EXPECT_EQ(r.code, 948);
  // Code 948 also stands for a missing WAV file, and the added samples have none, so only the text
  // shows that the sample count was the reason.
  EXPECT_NE(r.text.find("Too many samples in SOUNDFONT2 file."), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(drive.Host("out.sf2")));
}

TEST_F(WriteFile, AFailureAtAnyStepLeavesTheOldFile) {
  ASSERT_TRUE(drive.WriteHostFile("out.sf2", "the old bank"));
  const FaultCall steps[] = {FaultCall::WriteFile, FaultCall::FlushFileBuffers, FaultCall::CloseHandle,
                             FaultCall::MoveFileExA, FaultCall::ReadFile};
  for (FaultCall step : steps) {
    plat::testing::ResetFaults();
    // Reading is made to fail on a source file, the other steps on the temporary file beside the
    // target, matched by pattern.
    const std::string where = step == FaultCall::ReadFile ? drive.Win("s1.wav") : drive.Win("out_t*");
    plat::testing::FailNthCall(step, where, 1, plat::ERROR_GEN_FAILURE);
    ResultRecord r = WriteSf2File(ctx, b.bank, wavs, {.progressShare = 1000});
    EXPECT_FALSE(r.ok()) << static_cast<int>(step);
    EXPECT_EQ(drive.ReadHostFile("out.sf2"), "the old bank") << static_cast<int>(step);
    EXPECT_EQ(Files(), (std::vector<std::string>{"out.sf2", "s0.wav", "s1.wav", "s2.wav"})) << static_cast<int>(step);
  }
  // The file goes out in pieces: a later one that fails leaves the old file too.
  plat::testing::ResetFaults();
  plat::testing::FailNthCall(FaultCall::WriteFile, drive.Win("out_t*"), 2, plat::ERROR_GEN_FAILURE);
  EXPECT_FALSE(WriteSf2File(ctx, b.bank, wavs, {.progressShare = 1000}).ok());
  EXPECT_EQ(drive.ReadHostFile("out.sf2"), "the old bank");
  EXPECT_EQ(Files(), (std::vector<std::string>{"out.sf2", "s0.wav", "s1.wav", "s2.wav"}));
  plat::testing::ResetFaults();
  // The first write takes only 100 bytes; a short write has to count as a failure, or a cut file
  // would replace the old bank.
  plat::testing::ShortenNthWrite(drive.Win("out_t*"), 1, 100);
  EXPECT_FALSE(WriteSf2File(ctx, b.bank, wavs, {.progressShare = 1000}).ok());
  EXPECT_EQ(drive.ReadHostFile("out.sf2"), "the old bank");
}

} // namespace
} // namespace qorv
