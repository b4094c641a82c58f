#include "internal/emu1/emu1_assembly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "internal/bank_builder.h"
#include "internal/emu1/emu1_fixture.h"
#include "internal/emu1/emu1_voice_words.h"
#include "platform/testing/faults.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_writer.h"
#include "wav/rate_fitting.h"
#include "wav/wav_file.h"

namespace qorv {
namespace {

using namespace testing;

class Emu1Assembly : public Emu1TranslationTest {
protected:
  // Sample and voice n on WAV file S<n>.WAV of `frames` frames.
  InternalSample& AddSample(BankBuilder& b, int n, int frames, int rate = 27778) {
    std::vector<std::int16_t> ramp;
    // The ramp climbs in steps of 300 from -15000 to 14700 and starts again every 100 frames, so
    // it stays within 16 bits at any length.
    for (int i = 0; i < frames; ++i) ramp.push_back(static_cast<std::int16_t>((i % 100) * 300 - 15000));
    const std::string name = "S" + std::to_string(n) + ".WAV";
    PutPcm(name, 1, static_cast<std::uint32_t>(rate), ramp);
    InternalSample& s = b.Sample(n, 1, frames, rate, Path(name));
    s.loopOn = 1;
    // The loop lies inside the sample: 1000 frames give a start of 250 and a length of 500, ending
    // at 750.
    s.loopStart = frames / 4;
    s.loopLength = frames / 2;
    return s;
  }
  // One preset whose keys 15..38 play voicegroup 0 with voice 0.
  InternalPreset& OnePreset(BankBuilder& b, int number, int frames = 1000) {
    // Only the first preset of an empty bank makes a sample and voice; later presets share them,
    // and `frames` then has no effect. A test that needs another rate or loop adds its own sample
    // 0 and voice 0 first.
    if (b.bank.samples.empty()) {
      AddSample(b, 0, frames);
      b.Voice(0, 0);
    }
    InternalPreset& p = b.Preset(number, {{0, -1}});
    p.name = "PRESET " + std::to_string(number);
    p.sourceNumber = number;
    for (int k = 15; k <= 38; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
    // Key 27 is the root that the tests move away from to force a tuning or a resampled copy.
    p.voicegroups[0].priSlot[kSlotOriginalKey] = 27;
    return p;
  }
  struct Result {
    ResultRecord result;
    BankPointerList banks;
    // The list starts with one entry, which is also the state a failed assembly must leave behind.
    WavRecordList wavs{1};
    // Starting at -1 lets a test that expects 0 tell a count the assembly set from one it never
    // touched.
    EmuIConversionCounts counts{.bankCount = -1, .wavCount = -1, .tuningFlag = -1};
  };
  // Mode 0 puts the lower and upper sound into one full bank, 1 and 2 give the lower or the upper
  // alone, and 3 gives each a bank of its own. Modes 1 to 3 are used with the half-bank type, so a
  // caller that changes the mode must change the type too.
  Result Assemble(const InternalBank& bank, int soundMode = 0, ImageType imageType = kImageTypeEmuIBank, int alwaysNumber = 0) {
    Result r;
    TargetNamingRecord naming{.firstNumber = 1, .targetImageType = kImageTypeEmuIBank};
    naming.baseName = "OUT";
    naming.folder = Win("Images\\");
    naming.extension = "EIB";
    naming.alwaysNumber = alwaysNumber;
    r.result = AssembleEmuIBanks(ctx, bank, naming, {.soundMode = soundMode, .writtenImageType = imageType}, &r.banks,
                                 r.wavs, r.counts);
    return r;
  }
};

TEST_F(Emu1Assembly, NamesAndTheBanksOfEachSoundMode) {
  BankBuilder b(ctx);
  OnePreset(b, 0).name = "STRINGS AND MORE";
  Result one = Assemble(b.bank);
  ASSERT_TRUE(one.result.ok()) << one.result.text;
  ASSERT_EQ(one.banks.size(), 1u);
  EXPECT_EQ(one.banks[0].locations[0].name, "OUT.EIB");
  EXPECT_EQ(one.banks[0].locations[0].imageType, kImageTypeEmuIBank);
  ASSERT_EQ(one.banks[0].presets.size(), 2u);
  // The name is cut to ten characters, "STRINGS AN", before the two that mark the sound are added.
  EXPECT_EQ(one.banks[0].presets[0].name, "STRINGS AN_L");
  EXPECT_EQ(one.banks[0].presets[1].name, "STRINGS AN_U");
  EXPECT_EQ(one.banks[0].presets[0].auxNumber, -1);
  EXPECT_EQ(one.counts.wavCount, 1);
  EXPECT_EQ(one.wavs.size(), 1u);

  // The source number differs from the preset's index, 1, so the check below shows which of the
  // two is carried over.
  OnePreset(b, 1).sourceNumber = 3;
  Result two = Assemble(b.bank);
  ASSERT_TRUE(two.result.ok()) << two.result.text;
  ASSERT_EQ(two.banks.size(), 2u);
  // With more than one bank the names take a running suffix from firstNumber; the single bank
  // above kept the plain base name.
  EXPECT_EQ(two.banks[0].locations[0].name, "OUT_1.EIB");
  EXPECT_EQ(two.banks[1].locations[0].name, "OUT_2.EIB");
  // Both expected numbers fit minus (source number times 1,000,000, plus 1 for the lower sound or
  // 2 for the upper): source 0 lower gives -1, source 3 upper gives -3000002.
  EXPECT_EQ(two.banks[1].presets[1].auxNumber, -3000002);

  Result four = Assemble(b.bank, 3, kImageTypeEmuIHalfBank);
  ASSERT_TRUE(four.result.ok()) << four.result.text;
  ASSERT_EQ(four.banks.size(), 4u);
  // Two presets of two sounds make four banks, ordered by sound first: both lower ones come before
  // both upper ones.
  const char* letters[] = {"_L", "_L", "_U", "_U"};
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(four.banks[i].presets.size(), 1u);
    // "PRESET 1" has only eight characters, so this also requires the name to be filled out to ten
    // before the letters.
    EXPECT_EQ(four.banks[i].presets[0].name.substr(10), letters[i]) << i;
    EXPECT_EQ(four.banks[i].bankSize, kEmuISoundSize);
  }
  EXPECT_EQ(four.counts.bankCount, 4);
}

TEST_F(Emu1Assembly, SoundLetters) {
  {
    SCOPED_TRACE("nothing fits: one area without voice");
    BankBuilder b(ctx);
    OnePreset(b, 0);
    // No key maps to a voicegroup any more, yet the sound must still hold one area, marked as
    // having no voice.
    b.PresetAt(0).keyMap.fill(-1);
    Result r = Assemble(b.bank, 1, kImageTypeEmuIHalfBank);
    ASSERT_TRUE(r.result.ok()) << r.result.text;
    const BankPreset& s = r.banks[0].presets[0];
    EXPECT_EQ(s.params[kEmuISoundAreaCount], 1);
    EXPECT_TRUE(s.voices.empty());
    EXPECT_EQ(s.voiceGroups[0].values[kEmuIAreaVoice], kEmuINone);
    EXPECT_EQ(r.counts.wavCount, 0);
  }
  {
    SCOPED_TRACE("a distant original key: a copy 33 semitones lower plays it");
    BankBuilder b(ctx);
    OnePreset(b, 0).voicegroups[0].priSlot[kSlotOriginalKey] = 60;
    Result r = Assemble(b.bank, 1, kImageTypeEmuIHalfBank);
    ASSERT_TRUE(r.result.ok()) << r.result.text;
    EXPECT_EQ(r.banks[0].presets[0].status, kStatusValid);
    // The copy itself carries the whole shift, so nothing is left for the voice's tuning.
    EXPECT_EQ(r.banks[0].presets[0].voices[0].params[kEmuIVoiceTuning], 0);
    EXPECT_EQ(r.counts.tuningFlag, 1);
    ASSERT_EQ(r.wavs.size(), 1u);
    // Root 60 instead of 27 is 33 semitones; at the same playing rate the copy needs 2^(33/12),
    // about 6.73, times the points, so 1000 frames become about 6727.
    EXPECT_NEAR(GetWavFrameCount(r.wavs[0]), 1000 * std::pow(2.0, 33 / 12.0), 2);
  }
  {
    SCOPED_TRACE("a clamped tuning: the copy would not fit the sound");
    BankBuilder b(ctx);
    // The same shift would turn 20000 frames into about 134,500, so the sample stays at its own
    // length and the tuning is clamped instead.
    OnePreset(b, 0, 20000).voicegroups[0].priSlot[kSlotOriginalKey] = 60;
    Result r = Assemble(b.bank, 1, kImageTypeEmuIHalfBank);
    ASSERT_TRUE(r.result.ok()) << r.result.text;
    EXPECT_EQ(r.banks[0].presets[0].status, kEmuIClamped);
    EXPECT_EQ(r.counts.tuningFlag, 0);
    ASSERT_EQ(r.wavs.size(), 1u);
    EXPECT_EQ(GetWavFrameCount(r.wavs[0]), 20000u);
  }
  {
    SCOPED_TRACE("a pitch that follows the keys by another step than a semitone plays off");
    BankBuilder b(ctx);
    OnePreset(b, 0);
    b.bank.voices[0].keyScaledPitch = 1;
    Result r = Assemble(b.bank, 1, kImageTypeEmuIHalfBank);
    ASSERT_TRUE(r.result.ok()) << r.result.text;
    EXPECT_EQ(r.banks[0].presets[0].status, kEmuIClamped);
    EXPECT_EQ(r.banks[0].presets[0].voiceGroups[0].status, kEmuIClamped);
    EXPECT_EQ(r.counts.tuningFlag, 0);
  }
  {
    SCOPED_TRACE("the upper sound's top key, which its last area plays, in another voicegroup");
    BankBuilder b(ctx);
    InternalPreset& p = OnePreset(b, 0);
    p.keyMap.fill(-1);
    for (int k = 39; k <= 62; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
    p.voicegroups[0].priSlot[kSlotOriginalKey] = 51;
    InternalVoicegroup other = p.voicegroups[0];
    // The second group keeps the same voice and root, so key 63 sounds no different; the status
    // still reports that the area spans two voicegroups.
    other.number = 1;
    p.voicegroups.push_back(other);
    p.keyMap[63] = 1;
    Result r = Assemble(b.bank, 2, kImageTypeEmuIHalfBank);
    ASSERT_TRUE(r.result.ok()) << r.result.text;
    ASSERT_EQ(r.banks[0].presets.size(), 1u);
    EXPECT_EQ(r.banks[0].presets[0].status, kEmuIMismatched);
  }
  {
    SCOPED_TRACE("an area over keys of another voicegroup");
    BankBuilder b(ctx);
    InternalPreset& p = OnePreset(b, 0);
    InternalVoicegroup other = p.voicegroups[0];
    other.number = 1;
    p.voicegroups.push_back(other);
    p.keyMap[38] = 1;
    Result r = Assemble(b.bank, 1, kImageTypeEmuIHalfBank);
    ASSERT_TRUE(r.result.ok()) << r.result.text;
    EXPECT_EQ(r.banks[0].presets[0].status, kEmuIMismatched);
    EXPECT_EQ(r.counts.tuningFlag, 1);
  }
}

// An area over keys of other voicegroups tells which of them the source
// plays with another sample, or with the same one at another pitch; a key
// the source leaves silent, or plays as the area does, is not among them.
TEST_F(Emu1Assembly, AnAreaTellsItsKeysThatPlayAnotherSampleOrPitch) {
  BankBuilder b(ctx);
  InternalPreset& p = OnePreset(b, 0);
  AddSample(b, 1, 1000);
  b.Voice(1, 1);
  // All three are copied before the insert below, which may move the vector's elements.
  InternalVoicegroup higher = p.voicegroups[0], same = p.voicegroups[0], other = p.voicegroups[0];
  higher.number = 1;
  higher.priSlot[kSlotOriginalKey] = 40;
  same.number = 2;
  other.number = 3;
  other.priVoice = 1;
  p.voicegroups.insert(p.voicegroups.end(), {higher, same, other});
  // Key 33 plays the same sample at the same pitch and key 34 is silent, so neither may be
  // flagged; 35 and 36 differ in pitch, and 37 in sample.
  p.keyMap[33] = 2;
  p.keyMap[34] = -1;
  p.keyMap[35] = p.keyMap[36] = 1;
  p.keyMap[37] = 3;
  Result r = Assemble(b.bank, 1, kImageTypeEmuIHalfBank);
  ASSERT_TRUE(r.result.ok()) << r.result.text;
  const BankPreset& sound = r.banks[0].presets[0];
  EXPECT_EQ(sound.status, kEmuIMismatched);
  ASSERT_EQ(sound.voiceGroups.size(), 1u);
  const BankVoiceGroup& area = sound.voiceGroups[0];
  EXPECT_EQ(area.values[kEmuIAreaOffJudged], 1);
  // Bit 0 stands for key 15, the sound's lowest, so keys 35, 36 and 37 set bits 20, 21 and 22.
  EXPECT_EQ(area.values[kEmuIAreaOffKeys], (1 << (35 - 15)) | (1 << (36 - 15)) | (1 << (37 - 15)));
  // Key 37 is missing here because it plays another sample; this mask holds only the keys that
  // differ in pitch.
  EXPECT_EQ(area.values[kEmuIAreaOffPitchKeys], (1 << (35 - 15)) | (1 << (36 - 15)));
}

// A voice from an Emulator I sound votes with that sound's flag, whatever
// the preference; any other voice by its release, and only when the
// preference converts releases.
TEST_F(Emu1Assembly, NaturalReleaseVotes) {
  struct Case {
    const char* what;
    // A carried value of 0 or 1 is the sound's own flag and decides alone; -1 means none was
    // carried, which leaves the release and the preference to decide.
    int carried, release, preference, expected;
  } cases[] = {
      {"carried on, preference off", 1, 0, 0, 1},
      {"carried on, preference on", 1, 0, 1, 1},
      {"carried off, long release, preference on", 0, 60000, 1, 0},
      {"long release, preference off", -1, 60000, 0, 0},
      {"long release, preference on", -1, 60000, 1, 1},
      {"short release, preference on", -1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs().NaturalReleaseConversion = c.preference;
    BankBuilder b(ctx);
    OnePreset(b, 0);
    b.bank.voices[0].naturalRelease = c.carried;
    b.bank.voices[0].parameters[kVoiceAmpRelease] = c.release;
    Result r = Assemble(b.bank, 1, kImageTypeEmuIHalfBank);
    ASSERT_TRUE(r.result.ok()) << r.result.text;
    EXPECT_EQ(r.banks[0].presets[0].params[kEmuISoundNaturalRelease], c.expected);
  }
  // The last case leaves the preference on, so it is put back.
  Prefs().NaturalReleaseConversion = 0;
}

TEST_F(Emu1Assembly, FilterSettings) {
  // 1550 and 1551 pin the step between settings 0 and 1; the cases with 0 and 20000 check the
  // ends.
  const std::pair<int, int> cases[] = {{800, 0}, {801, 0}, {1550, 0}, {1551, 1}, {20000, 7}, {0, 0}, {19999, 7}};
  for (const auto& [hz, setting] : cases) {
    std::int32_t s = -1;
    CutoffToEmuIFilter(ctx, hz, &s);
    EXPECT_EQ(s, setting) << hz;
  }
  std::int32_t hz = 0;
  // Setting 8 reads as 20,000 Hz, which the other direction turns into 7, so the two conversions
  // are not exact inverses.
  EmuIFilterToCutoff(ctx, 8, &hz);
  EXPECT_EQ(hz, 20000);
  EmuIFilterToCutoff(ctx, 3, &hz);
  EXPECT_EQ(hz, 9000);
}

TEST_F(Emu1Assembly, RefusedBanksAndTargets) {
  BankBuilder b(ctx);
  OnePreset(b, 0);
  // Mode 1 is refused with the full-bank type and mode 4 with the half-bank type; the pairing is
  // at fault, not the bank, which is still valid here.
  EXPECT_EQ(Assemble(b.bank, 1, kImageTypeEmuIBank).result.code, 2170);
  EXPECT_EQ(Assemble(b.bank, 4, kImageTypeEmuIHalfBank).result.code, 2170);
  b.bank.status = 500;
  EXPECT_EQ(Assemble(b.bank).result.code, 1823);
}

// A short loop whose points at the source's rate come to no whole number at
// the Emulator I's: the points are taken at a rate that makes them whole,
// and the tuning takes back what that rate moves, so that the loop and the
// body both play the source's pitch (here 13 points at 44.1 kHz, 8.19 at
// 27,778 Hz, which the whole loop of 8 points plays 40 cents high).
TEST_F(Emu1Assembly, AShortLoopKeepsItsPitch) {
  for (const int loop : {13, 30, 200}) {
    SCOPED_TRACE(loop);
    BankBuilder b(ctx);
    // This sample must exist before OnePreset is called, or that would make its own at 27,778 Hz.
    AddSample(b, 0, 2000, 44100);
    b.Voice(0, 0);
    OnePreset(b, 0);
    b.bank.samples[0].loopStart = 500;
    b.bank.samples[0].loopLength = loop;
    Result r = Assemble(b.bank, 1, kImageTypeEmuIHalfBank);
    ASSERT_TRUE(r.result.ok()) << r.result.text;
    const BankSample& made = r.banks[0].samples[0];
    const double tuning = r.banks[0].presets[0].voices[0].params[kEmuIVoiceTuning];
    // Compares the loop's repeat rate with the source's, in cents. For 13 points the source
    // repeats 3392 times a second and 8 points at 27,778 Hz repeat 3472 times, so a tuning near
    // -40 brings the difference to zero.
    const double loopCents = 1200 * std::log2(27778.0 / made.loopLength * std::pow(2.0, tuning / 1200) / (44100.0 / loop));
    EXPECT_NEAR(loopCents, 0, 3) << made.loopLength << " points, tuning " << tuning;
    // Plain resampling would give about 1260 frames; a copy whose 13-point loop became 8 has about
    // 1231. Having fewer frames plays it 40 cents high, which the same tuning must cancel.
    const double bodyCents =
        1200 * std::log2(2000 * 27778.0 / 44100 / static_cast<double>(GetWavFrameCount(r.wavs[0])) * std::pow(2.0, tuning / 1200));
    EXPECT_NEAR(bodyCents, 0, 3);
  }
}

// A loop to the sample's end, its points taken at a rate that makes it
// whole at the Emulator I's: the copy may make a point fewer after the
// loop's start than its rescaled start and length reach (1906 of 1935
// frames from frame 65 of the file at 44.1 kHz, taken 55 semitones up, held
// in 50 frames with the loop at 1 for 50 points), where a loop cut to fit
// played 35 cents high.
// Each keeps its whole points, after a first point and within the frames.
TEST_F(Emu1Assembly, ALoopToTheEndKeepsItsWholePoints) {
  struct Case {
    std::int32_t start, frames, rate, loopStart, loopLength;
    int semitones;
    // The rate makes the loop whole: 1906 * 27778 / 1058897 comes to 50 points, and 1594 * 27778 /
    // 257431 to 172.
    std::int32_t taken;
  } cases[] = {
      {65, 1935, 44100, 29, 1906, 55, 1058897},
      {65, 1935, 44100, 29, 1906, 43, 529448},
      {0, 1935, 44100, 29, 1906, 55, 1058897},
      {65, 1935, 44100, 0, 1935, 55, 1058897},
      {65, 2000, 24000, 406, 1594, 41, 257431},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("%d frames from %d at %d Hz, loop %d+%d, taken at %d Hz", c.frames, c.start, c.rate, c.loopStart,
                        c.loopLength, c.taken));
    std::vector<std::int16_t> points;
    // The file holds the skipped frames before the start as well, so the sample ends exactly at
    // the file's end.
    for (std::int32_t i = 0; i < c.start + c.frames; ++i) points.push_back(static_cast<std::int16_t>(std::lround(9000 * std::sin(0.3 * i))));
    PutPcm("LOOP.WAV", 1, static_cast<std::uint32_t>(c.rate), points);
    SampleInfo s;
    s.number = 1, s.channels = 1, s.start = c.start, s.length = c.frames, s.sampleRate = c.rate, s.status = kItemValid;
    s.loopOn = 1, s.loopStart = c.loopStart, s.loopLength = c.loopLength;
    s.wavPath = Path("LOOP.WAV");
    BankSample made;
    WavFileRecord wav = NewWavRecord(ctx);
    std::int32_t size = 0;
    ASSERT_TRUE(ConvertSampleForEmuI(ctx, 0, 0, "LOOP", s, &made, &wav, &size, c.semitones, c.taken).ok());
    // Lead and tail points are stored around the sound but are not frames of the WAV file, so they
    // are taken off before comparing.
    const std::int32_t frames = made.end - made.start - made.leadPoints - made.tailPoints;
    EXPECT_EQ(frames, static_cast<std::int32_t>(GetWavFrameCount(wav)));
    EXPECT_EQ(made.loopLength, RescaleBySampleRate(ctx, c.loopLength, c.taken, kEmuISampleRate));
    EXPECT_GE(made.loopStart, 1);
    // The loop's start counts from the stored start, lead points included, so the limit includes
    // them too.
    EXPECT_LE(made.loopStart + made.loopLength, made.leadPoints + frames);
  }
}

// What the writer takes back: a played start, a loop past the end, no loop.
TEST_F(Emu1Assembly, SamplesTheWriterAndParserTakeBack) {
  struct Case {
    const char* what;
    int start, loopOn, loopStart, loopLength;
  } cases[] = {
      {"played from frame 300", 300, 1, 100, 200},
      {"a loop longer than the sample", 0, 1, 100, 5000},
      {"a loop from the first point", 0, 1, 0, 400},
      {"no loop", 0, 0, 0, 0},
      {"no loop, played from 200", 200, 0, 500, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BankBuilder b(ctx);
    OnePreset(b, 0);
    InternalSample& s = b.bank.samples[0];
    s.start = c.start;
    // Start and length always add up to the file's 1000 frames.
    s.length = 1000 - c.start;
    s.loopOn = c.loopOn;
    s.loopStart = c.loopStart;
    s.loopLength = c.loopLength;
    Result r = Assemble(b.bank, 1, kImageTypeEmuIHalfBank);
    ASSERT_TRUE(r.result.ok()) << r.result.text;
    const BankSample& made = r.banks[0].samples[0];
    // Every played frame is kept whatever the loop says, even when its length runs past the end.
    EXPECT_EQ(made.end - made.start - made.leadPoints - made.tailPoints, 1000 - c.start);
    ASSERT_TRUE(ConvertBankToEmuI(ctx, r.banks, kImageTypeEmuIHalfBank, "", {}).ok());
    const BankRecord back = Load(File("OUT.EIB"), kImageTypeEmuIHalfBank, "OUT.EIB");
    ASSERT_EQ(back.samples.size(), 1u);
    EXPECT_EQ(back.samples[0].status, kStatusValid);
    EXPECT_EQ(back.samples[0].sustainLoop, c.loopOn);
    // Only lengths are compared, not the positions within the bank.
    EXPECT_EQ(back.samples[0].end - back.samples[0].start, made.end - made.start);
  }
}

TEST_F(Emu1Assembly, AFailedWriteLeavesTheTemporaryFolderAsItWas) {
  // A file that was there before the assembly shows that the clean-up removes only what the
  // assembly itself wrote.
  Touch("Temp/KEEP.WAV");
  BankBuilder b(ctx);
  OnePreset(b, 0);
  AddSample(b, 1, 700);
  b.Voice(1, 1);
  InternalPreset& p = b.PresetAt(0);
  InternalVoicegroup second = p.voicegroups[0];
  second.number = 1;
  second.priVoice = 1;
  p.voicegroups.push_back(second);
  // The second voicegroup takes the upper half of the lower sound's keys, so two samples are
  // needed and a failure can strike after one is already written.
  for (int k = 27; k <= 38; ++k) p.keyMap[static_cast<std::size_t>(k)] = 1;
  int failures = 0;
  // Each round fails a later write, so every write to the folder is hit in turn until a round
  // makes fewer writes than `nth` and succeeds.
  for (int nth = 1; nth <= 20; ++nth) {
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\*", nth, 112);
    Result r = Assemble(b.bank);
    // This must be read before the reset below, which would clear an unused fault and make it look
    // as if it had struck.
    const bool fired = plat::testing::PendingFaults() == 0;
    plat::testing::ResetFaults();
    if (!fired) {
      ASSERT_TRUE(r.result.ok()) << r.result.text;
      EXPECT_EQ(r.counts.wavCount, 2);
      // The file that was there before, plus one WAV file for each of the two samples.
      EXPECT_EQ(Names("Temp").size(), 3u);
      break;
    }
    ++failures;
    EXPECT_FALSE(r.result.ok());
    EXPECT_EQ(r.counts.wavCount, 0);
    EXPECT_EQ(r.counts.bankCount, 0);
    EXPECT_EQ(r.wavs.size(), 1u);
    EXPECT_TRUE(r.wavs[0].path.empty());
    EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"KEEP.WAV"})) << "write " << nth;
  }
  // Guards against a test that passes without testing: if the faults never struck, the first round
  // would succeed and nothing would have been checked.
  EXPECT_GE(failures, 4);
}

} // namespace
} // namespace qorv
