/*
 * Drives RunFileNameScreen with scripted keys and checks the file name it settles on. A test fills
 * a FileNameRequest, queues keys and calls Run, which hands over the request, the menu and its
 * depth and collects result and status. The request carries input as well as output, so a test
 * that runs twice builds or copies a fresh one. To look at a screen midway, the tests let the keys
 * run out: the ScriptExhausted exception then carries the screen that was waiting. Inconsistent
 * requests end in a ProcessExit exception.
 */
#include "browse/file_name_screen.h"

#include <gtest/gtest.h>

#include "base/format.h"
#include "browse/overview_fixture.h"
#include "catalogue/image_types.h"
#include "prefs/working_folders.h"
#include "records/file_name_request.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class FileNameScreenTest : public testing::OverviewFlowTest {
protected:
  // A bank file named NAME.EB1, composed in the Images folder.
  FileNameRequest Request() {
    FileNameRequest q;
    // The defaults have to come first, since initialising after the assignments could overwrite
    // them.
    InitFileNameRequest(ctx, &q);
    q.composeName = 1;
    q.baseNameText = "NAME";
    // No extension is given here. The expected paths show that it follows the image type: NAME
    // becomes NAME.EB1 for this bank type and NAME.TXT for the report type in the last test.
    q.imageType = kImageTypeEmaxIBank;
    q.folderImageType = kImageTypeEmaxIBank;
    q.kindText = "bank";
    q.nounText = "file name";
    return q;
  }
  EventObject* Run(FileNameRequest& q) {
    result = InitResultRecord();
    // The screen is expected to end with 0, 1 or 2, so a -1 left here shows that no status was
    // written.
    status = -1;
    return RunFileNameScreen(ctx, menu, &depth, &q, nullptr, {}, &result, &status);
  }
  // Runs until the keys run out and returns the screen shown then.
  std::string RunUntilKeysRunOut(FileNameRequest& q) {
    std::string screen;
    try {
      Run(q);
      // Reached when the flow returns although it should still be waiting for a key. The test then
      // fails and an empty screen text is returned.
      ADD_FAILURE() << "the flow ended";
    } catch (const plat::testing::ScriptExhausted& e) {
      screen = e.screen();
    }
    // The exception leaves the flow midway, with its screens still on the stack. They have to go
    // before the same menu and depth serve another run.
    DropScreensAboveMenu();
    return screen;
  }
  ResultRecord result;
  int status = -1;
};

TEST_F(FileNameScreenTest, AFreeProposalIsTakenWithoutAScreen) {
  FileNameRequest q = Request();
  // The proposal is checked straight away instead of being offered in an entry first. No key is
  // queued, so a screen waiting for input would end this test with ScriptExhausted.
  q.skipFirstEntry = 1;
  EXPECT_EQ(Run(q), menu);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(q.screenShown, 0);
  EXPECT_EQ(q.newName, 1);
  EXPECT_EQ(q.existingFile, 0);
  EXPECT_EQ(q.result.location.fullPath, Win("Images\\NAME.EB1"));
  EXPECT_EQ(q.differsFromProposal, 0);
  EXPECT_EQ(depth, 1);
}

TEST_F(FileNameScreenTest, ATakenProposalAsksToOverwriteBeforeAnyEntry) {
  Touch("Images/NAME.EB1");
  FileNameRequest q = Request();
  q.skipFirstEntry = 1;
  // The one key answers the overwrite question, so the keys run out in the entry that follows it.
  keys.Type("n");
  const std::string screen = RunUntilKeysRunOut(q);
  // No: the entry comes with the proposal.
  EXPECT_TRUE(Shows(screen, "Suggested file name is:")) << screen;
  EXPECT_TRUE(Shows(screen, "[NAME]")) << screen;
  EXPECT_TRUE(Shows(screen, "CREATE BANK FILE")) << screen;

  // No, the proposal again in the entry, then yes.
  keys.Type("n\ry");
  q = Request();
  q.skipFirstEntry = 1;
  Run(q);
  // The n, the Enter and the y are used up, which proves that the question comes back when the
  // same taken name is entered again.
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(q.existingFile, 1);
  EXPECT_EQ(q.alwaysOverwrite, 0);
  EXPECT_EQ(q.screenShown, 1);
  EXPECT_EQ(q.result.location.fullPath, Win("Images\\NAME.EB1"));
}

TEST_F(FileNameScreenTest, TheOverwriteQuestionShowsItsTexts) {
  Touch("Images/NAME.EB1");
  FileNameRequest q = Request();
  q.skipFirstEntry = 1;
  q.offerAlways = 1;
  // The purpose reappears in capitals in the title: convert gives CONVERT - PLEASE CONFIRM.
  q.purposeText = "convert";
  const std::string screen = RunUntilKeysRunOut(q);
  EXPECT_TRUE(Shows(screen, "There is already a bank file with file name")) << screen;
  EXPECT_TRUE(Shows(screen, "[NAME.EB1]")) << screen;
  EXPECT_TRUE(Shows(screen, "Do you want QORV to overwrite the existing file ?")) << screen;
  EXPECT_TRUE(Shows(screen, "Press [A] to always overwrite and never ask again")) << screen;
  EXPECT_TRUE(Shows(screen, "CONVERT - PLEASE CONFIRM")) << screen;

  // The a accepts the overwrite and sets alwaysOverwrite as well; a plain y, as in the test
  // before, leaves that flag at 0.
  keys.Type("a");
  q = Request();
  q.skipFirstEntry = 1;
  q.offerAlways = 1;
  Run(q);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(q.alwaysOverwrite, 1);
  EXPECT_EQ(q.existingFile, 1);
}

TEST_F(FileNameScreenTest, AReadOnlyFileIsRefused) {
  Touch("Images/NAME.EB1");
  MakeReadOnly("Images/NAME.EB1");
  FileNameRequest q = Request();
  q.skipFirstEntry = 1;
  const std::string screen = RunUntilKeysRunOut(q);
  EXPECT_TRUE(Shows(screen, "This file is read-only and can not be overwritten.")) << screen;
  EXPECT_TRUE(Shows(screen, "You have to specify another file name...")) << screen;

  // Any key but ESC asks for another name; a free one is taken.
  Prefs().PrefillResponse = 0;
  // The x leaves the read-only message and the rest goes into the entry. With the prefill off, the
  // typed text alone makes the name, and the extension is added to it: OTHER gives OTHER.EB1.
  keys.Type("x").Type("OTHER\r");
  q = Request();
  q.skipFirstEntry = 1;
  Run(q);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(q.result.location.fullPath, Win("Images\\OTHER.EB1"));
  EXPECT_EQ(q.existingFile, 0);
  EXPECT_EQ(q.differsFromProposal, 1);
  EXPECT_EQ(q.baseNameChanged, 1);
  EXPECT_EQ(q.extensionChanged, 0);
}

TEST_F(FileNameScreenTest, EscInTheEntry) {
  FileNameRequest q = Request();
  keys.Type("\x1b");
  Run(q);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(q.screenShown, 1);
  EXPECT_EQ(depth, 1);

  q = Request();
  q.confirmCancel = 1;
  q.cancelQuestion = "Stop naming ?";
  // The first ESC brings up the cancel question and n leads back to the entry; the second ESC asks
  // again and y leaves. Without confirmCancel one ESC was enough above.
  keys.Type("\x1b").Type("n").Type("\x1b").Type("y");
  Run(q);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(FileNameScreenTest, ASuffixOfTheProposalIsDroppedFromAnotherName) {
  FileNameRequest q;
  InitFileNameRequest(ctx, &q);
  q.proposal.folder = Win("Images\\");
  q.proposal.baseName = "BANK";
  q.proposal.suffix = "_01";
  q.proposal.extension = "EB1";
  // Joins the separately set parts, so it has to run after them. BANK and _01 then stand in the
  // entry as BANK_01.
  ComposeFileRecordNames(ctx, &q.proposal);
  q.imageType = kImageTypeEmaxIBank;
  q.kindText = "bank";
  q.nounText = "file name";
  q.titleKind = 2;
  q.title = "-";
  q.qualifierText = "target";
  // The runs below work on copies or come last, because a run writes its results into the request
  // it is given.
  FileNameRequest first = q;
  const std::string screen = RunUntilKeysRunOut(first);
  EXPECT_TRUE(Shows(screen, "[BANK_01]")) << screen;
  EXPECT_TRUE(Shows(screen, "CREATE TARGET BANK FILE")) << screen;
  EXPECT_TRUE(Shows(screen, "Please specify a file name for the target bank file.")) << screen;

  FileNameRequest same = q;
  keys.Type("\r");
  Run(same);
  EXPECT_EQ(status, 1);
  // Once the proposal is accepted, its suffix has become part of the name and the suffix field is
  // empty.
  EXPECT_EQ(same.result.location.name, "BANK_01.EB1");
  EXPECT_EQ(same.result.suffix, "");
  EXPECT_EQ(same.differsFromProposal, 0);
  EXPECT_EQ(same.suffixDropped, 0);

  Prefs().PrefillResponse = 0;
  keys.Type("PIANO\r");
  Run(q);
  // The suffix belongs to the proposal alone, so the result is PIANO.EB1 and not PIANO_01.EB1.
  EXPECT_EQ(q.result.location.name, "PIANO.EB1");
  EXPECT_EQ(q.differsFromProposal, 1);
  EXPECT_EQ(q.suffixDropped, 1);
}

TEST_F(FileNameScreenTest, TheEntryNamesTheFileWithOneBlankBetweenItsWords) {
  struct Case {
    const char* qualifier;
    const char* kind;
    const char* line;
    const char* title;
  } cases[] = {
      {"target", "bank", "Please specify a file name for the target bank file.", "CREATE TARGET BANK FILE"},
      {"target", "", "Please specify a file name for the target file.", "CREATE TARGET FILE"},
      {"", "bank", "Please specify a file name for the bank file.", "CREATE BANK FILE"},
  };
  // An empty word must take its blank with it: target with an empty kind gives "the target file",
  // with one blank between the words.
  for (const Case& c : cases) {
    FileNameRequest q = Request();
    q.qualifierText = c.qualifier;
    q.kindText = c.kind;
    const std::string screen = RunUntilKeysRunOut(q);
    EXPECT_TRUE(Shows(screen, c.line)) << screen;
    EXPECT_TRUE(Shows(screen, c.title)) << screen;
  }
}

TEST_F(FileNameScreenTest, AFileSetIsTakenWhenOneMemberExists) {
  // The bare NAME.EB1 does not exist. The set counts as taken because the base name, the suffix _B
  // and the extension together match this file.
  Touch("Images/NAME_B.EB1");
  auto request = [&]() {
    FileNameRequest q = Request();
    // A set check needs singleFile at 0, and the count must match the suffixes given; the next
    // test shows the opposite cases refused with reasons 6 and 7.
    q.singleFile = 0;
    q.setCheckKind = 1;
    q.memberSuffixCount = 2;
    q.memberSuffixes = {"_A", "_B"};
    q.nounText = "prefix";
    q.skipFirstEntry = 1;
    return q;
  };
  FileNameRequest q = request();
  const std::string screen = RunUntilKeysRunOut(q);
  EXPECT_TRUE(Shows(screen, "There are already bank files with prefix")) << screen;
  EXPECT_TRUE(Shows(screen, "Do you want QORV to overwrite the existing file(s) ?")) << screen;

  q = request();
  keys.Type("y");
  Run(q);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(q.existingFile, 1);
  EXPECT_EQ(q.result.baseName, "NAME");

  q = request();
  // Still two suffixes, so the count of 2 stays right, but neither NAME_A.EB1 nor NAME_C.EB1
  // exists.
  q.memberSuffixes = {"_A", "_C"};
  Run(q);  // no member taken: no question
  EXPECT_EQ(status, 1);
  EXPECT_EQ(q.existingFile, 0);
  EXPECT_EQ(q.screenShown, 0);
}

TEST_F(FileNameScreenTest, InconsistentRequestsAreFatal) {
  struct Case {
    int reason;
    void (*spoil)(FileNameRequest&);
  };
  // Each row breaks one rule of an otherwise valid request. Reason 7 covers two counts that do not
  // match their lists: two suffixes announced with one given, and three prefix counts announced
  // with two given.
  const Case cases[] = {
      {4, [](FileNameRequest& q) { q.prefixLayout = 2; }},
      {5, [](FileNameRequest& q) { q.baseNameText.clear(); }},
      {6, [](FileNameRequest& q) { q.setCheckKind = 1; }},
      {7, [](FileNameRequest& q) { q.singleFile = 0; q.memberSuffixCount = 2; q.memberSuffixes = {"A"}; }},
      {7, [](FileNameRequest& q) { q.prefixLayout = 2; q.prefixCount = 3; q.prefixCounts = {1, 2}; }},
  };
  for (const Case& c : cases) {
    FileNameRequest q = Request();
    c.spoil(q);
    // A key stands ready for the fatal message. If the message had to wait for one,
    // ScriptExhausted would be thrown, which the catch below does not take.
    keys.Type("x");
    try {
      Run(q);
      ADD_FAILURE() << "returned for reason " << c.reason;
    } catch (const plat::ProcessExit& e) {
      EXPECT_EQ(e.status, 99);
    }
    EXPECT_EQ(result.code, 1579);
    EXPECT_EQ(result.text, Format("Inconsistency error. No or wrong input parameters provided for internal function "
                                  "(reason code %d). QORV can not continue.",
                                  c.reason));
    DropScreensAboveMenu();
  }
  keys.Type("x");
  try {
    RunFileNameScreen(ctx, menu, &depth, nullptr, nullptr, {}, &result, &status);
  } catch (const plat::ProcessExit&) {
  }
  // The status is a fixture member, so the value written before the exit can still be read after
  // the exception.
  EXPECT_EQ(status, 2);
  EXPECT_NE(result.text.find("(reason code 2)"), std::string::npos);
  DropScreensAboveMenu();
}

TEST_F(FileNameScreenTest, TheOverviewOfTheFolderOffersItsFilesAndANewName) {
  // Reports: the overview lists them by name.
  SetTypeFolder(ctx, kImageTypeReportText, 0, "P:\\QORV\\Images\\");
  Touch("Images/OLD.TXT");
  auto request = [&]() {
    FileNameRequest q = Request();
    q.imageType = kImageTypeReportText;
    q.folderImageType = kImageTypeReportText;
    q.kindText = "report";
    q.showOverview = 1;
    q.offerNewFile = 1;
    q.offerChangeFolder = 1;
    q.preselect = 2;
    q.selectionKind = 1;
    q.listExistingFiles = 1;
    return q;
  };
  // The existing file (line 3): no entry, the overwrite question at once.
  FileNameRequest q = request();
  keys.Type("3\r").Type("y");
  EXPECT_EQ(Run(q), menu);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(q.result.location.fullPath, Win("Images\\OLD.TXT"));
  EXPECT_EQ(q.newName, 0);
  EXPECT_EQ(q.existingFile, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(depth, 1);

  // The new-file line: the entry with the proposal.
  q = request();
  // The first Enter picks the new-file line, the second accepts NAME in the entry.
  keys.Type("\r").Type("\r");
  Run(q);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(q.newName, 1);
  EXPECT_EQ(q.result.location.fullPath, Win("Images\\NAME.TXT"));

  // A caller that makes the name itself ends on the new-file line.
  q = request();
  q.newFileEndsScreen = 1;
  keys.Type("\r");
  Run(q);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(q.newName, 1);
  // There is no path in this case, so a caller has to go by newName and not by fullPath.
  EXPECT_EQ(q.result.location.fullPath, "");
  EXPECT_EQ(depth, 1);
}

} // namespace
} // namespace qorv
