/*
 * Tests passes that change a bank in place, and one query about a voice's sample. Some passes mark
 * samples, voices, voicegroups and presets by how they refer to each other; others add voices and
 * repoint the voicegroups. The tests set the starting statuses or parameters, run the pass and
 * read the result from the same bank. The size check needs the program's services in its context,
 * and the chorus test resets the shared preferences first.
 */
#include "internal/marking_passes.h"

#include <gtest/gtest.h>

#include "app/program_wiring.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_builder.h"
#include "internal/bank_fields.h"
#include "internal/emu2/emu2_sample_size.h"
#include "internal/layer_passes.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using testing::BankBuilder;

TEST(MarkingPassesTest, UsedItemsAreThoseOfValidPresets) {
  CallContext ctx;
  BankBuilder b(ctx);
  for (int s = 0; s < 9; ++s) b.Sample(s);
  // Voice 3 plays sample 7 instead of the sample of its own number, so the marks must follow the
  // stored reference: sample 7 stays valid and sample 3 becomes unused.
  for (int v = 0; v < 5; ++v) b.Voice(v, v == 3 ? 7 : v);
  b.bank.voices[4].status = kItemInvalid;
  b.bank.samples[4].status = kItemMissingSample;
  b.Preset(0, {{3, -1}});
  b.Preset(1, {{0, 1}}).status = kItemInvalid;
  // Preset 2 is valid and so reaches voice 4 and sample 4. That only spares them the unused mark;
  // it does not repair the statuses they already had.
  b.Preset(2, {{4, -1}});
  ASSERT_TRUE(MarkUsedItems(ctx, b.bank).ok());
  EXPECT_EQ(b.PresetAt(0).status, kItemValid);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].status, kItemValid);
  EXPECT_EQ(b.bank.voices[3].status, kItemValid);
  EXPECT_EQ(b.bank.samples[7].status, kItemValid);
  EXPECT_EQ(b.PresetAt(1).status, kItemUnused);
  EXPECT_EQ(b.PresetAt(1).voicegroups[0].status, kItemUnused);
  for (int v : {0, 1}) EXPECT_EQ(b.bank.voices[static_cast<std::size_t>(v)].status, kItemUnused);
  EXPECT_EQ(b.bank.voices[4].status, kItemInvalid) << "reached: it keeps its status";
  EXPECT_EQ(b.bank.samples[4].status, kItemMissingSample);
  for (int s : {0, 1, 2, 3, 5, 6, 8}) EXPECT_EQ(b.bank.samples[static_cast<std::size_t>(s)].status, kItemUnused) << s;
}

TEST(MarkingPassesTest, MissingReferencesReachUpToTheBank) {
  CallContext ctx;
  BankBuilder b(ctx);
  // An unused sample counts as missing here: the voice gets kItemMissingSample, not the sample's
  // own status, and that mark climbs to the voicegroup, preset and bank.
  b.Sample(0).status = kItemUnused;
  b.Voice(0, 0);
  b.Preset(0, {{0, -1}});
  b.Preset(1, {{-1, -1}});
  ASSERT_TRUE(MarkMissingReferences(ctx, b.bank).ok());
  EXPECT_EQ(b.bank.voices[0].status, kItemMissingSample);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].status, kItemMissingSample);
  EXPECT_EQ(b.PresetAt(0).status, kItemMissingSample);
  EXPECT_EQ(b.PresetAt(1).voicegroups[0].status, kItemValid) << "an empty voicegroup is not marked";
  EXPECT_EQ(b.PresetAt(1).status, kItemMissingSample) << "but it does not make its preset usable";
  EXPECT_EQ(b.bank.status, kItemMissingSample);
}

TEST(MarkingPassesTest, KeyRangesAndUnusedItems) {
  CallContext ctx;
  BankBuilder b(ctx);
  b.Sample(0).status = kItemMissingSample;
  b.Sample(1);
  b.Voice(0, 0);
  b.Voice(1, 1);
  InternalPreset& p = b.Preset(0, {{0, 1}});
  // Every key points to voicegroup 0, so the range 0 to 87 finds it and the statuses stay. The
  // range 88 to 87 holds no key, and the voicegroup becomes unused along with voice 0 and sample
  // 1.
  p.keyMap.fill(0);
  ASSERT_TRUE(MarkItemsOutsideKeyRange(ctx, kSamplerEmaxI, b.bank, 0, 87).ok());
  EXPECT_EQ(b.bank.voices[1].status, kItemValid);
  EXPECT_EQ(b.bank.samples[0].status, kItemMissingSample);
  ASSERT_TRUE(MarkItemsOutsideKeyRange(ctx, kSamplerEmaxI, b.bank, 88, 87).ok());
  EXPECT_EQ(p.voicegroups[0].status, kItemUnused);
  EXPECT_EQ(b.bank.voices[0].status, kItemUnused);
  EXPECT_EQ(b.bank.samples[1].status, kItemUnused);
  EXPECT_EQ(p.status, kItemValid) << "presets are left";

  BankBuilder c(ctx);
  // kItemKept gives no protection: voice 0 and sample 0 are reached by no preset and take the
  // status passed in, here 611.
  c.Sample(0).status = kItemKept;
  c.Sample(1);
  c.Voice(0, 0).status = kItemKept;
  c.Voice(1, 1);
  c.Preset(0, {{1, -1}});
  ASSERT_TRUE(MarkUnusedVoicesAndSamples(ctx, c.bank, 611).ok());
  EXPECT_EQ(c.bank.voices[0].status, 611);
  EXPECT_EQ(c.bank.samples[0].status, 611);
  EXPECT_EQ(c.bank.voices[1].status, kItemValid);
}

TEST(MarkingPassesTest, OversizedSamplesAndWhatOnlyTheyServe) {
  // The target's family measures its samples.
  CallContext ctx{.services = &ProgramServices()};
  SamplerTypeInfo info;
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerEmulatorII, -1, &info).ok());
  // The length at which a sample at the Emulator II's rate takes the limit.
  SampleInfo probe;
  probe.channels = 1;
  probe.sampleRate = 27778;
  probe.length = 1000;
  probe.status = kItemValid;
  std::int64_t size = 0;
  ASSERT_TRUE(ComputeTargetSampleSize(ctx, probe, 0, 27778, 1, nullptr, &size).ok());
  // size - 1000 is what the measuring adds to the probe's 1000 points, so atLimit is the longest
  // sample that still fits MaxSamplePoints. This holds as long as the addition does not depend on
  // the length.
  const std::int32_t atLimit = static_cast<std::int32_t>(info.MaxSamplePoints - (size - 1000));
  const struct {
    std::int32_t length, ownLength;
    int presetMode;
    std::int32_t sample, voice, group, preset;
  } cases[] = {
      {atLimit, 0, 0, kItemValid, kItemValid, kItemValid, kItemValid},
      {atLimit + 1, 0, 0, 501, 501, 501, 501},
      {atLimit + 1, 0, 1, 501, 501, 501, kItemValid},  // presets are left to the limit passes
      {1000, atLimit + 1, 0, 501, 501, 501, 501},       // a voice's own range counts
  };
  for (const auto& c : cases) {
    BankBuilder b(ctx);
    b.Sample(0, 1, c.length, 27778);
    InternalVoice& v = b.Voice(0, 0);
    // The voice gets a copy of the sample with another length, and the parameter makes that copy
    // count. In the last case the shared sample has just 1000 points, yet it is marked too, since
    // the only voice it serves is too long.
    if (c.ownLength > 0) {
      v.ownSample = b.bank.samples[0];
      v.ownSample.length = c.ownLength;
      v.parameters[kVoiceOwnSampleUsed] = 1;
    }
    b.Preset(0, {{0, -1}});
    ASSERT_TRUE(MarkOversizedSamples(ctx, b.bank, kSamplerEmulatorII, -1, 27778, c.presetMode).ok());
    EXPECT_EQ(b.bank.samples[0].status, c.sample) << c.length << " " << c.ownLength;
    EXPECT_EQ(b.bank.voices[0].status, c.voice) << c.length << " " << c.ownLength;
    EXPECT_EQ(b.PresetAt(0).voicegroups[0].status, c.group) << c.length << " " << c.ownLength;
    EXPECT_EQ(b.PresetAt(0).status, c.preset) << c.length << " " << c.ownLength;
  }
}

TEST(LayerPassesTest, OneVoicePerDistinctLayerSetting) {
  CallContext ctx;
  for (int strict : {0, 1}) {
    BankBuilder b(ctx);
    b.Sample(0);
    b.Voice(0, 0);
    // Voice 5 is played by nothing but holds the highest number, so the split voices are numbered
    // from 6.
    b.Voice(5, 0);
    InternalPreset& p = b.Preset(0, {{0, -1}, {0, -1}, {0, 0}});
    p.voicegroups[1].priSlot[1] = 40; // another original key
    p.voicegroups[2].priSubmix = 2;   // another output only
    // Without strict, another output alone makes no new voice and the third group keeps voice 0.
    // With it, the new voices 6 and 7 are placed directly after voice 0, before voice 5.
    ASSERT_TRUE(SplitVoicesByLayerSettings(ctx, b.bank, strict).ok());
    EXPECT_EQ(p.voicegroups[0].priVoice, 0);
    EXPECT_EQ(p.voicegroups[1].priVoice, 6);
    EXPECT_EQ(p.voicegroups[2].priVoice, strict == 1 ? 7 : 0);
    EXPECT_EQ(p.voicegroups[2].secVoice, 0);
    const std::vector<std::int32_t> expected = strict == 1 ? std::vector<std::int32_t>{0, 6, 7, 5}
                                                           : std::vector<std::int32_t>{0, 6, 5};
    EXPECT_EQ(b.VoiceNumbers(), expected) << "unplayed voice 5 stays at the end";
    EXPECT_EQ(b.bank.voiceCount, static_cast<std::int32_t>(expected.size()));
  }
}

TEST(LayerPassesTest, ChorusVoicesGetACompanionOnAFreeLayer) {
  CallContext ctx;
  Prefs() = Preferences{};
  BankBuilder b(ctx);
  b.Sample(0);
  InternalVoice& v = b.Voice(0, 0);
  v.parameters[29] = 1;
  v.parameters[30] = 16;
  v.name = std::string(31, 'N');
  b.Voice(1, 0);
  // Only the first voicegroup has its second layer free. The other already holds voice 1 there, so
  // it gets no companion and all becomes 0.
  b.Preset(0, {{0, -1}, {0, 1}});
  int all = -1;
  ASSERT_TRUE(AddChorusCompanionVoices(ctx, b.bank, &all).ok());
  EXPECT_EQ(all, 0) << "the second key area's SEC layer was taken";
  ASSERT_EQ(b.bank.voices.size(), 3u);
  const InternalVoice& c = b.bank.voices[2];
  EXPECT_EQ(c.number, 2);
  EXPECT_EQ(c.parameters[29], -2);
  EXPECT_EQ(c.name, "C-" + std::string(28, 'N'));
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].secVoice, 2);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].voiceMode, 1);
  EXPECT_EQ(b.bank.voiceCount, 3);
}

TEST(LayerPassesTest, TheChannelsOfAVoicesSampleOrWhyTheyCannotBeTold) {
  CallContext ctx;
  BankBuilder b(ctx);
  b.Sample(0, 2);
  b.Sample(1, 1);
  b.Sample(2, 2).status = kItemInvalid;
  b.Voice(0, 0);
  b.Voice(1, 1);
  b.Voice(2, 2);
  b.Voice(3, 9);
  b.Voice(4, 0).status = 500;
  // The voice is checked before its sample: voice 4 plays the valid two-channel sample 0 and still
  // fails with 928. Two channels give kind 2, one channel gives 0, and kind is set to 0 on errors
  // too.
  const struct {
    std::int32_t voice;
    int code, kind;
    const char* text;
  } cases[] = {
      {0, 0, 2, ""},
      {1, 0, 0, ""},
      {2, 930, 0, "Sample can not be verified because it is invalid."},
      {3, 929, 0, "Sample 9 not found in Emu sample list."},
      {4, 928, 0, "Sample of voice 4 can not be verified because voice is invalid."},
      {7, 927, 0, "Voice 7 not found in Emu voice list."},
  };
  for (const auto& c : cases) {
    int kind = -1;
    const ResultRecord r = GetVoiceSampleChannels(ctx, b.bank, c.voice, &kind);
    EXPECT_EQ(r.code, c.code) << c.voice;
    EXPECT_EQ(kind, c.kind) << c.voice;
    if (c.code != 0) {
      EXPECT_EQ(r.severity, 'E');
      EXPECT_EQ(r.text, c.text);
    }
  }
}

} // namespace
} // namespace qorv
