/*
 * Tests the conversion of one channel of a WAV file into an Akai sample file, down to the single
 * steps of writing it. The conversion tests put a WAV file on the fixture's drive, convert it to
 * OUT.S through one helper and check the parsed header or the raw bytes: a 150-byte header, 16-bit
 * words, then zeros up to a multiple of 1024. The failure tests arm faults on the temporary file
 * and check that the old target survives. Loop handling follows shared preferences, so the tests
 * that depend on it set them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "internal/akai/wav_to_akai.h"
#include "platform/testing/faults.h"
#include "samplers/akai/akai_program.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_sample_write.h"
#include "settings/preferences.h"
#include "wav/wav_test_support.h"

namespace qorv::testing {
namespace {

class WavToAkaiTest : public WavTest {
protected:
  LocationRecord Target(const std::string& name) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = kImageTypeAkaiSample;
    l.name = name;
    l.fullPath = Path(name);
    return l;
  }
  // The samples rise by step from -700, so a lost, repeated or shifted word changes the data. The
  // cast wraps past 32767, which with step 3 begins at frame 11156.
  static std::vector<std::int16_t> Ramp(std::size_t n, int step = 3) {
    std::vector<std::int16_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::int16_t>(i * step - 700);
    return v;
  }
  // Writes the WAV file as an Akai sample file and parses it back.
  AkaiSample Convert(const std::string& wav, int channel = 1, std::int32_t* loops = nullptr) {
    // OUT.S is replaced by each call, so a test reads its bytes before it converts again.
    const ResultRecord r = WriteAkaiSampleFiles(ctx, Read(wav), Target("OUT.S"), "NAME", channel, loops);
    EXPECT_TRUE(r.ok()) << r.text;
    const Bytes file = Get("OUT.S");
    AkaiSample s;
    int usable = 0;
    // The parser gets at most 150 bytes, and the min keeps first() in range when a failed write
    // left a shorter file. EXPECT does not stop the helper, so after a failure the sample returned
    // may hold only defaults.
    EXPECT_TRUE(ParseAkaiSampleHeader(ctx, 0, 0, std::span(file).first(std::min<std::size_t>(150, file.size())), &s,
                                      &usable)
                    .ok());
    return s;
  }
};

TEST_F(WavToAkaiTest, RatesGiveNominalRateAndTune) {
  // Against the nominal 22050, a rate of 32000 is 12 * log2(32000 / 22050) = 6.45 semitones
  // higher, so 6 semitones and 45 cents; 48000 over 44100 gives 1.47. A sign of 0 marks the rates
  // that are converted, 6000 up to 8000 and 96000 down to 65535, whose offset the loop computes.
  struct Case {
    std::uint32_t rate;
    std::int32_t nominal, stored;
    int sign, semitones, cents;
  } cases[] = {{32000, 22050, 32000, 1, 6, 45}, {48000, 44100, 48000, 1, 1, 47}, {44100, 44100, 44100, 1, 0, 0},
               {6000, 22050, 8000, 0, 0, 0}, {96000, 44100, 65535, 0, 0, 0}};
  for (const Case& c : cases) {
    PutPcm("R.WAV", 1, c.rate, Ramp(c.rate / 10));
    // Taken after the source is put and before the conversion, so that a difference can only come
    // from the conversion.
    const std::vector<std::string> before = Names("Temp");
    const AkaiSample s = Convert("R.WAV");
    EXPECT_EQ(s.nominalRate, c.nominal) << c.rate;
    EXPECT_EQ(s.rate, c.stored) << c.rate;
    const Bytes file = Get("OUT.S");
    int sign = c.sign, semitones = c.semitones, cents = c.cents;
    if (sign == 0) { // converted rates
      // The tune bridges nominal and stored rate, not the source's: for 6000 it is the offset
      // between 22050 and 8000.
      const AkaiTuneOffset tune = ComputeRateTuneOffset(ctx, c.nominal, c.stored);
      sign = tune.sign;
      semitones = tune.semitones;
      cents = tune.cents;
    }
    std::uint8_t whole = 0, fraction = 0;
    ASSERT_TRUE(EncodeAkaiSignedValue(ctx, sign < 0 ? '-' : '+', semitones, cents, &whole, &fraction).ok());
    // The tune lies low byte first: the fraction in byte 20, the whole semitones in byte 21.
    EXPECT_EQ(file[21], whole) << c.rate;
    EXPECT_EQ(file[20], fraction) << c.rate;
    // A converted rate went through a temporary file that is gone again.
    EXPECT_EQ(Names("Temp"), before) << c.rate;
    EXPECT_EQ(Get("R.WAV").size() > 0, true);
  }
}

// The rate conversion's temporary file takes a free name: a file of the
// source's name already in Temp keeps its bytes.
TEST_F(WavToAkaiTest, ARateConversionLeavesAFileOfTheSameNameInTemp) {
  // 96000 is one of the rates that go through a temporary file; a rate stored unchanged would not
  // test the choice of a free name.
  PutPcm("R.WAV", 1, 96000, Ramp(9600));
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Temp/R.WAV", "not ours"));
  const AkaiSample s = Convert("R.WAV");
  EXPECT_EQ(s.rate, 65535);
  EXPECT_EQ(drive_->ReadHostFile("QORV/Temp/R.WAV"), "not ours");
  EXPECT_EQ(Names("Temp"), std::vector<std::string>{"R.WAV"});
}

TEST_F(WavToAkaiTest, WordsLengthAndPadding) {
  PutPcm("M.WAV", 1, 44100, Ramp(1000));
  AkaiSample s = Convert("M.WAV");
  const Bytes file = Get("OUT.S");
  // 150 header bytes and 2000 bytes of words make 2150, rounded up to 3 * 1024 = 3072.
  EXPECT_EQ(file.size(), 3072u);
  EXPECT_EQ(s.length, 1000u);
  EXPECT_EQ(s.playEnd, 999u);
  EXPECT_EQ(s.playMode, 2);
  // Without loops, the entries still point at the last word, 999, with a length of 1; they are not
  // left at zero.
  for (const AkaiLoop& l : s.loops) {
    EXPECT_EQ(l.endPosition, 999u);
    EXPECT_EQ(l.length, 1u);
  }
  const Bytes words = Samples(Ramp(1000));
  EXPECT_TRUE(std::equal(words.begin(), words.end(), file.begin() + 150));
  EXPECT_TRUE(std::all_of(file.begin() + 2150, file.end(), [](std::uint8_t b) { return b == 0; }));

  std::vector<std::int16_t> stereo;
  // The left channel rises and the right one falls, so taking the wrong channel shows from the
  // second frame on.
  for (int i = 0; i < 500; ++i) stereo.push_back(static_cast<std::int16_t>(i)), stereo.push_back(static_cast<std::int16_t>(-i));
  PutPcm("ST.WAV", 2, 44100, stereo);
  s = Convert("ST.WAV", 2);
  EXPECT_EQ(s.length, 500u);
  const Bytes right = Get("OUT.S");
  for (std::size_t i = 0; i < 500; ++i) ASSERT_EQ(SampleAt(Bytes(right.begin() + 150, right.end()), i), -static_cast<int>(i));
}

TEST_F(WavToAkaiTest, LoopsByPreferenceAndPriority) {
  // These are 13 loops for the 8 that the sample ends up with. The two types use separate ranges
  // of positions, so the results show which loops were kept.
  std::vector<SmplLoopSpec> loops;
  for (std::uint32_t i = 0; i < 5; ++i) loops.push_back({0, 100 * i, 100 * i + 49, 0});
  for (std::uint32_t i = 0; i < 8; ++i) loops.push_back({1, 1000 + 10 * i, 1000 + 10 * i + 4, 0});
  PutPcm("L.WAV", 1, 44100, Ramp(3000), loops);
  Prefs().ConvertLoopsTo = 0;
  // Starts at 7, so that a 0 afterwards proves the conversion set it.
  std::int32_t flag = 7;
  AkaiSample s = Convert("L.WAV", 1, &flag);
  EXPECT_EQ(s.playMode, 2);
  EXPECT_EQ(s.loopCount, 0);
  EXPECT_EQ(flag, 0);
  Prefs().ConvertLoopsTo = 1;
  Prefs().LoopTypePriority = 0; // forward first
  Prefs().LoopTypeTarget = 0;
  s = Convert("L.WAV", 1, &flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(s.playMode, 1);
  ASSERT_EQ(s.loopCount, 8);
  for (int k = 0; k < 5; ++k) {
    // The WAV loop names its last frame, the Akai loop the position after it: loop 1 covers 100 to
    // 149 and gives an end of 150 and a length of 50. A play count of 0 is endless and becomes a
    // hold time of 9999.
    EXPECT_EQ(s.loops[static_cast<std::size_t>(k)].endPosition, 100u * k + 50) << k;
    EXPECT_EQ(s.loops[static_cast<std::size_t>(k)].length, 50u) << k;
    EXPECT_EQ(s.loops[static_cast<std::size_t>(k)].holdTime, 9999u) << k;
  }
  // Five places are taken, so only the first three loops of the other type fit, in their order: k
  // = 5 gives 1000 + 0 + 5 = 1005.
  for (int k = 5; k < 8; ++k) EXPECT_EQ(s.loops[static_cast<std::size_t>(k)].endPosition, 1000u + 10 * (k - 5) + 5) << k;
  Prefs().LoopTypeTarget = 1;
  EXPECT_EQ(Convert("L.WAV").playMode, 0);

  // 22050 frames at 44100 last 500 ms, and two plays make the hold time of 1000. This relies on
  // ConvertLoopsTo still being 1 from above.
  PutPcm("H.WAV", 1, 44100, Ramp(30000), {{0, 0, 22049, 2}});
  s = Convert("H.WAV");
  EXPECT_EQ(s.loops[0].length, 22050u);
  EXPECT_EQ(s.loops[0].holdTime, 1000u);
}

// A failure in any write leaves no new file, an existing one as it was, and
// the temporary folder as before.
TEST_F(WavToAkaiTest, FailuresLeaveTargetsAndTemporaryFolderAlone) {
  PutPcm("F.WAV", 1, 44100, Ramp(600000, 1));
  const Bytes old(2048, 0x42);
  const std::vector<std::string> before = Names("Temp");
  for (int nth = 1; nth <= 3; ++nth) {
    Put("OLD.S", old);
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, Path("*.tmp"), nth, 112);
    const ResultRecord r = WriteAkaiSampleFiles(ctx, Read("F.WAV"), Target("OLD.S"), "N", 1, nullptr);
    // The first write is the header, with a code of its own; later writes share 433. The code also
    // proves that the fault was reached.
    EXPECT_EQ(r.code, nth == 1 ? 431 : 433) << nth;
    EXPECT_EQ(Get("OLD.S"), old) << nth;
    EXPECT_EQ(Names("Temp"), before) << nth;
    // Only F.WAV and OLD.S may be there; a temporary file left beside the target would be a third
    // name.
    EXPECT_EQ(Names("Wav").size(), 2u) << nth;
  }
}

// Each write, flush, close and rename of the sample file's writer fails with
// this conversion's own code and text, and leaves the old file as it was and
// no temporary file behind.
TEST_F(WavToAkaiTest, EachStepOfTheFileWriterFailsWithItsOwnCodeAndKeepsTheTarget) {
  using plat::testing::FaultCall;
  Prefs().ConvertLoopsTo = 0;
  PutPcm("F.WAV", 1, 44100, Ramp(1000)); // 150 + 2000 bytes: a header, the words and a padding
  const Bytes old(2048, 0x42);
  const std::string target = Path("OLD.S");
  // The faults strike the temporary file, but the messages name the target.
  const std::string writing = "Problem writing akai sample file " + target + ". Error is 112.";
  const std::string closing = "Problem closing akai sample file " + target + ". Error is 31.";
  struct Case {
    FaultCall call;
    int nth;
    plat::DWORD error;
    std::int32_t code;
    std::string text;
  } cases[] = {
      {FaultCall::WriteFile, 1, 112, 431, writing},         // the header
      {FaultCall::WriteFile, 2, 112, 433, writing},         // the words
      {FaultCall::WriteFile, 3, 112, 433, writing},         // the padding
      {FaultCall::FlushFileBuffers, 1, 31, 2021, closing},  // putting the file in place
      {FaultCall::CloseHandle, 1, 31, 2021, closing},
      {FaultCall::MoveFileExA, 1, 31, 2021, closing},
  };
  const WavFileRecord wav = Read("F.WAV");
  for (const Case& c : cases) {
    Put("OLD.S", old);
    plat::testing::FailNthCall(c.call, Path("*.tmp"), c.nth, c.error);
    const ResultRecord r = WriteAkaiSampleFiles(ctx, wav, Target("OLD.S"), "N", 1, nullptr);
    // Checked before the reset, which would hide a fault that was never reached. The reset keeps
    // such a fault from striking the next case.
    EXPECT_EQ(plat::testing::PendingFaults(), 0u) << c.code << " " << c.nth;
    plat::testing::ResetFaults();
    EXPECT_EQ(r.code, c.code) << c.nth;
    EXPECT_EQ(r.text, c.text) << c.nth;
    EXPECT_EQ(Get("OLD.S"), old) << c.nth;
    EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"F.WAV", "OLD.S"})) << c.nth;
  }
  // A temporary file that will not close after a failed write is named too.
  Put("OLD.S", old);
  // With both faults armed, the write's 433 stays the result's code, and the close only adds its
  // text and its own code to the message.
  plat::testing::FailNthCall(FaultCall::WriteFile, Path("*.tmp"), 2, 112);
  plat::testing::FailNthCall(FaultCall::CloseHandle, Path("*.tmp"), 1, 31);
  const ResultRecord r = WriteAkaiSampleFiles(ctx, wav, Target("OLD.S"), "N", 1, nullptr);
  plat::testing::ResetFaults();
  EXPECT_EQ(r.code, 433);
  EXPECT_EQ(r.text, writing + ", " + closing + " (additional errorcode 2021)");
  EXPECT_EQ(Get("OLD.S"), old);
}

// The two writers of sample files write the same bytes for one sample: the
// conversion of a WAV file and the file written from a bank's sample.
TEST_F(WavToAkaiTest, BothWritersGiveTheSameFileForOneSample) {
  Prefs().ConvertLoopsTo = 0;
  // 437 frames fill the file exactly, 150 + 874 = 1024, and need no padding; 1000 frames need 922
  // bytes of it.
  for (const std::size_t frames : {437u, 1000u}) {
    PutPcm("M.WAV", 1, 22050, Ramp(frames, 5));
    const ResultRecord r = WriteAkaiSampleFiles(ctx, Read("M.WAV"), Target("A.S"), "SAME", 1, nullptr);
    ASSERT_TRUE(r.ok()) << r.text;
    const Bytes converted = Get("A.S");
    ASSERT_GE(converted.size(), kAkaiSampleHeaderSize);
    AkaiSample s;
    s.length = static_cast<std::uint32_t>(frames);
    // The second writer is handed the first one's header bytes, so the comparison bears on the
    // words, the padding and the size, not on how a header is made up.
    const ResultRecord w = WriteAkaiSampleFile(ctx, std::span(converted).first(kAkaiSampleHeaderSize), Read("M.WAV"),
                                               s, Path("B.S"));
    ASSERT_TRUE(w.ok()) << w.text;
    EXPECT_EQ(Get("B.S"), converted) << frames;
    EXPECT_EQ(converted.size(), frames == 437 ? 1024u : 3072u);
  }
}

} // namespace
} // namespace qorv::testing
