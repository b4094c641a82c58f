#include "internal/octave_copies.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "base/format.h"
#include "internal/bank_builder.h"
#include "internal/bank_fields.h"
#include "internal/emu2/internal_to_emu2.h"
#include "internal/family_tuning_ranges.h"
#include "platform/testing/faults.h"
#include "wav/wav_file.h"
#include "wav/wav_temporary_files.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class OctaveCopiesTest : public WavTest {
protected:
  // A looped sine at the rate, played by voice 0 tuned by the cents and by
  // voice 1 as it is, each in a preset of its own.
  InternalBank Source(std::int32_t rate, std::int32_t cents, std::int32_t loopLength = 800) {
    std::vector<std::int16_t> frames(1000);
    for (std::size_t i = 0; i < frames.size(); ++i)
      frames[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.1));
    PutPcm("SINE.WAV", 1, static_cast<std::uint32_t>(rate), frames);
    BankBuilder b(ctx);
    InternalSample& s = b.Sample(0, 1, 1000, rate, Path("SINE.WAV"));
    s.loopOn = 1;
    s.loopStart = 100;
    s.loopLength = loopLength;
    VoiceTuning(b.Voice(0, 0)) = cents;
    b.Voice(1, 0);
    for (std::int32_t p = 0; p < 2; ++p) b.Preset(p, {{p, -1}}).keyMap.fill(0);
    return b.bank;
  }
  void TearDown() override {
    for (WavFileRecord& w : wavs_) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, wavs_);
    plat::testing::ResetFaults();
    WavTest::TearDown();
  }
  // The rate the file at the path declares and its frames.
  std::pair<std::int32_t, std::uint32_t> FileRate(const std::string& path) {
    WavFileRecord read = NewWavRecord(ctx);
    read.path = path;
    EXPECT_TRUE(ReadWavFile(ctx, 0, read).ok()) << path;
    return {read.sampleRate, GetWavFrameCount(read)};
  }
  WavRecordList wavs_;
};

// A voice tuned octaves beyond what the family holds plays a copy of its
// sample: its points declared at the octaves' rate where the family takes
// it, resampled where the rate lies beyond the family's; the voice keeps the
// rest of its tuning, the voice that plays the sample as it is keeps it.
TEST_F(OctaveCopiesTest, AVoiceTunedOctavesAwayPlaysACopyOfItsSample) {
  const struct {
    SamplerType family;
    std::int32_t rate, cents;
    std::int32_t copyRate, copyLength, rest; // 0 rate: no copy
  } cases[] = {{kSamplerEmaxII, 44100, -1200, 22050, 1000, 0},
               {kSamplerEmulatorIII, 44100, -1230, 22050, 1000, -30},
               {kSamplerEsi, 27778, -2400, 27778, 4000, 0},
               {kSamplerEmaxI, 22050, 1190, 44100, 1000, -10},
               {kSamplerEmaxII, 22050, -1900, 22050, 4000, 500},
               {kSamplerEmaxII, 44100, 40, 0, 0, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("%d: %d Hz, %d cents", c.family.value(), c.rate, c.cents));
    InternalBank bank = Source(c.rate, c.cents);
    std::vector<OctaveCopy> made;
    ASSERT_TRUE(PlayHeldOctavesOnCopies(ctx, bank, wavs_, c.family, &made).ok());
    EXPECT_EQ(VoiceTuning(bank.voices[0]), c.rest);
    EXPECT_EQ(VoiceSample(bank.voices[1]), 0);
    if (c.copyRate == 0) {
      EXPECT_TRUE(made.empty());
      EXPECT_EQ(VoiceSample(bank.voices[0]), 0);
      continue;
    }
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(bank.samples.size(), 2u);
    const InternalSample& copy = bank.samples[1];
    EXPECT_EQ(VoiceSample(bank.voices[0]), copy.number);
    EXPECT_EQ(copy.sampleRate, c.copyRate);
    EXPECT_NEAR(copy.length, c.copyLength, 1);
    EXPECT_NEAR(copy.loopLength, 800 * c.copyLength / 1000, 1);
    // The copy knows itself one, and its sample (the reports weigh it
    // against that sample); the sample is none.
    EXPECT_EQ(copy.copyOctaves, std::lround(c.cents / 1200.0));
    EXPECT_EQ(copy.copyOf, bank.samples[0].number);
    EXPECT_EQ(bank.samples[0].copyOctaves, 0);
    const auto [fileRate, frames] = FileRate(copy.wavPath);
    EXPECT_EQ(fileRate, c.copyRate);
    EXPECT_NEAR(static_cast<double>(frames), c.copyLength, 1);
    // Undone, the voice plays its sample again.
    UndoOctaveCopies(bank, made, {true});
    EXPECT_EQ(VoiceSample(bank.voices[0]), 0);
    EXPECT_EQ(VoiceTuning(bank.voices[0]), c.cents);
  }
}

// A copy that would hold more points than the family's whole sample memory
// can never be placed in a bank: it is not made (a voice tuned 15 octaves
// down wrote a temporary file of ~1 GB for a 2,000-point sample of a 50 KB
// SoundFont), and the voice keeps its sample and tuning as one beyond a
// copy's reach does. One octave less than the memory still gets its copy.
TEST_F(OctaveCopiesTest, NoCopyIsMadeThatTheFamilysMemoryCannotHold) {
  for (const SamplerType family : {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII,
                                   kSamplerEmulatorIIIX, kSamplerEsi}) {
    SamplerTypeInfo info;
    ASSERT_TRUE(GetSamplerTypeInfo(ctx, family, -1, &info).ok());
    // The octaves down at which the source's 1000 points, resampled at
    // their own rate or the family's highest below it, first exceed its memory.
    int octaves = 0;
    while (1000.0 * std::ldexp(1.0, octaves) * std::min(44100, info.MaxSampleRate) / 44100 <= info.MaxSamplePoints)
      ++octaves;
    SCOPED_TRACE(Format("%d: %d points, %d octaves down", family.value(), info.MaxSamplePoints, octaves));
    InternalBank bank = Source(44100, -1200 * octaves);
    const std::size_t files = wavs_.size();
    std::vector<OctaveCopy> made;
    ASSERT_TRUE(PlayHeldOctavesOnCopies(ctx, bank, wavs_, family, &made).ok());
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(bank.samples.size(), 1u);
    EXPECT_EQ(VoiceSample(bank.voices[0]), 0);
    EXPECT_EQ(VoiceTuning(bank.voices[0]), -1200 * octaves);
    EXPECT_EQ(wavs_.size(), files);

    // Fewer octaves, down to a rate its whole Hz still state in tune.
    int fewer = octaves - 1;
    while (std::abs(1200 * std::log2(std::round(std::ldexp(44100.0, -fewer)) / std::ldexp(44100.0, -fewer))) >
           kLoopCutCents)
      --fewer;
    InternalBank fits = Source(44100, -1200 * fewer);
    ASSERT_TRUE(PlayHeldOctavesOnCopies(ctx, fits, wavs_, family, &made).ok());
    EXPECT_EQ(made.size(), 1u);
    for (WavFileRecord& w : wavs_) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, wavs_);
    wavs_.clear();
  }
}

// A copy whose resampling cuts what its voice plays to whole points takes
// no more than a third from a few points: 7 points two octaves up are 1.75
// at the sample's rate, and one of them plays 43% shorter; 6 held as 1 lie
// on the line, which the family's tuning steps play past. Such a voice
// keeps its sample and tuning, a sample or a voice's own cut alike; 8 and
// 11 points get their copies of 2.
TEST_F(OctaveCopiesTest, NoCopyIsMadeThatCutsAFewPointsByAThird) {
  const struct {
    std::int32_t points;
    bool own, made;
  } cases[] = {{7, false, false}, {6, false, false}, {13, false, false}, {8, false, true}, {11, false, true},
               {7, true, false},  {6, true, false},  {11, true, true}};
  for (const SamplerType family : {kSamplerEmaxII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(Format("%d: %d points%s", family.value(), c.points, c.own ? " of its own" : ""));
      const std::int32_t length = c.own ? 1000 : c.points;
      PutPcm("CLICK.WAV", 1, 48000, std::vector<std::int16_t>(static_cast<std::size_t>(length), 8000));
      BankBuilder b(ctx);
      b.Sample(0, 1, length, 48000, Path("CLICK.WAV"));
      InternalVoice& v = b.Voice(0, 0);
      const int octaves = c.points >= 13 ? 3 : 2;
      VoiceTuning(v) = 1200 * octaves + 300;
      if (c.own) {
        v.parameters[kVoiceOwnSampleUsed] = 1;
        v.ownSample = b.bank.samples[0];
        v.ownSample.start = 400, v.ownSample.length = c.points;
      }
      b.Preset(0, {{0, -1}}).keyMap.fill(0);
      InternalBank bank = b.bank;
      std::vector<OctaveCopy> made;
      ASSERT_TRUE(PlayHeldOctavesOnCopies(ctx, bank, wavs_, family, &made).ok());
      EXPECT_EQ(made.size(), c.made ? 1u : 0u);
      if (c.made) continue;
      EXPECT_EQ(bank.samples.size(), 1u);
      EXPECT_EQ(VoiceSample(bank.voices[0]), 0);
      EXPECT_EQ(VoiceTuning(bank.voices[0]), 1200 * octaves + 300);
    }
  }
}

// A copy's rate is stated in whole Hz: where that moves it off its octaves
// by more than a loop's cut may, no copy is made (a 727-point sample at
// 192 kHz 17 octaves down, 1.46 Hz taken as 1, was resampled to 140 million
// points, ~280 MB, for every family whose memory held them). The voice keeps
// its sample and tuning; a rate within the cut still gets its copy.
TEST_F(OctaveCopiesTest, NoCopyIsMadeAtARateItsWholeHzPlayOff) {
  const struct {
    std::int32_t rate;
    int octaves;
    bool made;
  } cases[] = {{192000, -17, false}, {192000, -16, false}, {44100, -15, false}, {44100, -11, false},
               {192000, -12, true},   {44100, -10, true}};
  for (const SamplerType family : {kSamplerEmaxII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(Format("%d: %d Hz, %d octaves", family.value(), c.rate, c.octaves));
      InternalBank bank = Source(c.rate, 1200 * c.octaves);
      bank.samples[0].loopOn = 0;
      std::vector<OctaveCopy> made;
      ASSERT_TRUE(PlayHeldOctavesOnCopies(ctx, bank, wavs_, family, &made).ok());
      EXPECT_EQ(made.size(), c.made ? 1u : 0u);
      if (c.made) {
        // What the copy holds grows by its octaves, not by a rate cut to 1 Hz.
        const auto [fileRate, frames] = FileRate(bank.samples[1].wavPath);
        EXPECT_LE(static_cast<double>(frames), 1000.0 * std::ldexp(1.0, -c.octaves) * 1.01);
      } else {
        EXPECT_EQ(bank.samples.size(), 1u);
        EXPECT_EQ(VoiceSample(bank.voices[0]), 0);
        EXPECT_EQ(VoiceTuning(bank.voices[0]), 1200 * c.octaves);
      }
      for (WavFileRecord& w : wavs_) w.id = -1;
      (void)DeleteTemporaryWavFiles(ctx, wavs_);
      wavs_.clear();
    }
  }
}

// A copy resampled back within the family's rates keeps its loop's pitch:
// its points are written at the rate that makes the loop whole there (85
// points an octave up are 42.5 at 44.1 kHz, 42 whole at 43,581 Hz), not cut
// to a whole point at the sample's own rate (a loop of 42 played 21 cents
// sharp, one of 3 for 3.5 points 267 cents). A loop too short to be whole
// within the family's rates stays as the own rate cuts it, and so does one
// the cut moves by no more than 20 cents (801 points an octave up, 2 cents)
// less what the voice's fine tuning adds: 93 points two octaves up are
// 23.25, cut to 23 18.7 cents sharp, which the Emulator III's tuning steps
// played 20.3 sharp. A loop the cut leaves under two points plays as none,
// the copy once what the voice holds (3 points an octave up, 6 four octaves
// up): no copy is made, the voice keeps its sample and its tuning.
TEST_F(OctaveCopiesTest, AResampledCopyKeepsItsLoopsPitch) {
  enum class Copy { kInTune, kCut, kNone };
  const struct {
    SamplerType family;
    std::int32_t cents, loop;
    Copy made;
  } cases[] = {{kSamplerEsi, 1200, 85, Copy::kInTune},          {kSamplerEmulatorIIIX, 1200, 7, Copy::kInTune},
               {kSamplerEmulatorIII, 1200, 801, Copy::kCut},     {kSamplerEsi, 2400, 10, Copy::kInTune},
               {kSamplerEsi, 1200, 3, Copy::kNone},             {kSamplerEmulatorIII, 2400, 93, Copy::kInTune},
               {kSamplerEmulatorIIIX, 2400, 93, Copy::kInTune}, {kSamplerEsi, 4800, 6, Copy::kNone},
               {kSamplerEmaxII, 4800, 6, Copy::kNone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("%d: %d cents, loop %d", c.family.value(), c.cents, c.loop));
    InternalBank bank = Source(44100, c.cents, c.loop);
    std::vector<OctaveCopy> made;
    ASSERT_TRUE(PlayHeldOctavesOnCopies(ctx, bank, wavs_, c.family, &made).ok());
    if (c.made == Copy::kNone) {
      EXPECT_TRUE(made.empty());
      EXPECT_EQ(bank.samples.size(), 1u);
      EXPECT_EQ(VoiceSample(bank.voices[0]), 0);
      EXPECT_EQ(VoiceTuning(bank.voices[0]), c.cents);
      continue;
    }
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(bank.samples.size(), 2u);
    const InternalSample& copy = bank.samples[1];
    EXPECT_EQ(VoiceTuning(bank.voices[0]), 0);
    EXPECT_LE(copy.sampleRate, 50000);
    EXPECT_GE(copy.sampleRate, 7000);
    // The loop's passes a second against the source's loop those octaves up.
    const double want = 44100.0 * std::pow(2.0, c.cents / 1200.0) / c.loop;
    const double got = static_cast<double>(copy.sampleRate) / copy.loopLength;
    if (c.made == Copy::kInTune) {
      EXPECT_NEAR(1200 * std::log2(got / want), 0, 0.5);
    } else {
      EXPECT_EQ(copy.sampleRate, 44100);
    }
    // The points as well: the copy's file holds them at its rate, as long
    // as the source's at the octaves' rate.
    const auto [fileRate, frames] = FileRate(copy.wavPath);
    EXPECT_EQ(fileRate, copy.sampleRate);
    EXPECT_NEAR(static_cast<double>(frames) / copy.sampleRate, 1000 / (44100.0 * std::pow(2.0, c.cents / 1200.0)), 2.0 / copy.sampleRate);
    EXPECT_NEAR(copy.length, frames, 1);
  }
}

// A sample above the family's highest rate (the bank stores it lower
// later) keeps its loop's pitch on a copy too: 85 points at 48 kHz two
// octaves up are 21.25 at the sample's rate, and cut to 21 there they
// played 20.5 cents sharp however the bank kept those 21 whole after.
TEST_F(OctaveCopiesTest, ACopyOfASampleBeyondTheFamilysRatesKeepsItsLoopsPitch) {
  const struct {
    SamplerType family;
    std::int32_t rate, cents, loop;
  } cases[] = {{kSamplerEmaxII, 48000, 2400, 85}, {kSamplerEmaxI, 48000, 2400, 85}, {kSamplerEmaxII, 48000, 1200, 85},
               {kSamplerEsi, 96000, 2400, 85}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("%d: %d Hz, %d cents, loop %d", c.family.value(), c.rate, c.cents, c.loop));
    InternalBank bank = Source(c.rate, c.cents, c.loop);
    std::vector<OctaveCopy> made;
    ASSERT_TRUE(PlayHeldOctavesOnCopies(ctx, bank, wavs_, c.family, &made).ok());
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(bank.samples.size(), 2u);
    const InternalSample& copy = bank.samples[1];
    EXPECT_EQ(VoiceTuning(bank.voices[0]), 0);
    const double want = c.rate * std::pow(2.0, c.cents / 1200.0) / c.loop;
    const double got = static_cast<double>(copy.sampleRate) / copy.loopLength;
    EXPECT_NEAR(1200 * std::log2(got / want), 0, 0.5) << copy.sampleRate << " Hz, loop " << copy.loopLength;
    const auto [fileRate, frames] = FileRate(copy.wavPath);
    EXPECT_EQ(fileRate, copy.sampleRate);
    EXPECT_NEAR(static_cast<double>(frames) / copy.sampleRate, 1000 / (c.rate * std::pow(2.0, c.cents / 1200.0)), 2.0 / copy.sampleRate);
  }
}

// A voice that keeps a loop of its own in its sample's file at its rate
// (a kit zone's cut) gets a copy whose rate makes that loop whole, not the
// sample's: the voice's loop of 85 points an octave up holds its pitch
// where the sample loops 800.
TEST_F(OctaveCopiesTest, AVoicesOwnLoopKeepsItsPitchOnItsCopy) {
  InternalBank bank = Source(44100, 1200);
  InternalVoice& v = bank.voices[0];
  v.parameters[kVoiceOwnSampleUsed] = 1;
  v.ownSample = bank.samples[0];
  v.ownSample.loopStart = 200;
  v.ownSample.loopLength = 85;
  std::vector<OctaveCopy> made;
  ASSERT_TRUE(PlayHeldOctavesOnCopies(ctx, bank, wavs_, kSamplerEsi, &made).ok());
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(bank.samples.size(), 2u);
  const InternalSample& copy = bank.samples[1];
  EXPECT_EQ(VoiceSample(bank.voices[0]), copy.number);
  EXPECT_EQ(bank.voices[0].ownSample.sampleRate, copy.sampleRate);
  EXPECT_EQ(bank.voices[0].ownSample.wavPath, copy.wavPath);
  // The voice's own settings, which its working sample is made of, mark the copy too.
  EXPECT_EQ(bank.voices[0].ownSample.copyOctaves, 1);
  EXPECT_EQ(bank.voices[0].ownSample.copyOf, bank.samples[0].number);
  const double want = 88200.0 / 85;
  const double got = static_cast<double>(bank.voices[0].ownSample.sampleRate) / bank.voices[0].ownSample.loopLength;
  EXPECT_NEAR(1200 * std::log2(got / want), 0, 0.5);
}

// The presets that fitted without the copies and no longer do with them
// take their voices' copies back; the others keep them.
TEST_F(OctaveCopiesTest, APresetThatNoLongerFitsGivesItsCopiesBack) {
  InternalBank bank = Source(44100, -1200);
  std::vector<OctaveCopy> made;
  ASSERT_TRUE(PlayHeldOctavesOnCopies(ctx, bank, wavs_, kSamplerEmaxII, &made).ok());
  ASSERT_EQ(made.size(), 1u);
  InternalBank before = bank, after = bank;
  UndoOctaveCopies(before, made, {true});
  EXPECT_EQ(OctaveCopiesToUndo(before, after, made), std::vector<bool>{false});
  after.presets[0].preset->status = 502;
  EXPECT_EQ(OctaveCopiesToUndo(before, after, made), std::vector<bool>{true});
  before.presets[0].preset->status = 502;
  EXPECT_EQ(OctaveCopiesToUndo(before, after, made), std::vector<bool>{false});
}

// A loop of 30 points at 44.1 kHz would hold 18.9 at the Emulator II's
// rate: the sample is declared at the rate that makes it 19 whole points,
// and its voices carry the difference; a loop that resamples to whole
// points stays as it is.
TEST_F(OctaveCopiesTest, TheEmulatorIIKeepsALoopsPitchInWholePoints) {
  InternalBank bank = Source(44100, 10, 30);
  ASSERT_TRUE(KeepEiiLoopPitches(ctx, bank, wavs_, 27778).ok());
  const InternalSample& s = bank.samples[0];
  EXPECT_EQ(s.sampleRate % 16, 0);
  EXPECT_EQ(static_cast<std::int32_t>(30.0 * 27778 / s.sampleRate), 19);
  EXPECT_NEAR(30.0 * 27778 / s.sampleRate, 19, 0.01);
  const double cents = 1200 * std::log2(44100.0 / s.sampleRate);
  for (const InternalVoice& v : bank.voices) EXPECT_NEAR(VoiceTuning(v) - (v.number == 0 ? 10 : 0), cents, 0.5);
  EXPECT_EQ(FileRate(s.wavPath), std::make_pair(s.sampleRate, 1000u));

  InternalBank whole = Source(27778, 0, 30);
  ASSERT_TRUE(KeepEiiLoopPitches(ctx, whole, wavs_, 27778).ok());
  EXPECT_EQ(whole.samples[0].sampleRate, 27778);
  EXPECT_EQ(VoiceTuning(whole.voices[0]), 0);
}

// A copy octaves up of a short looped sample, its points declared at
// 384 kHz: its 926 points would hold 66.96 at the Emulator II's rate, cut
// to 66 (25 cents sharp) while its loop of 622 is made whole. The rate it
// is declared at keeps both its loop and its points within a few cents of
// whole points there, and its voice carries the difference.
TEST_F(OctaveCopiesTest, TheEmulatorIIKeepsAShortLoopedSamplesPointsWholeWithItsLoop) {
  std::vector<std::int16_t> frames(926);
  for (std::size_t i = 0; i < frames.size(); ++i)
    frames[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.1));
  PutPcm("SHORT.WAV", 1, 384000, frames);
  BankBuilder b(ctx);
  InternalSample& sample = b.Sample(0, 1, 926, 384000, Path("SHORT.WAV"));
  sample.loopOn = 1;
  sample.loopStart = 304;
  sample.loopLength = 622;
  b.Voice(0, 0);
  b.Preset(0, {{0, -1}}).keyMap.fill(0);
  InternalBank bank = b.bank;
  ASSERT_TRUE(KeepEiiLoopPitches(ctx, bank, wavs_, 27778).ok());
  const InternalSample& s = bank.samples[0];
  const auto cut = [&](double points) { return 1200 * std::log2(points / std::trunc(points)); };
  EXPECT_LT(cut(622.0 * 27778 / s.sampleRate), 5) << s.sampleRate;
  EXPECT_LT(cut(926.0 * 27778 / s.sampleRate), 10) << s.sampleRate;
  EXPECT_NEAR(VoiceTuning(bank.voices[0]), 1200 * std::log2(384000.0 / s.sampleRate), 0.5);
}

// A copy six octaves down of a sample at 11,111 Hz is stated at 174 Hz for
// 173.61: its points play 3.89 cents sharp of the octaves, which the voice
// takes back (its whole-cent tuning and the fraction left), and gives back
// with the copy.
TEST_F(OctaveCopiesTest, AVoiceTakesBackWhatItsCopysWholeHzRateMoves) {
  InternalBank bank = Source(11111, -7200);
  std::vector<OctaveCopy> made;
  ASSERT_TRUE(PlayHeldOctavesOnCopies(ctx, bank, wavs_, kSamplerEmaxII, &made).ok());
  ASSERT_EQ(made.size(), 1u);
  const InternalVoice& v = bank.voices[0];
  EXPECT_NE(VoiceSample(v), 0);
  const double moved = -1200 * std::log2(174 / (11111 / 64.0));
  EXPECT_EQ(VoiceTuning(v), static_cast<std::int32_t>(std::lround(moved)));
  EXPECT_NEAR(VoiceTuning(v) + v.tuningCentsLeft, moved, 1e-9);
  InternalBank undone = bank;
  UndoOctaveCopies(undone, made, {true});
  EXPECT_EQ(VoiceTuning(undone.voices[0]), -7200);
  EXPECT_EQ(undone.voices[0].tuningCentsLeft, 0);
}

// A sample declared at another rate twice over (16 kHz as 15,968 Hz for a
// loop of 211 points, then a copy of it 32 times as high as 532,832 Hz):
// each voice's whole-cent tuning stays the nearest to the cents it should
// play at, the fraction left kept with it, where each step's own rounding
// (3 of 3.47 cents, -73 of -72.51) left it 0.96 cents off.
TEST_F(OctaveCopiesTest, AVoiceKeepsTheCentsOfEveryRateItsSampleIsDeclaredAt) {
  std::vector<std::int16_t> frames(307);
  for (std::size_t i = 0; i < frames.size(); ++i)
    frames[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 2 * M_PI * 4 / 211));
  PutPcm("LOOPED.WAV", 1, 16000, frames);
  BankBuilder b(ctx);
  InternalSample& sample = b.Sample(0, 1, 307, 16000, Path("LOOPED.WAV"));
  sample.loopOn = 1;
  sample.loopStart = 0;
  sample.loopLength = 211;
  b.Voice(0, 0);
  b.Preset(0, {{0, -1}}).keyMap.fill(0);
  InternalBank bank = b.bank;
  ASSERT_TRUE(KeepEiiLoopPitches(ctx, bank, wavs_, 27778).ok());
  const std::int32_t first = bank.samples[0].sampleRate;
  ASSERT_NE(first, 16000);
  // Its points taken as a copy five octaves up.
  bank.samples[0].sampleRate = 32 * first;
  for (InternalVoice& v : bank.voices) VoiceTuning(v) -= 6000;
  ASSERT_TRUE(KeepEiiLoopPitches(ctx, bank, wavs_, 27778).ok());
  const std::int32_t second = bank.samples[0].sampleRate;
  ASSERT_NE(second, 32 * first);
  const double exact = 1200 * std::log2(16000.0 * 32 / second) - 6000;
  for (const InternalVoice& v : bank.voices) {
    SCOPED_TRACE(Format("voice %d: %d Hz then %d", v.number, first, second));
    EXPECT_LE(std::abs(VoiceTuning(v) - exact), 0.5);
    EXPECT_NEAR(VoiceTuning(v) + v.tuningCentsLeft, exact, 1e-9);
  }
}

// A failing read, write, flush, close or rename at any of the passes'
// calls fails the pass; the files made so far are in the list for their
// owner to delete, and nothing else is left.
TEST_F(OctaveCopiesTest, AFailingFileCallFailsThePassAndLeavesOnlyTheListedFiles) {
  int fired = 0;
  for (const bool loops : {false, true})
    for (const plat::testing::FaultCall call :
         {plat::testing::FaultCall::ReadFile, plat::testing::FaultCall::WriteFile,
          plat::testing::FaultCall::FlushFileBuffers, plat::testing::FaultCall::CloseHandle,
          plat::testing::FaultCall::MoveFileExA})
      for (int nth = 1; nth <= 3; ++nth) {
        SCOPED_TRACE(Format("loops %d, call %d, %d", loops ? 1 : 0, static_cast<int>(call), nth));
        InternalBank bank = Source(44100, loops ? 0 : -1200, loops ? 30 : 800);
        const std::vector<std::string> before = Names("Temp");
        WavRecordList made;
        std::vector<OctaveCopy> copies;
        plat::testing::FailNthCall(call, "P:", nth, plat::ERROR_GEN_FAILURE);
        const ResultRecord r = loops ? KeepEiiLoopPitches(ctx, bank, made, 27778)
                                     : PlayHeldOctavesOnCopies(ctx, bank, made, kSamplerEmaxII, &copies);
        const bool failed = plat::testing::PendingFaults() == 0;
        plat::testing::ResetFaults();
        if (failed) {
          ++fired;
          EXPECT_FALSE(r.ok());
        }
        for (WavFileRecord& w : made) w.id = -1;
        (void)DeleteTemporaryWavFiles(ctx, made);
        EXPECT_EQ(Names("Temp"), before);
      }
  EXPECT_GE(fired, 8);
}

} // namespace
} // namespace qorv
