/*
 * Tests the two operating system steps of an image copy: RunOsTransferStep, which obtains a system
 * from the source, and CheckTargetOs, which keeps, replaces or blanks the one on the target.
 * Reading and copying systems go through fake services: the reader answers from onTarget and the
 * copier only notes the target path. Blank systems are written by the real code, so those tests
 * compare image bytes. Scripted keys answer questions, and the virtual console shows what was
 * asked. The fixture for the source step builds on the one for the target step.
 */
#include "process/os_steps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "diskops/image_file_writing.h"
#include "files/program_drive_fixture.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/store_utils.h"
#include "prefs/working_folders.h"

namespace qorv {
namespace {


// Status 1 marks an identified system, which the fake reader relies on when it filters. The model
// and type given here appear in texts as "EMAX-II", so version "2.1" reads "EMAX-II V2.1".
OsInfo EmaxIIOs(const std::string& version, int status = 1) {
  OsInfo os;
  os.status = status;
  os.modelIndex = 1;
  os.osType = 5;
  os.version = version;
  return os;
}

// An Emax II floppy image as the target of the last stage; the reader finds
// `onTarget`, the copier records where it was asked to write.
class OsStepsTest : public testing::ProgramDriveTest {
protected:
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  std::vector<OsInfo> onTarget;
  std::vector<std::string> copiedTo;
  OsCopyServices services;
  FlowStage stage;
  FlowPart part;
  FileNameRecord target;
  TargetOsContext context;
  // The -1 values differ from the results the tests expect, so an output the step never sets is
  // noticed.
  int depth = 0, redraw = -1, shown = -1, outcome = -1;
  ResultRecord result;
  std::string before;

  void SetUp() override {
    testing::ProgramDriveTest::SetUp();
    // A program exit then arrives as a plat::ProcessExit exception, which a test can expect,
    // instead of ending the whole test run.
    plat::testing::ThrowOnExit(true);
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Temp"));
    // Extracted systems are written to the folder registered for temporary files, which is why the
    // test below expects Temp\OS_1.EMX.
    SetTypeFolder(ctx, kImageTypeTemporary, 1, Win("Temp\\").c_str());
    // The location is ignored, so the same list answers for a source, a target or a delivered
    // file. With identifiedOnly set, systems of a status other than 1 are left out: a list holding
    // only a status 2 system then gives a count of 0.
    services.GetOsDataForCopy = [this](CallContext&, LocationRecord, int identifiedOnly, int, const std::vector<std::uint8_t>*,
                                       std::vector<OsInfo>* list, int* count, int) {
      list->clear();
      for (const OsInfo& os : onTarget)
        if (identifiedOnly == 0 || os.status == 1) list->push_back(os);
      *count = static_cast<int>(list->size());
      return InitResultRecord();
    };
    // No bytes are written. A test of a copied system must look at copiedTo, because the image
    // does not change through this fake.
    services.CopyOrGenerateOs = [this](CallContext&, EventObject* current, int*, OsInfo, OsInfo to,
                                       const OsCopyRequest&, ResultRecord*, int* copied) {
      copiedTo.push_back(to.location.fullPath);
      *copied = 1;
      return current;
    };
    stage.targetImageType = kImageTypeEmaxIIFloppyImage;
    stage.targetSamplerType = kSamplerEmaxII;
    stage.lastKind = 1;
    InitFileNameRecord(ctx, &target);
    target.folder = Win("Images\\");
    target.baseName = "TARGET";
    target.extension = "EII";
    target.location.imageType = kImageTypeEmaxIIFloppyImage;
    // Must follow the folder, base name and extension set above, since the full names in the
    // record are composed from them.
    ComposeFileRecordNames(ctx, &target);
    // The context holds addresses of fixture members, so a test can still change part, target or
    // services after SetUp and the step sees the change.
    context.stage = &stage;
    context.part = &part;
    context.targetName = &target;
    context.lastKind = 1;
    context.itemNumber = 1;
    context.itemCount = 2;
    context.osServices = &services;
  }
  // The target image, every byte 0xAA.
  void MakeTarget() {
    // InitImageFile gives the file its proper size; the content is then overwritten with 0xAA, so
    // every zero byte found later was written by the step.
    ASSERT_TRUE(InitImageFile(ctx, target.location).ok());
    std::string bytes = drive_->ReadHostFile("QORV/Images/TARGET.EII");
    ASSERT_FALSE(bytes.empty());
    std::fill(bytes.begin(), bytes.end(), '\xAA');
    Touch("Images/TARGET.EII", bytes);
    before = bytes;
  }
  std::string Image() { return drive_->ReadHostFile("QORV/Images/TARGET.EII"); }
  void Check(int dataGiven = 0, const std::vector<std::uint8_t>* data = nullptr) {
    CheckTargetOs(ctx, nullptr, &depth, context, dataGiven, data, {}, {&redraw, &result, &shown, &outcome});
    // Each level the step opens must be closed again by the time it returns.
    EXPECT_EQ(depth, 0);
  }
};

TEST_F(OsStepsTest, WithoutADeliveredSystemTheImageGetsABlankOsArea) {
  MakeTarget();
  Check();
  ASSERT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(context.osSaved, 1);
  const std::string after = Image();
  ASSERT_EQ(after.size(), before.size());
  // Only the blank system can have brought in zeros, so the count is exactly the number of bytes
  // blanked, 266240, and the rest of the image is untouched.
  EXPECT_EQ(std::count(after.begin(), after.end(), '\0'), 266240);
}

TEST_F(OsStepsTest, AMissingTargetFileReceivesNothing) {
  Check();
  EXPECT_EQ(outcome, 1);
  // A missing target is no failure: the outcome is still 1, but nothing is reported as saved and
  // no image is made.
  EXPECT_EQ(context.osSaved, 0);
  EXPECT_TRUE(Image().empty());
}

TEST_F(OsStepsTest, AFoundSystemIsKeptWithoutAQuestion) {
  struct Case {
    int osMode;
    int status;
    bool kept;
  };
  // Mode 0 without the confirm flag (automation decides) keeps a found
  // system rather than blanking it; mode 3 counts identified systems only.
  for (const Case c : {Case{0, 1, true}, Case{2, 1, true}, Case{2, 2, true}, Case{3, 1, true}, Case{3, 2, false}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.osMode << " status " << c.status);
    // The image is rebuilt for every case, and osKept is cleared below, so that no case sees the
    // result of the one before.
    MakeTarget();
    onTarget = {EmaxIIOs("2.1", c.status)};
    context.osMode = c.osMode;
    context.osKept = 0;
    Check();
    ASSERT_EQ(outcome, 1) << result.text;
    EXPECT_EQ(context.osKept, c.kept ? 1 : 0);
    // Kept means byte-identical. In the last case the status 2 system does not count in mode 3, so
    // the image is blanked and must differ.
    EXPECT_EQ(Image() == before, c.kept);
  }
}

TEST_F(OsStepsTest, TheReplaceQuestionKeepsTheSystemOnAnyKeyButY) {
  onTarget = {EmaxIIOs("2.1")};
  part.chooseTarget = 1;
  MakeTarget();
  std::string screen;
  // No key is scripted yet, so the first attempt to read one throws, and the exception carries the
  // screen as it stood at the question.
  try {
    Check();
    ADD_FAILURE() << "no key was read";
  } catch (const plat::testing::ScriptExhausted& e) {
    screen = e.screen();
  }
  EXPECT_NE(screen.find("already contains an Operating System  (EMAX-II V2.1)"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Do you want to replace it with blanks ?"), std::string::npos);
  EXPECT_NE(screen.find("PROCESSING ITEM 1/2 - PLEASE CONFIRM"), std::string::npos);
  // The exception left the step before it could close its levels, so the count is put back by hand
  // for the next run.
  depth = 0;
  keys.Type("n");
  Check();
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(context.osKept, 1);
  EXPECT_EQ(Image(), before);
  // The context outlives the first answer; without this the 1 from keeping the system would still
  // be there after "y".
  context.osKept = 0;
  keys.Type("y");
  Check();
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(context.osKept, 0);
  EXPECT_EQ(context.osSaved, 1);
  EXPECT_NE(Image(), before);
}

// After the question has covered the progress screen, the blank system is
// written under a progress level of its own that says so.
TEST_F(OsStepsTest, ABlankSystemWrittenAfterTheQuestionShowsItsOwnProgress) {
  onTarget = {EmaxIIOs("2.1")};
  part.chooseTarget = 1;
  MakeTarget();
  keys.Type("y");
  // Called directly because Check passes empty progress settings, and this test needs the progress
  // display switched on.
  CheckTargetOs(ctx, nullptr, &depth, context, 0, nullptr,
                {.progressOn = 1, .progressLevel = 1, .progressStep = 0, .progressShare = 500, .progressStart = 0},
                {&redraw, &result, &shown, &outcome});
  ASSERT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(context.osSaved, 1);
  EXPECT_EQ(redraw, 1);
  const std::string screen = console.Dump();
  EXPECT_NE(screen.find("PROCESSING ITEM 1/2 - COPYING BLANK OS TO"), std::string::npos) << screen;
  EXPECT_NE(screen.find("QORV is copying a blank Operating System to"), std::string::npos) << screen;
}

TEST_F(OsStepsTest, ADeliveredSystemIsCopiedOntoTheTarget) {
  MakeTarget();
  OsInfo delivered = EmaxIIOs("3.0");
  delivered.location.imageType = kImageTypeEmaxOs;
  delivered.location.fullPath = Win("Temp\\OS_1.EMX");
  context.transferUsed = 1;
  context.transferOs = &delivered;
  // The target therefore seems to hold the same system, yet the delivered one is still copied.
  onTarget = {delivered}; // the reader also answers for the delivered file
  Check();
  ASSERT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(context.osSaved, 1);
  EXPECT_EQ(context.osNames, "EMAX-II V3.0");
  // Exactly one copy is expected, and it goes to the target image rather than to the temporary
  // file the system came from.
  EXPECT_EQ(copiedTo, std::vector<std::string>{target.location.fullPath});
}

TEST_F(OsStepsTest, ATargetOfAnotherImageTypeGetsNoBlankSystem) {
  MakeTarget();
  // Changed only after MakeTarget, so the file on the drive is a complete Emax II image while its
  // record claims another type than the stage does.
  target.location.imageType = kImageTypeEmaxIFloppyImage;
  context.errorAutomation = 1;
  // One key answers the error message; after it the step ends the program instead of returning an
  // outcome.
  keys.Type(" ");
  EXPECT_THROW(Check(), plat::ProcessExit);
  EXPECT_EQ(Image(), before);
}

// Here onTarget plays the systems found on the source. SOURCE.EII is never put on the drive,
// because the fake services do not open it.
class SourceOsStepTest : public OsStepsTest {
protected:
  FlowStage first;
  FileNameRecord source;
  OsTransferContext transfer;
  std::string noun = "OS";

  void SetUp() override {
    OsStepsTest::SetUp();
    first.isFirst = 1;
    first.sourceImageType = kImageTypeEmaxIIFloppyImage;
    first.sourceSamplerType = kSamplerEmaxII;
    first.targetImageType = kImageTypeEmaxIIFloppyImage;
    first.targetSamplerType = kSamplerEmaxII;
    first.lastKind = 1;
    source.location.imageType = kImageTypeEmaxIIFloppyImage;
    source.location.fullPath = Win("Images\\SOURCE.EII");
    transfer.stage = &first;
    // The same stage serves as first and last, which makes this a flow of a single stage.
    transfer.lastStage = &first;
    transfer.part = &part;
    transfer.isFirst = 1;
    transfer.sourceName = &source;
    transfer.osNoun = &noun;
    transfer.osServices = &services;
    transfer.itemNumber = 1;
    transfer.itemCount = 1;
  }
  void Extract(int dataGiven = 0, const std::vector<std::uint8_t>* data = nullptr) {
    RunOsTransferStep(ctx, nullptr, &depth, transfer, dataGiven, data, {}, {&redraw, &result, &shown, &outcome});
  }
};

TEST_F(SourceOsStepTest, TheSourceSystemIsExtractedIntoATemporaryFile) {
  onTarget = {EmaxIIOs("2.1")};
  transfer.reuseSourceOs = 1;
  Extract();
  ASSERT_EQ(outcome, 1) << result.text;
  EXPECT_EQ(transfer.used, 1);
  EXPECT_EQ(transfer.extractedNow, 1);
  // An extracted system lives in a temporary file, and this flag tells the caller that the file
  // has to be removed later.
  EXPECT_EQ(transfer.fileToDelete, 1);
  EXPECT_EQ(transfer.osText, "EMAX-II V2.1");
  ASSERT_EQ(copiedTo.size(), 1u);
  EXPECT_EQ(copiedTo[0], Win("Temp\\OS_1.EMX"));
}

TEST_F(SourceOsStepTest, WithoutTransferTheHeldSystemOrTheChosenOneIsTaken) {
  // reuseSourceOs stays unset, so nothing is read from the source. With no held system the chosen
  // one in specOs is used and fromSpec reports it.
  transfer.osStored = 1;
  transfer.specOs = EmaxIIOs("1.5");
  Extract();
  ASSERT_EQ(outcome, 1);
  EXPECT_EQ(transfer.used, 1);
  EXPECT_EQ(transfer.fromSpec, 1);
  EXPECT_EQ(transfer.extractedNow, 0);
  EXPECT_EQ(transfer.usedOs->version, "1.5");
  // specOs is still set, so this run shows that a held system comes before the chosen one. Its
  // text and its delete flag are taken over with it, version "2.0" replacing "1.5".
  transfer.heldOs = EmaxIIOs("2.0");
  transfer.heldFileToDelete = 1;
  transfer.heldOsText = "EMAX-II V2.0";
  Extract();
  EXPECT_EQ(transfer.usedOs->version, "2.0");
  EXPECT_EQ(transfer.fileToDelete, 1);
  EXPECT_EQ(transfer.osText, "EMAX-II V2.0");
  EXPECT_TRUE(copiedTo.empty());
}

// A source whose system cannot be read fails the item with the reading's
// reason: a blank system must not stand in for one that was there.
TEST_F(SourceOsStepTest, ASourceSystemThatCannotBeReadFailsTheItem) {
  // Replacing the reader here works because the transfer context points to services instead of
  // holding a copy.
  services.GetOsDataForCopy = [](CallContext&, LocationRecord, int, int, const std::vector<std::uint8_t>*,
                                 std::vector<OsInfo>*, int*, int) {
    return MakeResult(453, 'E', "Problem opening floppy image SOURCE.EII. Error is 5.");
  };
  transfer.reuseSourceOs = 1;
  keys.Type(" "); // the failure shown
  Extract();
  // Nothing left in the script proves that the message really waited for its key.
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_NE(console.Dump().find("Problem opening floppy image SOURCE.EII"), std::string::npos) << console.Dump();
  EXPECT_EQ(outcome, 2);
  // The reader's own code 453 reaches the caller unchanged, with outcome 2 for a failed item where
  // 1 means success.
  EXPECT_EQ(result.code, 453) << result.text;
  EXPECT_NE(result.text.find("SOURCE.EII"), std::string::npos) << result.text;
  EXPECT_EQ(transfer.used, 0);
  EXPECT_TRUE(copiedTo.empty());
}

TEST_F(SourceOsStepTest, MissingStepInformationOrDataFails) {
  const std::vector<std::uint8_t> data{1};
  transfer.stage = nullptr;
  // Data is supplied here, so the missing stage is the only reason for code 1520. No key is
  // scripted: the failure comes back in the result without waiting for one.
  Extract(1, &data);
  EXPECT_EQ(outcome, 2);
  EXPECT_EQ(result.code, 1520);
  transfer.stage = &first;
  // dataGiven promises data but the pointer is null, which gives a code of its own, 1963.
  Extract(1, nullptr);
  EXPECT_EQ(outcome, 2);
  EXPECT_EQ(result.code, 1963);
}

} // namespace
} // namespace qorv
