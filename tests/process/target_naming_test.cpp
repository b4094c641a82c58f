/*
 * Exercises the numbering of target file names, the renaming of report lines and the decisions
 * about carrying an operating system to a target. Name tests fill a record, compose its path and
 * then append suffixes, because the appending works on an already composed record. The
 * operating-system tests wire context structs to stages, parts and names by pointer, so changing a
 * stage after the wiring is seen by the next call. Output variables start from values such as -1
 * that no successful answer here uses, which shows whether a call really wrote them.
 */
#include "catalogue/image_types.h"
#include "process/target_naming.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "files/program_drive_fixture.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

// GoogleTest builds a fresh fixture for each test, so nothing left in the context by one test
// reaches the next.
class TargetNamingTest : public ::testing::Test {
protected:
  CallContext ctx;
};

// The plan's numbers count from zero and are written one higher: firstNumber 2 and secondNumber 4
// give "_3_5". The second number appears only with multi set and more than one part in total. With
// plain set the first number is dropped, leaving "_5", or nothing at all when multi is 0 as well.
TEST_F(TargetNamingTest, NameSuffixes) {
  const std::vector<std::int32_t> flags{0, 1};
  struct Case {
    const char* what;
    int plain, style, multi, total;
    std::string suffix;
    int changed;
  } cases[] = {
      {"a file and its part", 0, 0, 1, 3, "X_3_5", 1},
      {"a bank of one part", 0, 0, 1, 1, "X_3", 1},
      {"not a multi-part target", 0, 0, 0, 3, "X_3", 1},
      {"the style's separator before the file number", 0, 1, 1, 2, "X#3_5", 1},
      {"plain: the part alone", 1, 0, 1, 2, "X_5", 1},
      {"nothing to append", 1, 0, 0, 2, "X", 0},
  };
  for (const Case& c : cases) {
    FileNameRecord record;
    // The record is rebuilt for each case, since appending extends the suffix in place and a
    // reused record would carry the previous case's numbers.
    InitFileNameRecord(ctx, &record);
    record.folder = "P:\\QORV\\Images\\";
    record.baseName = "BANK";
    record.suffix = "X";
    record.extension = "EB2";
    ComposeFileRecordNames(ctx, &record);
    int changed = -1;
    const NameSuffixPlan plan{.plain = c.plain,
                              .firstNumber = 2,
                              .secondNumber = 4,
                              .separatorStyle = c.style,
                              .slotCount = 2,
                              .slotFlags = &flags,
                              .multi = c.multi,
                              .partTotal = c.total};
    ASSERT_TRUE(AppendNameSuffixes(ctx, &record, plan, &changed).ok());
    EXPECT_EQ(record.suffix, c.suffix) << c.what;
    // The location must follow the suffix: after the append the file name is composed again, for
    // example "BANKX_3_5.EB2", and not left at the earlier "BANKX.EB2".
    EXPECT_EQ(record.location.name, "BANK" + c.suffix + ".EB2") << c.what;
    EXPECT_EQ(changed, c.changed) << c.what;
    // Without a record it only tells whether anything would be appended.
    changed = -1;
    ASSERT_TRUE(AppendNameSuffixes(ctx, nullptr, plan, &changed).ok());
    EXPECT_EQ(changed, c.changed) << c.what;
  }
}

TEST_F(TargetNamingTest, ASuffixThatCannotFitLeavesTheRecord) {
  FileNameRecord record;
  InitFileNameRecord(ctx, &record);
  // The folder takes 3 + 250 + 1 = 254 characters and "B.EB2" five more, so the composed path has
  // 259. One further character reaches 260, the Windows MAX_PATH value, which counts the
  // terminating null too.
  record.folder = "P:\\" + std::string(250, 'F') + "\\";
  record.baseName = "B";
  record.extension = "EB2";
  ComposeFileRecordNames(ctx, &record);
  // Copied after composing, so the comparison below is against the complete path and not an empty
  // one.
  const FileNameRecord before = record;
  const std::vector<std::int32_t> flags{0, 0, 0};
  int changed = -1;
  EXPECT_FALSE(
      AppendNameSuffixes(ctx, &record, {.firstNumber = 11, .slotCount = 3, .slotFlags = &flags}, &changed).ok());
  EXPECT_EQ(record.suffix, before.suffix);
  EXPECT_EQ(record.location.fullPath, before.location.fullPath);
  // A failed append also reports that nothing changed, overwriting the preset -1.
  EXPECT_EQ(changed, 0);
}

TEST_F(TargetNamingTest, ReportLines) {
  int depth = 0;
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, 113);
  SetScreenLine(*screen, 1, "Banks made:");
  SetScreenLine(*screen, 2, "  1. OLD NAME");
  SetScreenLine(*screen, 3, "  2. OTHER");
  SetScreenLine(*screen, 4, "  2. AGAIN");
  for (int n : {2, 3, 4}) {
    ScreenLine* line = GetScreenLine(*screen, n);
    line->nameMarker = 1;
    line->tag = n == 2 ? 1 : 2;
    // Five is the length of the leading "  1. ", which survives the rename. It does not limit the
    // new name: "(no name)" has nine characters and is stored whole.
    line->nameWidth = 5;
  }
  RenameReportLine(ctx, screen, 1, "PIANO");
  // An empty name is replaced by a placeholder, so the report line never ends after its number.
  RenameReportLine(ctx, screen, 2, "");
  EXPECT_EQ(GetScreenLine(*screen, 1)->text, "Banks made:");
  EXPECT_EQ(GetScreenLine(*screen, 2)->text, "  1. PIANO");
  EXPECT_EQ(GetScreenLine(*screen, 3)->text, "  2. (no name)");
  EXPECT_EQ(GetScreenLine(*screen, 4)->text, "  2. AGAIN") << "only the first line of the tag";
  RenameReportLine(ctx, screen, 9, "NONE"); // no such line
  PopEventObject(ctx, screen, &depth);
}

TEST_F(TargetNamingTest, FloppyMediaAreCopiedWithTheirOperatingSystem) {
  FlowStage stage;
  // The stage says Emax floppy image on both sides in every case, while only the name's image type
  // varies. The differing answers therefore come from the name record, not from the stage.
  stage.sourceImageType = kImageTypeEmaxIFloppyImage;
  stage.targetImageType = kImageTypeEmaxIFloppyImage;
  stage.lastKind = 1;
  stage.parts.assign(1, FlowPart{});
  struct Case {
    ImageType imageType;
    int inConversion;
    std::optional<CopyFunction> copyFunction;
  } cases[] = {{kImageTypeEmaxIFloppyImage, 1, CopyFunction::kFloppyMediumCopy},
               {kImageTypeEmaxFloppyDisk, 1, CopyFunction::kFloppyMediumCopy},
               {kImageTypeEmaxIIHxcImage, 1, CopyFunction::kFloppyMediumCopy},
               {kImageTypeEmuIFloppyImage, 0, std::nullopt},
               {kImageTypeEmuIHxcImage, 0, std::nullopt},
               {kImageTypeEmaxIBank, 0, std::nullopt},
               {kImageTypeEmaxIIHardDiskImage, 0, std::nullopt}};
  for (const Case& c : cases) {
    FileNameRecord name;
    InitFileNameRecord(ctx, &name);
    name.location.imageType = c.imageType;
    TargetOsContext target;
    target.stage = &stage;
    target.targetName = &name;
    target.osMode = 1; // no operating system wanted: nothing to look at
    // The preset copy function is deliberately a wrong one: cases expecting nullopt pass only if
    // the call clears it.
    TargetOsInConversion found{.inConversion = -1, .copyFunction = CopyFunction::kSoundFontConversion, .state = -1, .canHold = -1};
    ASSERT_TRUE(DecideTargetOsInConversion(ctx, 1, target, found).ok());
    EXPECT_EQ(found.inConversion, c.inConversion) << c.imageType;
    EXPECT_EQ(found.copyFunction, c.copyFunction) << c.imageType;
    OsTransferContext transfer;
    transfer.stage = &stage;
    transfer.lastStage = &stage;
    // The same name record now plays the source, and the transfer decision has to agree with the
    // target decision for every image type in the table.
    transfer.sourceName = &name;
    OsTransferInConversion transferFound{.inConversion = -1, .copyFunction = CopyFunction::kSoundFontConversion, .usable = -1};
    ASSERT_TRUE(DecideOsTransferInConversion(ctx, transfer, transferFound).ok());
    EXPECT_EQ(transferFound.inConversion, c.inConversion) << c.imageType;
    EXPECT_EQ(transferFound.copyFunction, c.copyFunction) << c.imageType;
  }
}

// Starts from a combination that is accepted, then breaks one condition at a time; each single
// change must be enough to refuse the source's system.
TEST_F(TargetNamingTest, TheSourceOperatingSystemGoesWithTheFirstImage) {
  FlowStage first, last;
  first.sourceImageType = kImageTypeEmaxIFloppyImage;
  last.targetImageType = kImageTypeEmaxIIFloppyImage;
  OsTransferContext transfer;
  transfer.stage = &first;
  transfer.lastStage = &last;
  transfer.isFirst = 1;
  transfer.reuseSourceOs = 1;
  transfer.osMode = 0;
  int usable = -1;
  ASSERT_TRUE(CheckSourceOsTransfer(ctx, transfer, &usable).ok());
  EXPECT_EQ(usable, 1) << "an Emax floppy image's system serves an Emax II image";

  struct Change {
    const char* what;
    // A plain function pointer suffices because the lambdas capture nothing; what they alter is
    // passed in by reference.
    void (*apply)(OsTransferContext&, FlowStage&, FlowStage&);
  } changes[] = {
      {"not asked for", [](OsTransferContext& t, FlowStage&, FlowStage&) { t.reuseSourceOs = 0; }},
      {"no system wanted", [](OsTransferContext& t, FlowStage&, FlowStage&) { t.osMode = 1; }},
      {"a later image", [](OsTransferContext& t, FlowStage&, FlowStage&) { t.imageIndex = 1; }},
      {"a later stage", [](OsTransferContext& t, FlowStage&, FlowStage&) { t.isFirst = 0; }},
      {"a hard-disk image",
       [](OsTransferContext&, FlowStage& f, FlowStage&) { f.sourceImageType = kImageTypeEmaxIIHardDiskImage; }},
      {"a bank file", [](OsTransferContext&, FlowStage& f, FlowStage&) { f.sourceImageType = kImageTypeEmaxIBank; }},
      {"another family's target",
       [](OsTransferContext&, FlowStage&, FlowStage& l) { l.targetImageType = kImageTypeEmuIIFloppyImage; }},
  };
  for (const Change& c : changes) {
    OsTransferContext changed = transfer;
    FlowStage f = first, l = last;
    // The copied context still points at the original stages. Without this redirection a change to
    // f or l would not be seen by the check, and the originals would stay in use.
    changed.stage = &f;
    changed.lastStage = &l;
    c.apply(changed, f, l);
    usable = -1;
    ASSERT_TRUE(CheckSourceOsTransfer(ctx, changed, &usable).ok()) << c.what;
    EXPECT_EQ(usable, 0) << c.what;
  }
  // Altered in place: transfer still points at this stage. An unknown type is a fatal result
  // carrying the type number in its text, not a quiet "not usable".
  first.sourceImageType = ImageType{8}; // an unassigned image type
  const ResultRecord r = CheckSourceOsTransfer(ctx, transfer, &usable);
  EXPECT_EQ(r.code, 1521);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Inconsistency error. No sampler information available for requested source sampler type (8). "
                    "QORV can not continue.");
}

using TargetOsStateTest = testing::ProgramDriveTest;

// The operating system of a target file is looked at only when the file is
// there already; disks always have one.
TEST_F(TargetOsStateTest, ANewAndAnExistingTargetImage) {
  FlowStage stage;
  stage.targetImageType = kImageTypeEmaxIFloppyImage;
  stage.lastKind = 1;
  stage.parts.assign(1, FlowPart{});
  FileNameRecord name;
  InitFileNameRecord(ctx, &name);
  name.folder = Win("Images\\");
  name.baseName = "DISK";
  name.extension = "EM1FD";
  // Composes the full path from folder, base name and extension, the same file that is created
  // further down under the host path "Images/DISK.EM1FD".
  ComposeFileRecordNames(ctx, &name);
  TargetOsContext target;
  target.stage = &stage;
  target.part = &stage.parts[0];
  target.targetName = &name;
  target.lastKind = 1;
  target.osMode = 0;
  target.transferUsed = 1;
  int state = -1, canHold = -1;
  // Must run before the file is created, as this call covers the target that does not exist yet.
  ASSERT_TRUE(CheckTargetOsState(ctx, 1, target, &state, &canHold).ok());
  EXPECT_EQ(state, 0) << "a new image gets its system with the copy";
  EXPECT_EQ(canHold, 1);

  Touch("Images/DISK.EM1FD");
  ASSERT_TRUE(CheckTargetOsState(ctx, 1, target, &state, &canHold).ok());
  EXPECT_EQ(state, 1);
  // Stays 0 for the rest of the test. With the file present, the unchanged target would thus give
  // state 2, so each 0 expected in the loop below is caused by its change.
  target.transferUsed = 0;
  ASSERT_TRUE(CheckTargetOsState(ctx, 1, target, &state, &canHold).ok());
  EXPECT_EQ(state, 2) << "no system delivered: a blank one";

  struct Change {
    const char* what;
    void (*apply)(TargetOsContext&, FlowStage&);
    int canHold;
  } changes[] = {
      {"an intermediate stage", [](TargetOsContext& t, FlowStage&) { t.lastKind = 0; }, 1},
      {"no system wanted", [](TargetOsContext& t, FlowStage&) { t.osMode = 1; }, 1},
      {"no target", [](TargetOsContext& t, FlowStage&) { t.targetName = nullptr; }, -1},
      {"a bank file", [](TargetOsContext&, FlowStage& s) { s.targetImageType = kImageTypeEmaxIBank; }, 0},
      {"a hard-disk image keeps its system apart",
       [](TargetOsContext&, FlowStage& s) { s.targetImageType = kImageTypeEmaxIIHardDiskImage; }, 0},
      {"a later disk at a merge point",
       [](TargetOsContext& t, FlowStage& s) {
         s.parts[0].mergePoint = 1;
         t.imageIndex = 1;
       },
       1},
  };
  for (const Change& c : changes) {
    FlowStage s = stage;
    TargetOsContext changed = target;
    changed.lastKind = 1;
    changed.stage = &s;
    // The part has to come from the copied stage's own vector; otherwise the merge-point case
    // would set the flag on a part the check does not read.
    changed.part = &s.parts[0];
    c.apply(changed, s);
    state = -1;
    canHold = -1;
    ASSERT_TRUE(CheckTargetOsState(ctx, 1, changed, &state, &canHold).ok()) << c.what;
    EXPECT_EQ(state, 0) << c.what;
    EXPECT_EQ(canHold, c.canHold) << c.what;
  }

  // A floppy disk is always read: no file to look for.
  stage.targetImageType = kImageTypeEmaxFloppyDisk;
  // The loop's last case left state at 0, so the 2 expected here is freshly written.
  ASSERT_TRUE(CheckTargetOsState(ctx, 1, target, &state, &canHold).ok());
  EXPECT_EQ(state, 2);
  stage.targetImageType = ImageType{8}; // an unassigned image type
  // The target side has its own code and wording, 1957 and "target sampler type", distinct from
  // the source check's 1521.
  const ResultRecord r = CheckTargetOsState(ctx, 1, target, &state, &canHold);
  EXPECT_EQ(r.code, 1957);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Inconsistency error. No sampler information available for requested target sampler type (8). "
                    "QORV can not continue.");
}

} // namespace
} // namespace qorv
