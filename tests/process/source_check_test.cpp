/*
 * Drives the check of a source bank, the check of its sample rates and the request for the next
 * part of a split bank, with keys typed from a script and the screen text read back. The base
 * fixture builds one matching set of stage, part, location and bank and passes it on through a
 * context of pointers, so a test alters a member in place and calls Check again. The derived
 * fixture adds a temporary drive and a source in two parts, and its Request starts with part 1
 * loaded where part 2 is needed. What a call decided comes back in result and in small integers
 * such as outcome. A script that runs out of keys throws, and that is how tests capture a waiting
 * screen.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "process/source_check.h"

#include <memory>
#include <string>

#include "diskops/image_file_writing.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "prefs/working_folders.h"
#include "records/bank_record.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

// The context points at stage, part, source and bank, so later edits to these members reach the
// code under test without touching the context again.
class SourceCheckTest : public flowtest::FlowTest {
protected:
  FlowStage stage;
  FlowPart part;
  SourceBankContext context;
  LocationRecord source;
  BankRecord bank;
  // The outputs start at -1, so one the call never wrote differs from an expected 0 or 1. Only
  // depth starts at 0, because the calls count up from it and must bring it back.
  int depth = 0, redraw = -1, shown = -1, outcome = -1;
  ResultRecord result;

  SourceCheckTest() {
    InitLocation(ctx, &source);
    source.fullPath = "T:\\strings.emx";
    source.name = "strings.emx";
    source.imageType = kImageTypeEmaxIIEmx;
    source.status = 1;
    bank = NewBankRecord(ctx);
    bank.name = "STRINGS";
    bank.samplerCode = kSamplerCodeEmaxII;
    // This stores a copy, so source must be filled in first, and later edits to source do not
    // reach the bank's own list.
    bank.locations.push_back(source);
    stage.sourceImageType = kImageTypeEmaxIIEmx;
    stage.sourceSamplerType = kSamplerEmaxII;
    stage.isFirst = 1;
    part.sourceParts = {1};
    context.stage = &stage;
    context.part = &part;
    context.isFirst = 1;
    context.itemLocation = &source;
    context.itemBank = &bank;
    // Screens show these two as the heading PROCESSING ITEM 2/4.
    context.itemNumber = 2;
    context.itemCount = 4;
  }
  // Null goes in as the event object and must come back as null with depth 0, which shows that no
  // screen was left open. The script is not cleared here, so a test that runs several rounds does
  // that itself.
  void Check() {
    EXPECT_EQ(CheckSourceBank(ctx, nullptr, &depth, context, {}, {&redraw, &result, &shown, &outcome}), nullptr);
    EXPECT_EQ(depth, 0);
  }
  // The screen shown when the program waits for a key the script lacks.
  template <class F> std::string ScreenAtFirstKey(F f) {
    // With an empty script the first key read throws, and the exception carries the screen as it
    // stood. The call is cut off there, so depth may be left above 0 and has to be reset before
    // the next call.
    keys.Clear();
    try {
      f();
    } catch (const plat::testing::ScriptExhausted& e) {
      return e.screen();
    }
    // Without this failure, the empty string returned below would satisfy every check that a text
    // is absent.
    ADD_FAILURE() << "no key was read";
    return {};
  }
};

TEST_F(SourceCheckTest, LaterSubPartsOfASplitPartReadNothing) {
  part.split = 1;
  // The index counts from zero, so this is the second sub-part.
  context.imageIndex = 1;
  BankRecord previous = bank;
  // The name is the only difference from the item's bank, so finding it later proves that the
  // handed-on bank was used.
  previous.name = "PREVIOUS";
  context.prevBank = previous;
  context.prevLocation = source;
  context.prevData = {1, 2, 3};
  context.itemLocation = nullptr; // nothing is read from the item
  Check();
  EXPECT_EQ(outcome, 1);
  ASSERT_TRUE(context.sourceBank);
  EXPECT_EQ(context.sourceBank->name, "PREVIOUS");
  ASSERT_TRUE(context.sourceName);
  EXPECT_EQ(context.sourceName->location.fullPath, source.fullPath);
  EXPECT_EQ(context.sourceData, (std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_TRUE(context.prevBank) << "the handed-on objects stay with the caller";
}

TEST_F(SourceCheckTest, AnInvalidHeaderEndsTheItemEvenAfterAReaderSucceeded) {
  stage.copyFunction = CopyFunction::kOntoHardDisk; // the location and the header
  // This status makes the bank invalid, while the fixture's other values stay usable.
  bank.status = 3;
  for (int automatic : {1, 0}) {
    context.errorAutomation = automatic;
    keys.Clear();
    // Only the round without automation shows the message and needs a key to dismiss it. In the
    // automated round the script stays empty, so an unexpected prompt would throw.
    if (automatic == 0) keys.Type(" ");
    Check();
    EXPECT_EQ(outcome, 2);
    EXPECT_EQ(result.code, 1729);
    EXPECT_EQ(result.severity, 'E');
    EXPECT_EQ(result.text, "Bank is invalid or corrupt. QORV can not not copy or convert invalid or corrupt banks.");
    EXPECT_EQ(shown, automatic == 1 ? 0 : 1) << "automatic handling leaves the failure to the executor";
    EXPECT_FALSE(context.sourceHeader) << "no kept field refers to a failed attempt";
  }
}

// The E-mu families and the SP-12 bring a bank header of their own; a
// SoundFont, an Akai file, a WAV file and a construction bring none.
TEST(SourceBankHeader, OnlyTheBankFamiliesBringTheirOwnHeader) {
  const SamplerType with[] = {kSamplerEmaxI, kSamplerEmaxII,       kSamplerEmulatorII, kSamplerEmulatorIII,
                              kSamplerEmulatorIIIX, kSamplerEmulatorI, kSamplerSp12,       kSamplerEsi};
  const SamplerType without[] = {kSamplerNone,   kSamplerWav,  kSamplerSoundFont,
                                 kSamplerAkai,   kSamplerMirage, kSamplerConstruction};
  for (SamplerType type : with) EXPECT_TRUE(HasOwnBankHeader(type)) << type;
  for (SamplerType type : without) EXPECT_FALSE(HasOwnBankHeader(type)) << type;
}

// The bank record of a source is read by its family's reader, here of a
// file that is not there; a family whose banks come in other records
// leaves the record empty.
TEST_F(SourceCheckTest, TheBankRecordIsReadByTheSourceFamilysReader) {
  struct Case {
    SamplerType samplerType;
    ImageType imageType;
    int code; // 0 no failure
  };
  const Case cases[] = {
      {kSamplerEmaxI, kImageTypeEmaxIBank, 2076},        {kSamplerEmaxII, kImageTypeEmaxIIEmx, 2076},
      {kSamplerEmulatorII, kImageTypeEmuIIBank, 2076},   {kSamplerEmulatorI, kImageTypeEmuIBank, 618},
      {kSamplerSp12, kImageTypeSp12SoundBank, 1770},     {kSamplerEmulatorIII, kImageTypeEmuIIIBank, 0},
      {kSamplerSoundFont, kImageTypeSoundFontBank, 0},   {kSamplerAkai, kImageTypeAkaiProgram, 0},
  };
  stage.copyFunction = CopyFunction::kSp12Conversion; // the location and the bank record
  // Automatic handling keeps the failures off the screen, so the five failing rows need no keys.
  context.errorAutomation = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samplerType);
    stage.sourceSamplerType = c.samplerType;
    stage.sourceImageType = c.imageType;
    source.imageType = c.imageType;
    source.fullPath = "Z:\\nowhere\\strings.emx";
    // Without the reset, the 1770 of the SP-12 row could still stand in result when the next row
    // expects 0.
    result = InitResultRecord();
    Check();
    EXPECT_EQ(result.code, c.code) << result.text;
    EXPECT_EQ(outcome, c.code == 0 ? 1 : 2);
    EXPECT_EQ(context.sourceBank.has_value(), c.code == 0);
    if (context.sourceBank) {
      EXPECT_EQ(context.sourceBank->sampleCount, 0);
    }
  }
}

// The header of an Emulator III family bank comes with the layout its bank
// is read by; no other family's header has one.
TEST_F(SourceCheckTest, OnlyAnEmulatorIIIFamilyHeaderKeepsALayout) {
  stage.copyFunction = CopyFunction::kOntoHardDisk; // the location and the header
  // The context is carried from round to round. The last two families follow the Emulator III ones
  // on purpose of the order: a layout left over from an earlier round would fail their check.
  for (SamplerType type : {kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                           kSamplerEmulatorI, kSamplerSp12}) {
    SCOPED_TRACE(type);
    stage.sourceSamplerType = type;
    Check();
    EXPECT_EQ(outcome, 1) << result.text;
    ASSERT_TRUE(context.sourceHeader);
    EXPECT_EQ(context.sourceEiiiLayout.has_value(),
              type == kSamplerEmulatorIII || type == kSamplerEmulatorIIIX || type == kSamplerEsi);
  }
}

TEST_F(SourceCheckTest, AStageThatWritesTheFinalTargetAlsoReadsTheHeader) {
  stage.copyFunction = CopyFunction::kWholeImageCopy; // a whole-image copy: only the location
  Check();
  EXPECT_EQ(outcome, 1);
  EXPECT_FALSE(context.sourceHeader);
  ASSERT_TRUE(context.sourceName);
  EXPECT_EQ(context.sourceName->location.slot, 1) << "the part number of a single-image source";
  // This value alone brings the header in, as the copy function stays the same. The run without it
  // must come first, while the context has no header yet.
  context.lastKind = 1;
  Check();
  EXPECT_EQ(outcome, 1);
  ASSERT_TRUE(context.sourceHeader);
  EXPECT_EQ(context.sourceHeader->name, "STRINGS");
  EXPECT_EQ(context.sourceNameText, "STRINGS");
}

TEST_F(SourceCheckTest, IntermediateFilesAfterATranslatingStageTakeTheShortNumbering) {
  // Only a conversion stage without a family copy gives the short suffix. With the family copy
  // set, or with no conversion stage, a further _1 follows.
  struct Case {
    int conversionStage, familyCopy;
    const char* suffix;
  } cases[] = {{1, 0, "_2_1"}, {1, 1, "_2_1_1"}, {0, 0, "_2_1_1"}};
  for (const Case& c : cases) {
    // The flag is kept in both stage and context, and the fixture sets both to 1, so both are
    // cleared.
    stage.isFirst = 0;
    stage.sourceImageType = kImageTypeSoundFontBank;
    stage.sourceSamplerType = kSamplerSoundFont;
    stage.copyFunction = CopyFunction::kWholeImageCopy;
    context.isFirst = 0;
    context.stageIndex = 2;
    context.hasConversion = 1;
    context.conversionFamilyCopy = c.familyCopy;
    context.conversionStageIndex = c.conversionStage;
    context.intermediateName.baseName = "work";
    context.intermediateName.folder = "T:\\temp\\";
    Check();
    EXPECT_EQ(outcome, 1) << result.text;
    ASSERT_TRUE(context.sourceName);
    EXPECT_EQ(context.sourceName->suffix, c.suffix) << c.conversionStage << c.familyCopy;
  }
}

// An unsuitable rate is reported by compatible being 0 while outcome stays 1, so a caller has to
// look at both values.
TEST_F(SourceCheckTest, RatesAnEmaxICanNotTakeEndAnAutomatedItemWithoutAQuestion) {
  BankSample odd;
  odd.rate = 12345;
  bank.samples.push_back(odd);
  int compatible = -1, asked = -1;
  keys.Clear();
  CheckSourceSampleRates(ctx, nullptr, &depth, 2, 4, source, bank, 1, {&compatible, &asked, &result, &shown, &outcome});
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(compatible, 0);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(SourceCheckTest, WithoutAutomationTheUserIsAskedAboutTheRates) {
  BankSample odd;
  odd.rate = 12345;
  bank.samples.push_back(odd);
  int compatible = -1, asked = -1;
  const std::string screen = ScreenAtFirstKey([&] {
    CheckSourceSampleRates(ctx, nullptr, &depth, 2, 4, source, bank, 0,
                           {&compatible, &asked, &result, &shown, &outcome});
  });
  EXPECT_NE(screen.find("PROCESSING ITEM 2/4 - PLEASE CONFIRM"), std::string::npos) << screen;
  EXPECT_NE(screen.find("bank STRINGS"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Press [Y]es to change the mode or any other key to cancel the conversion."),
            std::string::npos)
      << screen;
  // The call above was cut off at its prompt, so depth may still count that open screen.
  depth = 0;
  // Any key but Y cancels, which gives outcome 0 with asked set to 1.
  keys.Type("n");
  CheckSourceSampleRates(ctx, nullptr, &depth, 2, 4, source, bank, 0, {&compatible, &asked, &result, &shown, &outcome});
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(depth, 0);
  // With a rate that fits, no question comes up even without automation; a prompt would throw on
  // the cleared script.
  bank.samples.front().rate = 27778;
  keys.Clear();
  CheckSourceSampleRates(ctx, nullptr, &depth, 2, 4, source, bank, 0, {&compatible, &asked, &result, &shown, &outcome});
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(compatible, 1);
}

// Part 1 is loaded while index 1 asks for part 2. The reference bank tells which bank the parts
// must belong to, and the tests vary the loaded part, the known files or the kind of source from
// there.
class NextPartTest : public SourceCheckTest {
protected:
  // Held by pointer because a plain member would be built before SetUp runs.
  std::unique_ptr<plat::testing::TempDrive> drive;
  NextPartSource next;
  int settled = -1, asked = -1;

  void SetUp() override {
    SourceCheckTest::SetUp();
    drive = std::make_unique<plat::testing::TempDrive>('T'); // after the process state is reset
  }
  NextPartTest() {
    part.merged = 1;
    part.sourceMulti = 1;
    part.sourceParts = {1, 2};
    part.sourcePartTotal = 2;
    part.sourcePartCount = 2;
    context.imageIndex = 1; // the second file is needed
    context.referenceBank = bank;
    // Both assignments copy, so a test can rename or renumber the loaded bank while the reference
    // bank stays as it was.
    context.sourceBank = bank; // the loaded one: part 1
    context.sourceBank->diskNumber = 1;
  }
  // With answeredBefore at 1 a part that does not match brings up a warning first; with 0 a known
  // file can be taken without a word. Depth is reset because an earlier call may have ended by an
  // exception.
  void Request(int answeredBefore) {
    depth = 0;
    RequestNextBankPart(ctx, nullptr, &depth, context, next, answeredBefore, {},
                        {&settled, &asked, &result, &shown, &outcome});
    EXPECT_EQ(depth, 0);
  }
  // The file is really created on the temporary drive, then listed in the reference bank only. A
  // failed assertion here leaves this helper but not the calling test.
  void AddSecondFile() {
    LocationRecord second = source;
    second.fullPath = drive->Win("strings2.emx");
    second.name = "strings2.emx";
    second.device.path = "\\\\.\\T:";
    ResultRecord made = InitImageFile(ctx, second);
    ASSERT_TRUE(made.ok()) << made.text;
    context.referenceBank->locations.push_back(second);
  }
};

TEST_F(NextPartTest, TheRightPartSettlesSilently) {
  // Index 1 needs part 2, and the bank name already agrees, so nothing is left to ask.
  context.sourceBank->diskNumber = 2;
  keys.Clear();
  Request(0);
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(settled, 1);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(NextPartTest, AKnownPartFileIsTakenWithoutAskingOnce) {
  AddSecondFile();
  keys.Clear();
  Request(0);
  EXPECT_EQ(outcome, 1) << result.text;
  // Not settled with outcome 1 means that next names a file to load, after which the request is
  // made again.
  EXPECT_EQ(settled, 0);
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(next.hasLocation, 1);
  EXPECT_EQ(next.location.fullPath, drive->Win("strings2.emx"));
  // It did not match once loaded: under automatic handling the item fails
  // instead of taking the same file for ever.
  context.errorAutomation = 1;
  // The loaded bank is still part 1 and next still holds the file from the first call, just as
  // after a load that gave the wrong part.
  Request(0);
  EXPECT_EQ(outcome, 2);
  EXPECT_EQ(result.code, kPartFileNotExpected.code);
  EXPECT_EQ(result.severity, 'E');
  EXPECT_EQ(shown, 0);
}

TEST_F(NextPartTest, AWrongFileWarnsAndTheChoiceOpensAgain) {
  const std::string warning = ScreenAtFirstKey([&] { Request(1); });
  EXPECT_NE(warning.find("PROCESSING ITEM 2/4 - WARNING"), std::string::npos) << warning;
  EXPECT_NE(warning.find("file you have selected"), std::string::npos) << warning;
  EXPECT_NE(warning.find("file 2 of 2 of"), std::string::npos) << warning;
  EXPECT_NE(warning.find("bank STRINGS"), std::string::npos) << warning;
  keys.Clear();
  // Exactly one key dismisses the warning, so the script runs out at the choice that follows.
  // ScreenAtFirstKey would clear this key, hence the catch written out here.
  keys.Type(" ");
  std::string choice;
  try {
    Request(1);
  } catch (const plat::testing::ScriptExhausted& e) {
    choice = e.screen();
  }
  EXPECT_NE(choice.find("PLEASE SELECT"), std::string::npos) << choice;
  EXPECT_NE(choice.find("FILE 2 OF 2 OF"), std::string::npos) << choice;
}

TEST_F(NextPartTest, ASourceThatCanNotHoldPartsIsAnInternalFault) {
  stage.sourceImageType = kImageTypeSoundFontBank;
  context.sourceBank->diskNumber = 1;
  // How the call ends is left open. The result record belongs to the fixture, so it can be checked
  // even after an exception.
  try {
    Request(0);
  } catch (...) {
  }
  EXPECT_EQ(result.code, 1479);
  EXPECT_EQ(result.severity, 'F');
}

// Asked during a conversion started from a file overview, the part file gets
// a list of its own; leaving it leaves the overview as it was.
TEST_F(NextPartTest, ThePartChoiceFromAFileOverviewLeavesTheOverview) {
  // The list opens in the folder set for this image type, which the check for CURRENT FOLDER below
  // relies on.
  SetTypeFolder(ctx, kImageTypeEmaxIIEmx, 0, drive->Win("").c_str());
  part.confirmParts = 1;
  depth = 0;
  EventObject* overview = PushEventObject(ctx, nullptr, &depth, 69);
  ScreenLine line = NewScreenLine();
  line.number = 1;
  line.selected = 1;
  line.text = "OTHER";
  overview->lines.push_back(line);
  // The counts are fields apart from the vector and are set by hand to agree with its one selected
  // line.
  overview->lineCount = 1;
  overview->selectedCount = 1;
  keys.Clear();
  // Escape leaves the part list, which counts as asked but gives outcome 0.
  keys.Type("\x1b");
  EventObject* after = nullptr;
  try {
    // Called directly because Request would set depth to 0 and pass null in place of the overview.
    after =
        RequestNextBankPart(ctx, overview, &depth, context, next, 0, {}, {&settled, &asked, &result, &shown, &outcome});
  } catch (const std::exception&) {
    ADD_FAILURE() << console.Dump();
  }
  // The same object at depth 1 shows that the list opened on top has been taken off again.
  EXPECT_EQ(after, overview);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(outcome, 0) << result.text;
  EXPECT_EQ(asked, 1);
  EXPECT_NE(console.Dump().find("CURRENT FOLDER = " + drive->Win("")), std::string::npos) << console.Dump();
  ASSERT_EQ(overview->lines.size(), 1u);
  EXPECT_EQ(overview->lines[0].text, "OTHER");
  EXPECT_EQ(overview->lines[0].selected, 1);
  FreeEventObjectChain(ctx, overview);
}

// A wrong floppy disk after an answer is warned about by the part it is not;
// the disk prompt then asks for that part.
TEST_F(NextPartTest, AWrongDiskWarnsByTheExpectedPart) {
  // The stage and the location must both name the floppy type; the location then has a device and
  // no file path.
  stage.sourceImageType = kImageTypeEmaxFloppyDisk;
  source.imageType = kImageTypeEmaxFloppyDisk;
  source.fullPath.clear();
  source.device.path = "\\\\.\\A:";
  const std::string warning = ScreenAtFirstKey([&] { Request(1); });
  EXPECT_NE(warning.find("WARNING"), std::string::npos) << warning;
  // The disk warning carries no item count in its heading and speaks of no file, unlike the one
  // for part files.
  EXPECT_EQ(warning.find("PROCESSING ITEM 2/4 - WARNING"), std::string::npos) << warning;
  EXPECT_NE(warning.find("you have inserted"), std::string::npos) << warning;
  EXPECT_NE(warning.find(" 2 of 2 of "), std::string::npos) << warning;
  EXPECT_NE(warning.find("bank STRINGS"), std::string::npos) << warning;
  EXPECT_EQ(warning.find(" file 2 of 2"), std::string::npos) << warning;
  EXPECT_NE(warning.find("Please insert another"), std::string::npos) << warning;
}

// Without the bank the parts must belong to, the part number alone decides
// and the texts name no bank.
TEST_F(NextPartTest, WithoutAReferenceBankOnlyThePartNumberDecides) {
  context.referenceBank.reset();
  context.sourceBank->name = "SOMETHING ELSE";
  // The number fits and the name does not, yet the part settles because there is no bank to
  // compare with.
  context.sourceBank->diskNumber = 2;
  keys.Clear();
  Request(0);
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(settled, 1);
  EXPECT_EQ(keys.Consumed(), 0u);

  context.sourceBank->diskNumber = 1;
  const std::string warning = ScreenAtFirstKey([&] { Request(1); });
  EXPECT_NE(warning.find("file 2 of 2 of"), std::string::npos) << warning;
  // The item's bank is still named STRINGS and the loaded one SOMETHING ELSE, and neither name may
  // slip into the text.
  EXPECT_EQ(warning.find("bank STRINGS"), std::string::npos) << warning;
  EXPECT_EQ(warning.find("bank SOMETHING"), std::string::npos) << warning;
}

// The right part number of another bank is no match.
TEST_F(NextPartTest, ThePartOfAnotherBankIsNoMatch) {
  // The number is the one needed, so only the differing name can cause the warning.
  context.sourceBank->diskNumber = 2;
  context.sourceBank->name = "BRASS";
  const std::string warning = ScreenAtFirstKey([&] { Request(1); });
  EXPECT_NE(warning.find("is not"), std::string::npos) << warning;
  EXPECT_NE(warning.find("bank STRINGS"), std::string::npos) << warning;
}

} // namespace
} // namespace qorv
