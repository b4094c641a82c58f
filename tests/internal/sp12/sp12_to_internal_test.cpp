/*
 * Checks how a loaded SP-12 bank becomes an internal bank: which WAV files are written, which key
 * plays which sound, and how tuning, decay and sample windows are carried over. Each bank test
 * lays out words and sounds in a SoundImage, has Load write it as DRUMS.SP12 and read it back, and
 * passes the result to Generate with a target sampler. The target matters, because an SP-12 target
 * keeps values that the others do not. Generate reads sample data from the file that Load wrote,
 * so Load has to come first.
 */
#include "catalogue/image_types.h"
#include "internal/sp12/sp12_to_internal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/sampler_type_names.h"
#include "internal/bank_fields.h"
#include "platform/testing/faults.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_records.h"
#include "settings/preferences.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace sp12test;

class Sp12ToInternalTest : public testing::WavTest {
protected:
  // The image as a sound file, loaded: the samples' data are read from it.
  BankRecord Load(const SoundImage& image) {
    const std::vector<std::uint8_t> file = File(image.bytes, SoundNames());
    // The path must name the same file as Source(), which both the loading here and the later
    // generation use to find it.
    Touch("Images/DRUMS.SP12", std::string(file.begin(), file.end()));
    BankRecord bank;
    std::int32_t reason = -1;
    const LocationRecord location = Source();
    const ResultRecord r = LoadSp12Image(ctx, 1, 0, kImageTypeSp12SoundBank, &location, {}, {}, &bank, 1, &reason);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(bank.status, kStatusValid);
    return bank;
  }
  LocationRecord Source() const {
    LocationRecord l;
    l.name = "DRUMS.SP12";
    l.fullPath = Win("Images\\DRUMS.SP12");
    l.imageType = kImageTypeSp12SoundBank;
    return l;
  }
  ResultRecord Generate(const BankRecord& source, int target, InternalBank& out, WavRecordList& wavs,
                        std::int32_t* count) {
    return GenerateSp12Bank(ctx, target, source, Source(), 0, out, wavs, count, {});
  }
  // The key of the preset that plays the voice of a sound, -1 when none.
  static int KeyOfSound(const InternalBank& bank, int sound) {
    const InternalPreset& p = *bank.presets.front().preset;
    for (const InternalVoice& v : bank.voices) {
      if (v.sourceVoiceNumber != sound) continue;
      // Voices are numbered in the internal bank, so the sound is found by sourceVoiceNumber and
      // the voicegroup by the voice's own number. Group 0 is skipped, because a 0 in the key map
      // means that the key plays nothing. If several keys play the sound, the lowest is returned.
      for (const InternalVoicegroup& g : p.voicegroups)
        if (g.priVoice == v.number && g.number != 0)
          for (int k = 0; k < 88; ++k)
            if (p.keyMap[static_cast<std::size_t>(k)] == g.number) return k;
    }
    return -1;
  }
  // Three RAM sounds on two samples.
  static SoundImage ThreeSounds() {
    SoundImage image;
    // Sounds 0 and 1 both play the first 20 words and share one sample; sound 2 plays the other
    // 20. That makes three voices but only two WAV files.
    image.Words(40, 0).RamSound(0, 0, 20).RamSound(1, 0, 20).RamSound(2, 20, 20);
    return image;
  }
};

TEST_F(Sp12ToInternalTest, ThreeSoundsOnTwoSamplesBecomeVoicesOnConsecutiveKeys) {
  Prefs().KeyAssignmentMode = 3;
  Prefs().KeyAssignmentFirstKey = 15;
  const BankRecord source = Load(ThreeSounds());
  InternalBank bank;
  WavRecordList wavs{NewWavRecord(ctx)};
  std::int32_t count = -1;
  const ResultRecord r = Generate(source, kSamplerEmaxI, bank, wavs, &count);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, 2);
  // The list starts with one blank record and still ends with two, so the blank one does not
  // remain beside the files.
  ASSERT_EQ(wavs.size(), 2u);
  EXPECT_EQ(Names("Temp").size(), 2u);
  ASSERT_EQ(bank.voices.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bank.voices[static_cast<std::size_t>(i)].number, i);
  ASSERT_EQ(bank.presets.size(), 1u);
  const InternalPreset& p = *bank.presets.front().preset;
  ASSERT_EQ(p.voicegroups.size(), 4u);
  // Group 0 stands for silent keys, so three sounds need four groups. Keys 15, 16 and 17 get
  // groups 1, 2 and 3, and all others 0.
  for (int k = 0; k < 88; ++k) EXPECT_EQ(p.keyMap[static_cast<std::size_t>(k)], k >= 15 && k <= 17 ? k - 14 : 0) << k;
  EXPECT_EQ(p.sp12DefaultDecay, -1) << "kept only for an SP-12 target";
}

TEST_F(Sp12ToInternalTest, TemporaryWavFilesNeverOverwriteFilesOfTheSameName) {
  const BankRecord source = Load(ThreeSounds());
  InternalBank first, second;
  WavRecordList firstWavs{NewWavRecord(ctx)}, secondWavs{NewWavRecord(ctx)};
  std::int32_t count = 0;
  ASSERT_TRUE(Generate(source, kSamplerEmaxI, first, firstWavs, &count).ok());
  // Marks the files of the first generation, then generates the same bank again.
  for (const WavFileRecord& w : firstWavs) ASSERT_TRUE(drive_->WriteHostFile("QORV/Temp/" + w.name, "kept"));
  // The first files now hold the text "kept", so writing to one of them again would show in its
  // content.
  ASSERT_TRUE(Generate(source, kSamplerEmaxI, second, secondWavs, &count).ok());
  ASSERT_EQ(secondWavs.size(), 2u);
  for (const WavFileRecord& w : firstWavs) {
    EXPECT_EQ(drive_->ReadHostFile("QORV/Temp/" + w.name), "kept") << w.name;
    for (const WavFileRecord& again : secondWavs) EXPECT_NE(again.path, w.path);
  }
  // Each sample refers to the file written for it.
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(second.samples[i].wavPath, secondWavs[i].path);
}

TEST_F(Sp12ToInternalTest, AFailedWavWriteLeavesTempAndTheListAsTheyWere) {
  const BankRecord source = Load(ThreeSounds());
  InternalBank bank;
  WavRecordList wavs{NewWavRecord(ctx)};
  std::int32_t count = -1;
  // The fault repeats for up to 50 matching writes, so trying again does not get past it.
  // Afterwards the list must be back to its one blank record and the count at 0, not at the -1 it
  // started with, so a caller can go on as if nothing had been generated.
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, "*_1*", 50, plat::ERROR_DISK_FULL);
  const ResultRecord r = Generate(source, kSamplerEmaxI, bank, wavs, &count);
  plat::testing::ResetFaults();
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(count, 0);
  ASSERT_EQ(wavs.size(), 1u);
  EXPECT_TRUE(wavs.front().path.empty());
  EXPECT_TRUE(Names("Temp").empty());
}

TEST_F(Sp12ToInternalTest, UserSoundsFirstAndKeptPositions) {
  SoundImage image;
  image.Words(60, 0).RamSound(2, 0, 20).RamSound(25, 20, 20).RamSound(30, 40, 20);
  const BankRecord source = Load(image);
  // Mode 6 puts the user sounds first without gaps, so sounds 25, 30 and 2 get keys 15, 16 and 17.
  // Mode 4 keeps the gaps: 25 is the second of the eight user sounds and gets 15 + 1 = 16, 30 gets
  // 15 + 6 = 21, and the others follow from key 23, so sound 2 gets 23 + 2 = 25.
  const struct {
    int mode;
    int keys[3]; // sounds 25, 30, 2
  } cases[] = {{6, {15, 16, 17}}, {4, {16, 21, 25}}};
  for (const auto& c : cases) {
    Prefs().KeyAssignmentMode = c.mode;
    InternalBank bank;
    WavRecordList wavs{NewWavRecord(ctx)};
    std::int32_t count = 0;
    ASSERT_TRUE(Generate(source, kSamplerEmaxI, bank, wavs, &count).ok()) << c.mode;
    EXPECT_EQ(KeyOfSound(bank, 25), c.keys[0]) << c.mode;
    EXPECT_EQ(KeyOfSound(bank, 30), c.keys[1]) << c.mode;
    EXPECT_EQ(KeyOfSound(bank, 2), c.keys[2]) << c.mode;
  }
}

TEST_F(Sp12ToInternalTest, AnSp12TargetKeepsTheMidiKeyOrderAndTheDefaultDecay) {
  SoundImage image;
  image.Words(40, 0).RamSound(0, 0, 20).RamSound(7, 20, 20).GlobalDecay(12);
  const BankRecord source = Load(image);
  InternalBank bank;
  WavRecordList wavs{NewWavRecord(ctx)};
  std::int32_t count = 0;
  ASSERT_TRUE(Generate(source, kSamplerSp12, bank, wavs, &count).ok());
  // Sounds 0 and 7 land on neighbouring keys: the order is kept, the six empty sounds between them
  // are not.
  EXPECT_EQ(KeyOfSound(bank, 0), 15);
  EXPECT_EQ(KeyOfSound(bank, 7), 16);
  EXPECT_EQ(bank.presets.front().preset->sp12DefaultDecay, 12);
  // The tuned mark that the conversion back reads.
  EXPECT_EQ(VoiceTuning(bank.voices.front()), 1);
}

TEST_F(Sp12ToInternalTest, AShortSampleGetsNoWavAndMakesTheBankInvalid) {
  SoundImage image;
  image.Words(22, 0).RamSound(0, 0, 20).RamSound(1, 20, 2);
  const BankRecord source = Load(image);
  ASSERT_EQ(source.samples.size(), 2u);
  ASSERT_EQ(source.samples[1].status, kStatusShort);
  InternalBank bank;
  WavRecordList wavs{NewWavRecord(ctx)};
  std::int32_t count = 0;
  ASSERT_TRUE(Generate(source, kSamplerEmaxI, bank, wavs, &count).ok());
  // One sample that is too short does not fail the call. It keeps its entry, marked empty, so the
  // positions of the other samples do not move; only the bank's status tells that something is
  // lacking.
  EXPECT_EQ(count, 1);
  ASSERT_EQ(bank.samples.size(), 2u);
  EXPECT_EQ(bank.samples[1].status, kItemEmpty);
  EXPECT_EQ(bank.status, kItemInvalid);
}

TEST_F(Sp12ToInternalTest, ASoundPlayingAWindowOfItsSampleGetsItsOwnSettings) {
  SoundImage image;
  // Sound 0 plays all 40 words and sound 1 a part of the same words. The part is expressed by the
  // voice's own start and length, while both point to one WAV file, so no second file is written.
  image.Words(40, 0).RamSound(0, 0, 40).Table(1, 0, 40).Sound(1, 0x18, 16 << 3 | 7, 10, 20, 0, 2);
  const BankRecord source = Load(image);
  InternalBank bank;
  WavRecordList wavs{NewWavRecord(ctx)};
  std::int32_t count = 0;
  ASSERT_TRUE(Generate(source, kSamplerEmaxI, bank, wavs, &count).ok());
  ASSERT_EQ(bank.voices.size(), 2u);
  EXPECT_EQ(bank.voices[1].parameters[kVoiceOwnSampleUsed], 1);
  EXPECT_LT(bank.voices[1].ownSample.length, bank.samples[0].length);
  EXPECT_GT(bank.voices[1].ownSample.start, bank.samples[0].start);
  EXPECT_EQ(bank.voices[1].ownSample.wavPath, bank.samples[0].wavPath);
}

TEST_F(Sp12ToInternalTest, VoicegroupsKeepTheKeyOfDecayedAndUntunedSounds) {
  InternalVoice voice;
  (void)InitVoice(ctx, 3, &voice);
  BankVoice sound;
  sound.params[kSp12SlotTuning] = 16;
  // The decayed mark must make no difference here: with the neutral tuning 16 the original key
  // stays the key that was passed in.
  for (const int decayed : {0, 1}) {
    sound.params[kSp12SlotDecayed] = decayed;
    InternalVoicegroup g;
    ASSERT_TRUE(BuildSp12Voicegroup(ctx, 1, &sound, voice, 20, &g).ok());
    EXPECT_EQ(g.priSlot[1], 20) << decayed;
    EXPECT_EQ(g.priVoice, 3);
  }
}

// A sound tuned 12 semitones down (tuning 4) and an untuned one, read into
// the internal bank for the families that play one sound per key: the key
// of each moves its sample from the voicegroup's original key, so the tuned
// one plays an octave down there and the untuned one at its own pitch. The
// SP-12 reads the tuning back from the original key of a voice that keeps
// its pitch.
TEST_F(Sp12ToInternalTest, ATunedSoundPlaysAtItsTuningOnItsKey) {
  Prefs().KeyAssignmentMode = 3;
  Prefs().KeyAssignmentFirstKey = 15;
  SoundImage image;
  image.Words(40, 0).RamSound(0, 0, 20, 4).RamSound(1, 20, 20);
  const BankRecord source = Load(image);
  for (const int target : {kSamplerSoundFont.value(), kSamplerEmaxII.value(), kSamplerEmulatorIII.value(), kSamplerSp12.value()}) {
    SCOPED_TRACE(target);
    InternalBank bank;
    WavRecordList wavs{NewWavRecord(ctx)};
    std::int32_t count = 0;
    ASSERT_TRUE(Generate(source, target, bank, wavs, &count).ok());
    ASSERT_EQ(bank.presets.size(), 1u);
    const InternalPreset& p = *bank.presets.front().preset;
    std::map<int, int> semitones; // by sound: what its key plays, from the original key
    for (const int sound : {0, 1}) {
      const int key = KeyOfSound(bank, sound);
      ASSERT_GE(key, 0);
      // The number in the key map is used as an index into voicegroups, which works because group
      // n is stored at position n. The check for a key of at least 0 has to come before, since
      // KeyOfSound returns -1 for a sound without a key.
      const InternalVoicegroup& g = p.voicegroups[static_cast<std::size_t>(p.keyMap[static_cast<std::size_t>(key)])];
      // A voice with transposition 1 keeps its pitch on every key and counts as 0. Otherwise the
      // distance from the original key is what sounds: if sound 0 is on key 15, its original key
      // has to be 27, and 15 - 27 = -12.
      semitones[sound] = g.priSlot[kVoiceSlotTransposition] == 1 ? 0 : key - g.priSlot[kVoiceSlotOriginalKey];
      if (target == kSamplerSp12.value()) {
        EXPECT_EQ(g.priSlot[kVoiceSlotTransposition], 1);
        EXPECT_EQ(key - g.priSlot[kVoiceSlotOriginalKey], sound == 0 ? -12 : 0);
      }
    }
    // Left out for the SP-12, where both voices keep their pitch and the map holds only zeros;
    // there the tuning was checked above through the original key.
    if (target != kSamplerSp12.value()) {
      EXPECT_EQ(semitones, (std::map<int, int>{{0, -12}, {1, 0}}));
    }
  }
}

} // namespace
} // namespace qorv
