/*
 * Runs the passes that mark what exceeds a sampler model's limits, on small banks built item by
 * item. A bank links by number: a preset's voicegroups name voices, and a voice names its sample
 * in a parameter. A pass writes its reason into the status fields, and the tests follow that
 * reason from sample to voice, voicegroup and preset, or from a rejected preset down to what it
 * alone uses. Marks stay in the bank between calls, so a test that runs a second pass resets the
 * statuses it depends on. The last test compares a pass object kept over many changes with a fresh
 * pass after each change.
 */
#include "internal/emu3/emu3_limit_passes.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "base/call_context.h"
#include "records/internal_bank.h"

namespace qorv {
namespace {

// Items are added in call order, so the tests look them up by list position while the items refer
// to one another by number. With numbers from 1, voice 100 is bank.voices[99].
class EiiiLimitPassesTest : public ::testing::Test {
protected:
  // Samples are mono unless a test changes the channels afterwards, and a length counts points,
  // one word each.
  void Sample(std::int32_t number, std::int32_t length, std::int32_t rate = 44100) {
    InternalSample s;
    s.number = number;
    s.channels = 1;
    s.length = length;
    s.sampleRate = rate;
    s.status = kItemValid;
    bank.samples.push_back(s);
  }
  void Voice(std::int32_t number, std::int32_t sample) {
    InternalVoice v;
    v.number = number;
    v.parameters[kVoiceSampleNumber] = sample;
    bank.voices.push_back(v);
  }
  // A preset whose voicegroup g plays voice voices[g].
  void Preset(std::int32_t number, const std::vector<std::int32_t>& voices) {
    InternalPreset p;
    p.number = number;
    for (std::size_t g = 0; g < voices.size(); ++g) {
      InternalVoicegroup group;
      group.number = static_cast<std::int32_t>(g);
      group.priVoice = voices[g];
      p.voicegroups.push_back(group);
      // A group beyond the last key wraps to the first keys and takes them over, so a preset may
      // have more groups than keys without writing past the map.
      p.keyMap[g % kPresetKeyCount] = static_cast<std::int32_t>(g);
    }
    PresetNode node;
    node.preset = p;
    bank.presets.push_back(node);
  }
  // Takes a position in the list, not a preset number, and requires that the place holds a preset.
  const InternalPreset& P(std::size_t i) const { return *bank.presets[i].preset; }

  CallContext ctx;
  InternalBank bank;
};

TEST_F(EiiiLimitPassesTest, ASampleTooLargeAtTheMinimumRateMarksWhatUsesIt) {
  Sample(1, 5000000);
  Sample(2, 1000);
  Voice(1, 1);
  Voice(2, 2);
  Preset(0, {1, 2});
  Preset(1, {2});
  // 5,000,000 points at 44100 Hz become 2,500,000 at the minimum rate of 22050, and 50 words come
  // on top. Preset 0 is rejected although its second voice is fine; preset 1 uses only that voice
  // and stays valid.
  ASSERT_TRUE(MarkOversizedEiiiSamples(ctx, bank, 22050, 30).ok());
  EXPECT_EQ(bank.samples[0].status, kItemSampleTooLarge) << "2,500,050 words on the 4 MB model";
  EXPECT_EQ(bank.voices[0].status, kItemSampleTooLarge);
  EXPECT_EQ(P(0).voicegroups[0].status, kItemSampleTooLarge);
  EXPECT_EQ(P(0).status, kItemSampleTooLarge);
  EXPECT_EQ(P(1).status, kItemValid);
  EXPECT_EQ(bank.samples[1].status, kItemValid);
  // A 10000 Hz sample is measured at its own rate, on the 8 MB model it fits.
  bank.samples[0].status = kItemValid;
  // The minimum rate does not raise a lower one: the sample counts about 3,000,000 words.
  // Converted up to 22050 Hz it would take 6,615,000, more than the 4,194,304 words of 8 MB.
  bank.samples[0].sampleRate = 10000;
  bank.samples[0].length = 3000000;
  bank.voices[0].status = kItemValid;
  ASSERT_TRUE(MarkOversizedEiiiSamples(ctx, bank, 22050, 31).ok());
  EXPECT_EQ(bank.samples[0].status, kItemValid);
}

TEST_F(EiiiLimitPassesTest, APresetWithTooManySamples) {
  std::vector<std::int32_t> voices;
  for (std::int32_t n = 1; n <= 100; ++n) {
    Sample(n, 100);
    Voice(n, n);
    voices.push_back(n);
  }
  Preset(0, voices);
  Preset(1, {100});
  // Preset 0 names 100 different samples and preset 1 just the last of them. An item takes the
  // preset's reason only if no usable preset needs it, which is why voice 100 and its sample stay
  // valid.
  ASSERT_TRUE(MarkEiiiPresetsWithTooManySamples(ctx, bank, 31).ok());
  EXPECT_EQ(P(0).status, kEiiiTooManySamples);
  EXPECT_EQ(bank.voices[0].status, kEiiiTooManySamples) << "used by the rejected preset only";
  EXPECT_EQ(bank.voices[99].status, kItemValid) << "also used by a usable preset";
  EXPECT_EQ(bank.samples[99].status, kItemValid);
  EXPECT_EQ(P(1).status, kItemValid);
}

TEST_F(EiiiLimitPassesTest, ParameterOverflowGivesTheVoicegroupsThePresetsReason) {
  Sample(1, 100);
  std::vector<std::int32_t> voices;
  for (std::int32_t n = 0; n < 88; ++n) {
    Voice(n, 1);
    voices.push_back(n);
  }
  for (int i = 0; i < 12; ++i) Preset(i, voices); // 88 voicegroups of their own voice each
  Preset(20, {0});
  bank.presets[0].preset->voicegroups[0].status = 1;
  // The twelve presets together take 12 x 4718 = 56616 bytes, yet none is marked, since each is
  // measured on its own.
  ASSERT_TRUE(MarkPresetsOverParameterMemory(ctx, bank, 31, 0).ok());
  // 142 + 88 x 4 + 88 x 48 = 4718 bytes each: every preset fits alone.
  EXPECT_EQ(P(0).status, kItemValid);

  // One preset of status 500: its voicegroups take 500.
  bank.presets[1].preset->status = 500;
  // A reason the preset already has is handed down to its voicegroups, although its 4718 bytes
  // would fit.
  ASSERT_TRUE(MarkPresetsOverParameterMemory(ctx, bank, 31, 0).ok());
  EXPECT_EQ(P(1).voicegroups[5].status, 500);
  EXPECT_EQ(P(0).voicegroups[5].status, kItemValid);
}

TEST_F(EiiiLimitPassesTest, SampleMemoryCountsStereoOnlyWhenAsked) {
  Sample(1, 1200000);
  Sample(2, 1200000);
  Sample(3, 1200000);
  bank.samples[0].channels = 2;
  Voice(1, 1);
  Voice(2, 2);
  Voice(3, 3);
  Preset(0, {1, 2, 3});
  // The last argument decides whether a stereo sample counts for both channels. 8 MB hold
  // 4,194,304 words, which lies between the two totals checked here.
  ASSERT_TRUE(MarkPresetsOverSampleMemory(ctx, bank, 44100, 31, 0).ok());
  EXPECT_EQ(P(0).status, kItemValid) << "3.6 million words fit the 8 MB model";
  ASSERT_TRUE(MarkPresetsOverSampleMemory(ctx, bank, 44100, 31, 1).ok());
  EXPECT_EQ(P(0).status, 502) << "4.8 million words with the stereo sample doubled";
  EXPECT_EQ(bank.voices[0].status, 502);
}

TEST_F(EiiiLimitPassesTest, TheFirstItemOfANumberIsTheOneThatCounts) {
  // Two samples and two voices under one number each: the passes look at the
  // first of each, and mark only what that reaches.
  Sample(1, 1000);
  Sample(1, 5000000);
  Sample(2, 5000000);
  Voice(7, 1);
  Voice(7, 2);
  Preset(0, {7});
  // The voice at position 1 is marked by way of its own sample even though no preset can reach it,
  // because the number 7 finds the voice before it.
  ASSERT_TRUE(MarkOversizedEiiiSamples(ctx, bank, 22050, 30).ok());
  EXPECT_EQ(P(0).status, kItemValid) << "the first sample 1 is small";
  EXPECT_EQ(bank.voices[0].status, kItemValid);
  EXPECT_EQ(bank.voices[1].status, kItemSampleTooLarge) << "the second voice 7 plays sample 2";
  // Clears the marks of the first pass, which would otherwise be mistaken for those of the memory
  // pass.
  for (InternalSample& s : bank.samples) s.status = kItemValid;
  for (InternalVoice& v : bank.voices) v.status = kItemValid;
  // This pass also marks items that no preset reaches, so the hidden duplicates end up with a
  // status other than valid while the first ones keep theirs.
  ASSERT_TRUE(MarkPresetsOverSampleMemory(ctx, bank, 22050, 30, 0).ok());
  EXPECT_EQ(P(0).status, kItemValid);
  EXPECT_EQ(bank.voices[0].status, kItemValid);
  EXPECT_EQ(bank.samples[0].status, kItemValid);
  EXPECT_NE(bank.voices[1].status, kItemValid) << "no preset reaches the second voice 7";
  EXPECT_NE(bank.samples[1].status, kItemValid) << "nor the second sample 1";
}

// A pass kept over changes of statuses and slots marks as a fresh pass of
// the bank as it then is, change after change.
TEST_F(EiiiLimitPassesTest, AKeptMemoryPassMarksAsAFreshOne) {
  Sample(1, 1200000);
  Sample(2, 1200000);
  Sample(3, 1200000);
  Sample(4, 2000000);
  bank.samples[0].channels = 2;
  Voice(1, 1);
  Voice(2, 2);
  Voice(3, 3);
  Voice(4, 4);
  Voice(5, 2);
  Preset(0, {2, 3});
  Preset(1, {3, 4});
  Preset(2, {5});
  // Resets every status but leaves the slots as they are, so a step can undo marks without undoing
  // the change before it.
  const auto setAllValid = [](InternalBank& b) {
    for (PresetNode& n : b.presets) {
      n.preset->status = kItemValid;
      for (InternalVoicegroup& g : n.preset->voicegroups) g.status = kItemValid;
    }
    for (InternalVoice& v : b.voices) v.status = kItemValid;
    for (InternalSample& s : b.samples) s.status = kItemValid;
  };
  // The steps build on one another and on the marks left by earlier runs. With voice 1 in its
  // first slot preset 0 needs 2.4 + 1.2 = 3.6 million words and fits; voice 4 adds 2.0 million,
  // and 5.6 million do not. Putting the slots back leaves 2.4 million. No step adds or removes an
  // item.
  const struct {
    const char* what;
    std::function<void(InternalBank&)> change;
  } steps[] = {
      {"as built", [](InternalBank&) {}},
      {"a slot plays the stereo sample", [](InternalBank& b) { b.presets[0].preset->voicegroups[0].priVoice = 1; }},
      {"all usable again", setAllValid},
      {"the larger sample joins", [](InternalBank& b) { b.presets[0].preset->voicegroups[1].secVoice = 4; }},
      {"a voice set aside", [](InternalBank& b) { b.voices[0].status = 600; }},
      {"the slot back, all usable",
       [&](InternalBank& b) {
         b.presets[0].preset->voicegroups[0].priVoice = 2;
         b.presets[0].preset->voicegroups[1].secVoice = -1;
         setAllValid(b);
       }},
      {"a preset unusable", [](InternalBank& b) { b.presets[1].preset->status = 500; }},
  };
  // Built once, before the first change, and bound to this bank. Whatever it keeps must not go
  // stale when slots and statuses change under it.
  SampleMemoryPass kept(bank, 44100, 31, 1);
  for (const auto& step : steps) {
    step.change(bank);
    // The copy is taken after the change and before the kept pass runs, because Run marks the bank
    // itself. Taken later, the fresh pass would start from marks already set.
    InternalBank fresh = bank;
    ASSERT_TRUE(kept.Run(ctx).ok()) << step.what;
    ASSERT_TRUE(MarkPresetsOverSampleMemory(ctx, fresh, 44100, 31, 1).ok()) << step.what;
    for (std::size_t i = 0; i < bank.presets.size(); ++i) {
      EXPECT_EQ(P(i).status, fresh.presets[i].preset->status) << step.what << " preset " << i;
      for (std::size_t g = 0; g < P(i).voicegroups.size(); ++g)
        EXPECT_EQ(P(i).voicegroups[g].status, fresh.presets[i].preset->voicegroups[g].status) << step.what;
    }
    for (std::size_t v = 0; v < bank.voices.size(); ++v)
      EXPECT_EQ(bank.voices[v].status, fresh.voices[v].status) << step.what << " voice " << v;
    for (std::size_t n = 0; n < bank.samples.size(); ++n)
      EXPECT_EQ(bank.samples[n].status, fresh.samples[n].status) << step.what << " sample " << n;
  }
  // The comparison alone would also hold if both passes were wrong in the same way, so the outcome
  // of the last step is checked outright.
  EXPECT_EQ(P(0).status, kItemValid);
  EXPECT_EQ(P(1).status, 500);
}

} // namespace
} // namespace qorv
