#include "catalogue/image_types.h"
#include "files/unique_names.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/program_drive_fixture.h"

namespace qorv {
namespace {

class UniqueNamesTest : public testing::ProgramDriveTest {
protected:
  // A kind-1 request for NAME.EB1 in the Images folder, whole names, style 0.
  UniqueNameRequest Request(const std::string& base = "NAME", int placement = 1) {
    UniqueNameRequest q;
    InitUniqueNameRequest(ctx, &q);
    q.kind = 1;
    q.useFolderText = 1;
    q.folderText = Win("Images\\");
    q.extensionImageType = kImageTypeEmaxIBank;
    q.baseName = base;
    q.numberPlacement = placement;
    return q;
  }
  // A record of a name in a folder, as the composition leaves it.
  FileNameRecord Record(const std::string& folder, const std::string& base,
                        const std::string& ext) {
    FileNameRecord rec;
    InitFileNameRecord(ctx, &rec);
    rec.folder = folder;
    rec.baseName = base;
    rec.extension = ext;
    ComposeFileRecordNames(ctx, &rec);
    return rec;
  }
  LocationRecord Listed(const std::string& path) {
    LocationRecord loc = NewLocation(ctx);
    loc.fullPath = path;
    return loc;
  }
};

TEST_F(UniqueNamesTest, TheFirstFreeCandidateIsTaken) {
  UniqueNameRequest q = Request();
  ASSERT_TRUE(GenerateUniqueFileName(ctx, &q).ok());
  EXPECT_EQ(q.found, 1);
  EXPECT_EQ(q.failureKind, 0);
  EXPECT_EQ(q.resultRecord.location.fullPath, Win("Images\\NAME.EB1"));
  EXPECT_EQ(q.resultRecord.suffix, "");
  EXPECT_EQ(q.composedRecord.baseName, "NAME");

  Touch("Images/name.eb1");
  q = Request();
  ASSERT_TRUE(GenerateUniqueFileName(ctx, &q).ok());
  EXPECT_EQ(q.resultRecord.location.name, "NAME_.EB1");
  Touch("Images/NAME_.EB1");
  q = Request();
  ASSERT_TRUE(GenerateUniqueFileName(ctx, &q).ok());
  EXPECT_EQ(q.resultRecord.location.name, "NAME_1.EB1");
  EXPECT_EQ(q.resultRecord.baseName, "NAME_1");
  EXPECT_EQ(q.resultRecord.numberPending, 0);
}

TEST_F(UniqueNamesTest, NumberPlacement) {
  Touch("Images/NAME.EB1");
  Touch("Images/NAME_.EB1");
  struct Case {
    int placement;
    const char* base;
    const char* suffix;
    const char* working;
  } cases[] = {{0, "NAME", "_1", "NAME_1"}, {1, "NAME_1", "", "NAME_1"}, {2, "NAME_1", "_1", "NAME_1_1"}};
  for (const Case& c : cases) {
    UniqueNameRequest q = Request("NAME", c.placement);
    ASSERT_TRUE(GenerateUniqueFileName(ctx, &q).ok());
    EXPECT_EQ(q.resultRecord.baseName, c.base) << c.placement;
    EXPECT_EQ(q.resultRecord.suffix, c.suffix) << c.placement;
    EXPECT_EQ(q.resultRecord.workingName, c.working) << c.placement;
  }
}

TEST_F(UniqueNamesTest, PlannedFilesAndExtraText) {
  LocationList planned{Listed(Win("Images\\PIANO_L.EB1"))};
  UniqueNameRequest q = Request("PIANO");
  q.useExtraText = 1;
  q.extraText = "_L";
  q.locationList = &planned;
  q.checkWhere = 1;
  ASSERT_TRUE(GenerateUniqueFileName(ctx, &q).ok());
  EXPECT_EQ(q.resultRecord.location.name, "PIANO_L_.EB1");

  // The folder alone does not see the list.
  q.checkWhere = 0;
  ASSERT_TRUE(GenerateUniqueFileName(ctx, &q).ok());
  EXPECT_EQ(q.resultRecord.location.name, "PIANO_L.EB1");
}

TEST_F(UniqueNamesTest, ExhaustionIsNoFailure) {
  LocationList planned{Listed(Win("Images\\NAME.EB1")), Listed(Win("Images\\NAME_.EB1"))};
  for (int i = 1; i <= 999; ++i) planned.push_back(Listed(Win("Images\\NAME_" + std::to_string(i) + ".EB1")));
  UniqueNameRequest q = Request();
  q.locationList = &planned;
  q.checkWhere = 1;
  ASSERT_TRUE(GenerateUniqueFileName(ctx, &q).ok());
  EXPECT_EQ(q.resultRecord.location.name, "NAME_1000.EB1") << "the last candidate";

  planned.push_back(Listed(Win("Images\\NAME_1000.EB1")));
  q = Request();
  q.locationList = &planned;
  q.checkWhere = 2;
  ResultRecord r = GenerateUniqueFileName(ctx, &q);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.text.empty());
  EXPECT_EQ(q.found, 0);
  EXPECT_EQ(q.failureKind, kUniqueNameNoneFree);
  EXPECT_TRUE(q.resultRecord.location.fullPath.empty());
}

TEST_F(UniqueNamesTest, LongFoldersCutTheBaseName) {
  // "P:\" and 251 characters and a backslash: 255 characters.
  const std::string folder255 = "P:\\" + std::string(251, 'F') + "\\";
  ASSERT_EQ(folder255.size(), 255u);
  const std::string folder256 = "P:\\" + std::string(252, 'F') + "\\";
  struct Case {
    const std::string* folder;
    const char* base;
  } cases[] = {{&folder255, "N"}, {&folder256, "NAME"}};
  for (const Case& c : cases) {
    FileNameRecord out;
    int found = 0;
    ASSERT_TRUE(MakeUniqueFileName(ctx, Record(*c.folder, "NAME", "EB1"),
                                   {.nameMode = 1, .numberPlacement = 1, .extraText = ""}, &out, &found)
                    .ok());
    EXPECT_EQ(found, 1);
    EXPECT_EQ(out.baseName, c.base) << c.folder->size();
  }
  EXPECT_EQ(GetFreeNameLength(ctx, Record(folder255, "NAME", "EB1")), -3);

  // Composed from parts, a folder that leaves no room gives no name.
  UniqueNameRequest q = Request();
  q.folderText = folder256;
  ASSERT_TRUE(GenerateUniqueFileName(ctx, &q).ok());
  EXPECT_EQ(q.found, 0);
  EXPECT_EQ(q.failureKind, kUniqueNameComposeFailed);
  q.keepError = 1;
  EXPECT_EQ(GenerateUniqueFileName(ctx, &q).code, 1490);
  q = Request();
  q.folderText = folder255;
  ASSERT_TRUE(GenerateUniqueFileName(ctx, &q).ok());
  EXPECT_EQ(q.resultRecord.location.name, "N.EB1");
}

TEST_F(UniqueNamesTest, InvalidRequests) {
  EXPECT_EQ(GenerateUniqueFileName(ctx, nullptr).code, 1578);
  UniqueNameRequest noBase = Request("");
  UniqueNameRequest noList = Request();
  noList.checkWhere = 1;
  UniqueNameRequest noCounts = Request();
  noCounts.nameMode = 0;
  noCounts.setLayout = 2;
  noCounts.memberCount = 2;
  struct Case {
    UniqueNameRequest* q;
    int reason;
  } cases[] = {{&noBase, 5}, {&noList, 3}, {&noCounts, 4}};
  for (const Case& c : cases) {
    ResultRecord r = GenerateUniqueFileName(ctx, c.q);
    EXPECT_EQ(r.code, 1578);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(r.text, "Inconsistency error. No or wrong input parameters provided for internal "
                      "function (reason code " +
                          std::to_string(c.reason) + "). QORV can not continue.");
    EXPECT_EQ(c.q->found, 0);
    EXPECT_EQ(c.q->failureKind, 0);
  }
}

TEST_F(UniqueNamesTest, PrefixesOfFileSets) {
  // Members NAME_1 and NAME_2: NAME_2 is taken, so the prefix is numbered.
  Touch("Images/NAME_2.EB1");
  UniqueNameRequest q = Request();
  q.nameMode = 0;
  q.setLayout = 1;
  q.memberCount = 2;
  ASSERT_TRUE(GenerateUniqueFileName(ctx, &q).ok());
  ASSERT_EQ(q.found, 1);
  EXPECT_EQ(q.resultRecord.baseName, "NAME_");
  EXPECT_EQ(q.resultRecord.numberPending, 1);
  EXPECT_EQ(q.resultRecord.workingName, "NAME_");

  // Whole sets by their member suffixes.
  Touch("Images/PIANO_R.EB1");
  const std::vector<std::string> suffixes{"_L", "_R"};
  FileNameRecord out;
  int found = 0;
  ASSERT_TRUE(MakeUniqueFileSetName(ctx, Record(Win("Images\\"), "PIANO", "EB1"), {.numberPlacement = 1}, 2, suffixes,
                                    &out, &found)
                  .ok());
  EXPECT_EQ(found, 1);
  EXPECT_EQ(out.baseName, "PIANO_");
  EXPECT_EQ(out.numberPending, 1);
  ASSERT_TRUE(MakeUniqueFileSetName(ctx, Record(Win("Images\\"), "ORGAN", "EB1"), {}, 2, suffixes, &out, &found).ok());
  EXPECT_EQ(out.baseName, "ORGAN");
  EXPECT_EQ(out.suffix, "");
}

TEST_F(UniqueNamesTest, FittingKeepsRoomForMembers) {
  // 250 characters of folder, 3 of extension: 6 left for the base name.
  const FileNameRecord rec = Record("P:\\" + std::string(246, 'F') + "\\", "ABCDEFGH", "EB1");
  ASSERT_EQ(GetFreeNameLength(ctx, rec), 6 - 8);
  const std::vector<std::int32_t> subCounts{1, 12};
  struct Case {
    int mode;
    int layout;
    int members;
    const char* number;
    const char* base;
  } cases[] = {
      {1, 0, 0, "", "ABCDEF"},     {1, 0, 0, "_1", "ABCD"},   {0, 0, 0, "", "AB"},
      {0, 1, 12, "", "ABC"},       {0, 2, 2, "", "A"},       {1, 2, 2, "", "ABCDEF"},
      {1, 0, 0, "_12345678", "ABCDEFGH"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitBaseNameToReserve(ctx, c.mode, rec, c.number, "", c.layout, 0, c.members, &subCounts),
              c.base)
        << c.mode << "/" << c.layout << "/" << c.number;
}

TEST_F(UniqueNamesTest, SetFileNamePart) {
  FileNameRecord prefix = Record(Win("Images\\"), "SET", "EB1");
  prefix.numberPending = 1;
  int fits = -1;
  EXPECT_EQ(SetFileNamePart(ctx, "_X", kNamePartSuffix, &prefix, &fits).code, 1491);
  EXPECT_EQ(prefix.suffix, "");

  // 2 characters free; the extension grows from 3 to 8.
  const std::string folder = "P:\\" + std::string(242, 'F') + "\\"; // 246
  FileNameRecord rec = Record(folder, "ABCDEFGH", "EB1");
  ASSERT_EQ(GetFreeNameLength(ctx, rec), 2);
  ASSERT_TRUE(SetFileNamePart(ctx, "EMUIIHD1", kNamePartExtension, &rec, &fits).ok());
  EXPECT_EQ(fits, 0);
  EXPECT_EQ(rec.baseName, "ABCDE");
  EXPECT_EQ(rec.location.name, "ABCDE.EMUIIHD1");
  EXPECT_EQ(GetFreeNameLength(ctx, rec), 0);

  // Too long even without a base name: nothing changes.
  const FileNameRecord before = rec;
  ResultRecord r = SetFileNamePart(ctx, folder + "GGGG\\", kNamePartFolder, &rec, &fits);
  EXPECT_EQ(r.code, 1490);
  EXPECT_EQ(r.text, "The length of the full path and file name exceeds the maximum length supported "
                    "by the file system. The path name " +
                        folder + "GGGG\\ can not be used.");
  EXPECT_EQ(rec.location.fullPath, before.location.fullPath);

  // A relative folder is counted with the program folder in front.
  FileNameRecord shortRec = Record(Win("Images\\"), "A", "EB1");
  ASSERT_TRUE(SetFileNamePart(ctx, "Wav\\", kNamePartRelativeFolder, &shortRec, &fits).ok());
  EXPECT_EQ(fits, 1);
  EXPECT_EQ(shortRec.relativeFolder, 1);
  EXPECT_EQ(GetFreeNameLength(ctx, shortRec), 260 - 12 - 1 - 4);
  ASSERT_TRUE(SetFileNamePart(ctx, "BASS", kNamePartBase, &shortRec, &fits).ok());
  EXPECT_EQ(shortRec.location.name, "BASS.EB1");
}

} // namespace
} // namespace qorv
