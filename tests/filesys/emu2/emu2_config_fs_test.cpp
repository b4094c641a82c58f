/*
 * Checks how a disk configuration becomes an Emulator II file-system record, how many bank slots
 * fit on the disk, and how bad sectors are written to a 512-byte block. The tests start from a
 * built-in configuration, some with changed fields, and pass it to the slot count or the builder;
 * a built record can then feed the slot count or the block writer. Process state is reset before
 * and after each test, so changes do not carry over.
 */
#include "filesys/emu2/emu2_config_fs.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "base/byte_access.h"
#include "prefs/physical_formats.h"

namespace qorv {
namespace {

class EiiConfigFsTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }

  PhysicalConfiguration Config(int slot) {
    PhysicalConfiguration c;
    EXPECT_TRUE(GetPhysicalConfig(ctx, slot, &c).ok());
    return c;
  }
  int SlotCount(const PhysicalConfiguration& c, ResultRecord* result = nullptr) {
    int slots = -1;
    // If the call fails without writing slots, -1 is returned; tests that expect a failure pass
    // result to see its code.
    const ResultRecord r = ComputeEiiBankSlotCount(ctx, {.preferenceFlag = 1, .configuration = &c}, &slots);
    if (result != nullptr) *result = r;
    return slots;
  }

  CallContext ctx;
};

TEST_F(EiiConfigFsTest, SlotCountOfTheBuiltInDisks) {
  // 46 slots need 75264 + 46 x 485888 = 22426112 bytes, 23 slots need 11250688.
  EXPECT_EQ(SlotCount(Config(0)), 46);
  EXPECT_EQ(SlotCount(Config(1)), 23);
  EXPECT_EQ(ComputeEiiBankSlotCount(ctx, {}, nullptr).code, 2470);
}

TEST_F(EiiConfigFsTest, SlotCountRefusesInvalidAndOversizedConfigurations) {
  PhysicalConfiguration c = Config(0);
  c.errorSectorCount = 2; // without the additional cylinder
  int slots = -1;
  EXPECT_EQ(ComputeEiiBankSlotCount(ctx, {.checkFlag = 1, .configuration = &c}, &slots).code, 2456);
  c = Config(0);
  c.format.cylinders = 1000;
  c.format.tracks = 10;
  ResultRecord r;
  SlotCount(c, &r);
  EXPECT_EQ(r.code, 2457) << r.text;
  // A record alone: its own slot count caps what fits.
  EiiFileSystemMeta m;
  ASSERT_TRUE(BuildEiiFileSystemFromConfig(ctx, {.bankCount = 30}, Config(0), &m, {}, {}).ok());
  ASSERT_TRUE(ComputeEiiBankSlotCount(ctx, {.meta = &m}, &slots).ok());
  EXPECT_EQ(slots, 30);
}

TEST_F(EiiConfigFsTest, FiveDefectsLeaveTwentyTwoSlots) {
  PhysicalConfiguration c = Config(1);
  c.format.cylinders = 99; // 99 x 6 x 37 sectors = 75264 + 23 x 485888 + 4 x 512 bytes
  c.format.tracks = 6;
  c.format.sectors = 37;
  c.format.rawTrackSize = 21000;
  // 23 slots leave 4 sectors over, 2048 bytes. Five defects of 512 bytes take 2560, so the 23rd
  // slot is 512 bytes short.
  c.errorCount = 5;
  for (int i = 0; i < 5; ++i) c.errorLog[static_cast<std::size_t>(i)] = {1, 2 + i, 0, 10};
  ResultRecord r;
  SlotCount(c, &r);
  EXPECT_EQ(r.code, 2605) << r.text;
  EiiFileSystemMeta m;
  ASSERT_TRUE(BuildEiiFileSystemFromConfig(ctx, {.bankMode = 0}, c, &m, {}, {}).ok());
  EXPECT_EQ(m.SlotCount, 46);
  EXPECT_EQ(m.DefectCount, 5);
  EXPECT_EQ(m.Format.cylinders, 99);
}

TEST_F(EiiConfigFsTest, BankCountsAndNames) {
  // A request for 12 banks still gives 46 slots, while 30 is taken as asked. The bank mode decides
  // the default name, padded to 12 characters.
  const struct {
    int asked, bankMode, slots;
    const char* name;
  } cases[] = {{12, 0, 46, "Null Preset "}, {30, 0, 30, "Null Preset "}, {30, 1, 30, "Init Preset "}};
  for (const auto& c : cases) {
    EiiFileSystemMeta m;
    ASSERT_TRUE(BuildEiiFileSystemFromConfig(ctx, {.bankMode = c.bankMode, .bankCount = c.asked}, Config(0), &m, {}, {})
                    .ok());
    EXPECT_EQ(m.SlotCount, c.slots) << c.asked;
    EXPECT_EQ(m.BankEntries[static_cast<std::size_t>(c.slots - 1)].name, c.name) << c.asked;
    // The entry just past the last slot must be unused, marked by bank number -1.
    EXPECT_EQ(m.BankEntries[static_cast<std::size_t>(c.slots)].bankNumber, -1) << c.asked;
  }
  PhysicalConfiguration off = Config(0);
  off.enabled = 0;
  EiiFileSystemMeta m;
  EXPECT_EQ(BuildEiiFileSystemFromConfig(ctx, {}, off, &m, {}, {}).code, 2455);
}

TEST_F(EiiConfigFsTest, BadSectorBlock) {
  // Filled with 0xAA so that the zeros checked below must come from the builder.
  std::vector<std::uint8_t> metaArea(7168, 0xAA), block(512, 0xAA);
  EiiFileSystemMeta m;
  ASSERT_TRUE(BuildEiiFileSystemFromConfig(ctx, {.buffersFlag = 1}, Config(0), &m, metaArea, block).ok());
  EXPECT_EQ(block, std::vector<std::uint8_t>(512, 0));
  EXPECT_EQ(metaArea[0], 0);
  m.AdditionalCylinder = 1;
  m.BadSectorCount = 3;
  // Out of order and with a duplicate. The block holds sector numbers, not byte addresses, sorted
  // and once each: 20, 900, then the end mark 0x00FFFFFF, so 3 x 4 = 12 bytes are written.
  m.BadSectors[0] = 900 * 512;
  m.BadSectors[1] = 20 * 512;
  m.BadSectors[2] = 20 * 512;
  std::uint32_t size = 0, written = 0;
  ASSERT_TRUE(BuildBadSectorBlock(ctx, 1, m, &size, &written, block).ok());
  EXPECT_EQ(size, 512u);
  EXPECT_EQ(written, 12u);
  ByteReader in(block);
  EXPECT_EQ(in.GetLe32(0), 20u);
  EXPECT_EQ(in.GetLe32(4), 900u);
  EXPECT_EQ(in.GetLe32(8), 0x00FFFFFFu);
  EXPECT_EQ(in.GetLe32(12), 0u);
}

TEST_F(EiiConfigFsTest, AdditionalCylinderTakesTheConfigurationsList) {
  PhysicalConfiguration c = Config(0);
  c.additionalCylinder = 1;
  c.errorSectorCount = 1;
  // Byte address of the last sector below 22560768, number 44063; the record takes it over
  // unchanged.
  c.errorSectors[0] = 22560768 - 512;
  EiiFileSystemMeta m;
  ASSERT_TRUE(
      BuildEiiFileSystemFromConfig(ctx, {.additionalCylinder = 1, .preferenceFlag = 1}, c, &m, {}, {}).ok());
  EXPECT_EQ(m.AdditionalCylinder, 1);
  EXPECT_EQ(m.BadSectorCount, 1);
  EXPECT_EQ(m.BadSectors[0], 22560768u - 512u);
}

} // namespace
} // namespace qorv
