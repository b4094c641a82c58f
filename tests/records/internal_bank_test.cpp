#include "records/internal_bank.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(InternalBankRecords, Defaults) {
  CallContext ctx;
  InternalVoice v = NewInternalVoice(ctx);
  EXPECT_EQ(v.number, -1);
  EXPECT_EQ(v.name, "VOICE -1");
  EXPECT_EQ(v.parameters[kVoiceSampleNumber], -1);
  EXPECT_EQ(v.parameters[3], 100000);
  EXPECT_EQ(v.parameters[8], 100000);
  EXPECT_EQ(v.parameters[13], 100000);
  EXPECT_EQ(v.parameters[19], 20000);
  EXPECT_EQ(v.parameters[15], 280);
  EXPECT_EQ(v.parameters[48], 1);
  EXPECT_EQ(v.parameters[51], 1);
  EXPECT_EQ(v.parameters[62], -1);
  EXPECT_EQ(v.ownSample.number, -1);
  EXPECT_EQ(v.ownSample.status, 0) << "an unfilled sample is not valid";

  InternalPreset p;
  ASSERT_TRUE(InitPreset(ctx, 1, 7, &p).ok());
  EXPECT_EQ(p.name, "PRESET 7");
  for (std::int32_t k : p.keyMap) EXPECT_EQ(k, 0);
  ASSERT_EQ(p.voicegroups.size(), 1u);
  EXPECT_EQ(p.voicegroups[0].number, 0);
  EXPECT_EQ(p.voicegroups[0].name, "VOICEGROUP 0");
  EXPECT_EQ(p.voicegroups[0].priSlot[3], 128);
  ASSERT_TRUE(InitPreset(ctx, 0, 7, &p).ok());
  for (std::int32_t k : p.keyMap) EXPECT_EQ(k, -1);
  EXPECT_TRUE(p.voicegroups.empty());
  EXPECT_EQ(p.parameters[30], 12000);
  EXPECT_EQ(p.parameters[71], 128);
  EXPECT_EQ(p.parameters[21], 32);
  EXPECT_EQ(p.parameters[43], -1);

  std::unique_ptr<InternalBank> bank = NewInternalBank(ctx);
  EXPECT_TRUE(bank->samples.empty() && bank->voices.empty() && bank->presets.empty());
  ASSERT_TRUE(InitBankHeader(ctx, 3, bank.get()).ok());
  EXPECT_EQ(bank->name, "BANK 3");
  EXPECT_EQ(bank->sourceName, "BANK 3");
  EXPECT_EQ(bank->status, kItemValid);
  EXPECT_FALSE(NewPresetNode(ctx).preset.has_value());
}

TEST(InternalBankRecords, ClonesShareNothing) {
  CallContext ctx;
  std::unique_ptr<InternalBank> bank = NewInternalBank(ctx);
  ASSERT_TRUE(InitBankHeader(ctx, 1, bank.get()).ok());
  InternalSample s = NewInternalSample(ctx);
  s.number = 0;
  s.wavPath = "P:\\A.WAV";
  bank->samples.push_back(s);
  bank->voices.push_back(NewInternalVoice(ctx));
  PresetNode node = NewPresetNode(ctx);
  node.preset.emplace();
  ASSERT_TRUE(InitPreset(ctx, 1, 0, &*node.preset).ok());
  bank->presets.push_back(node);

  std::unique_ptr<InternalBank> copy = CloneInternalBank(ctx, bank.get());
  FreeInternalBank(ctx, bank);
  EXPECT_EQ(bank, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->samples[0].wavPath, "P:\\A.WAV");
  EXPECT_EQ(copy->presets[0].preset->voicegroups.size(), 1u);
  std::unique_ptr<InternalBank> again = CloneInternalBank(ctx, copy.get());
  again->presets[0].preset->voicegroups[0].priVoice = 4;
  EXPECT_EQ(copy->presets[0].preset->voicegroups[0].priVoice, -1);
  EXPECT_EQ(CloneInternalBank(ctx, nullptr), nullptr);
  EXPECT_FALSE(CloneInternalPreset(ctx, nullptr).has_value());
  FreeInternalBank(ctx, bank); // null: nothing
}

} // namespace
} // namespace qorv
