/*
 * Checks how a system's name text, and for the Emulator III also its data, is turned into a
 * revision, a version and a model name, and how a revision then maps to an OS type. A revision of
 * zero or more stands for a known release. A negative one means that no release matched, and the
 * recognised flag tells whether the name at least belongs to a known family.
 */
#include "catalogue/sampler_types.h"
#include "os/os_identify.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/process_state.h"

namespace qorv {
namespace {

class OsIdentifyTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

TEST_F(OsIdentifyTest, EmaxNamesGiveTheirRevision) {
  struct Case {
    const char* name;
    int revision;
    const char* version;
    int recognised;
  } cases[] = {
      {"emax hd rev. 1.1", 1, "1.1", 1},
      {"EMAX SE  REV 4.0", 2, "4.0", 1},
      {"EMAXPLUS10/16/89", 7, "10.16.89", 1},
      {"EMAX HD  REV 3.5", -3, "3.5", 1},
      {"EMAX REV 2.6", -2, "2.6", 1},
      {"EMAX SE REV 2.6", -3, "2.6", 1},
      {"EMAX II REV 1.9", -4, "1.9", 1},
      {"EMAX II REV 3.0", -5, "3.0", 1},
      {"EMAX II REV", -5, "N/A", 1},
      {"EMAX II", -3, "N/A", 1},
      {"KURZWEIL 1.0", -1, "N/A", 0},
  };
  for (const Case& c : cases) {
    OsRevision rev;
    // No data are passed, so the name alone decides. A missing version gives "N/A" but does not
    // clear the recognised flag, as "EMAX II REV" shows.
    ASSERT_TRUE(IdentifyOsRevision(ctx, 1, c.name, {}, &rev).ok());
    EXPECT_EQ(rev.revision, c.revision) << c.name;
    EXPECT_EQ(rev.version, c.version) << c.name;
    EXPECT_EQ(rev.recognised, c.recognised) << c.name;
  }
}

TEST_F(OsIdentifyTest, EmulatorIIIReleasesNeedTheirDateText) {
  std::vector<std::uint8_t> data(32768, 0);
  const char* date = "Feb 11, 1993   v2.42";
  // Copies the 20 characters without the terminator, so the text occupies bytes 32668 to 32687.
  std::memcpy(data.data() + 32668, date, 20);
  OsRevision rev;
  ASSERT_TRUE(IdentifyOsRevision(ctx, 3, "      V2.42", data, &rev).ok());
  EXPECT_EQ(rev.revision, 0);
  EXPECT_EQ(rev.version, "2.42");
  // The six blanks that led the text passed in have become the model's name, padded to the same
  // width.
  EXPECT_EQ(rev.modelName, "EIII  V2.42");

  // Short data or another date fall back to the text.
  for (const std::vector<std::uint8_t>& other :
       {std::vector<std::uint8_t>(data.begin(), data.begin() + 32687), std::vector<std::uint8_t>(32768, 'x')}) {
    // The first buffer has 32687 bytes, one short of the end of the date text; the second is long
    // enough but holds only x. The version still comes from the name, while the revision turns
    // negative.
    ASSERT_TRUE(IdentifyOsRevision(ctx, 3, "      V2.42", other, &rev).ok());
    EXPECT_EQ(rev.revision, -3);
    EXPECT_EQ(rev.version, "2.42");
    EXPECT_EQ(rev.modelName, "EIII  V2.42");
  }
  ASSERT_TRUE(IdentifyOsRevision(ctx, 4, "EIIIX  2.05", {}, &rev).ok());
  EXPECT_EQ(rev.revision, -4);
  ASSERT_TRUE(IdentifyOsRevision(ctx, 3, "EIII   2.10", {}, &rev).ok());
  EXPECT_EQ(rev.revision, -2);
  ASSERT_TRUE(IdentifyOsRevision(ctx, 3, "SOFTWARE", {}, &rev).ok());
  EXPECT_EQ(rev.recognised, 0);
}

TEST_F(OsIdentifyTest, RevisionsMapToOsTypes) {
  EXPECT_EQ(MapOsRevisionToOsType(ctx, kSamplerEmulatorIII, 0), 10);
  EXPECT_EQ(MapOsRevisionToOsType(ctx, kSamplerEmulatorIIIX, 1), 11);
  // A revision with no type for its sampler gives -1, as does the negative revision at the end.
  EXPECT_EQ(MapOsRevisionToOsType(ctx, kSamplerEmulatorIII, 2), -1);
  EXPECT_EQ(MapOsRevisionToOsType(ctx, kSamplerEmaxI, 7), 4);
  EXPECT_EQ(MapOsRevisionToOsType(ctx, kSamplerEmaxII, 6), 5);
  EXPECT_EQ(MapOsRevisionToOsType(ctx, kSamplerEmaxII, -3), -1);
}

} // namespace
} // namespace qorv
