/*
 * Checks the parameter memory a whole bank needs against a model's limits, by the bytes counted,
 * the verdict and its reason. The banks consist of identical presets, so the expected total
 * follows from the size of one preset and the number of places left empty. Reason 0 goes with a
 * bank that fits, 1 with too many bytes and 2 with too many presets.
 */
#include "catalogue/sampler_type_names.h"
#include "internal/emu3/emu3_limit_validation.h"

#include <gtest/gtest.h>

#include "base/call_context.h"
#include "internal/emu3/emu3_size_rules.h"

namespace qorv {
namespace {

// Each preset has 8 groups and uses all 16 voices once, as group g takes voices 2g and 2g + 1. No
// voice is shared within a preset, which makes it 142 + 8 x 4 + 16 x 48 = 942 bytes.
InternalBank PresetsOfManyVoices(int presets, int status = kItemValid) {
  InternalBank bank;
  InternalSample s;
  s.number = 1;
  s.channels = 1;
  s.length = 100;
  s.sampleRate = 44100;
  s.status = kItemValid;
  bank.samples.push_back(s);
  for (std::int32_t v = 0; v < 16; ++v) {
    InternalVoice voice;
    voice.number = v;
    voice.parameters[kVoiceSampleNumber] = 1;
    bank.voices.push_back(voice);
  }
  for (int p = 0; p < presets; ++p) {
    InternalPreset preset;
    preset.number = p;
    preset.status = status;
    for (std::int32_t g = 0; g < 8; ++g) {
      InternalVoicegroup group;
      group.number = g;
      group.priVoice = 2 * g;
      group.secVoice = 2 * g + 1;
      preset.voicegroups.push_back(group);
      preset.keyMap[static_cast<std::size_t>(g)] = g;
    }
    PresetNode node;
    node.preset = preset;
    bank.presets.push_back(node);
  }
  return bank;
}

TEST(EiiiLimitValidationTest, ParameterMemoryCountsEveryValidPresetAndTheEmptyPlaces) {
  CallContext ctx;
  InternalBank bank = PresetsOfManyVoices(60);
  std::int32_t one = 0;
  ASSERT_TRUE(ComputeEiiiPresetSize(ctx, bank, 0, kSamplerEmulatorIII, &one).ok());
  // Starts from values the check does not give for this bank, so a field left unwritten is
  // noticed.
  EiiiParameterMemoryUse use{.bytes = 0, .fits = -1, .reason = -1};
  ASSERT_TRUE(CheckEiiiParameterMemory(ctx, kSamplerEmulatorIII, 31, 0, bank, use).ok());
  // The model has 100 places and an empty one takes a byte: 60 x 942 + 40 = 56560. That is above
  // 55542, so the reason is 1 and the bank does not fit.
  EXPECT_EQ(use.bytes, 60 * one + 40);
  EXPECT_EQ(use.reason, use.bytes > 55542 ? 1 : 0);
  EXPECT_EQ(use.fits, use.reason == 0 ? 1 : 0);
  // Presets of another status add nothing.
  InternalBank idle = PresetsOfManyVoices(60, 2);
  // All 60 presets are passed over and their places count as empty, hence 100 bytes. The record is
  // reused, so each call has to overwrite the result before it.
  ASSERT_TRUE(CheckEiiiParameterMemory(ctx, kSamplerEmulatorIII, 31, 0, idle, use).ok());
  EXPECT_EQ(use.bytes, 100);
  EXPECT_EQ(use.fits, 1);
  // More valid presets than the model holds.
  InternalBank many = PresetsOfManyVoices(101);
  ASSERT_TRUE(CheckEiiiParameterMemory(ctx, kSamplerEmulatorIII, 31, 0, many, use).ok());
  EXPECT_EQ(use.reason, 2);
}

} // namespace
} // namespace qorv
