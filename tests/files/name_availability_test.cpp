#include "catalogue/image_types.h"
#include "files/name_availability.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/extensions.h"
#include "files/program_drive_fixture.h"
#include "platform/files.h"

namespace qorv {
namespace {

class NameAvailabilityTest : public testing::ProgramDriveTest {
protected:
  std::string folder() const { return Win("Images\\"); }
  int FreeInFolder(std::string_view name, std::string_view ext, int related = 0) {
    int free = -1;
    EXPECT_TRUE(IsFileNameFree(ctx, 0, folder().c_str(), name, ext, related, &free).ok());
    return free;
  }
  LocationRecord Listed(const std::string& path) {
    LocationRecord loc = NewLocation(ctx);
    loc.fullPath = path;
    return loc;
  }
};

TEST_F(NameAvailabilityTest, NamesAreComparedWithoutCase) {
  Touch("Images/BANK.eb1");
  EXPECT_EQ(FreeInFolder("bank", "EB1"), 0);
  EXPECT_EQ(FreeInFolder("BANK", "eb1"), 0);
  EXPECT_EQ(FreeInFolder("BANK", "EB2"), 1);
  EXPECT_EQ(FreeInFolder("BANK2", "EB1"), 1);
}

TEST_F(NameAvailabilityTest, WithoutAFolderTheExtensionsWorkingFolderIsUsed) {
  Touch("Images/X.EB1");
  FolderPrefs().typeFolders[1] = Win("Images\\");
  int free = -1;
  EXPECT_TRUE(IsFileNameFree(ctx, 0, nullptr, "x", "EB1", 0, &free).ok());
  EXPECT_EQ(free, 0);
  // A relative folder is completed with the program folder.
  EXPECT_TRUE(IsFileNameFree(ctx, 0, "Images", "x", "EB1", 0, &free).ok());
  EXPECT_EQ(free, 0);
  // An extension of no image type cannot tell the folder.
  ResultRecord r = IsFileNameFree(ctx, 0, nullptr, "x", "QQQ", 0, &free);
  EXPECT_EQ(r.code, 1489);
}

TEST_F(NameAvailabilityTest, RelatedExtensionsTakeTheName) {
  std::string program;
  std::string sample;
  ASSERT_TRUE(GetFileExtensions(ctx, kImageTypeAkaiProgram, 0, -1, program).ok());
  ASSERT_TRUE(GetFileExtensions(ctx, kImageTypeAkaiSample, 0, -1, sample).ok());
  std::vector<std::string> list;
  for (const char* ext : {"AKS", "akp", "S", "P"}) {
    ASSERT_TRUE(GetRelatedExtensionList(ctx, ext, 1, list).ok());
    EXPECT_EQ(list, (std::vector<std::string>{program, sample})) << ext;
  }
  ASSERT_TRUE(GetRelatedExtensionList(ctx, "csv", 1, list).ok());
  EXPECT_EQ(list, (std::vector<std::string>{"TXT", "CSV"}));
  ASSERT_TRUE(GetRelatedExtensionList(ctx, "AKS", 0, list).ok());
  EXPECT_EQ(list, (std::vector<std::string>{"AKS"}));
  ASSERT_TRUE(GetRelatedExtensionList(ctx, "EB1", 1, list).ok());
  EXPECT_EQ(list, (std::vector<std::string>{"EB1"}));

  // A program name is taken by a sample of the same name, a text report by
  // its comma-separated twin, only with the flag.
  Touch("Images/PIANO." + sample);
  Touch("Images/REPORT.CSV");
  EXPECT_EQ(FreeInFolder("PIANO", program, 1), 0);
  EXPECT_EQ(FreeInFolder("PIANO", program, 0), 1);
  EXPECT_EQ(FreeInFolder("REPORT", "TXT", 1), 0);
  EXPECT_EQ(FreeInFolder("REPORT", "TXT", 0), 1);
}

TEST_F(NameAvailabilityTest, ReadOnlyFilesAreReportedInMode1) {
  Touch("Images/LOCKED.EB1");
  ASSERT_TRUE(plat::SetFileAttributesA(Win("Images\\LOCKED.EB1"), plat::FILE_ATTRIBUTE_READONLY));
  Touch("Images/OPEN.EB1");
  int free = -1;
  int readOnly = -1;
  EXPECT_TRUE(IsFileNameFree(ctx, 1, folder().c_str(), "locked", "EB1", 0, &free, &readOnly).ok());
  EXPECT_EQ(free, 0);
  EXPECT_EQ(readOnly, 1);
  EXPECT_TRUE(IsFileNameFree(ctx, 1, folder().c_str(), "open", "EB1", 0, &free, &readOnly).ok());
  EXPECT_EQ(free, 0);
  EXPECT_EQ(readOnly, 0);

  // Through the list the indicator is 2.
  LocationList planned{Listed(Win("Images\\LOCKED.EB1"))};
  EXPECT_TRUE(IsFileNameFreeInList(ctx, 1, &planned, folder().c_str(), "Locked", "eb1", nullptr, 0,
                                   &free, &readOnly)
                  .ok());
  EXPECT_EQ(free, 0);
  EXPECT_EQ(readOnly, 2);
}

TEST_F(NameAvailabilityTest, ListedFilesTakeNamesUnlessOnAnotherPartition) {
  LocationList planned{Listed(Win("Images\\Planned.EB1")), Listed("D:\\Other\\NEXT.EB1")};
  planned[0].addressScheme.partitionNumber = 3;
  AddressScheme same = planned[0].addressScheme;
  AddressScheme other = same;
  other.partitionNumber = 4;
  struct Case {
    const char* name;
    const AddressScheme* scheme;
    int free;
  } cases[] = {{"PLANNED", nullptr, 0}, {"planned", &same, 0}, {"PLANNED", &other, 1},
               {"NEXT", nullptr, 1}, {"NOTHING", nullptr, 1}};
  for (const Case& c : cases) {
    int free = -1;
    EXPECT_TRUE(
        IsFileNameFreeInList(ctx, 0, &planned, folder().c_str(), c.name, "EB1", c.scheme, 0, &free)
            .ok());
    EXPECT_EQ(free, c.free) << c.name;
  }
  int free = -1;
  EXPECT_TRUE(IsFileNameFreeInList(ctx, 0, nullptr, folder().c_str(), "PLANNED", "EB1", nullptr, 0,
                                   &free)
                  .ok());
  EXPECT_EQ(free, 1);
}

TEST_F(NameAvailabilityTest, ASetOfPlannedPathsAnswersAsTheList) {
  // Full paths in another case, a relative path (compared completed) and a
  // report whose comma-separated twin is planned.
  const std::vector<std::string> paths = {Win("images\\planned.eb1"), Win("Images\\REPORT.CSV"), "Images\\REL.EB1",
                                          "D:\\Other\\NEXT.EB1"};
  LocationList planned;
  TakenPathSet set;
  for (const std::string& p : paths) {
    planned.push_back(Listed(p));
    set.Add(p);
  }
  struct Case {
    const char* name;
    const char* extension;
    int related;
    int free;
  } cases[] = {{"PLANNED", "EB1", 0, 0}, {"Planned", "eb1", 0, 0}, {"PLANNED", "EB2", 0, 1},
               {"PLANNE", "EB1", 0, 1},  {"REPORT", "TXT", 1, 0},  {"REPORT", "TXT", 0, 1},
               {"NEXT", "EB1", 0, 1},    {"NOTHING", "EB1", 0, 1}};
  for (const Case& c : cases) {
    int inList = -1;
    int inSet = -1;
    EXPECT_TRUE(IsFileNameFreeInList(ctx, 0, &planned, folder().c_str(), c.name, c.extension, nullptr, c.related,
                                     &inList)
                    .ok());
    EXPECT_TRUE(IsFileNameFreeInSet(ctx, set, folder().c_str(), c.name, c.extension, c.related, &inSet).ok());
    EXPECT_EQ(inSet, c.free) << c.name << "." << c.extension;
    EXPECT_EQ(inSet, inList) << c.name << "." << c.extension;
  }
  // The relative path counts as the list counts it.
  int inList = -1;
  int inSet = -1;
  EXPECT_TRUE(IsFileNameFreeInList(ctx, 0, &planned, "Images", "REL", "EB1", nullptr, 0, &inList).ok());
  EXPECT_TRUE(IsFileNameFreeInSet(ctx, set, "Images", "REL", "EB1", 0, &inSet).ok());
  EXPECT_EQ(inSet, inList);
}

TEST_F(NameAvailabilityTest, PrefixesInTheFolder) {
  int free = -1;
  EXPECT_TRUE(IsPrefixFreeInFolder(ctx, 0, folder().c_str(), "ABC", "EB1", 0, &free).ok());
  EXPECT_EQ(free, 1) << "an empty folder";
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Images/ABCDIR.EB1"));
  EXPECT_TRUE(IsPrefixFreeInFolder(ctx, 0, folder().c_str(), "ABC", "EB1", 0, &free).ok());
  EXPECT_EQ(free, 1) << "a subfolder does not take the prefix";
  Touch("Images/abcd.eb1");
  EXPECT_TRUE(IsPrefixFreeInFolder(ctx, 0, folder().c_str(), "ABC", "EB1", 0, &free).ok());
  EXPECT_EQ(free, 0);
  EXPECT_TRUE(IsPrefixFreeInFolder(ctx, 0, folder().c_str(), "ABC", "EB2", 0, &free).ok());
  EXPECT_EQ(free, 1);
  EXPECT_TRUE(IsPrefixFreeInFolder(ctx, 0, folder().c_str(), "ABCE", "EB1", 0, &free).ok());
  EXPECT_EQ(free, 1);

  ResultRecord r = IsPrefixFreeInFolder(ctx, 0, Win("Missing\\").c_str(), "ABC", "EB1", 0, &free);
  EXPECT_EQ(r.code, 462);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Folder P:\\QORV\\MISSING\\ does not exist. Error is 3.");
}

TEST_F(NameAvailabilityTest, PrefixesInTheList) {
  LocationList planned{Listed(Win("Images\\Sub\\ABCD.EB1")), Listed(Win("Images\\XYZ.EB1"))};
  struct Case {
    const char* prefix;
    const char* ext;
    int free;
  } cases[] = {{"XY", "EB1", 0}, {"xyz", "eb1", 0}, {"XY", "EB2", 1}, {"ABC", "EB1", 1},
               {"XYZW", "EB1", 1}};
  for (const Case& c : cases) {
    int free = -1;
    EXPECT_TRUE(IsPrefixFreeInList(ctx, 0, &planned, folder().c_str(), c.prefix, c.ext, 0, &free).ok());
    EXPECT_EQ(free, c.free) << c.prefix << "." << c.ext;
  }
  int free = -1;
  EXPECT_TRUE(
      IsPrefixFreeInList(ctx, 0, &planned, Win("Images\\Sub").c_str(), "ABC", "EB1", 0, &free).ok());
  EXPECT_EQ(free, 0);
}

TEST_F(NameAvailabilityTest, NumberedFileSets) {
  const std::vector<std::int32_t> subCounts{1, 3};
  // Each case: the one file present, the layout, member count, include-plain, answer.
  struct Case {
    const char* present;
    int layout;
    int members;
    int plain;
    int free;
  } cases[] = {
      {"NAME", 1, 3, 0, 1},   {"NAME", 1, 3, 1, 0},   {"NAME_3", 1, 3, 0, 0},
      {"NAME_3", 1, 2, 0, 1}, {"NAME_1", 2, 2, 0, 0}, {"NAME_2", 2, 2, 0, 1},
      {"NAME_2_3", 2, 2, 0, 0}, {"NAME_1_1", 2, 2, 0, 1}, {"NAME_9", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string file = std::string("Images/") + c.present + ".EB1";
    Touch(file);
    int free = -1;
    EXPECT_TRUE(IsFilePrefixFree(ctx,
                                 {.setLayout = c.layout,
                                  .memberCount = c.members,
                                  .subMemberCounts = &subCounts,
                                  .includePlain = c.plain,
                                  .folder = folder().c_str(),
                                  .prefix = "NAME",
                                  .extension = "EB1"},
                                 &free)
                    .ok());
    EXPECT_EQ(free, c.free) << c.present << " layout " << c.layout;
    ASSERT_EQ(std::remove(drive_->Host("QORV/" + file).c_str()), 0);
  }

  // The list, with style 1 ("#" between prefix and member).
  LocationList planned{Listed(Win("Images\\SET#2.EB1"))};
  int free = -1;
  EXPECT_TRUE(IsFilePrefixFree(ctx,
                               {.checkWhere = 1,
                                .setLayout = 1,
                                .separatorStyle = 1,
                                .memberCount = 2,
                                .list = &planned,
                                .folder = folder().c_str(),
                                .prefix = "SET",
                                .extension = "EB1"},
                               &free)
                  .ok());
  EXPECT_EQ(free, 0);
  EXPECT_TRUE(IsFilePrefixFree(ctx,
                               {.setLayout = 1,
                                .separatorStyle = 1,
                                .memberCount = 2,
                                .list = &planned,
                                .folder = folder().c_str(),
                                .prefix = "SET",
                                .extension = "EB1"},
                               &free)
                  .ok());
  EXPECT_EQ(free, 1) << "the folder does not hold the listed file";
}

TEST_F(NameAvailabilityTest, NumberedSetsWithoutTheirLimitsAreInternalErrors) {
  const std::vector<std::int32_t> zero{2, 0};
  struct Case {
    int layout;
    int members;
    const std::vector<std::int32_t>* counts;
    int reason;
  } cases[] = {{1, 0, nullptr, 1}, {2, 2, nullptr, 2}, {2, 2, &zero, 3}, {2, 3, &zero, 3}};
  for (const Case& c : cases) {
    int free = -1;
    ResultRecord r = IsFilePrefixFree(ctx,
                                      {.setLayout = c.layout,
                                       .memberCount = c.members,
                                       .subMemberCounts = c.counts,
                                       .folder = folder().c_str(),
                                       .prefix = "NAME",
                                       .extension = "EB1"},
                                      &free);
    EXPECT_EQ(r.code, 1488);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(r.text, "Internal error. File prefix check can not be done due to missing suffix "
                      "limits. Reasoncode is " +
                          std::to_string(c.reason) + ". QORV can not continue.");
  }
}

TEST_F(NameAvailabilityTest, FileSetNamesMustAllBeFree) {
  const std::vector<std::string> suffixes{"_L", "_R"};
  const std::string images = folder();
  const auto Free = [&](FileSetNamesCheck check) {
    check.memberSuffixes = &suffixes;
    check.folder = images.c_str();
    check.extension = "EB1";
    int free = -1;
    EXPECT_TRUE(AreFileSetNamesFree(ctx, check, &free).ok());
    return free;
  };
  EXPECT_EQ(Free({.memberCount = 2, .prefix = "PIANO"}), 1);
  Touch("Images/PIANO_R.EB1");
  EXPECT_EQ(Free({.memberCount = 2, .prefix = "PIANO"}), 0);
  EXPECT_EQ(Free({.memberCount = 1, .prefix = "PIANO"}), 1) << "only the first member is asked for";

  LocationList planned{Listed(Win("Images\\ORGAN_L.EB1"))};
  for (int where : {1, 2})
    EXPECT_EQ(Free({.checkWhere = where, .memberCount = 2, .prefix = "ORGAN", .list = &planned}), 0) << where;
  EXPECT_EQ(Free({.memberCount = 2, .prefix = "ORGAN", .list = &planned}), 1);
  EXPECT_EQ(Free({.checkWhere = 1, .memberCount = 2, .prefix = "PIANO", .list = &planned}), 1)
      << "the list alone does not see the folder";
}

TEST_F(NameAvailabilityTest, SeparatorsByStyle) {
  struct Case {
    int whole;
    int style;
    const char* member;
    const char* number;
  } cases[] = {{1, 0, "_", "_"}, {0, 0, "_", "_"}, {0, 1, "#", " "}, {1, 1, "#", "_"},
               {0, 2, " ", " "}, {0, 3, "", " "},  {1, 3, "", "_"},  {0, 7, "_", "_"}};
  for (const Case& c : cases) {
    const NameSeparators s = GetNameSeparators(ctx, c.whole, c.style);
    EXPECT_EQ(s.member, c.member) << c.style;
    EXPECT_EQ(s.subMember, "_");
    EXPECT_EQ(s.number, c.number) << c.whole << "/" << c.style;
  }
}

} // namespace
} // namespace qorv
