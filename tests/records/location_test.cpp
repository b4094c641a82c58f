#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "records/location.h"
#include "prefs/folder_prefs.h"
#include "media/partition.h"

namespace qorv {
namespace {

TEST(LocationRecords, InitGivesDefaults) {
  CallContext ctx;
  LocationRecord loc;
  loc.slot = 4;
  loc.name = "X";
  loc.device.path = "\\\\.\\A:";
  loc.addressScheme.partitioned = 99;
  InitLocation(ctx, &loc);
  EXPECT_EQ(loc.slot, -1);
  EXPECT_TRUE(loc.name.empty());
  EXPECT_TRUE(loc.fullPath.empty());
  EXPECT_EQ(loc.status, 0);
  EXPECT_EQ(loc.imageType, 0);
  EXPECT_EQ(loc.matchTag[0], 0u);
  EXPECT_EQ(loc.matchTag[1], 0u);
  EXPECT_EQ(loc.device.sectorSize, 512u);
  EXPECT_TRUE(loc.device.path.empty());
  EXPECT_EQ(loc.modified.wYear, 1900);
  EXPECT_EQ(loc.modified.wMonth, 1);
  EXPECT_EQ(loc.modified.wDay, 1);
  EXPECT_EQ(loc.created.wYear, 1900);
  EXPECT_EQ(loc.sizeHigh, 0u);
  EXPECT_EQ(loc.sizeLow, 0u);
  EXPECT_EQ(loc.addressScheme.partitioned, 0);
  EXPECT_EQ(loc.addressScheme.partitionNumber, -1);
  InitLocation(ctx, nullptr);
}

TEST(LocationRecords, SameDeviceIgnoresPathCase) {
  CallContext ctx;
  DeviceRecord a, b;
  a.path = "\\\\.\\a:";
  b.path = "\\\\.\\A:";
  EXPECT_EQ(IsSameDevice(ctx, a, b), 1);
  b.mediaVariant = 1;
  EXPECT_EQ(IsSameDevice(ctx, a, b), 0);
  b = a;
  b.sectorSize = 1024;
  EXPECT_EQ(IsSameDevice(ctx, a, b), 0);
  b = a;
  b.path = "\\\\.\\B:";
  EXPECT_EQ(IsSameDevice(ctx, a, b), 0);
  ClearDeviceRecord(ctx, &b);
  EXPECT_EQ(b.kind, 0);
  EXPECT_EQ(b.sectorSize, 512u);
  EXPECT_TRUE(b.path.empty());
}

TEST(LocationLists, NthLocation) {
  CallContext ctx;
  LocationList list;
  int found = 7;
  EXPECT_EQ(GetNthLocation(list, 1, &found), nullptr);
  EXPECT_EQ(found, 0);
  for (int i = 0; i < 3; ++i) {
    list.push_back(NewLocation(ctx));
    list.back().slot = i + 1;
  }
  struct Case {
    int n;
    int slot; // 0 = none
  } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 0}};
  for (const Case& c : cases) {
    const LocationRecord* loc = GetNthLocation(list, c.n, &found);
    if (c.slot == 0) {
      EXPECT_EQ(loc, nullptr) << c.n;
      EXPECT_EQ(found, 0);
    } else {
      ASSERT_NE(loc, nullptr) << c.n;
      EXPECT_EQ(loc->slot, c.slot);
      EXPECT_EQ(found, 1);
    }
  }
}

TEST(LocationLists, CopyIsDeep) {
  CallContext ctx;
  LocationList list{NewLocation(ctx)};
  list[0].name = "BANK.EB1";
  list[0].addressScheme.profile.entries[2].sectorCount = 9;
  LocationList copy = CopyLocationList(ctx, list);
  ASSERT_EQ(copy.size(), 1u);
  copy[0].name = "OTHER";
  copy[0].addressScheme.profile.entries[2].sectorCount = 1;
  EXPECT_EQ(list[0].name, "BANK.EB1");
  EXPECT_EQ(list[0].addressScheme.profile.entries[2].sectorCount, 9u);
  FreeLocationList(ctx, list);
  EXPECT_TRUE(list.empty());
}

LocationRecord MakeLocation(ImageType imageType, const char* name, const char* fullPath,
                            const char* devicePath) {
  CallContext ctx;
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = imageType;
  loc.name = name;
  loc.fullPath = fullPath;
  loc.device.path = devicePath;
  return loc;
}

TEST(CompareLocations, EdgeCases) {
  // 2 Emax floppy disk, 3 Emax II hard disk, 42/43 Emax-I/Emax II floppy
  // images, 8 an unassigned image type.
  struct Case {
    const char* what;
    LocationRecord a;
    LocationRecord b;
    int matchSlot, matchTag, mediumOnly;
    int expected;
  };
  const LocationRecord img = MakeLocation(kImageTypeEmaxIFloppyImage, "BANK.EI", "C:\\IMG\\BANK.EI", "\\\\.\\C:");
  LocationRecord imgOtherDevice = img;
  imgOtherDevice.device.path = "\\\\.\\D:";
  imgOtherDevice.device.kind = 1;
  LocationRecord imgUpper = img;
  imgUpper.name = "bank.ei";
  imgUpper.fullPath = "c:\\img\\bank.ei";
  LocationRecord imgOtherName = img;
  imgOtherName.name = "OTHER.EI";
  LocationRecord imgEmax2 = img;
  imgEmax2.imageType = kImageTypeEmaxIIFloppyImage;
  LocationRecord imgStatus = img;
  imgStatus.status = 9;
  LocationRecord imgTag = img;
  imgTag.matchTag = {1, 0};
  LocationRecord imgSlot = img;
  imgSlot.slot = 4;
  LocationRecord imgPartition = img;
  imgPartition.addressScheme.partitionNumber = 2;

  const LocationRecord floppyA = MakeLocation(kImageTypeEmaxFloppyDisk, "FLOPPY DISK", "FLOPPY DISK", "\\\\.\\A:");
  LocationRecord floppyRenamed = floppyA;
  floppyRenamed.name = "MY BANKS";
  floppyRenamed.fullPath = "MY BANKS";
  const LocationRecord hdH = MakeLocation(kImageTypeEmaxIIHardDisk, "EXT HD CD", "EXT HD CD", "\\\\.\\H:");
  LocationRecord hdI = hdH;
  hdI.device.path = "\\\\.\\I:";
  const LocationRecord unknown = MakeLocation(ImageType{8}, "X", "X", "");

  const Case cases[] = {
      {"same file", img, img, 0, 0, 0, 1},
      {"names compare case-blind", img, imgUpper, 0, 0, 0, 1},
      {"other file name", img, imgOtherName, 0, 0, 0, 0},
      {"file through another device", img, imgOtherDevice, 0, 0, 0, 1},
      {"floppy renamed, same device", floppyA, floppyRenamed, 0, 0, 0, 1},
      {"disks with equal names on two devices", hdH, hdI, 0, 0, 0, 0},
      {"disks on two devices, medium only", hdH, hdI, 0, 0, 1, 1},
      {"two failed kind lookups", unknown, unknown, 0, 0, 0, 0},
      {"Emax-I and Emax II image, medium only", img, imgEmax2, 0, 0, 1, 1},
      {"Emax-I and Emax II image", img, imgEmax2, 0, 0, 0, 0},
      {"other status", img, imgStatus, 0, 0, 0, 0},
      {"other status, medium only", img, imgStatus, 0, 0, 1, 1},
      {"tags ignored", img, imgTag, 0, 0, 0, 1},
      {"tags compared", img, imgTag, 0, 1, 0, 0},
      {"slots ignored", img, imgSlot, 0, 0, 0, 1},
      {"slots compared", img, imgSlot, 1, 0, 0, 0},
      {"other partition", img, imgPartition, 0, 0, 1, 0},
      {"floppy disk and floppy image", floppyA, img, 0, 0, 1, 0},
  };
  CallContext ctx;
  for (const Case& c : cases)
    EXPECT_EQ(CompareLocations(ctx, c.a, c.b, c.matchSlot, c.matchTag, c.mediumOnly), c.expected)
        << c.what;
}

TEST(LocationRecords, InitForImageType) {
  CallContext ctx;
  struct Case {
    ImageType imageType;
    const char* name;
    const char* devicePath;
  } cases[] = {
      {kImageTypeEmaxFloppyDisk, "FLOPPY DISK", "\\\\.\\A:"},
      {kImageTypeEmaxIIHardDisk, "EXT HD CD", "\\\\.\\H:"},
      {kImageTypeEmaxIFloppyImage, "", "\\\\.\\C:"},
      {ImageType{999}, "", "\\\\.\\C:"}, // no such type: the default device of type 0
  };
  for (const Case& c : cases) {
    LocationRecord loc;
    loc.slot = 3;
    loc.fullPath = "stale";
    InitLocationForImageType(ctx, c.imageType, &loc);
    EXPECT_EQ(loc.imageType, c.imageType);
    EXPECT_EQ(loc.slot, -1);
    EXPECT_EQ(loc.name, c.name);
    EXPECT_EQ(loc.fullPath, c.name);
    EXPECT_EQ(loc.device.path, c.devicePath) << c.imageType;
  }
  LocationRecord loc;
  InitLocationForImageType(ctx, kImageTypeAkaiFloppyDisk, &loc); // Akai floppy disk
  EXPECT_EQ(loc.device.kind, 4);
  EXPECT_EQ(loc.device.sectorSize, 1024u);
  EXPECT_EQ(loc.device.driveClass, 1);
  EXPECT_EQ(loc.device.mediaVariant, 1);
}

TEST(FileNameRecords, SplitPaths) {
  struct Case {
    const char* name;
    const char* fullPath;
    const char* folder;
    int relative;
    const char* baseName;
    const char* extension;
  } cases[] = {
      {"A.B.C", "D:\\BANKS\\A.B.C", "D:\\BANKS\\", 0, "A.B", "C"},
      {"X.", "D:\\X.", "D:\\", 0, "X", ""},
      {"X", "D:\\X", "D:\\", 0, "X", ""},
      {"BANK.EB1", "BANK.EB1", "", 1, "BANK", "EB1"},
      {"BANK.EB1", "IMAGES\\BANK.EB1", "IMAGES\\", 1, "BANK", "EB1"},
  };
  CallContext ctx;
  for (const Case& c : cases) {
    LocationRecord loc = NewLocation(ctx);
    loc.name = c.name;
    loc.fullPath = c.fullPath;
    loc.imageType = kImageTypeEmaxIBank;
    FileNameRecord rec;
    rec.suffix = "stale";
    BuildFileNameRecord(ctx, loc, &rec);
    EXPECT_EQ(rec.folder, c.folder) << c.fullPath;
    EXPECT_EQ(rec.relativeFolder, c.relative) << c.fullPath;
    EXPECT_EQ(rec.baseName, c.baseName) << c.fullPath;
    EXPECT_EQ(rec.workingName, c.baseName) << c.fullPath;
    EXPECT_EQ(rec.extension, c.extension) << c.fullPath;
    EXPECT_TRUE(rec.suffix.empty());
    EXPECT_EQ(rec.location.fullPath, c.fullPath);
    EXPECT_EQ(rec.location.imageType, kImageTypeEmaxIBank);
  }
}

TEST(FileNameRecords, ComposeDerivedNames) {
  CallContext ctx;
  FileNameRecord rec;
  InitFileNameRecord(ctx, &rec);
  rec.folder = "D:\\WAV\\";
  rec.baseName = "PI?NO";
  rec.suffix = "_L";
  rec.extension = "WAV";
  ComposeFileRecordNames(ctx, &rec);
  EXPECT_EQ(rec.baseName, "PI_NO");
  EXPECT_EQ(rec.workingName, "PI_NO_L");
  EXPECT_EQ(rec.location.name, "PI_NO_L.WAV");
  EXPECT_EQ(rec.location.fullPath, "D:\\WAV\\PI_NO_L.WAV");
  // While a number is pending the suffix waits; no extension, no point.
  rec.numberPending = 1;
  rec.extension.clear();
  ComposeFileRecordNames(ctx, &rec);
  EXPECT_EQ(rec.location.name, "PI_NO");
  EXPECT_EQ(rec.location.fullPath, "D:\\WAV\\PI_NO");
}

} // namespace
} // namespace qorv
