/*
 * Exercises the bank overview report in two ways: through its entry collector with hand-built
 * requests, and through the whole screen flow with typed keys. A pushed list screen supplies the
 * selection, and the tests check the entries, the screen text, the outcome and the host files.
 * Keys are queued before the flow starts, because it runs inside the call and takes them from the
 * script. When the script runs dry, an exception brings back the screen shown at that moment; the
 * screens left behind are then dropped before the next list is pushed.
 */
#include "catalogue/image_types.h"
#include "reports/bank_overview_report.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "browse/overview_fixture.h"
#include "prefs/working_folders.h"
#include "records/bank_record.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

// The ASCII escape character, typed to cancel a question or to leave the report view.
constexpr char kEsc = 27;

// A bank of a list screen: code, state, disk number, name, on file `file`.
struct ListedBank {
  // 0 stands for Emax-I and 1 for Emax II in these tests; the value is narrowed to 8 bits for the
  // node.
  int code;
  // 99 is a readable bank; another value such as 5 is a failed read, which the text report prints
  // as (ERROR 5).
  int state;
  int disk;
  const char* name;
  const char* file;
  bool selected = true;
};

// Adds the report folder and list screen builders to the base flow. The screen stack and `status`
// carry over between two runs inside one test, so the stack has to be restored by hand after a run
// that threw.
class BankOverviewReportTest : public testing::OverviewFlowTest {
protected:
  void SetUp() override {
    OverviewFlowTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Logs"));
    // Both report types point at one existing folder, so text and CSV output are found under the
    // same Logs path.
    for (const ImageType type : {kImageTypeReportText, kImageTypeReportCsv}) SetTypeFolder(ctx, type, 0, "P:\\QORV\\Logs\\");
  }
  // A list screen of the event type over the menu with one line per bank.
  EventObject* ListScreen(int eventType, const std::vector<ListedBank>& banks) {
    // The push raises `depth`; with the menu below, a finished or cancelled flow has to leave it
    // at 2.
    EventObject* list = PushEventObject(ctx, menu, &depth, eventType);
    BankList nodes;
    int n = 0;
    for (const ListedBank& b : banks) {
      BankListNode node;
      node.samplerCode = static_cast<std::int8_t>(b.code);
      node.status = b.state;
      node.diskNumber = b.disk;
      node.name = b.name;
      LocationRecord where;
      InitLocation(ctx, &where);
      where.name = b.file;
      where.fullPath = Win(std::string("Images\\") + b.file);
      where.imageType = GetScreenImageTypeFor(eventType);
      node.locations.push_back(where);
      nodes.push_back(node);
      // Screen lines count from 1 while nodes count from 0, so line n describes node n - 1. Both
      // are appended in the same pass to keep them paired.
      SetScreenLine(*list, ++n, b.name);
      list->lines.back().selected = b.selected ? 1 : 0;
      // The count is kept by hand and must agree with the flags on the lines; a list with no
      // selected bank keeps it at zero.
      if (b.selected) ++list->selectedCount;
    }
    list->source.banks.Set(std::move(nodes));
    return list;
  }
  // Event types not named here, such as 221, fall through to the hard disk image type.
  static ImageType GetScreenImageTypeFor(int eventType) {
    return eventType == 218 ? kImageTypeEmaxIIBank
           : eventType == 75 ? kImageTypeEmaxFloppyDisk
                             : kImageTypeEmaxIIHardDiskImage;
  }
  // Runs the report until the keys run out; the screen shown then.
  std::string RunUntilKeysRunOut(EventObject* list, int form) {
    std::string screen;
    try {
      // The flow asks the script for its next key until none is left, and the exception then holds
      // the current screen. Its own return path is skipped, so the caller must drop the screens
      // that remain.
      CreateBankOverviewReport(ctx, list, &depth, form, &status);
      // Reached only if the flow returns by itself; the failure is recorded and the caller gets an
      // empty text.
      ADD_FAILURE() << "the report ended";
    } catch (const plat::testing::ScriptExhausted& e) {
      screen = e.screen();
    }
    return screen;
  }
  std::string HostFile(const std::string& relative) {
    // Binary mode keeps the \r\n pairs as they are on disk. A file that does not exist gives an
    // empty string, just like an empty file.
    std::ifstream in(drive_->Host("QORV/" + relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  FlowOutcome status = FlowOutcomeOf(-1);
};

// The count and the collected list get the same request and must agree. A.EMX drops out as a
// readable bank of code 0 and D.EMX as unselected. C.EMX lies on disk 2, so allDisks 0 leaves
// B.EMX alone and allDisks 1 leaves B.EMX and C.EMX.
TEST_F(BankOverviewReportTest, CountAndEntriesFollowOneRule) {
  // Chosen: Emax II. A readable Emax-I bank is not listed; unreadable banks
  // are, whatever their code; the disk filter holds for both.
  EventObject* list = ListScreen(221, {{0, 99, 1, "EMAX ONE", "A.EMX"},
                                       {0, 5, 1, "BROKEN ONE", "B.EMX"},
                                       {1, 7, 2, "LATER DISK", "C.EMX"},
                                       {1, 9, 1, "NOT SELECTED", "D.EMX", false}});
  struct Row {
    int allDisks;
    std::vector<std::pair<std::int32_t, std::int32_t>> numberAndState;
  };
  for (const Row& row : {Row{0, {{3, 5}}}, Row{1, {{3, 5}, {4, 7}}}}) {
    OverviewEntryRequest q;
    q.list = list;
    q.codes = {1};
    q.allDisks = row.allDisks;
    q.mediumClass = kReportMediumFloppy;
    q.firstBankNumber = 3;
    std::vector<ReportBankEntry> entries;
    ASSERT_TRUE(FillOverviewReportEntries(ctx, q, &entries).ok());
    EXPECT_EQ(CountOverviewReportBanks(ctx, q), static_cast<int>(entries.size()));
    // Has to stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(entries.size(), row.numberAndState.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].number, row.numberAndState[i].first);
      EXPECT_EQ(entries[i].state, row.numberAndState[i].second);
      // Holds for B.EMX too, whose own code is 0: an unreadable bank is listed under the chosen
      // model.
      EXPECT_EQ(entries[i].model, 1);
      EXPECT_EQ(entries[i].location, "");
      // Names are padded to a fixed column, so the 10 characters of BROKEN ONE grow to 16.
      EXPECT_EQ(entries[i].name.size(), 16u);
      EXPECT_TRUE(entries[i].items.empty());
    }
  }
}

// Preset 1000 of bank 0 must come before preset 0 of bank 1, which shows that the bank is compared
// first and that a large preset number does not spill into the next bank.
TEST_F(BankOverviewReportTest, SoundFontPresetsKeepTheirBankAndSortByBankThenPreset) {
  sf2test::BankBuilder b;
  const int sample = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleId, sample}});
  for (const auto& [name, preset, bank] : {std::tuple{"FIRST", 5, 0}, std::tuple{"SECOND", 5, 0},
                                           std::tuple{"HIGH", 1000, 0}, std::tuple{"BANK ONE", 0, 1}}) {
    b.Preset(name, preset, bank);
    b.PresetZone({{kSf2OpInstrument, 0}});
  }
  // The image is built from b.bank, so the bank has to be finished first.
  b.Finish(ctx);
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.bank);
  ASSERT_FALSE(image.empty());
  // The same bytes go to the drive and to the parser, so the parsed header and the file named in
  // its location agree.
  Touch("Images/TEST.SF2", std::string(image.begin(), image.end()));
  Sf2FileInfo file;
  ASSERT_TRUE(ReadSf2File(ctx, nullptr, image.data(), static_cast<std::uint32_t>(image.size()), &file.header,
                          nullptr)
                  .ok());
  // The header was parsed from memory, so its location is filled in by hand with the file touched
  // above.
  InitLocation(ctx, &file.header.location);
  file.header.location.name = "TEST.SF2";
  file.header.location.fullPath = Win("Images\\TEST.SF2");
  file.header.location.imageType = kImageTypeSoundFontBank;

  EventObject* list = PushEventObject(ctx, menu, &depth, 132);
  SetScreenLine(*list, 1, "TEST.SF2");
  list->lines[0].selected = 1;
  list->selectedCount = 1;
  // SoundFont files reach the report through the context set instead of source.banks, and the set
  // must exist before its file entry can be filled.
  list->source.contexts = NewScreenContextSet(ctx);
  list->source.contexts->sf2File.Set(Sf2FileContext{{file}, Sf2Bank{}});

  OverviewEntryRequest q;
  q.list = list;
  q.codes = {7};
  // Item names are padded to this width: HIGH gets 16 blanks.
  q.itemNameWidth = 20;
  std::vector<ReportBankEntry> entries;
  const ResultRecord r = FillOverviewReportEntries(ctx, q, &entries);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].location, "TEST.SF2");
  EXPECT_EQ(entries[0].model, 7);
  std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> got;
  for (const ReportItemEntry& item : entries[0].items) {
    got.emplace_back(item.bank, item.number, item.name);
    EXPECT_EQ(item.name.size(), 20u);
  }
  // FIRST and SECOND share bank 0 and preset 5. Both are kept, and the one added later comes out
  // first.
  const std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> want = {
      {0, 5, "SECOND              "},
      {0, 5, "FIRST               "},
      {0, 1000, "HIGH                "},
      {1, 0, "BANK ONE            "}};
  EXPECT_EQ(got, want);
}

TEST_F(BankOverviewReportTest, NothingSelectedIsFatal) {
  EventObject* list = ListScreen(218, {{1, 99, 1, "MY BANK", "MYBANK.EB2", false}});
  // Queued for the error screen: a request for a key with an empty script would throw
  // ScriptExhausted instead of the expected ProcessExit.
  keys.Type(" ");
  EXPECT_THROW(CreateBankOverviewReport(ctx, list, &depth, kReportFormText, &status), plat::ProcessExit);
  EXPECT_TRUE(ScreenShows("No selected")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Subcode 1128")) << console.Dump();
  DropScreensAboveMenu();
}

TEST_F(BankOverviewReportTest, AMixAsksWhichBanksAndEscEndsTheReport) {
  // Both banks lie on disk 1, so the mix of models is the only thing to ask about.
  EventObject* list = ListScreen(75, {{0, 99, 1, "EMAX ONE", "A.EMX"}, {1, 99, 1, "EMAX TWO", "B.EMX"}});
  const std::string screen = RunUntilKeysRunOut(list, kReportFormText);
  EXPECT_TRUE(Shows(screen, "YOU SELECTED A MIX OF EMAX-I AND EMAX-II BANKS - PLEASE MAKE A CHOICE")) << screen;
  EXPECT_TRUE(Shows(screen, "Create Bank/Preset Report for EMAX-I banks only")) << screen;
  EXPECT_TRUE(Shows(screen, "Create Bank/Preset Report for EMAX-II banks only")) << screen;
  EXPECT_TRUE(Shows(screen, "Create Bank/Preset Report for all selected banks")) << screen;
  DropScreensAboveMenu();

  // The first list went with the dropped screens, so a new one must be pushed before the second
  // run.
  list = ListScreen(75, {{0, 99, 1, "EMAX ONE", "A.EMX"}, {1, 99, 1, "EMAX TWO", "B.EMX"}});
  keys.Type(std::string(1, kEsc));
  EXPECT_EQ(CreateBankOverviewReport(ctx, list, &depth, kReportFormText, &status), list);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(depth, 2);
  // The Esc that closed the question must not remain behind as a key of the list.
  EXPECT_EQ(list->key, 0);
}

TEST_F(BankOverviewReportTest, EscOnTheMultiDiskQuestionAsksTheMixAgain) {
  const std::vector<ListedBank> banks = {{0, 99, 1, "EMAX ONE", "A.EMX"}, {1, 99, 2, "EMAX TWO", "B.EMX"}};
  EventObject* list = ListScreen(75, banks);
  // Return takes the preselected answer to the mix question; the bank on disk 2 then brings up the
  // multi-disk question.
  keys.Type("\r");
  std::string screen = RunUntilKeysRunOut(list, kReportFormText);
  EXPECT_TRUE(Shows(screen, "QORV DETECTED IMAGES SPANNING MULTIPLE DISKS - PLEASE MAKE A CHOICE")) << screen;
  EXPECT_TRUE(Shows(screen, "In case of multidisk EMAX-II images report about all images")) << screen;
  DropScreensAboveMenu();

  list = ListScreen(75, banks);
  keys.Type("\r");
  // Esc goes back one question here, because the mix question came before; the script then runs
  // out on that earlier screen.
  keys.Type(std::string(1, kEsc));
  screen = RunUntilKeysRunOut(list, kReportFormText);
  EXPECT_TRUE(Shows(screen, "YOU SELECTED A MIX OF EMAX-I AND EMAX-II BANKS - PLEASE MAKE A CHOICE")) << screen;
  DropScreensAboveMenu();
}

// With a single model there is no mix question to go back to, so Esc on the multi-disk question
// cancels the whole report.
TEST_F(BankOverviewReportTest, ALaterDiskAloneAsksTheMultiDiskQuestionAndEscEnds) {
  // An Emax II floppy image (event type 274) whose bank lies on its second disk.
  EventObject* list = ListScreen(274, {{1, 99, 2, "SPANNING", "DISK2.IMG"}});
  const std::string screen = RunUntilKeysRunOut(list, kReportFormText);
  EXPECT_TRUE(Shows(screen, "QORV DETECTED IMAGES SPANNING MULTIPLE DISKS - PLEASE MAKE A CHOICE")) << screen;
  EXPECT_TRUE(Shows(screen, "In case of multidisk EMAX-II images report about 1st image only")) << screen;
  DropScreensAboveMenu();

  list = ListScreen(274, {{1, 99, 2, "SPANNING", "DISK2.IMG"}});
  keys.Type(std::string(1, kEsc));
  CreateBankOverviewReport(ctx, list, &depth, kReportFormText, &status);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(HostFile("Logs/EMAXII_floppy img_BankPreset_DISK2.TXT"), "");
}

// One selected bank adds its file name without the extension, so MYBANK.EB2 gives the ending
// _MYBANK. With two banks the common name stands alone.
TEST_F(BankOverviewReportTest, TheProposalNamesASingleBankFile) {
  struct Row {
    std::vector<ListedBank> banks;
    const char* proposal;
  };
  const Row rows[] = {
      {{{1, 99, 1, "MY BANK", "MYBANK.EB2"}}, "[EMAXII_BankPreset_MYBANK]"},
      {{{1, 99, 1, "MY BANK", "MYBANK.EB2"}, {1, 99, 1, "OTHER", "OTHER.EB2"}}, "[EMAXII_BankPreset]"},
  };
  for (const Row& row : rows) {
    EventObject* list = ListScreen(218, row.banks);
    const std::string screen = RunUntilKeysRunOut(list, kReportFormText);
    EXPECT_TRUE(Shows(screen, "PLEASE SPECIFY A NAME FOR THE TARGET TEXT REPORT FILE")) << screen;
    EXPECT_TRUE(Shows(screen, "Ready to create Bank/Preset report of the selected EMAX-II banks.")) << screen;
    EXPECT_TRUE(Shows(screen, row.proposal)) << screen;
    DropScreensAboveMenu();
  }
}

TEST_F(BankOverviewReportTest, TextReportWithLabelIsWrittenAndShown) {
  // Unreadable banks are listed with their state, without items.
  EventObject* list = ListScreen(218, {{1, 5, 1, "BAD ONE", "BAD.EB2"}, {1, 6, 1, "BAD TWO", "WORSE.EB2"}});
  // Return accepts the proposed name, MYLABEL and Return answer the label question, and the blank
  // moves from the completion screen to the view, which the Esc below closes.
  keys.Type("\rMYLABEL\r ");
  keys.Type(std::string(1, kEsc));
  EXPECT_EQ(CreateBankOverviewReport(ctx, list, &depth, kReportFormText, &status), list);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(depth, 2);
  // No key left over means that the flow showed as many prompts as were answered.
  EXPECT_EQ(keys.Remaining(), 0u);
  // Each bank follows an empty line, its name padded to 16 characters and then one blank before
  // the state.
  EXPECT_EQ(HostFile("Logs/EMAXII_BankPreset.TXT"),
            "Overview of selected EMAX-II banks on PC hard disk\r\n"
            "Label: MYLABEL\r\n"
            "\r\nBAD ONE          (ERROR 5) \r\n"
            "\r\nBAD TWO          (ERROR 6) \r\n");
}

TEST_F(BankOverviewReportTest, TheCompletionScreenThenTheView) {
  // The only bank has state 5, and the file name then carries no bank ending, unlike the single
  // bank of state 99 in the proposal test.
  EventObject* list = ListScreen(218, {{1, 5, 1, "BAD ONE", "BAD.EB2"}});
  // Without a trailing blank the script ends on the completion screen; the second run adds it to
  // reach the view.
  keys.Type("\rMYLABEL\r");
  std::string screen = RunUntilKeysRunOut(list, kReportFormText);
  EXPECT_TRUE(Shows(screen, "The TEXT report containing an overview of banks and presets")) << screen;
  EXPECT_TRUE(Shows(screen, "of the selected EMAX-II banks has been created and")) << screen;
  EXPECT_TRUE(Shows(screen, "written to EMAXII_BankPreset.TXT")) << screen;
  EXPECT_TRUE(Shows(screen, " P:\\QORV\\Logs")) << screen;
  EXPECT_TRUE(Shows(screen, "Press any key to view the report.")) << screen;
  DropScreensAboveMenu();

  // The first run wrote the file; without it no overwrite question comes.
  std::remove(drive_->Host("QORV/Logs/EMAXII_BankPreset.TXT").c_str());
  list = ListScreen(218, {{1, 5, 1, "BAD ONE", "BAD.EB2"}});
  keys.Type("\rMYLABEL\r ");
  screen = RunUntilKeysRunOut(list, kReportFormText);
  EXPECT_TRUE(Shows(screen, "EMAX-II BANK-PRESET OVERVIEW REPORT")) << screen;
  EXPECT_TRUE(Shows(screen, "Overview of selected EMAX-II banks on PC hard disk")) << screen;
  EXPECT_TRUE(Shows(screen, "Label: MYLABEL")) << screen;
  EXPECT_TRUE(Shows(screen, "BAD ONE          (ERROR 5)")) << screen;
  DropScreensAboveMenu();
}

TEST_F(BankOverviewReportTest, CsvReportAsksNoLabel) {
  EventObject* list = ListScreen(218, {{1, 5, 1, "BAD ONE", "BAD.EB2"}});
  // The name, the completion screen, the view: no label in between.
  keys.Type("\r ");
  keys.Type(std::string(1, kEsc));
  CreateBankOverviewReport(ctx, list, &depth, kReportFormCsv, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(keys.Remaining(), 0u);
  // HostFile cannot tell a missing file from an empty one, so its existence is checked separately.
  EXPECT_TRUE(std::ifstream(drive_->Host("QORV/Logs/EMAXII_BankPreset.CSV")).good());
  // The unreadable bank has no items, and the CSV form writes nothing for it, not even a heading.
  EXPECT_EQ(HostFile("Logs/EMAXII_BankPreset.CSV"), "");
}

// A report proposes a name no file of the folder has: an earlier report
// under the same name stays as it is.
TEST_F(BankOverviewReportTest, AnEarlierReportIsNotProposedForReplacement) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // report looks for a free name.
  std::ofstream(drive_->Host("QORV/Logs/EMAXII_BankPreset.TXT"), std::ios::binary) << "an earlier report";
  EventObject* list = ListScreen(218, {{1, 5, 1, "BAD ONE", "BAD.EB2"}});
  keys.Type("\rMYLABEL\r ");
  keys.Type(std::string(1, kEsc));
  CreateBankOverviewReport(ctx, list, &depth, kReportFormText, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(HostFile("Logs/EMAXII_BankPreset.TXT"), "an earlier report");
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(drive_->Host("QORV/Logs")))
    if (e.path().filename() != "EMAXII_BankPreset.TXT") made.push_back(e.path().filename().string());
  // Exactly one new file may appear; the index below relies on it.
  ASSERT_EQ(made.size(), 1u);
  // Only the start of the name is fixed here, not the way it was made unique.
  EXPECT_EQ(made[0].rfind("EMAXII_BankPreset", 0), 0u) << made[0];
  EXPECT_EQ(HostFile("Logs/" + made[0]),
            "Overview of selected EMAX-II banks on PC hard disk\r\n"
            "Label: MYLABEL\r\n"
            "\r\nBAD ONE          (ERROR 5) \r\n");
}

} // namespace
} // namespace qorv
