#include "catalogue/image_types.h"
#include "diskops/bank_samples_wav.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "bank/sample_codecs.h"
#include "base/format.h"
#include "platform/testing/faults.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_load.h"
#include "settings/preferences.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

constexpr std::uint32_t kSampleArea = 225280; // of an Emax floppy image
constexpr std::size_t kFloppy = 819200;

class BankSamplesWavTest : public WavTest {
protected:
  // A floppy image whose sample memory holds `memory`, and a bank of the
  // sampler code on it.
  BankRecord Bank(std::int8_t samplerCode, const Bytes& memory) {
    Bytes image(kFloppy, 0);
    std::copy(memory.begin(), memory.end(), image.begin() + kSampleArea);
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/F.IMG", std::string(image.begin(), image.end())));
    BankRecord bank = NewBankRecord(ctx);
    bank.name = "TEST BANK";
    bank.samplerCode = samplerCode;
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = kImageTypeEmaxIFloppyImage;
    l.name = "F.IMG";
    l.fullPath = Win("Images\\F.IMG");
    l.status = 1;
    bank.locations = {l};
    return bank;
  }
  BankSample Sample(std::int32_t start, std::int32_t end) {
    BankSample s;
    EXPECT_TRUE(InitSampleRecord(ctx, 1, &s).ok());
    s.start = start;
    s.end = end;
    s.rate = 27778;
    return s;
  }
  ResultRecord Write(const BankRecord* bank, const BankSample& s, WavFileRecord& rec, int loops = 1) {
    return WriteBankSamplesAsWav(ctx, bank, s, 0, loops, rec, nullptr, nullptr);
  }
};

TEST_F(BankSamplesWavTest, EmulatorIIDecodesInBlocksFromTheFirstWrittenFrame) {
  constexpr std::int32_t kFrames = 560000; // more than one block of stored bytes
  Bytes memory(kFrames);
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 31 + i / 1000);
  const BankRecord bank = Bank(5, memory);
  BankSample s = Sample(0, kFrames);
  s.sustainLoop = 1;
  s.loopStart = 100;
  s.loopLength = 50;
  WavFileRecord rec = Record("E2.WAV");
  ASSERT_TRUE(Write(&bank, s, rec).ok());
  const WavFileRecord back = Read("E2.WAV", 1);
  ASSERT_EQ(back.status, kWavValid);
  ASSERT_EQ(GetWavFrameCount(back), static_cast<std::uint32_t>(kFrames - 2)) << "lead 2, trail 0";
  EXPECT_EQ(back.sampleRate, 27778);
  EXPECT_EQ(back.loops[kLoopForward][0].start, 98u);
  EXPECT_EQ(back.loops[kLoopForward][0].end, 148u);
  // One pass of the decoder from 0 at the first written frame.
  const Bytes f = Get("E2.WAV");
  std::int32_t previous = 0;
  bool same = true;
  for (std::int32_t i = 2; i < kFrames && same; ++i) {
    previous = DecodeDeltaByte51(0, previous, memory[static_cast<std::size_t>(i)]);
    same = SampleAt(Bytes(f.begin() + back.dataStart + 2 * (i - 2), f.begin() + back.dataStart + 2 * (i - 1)), 0) ==
           static_cast<std::int16_t>(previous);
  }
  EXPECT_TRUE(same);

  // Alternating loops for an Emulator II sample with the flag; none with loops off.
  s.forwardBackward = 1;
  ASSERT_TRUE(Write(&bank, s, rec).ok());
  EXPECT_EQ(Read("E2.WAV", 1).loops[kLoopAlternating][0].used, 1);
  Prefs().ConvertLoopsFrom = 0;
  ASSERT_TRUE(Write(&bank, s, rec, 0).ok());
  EXPECT_EQ(Read("E2.WAV", 1).loopsKept, 0);
  EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"E2.WAV"}));
}

TEST_F(BankSamplesWavTest, EmaxIIWordsAreCopiedWithoutLeadAndTrail) {
  // Frames 100..1099; the last 40 frames are silence, the trail the bank keeps.
  Bytes memory(4000, 0);
  for (std::size_t i = 200; i < 2200 - 80; ++i) memory[i] = static_cast<std::uint8_t>(1 + i % 251);
  const BankRecord bank = Bank(1, memory);
  WavFileRecord rec = Record("E.WAV");
  ASSERT_TRUE(Write(&bank, Sample(100, 1100), rec).ok());
  const WavFileRecord back = Read("E.WAV");
  EXPECT_EQ(back.status, kWavValid);
  EXPECT_EQ(GetWavFrameCount(back), 958u);
  EXPECT_EQ(GetWavDataLength(back), 1916u);
  const Bytes f = Get("E.WAV");
  EXPECT_TRUE(std::equal(f.begin() + back.dataStart, f.end(), memory.begin() + 204)) << "lead 2 left out";
}

TEST_F(BankSamplesWavTest, RefusalsLeaveNoFile) {
  const BankRecord bank = Bank(5, Bytes(100, 1));
  WavFileRecord rec = Record("X.WAV");
  ResultRecord r = Write(nullptr, Sample(0, 10), rec);
  EXPECT_EQ(r.code, 1732);
  EXPECT_EQ(r.severity, 'F');
  BankSample bad = Sample(0, 10);
  bad.status = 3;
  r = Write(&bank, bad, rec);
  EXPECT_EQ(r.code, 1929);
  EXPECT_EQ(r.text, "No audio can be processed because the selected sample 1 is invalid or empty. Reasoncode is -1.");
  // A voice-specific sample whose main sample is not in the bank.
  BankSample voice = Sample(10, 50);
  voice.number = 7;
  voice.voiceSample = 1;
  r = Write(&bank, voice, rec);
  EXPECT_EQ(r.code, 1733);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Main sample of voice specific sample 7 in bank TEST BANK can not be found. QORV can not continue.");
  // Nothing left once the lead is taken.
  r = Write(&bank, Sample(5, 7), rec);
  EXPECT_EQ(r.code, 1932);
  EXPECT_TRUE(Names("Wav").empty());
  // The settings of an Emulator II sample come with the file.
  SampleInfo info;
  r = WriteBankSamplesAsWav(ctx, &bank, Sample(0, 50), 0, 1, rec, &info, nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(info.status, kItemValid);
  EXPECT_EQ(info.wavPath, rec.path);
}

TEST_F(BankSamplesWavTest, AFailedWriteKeepsTheOldFile) {
  const BankRecord bank = Bank(5, Bytes(100, 1));
  Put("X.WAV", Bytes{'o', 'l', 'd'});
  WavFileRecord rec = Record("X.WAV");
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "*.tmp", 2, 112);
  const ResultRecord r = Write(&bank, Sample(0, 50), rec);
  plat::testing::ResetFaults();
  EXPECT_EQ(r.code, 239);
  EXPECT_EQ(Get("X.WAV"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"X.WAV"}));
}

TEST_F(BankSamplesWavTest, Sp12VoiceStartsAndUnpacking) {
  // Ten frames packed from frame 0: frame f holds the 12-bit value 0x100 + f.
  Bytes packed(15, 0);
  for (int f = 0; f < 10; f += 2) {
    const std::uint32_t a = 0x100 + f, b = 0x100 + f + 1;
    packed[3 * (f / 2)] = static_cast<std::uint8_t>(a >> 4);
    packed[3 * (f / 2) + 1] = static_cast<std::uint8_t>(b >> 4);
    packed[3 * (f / 2) + 2] = static_cast<std::uint8_t>(((b & 0xF) << 4) | (a & 0xF));
  }
  Bytes out = UnpackSp12Frames(ctx, packed, 0, 0, 10);
  for (int f = 0; f < 10; ++f) EXPECT_EQ(SampleAt(out, f), static_cast<std::int16_t>(FromSp12Word(0x10, f))) << f;
  // From an odd first frame, against data that starts at an odd frame.
  Bytes odd(packed.begin() + 1, packed.end());
  out = UnpackSp12Frames(ctx, odd, 1, 1, 3);
  EXPECT_EQ(SampleAt(out, 0), static_cast<std::int16_t>(FromSp12Word(0x10, 1)));
  EXPECT_EQ(SampleAt(out, 2), static_cast<std::int16_t>(FromSp12Word(0x10, 3)));

  // A voice of the sample 3 frames in takes its table entry for five frames;
  // one starting at frame 8 writes only the frames the data holds.
  BankRecord bank = NewBankRecord(ctx);
  BankSample sample = Sample(0, 10);
  for (const int start : {3, 8}) {
    BankVoice v;
    v.number = static_cast<std::int32_t>(bank.voices.size());
    v.sample = Sample(start, 5);
    v.sample.number = sample.number;
    bank.voices.push_back(v);
  }
  Bytes table(320, 0);
  for (int voice = 0; voice < 2; ++voice)
    for (int i = 0; i < 5; ++i) {
      const std::uint32_t value = 0xA00 + 16 * voice + i;
      table[10 * voice + 2 * i] = static_cast<std::uint8_t>(value & 0xF);
      table[10 * voice + 2 * i + 1] = static_cast<std::uint8_t>(value >> 4);
    }
  OverwriteSp12VoiceStarts(ctx, bank, sample, table, packed);
  out = UnpackSp12Frames(ctx, packed, 0, 0, 10);
  for (int f = 0; f < 3; ++f) EXPECT_EQ(SampleAt(out, f), static_cast<std::int16_t>(FromSp12Word(0x10, f))) << f;
  for (int f = 3; f < 8; ++f)
    EXPECT_EQ(SampleAt(out, f), static_cast<std::int16_t>(FromSp12Word(0xA0, f - 3))) << f;
  for (int f = 8; f < 10; ++f)
    EXPECT_EQ(SampleAt(out, f), static_cast<std::int16_t>(FromSp12Word(0xA1, f - 8))) << f;
}

// Every point of an SP-12 sample is the word stored for it, the last one
// included, whatever the parity of the sample's start and length: two words
// share three bytes, the third holding the low nibbles of both.
TEST_F(BankSamplesWavTest, Sp12PointsAreTheStoredWordsToTheLast) {
  const struct {
    int start, length;
  } cases[] = {{0, 41}, {0, 40}, {1, 40}, {1, 41}, {2, 39}, {3, 36}};
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Sp12"));
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("start %d, length %d", c.start, c.length));
    // The sample between two others, which use the memory's other words.
    const int start = 10 + c.start, total = start + c.length + 10;
    sp12test::SoundImage image;
    image.Words(total, 0);
    image.RamSound(0, 0, start);
    image.RamSound(1, start, c.length);
    // The sound loops over its last 20 words.
    image.Sound(1, 0x18, 16 << 3 | 7, start, c.length, start + c.length - 20, 20);
    image.RamSound(2, start + c.length, 10);
    // Distinct values, none at full scale.
    const auto value = [](int a) { return 0x400 + 37 * a; };
    for (int a = 0; a < total; ++a) image.Word(a, value(a));
    const Bytes file = sp12test::File(image.bytes, sp12test::SoundNames());
    ASSERT_TRUE(drive_->WriteHostFile("QORV/Sp12/T.SP12", std::string(file.begin(), file.end())));
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = kImageTypeSp12SoundBank;
    l.name = "T.SP12";
    l.fullPath = Win("Sp12\\T.SP12");
    l.status = 1;
    BankRecord bank;
    std::int32_t reason = 0;
    ResultRecord r = LoadSp12Image(ctx, 1, 0, l.imageType, &l, {}, {}, &bank, 1, &reason);
    ASSERT_TRUE(r.ok()) << r.text;
    const BankSample* sample = nullptr;
    for (const BankSample& s : bank.samples)
      if (s.start == start && s.end == c.length) sample = &s;
    ASSERT_NE(sample, nullptr);
    ASSERT_GE(bank.voices.size(), 2u);
    // The sample of the sample list, and the sound's own sample.
    for (const BankSample* taken : {sample, static_cast<const BankSample*>(&bank.voices[1].sample)}) {
      WavFileRecord rec = Record("S.WAV");
      r = Write(&bank, *taken, rec);
      ASSERT_TRUE(r.ok()) << r.text;
      const WavFileRecord back = Read("S.WAV");
      const std::uint32_t frames = GetWavFrameCount(back);
      ASSERT_EQ(back.status, kWavValid) << frames;
      const Bytes f = Get("S.WAV");
      const Bytes data(f.begin() + back.dataStart, f.end());
      const auto decoded = [&](int a) {
        const int v = value(a);
        return static_cast<std::int16_t>(
            FromSp12Word(static_cast<std::uint8_t>(v >> 4), static_cast<std::uint8_t>(v & 0xF)));
      };
      int first = start;
      while (first < start + c.length && decoded(first) != SampleAt(data, 0)) ++first;
      ASSERT_LE(first + static_cast<int>(frames), start + c.length);
      for (std::uint32_t i = 0; i < frames; ++i)
        EXPECT_EQ(SampleAt(data, i), decoded(first + static_cast<int>(i))) << "point " << i << " of " << frames;
      // The looped sound keeps its words up to its last.
      if (taken->voiceSample != 0) {
        EXPECT_EQ(first + static_cast<int>(frames), start + c.length);
      }
    }
  }
}

} // namespace
} // namespace qorv
