/*
 * Checks how the keys of an internal preset become the 32 sounds of an SP-12 preset, and how one
 * voice is turned into a sound. Keys builds a bank with a chosen voice on each key or key area,
 * Options selects the key range, and Build runs the whole preset through
 * BuildSp12SoundsFromPreset. Two tests call ConvertVoiceToSp12Sound directly, to try single voice
 * parameters without a preset around them. Preferences steer part of the conversion, so the tests
 * that depend on them set them first.
 */
#include "internal/sp12/sp12_sounds_from_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/process_state.h"
#include "internal/bank_builder.h"
#include "samplers/sp12/sp12_records.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using testing::BankBuilder;
using testing::MapKeys;

class Sp12SoundsFromKeysTest : public ::testing::Test {
protected:
  // State is reset before and after each test, since tests change Prefs() and do not put the old
  // values back.
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;

  // Voice (and sample) n on keys first + n * span .. + span - 1, voicegroup n + 1;
  // a voice of -1 leaves its keys to nothing.
  static InternalBank Keys(int first, const std::vector<int>& voices, int span = 1) {
    CallContext c;
    BankBuilder b(c);
    InternalPreset& p = b.Preset(0);
    for (std::size_t i = 0; i < voices.size(); ++i) {
      const int n = voices[i];
      if (n < 0) continue;
      b.Sample(n);
      InternalVoice& v = b.Voice(n, n);
      v.sourceVoiceNumber = n;
      // Parameter 25 is the attenuation and 26 the tuning in cents, as the table of the tuning
      // test uses them. At zero the voice plays at full volume and in tune on its first key.
      v.parameters[25] = 0;
      v.parameters[26] = 0;
      InternalVoicegroup g;
      (void)InitVoicegroup(c, n + 1, &g);
      g.priVoice = n;
      // The keys follow the position in the list, so a voice of -1 still uses up its span and
      // leaves a gap. With first 15 and voices 0, -1, 2, voice 2 lands on key 17 and key 16 stays
      // silent. The lowest key is also the original key, from which the voice is transposed.
      const int low = first + static_cast<int>(i) * span;
      g.priSlot[1] = low;
      InternalPreset& preset = b.PresetAt(0);
      preset.voicegroups.push_back(g);
      MapKeys(preset, low, low + span - 1, n + 1);
    }
    (void)p;
    return b.bank;
  }
  static std::vector<int> Range(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
  }
  static Sp12ConversionOptions Options(int low, int high) {
    Sp12ConversionOptions o;
    o.keysMode = o.soundsMode = 1;
    o.lowKey = low;
    o.highKey = high;
    return o;
  }
  Sp12PresetSounds Build(const InternalBank& bank, const Sp12ConversionOptions& o) {
    Sp12PresetSounds out;
    const ResultRecord r = BuildSp12SoundsFromPreset(ctx, bank, *bank.presets.front().preset, o, &out);
    EXPECT_TRUE(r.ok()) << r.text;
    // The preset always comes back with 32 sounds, however few were made from keys; soundsMade
    // tells how many were.
    EXPECT_EQ(out.sounds.size(), 32u);
    return out;
  }
};

TEST_F(Sp12SoundsFromKeysTest, ThirtyTwoKeysFillTheSoundsInKeyOrder) {
  const InternalBank bank = Keys(15, Range(32));
  const Sp12PresetSounds out = Build(bank, Options(15, 46));
  EXPECT_EQ(out.soundsMade, 32);
  for (int i = 0; i < 32; ++i) {
    const BankVoice& s = out.sounds[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.number, i);
    EXPECT_EQ(s.params[kSp12SlotSampleNumber], i) << i;
    EXPECT_EQ(s.sourceLowKey, 15 + i);
  }
}

TEST_F(Sp12SoundsFromKeysTest, AKeyAreaBecomesOneSoundEndingAfterItsKeys) {
  const InternalBank bank = Keys(20, {0}, 8);
  Sp12ConversionOptions o = Options(15, 46);
  o.keyAreasMode = 1;
  const Sp12PresetSounds out = Build(bank, o);
  EXPECT_EQ(out.soundsMade, 1);
  EXPECT_EQ(out.sounds[0].sourceLowKey, 20);
  // The high key is the first one after the area: 8 keys from 20 are 20 to 27, so it is 28.
  EXPECT_EQ(out.sounds[0].sourceHighKey, 28);
}

TEST_F(Sp12SoundsFromKeysTest, UserSoundsOnlyStopAfterSoundThirtyOne) {
  // An empty preset shows what sound 0 holds when no key reaches it; the cases below must leave it
  // the same.
  const BankVoice factoryBass = [&] {
    const Sp12PresetSounds none = Build(Keys(15, {}), Options(15, 46));
    return none.sounds[0];
  }();
  // Sounds are filled from 24 to 31, which leaves room for 8. The first case offers 12 voices and
  // stops after 8. In the second, keepRelative keeps the gaps, so the first 8 keys stand for the 8
  // sounds; two of them are empty and 6 sounds are made.
  const struct {
    int keepRelative;
    std::vector<int> voices;
    int made;
  } cases[] = {{0, Range(12), 8}, {1, {0, -1, 2, 3, -1, 5, 6, 7, 8, 9, 10, 11}, 6}};
  for (const auto& c : cases) {
    Sp12ConversionOptions o = Options(15, 46);
    o.startAtUser = o.userOnly = 1;
    o.keepRelative = c.keepRelative;
    const Sp12PresetSounds out = Build(Keys(15, c.voices), o);
    EXPECT_EQ(out.soundsMade, c.made) << c.keepRelative;
    // No gap carries a sound into the factory slots.
    EXPECT_EQ(out.sounds[0], factoryBass) << c.keepRelative;
    EXPECT_EQ(out.sounds[24].params[kSp12SlotSampleNumber], 0);
  }
}

TEST_F(Sp12SoundsFromKeysTest, TuningDecayAndVolumeOfOneVoice) {
  // Tuning 16 is the untouched pitch and each step is a semitone: 130 cents round to 1 and give
  // 17, while 24 keys above the original would give 40 and stop at 31. The rows with tuning 16 are
  // marked decayed, the others not. The last three fields have defaults so that rows can leave
  // them out; a new field belongs at the end, or the values of every row shift.
  const struct {
    int cents, keyAbove, attenuation, hold, decay, release;
    int decayed, tuning, rounded, volume, decayValue;
    int scaled = 0, off = 0; // pitch by another step than a semitone; plays off the source's pitch
    int sustain = 0;         // thousandths of a percent: silent after the decay
  } cases[] = {
      {130, 0, 0, 0, 0, 0, 0, 17, 1, 15, 0, 0, 1},     // +130 cents: one semitone, rounded, 30 cents off
      {20, 0, 20, 0, 0, 0, 1, 16, 0, 5, 0, 0, 1},      // +20 cents: decayed, so 20 off
      {10, 0, 0, 0, 0, 0, 1, 16, 0, 15, 0, 0, 0},      // +10 cents: decayed, near enough
      {0, 24, 0, 0, 0, 0, 0, 31, 1, 15, 0, 0, 1},      // two octaves up: clamped to +15
      {0, 0, 0, 100, 300, 2000, 1, 16, 0, 15, 24},     // decayed with the longest time
      {0, 0, 0, 0, 0, 0, 1, 16, 0, 15, 0, 1, 1},       // the keys of a scale tuning play off
      {0, 0, 0, 100, 300, 2000, 1, 16, 0, 15, 31, 0, 0, 100000}, // held while the key is: the longest decay
      {0, 0, 0, 0, 0, 0, 1, 16, 0, 15, 31, 0, 0, 50000},        // a sustain at half the level, still heard
  };
  Prefs().DecaySource = 0;
  for (const auto& c : cases) {
    InternalSample sample;
    sample.number = 0;
    sample.status = kItemValid;
    InternalVoice voice;
    (void)InitVoice(ctx, 0, &voice);
    VoiceSample(voice) = 0;
    voice.parameters[26] = c.cents;
    voice.parameters[25] = c.attenuation;
    voice.parameters[1] = c.hold;
    voice.parameters[2] = c.decay;
    voice.parameters[4] = c.release;
    voice.parameters[3] = c.sustain;
    voice.keyScaledPitch = c.scaled;
    InternalVoicegroup g;
    g.priVoice = 0;
    g.priSlot[1] = 30;
    Sp12VoiceConversion how;
    how.key = 30 + c.keyAbove;
    std::array<std::int32_t, 8> counts{};
    BankVoice sound;
    // Starts at -1, a value no row expects, so a call that leaves it unset fails the check.
    int rounded = -1;
    std::int32_t tuned = 0;
    ASSERT_TRUE(ConvertVoiceToSp12Sound(ctx, how, voice, g, sample, &sound, &rounded, &tuned, counts).ok());
    EXPECT_EQ(sound.params[kSp12SlotDecayed], c.decayed) << c.cents << " " << c.keyAbove;
    EXPECT_EQ(sound.params[kSp12SlotTuning], c.tuning) << c.cents << " " << c.keyAbove;
    EXPECT_EQ(rounded, c.rounded) << c.cents << " " << c.keyAbove;
    EXPECT_EQ(sound.params[kSp12SlotVolume], c.volume) << c.attenuation;
    EXPECT_EQ(sound.params[kSp12SlotDecay], c.decayValue) << c.release;
    EXPECT_EQ(sound.params[kSp12SlotPitchOff], c.off) << c.cents << " " << c.keyAbove << " " << c.scaled;
  }
}

// A tuning the SP-12's semitones round by a few cents plays in tune and
// leaves the preset's tunings exact; one rounded 16 cents or more does not.
TEST_F(Sp12SoundsFromKeysTest, OnlyATuningThatPlaysOffIsNotExact) {
  // What counts is the distance to the nearest semitone: 105 and -110 cents are 5 and 10 off and
  // stay exact, while 130, 150 and -125 are 30, 50 and 25 off.
  for (const auto& [cents, exact] : {std::pair{0, 1}, {105, 1}, {-110, 1}, {130, 0}, {150, 0}, {-125, 0}}) {
    InternalBank bank = Keys(15, {0});
    bank.voices.front().parameters[26] = cents;
    const Sp12PresetSounds out = Build(bank, Options(15, 46));
    EXPECT_EQ(out.exactTuning, exact) << cents;
  }
}

TEST_F(Sp12SoundsFromKeysTest, TheFilterRuleSpreadsBassVoicesOverTheFilteredOutputs) {
  Prefs().OutputChannelAssignment = 1;
  InternalSample sample;
  sample.status = kItemValid;
  InternalVoice voice;
  (void)InitVoice(ctx, 0, &voice);
  voice.parameters[19] = 800;
  voice.parameters[31] = 0;
  InternalVoicegroup g;
  g.priVoice = 0;
  std::array<std::int32_t, 8> counts{};
  std::vector<int> channels;
  // Voice, voicegroup and sample stay the same, so the alternating outputs come from what differs
  // between calls: the sound number, and the counts, which are declared outside the loop and go
  // into all four calls.
  for (int i = 0; i < 4; ++i) {
    BankVoice sound;
    Sp12VoiceConversion how;
    how.soundNumber = i;
    ASSERT_TRUE(ConvertVoiceToSp12Sound(ctx, how, voice, g, sample, &sound, nullptr, nullptr, counts).ok());
    channels.push_back(sound.params[kSp12SlotOutputChannel]);
  }
  EXPECT_EQ(channels, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(Sp12SoundsFromKeysTest, DefaultDecayFromTheTunedSounds) {
  // Decay indexes 5, 9, 10 and 13 have envelope times 188, 308, 338 and 440 ms.
  const struct {
    int rule;
    std::vector<int> times;
    int decay;
  } cases[] = {{2, {338, 440}, 12}, {3, {188, 188, 308, 308}, 9}};
  Prefs().DecaySource = 3; // always tuned
  for (const auto& c : cases) {
    // Rule 2 gives 12 for the indexes 10 and 13, whose middle is 11.5. Rule 3 gives 9 for 5, 5, 9,
    // 9: not the middle, which is 7, but the larger of two indexes that occur equally often.
    Prefs().SoundTuneOrDecay = c.rule;
    InternalBank bank = Keys(15, Range(static_cast<int>(c.times.size())));
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      auto& p = bank.voices[i].parameters;
      // Hold, decay and release get the same time and the sustain is zero, so the result does not
      // hang on which of the three is used.
      p[1] = p[2] = p[4] = c.times[i];
      p[3] = 0;
    }
    EXPECT_EQ(Build(bank, Options(15, 46)).defaultDecay, c.decay) << c.rule;
  }
}

} // namespace
} // namespace qorv
