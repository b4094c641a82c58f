/*
 * Checks how clusters of presets become Emulator II banks: file names and bank numbers first, then
 * the addresses, sample order and renumbering inside a bank. The naming test passes clusters that
 * hold nothing but a number, which gives empty banks. The layout test first runs ClusterBankForEii
 * and hands its clusters, with the same source bank, to AssembleEiiBanks.
 */
#include "catalogue/image_types.h"
#include "internal/emu2/emu2_assembly.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "internal/emu2/emu2_bank_split.h"

namespace qorv {
namespace {

using testing::BankBuilder;

TEST(EiiAssembly, FileNames) {
  const struct {
    int clusters;
    std::int32_t first;
    int force;
    // A number is added when there is more than one bank or when numbering is forced. A first
    // number of -1 starts at 1; 7 with two clusters gives B_7.E and B_8.E.
    std::vector<std::string> names;
  } cases[] = {{1, -1, 0, {"B.E"}}, {2, -1, 0, {"B_1.E", "B_2.E"}}, {2, 7, 0, {"B_7.E", "B_8.E"}}, {1, -1, 1, {"B_1.E"}}};
  for (const auto& c : cases) {
    CallContext ctx;
    BankBuilder b(ctx);
    b.bank.name = "SOURCE";
    BankClusterList clusters;
    for (int i = 0; i < c.clusters; ++i) {
      BankCluster cluster;
      cluster.number = i + 1;
      clusters.push_back(cluster);
    }
    TargetNamingRecord naming{.targetImageType = kImageTypeEmuIIBank};
    naming.baseName = "B";
    naming.folder = "P:\\OUT\\";
    naming.extension = "E";
    naming.firstNumber = c.first;
    naming.alwaysNumber = c.force;
    BankPointerList banks;
    int kept = 0;
    const ResultRecord r = AssembleEiiBanks(ctx, clusters, b.bank, nullptr, naming, &banks, &kept);
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(banks.size(), c.names.size());
    EXPECT_EQ(kept, 1);
    for (std::size_t i = 0; i < banks.size(); ++i) {
      const LocationRecord& l = banks[i].locations[0];
      EXPECT_EQ(l.name, c.names[i]);
      EXPECT_EQ(l.fullPath, "P:\\OUT\\" + c.names[i]);
      EXPECT_EQ(l.imageType, kImageTypeEmuIIBank);
      // The file size is the same full figure even for a bank without content.
      EXPECT_EQ(l.sizeLow, 485887u);
      // No preset: the empty bank's names.
      EXPECT_EQ(banks[i].presetName.substr(0, 10), "EMPTY BANK");
      // The bank number counts from 1 whatever number the file name starts with: B_7.E is still
      // bank 1.
      EXPECT_EQ(banks[i].bankNumber, static_cast<std::int32_t>(i) + 1);
      EXPECT_EQ(banks[i].sampleParameterAddress, 1280);
    }
  }
}

TEST(EiiAssembly, LayoutAndNumbers) {
  CallContext ctx;
  BankBuilder b(ctx);
  b.Sample(0, 1, 300, 27778);
  b.Sample(1, 1, 900, 27778);
  // Voices 10, 11 and 12 play samples 0, 1 and 0, so voice numbers, list places and sample numbers
  // all differ and a mix-up shows.
  for (int v = 0; v < 3; ++v) b.Voice(v + 10, v % 2);
  InternalPreset& p = b.Preset(5, {{10, -1}, {11, 12}});
  p.voicegroups[0].number = 12;
  p.voicegroups[1].number = 30;
  for (int k = 24; k <= 30; ++k) p.keyMap[static_cast<std::size_t>(k)] = 12;
  for (int k = 31; k <= 40; ++k) p.keyMap[static_cast<std::size_t>(k)] = 30;
  for (int k = 41; k <= 45; ++k) p.keyMap[static_cast<std::size_t>(k)] = 12;
  // With root 35 on both layers, keys 24 to 45 stay within 12 keys of it, so no run is split by
  // octaves and the three runs give exactly three groups.
  for (auto* g : {&p.voicegroups[0], &p.voicegroups[1]}) g->priSlot[1] = g->secSlot[1] = 35;
  BankClusterList clusters;
  std::int32_t count = 0;
  ASSERT_TRUE(ClusterBankForEii(ctx, b.bank, &clusters, 27778, &count, {}).ok());
  BankPointerList banks;
  TargetNamingRecord naming{.targetImageType = kImageTypeEmuIIBank};
  naming.baseName = "B";
  naming.extension = "E";
  int kept = 0;
  const ResultRecord r = AssembleEiiBanks(ctx, clusters, b.bank, nullptr, naming, &banks, &kept);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(banks.size(), 1u);
  const BankRecord& bank = banks[0];
  // Voices take 256 bytes each from 1280, and the presets follow: 1280 + 3 * 256 = 2048.
  EXPECT_EQ(bank.voiceAddress[0], 1280);
  EXPECT_EQ(bank.voiceAddress[1], 1536);
  EXPECT_EQ(bank.voiceAddress[2], 1792);
  EXPECT_EQ(bank.presetAddress[0], 2048);
  // Source preset 5 becomes preset 1, and the startup preset names it by the new number.
  EXPECT_EQ(bank.startupPreset, 1);
  EXPECT_EQ(bank.samplerCode, 5);
  // Samples back to back from the end of parameter memory, longest first.
  ASSERT_EQ(bank.samples.size(), 2u);
  EXPECT_EQ(bank.samples[0].start, bank.sampleParameterAddress);
  EXPECT_EQ(bank.samples[0].end - bank.samples[0].start, 900 + 4);
  EXPECT_EQ(bank.samples[1].start, bank.samples[0].end);
  EXPECT_EQ(bank.sampleDataEnd, bank.samples[1].end);
  // Numbers follow the new order: the 900-point sample, source sample 1, comes first and becomes
  // number 1.
  EXPECT_EQ(bank.samples[0].number, 1);
  EXPECT_EQ(bank.voices[0].params[45], 2); // voice 10 plays sample 0, the shorter one
  EXPECT_EQ(bank.voices[1].params[45], 1);
  // Owners 12, 30, 12 become 1, 2, 1; the rest of the map is 255.
  const BankPreset& preset = bank.presets[0];
  EXPECT_EQ(preset.number, 1);
  ASSERT_EQ(preset.voiceGroups.size(), 3u);
  EXPECT_EQ(preset.voiceGroups[0].keyArea, 1);
  EXPECT_EQ(preset.voiceGroups[1].keyArea, 2);
  EXPECT_EQ(preset.voiceGroups[2].keyArea, 1);
  // Layers name voices by their 1-based place in the bank: voice 10 becomes 1 and voice 12 becomes
  // 3, while 255 stands for no voice.
  EXPECT_EQ(preset.voiceGroups[0].values[5], 1);
  EXPECT_EQ(preset.voiceGroups[0].values[6], 255);
  EXPECT_EQ(preset.voiceGroups[1].values[6], 3);
  for (int k = 0; k < 88; ++k) {
    const std::int32_t expected = k >= 24 && k <= 30 ? 1 : k >= 31 && k <= 40 ? 2 : k >= 41 && k <= 45 ? 1 : 255;
    EXPECT_EQ(preset.keyMap[static_cast<std::size_t>(k)], expected) << k;
  }
}

} // namespace
} // namespace qorv
