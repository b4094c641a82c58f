/*
 * Feeds hand-built meta areas to the parser and checks its verdict, the decoded record and the
 * count of stray groups. Area makes a valid directory, tests then damage single bytes through
 * SetIndex, SetDefectLength or direct writes, and Parse collects the outputs. Validity is 1 for a
 * good area, 0 for a bad directory and 2 for a good directory with a bad defect list. The last
 * test covers the modes that build defaults.
 */
#include "filesys/emu2/emu2_meta_parse.h"

#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_state.h"

namespace qorv {
namespace {

class EiiMetaParseTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }

  // Banks 0..n-1 in slots 0..n-1 with valid names.
  static std::vector<std::uint8_t> Area(int banks) {
    // The directory takes the first 3584 bytes. Its index starts at 182 with two bytes a bank, its
    // entries at 378 with 32 bytes each and the name from the second byte on.
    std::vector<std::uint8_t> a(7168, 0);
    for (int i = 0; i < banks; ++i) {
      // Bank 5 gives 378 + 160 = 538, or 0x021A, stored as 0x1A and then 0x02.
      const int at = 378 + 32 * i;
      a[182 + 2 * i] = static_cast<std::uint8_t>(at & 0xFF);
      a[183 + 2 * i] = static_cast<std::uint8_t>(at >> 8);
      std::memcpy(&a[at + 1], "BANK NAME   ", 12);
    }
    return a;
  }
  struct Parsed {
    std::int32_t validity = -1, kind = -1, stray = -1;
    EiiFileSystemMeta meta;
  };
  // A length of 0 stands for the whole area. The call itself must succeed even for a bad area, as
  // the verdict comes back in validity.
  Parsed Parse(const std::vector<std::uint8_t>& a, int extent = 1, int mode = 0, int banks = 46,
               std::size_t length = 0) {
    Parsed p;
    EXPECT_TRUE(ParseEiiMetaArea(ctx, {.extent = extent, .generationMode = mode, .bankCount = banks, .data = a.data(),
                                       .length = length == 0 ? a.size() : length},
                                 {.meta = &p.meta, .validity = &p.validity, .generationKind = &p.kind,
                                  .strayCount = &p.stray})
                    .ok());
    return p;
  }
  // The value is a byte offset from the start of the area, not a slot number.
  static void SetIndex(std::vector<std::uint8_t>& a, int bank, int value) {
    a[182 + 2 * bank] = static_cast<std::uint8_t>(value & 0xFF);
    a[183 + 2 * bank] = static_cast<std::uint8_t>(value >> 8);
  }
  // The length counts bytes, eight to a defect, not entries.
  static void SetDefectLength(std::vector<std::uint8_t>& a, int length) {
    a[3594] = static_cast<std::uint8_t>(length & 0xFF);
    a[3595] = static_cast<std::uint8_t>(length >> 8);
  }

  CallContext ctx;
};

TEST_F(EiiMetaParseTest, DirectoriesAreJudgedByTheirSlots) {
  EXPECT_EQ(Parse(std::vector<std::uint8_t>(7168, 0)).validity, 0);

  // 18 banks leave five of 23 slots empty, the most that is accepted.
  const Parsed p = Parse(Area(18));
  ASSERT_EQ(p.validity, 1);
  EXPECT_EQ(p.meta.SlotCount, 23);
  EXPECT_EQ(p.meta.UsedBankCount, 18);
  EXPECT_EQ(p.meta.FreeSlotCount, 5);
  EXPECT_EQ(p.meta.BankEntries[17].slot, 17);
  EXPECT_EQ(p.meta.BankEntries[17].name, "BANK NAME   ");
  EXPECT_EQ(p.meta.DefectCount, 0);
  EXPECT_EQ(Parse(Area(17)).validity, 0) << "a sixth empty slot below 23";

  // A bank at number 30 makes 46 slots: at most five of 23..45 may be empty.
  std::vector<std::uint8_t> a = Area(41);
  EXPECT_EQ(Parse(a).meta.SlotCount, 46);
  EXPECT_EQ(Parse(a).validity, 1);
  // Bank 30 raises the slot count to 46, but 22 of the slots 23 to 45 are then empty.
  a = Area(23);
  SetIndex(a, 30, 378 + 32 * 30);
  std::memcpy(&a[378 + 32 * 30 + 1], "BANK NAME   ", 12);
  EXPECT_EQ(Parse(a).validity, 0);
}

TEST_F(EiiMetaParseTest, FaultyEntriesMakeTheDirectoryInvalid) {
  // Offset 379 is off the 32-byte grid and 100 lies before the first entry. The last three set
  // bytes that must be zero: behind the name in an entry, before the index, and at 300, between
  // the end of the index (182 + 2 * 46 = 274) and the first entry.
  const std::vector<std::function<void(std::vector<std::uint8_t>&)>> faults = {
      [](auto& a) { SetIndex(a, 3, 379); },
      [](auto& a) { SetIndex(a, 3, 100); },
      [](auto& a) { SetIndex(a, 3, 378 + 32 * 2); },    // two banks on one entry
      [](auto& a) { SetIndex(a, 3, 378 + 32 * 100); },  // past the hundred entries
      [](auto& a) { SetIndex(a, 3, 378 + 32 * 2000); }, // past the area
      [](auto& a) { a[378 + 32 * 4 + 5] = 0; },         // a zero byte in a name
      [](auto& a) { a[378 + 32 * 4 + 20] = 1; },
      [](auto& a) { a[5] = 1; },
      [](auto& a) { a[300] = 1; },
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    std::vector<std::uint8_t> a = Area(20);
    faults[i](a);
    EXPECT_EQ(Parse(a).validity, 0) << i;
  }
  std::vector<std::uint8_t> a = Area(20);
  std::memset(&a[378 + 32 * 4 + 1], ' ', 12);
  EXPECT_EQ(Parse(a).validity, 1) << "twelve blanks";
}

TEST_F(EiiMetaParseTest, DefectListLengthsAndEntries) {
  const struct {
    int length;
    int validity;
  } cases[] = {{0, 1}, {8, 1}, {1010, 2}, {1016, 2}, {1008, 1}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> a = Area(20);
    SetDefectLength(a, c.length);
    // The cylinder is a 24-bit big-endian number, so its low byte is the third. It must not stay
    // zero, because cylinder 0 head 0 is refused.
    for (int i = 0; i < c.length / 8; ++i) a[3596 + 8 * i + 2] = 5; // cylinder 5, head 0
    const Parsed p = Parse(a);
    EXPECT_EQ(p.validity, c.validity) << c.length;
    if (c.validity == 1) {
      EXPECT_EQ(p.meta.DefectCount, c.length / 8);
    }
  }
  std::vector<std::uint8_t> a = Area(20);
  SetDefectLength(a, 8);
  EXPECT_EQ(Parse(a).validity, 2) << "cylinder 0 head 0";
  // The directory part alone never looks at the defect list.
  EXPECT_EQ(Parse(a, 0).validity, 1);
  // The data ends at 3584, before the list length at 3594, so the bad entry is not judged.
  EXPECT_EQ(Parse(a, 1, 0, 46, 3584).validity, 1);
}

TEST_F(EiiMetaParseTest, StrayGroupsAreCountedNotRefused) {
  std::vector<std::uint8_t> a = Area(20);
  // The same kind of byte inside an entry in use is a fault; here it counts as one group, and with
  // 5000 and 3584 that makes three.
  a[378 + 32 * 20 + 3] = 9; // an entry no bank points at
  a[5000] = 1;
  a[5001] = 1; // one group
  a[3584] = 1;
  const Parsed p = Parse(a);
  EXPECT_EQ(p.validity, 1);
  EXPECT_EQ(p.stray, 3);
  EXPECT_EQ(Parse(a, 1, 0, 46, 3584).stray, 1);
}

TEST_F(EiiMetaParseTest, DefaultsAreBuiltWhereAsked) {
  // Mode 2 builds the default even over a valid directory: 20 banks go in and 46 slots come out.
  Parsed p = Parse(Area(20), 1, 2, 46);
  EXPECT_EQ(p.validity, 1);
  EXPECT_EQ(p.kind, 1);
  EXPECT_EQ(p.meta.SlotCount, 46);
  EXPECT_EQ(p.meta.BankEntries[45].name, "Null Preset ");

  // Mode 1 builds when the directory is bad. With extent 2 the area's valid defect list is kept,
  // which gives kind 2.
  p = Parse(std::vector<std::uint8_t>(7168, 0), 2, 1, 23);
  EXPECT_EQ(p.validity, 1);
  EXPECT_EQ(p.kind, 2) << "the defects of the area are read";
  EXPECT_EQ(p.meta.UsedBankCount, 23);

  std::vector<std::uint8_t> a(7168, 0);
  // A broken defect list cannot be kept, so the whole record is built and the kind is 1.
  SetDefectLength(a, 1010);
  p = Parse(a, 1, 1, 46);
  EXPECT_EQ(p.validity, 1);
  EXPECT_EQ(p.kind, 1);
  // A valid area in mode 1 is taken as it is.
  EXPECT_EQ(Parse(Area(20), 1, 1).kind, 0);
}

} // namespace
} // namespace qorv
