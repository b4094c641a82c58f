/*
 * Builds small folders and disk images on the fixture's drive and checks the lists of systems made
 * from them. A folder scan or the making of placeholders fills the list first, and
 * ReadOsListDetails then updates those entries in place from the files or images. The filters work
 * on a finished list. Lists often start with a caller's entry, and counts with -1, so a test can
 * tell what a call really set.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "os/os_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "os/os_fixture.h"

namespace qorv::testing {
namespace {

class OsScanTest : public OsTest {
protected:
  void SetUp() override {
    OsTest::SetUp();
    std::filesystem::create_directories(drive_->Host("OS"));
  }
  LocationRecord EmaxOsFiles() {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = kImageTypeEmaxOs;
    return l;
  }
  // An entry that no scan would produce. It must still be there when a call finds nothing, and
  // must be gone when a call finds something, because the new entries replace the list instead of
  // joining it.
  OsInfo Sentinel() {
    OsInfo os;
    os.name = "caller's own";
    return os;
  }
};

TEST_F(OsScanTest, AnOsFileEntryStartsWithItsFamilysModelAndType) {
  struct Entry {
    int modelIndex, osType;
  };
  const std::map<ImageType, Entry> pinned = {
      {kImageTypeAkaiOs, {2, 6}}, {kImageTypeEmuIOs, {3, 7}}, {kImageTypeEmuIIOs, {4, 8}}, {kImageTypeEmuIIIOs, {5, 10}}};
  // Steps through the values from kImageTypeNone to kImageTypeLog. A type that is not in the map
  // must give 0 for both fields, so a new family needs its own row.
  for (ImageType t = kImageTypeNone; t <= kImageTypeLog; t = ImageType{t + 1}) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = t;
    const OsInfo os = MakeOsFileEntry(ctx, l);
    const auto it = pinned.find(t);
    const Entry want = it != pinned.end() ? it->second : Entry{0, 0};
    EXPECT_EQ(os.modelIndex, want.modelIndex) << "image type " << t;
    EXPECT_EQ(os.osType, want.osType) << "image type " << t;
  }
}

TEST_F(OsScanTest, AFolderWithoutOsFilesLeavesTheListAlone) {
  WriteBytes("OS/notes.txt", {1});
  OsList list{Sentinel()};
  int count = -1;
  ASSERT_TRUE(ScanFolderForOsFiles(ctx, "T:\\OS", list, EmaxOsFiles(), &count, {}).ok());
  EXPECT_EQ(count, 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().name, "caller's own");

  // The path is quoted in the message just as it was passed, with its trailing backslash.
  const ResultRecord r = ScanFolderForOsFiles(ctx, "T:\\NOWHERE\\", list, EmaxOsFiles(), &count, {});
  EXPECT_EQ(r.code, 1656);
  EXPECT_EQ(r.text, "Path T:\\NOWHERE\\ is not valid or does not exist.");
}

TEST_F(OsScanTest, OsFilesAreListedInNameOrderWithTheirAttributes) {
  // A.EMX gets one byte more than the other two, so the size of 266241 checked below can only be
  // its own.
  const std::vector<std::uint8_t> noSystem(266240, 0);
  WriteBytes("OS/b.emx", noSystem);
  WriteBytes("OS/A.EMX", std::vector<std::uint8_t>(266241, 0));
  WriteBytes("OS/.h.emx", noSystem);
  WriteBytes("OS/c.txt", {1});
  // A folder with a matching extension. It and c.txt must be passed over, so five names give three
  // entries.
  std::filesystem::create_directories(drive_->Host("OS/d.emx"));
  OsList list{Sentinel()};
  int count = 0;
  ASSERT_TRUE(ScanFolderForOsFiles(ctx, "T:\\OS\\", list, EmaxOsFiles(), &count, {}).ok());
  ASSERT_EQ(count, 3);
  ASSERT_EQ(list.size(), 3u);
  // The dot sorts before the letters and A before b. This order holds whether or not case is
  // ignored.
  EXPECT_EQ(list[0].location.name, ".h.emx");
  EXPECT_EQ(list[0].status, 8);
  EXPECT_EQ(list[0].location.status, 8);
  EXPECT_EQ(list[1].location.name, "A.EMX");
  EXPECT_EQ(list[1].location.fullPath, "T:\\OS\\A.EMX");
  EXPECT_EQ(list[1].status, 2);
  EXPECT_EQ(list[1].location.status, 1);
  EXPECT_EQ(list[1].location.sizeLow, 266241u);
  EXPECT_EQ(list[2].location.name, "b.emx");
  // Numbers start at 0 and follow the sorted order.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)].number, i);
  EXPECT_EQ(list[1].modelIndex, 0);
  EXPECT_EQ(list[1].location.device.path, "PC HD");

  // A file that went away since is marked and not read.
  std::filesystem::remove(drive_->Host("OS/b.emx"));
  const ResultRecord r = ReadOsListDetails(ctx, list, nullptr, {});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(list[2].status, 9);
  EXPECT_EQ(list[1].status, 0); // read: no system in it
  EXPECT_EQ(list[1].name, "none");
}

TEST_F(OsScanTest, MediaGetOnePlaceholderPerSystemTheyHold) {
  struct Case {
    ImageType imageType;
    // The expected model indexes in list order. An empty row means that the type gets no
    // placeholder and the caller's list stays as it was.
    std::vector<int> models;
    int several;
  } cases[] = {{kImageTypeEmuIIHardDisk, {4}, 0},
               {kImageTypeEmuIIIHardDiskImage, {5, 6}, 1},
               {kImageTypeEmaxIIFloppyImage, {1}, 0},
               {kImageTypeEmaxIBank, {}, 0}};
  for (const Case& c : cases) {
    LocationRecord l = FileLocation("disk.img", c.imageType);
    OsList list{Sentinel()};
    int count = -1, several = -1;
    ASSERT_TRUE(ScanFolderForOsFiles(ctx, "", list, l, &count, {}).ok()) << c.imageType;
    ASSERT_TRUE(MakeOsOnDiskEntries(ctx, list, l, &count, &several).ok());
    EXPECT_EQ(count, static_cast<int>(c.models.size())) << c.imageType;
    // Set to 1 only in the row that expects two placeholders, models 5 and 6.
    EXPECT_EQ(several, c.several) << c.imageType;
    if (c.models.empty()) {
      EXPECT_EQ(list.front().name, "caller's own");
      continue;
    }
    ASSERT_EQ(list.size(), c.models.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].modelIndex, c.models[i]) << c.imageType;
      EXPECT_EQ(list[i].name, "OS on disk");
      EXPECT_EQ(list[i].version, "n/a");
      // The number stays 0 until the details are read. The next test sees it become a bank number.
      EXPECT_EQ(list[i].number, 0);
    }
  }
}

TEST_F(OsScanTest, TheSystemsOfAnEmulatorIIIDiskAreReadInOneGo) {
  const LocationRecord hd = EmuIIIHardDisk(3 * 65536, true, true);
  OsList list;
  int count = 0;
  // The last argument may be null when the caller does not need to know whether there are several.
  ASSERT_TRUE(MakeOsOnDiskEntries(ctx, list, hd, &count, nullptr).ok());
  ASSERT_TRUE(ReadOsListDetails(ctx, list, nullptr, {}).ok());
  ASSERT_EQ(list.size(), 2u);
  // One call fills in both placeholders: bank 109 with its 196608 bytes, and bank 107.
  EXPECT_EQ(list[0].number, 109);
  EXPECT_EQ(list[0].size, 3 * 65536);
  EXPECT_EQ(list[1].number, 107);
}

TEST_F(OsScanTest, FiltersKeepTheEntriesOfAFamilyAndTheirStatus) {
  constexpr SamplerType kNoSuchSampler = SamplerType{99};
  auto entry = [](int status, int model, const char* name) {
    OsInfo os;
    os.status = status;
    os.modelIndex = static_cast<std::int8_t>(model);
    os.name = name;
    return os;
  };
  const OsList all{entry(1, 0, "emax"), entry(1, 4, "eii"), entry(2, 4, "eii file"), entry(9, 0, "unreadable")};
  struct Case {
    int keepOthers, verifiedOnly;
    std::vector<std::string> kept;
  } cases[] = {
      {0, 0, {"emax", "eii file"}},
      {0, 1, {"emax"}},
      {1, 1, {"emax", "eii file", "unreadable"}},
  };
  for (const Case& c : cases) {
    // Filtering changes the list in place, so each case starts from a fresh copy.
    OsList list = all;
    int count = -1;
    ASSERT_TRUE(FilterOsListBySampler(ctx, list, kSamplerEmaxI, c.keepOthers, c.verifiedOnly, &count).ok());
    std::vector<std::string> names;
    for (const OsInfo& os : list) names.push_back(os.name);
    EXPECT_EQ(names, c.kept) << c.keepOthers << c.verifiedOnly;
    EXPECT_EQ(count, static_cast<int>(c.kept.size()));
  }
  OsList list = all;
  int count = -1;
  // When nothing matches, the count is 0 but the list keeps its four entries. A caller has to go
  // by the count, not by the size of the list.
  ASSERT_TRUE(FilterOsListBySampler(ctx, list, kSamplerEmulatorIII, 0, 1, &count).ok());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list.size(), all.size());
  EXPECT_EQ(FilterOsListBySampler(ctx, list, kNoSuchSampler, 0, 0, &count).code, 1685);

  ASSERT_TRUE(FilterOsListByStatus(ctx, list, 0, &count).ok());
  EXPECT_EQ(count, 3);
  // Runs on the list the call above has already filtered. Two is the number of entries with status
  // 1.
  ASSERT_TRUE(FilterOsListByStatus(ctx, list, 1, &count).ok());
  EXPECT_EQ(count, 2);
}

} // namespace
} // namespace qorv::testing
