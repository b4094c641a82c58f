/*
 * Applies key area changes to the first preset of a record and checks the resulting key map and
 * voicegroups. The map gives a voicegroup index for a key, so a changed range shows as different
 * indexes on the two sides of its edges. A change that the sampler type does not allow is a normal
 * result: the call returns ok and the outcome carries verdict 0, a reason in most of these cases,
 * and nothing applied. Tests draw the areas with MapKeys, copy the bank into a record and compare
 * the two afterwards.
 */
#include "app/program_wiring.h"
#include "internal/construction_key_changes.h"

#include <gtest/gtest.h>

#include <set>

#include "base/service_registry.h"
#include "catalogue/sampler_type_names.h"
#include "internal/bank_builder.h"
#include "internal/bank_fields.h"
#include "internal/emu1/emu1_limits.h"

namespace qorv {
namespace {

using testing::MapKeys;

std::unique_ptr<ConstructionRecord> RecordFor(CallContext& ctx, SamplerType type, const InternalBank& bank) {
  std::unique_ptr<ConstructionRecord> record = NewConstructionRecord(ctx);
  record->header.targetSamplerType = type;
  record->header.settings[kConstructionDataSelectorSetting] = 44100;
  record->header.settings[kConstructionAltSelectorSetting] = 44100;
  // The record gets a clone, so applying a change leaves the builder's preset as it was and it can
  // serve as the expected value.
  record->bank = CloneInternalBank(ctx, &bank);
  return record;
}

// An applyMode of 2 carries the change out, while 1 only reports what would happen. Without a slot
// mode the change concerns the primary slot alone.
ConstructionKeyChange Change(SamplerType type, int low, int high, int applyMode, int slotMode = kKeySlotPri) {
  ConstructionKeyChange c;
  c.targetSamplerType = type;
  c.lowKey = low;
  c.highKey = high;
  c.applyMode = applyMode;
  c.slotMode = slotMode;
  return c;
}

const InternalPreset& PresetOfRecord(const ConstructionRecord& r) { return *r.bank->presets[0].preset; }

TEST(ConstructionKeyChanges, AnExactKeyAreaIsAlignedAndUnchanged) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  InternalPreset& p = b.Preset(0, {{-1, -1}, {-1, -1}, {-1, -1}});
  MapKeys(p, 0, 9, 0);
  MapKeys(p, 10, 20, 1);
  MapKeys(p, 21, 87, 2);
  auto record = RecordFor(ctx, kSamplerEmaxII, b.bank);
  KeyChangeOutcome out;
  // Keys 10 to 20 are exactly area 1, so no edge has to move. The change counts as applied though
  // it altered nothing.
  ASSERT_TRUE(ApplyConstructionKeyChange(ctx, *record, Change(kSamplerEmaxII, 10, 20, 2), &out).ok());
  EXPECT_EQ(out.verdict, 2);
  EXPECT_EQ(out.aligned, 1);
  EXPECT_EQ(out.applied, 1);
  EXPECT_EQ(out.voicegroup, 1);
  EXPECT_EQ(out.change, 0);
  EXPECT_EQ(PresetOfRecord(*record).keyMap, p.keyMap);
  EXPECT_EQ(PresetOfRecord(*record).voicegroups.size(), 3U);
}

TEST(ConstructionKeyChanges, ARangeInsideOneAreaSplitsItIntoThree) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  InternalPreset& p = b.Preset(0, {{-1, -1}});
  MapKeys(p, 0, 87, 0);
  auto record = RecordFor(ctx, kSamplerEmaxII, b.bank);
  KeyChangeOutcome out;
  ASSERT_TRUE(ApplyConstructionKeyChange(ctx, *record, Change(kSamplerEmaxII, 30, 40, 2), &out).ok());
  EXPECT_EQ(out.aligned, 0);
  // Two voicegroups were added: keys 0 to 29 keep index 0, 30 to 40 become 1, and 41 to 87 become
  // 2.
  EXPECT_EQ(out.change, 2);
  EXPECT_EQ(out.rangeCount, 1);
  EXPECT_EQ(out.applied, 1);
  EXPECT_EQ(out.voicegroup, 1);
  const InternalPreset& after = PresetOfRecord(*record);
  EXPECT_EQ(after.voicegroups.size(), 3U);
  EXPECT_EQ(after.keyMap[29], 0);
  EXPECT_EQ(after.keyMap[30], 1);
  EXPECT_EQ(after.keyMap[40], 1);
  EXPECT_EQ(after.keyMap[41], 2);
  // The new voicegroup is named after its index.
  EXPECT_EQ(after.voicegroups[1].name, "VOICEGROUP 1");
}

TEST(ConstructionKeyChanges, TwoHalfCoveredAreasKeepTheirBoundaryAndTakeTheLargerCoversVoice) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  for (int s = 0; s < 4; ++s) b.Sample(s, 1, 1000, 44100);
  for (int v = 0; v < 4; ++v) b.Voice(v, v);
  InternalPreset& p = b.Preset(0, {{0, 1}, {2, 3}});
  MapKeys(p, 0, 29, 0);
  MapKeys(p, 30, 87, 1);
  auto record = RecordFor(ctx, kSamplerEmaxII, b.bank);
  KeyChangeOutcome out;
  // The range covers 10 keys of the first area (20 to 29) and 20 of the second (30 to 49), so the
  // second is the larger cover.
  ASSERT_TRUE(ApplyConstructionKeyChange(ctx, *record, Change(kSamplerEmaxII, 20, 49, 2), &out).ok());
  EXPECT_EQ(out.verdict, 1);
  EXPECT_EQ(out.reason, 3);
  // Only the primary slot changes and the secondary voices differ, 1 below key 30 and 3 from there
  // on. One area could not hold both, so the range stays in two parts.
  EXPECT_EQ(out.rangeCount, 2);
  EXPECT_EQ(out.applied, 1);
  const InternalPreset& after = PresetOfRecord(*record);
  // The areas are now 0 to 19, 20 to 29, 30 to 49 and 50 to 87.
  ASSERT_EQ(after.voicegroups.size(), 4U);
  const InternalVoicegroup& inLow = after.voicegroups[static_cast<std::size_t>(after.keyMap[20])];
  const InternalVoicegroup& inHigh = after.voicegroups[static_cast<std::size_t>(after.keyMap[49])];
  const InternalVoicegroup& outside = after.voicegroups[static_cast<std::size_t>(after.keyMap[50])];
  // The kept secondary slots stay where they were.
  EXPECT_EQ(inLow.secVoice, after.voicegroups[0].secVoice);
  EXPECT_EQ(inHigh.secVoice, outside.secVoice);
  // Both take copies of the larger cover's primary voice: three distinct voices.
  const std::set<std::int32_t> pri{inLow.priVoice, inHigh.priVoice, outside.priVoice};
  // If two of them shared a voice, a later edit of one area would be heard in the other.
  EXPECT_EQ(pri.size(), 3U);
  for (std::int32_t v : pri) {
    const InternalVoice* voice = nullptr;
    for (const InternalVoice& x : record->bank->voices)
      if (x.number == v) voice = &x;
    ASSERT_NE(voice, nullptr);
  }
}

TEST(ConstructionKeyChanges, BothSlotsMakeTheWholeRangeOneArea) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  InternalPreset& p = b.Preset(0, {{-1, -1}, {-1, -1}, {-1, -1}});
  MapKeys(p, 0, 29, 0);
  MapKeys(p, 30, 59, 1);
  MapKeys(p, 60, 87, 2);
  auto record = RecordFor(ctx, kSamplerEmaxII, b.bank);
  KeyChangeOutcome out;
  ASSERT_TRUE(ApplyConstructionKeyChange(ctx, *record, Change(kSamplerEmaxII, 20, 70, 2, kKeySlotBoth), &out).ok());
  // With both slots replaced, nothing inside the range has to be kept, and the old edges at 30 and
  // 60 disappear.
  EXPECT_EQ(out.rangeCount, 1);
  const InternalPreset& after = PresetOfRecord(*record);
  EXPECT_EQ(after.keyMap[20], after.keyMap[70]);
  // The edges of the range itself must still separate it from what is left of the outer areas.
  EXPECT_NE(after.keyMap[19], after.keyMap[20]);
  EXPECT_NE(after.keyMap[71], after.keyMap[70]);
}

TEST(ConstructionKeyChanges, RefusalsAndCheckOnlyModesLeaveTheRecord) {
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100);
  b.Voice(0, 0);
  InternalPreset& p = b.Preset(0, {{0, -1}});
  MapKeys(p, 0, 87, 0);
  // Emulator I: a low key below the middle is looked up in the lower layouts only.
  {
    auto record = RecordFor(ctx, kSamplerEmulatorI, b.bank);
    KeyChangeOutcome out;
    ASSERT_TRUE(ApplyConstructionKeyChange(ctx, *record, Change(kSamplerEmulatorI, 27, 40, 2), &out).ok());
    // A refusal is told by the verdict; the result of the call is ok all the same.
    EXPECT_EQ(out.verdict, 0);
    EXPECT_EQ(out.reason, 2);
  }
  // Emulator I: a lower half of six key areas takes no seventh.
  {
    testing::BankBuilder six(ctx);
    std::vector<std::pair<std::int32_t, std::int32_t>> groups(8, {-1, -1});
    InternalPreset& q = six.Preset(0, groups);
    MapKeys(q, 0, 14, 0);
    MapKeys(q, 15, 20, 1);
    MapKeys(q, 21, 22, 2);
    MapKeys(q, 23, 26, 3);
    MapKeys(q, 27, 30, 4);
    MapKeys(q, 31, 34, 5);
    MapKeys(q, 35, 38, 6);
    MapKeys(q, 39, 87, 7);
    auto record = RecordFor(ctx, kSamplerEmulatorI, six.bank);
    KeyChangeOutcome out;
    // The six areas lie between keys 15 and 38. Taking 15 to 18 out of the area 15 to 20 would
    // leave 19 and 20 as one more, so the change is refused with reason 4.
    ASSERT_TRUE(ApplyConstructionKeyChange(ctx, *record, Change(kSamplerEmulatorI, 15, 18, 2), &out).ok());
    EXPECT_EQ(out.verdict, 0);
    EXPECT_EQ(out.reason, 4);
    EXPECT_EQ(PresetOfRecord(*record).keyMap, q.keyMap);
  }
  auto record = RecordFor(ctx, kSamplerEmaxII, b.bank);
  KeyChangeOutcome out;
  // The check gives the verdict but adds no voicegroup. The same record is then used for the real
  // change, which works only if the check left it untouched.
  ASSERT_TRUE(ApplyConstructionKeyChange(ctx, *record, Change(kSamplerEmaxII, 30, 40, 1), &out).ok());
  EXPECT_EQ(out.verdict, 1);
  EXPECT_EQ(out.applied, 0);
  EXPECT_EQ(PresetOfRecord(*record).voicegroups.size(), 1U);
  ASSERT_TRUE(ApplyConstructionKeyChange(ctx, *record, Change(kSamplerEmaxII, 30, 40, 2), &out).ok());
  EXPECT_EQ(out.applied, 1);
  EXPECT_EQ(PresetOfRecord(*record).voicegroups.size(), 3U);
}

TEST(ConstructionKeyChanges, EmulatorILayoutOverAPreset) {
  // The key-area rules reach the Emulator I's fit through its family.
  CallContext ctx{.services = &ProgramServices()};
  testing::BankBuilder b(ctx);
  InternalPreset& p = b.Preset(0, {{-1, -1}});
  MapKeys(p, 0, 87, 0);
  auto record = RecordFor(ctx, kSamplerEmulatorI, b.bank);
  EmuILayoutOutcome out;
  ASSERT_TRUE(ApplyEmuIKeyLayout(ctx, record.get(), 0, 2, 1, 1, &out).ok());
  EXPECT_NE(out.verdict, 0);
  EXPECT_EQ(out.allApplied, 1);
  const InternalPreset& after = PresetOfRecord(*record);
  // The preset was one single area before, so this edge comes from the layout, while keys 39 to 63
  // stay together.
  EXPECT_NE(after.keyMap[26], after.keyMap[27]);
  EXPECT_EQ(after.keyMap[39], after.keyMap[63]);
  // A null record is an error of the call and shows in the result code, unlike a layout that does
  // not fit.
  EXPECT_EQ(ApplyEmuIKeyLayout(ctx, nullptr, 0, 1, 1, 1, &out).code, 1247);
  // No Emulator I layout has 99 key areas: the first area is refused, and
  // nothing counts as applied.
  auto refused = RecordFor(ctx, kSamplerEmulatorI, b.bank);
  ASSERT_TRUE(ApplyEmuIKeyLayout(ctx, refused.get(), 0, 99, 1, 1, &out).ok());
  EXPECT_EQ(out.verdict, 0);
  EXPECT_EQ(out.allApplied, 0);
  EXPECT_EQ(PresetOfRecord(*refused).keyMap, p.keyMap);
}

} // namespace
} // namespace qorv
