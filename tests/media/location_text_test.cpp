#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "media/location_text.h"
#include "media/partition.h"
#include "prefs/preference_table_checks.h"
#include "prefs/preference_tables.h"

namespace qorv {
namespace {

class LocationText : public ::testing::Test {
protected:
  void SetUp() override { ResetPartitionPreferenceState(ctx); }
  void TearDown() override { ResetPartitionPreferenceState(ctx); }
  CallContext ctx;
};

LocationRecord Disk(CallContext& ctx, ImageType imageType, const char* path) {
  LocationRecord loc;
  InitLocation(ctx, &loc);
  loc.imageType = imageType;
  loc.device.path = path;
  return loc;
}

TEST_F(LocationText, FloppyDisk) {
  DetailTextRecord r;
  DescribeLocation(ctx, Disk(ctx, kImageTypeEmaxFloppyDisk, "\\\\.\\a:"), &r);
  EXPECT_EQ(r.name, "A");
  EXPECT_EQ(r.shortName, "A");
  EXPECT_EQ(r.noun, "disk in drive");
  EXPECT_EQ(r.nounRef, "the disk in drive");
  EXPECT_EQ(r.capNounThe, "The disk in drive");
  EXPECT_EQ(r.mediumNoun, "disk");
  EXPECT_EQ(r.holderNoun, "drive");
  EXPECT_EQ(r.preposition, "on");
  EXPECT_EQ(r.taggedName, "A");
  EXPECT_EQ(r.taggedDrive, "A");
  EXPECT_EQ(r.driveLetter, 'A');
  EXPECT_EQ(r.partitionNumber, "");
}

TEST_F(LocationText, PartitionTagsByIdKind) {
  LocationRecord loc = Disk(ctx, kImageTypeEmaxIIHardDisk, "\\\\.\\E:");
  AddressScheme& s = loc.addressScheme;
  s.partitioned = kMarkerYes;
  InitPartitionProfile(ctx, 1, 0, &s.profile);
  s.profile.entries[1].enabled = kMarkerYes;
  s.partitionNumber = 2;
  s.partitionIndex = 1;
  PrefTables().PartitionIdKind[0] = 1;
  DetailTextRecord r;
  DescribeLocation(ctx, loc, &r);
  EXPECT_EQ(r.partitionNumber, "#2");
  EXPECT_EQ(r.partitionIdShort, "#2");
  EXPECT_EQ(r.partitionIdLong, "Device# 2");
  EXPECT_EQ(r.taggedName, "E[#2]");
  EXPECT_EQ(r.taggedDrive, "E[#2]");
  PrefTables().PartitionIdKind[0] = 0;
  DescribeLocation(ctx, loc, &r);
  EXPECT_EQ(r.partitionIdShort, "ID#1");
  EXPECT_EQ(r.partitionIdLong, "SCSIID# 1");
  EXPECT_EQ(r.taggedName, "E[#1]");
}

TEST_F(LocationText, ImageFile) {
  LocationRecord loc = Disk(ctx, kImageTypeEmaxIFloppyImage, "\\\\.\\C:");
  loc.fullPath = "C:\\Img\\x.img";
  loc.name = "x.img";
  DetailTextRecord r;
  DescribeLocation(ctx, loc, &r);
  EXPECT_EQ(r.name, "C:\\Img\\x.img");
  EXPECT_EQ(r.shortName, "x.img");
  EXPECT_EQ(r.noun, "file");
  EXPECT_EQ(r.nounRef, "file");
  EXPECT_EQ(r.capNounRef, "File");
  EXPECT_EQ(r.preposition, "in");
  DescribeLocationWithArticle(ctx, 1, 0, loc, &r);
  EXPECT_EQ(r.name, "C:\\Img\\x");
  EXPECT_EQ(r.shortName, "x");
}

TEST_F(LocationText, UntypedLocationsFallBackToTheDevice) {
  LocationRecord loc = Disk(ctx, kImageTypeNone, "");
  loc.device = DeviceRecord{};
  DetailTextRecord r;
  DescribeLocation(ctx, loc, &r);
  EXPECT_EQ(r.noun, "file");
  loc.device.kind = 4;
  DescribeLocation(ctx, loc, &r);
  EXPECT_EQ(r.noun, "disk in drive");
  loc.device.kind = 0;
  loc.device.driveClass = 1;
  DescribeLocation(ctx, loc, &r);
  EXPECT_EQ(r.noun, "disk in drive");
  DescribeLocation(ctx, loc, nullptr); // nothing happens
}

TEST_F(LocationText, WidthFitsOnlyTheTaggedShortName) {
  LocationRecord loc = Disk(ctx, kImageTypeEmaxIFloppyImage, "\\\\.\\C:");
  loc.name = "averyveryverylongname.img";
  loc.fullPath = "C:\\" + loc.name;
  DetailTextRecord r;
  DescribeLocationToWidth(ctx, 0, 0, loc, 10, &r);
  EXPECT_EQ(r.taggedShortName.size(), 10u);
  EXPECT_EQ(r.taggedName, loc.fullPath);
}

TEST_F(LocationText, AFittedNameIsCutAsTheFileNameDisplayPreferenceSays) {
  LocationRecord loc = Disk(ctx, kImageTypeEmaxIFloppyImage, "\\\\.\\C:");
  loc.name = "averyveryverylongname.img";
  loc.fullPath = "C:\\" + loc.name;
  const NameDisplaySettings saved = PrefTables().FileNameDisplay;
  struct Case {
    int unique, lead, fillers, character;
    const char* fitted;
  };
  const Case cases[] = {
      {0, 45, 3, 0, "averyve..."}, // cut at its end
      {1, 50, 2, 1, "avery__img"}, // half kept from the start, the end kept too
      {1, 20, 1, 0, "av.ame.img"},
  };
  for (const Case& c : cases) {
    NameDisplaySettings& look = PrefTables().FileNameDisplay;
    look.UniqueNames = c.unique;
    look.PlaceholderAtEnd = 1; // not the shortening mode
    look.LeadPercent = c.lead;
    look.PlaceholderLength = c.fillers;
    look.PlaceholderCharacter = c.character;
    DetailTextRecord r;
    DescribeLocationToWidth(ctx, 0, 0, loc, 10, &r);
    EXPECT_EQ(r.taggedShortName, c.fitted) << c.lead;
  }
  PrefTables().FileNameDisplay = saved;
}

TEST_F(LocationText, MissingGeometryLines) {
  std::string first, second;
  ASSERT_TRUE(ComposeMissingGeometryMessage(ctx, 0, 0, &first, &second).ok());
  EXPECT_EQ(first, "is an emu-II hard disk, but the original disk geometry");
  EXPECT_EQ(second, "can't be derived. Please update the emu-II hard disk preferences.");
  ASSERT_TRUE(ComposeMissingGeometryMessage(ctx, 1, 1, &first, &second).ok());
  EXPECT_EQ(first, "The file is an emu-II hd image, but the original disk geometry");
  EXPECT_EQ(second, "can't be derived. Please update the emu-II hd image preferences.");
}

} // namespace
} // namespace qorv
