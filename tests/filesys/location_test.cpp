/*
 * Exercises location and device records on their own, then lists of them: resetting to defaults,
 * comparing devices, lookup by position, copying and freeing. Each test builds its own context and
 * records, so none depends on another having run. Fields are often given telling values first, so
 * that a call which leaves them untouched fails the test.
 */
#include <gtest/gtest.h>

#include "filesys/location.h"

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
  // A null record must be accepted; returning without a crash is the whole check.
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
  // Starting again from a leaves one difference at a time, so each 0 is owed to a single field.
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
  // 7 is neither answer, so the 0 expected below must have been written by the call.
  int found = 7;
  EXPECT_EQ(GetNthLocation(list, 1, &found), nullptr);
  EXPECT_EQ(found, 0);
  for (int i = 0; i < 3; ++i) {
    list.push_back(NewLocation(ctx));
    list.back().slot = i + 1;
  }
  // Positions count from 1 and lower ones are raised to it: -5 gives slot 1, while 4 is past the
  // three records and gives null.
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
  // A nested value is changed as well, since a copy sharing its profile would turn this 9 into 1.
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

} // namespace
} // namespace qorv
