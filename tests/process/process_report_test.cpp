/*
 * Runs WriteProcessReport and FormatReportItemLines on hand-built requests and steps and compares
 * the lines they put on a screen and in a report file. Converted makes a request in a completed,
 * cancelled or failed state; the report turns a list of them plus the counts into padded screen
 * lines, and with the write flag set it also goes to a file on the test drive. The later tests
 * call the line formatter directly, one step at a time. Screens form a stack, so a list pushed for
 * the file lines is popped before the screen beneath it.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "process/process_report.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "files/program_drive_fixture.h"
#include "platform/testing/faults.h"
#include "process/process_results.h"
#include "records/location.h"
#include "records/os_info.h"
#include "support/drive_images.h"

namespace qorv {
namespace {

class ProcessReportTest : public testing::ProgramDriveTest {
protected:
  void SetUp() override {
    ProgramDriveTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Logs"));
  }
  void TearDown() override {
    if (screen != nullptr) (void)PopEventObject(ctx, screen, &depth);
    ProgramDriveTest::TearDown();
  }

  LocationRecord FileAt(const std::string& relative) {
    LocationRecord l = NewLocation(ctx);
    l.fullPath = Win(relative);
    // The name is what follows the last backslash: Images\SOURCE.EII gives SOURCE.EII. Without a
    // backslash find_last_of returns npos, and npos + 1 wraps to 0, so the whole string is the
    // name.
    l.name = relative.substr(relative.find_last_of('\\') + 1);
    l.slot = 1;
    return l;
  }

  // A converted Emax II bank of a floppy image to one Emax-I file.
  ProcessRequest Converted(const std::string& name, int completed, int endState, bool targetMade = false) {
    ProcessRequest request;
    request.flow = NewProcessFlow(ctx);
    ProcessFlow& flow = *request.flow;
    flow.hasConversion = 1;
    flow.reportKind = 2;
    flow.runState.state = completed;
    flow.runState.index = endState;
    flow.runState.counter = endState == 0 ? 1 : 0;
    ProcessStep main = NewProcessStep(ctx);
    // The condition groups as (completed == 1 || endState == 2) ? 1 : 0. Of the three outcomes
    // used here, the cancelled run (0, 0) fails both halves and gets state 0.
    main.state = completed == 1 || endState == 2 ? 1 : 0;
    main.imageType = kImageTypeEmaxIIFloppyImage;
    main.mediumClass = 1;
    main.samplerType = kSamplerEmaxII;
    main.name = name;
    main.locationCount = 1;
    main.locations.push_back(FileAt("Images\\SOURCE.EII"));
    flow.step = main;
    if (completed == 1 || targetMade) {
      ProcessStep target = NewProcessStep(ctx);
      target.imageType = kImageTypeEmaxIIEmx;
      target.mediumClass = 0;
      target.samplerType = kSamplerEmaxI;
      target.name = name;
      target.locationCount = 1;
      target.locations.push_back(FileAt("Images\\TARGET.EM1"));
      flow.steps.push_back(target);
    }
    return request;
  }

  std::vector<std::string> ScreenTexts() const {
    std::vector<std::string> out;
    for (const ScreenLine& l : screen->lines) out.push_back(l.text);
    return out;
  }
  bool HasLine(const std::string& text) const {
    // The search looks inside single lines: padding around a text does not matter, but a text that
    // was wrapped onto a second line is not found.
    for (const ScreenLine& l : screen->lines)
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }

  FileNameRecord ReportFile() {
    FileNameRecord f;
    InitFileNameRecord(ctx, &f);
    LocationRecord l = NewLocation(ctx);
    l.fullPath = Win("Logs\\QORVCOPYLOG_1.TXT");
    l.name = "QORVCOPYLOG_1.TXT";
    // This fills in a name record and creates no file, so a test can pass the record without the
    // write flag and then check that the file does not exist.
    BuildFileNameRecord(ctx, l, &f);
    return f;
  }

  int depth = 0;
  // Members are initialised in order of declaration, and PushEventObject works on `depth`, so
  // `depth` has to stay declared above this one. Some tests pop this screen and push another to
  // start each case empty.
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
};

TEST_F(ProcessReportTest, OneConvertedBankHasNoSubreportLine) {
  RequestList list;
  list.push_back(Converted("PIANO", 1, 1));
  ProcessReportCounts counts{.selected = 1, .processed = 1, .processedWithRelated = 1};
  const ResultRecord r = WriteProcessReport(ctx, 0, list, counts, 1, ReportFile(), screen);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(HasLine("1 selected file has been processed"));
  EXPECT_FALSE(HasLine("SUBREPORT"));
  EXPECT_TRUE(HasLine("...HAS BEEN CONVERTED TO..."));
  EXPECT_TRUE(HasLine("The full report has been written to file:"));
  EXPECT_TRUE(HasLine(" QORVCOPYLOG_1.TXT"));
  for (const ScreenLine& l : screen->lines) EXPECT_EQ(l.text.size(), 79u) << l.text;

  // The file's lines are as long as their text.
  const std::string written = drive_->ReadHostFile("QORV/Logs/QORVCOPYLOG_1.TXT");
  ASSERT_FALSE(written.empty());
  std::vector<std::string> fileLines;
  std::size_t at = 0;
  while (at < written.size()) {
    const std::size_t end = written.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    fileLines.push_back(written.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(fileLines.size(), screen->lines.size());
  EXPECT_EQ(fileLines[0], "  1 selected file has been processed");
  for (std::size_t i = 0; i < fileLines.size(); ++i) {
    EXPECT_TRUE(fileLines[i].empty() || fileLines[i].back() != ' ') << i << ": [" << fileLines[i] << "]";
    const std::string& shown = screen->lines[i].text;
    // A blank screen line gives npos from find_last_not_of, and npos + 1 is 0, so it is compared
    // as an empty file line.
    EXPECT_EQ(fileLines[i], shown.substr(0, shown.find_last_not_of(' ') + 1)) << i;
  }
}

TEST_F(ProcessReportTest, ACancelledItemIsCountedAndMarked) {
  RequestList list;
  list.push_back(Converted("ONE", 1, 1));
  list.push_back(Converted("TWO", 0, 0));
  list.push_back(Converted("THREE", 1, 1));
  // ONE and THREE completed with a target each, TWO was cancelled without one. Hence one cancel,
  // one item not completed and 2 locations; the cancel is not counted among the errors.
  const ProcessResultCounts tally = CountProcessResults(ctx, list);
  EXPECT_EQ(tally.empty, 0);
  EXPECT_EQ(tally.errors, 0);
  EXPECT_EQ(tally.cancels, 1);
  EXPECT_EQ(tally.notCompleted, 1);
  EXPECT_EQ(tally.locations, 2);
  ProcessReportCounts counts{.selected = 3, .processed = 2, .processedWithRelated = 2};
  ASSERT_TRUE(WriteProcessReport(ctx, 0, list, counts, 1, ReportFile(), screen).ok());
  // The screen wraps the summary at a blank; the file keeps it on one line.
  const std::string summary =
      "2 of the 3 selected files have been processed (not all files were processed succesfully, due to user "
      "cancellations)";
  // With its two leading blanks, the text up to the second "processed" is 77 characters long. The
  // next blank and the 12 characters of the following word would bring it to 90, past the 79
  // columns, so the break falls there. The continuation starts with three blanks.
  ASSERT_GE(screen->lines.size(), 2u);
  const auto shown = [&](std::size_t i) {
    const std::string& t = screen->lines[i].text;
    return t.substr(0, t.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(shown(0), "  2 of the 3 selected files have been processed (not all files were processed");
  EXPECT_EQ(shown(1), "   succesfully, due to user cancellations)");
  const std::string written = drive_->ReadHostFile("QORV/Logs/QORVCOPYLOG_1.TXT");
  EXPECT_EQ(written.substr(0, written.find("\r\n")), "  " + summary);
  EXPECT_TRUE(HasLine("SUBREPORT 2 of 3:"));
  EXPECT_TRUE(HasLine(" ** This conversion process has been cancelled by the user **"));
}

TEST_F(ProcessReportTest, WithoutTheWriteFlagNoFileIsWrittenOrNamed) {
  RequestList list;
  list.push_back(Converted("ONE", 1, 1));
  ProcessReportCounts counts{.selected = 1, .processed = 1, .processedWithRelated = 1};
  ASSERT_TRUE(WriteProcessReport(ctx, 0, list, counts, 0, ReportFile(), screen).ok());
  EXPECT_FALSE(HasLine("The full report has been written to file:")) << "no file, no closing name";
  EXPECT_TRUE(drive_->ReadHostFile("QORV/Logs/QORVCOPYLOG_1.TXT").empty());
}

TEST_F(ProcessReportTest, AnErrorTextIsWrappedOnEachList) {
  RequestList list;
  list.push_back(Converted("BROKEN", 0, 2));
  // 150 characters without a blank leave no place to wrap, so the text is cut by length, into 70,
  // 70 and the rest. The first piece carries an opening bracket, which is why the count below
  // accepts both "[x" and "x" after the indent.
  list.front().flow->runState.result = MakeResult(618, 'E', std::string(150, 'x'));
  ProcessReportCounts counts{.selected = 1, .processed = 0, .processedWithRelated = 0};
  ASSERT_TRUE(WriteProcessReport(ctx, 0, list, counts, 0, ReportFile(), screen).ok());
  EXPECT_TRUE(HasLine(" ** This conversion process gave an error (errorcode 618) **"));
  // Searching backwards from position 0 can match just at the start of a line, so rfind acts as a
  // starts-with test here.
  int pieces = 0;
  for (const ScreenLine& l : screen->lines)
    if (l.text.rfind("      [x", 0) == 0 || l.text.rfind("      x", 0) == 0) ++pieces;
  EXPECT_EQ(pieces, 3) << "150 characters in pieces of 70";
}

// A run that stopped with an error says whether it made part of its
// targets or none, and why it stopped.
TEST_F(ProcessReportTest, ARunThatMadeNothingSaysSoWithTheReason) {
  struct Case {
    bool targetMade;
    const char* outcome;
    const char* absent;
  } cases[] = {{false, "...HAS NOT BEEN CONVERTED", "PARTIALLY"},
               {true, "...HAS BEEN PARTIALLY CONVERTED TO...", "(no target objects have been created)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    // Both cases write to the same screen. The lines of the first have to go, or its "(no target
    // objects have been created)" would be found again in the second.
    screen->lines.clear();
    RequestList list;
    list.push_back(Converted("BROKEN", 0, 2, c.targetMade));
    list.front().flow->runState.result = MakeResult(1824, 'E', "Bank BROKEN can not be translated.");
    ProcessReportCounts counts{.selected = 1, .processed = 0, .processedWithRelated = 0};
    ASSERT_TRUE(WriteProcessReport(ctx, 0, list, counts, 0, ReportFile(), screen).ok());
    EXPECT_TRUE(HasLine(c.outcome));
    EXPECT_FALSE(HasLine(c.absent));
    EXPECT_EQ(HasLine("(no target objects have been created)"), !c.targetMade);
    EXPECT_TRUE(HasLine(" ** This conversion process gave an error (errorcode 1824) **"));
    EXPECT_TRUE(HasLine("Bank BROKEN can not be translated."));
  }
}

// A run stopped by a full disk after its first bank: the banks it never
// wrote are not listed as targets.
TEST_F(ProcessReportTest, TargetsThatWereNeverWrittenAreNotNamed) {
  RequestList list;
  list.push_back(Converted("SET", 0, 2, true));
  ProcessFlow& flow = *list.front().flow;
  flow.steps.front().name = "PIANO";
  for (int i = 0; i < 3; ++i) {
    ProcessStep unwritten = NewProcessStep(ctx);
    unwritten.state = 1;
    unwritten.imageType = kImageTypeEmuIIIBank;
    unwritten.mediumClass = 0;
    unwritten.samplerType = kSamplerEmulatorIII;
    // The state is 1 here and, by the default of NewProcessStep, on the written target too, so the
    // state cannot be what keeps these steps out of the report. They differ in having no location.
    // The EMU-III image type, used nowhere else in this request, makes a wrongly listed one easy
    // to find.
    unwritten.locationCount = 0;
    flow.steps.push_back(unwritten);
  }
  flow.runState.result = MakeResult(2057, 'E', "There is not enough space on the disk.");
  ProcessReportCounts counts{.selected = 1, .processed = 0, .processedWithRelated = 0};
  ASSERT_TRUE(WriteProcessReport(ctx, 0, list, counts, 0, ReportFile(), screen).ok());
  EXPECT_TRUE(HasLine("...HAS BEEN PARTIALLY CONVERTED TO...")) << ::testing::PrintToString(ScreenTexts());
  EXPECT_TRUE(HasLine("Bank PIANO in EMAX-II EMX file:"));
  EXPECT_TRUE(HasLine("TARGET.EM1"));
  EXPECT_FALSE(HasLine("(no name)")) << ::testing::PrintToString(ScreenTexts());
  EXPECT_FALSE(HasLine("EMU-III")) << ::testing::PrintToString(ScreenTexts());
  EXPECT_TRUE(HasLine(" ** This conversion process gave an error (errorcode 2057) **"));
}

TEST_F(ProcessReportTest, AnEmptyListStillHasItsHeaderAndClosingLines) {
  RequestList list;
  const ProcessResultCounts tally = CountProcessResults(ctx, list);
  EXPECT_EQ(tally.empty, 1);
  EXPECT_EQ(tally.errors + tally.cancels + tally.notCompleted + tally.locations, 0);
  ProcessReportCounts counts{.selected = 2, .processed = 0, .processedWithRelated = 0};
  ASSERT_TRUE(WriteProcessReport(ctx, 0, list, counts, 0, ReportFile(), screen).ok());
  // The header says "files" when the list holds converted files; with no request to tell what was
  // selected, it falls back to "items".
  EXPECT_TRUE(HasLine("0 of the 2 selected items have been processed"));
  // 77 dashes are what fits on a 79-column line after two leading blanks.
  EXPECT_TRUE(HasLine(std::string(77, '-')));
}

TEST_F(ProcessReportTest, AReportFileThatCannotBeMadeIsNotNamed) {
  RequestList list;
  list.push_back(Converted("PIANO", 1, 1));
  FileNameRecord f = ReportFile();
  // The record is built for the good path first, and then its full path alone is pointed into a
  // folder that does not exist, so the failure comes from making the file. It yields a warning,
  // severity 'W', and the screen still gets the conversion lines.
  f.location.fullPath = Win("NoSuchFolder\\R.TXT");
  ProcessReportCounts counts{.selected = 1, .processed = 1, .processedWithRelated = 1};
  const ResultRecord r = WriteProcessReport(ctx, 0, list, counts, 1, f, screen);
  EXPECT_EQ(r.severity, 'W');
  EXPECT_FALSE(HasLine("The full report has been written to file:"));
  EXPECT_TRUE(HasLine("...HAS BEEN CONVERTED TO..."));
}

// A report file whose writing fails at any of its steps: the screen says
// that the report could not be written and why, naming the report's file;
// no file is left, and an earlier file of that name keeps its bytes.
TEST_F(ProcessReportTest, AFailedReportWriteIsShownWithItsReason) {
  using plat::testing::FaultCall;
  struct Case {
    const char* what;
    FaultCall call;
    bool earlier;
  };
  const std::vector<Case> cases = {
      {"write", FaultCall::WriteFile, false},      {"flush", FaultCall::FlushFileBuffers, false},
      {"close", FaultCall::CloseHandle, false},    {"rename", FaultCall::MoveFileExA, false},
      {"write over an earlier file", FaultCall::WriteFile, true},
      {"rename over an earlier file", FaultCall::MoveFileExA, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)PopEventObject(ctx, screen, &depth);
    screen = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
    (void)std::remove(drive_->Host("QORV/Logs/QORVCOPYLOG_1.TXT").c_str());
    if (c.earlier) Touch("Logs/QORVCOPYLOG_1.TXT", "earlier report");
    // Fails the first matching call on a path that contains QORVCOPYLOG_1; the wildcards let a
    // temporary name derived from it match too. The call reports ERROR_DISK_FULL, whose value 112
    // is the reason code looked for on the screen.
    plat::testing::FailNthCall(c.call, "*QORVCOPYLOG_1*", 1, plat::ERROR_DISK_FULL);
    RequestList list;
    list.push_back(Converted("PIANO", 1, 1));
    ProcessReportCounts counts{.selected = 1, .processed = 1, .processedWithRelated = 1};
    const ResultRecord r = WriteProcessReport(ctx, 0, list, counts, 1, ReportFile(), screen);
    // The faults are cleared before the checks, since the checks and the next case's preparation
    // touch files of the same name.
    plat::testing::ResetFaults();
    EXPECT_EQ(r.severity, 'W') << r.text;
    EXPECT_FALSE(HasLine("The full report has been written to file:"));
    EXPECT_TRUE(HasLine("The full report could not be written to file:"));
    EXPECT_TRUE(HasLine(" QORVCOPYLOG_1.TXT"));
    // The reason may wrap onto the next line at a blank: blanks count once.
    std::string shown;
    // Each line is put behind a blank so that the words on either side of a line break stay apart,
    // and runs of blanks shrink to one. The sentence can then be found wherever the screen broke
    // it.
    for (const ScreenLine& l : screen->lines)
      for (const char ch : " " + l.text)
        if (ch != ' ' || shown.empty() || shown.back() != ' ') shown += ch;
    EXPECT_NE(shown.find("the file P:\\QORV\\Logs\\QORVCOPYLOG_1.TXT. Reasoncode is 112."), std::string::npos)
        << shown;
    // The message has to name the report the user asked for, not a temporary file that was in use
    // when the call failed.
    EXPECT_FALSE(HasLine(".tmp"));
    EXPECT_TRUE(HasLine("...HAS BEEN CONVERTED TO..."));
    const std::vector<std::string> names = Names("Logs");
    if (c.earlier) {
      EXPECT_EQ(drive_->ReadHostFile("QORV/Logs/QORVCOPYLOG_1.TXT"), "earlier report");
      EXPECT_EQ(names, std::vector<std::string>{"QORVCOPYLOG_1.TXT"});
    } else {
      EXPECT_TRUE(names.empty()) << names.front();
    }
  }
}

// The lines of one target step written to three floppy disks, by what each
// disk received as its operating system.
TEST_F(ProcessReportTest, TargetDisksTellWhichOperatingSystemEachReceived) {
  OsInfo emaxII;
  InitOsInfo(ctx, &emaxII);
  emaxII.modelIndex = 1;
  emaxII.osType = 5;
  emaxII.version = "2.13";
  OsInfo emaxIINoVersion = emaxII;
  emaxIINoVersion.version.clear();
  OsInfo blank;
  InitOsInfo(ctx, &blank);
  blank.modelIndex = 0;
  struct Case {
    const char* what;
    // There is one outcome per disk: 1 and 2 lead to a saved system, 3 to a disk that kept its
    // own, and 0 to no remark. Disks that received the same system share a numbered footnote, so
    // {3, 1, 0} marks disk 1 with (0), disk 2 with (1) and leaves disk 3 bare. When the saved
    // systems differ, even just by a missing version, each disk gets its own line instead.
    std::vector<int> outcomes;
    std::vector<OsInfo> systems;
    std::vector<std::string> lines;
  } cases[] = {
      {"the same system on every disk",
       {1, 2, 1},
       {emaxII, emaxII, emaxII},
       {"Bank PIANO on EMAX floppy disks:", "  disk #1 in drive A (1)", "  disk #2 in drive B (1)",
        "  disk #3 in drive C (1)", "     (1) OS EMAX-II V2.13 has been saved to these disks"}},
      {"one disk kept its system, one got a blank one",
       {3, 1, 0},
       {blank, blank, blank},
       {"Bank PIANO on EMAX floppy disks:", "  disk #1 in drive A (0)", "  disk #2 in drive B (1)",
        "  disk #3 in drive C", "     (0) these disks already contained an OS, it has not been replaced",
        "     (1) a blank/empty OS has been saved to these disks"}},
      {"different systems are told per disk",
       {1, 1, 3},
       {emaxII, emaxIINoVersion, blank},
       {"Bank PIANO on EMAX floppy disks:", "  disk #1 in drive A", "     (OS EMAX-II V2.13 has been saved to this disk)",
        "  disk #2 in drive B", "     (OS EMAX-II has been saved to this disk)", "  disk #3 in drive C",
        "     (this disk already contained an OS, it has not been replaced)"}},
  };
  for (const Case& c : cases) {
    ProcessStep target = NewProcessStep(ctx);
    target.state = 1;
    target.imageType = kImageTypeEmaxFloppyDisk;
    target.mediumClass = 3;
    target.samplerType = kSamplerEmaxII;
    target.name = "PIANO";
    target.locationCount = 3;
    for (const char letter : {'A', 'B', 'C'}) {
      LocationRecord l = NewLocation(ctx);
      l.imageType = kImageTypeEmaxFloppyDisk;
      l.fullPath = std::string(1, letter) + ":";
      l.device.path = std::string("\\\\.\\") + letter + ":";
      target.locations.push_back(l);
    }
    target.osActions = c.outcomes;
    target.osList = c.systems;
    if (screen != nullptr) (void)PopEventObject(ctx, screen, &depth);
    screen = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
    EventObject* file = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
    ReportLineLists lists{screen, file, 1, 1};
    int screenLines = 0, fileLines = 0;
    // The braces hold extraction, side and conversion, then the step: here no extraction, the
    // target side, and a conversion.
    const ResultRecord r =
        FormatReportItemLines(ctx, {0, 1, 1, &target}, lists, &screenLines, &fileLines);
    ASSERT_TRUE(r.ok()) << r.text;
    std::vector<std::string> shown;
    for (const ScreenLine& l : screen->lines) shown.push_back(l.text.substr(0, l.text.find_last_not_of(' ') + 1));
    // Each line must keep at least two characters after the trimming above, since substr(2) throws
    // on a shorter string. A blank line among the formatter's output would end the test here.
    for (std::string& l : shown) l = l.substr(2); // the blank column
    EXPECT_EQ(shown, c.lines) << c.what;
    EXPECT_EQ(screenLines, static_cast<int>(c.lines.size())) << c.what;
    EXPECT_EQ(fileLines, screenLines) << c.what;
    (void)PopEventObject(ctx, file, &depth);
  }
}

// A partition of a card in a drive is named with its number: the card's
// other partitions are other disks in the same drive.
TEST_F(ProcessReportTest, ADiskOnAPartitionIsNamedWithItsPartition) {
  ProcessStep target = NewProcessStep(ctx);
  target.state = 1;
  target.imageType = kImageTypeEmaxIIHardDisk;
  target.mediumClass = 4;
  target.samplerType = kSamplerEmaxII;
  target.name = "PIANO";
  target.locationCount = 1;
  LocationRecord l = NewLocation(ctx);
  l.imageType = kImageTypeEmaxIIHardDisk;
  l.fullPath = "E:";
  l.device.path = "\\\\.\\E:";
  // The path E: does not tell one partition of the card from another, so the partition has to come
  // from the location's address scheme. The matches below end at "[#", which proves the partition
  // mark on both lists and leaves the digits open.
  ASSERT_TRUE(testing::SetTwoPartitionScheme(ctx, l.addressScheme, 2).ok());
  target.locations.push_back(l);
  screen = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
  EventObject* file = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
  ReportLineLists lists{screen, file, 1, 1};
  int screenLines = 0, fileLines = 0;
  ASSERT_TRUE(FormatReportItemLines(ctx, {0, 1, 1, &target}, lists, &screenLines, &fileLines).ok());
  std::string shown, written;
  for (const ScreenLine& line : screen->lines) shown += line.text + "\n";
  for (const ScreenLine& line : file->lines) written += line.text + "\n";
  EXPECT_NE(shown.find("in drive E[#"), std::string::npos) << shown;
  EXPECT_NE(written.find("in drive E[#"), std::string::npos) << written;
  (void)PopEventObject(ctx, file, &depth);
}

// The lines of one step, on the screen (names cut to the line) and in the
// file (names whole).
TEST_F(ProcessReportTest, ItemLinesNameTheBankItsPlaceAndItsFolders) {
  // At 90 characters the name overflows the screen line. "EMAX-II EMX file (Bank " takes 23
  // characters, so 75 - 23 - 3 = 49 N's and three dots bring the text to 75; "):" makes it 77 and
  // the two-blank margin 79, the width of a screen line. The file has no such limit and keeps all
  // 90.
  const std::string longName(90, 'N');
  struct Case {
    const char* what;
    // Side 0 puts the kind of file first and the bank in parentheses; side 1 starts with the bank,
    // as in "Bank PIANO in EMAX-II EMX files:". Extraction 1 gives "STRINGS of EMAX-II EMX file",
    // without the word Bank and without a colon.
    int extraction, side, conversion;
    ImageType imageType;
    int mediumClass;
    SamplerType samplerType;
    int part, number;
    std::string name;
    std::vector<std::string> files; // relative paths, one per target object
    std::vector<std::string> screenLines, fileLines; // file lines: empty when the same
  } cases[] = {
      {"an Emax-I bank file", 0, 0, 1, kImageTypeEmaxIIEmx, 0, kSamplerEmaxI, -1, -1, "PIANO", {"Images\\PIANO.EM1"},
       {"EMAX-II EMX file (Bank PIANO):", "  PIANO.EM1", "    in " + Win("Images\\")}, {}},
      {"an Emulator I bank's lower sound", 0, 0, 1, kImageTypeEmuIBank, 0, kSamplerEmulatorI, 0, -1, "PIANO",
       {"Images\\PIANO.EIB"},
       {"EMU-I bank file (Lower Sound \"PIANO\"):", "  PIANO.EIB", "    in " + Win("Images\\")}, {}},
      {"both sounds of a nameless Emulator I bank", 0, 0, 1, kImageTypeEmuIBank, 0, kSamplerEmulatorI, -1, -1, "",
       {"Images\\X.EIB"},
       {"EMU-I bank file (Lower and Upper Sound):", "  X.EIB", "    in " + Win("Images\\")}, {}},
      {"a name longer than the line", 0, 0, 1, kImageTypeEmaxIIEmx, 0, kSamplerEmaxI, -1, -1, longName,
       {"Images\\L.EM1"},
       {"EMAX-II EMX file (Bank " + std::string(75 - 23 - 3, 'N') + "...):", "  L.EM1",
        "    in " + Win("Images\\")},
       {"EMAX-II EMX file (Bank " + longName + "):", "  L.EM1", "    in " + Win("Images\\")}},
      {"three target files in two folders", 0, 1, 1, kImageTypeEmaxIIEmx, 0, kSamplerEmaxI, -1, -1, "PIANO",
       {"Out\\A.EM1", "Out\\B.EM1", "Other\\C.EM1"},
       {"Bank PIANO in EMAX-II EMX files:", "  #1: A.EM1", "        in " + Win("Out\\"), "  #2: B.EM1",
        "        in " + Win("Out\\"), "  #3: C.EM1", "        in " + Win("Other\\")},
       {}},
      {"an extraction item without ':'", 1, 0, 0, kImageTypeEmaxIIEmx, 0, kSamplerEmaxI, -1, -1, "STRINGS",
       {"Images\\S.EM1"},
       {"STRINGS of EMAX-II EMX file", "  S.EM1", "    in " + Win("Images\\")}, {}},
  };
  for (const Case& c : cases) {
    ProcessStep step = NewProcessStep(ctx);
    step.state = 1;
    step.imageType = c.imageType;
    step.mediumClass = c.mediumClass;
    step.samplerType = c.samplerType;
    step.partDesignation = c.part;
    step.number = c.number;
    step.name = c.name;
    // The count shapes the layout. One file stands alone, with its folder indented by four blanks;
    // three files make the heading plural, are numbered #1 to #3 and have their folders indented
    // by eight. The folder is repeated for each file, even when two neighbours share it.
    step.locationCount = static_cast<std::int32_t>(c.files.size());
    for (const std::string& f : c.files) step.locations.push_back(FileAt(f));
    if (screen != nullptr) (void)PopEventObject(ctx, screen, &depth);
    screen = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
    EventObject* file = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
    ReportLineLists lists{screen, file, 1, 1};
    int screenLines = 0, fileLines = 0;
    const ResultRecord r =
        FormatReportItemLines(ctx, {c.extraction, c.side, c.conversion, &step}, lists, &screenLines, &fileLines);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.text;
    const auto texts = [](const EventObject& list) {
      std::vector<std::string> out;
      // From index 2, just after the margin, to the last non-blank at index L there are L - 1
      // characters. For a padded "    X.EIB", L is 8, and the 7 characters "  X.EIB" remain.
      for (const ScreenLine& l : list.lines) out.push_back(l.text.substr(2, l.text.find_last_not_of(' ') - 1));
      return out;
    };
    EXPECT_EQ(texts(*screen), c.screenLines) << c.what;
    EXPECT_EQ(texts(*file), c.fileLines.empty() ? c.screenLines : c.fileLines) << c.what;
    EXPECT_EQ(screenLines, static_cast<int>(c.screenLines.size())) << c.what;
    (void)PopEventObject(ctx, file, &depth);
  }
}

} // namespace
} // namespace qorv
