/*
 * Runs the copy and conversion process over real bank files on a temporary drive and checks the
 * written banks, the report on the console and the report file. The driver fixture turns off the
 * extra questions and builds a bank list screen; Run types the keys ahead, resolves the target and
 * collects the outputs. Because the keys are typed ahead, the order in each string must match the
 * order of the screens: target folder first, then the report, then a possible warning. One test
 * covers the choice of a free report name by itself.
 */
#include "process/copy_convert_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/process_state.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "process/emax_bank_files.h"
#include "process/target_affiliation.h"
#include "screen/flow_test_support.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class CopyConvertRunTest : public flowtest::FlowTest {};

TEST_F(CopyConvertRunTest, AReportNameTakenInTheSameSecondGetsANumber) {
  auto drive = std::make_unique<plat::testing::TempDrive>('T');
  const std::string folder = drive->Win("Logs\\");
  ASSERT_TRUE(drive->MakeHostFolder("Logs"));
  EXPECT_EQ(MakeFreeReportBaseName(ctx, folder, "QORVCOPY2SF2LOG_1", "TXT"), "QORVCOPY2SF2LOG_1");
  ASSERT_TRUE(drive->WriteHostFile("Logs/QORVCOPY2SF2LOG_1.TXT", "report"));
  // The number is added to the whole name, even though that already ends in _1. With that file
  // also taken, the counter moves on to 2 and does not extend the name again.
  EXPECT_EQ(MakeFreeReportBaseName(ctx, folder, "QORVCOPY2SF2LOG_1", "TXT"), "QORVCOPY2SF2LOG_1_1");
  ASSERT_TRUE(drive->WriteHostFile("Logs/QORVCOPY2SF2LOG_1_1.TXT", "report"));
  EXPECT_EQ(MakeFreeReportBaseName(ctx, folder, "QORVCOPY2SF2LOG_1", "TXT"), "QORVCOPY2SF2LOG_1_2");
}

// The driver over an Emax II bank file list, the target folder chosen on
// its screen, the report shown on the virtual console.
class CopyConvertDriverTest : public testing::EmaxBankFilesTest {
protected:
  void SetUp() override {
    EmaxBankFilesTest::SetUp();
    plat::testing::ThrowOnExit(true);
    // These questions are switched off so that the typed keys meet only the folder screen, the
    // report and the messages a test is about.
    Prefs().AskAutomationLevel = 0;
    Prefs().ShowUsePreferencesScreen = 0;
    Prefs().ReviewOs = 0;
    Prefs().ReviewCopyConversion = 0;
    Prefs().ReviewAutomation = 0;
    Prefs().AutomaticProcessingFlags = 7;
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Logs"));
    // The report's ESC is typed ahead: it must not reach the run as an ESC
    // pressed between the steps of an item.
    keys.HoldKeysFromPolls(true);
  }
  void TearDown() override {
    // An armed fault may have calls left over, so it is cleared before the clean-up and before the
    // next test.
    plat::testing::ResetFaults();
    if (list != nullptr) FreeEventObjectChain(ctx, list);
    list = nullptr;
    EmaxBankFilesTest::TearDown();
  }
  void BankList(const std::vector<BankHeader>& banks) {
    list = PushEventObject(ctx, nullptr, &depth, 218);
    // Qualified because inside this class the plain name means the method and hides the type.
    qorv::BankList nodes;
    LocationList locations;
    for (std::size_t i = 0; i < banks.size(); ++i) {
      SetScreenLine(*list, static_cast<int>(i) + 1, banks[i].name);
      list->lines.back().number = static_cast<int>(i) + 1;
      list->lines.back().selected = 1;
      list->lines.back().ownerType = 218;
      BankListNode node;
      // Assigns only the header part of the node; the members that the node adds keep their
      // defaults.
      static_cast<BankHeader&>(node) = banks[i];
      nodes.push_back(node);
      // One location for each bank in the order of the lines, so line, bank and location belong
      // together by position. The bank must have at least one location, as front() needs an
      // element.
      locations.push_back(banks[i].locations.front());
    }
    list->selectedCount = static_cast<int>(banks.size());
    list->source.banks.Set(nodes);
    list->source.locations.Set(locations);
  }
  BankHeader Bank(const std::string& name) {
    // The header returned is the one for the stored file, so its locations can be used for the
    // list.
    BankHeader h = PutBank(MakeBank(kSamplerCodeEmaxII, {"PIANO"}, 1, name), name + ".EB2");
    return h;
  }
  // The -1 values mean not set, which keeps them apart from the 0 that a quiet end reports.
  struct Outcome {
    int hasItems = -1, state = -1, value = -1;
  };
  Outcome Run(const std::string& typed, ImageType targetImageType = kImageTypeEmaxIIBank, SamplerType targetSamplerType = kSamplerNone) {
    keys.Clear();
    keys.Type(typed);
    Outcome o;
    // Both outputs start at -1, so a test that expects 0 also proves that the run wrote them.
    CopyConvertRunOutputs outputs{.reportHasItems = -1, .value = -1};
    EventObject* after =
        RunCopyConvertProcess(ctx, list, &depth, {.target = targetSamplerType == kSamplerNone
                                                                  ? ResolveCopyTarget(ctx, targetImageType, 0)
                                                                  : ResolveTargetChoice(ctx, targetImageType, targetSamplerType, 0)},
                              outputs, &o.state);
    o.hasItems = outputs.reportHasItems;
    o.value = outputs.value;
    EXPECT_EQ(after, list);
    // Every way out that returns normally must have popped its own screens; TearDown would
    // otherwise hide the leftover by freeing it.
    EXPECT_EQ(list->child, nullptr) << "a screen was left pushed";
    return o;
  }
  // The report files written in the program folder (the log folder).
  std::vector<std::string> ReportFiles() const {
    std::vector<std::string> found;
    // A match at position 0 makes this a test for the start of the name. Both folders are
    // searched, so a count of 1 means one report altogether.
    for (const std::string& n : Names(""))
      if (n.rfind("QORVCOPY", 0) == 0) found.push_back(n);
    for (const std::string& n : Names("Logs"))
      if (n.rfind("QORVCOPY", 0) == 0) found.push_back("Logs/" + n);
    return found;
  }
  bool Shown(const std::string& text) const { return console.Dump().find(text) != std::string::npos; }

  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* list = nullptr;
  int depth = 0;
};

TEST_F(CopyConvertDriverTest, OneBankFileCopiedAndReported) {
  BankList({Bank("BANK1")});
  const Outcome o = Run("08\ru\x1b"); // into Out, use it; ESC leaves the report
  EXPECT_EQ(o.state, 1);
  EXPECT_EQ(o.hasItems, 1);
  EXPECT_EQ(o.value, 0);
  EXPECT_TRUE(Shown("REPORT: COPY/CONVERSION TO EMAX-II BANK(S)")) << console.Dump();
  EXPECT_TRUE(Shown("1 selected file has been processed")) << console.Dump();
  EXPECT_TRUE(Shown("...HAS BEEN COPIED TO...")) << console.Dump();
  EXPECT_TRUE(Shown("The full report has been written to file:")) << console.Dump();
  ASSERT_EQ(Names("Out"), std::vector<std::string>{"BANK1.EB2"});
  // Source and target have the same type, so the copy must match its source byte for byte.
  EXPECT_EQ(drive_->ReadHostFile("QORV/Out/BANK1.EB2"), drive_->ReadHostFile("QORV/Images/BANK1.EB2"));
  EXPECT_EQ(ReportFiles().size(), 1u);
}

TEST_F(CopyConvertDriverTest, BackingOutOfTheTargetFolderEndsQuietly) {
  BankList({Bank("BANK1")});
  const Outcome o = Run("\x1b");
  EXPECT_EQ(o.state, 0);
  // The outputs are set to 0 even though no item was reached, and do not keep their starting -1.
  EXPECT_EQ(o.hasItems, 0);
  EXPECT_EQ(o.value, 0);
  EXPECT_FALSE(Shown("REPORT")) << console.Dump();
  EXPECT_TRUE(Names("Out").empty());
  EXPECT_TRUE(ReportFiles().empty());
}

TEST_F(CopyConvertDriverTest, SeveralBanksAreCountedInTheReport) {
  BankList({Bank("BANK1"), Bank("BANK2")});
  // ESC typed once the first bank is written: the run asks whether it goes
  // on; no.
  keys.LetNextKeyThroughWhen([&] { return std::filesystem::exists(drive_->Host("QORV/Out/BANK1.EB2")); });
  const Outcome o = Run("08\ru\x1bn\x1b");
  // No key left means that the early ESC, the n and the ESC for the report were each taken by a
  // screen.
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(o.state, 1);
  EXPECT_EQ(o.hasItems, 1);
  EXPECT_TRUE(Shown("2 selected files have been processed")) << console.Dump();
  EXPECT_EQ(Names("Out"), (std::vector<std::string>{"BANK1.EB2", "BANK2.EB2"}));
}

// Without report logging the report is shown and written to no file.
TEST_F(CopyConvertDriverTest, WithoutReportLoggingNoFileIsWritten) {
  Prefs().FullCopyReport = 0;
  BankList({Bank("BANK1")});
  const Outcome o = Run("08\ru\x1b");
  EXPECT_EQ(o.state, 1);
  EXPECT_TRUE(Shown("REPORT: COPY/CONVERSION TO EMAX-II BANK(S)")) << console.Dump();
  EXPECT_FALSE(Shown("The full report has been written to file:")) << console.Dump();
  EXPECT_TRUE(ReportFiles().empty());
}

// A report file that cannot be written: the report is still shown, and the
// failure is shown after it as a warning; the run itself succeeded.
TEST_F(CopyConvertDriverTest, AReportFileThatCannotBeWrittenIsShownAsAWarningAfterTheReport) {
  BankList({Bank("BANK1")});
  // The pattern matches only the report's name, so the bank's own file is still written and the
  // run can succeed.
  plat::testing::FailNextCalls(plat::testing::FaultCall::MoveFileExA, "*QORVCOPY*", 10, plat::ERROR_ACCESS_DENIED);
  // The last space leaves the warning that follows the report. If the warning did not come, the
  // key would remain and the last check would fail.
  const Outcome o = Run("08\ru\x1b ");
  EXPECT_EQ(o.state, 1);
  EXPECT_EQ(o.hasItems, 1);
  EXPECT_EQ(Names("Out"), std::vector<std::string>{"BANK1.EB2"});
  EXPECT_TRUE(ReportFiles().empty());
  EXPECT_TRUE(Shown("W A R N I N G")) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
}

// Nothing selected: the selection check says so, once, and the run fails.
TEST_F(CopyConvertDriverTest, NoSelectedItemIsShownOnceByTheCheck) {
  BankList({Bank("BANK1")});
  // The mark on the line and the count on the screen are cleared together, so that both say
  // nothing is selected.
  list->lines.front().selected = 0;
  list->selectedCount = 0;
  const Outcome o = Run(" ");
  EXPECT_EQ(o.state, 2);
  EXPECT_EQ(o.hasItems, 0);
  // The single space was used, so a message was shown; a second one would have found no key.
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(Names("Out").empty());
  EXPECT_TRUE(ReportFiles().empty());
}

// Failures before the item loop that are fatal end the program after the
// message is shown.
TEST_F(CopyConvertDriverTest, UnknownTargetTypesEndTheProgram) {
  // The first row is an image type that does not exist. The second is a known type asked for with
  // its affiliated types, of which it has none.
  struct Case {
    ImageType imageType;
    int affiliated;
    const char* text;
  };
  for (const Case& c : {Case{ImageType{9999}, 0, "Target image type 9999 not supported."},
                        Case{kImageTypeSoundFontBank, 1, "No affiliations found for image type 23."}}) {
    SCOPED_TRACE(c.text);
    // The list of the row before is still there, since the exit left the run early. Freeing it
    // from the list on takes any screens above it too.
    if (list != nullptr) FreeEventObjectChain(ctx, list);
    list = nullptr;
    BankList({Bank("BANK1")});
    keys.Clear();
    keys.Type(" ");
    CopyConvertRunOutputs outputs;
    int state = -1;
    // Stays 0 if the process returns normally, so the check for 99 fails when the program was not
    // ended.
    int status = 0;
    try {
      (void)RunCopyConvertProcess(ctx, list, &depth,
                                  {.target = ResolveCopyTarget(ctx, c.imageType, c.affiliated)}, outputs,
                                  &state);
    } catch (const plat::ProcessExit& e) {
      status = static_cast<int>(e.status);
    } catch (const plat::testing::ScriptExhausted& e) {
      // Running out of keys is reported with the screen that asked for one, which tells more than
      // the failed status check alone.
      ADD_FAILURE() << "keys ran out: " << e.screen();
    }
    EXPECT_EQ(status, 99);
    EXPECT_TRUE(Shown(c.text)) << console.Dump();
    EXPECT_TRUE(Names("Out").empty());
  }
}

} // namespace
} // namespace qorv
