/*
 * Builds the operating system record of a hard disk and puts it through the recognition, address
 * and bank offset functions, with no image file involved. Buffers are filled with 0x55, so that a
 * byte written by the address function stands out.
 */
#include "filesys/emu2/emu2_os_area.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/process_state.h"
#include "catalogue/emu2/emu2_bank_area_extent.h"

namespace qorv {
namespace {

class EiiOsAreaTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

TEST_F(EiiOsAreaTest, TheHardDiskSystemIsKnownByItsVersionBytes) {
  OsInfo os;
  BuildEiiHardDiskOsRecord(ctx, &os);
  EXPECT_EQ(os.name, "HardDisk 20 R3.1");
  EXPECT_EQ(os.size, 72704);
  EXPECT_EQ(IsEiiHardDiskOsRecord(ctx, os), 1);
  EXPECT_EQ(GetEiiOsBankCapacity(ctx, os), 46);
  // Changing osType alone is enough to lose the match, and the capacity then falls from 46 banks
  // to 1.
  os.osType = 8;
  EXPECT_EQ(IsEiiHardDiskOsRecord(ctx, os), 0);
  EXPECT_EQ(GetEiiOsBankCapacity(ctx, os), 1);
}

TEST_F(EiiOsAreaTest, OnlyBytesOnTheMetaAreaArePatched) {
  OsInfo os;
  BuildEiiHardDiskOsRecord(ctx, &os);
  const struct {
    std::uint32_t last;
    int patched;
  } cases[] = {{68095, 0}, {68096, 1}};
  // 68096 is 133 * 512. A range ending at 68095 stops one byte short of the meta area and patches
  // nothing; with one byte more, that byte is set to 0.
  for (const auto& c : cases) {
    std::vector<std::uint8_t> data(c.last + 1, 0x55);
    const std::uint32_t first = 0;
    int mismatch = -1, patched = -1;
    ASSERT_TRUE(GetEiiOsAddresses(ctx, os, 0, data, {&first, &c.last}, &mismatch, &patched).ok());
    EXPECT_EQ(patched, c.patched) << c.last;
    EXPECT_EQ(data[68095], 0x55);
    if (c.patched == 1) {
      EXPECT_EQ(data[68096], 0) << "the meta area's kind byte";
    }
  }
  std::vector<std::uint8_t> file(72704, 0x55);
  int mismatch = -1, patched = -1;
  ASSERT_TRUE(GetEiiOsAddresses(ctx, os, -2, file, {}, &mismatch, &patched).ok());
  EXPECT_EQ(mismatch, 1);
  EXPECT_EQ(patched, 0);
  std::vector<std::uint8_t> area(68096, 0x55);
  ASSERT_TRUE(GetEiiOsAddresses(ctx, os, -2, area, {}, &mismatch, &patched).ok());
  EXPECT_EQ(mismatch, 0);
  // A range whose first byte lies behind its last is refused, and the buffer must come through
  // untouched.
  const std::uint32_t first = 10, last = 5;
  EXPECT_EQ(GetEiiOsAddresses(ctx, os, 0, file, {&first, &last}, &mismatch, &patched).code, 2458);
  EXPECT_EQ(file, std::vector<std::uint8_t>(72704, 0x55));
}

TEST_F(EiiOsAreaTest, BankOffsetsOfTheTwoDisks) {
  EiiBankOffsets offsets;
  ASSERT_TRUE(GetEiiBankOffsets(ctx, 0, 0, 1, offsets).ok());
  // The two ends lie 64512 bytes apart, which is 126 sectors of 512 bytes.
  EXPECT_EQ(offsets.bankAreaEnd, 11250688);
  EXPECT_EQ(offsets.spareEnd, 11315200);
}

} // namespace
} // namespace qorv
