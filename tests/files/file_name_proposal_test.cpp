/*
 * Checks how a file name request is turned into a proposed name: composed from its parts, placed
 * in a chosen folder and, when asked, moved on until it is free on the drive. Requests are filled
 * by hand or from two other kinds of naming record, and then go through ProposeFileName. The
 * fixture keeps the outputs between calls, so a failing call can be shown to leave them alone.
 */
#include "catalogue/image_types.h"
#include "files/file_name_proposal.h"

#include <gtest/gtest.h>

#include "files/program_drive_fixture.h"
#include "files/unique_names.h"
#include "prefs/default_folders.h"
#include "records/file_name_request.h"

namespace qorv {
namespace {

class FileNameProposal : public testing::ProgramDriveTest {
protected:
  // NAME.EB1 composed in the Images folder.
  FileNameRequest Request() {
    FileNameRequest q;
    InitFileNameRequest(ctx, &q);
    q.composeName = 1;
    q.useFolderText = 1;
    q.folderText = Win("Images\\");
    q.imageType = kImageTypeEmaxIBank;
    q.baseNameText = "NAME";
    return q;
  }
  ResultRecord Propose(const FileNameRequest& q, int folderChoice = 1, const std::string& folder = "") {
    return ProposeFileName(ctx, q, folderChoice, folder, 0, &proposal, &composed, &maxLength);
  }
  FileNameRecord proposal, composed;
  int maxLength = -1;
};

TEST_F(FileNameProposal, WithoutUniquenessTheComposedNameStandsEvenWhenTaken) {
  Touch("Images/NAME.EB1");
  ASSERT_TRUE(Propose(Request()).ok());
  EXPECT_EQ(proposal.location.fullPath, Win("Images\\NAME.EB1"));
  EXPECT_EQ(composed.location.fullPath, proposal.location.fullPath);
  // The length counts the free characters plus those in use: here the 4 of NAME, and 5 once the
  // name has become NAME_.
  EXPECT_EQ(maxLength, GetFreeNameLength(ctx, proposal) + 4);
}

TEST_F(FileNameProposal, AUniqueWholeNameIsNumbered) {
  Touch("Images/NAME.EB1");
  FileNameRequest q = Request();
  q.uniqueName = 1;
  ASSERT_TRUE(Propose(q).ok());
  EXPECT_EQ(proposal.location.name, "NAME_.EB1");
  EXPECT_EQ(composed.location.name, "NAME.EB1");
  EXPECT_EQ(maxLength, GetFreeNameLength(ctx, proposal) + 5);
}

// Choice 1 takes the request's folder text if its flag is set and otherwise the folder already in
// the proposal; choice 2 takes the folder passed beside the request. The flag is still set in the
// last call, yet the passed folder wins.
TEST_F(FileNameProposal, FolderChoices) {
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Other"));
  FileNameRequest q;
  InitFileNameRequest(ctx, &q);
  q.proposal.folder = Win("Images\\");
  q.proposal.baseName = "KEEP";
  q.proposal.extension = "EB1";
  // Builds the full names from the parts, so it must follow the three assignments.
  ComposeFileRecordNames(ctx, &q.proposal);
  q.folderText = Win("Other\\");
  ASSERT_TRUE(Propose(q, 1).ok());  // the request's folder flag is not set
  EXPECT_EQ(proposal.location.fullPath, Win("Images\\KEEP.EB1"));
  q.useFolderText = 1;
  ASSERT_TRUE(Propose(q, 1).ok());
  EXPECT_EQ(proposal.location.fullPath, Win("Other\\KEEP.EB1"));
  ASSERT_TRUE(Propose(q, 2, "P:\\QORV\\Images\\").ok());
  EXPECT_EQ(proposal.location.fullPath, Win("Images\\KEEP.EB1"));
}

TEST_F(FileNameProposal, UniqueSets) {
  FileNameRequest q = Request();
  q.uniqueName = 1;
  q.uniqueSet = 1;
  proposal.baseName = "untouched";
  // singleFile still has its initial value here, and a set of several files cannot be asked for
  // under one whole name.
  ResultRecord r = Propose(q);
  EXPECT_EQ(r.code, 1617);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(proposal.baseName, "untouched");

  q.singleFile = 0;
  q.memberSuffixCount = 1;
  q.memberSuffixes = {"A"};
  ASSERT_TRUE(Propose(q).ok());
  EXPECT_EQ(proposal.workingName, "NAME");
  // 4 characters for NAME and 1 for the member suffix A.
  EXPECT_EQ(maxLength, GetFreeNameLength(ctx, proposal) + 4 + 1);

  // Every prefix candidate has a taken member.
  Touch("Images/NAMEA.EB1");
  Touch("Images/NAME_A.EB1");
  // The prefixes NAME, NAME_ and NAME_1 to NAME_1000 are tried; one taken member is enough to rule
  // a prefix out.
  for (int n = 1; n <= 1000; ++n) Touch("Images/NAME_" + std::to_string(n) + "A.EB1");
  proposal.baseName = "untouched";
  maxLength = -1;
  r = Propose(q);
  EXPECT_EQ(r.code, 1618);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(proposal.baseName, "untouched");
  EXPECT_EQ(maxLength, -1);
}

// A request filled from a name's parts proposes the name those parts compose.
TEST_F(FileNameProposal, NamingFieldsFromASpecComposeTheSameName) {
  FileNameSpec parts;
  InitFileNameSpec(ctx, &parts);
  parts.Mode = 0;
  parts.ExtensionImageType = kImageTypeEmaxIBank;
  parts.UseFolderText = 1;
  parts.FolderText = Win("Images\\");
  parts.BaseName = "PIANO";
  parts.SuffixText = "_01";
  // ComposeFileNameSpec writes its result into the record it is given, so it works on a copy and
  // parts stays as filled in.
  FileNameSpec alone = parts;
  ASSERT_TRUE(ComposeFileNameSpec(ctx, &alone).ok());

  FileNameRequest q;
  InitFileNameRequest(ctx, &q);
  q.composeName = 1;
  // Set to the opposite of what is expected, so the check below proves that the fields were
  // carried over.
  q.singleFile = 0;
  SetNamingFieldsFromSpec(ctx, parts, &q);
  EXPECT_EQ(q.singleFile, 1);  // whole-name mode
  ASSERT_TRUE(Propose(q).ok());
  EXPECT_EQ(proposal.location.fullPath, alone.Result.location.fullPath);
  EXPECT_EQ(proposal.location.fullPath, Win("Images\\PIANO_01.EB1"));

  parts.Mode = 1;
  SetNamingFieldsFromSpec(ctx, parts, &q);
  EXPECT_EQ(q.singleFile, 0);  // a prefix
  // A null request has to be passed over without a crash.
  SetNamingFieldsFromSpec(ctx, parts, nullptr);
}

// A request filled from a unique-name request proposes the name that request finds.
TEST_F(FileNameProposal, NamingFieldsFromAUniqueNameRequestFindTheSameName) {
  // Two names are taken, so both searches must go past the underscore form. No file is created
  // between them, which is why they must arrive at the same name.
  Touch("Images/NAME.EB1");
  Touch("Images/NAME_.EB1");
  UniqueNameRequest u;
  InitUniqueNameRequest(ctx, &u);
  u.kind = 1;
  u.useFolderText = 1;
  u.folderText = Win("Images\\");
  u.extensionImageType = kImageTypeEmaxIBank;
  u.baseName = "NAME";
  u.numberPlacement = 1;
  ASSERT_TRUE(GenerateUniqueFileName(ctx, &u).ok());
  ASSERT_EQ(u.found, 1);

  FileNameRequest q;
  InitFileNameRequest(ctx, &q);
  GetNamingFields(ctx, u, &q);
  q.uniqueName = 1;
  EXPECT_EQ(q.composeName, 1);
  EXPECT_EQ(q.singleFile, 1);
  ASSERT_TRUE(Propose(q).ok());
  EXPECT_EQ(proposal.location.fullPath, u.resultRecord.location.fullPath);
  EXPECT_NE(proposal.location.name, "NAME.EB1");

  const std::vector<std::int32_t> members{2, 3};
  u.nameMode = 0;
  u.setLayout = 2;
  u.memberCount = 2;
  u.subMemberCounts = &members;
  GetNamingFields(ctx, u, &q);
  EXPECT_EQ(q.singleFile, 0);
  // The request source holds a pointer to members, whereas the filled request must have equal
  // counts of its own.
  EXPECT_EQ(q.prefixCounts, members);  // owned by the request, not borrowed
}

} // namespace
} // namespace qorv
