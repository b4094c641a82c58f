/*
 * Covers the helpers that work on OS records in memory: picking the nth record, comparing two,
 * finding the data size for a model and sorting. No image is opened; the records are made by Named
 * and differ only in what a test changes. Process state is reset before and after each test, so
 * nothing carries over.
 */
#include "catalogue/image_types.h"
#include "os/os_list.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "records/location.h"

namespace qorv {
namespace {

class OsListTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;

  // The size argument is the size of the file, kept in the location; the system's own size is
  // 258048 in each record made here.
  OsInfo Named(const std::string& file, std::int32_t number = -1, std::uint32_t size = 0) {
    OsInfo os;
    InitOsInfo(ctx, &os);
    os.number = number;
    os.name = "EMAX II REV 2.14";
    os.status = 1;
    os.modelIndex = 1;
    os.osType = 5;
    os.version = "2.14";
    os.size = 258048;
    os.location.name = file;
    os.location.fullPath = "C:\\OS\\" + file;
    os.location.imageType = kImageTypeEmaxOs;
    os.location.sizeLow = size;
    return os;
  }
};

TEST_F(OsListTest, TheNthNodeCountsFromOneAndIsNullPastTheEnd) {
  OsList list{Named("A.EMX", 10), Named("B.EMX", 11)};
  int found = -1;
  // Position 0 is treated like 1 and also yields the first record.
  EXPECT_EQ(GetNthOsNode(ctx, list, 0, &found)->number, 10);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(GetNthOsNode(ctx, list, 1, &found)->number, 10);
  EXPECT_EQ(GetNthOsNode(ctx, list, 2, &found)->number, 11);
  EXPECT_EQ(GetNthOsNode(ctx, list, 3, &found), nullptr);
  EXPECT_EQ(found, 0);
  OsList empty;
  // Set back to -1 so that the 0 checked below must come from the call on the empty list.
  found = -1;
  EXPECT_EQ(GetNthOsNode(ctx, empty, 1, &found), nullptr);
  EXPECT_EQ(found, 0);
}

TEST_F(OsListTest, SameSystemsByTheirFieldsAndLocations) {
  const OsInfo a = Named("A.EMX", 1);
  OsInfo otherDisk = Named("B.EMX", 1);
  OsInfo otherStatus = a;
  otherStatus.status = 2;
  OsInfo otherNumber = a;
  otherNumber.number = 7;
  OsInfo sameFileOtherName = a;
  sameFileOtherName.name = "SOFTWARE REV.3.2";
  struct Case {
    const char* what;
    // A reference, so the records compared must outlive the table.
    const OsInfo& b;
    int compareNumbers, locationOnly, skipLocation;
    int same;
  } cases[] = {
      {"itself", a, 1, 0, 0, 1},
      {"on another disk", otherDisk, 0, 0, 0, 0},
      {"on another disk, location skipped", otherDisk, 0, 0, 1, 1},
      {"another status", otherStatus, 0, 0, 1, 0},
      {"another number, not compared", otherNumber, 0, 0, 0, 1},
      {"another number, compared", otherNumber, 1, 0, 0, 0},
      {"location only, other fields", sameFileOtherName, 0, 1, 1, 1},
      {"location only, other disk", otherDisk, 0, 1, 1, 0},
  };
  // Location only takes precedence: with both flags set, the same file matches despite another
  // name, and another file fails although skipping the location alone would have matched it.
  for (const Case& c : cases)
    EXPECT_EQ(IsSameOs(ctx, a, c.b, c.compareNumbers, 0, 0, c.locationOnly, c.skipLocation), c.same) << c.what;
}

TEST_F(OsListTest, TheDataSizeFollowsTheModel) {
  struct Case {
    int model;
    std::int32_t size;
    std::int32_t expected;
  } cases[] = {{0, 5, 266240}, {1, 0, 266240}, {2, 1234, 1234}, {3, 9, 7168}, {4, 9, 72704}, {5, 819200, 819200},
               {6, 100, 100}};
  // Models 0, 1, 3 and 4 have a fixed data size and ignore the record's own, so model 3 with size
  // 9 gives 7168. Models 2, 5 and 6 return the size in the record.
  for (const Case& c : cases) {
    OsInfo os = Named("A.EMX");
    os.modelIndex = static_cast<std::int8_t>(c.model);
    os.size = c.size;
    std::int32_t size = -1;
    EXPECT_TRUE(GetOsDataSize(ctx, os, &size).ok());
    EXPECT_EQ(size, c.expected) << c.model;
  }
  OsInfo os = Named("A.EMX");
  os.modelIndex = 7;
  std::int32_t size = -1;
  const ResultRecord r = GetOsDataSize(ctx, os, &size);
  EXPECT_EQ(r.code, 2307);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text,
            "Internal error. The image type does not support operating systems. Reasoncode is 7. QORV can not continue");
  // On failure the output is set to 0 and does not keep the caller's -1.
  EXPECT_EQ(size, 0);
}

TEST_F(OsListTest, SortingMovesTheRecordsAndKeepsEachOnesNumber) {
  OsList list{Named("c.emx", 30, 5), Named("A.EMX", 10, 9), Named("b.emx", 20, 1)};
  // The count at the end has no effect in the list form: 5 here and 1 in the next call both sort
  // all three records.
  SortOsList(ctx, kOsSortFileName, 0, 0, 0, &list, nullptr, 5);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].location.name, "A.EMX");
  EXPECT_EQ(list[0].number, 10);
  EXPECT_EQ(list[1].location.name, "b.emx");
  EXPECT_EQ(list[2].number, 30);

  // Sorts downwards by the file sizes 9, 5 and 1 held in the locations; the systems' own sizes are
  // all equal and could not give this order.
  SortOsList(ctx, kOsSortFileSize, 1, 0, 0, &list, nullptr, 1);
  EXPECT_EQ(list[0].location.name, "A.EMX");
  EXPECT_EQ(list[2].location.name, "b.emx");

  // The array form sorts only the records it is given.
  SortOsList(ctx, kOsSortFileName, 1, 0, 1, nullptr, list.data(), 2);
  EXPECT_EQ(list[0].location.name, "c.emx");
  EXPECT_EQ(list[1].location.name, "A.EMX");
  EXPECT_EQ(list[2].location.name, "b.emx");
}

} // namespace
} // namespace qorv
