#include "process/akai/akai_conversion_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process/akai/akai_conversion_fixture.h"

namespace qorv::testing {
namespace {

class AkaiConversionFrameTest : public akai_run::AkaiConversionFixture {};

// ---- Set-up ----------------------------------------------------------------

// ESC on the first screen shown ends the call with 0 before anything is
// converted or reported.
TEST_F(AkaiConversionFrameTest, EscOnTheFirstScreenConvertsNothing) {
  BankList({Bank("BANK1")});
  Prefs().AskAutomationLevel = 1;
  Prefs().AutomationDefined = 1;
  calls.SelectAutomationLevel = [this](CallContext&, EventObject* current, int*, int kind, AutomationFlags*, int*,
                                       int* state) {
    seen.screens.push_back(Format("level %d", kind));
    *state = 0;
    return current;
  };
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(seen.screens, std::vector<std::string>{"level 1"});
  EXPECT_EQ(seen.reportCalls, 0);
  EXPECT_TRUE(Names("Out").empty());
}

// With every screen off the set-up goes straight to the target location;
// ESC there walks back through the passed steps, and a step that answers 1
// without a screen while coming back is passed backwards.
TEST_F(AkaiConversionFrameTest, SetUpWalksBackThroughStepsWithoutAScreen) {
  BankList({Bank("BANK1")});
  targetAnswers = {0};
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(seen.screens, std::vector<std::string>{"target 18"});
  EXPECT_EQ(seen.reportCalls, 0);

  seen = {};
  Prefs().ReviewCopyConversion = 1;
  calls.AskConversionSettings = [this](CallContext&, EventObject* current, int*,
                                       const ConversionSettingsRequest& request, ConversionSettingValues*,
                                       int* shown, int* state) {
    seen.screens.push_back(Format("settings %d", request.samplerType.value()));
    *shown = 0;
    *state = 1;
    return current;
  };
  targetAnswers = {0};
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(seen.screens, (std::vector<std::string>{"settings 7", "target 18", "settings 7"}));
}

// The automation step stores the names and errors bits and keeps bit 1.
TEST_F(AkaiConversionFrameTest, AutomationStepStoresBitsZeroAndTwo) {
  BankList({Bank("BANK1")});
  Prefs().AutomaticProcessingFlags = 2;
  Prefs().ReviewAutomation = 1;
  int asked = 0;
  calls.DefineAutomationPreferences = [&](CallContext&, EventObject* current, int*,
                                          const AutomationQuestionRequest& request, AutomationAnswers* answers,
                                          int*, FlowOutcome* state) {
    EXPECT_EQ(request.targetCode, -5);
    answers->targets = 1;
    answers->conflicts = 1;
    *state = asked++ == 0 ? FlowOutcome::Done : FlowOutcome::Cancelled;
    return current;
  };
  targetAnswers = {0};
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 7);
}

// The automation step follows the automation review preference alone, not
// that of the target operating systems.
TEST_F(AkaiConversionFrameTest, AutomationStepFollowsItsOwnReviewPreference) {
  BankList({Bank("BANK1")});
  for (const int reviewAutomation : {0, 1}) {
    Prefs().ReviewAutomation = reviewAutomation;
    Prefs().ReviewOs = 1 - reviewAutomation;
    int asked = 0;
    calls.DefineAutomationPreferences = [&](CallContext&, EventObject* current, int*, const AutomationQuestionRequest&,
                                            AutomationAnswers*, int*, FlowOutcome* state) {
      ++asked;
      *state = FlowOutcome::Cancelled;
      return current;
    };
    targetAnswers = {0};
    EXPECT_EQ(Run(false), 0);
    EXPECT_EQ(asked, reviewAutomation) << "automation review " << reviewAutomation;
  }
}

// ---- Item loop and report -----------------------------------------------------

// After a failed item the escape preference stops (status 2), asks, or
// goes on; with skip errors nothing is shown or asked, yet the item is
// reported failed. No question follows the last item.
TEST_F(AkaiConversionFrameTest, FailuresFollowTheEscapePreference) {
  struct Case {
    int escape;
    int skipErrors;
    std::string keys;
    int status;
    std::size_t reported;
  };
  const Case cases[] = {
      {0, 0, "x", 2, 1},
      {2, 0, "xx", 1, 3},
      {1, 0, "xy", 0, 1},
      {1, 0, "xnx", 1, 3},
      {0, 1, "", 1, 3},
  };
  for (const Case& c : cases) {
    BankList({CorruptBank("BAD"), Bank("GOOD"), CorruptBank("BAD2")});
    seen = {};
    Prefs().EscapeWithPendingRequests = c.escape;
    Prefs().AutomaticProcessingFlags = 1 + 4 * c.skipErrors;
    EXPECT_EQ(Run(false, c.keys), c.status) << c.escape << console.Dump();
    EXPECT_EQ(seen.flows.size(), c.reported) << c.escape;
    EXPECT_EQ(seen.flows.front().runState.index, 2);
    EXPECT_EQ(seen.flows.front().runState.result.code, 463);
    EXPECT_EQ(seen.flows.front().runState.counter, c.skipErrors == 0 ? 1 : 0);
    EXPECT_EQ(keys.Remaining(), 0u) << c.escape; // every error screen and question had its key
    FreeEventObjectChain(ctx, list);
    list = nullptr;
    for (const std::string& n : Names("Out")) std::filesystem::remove(drive_->Host("QORV/Out/" + n));
  }
}

// A cancel with the escape preference 0 stops the run with 0; the items
// converted before stay in the report; a later bank proposes its prefix in
// the folder the earlier one was named in; with both logging switches off
// no report file is asked for.
TEST_F(AkaiConversionFrameTest, CancelStopsAndEarlierItemsStayReported) {
  BankList({Bank("ONE"), Bank("TWO"), Bank("THREE")});
  Prefs().AutomaticProcessingFlags = 0;
  Prefs().EscapeWithPendingRequests = 0;
  Prefs().FullCopyReport = 0;
  Prefs().PerConversionReport = 0;
  std::vector<std::string> folders;
  calls.RunFileNameScreen = [&](CallContext&, EventObject* current, int*, FileNameRequest* request, PortSettings*,
                                const ProgressPart&, ResultRecord*, int* status) {
    folders.push_back(request->proposal.folder);
    request->result = request->proposal;
    request->result.folder = "P:\\QORV\\AkaiS1000\\";
    ComposeFileRecordNames(ctx, &request->result);
    *status = folders.size() == 2 ? 0 : 1;
    return current;
  };
  EXPECT_EQ(Run(false, "\r"), 0);
  EXPECT_EQ(folders, (std::vector<std::string>{"P:\\QORV\\Out\\", "P:\\QORV\\AkaiS1000\\"}));
  EXPECT_EQ(Names("AkaiS1000"), (std::vector<std::string>{"ONE_1.S", "ONE_P1_PIANO.P"}));
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[0].runState.index, 1);
  EXPECT_EQ(seen.flows[1].runState.index, 0);
  EXPECT_EQ(seen.flows[1].runState.counter, 1);
  EXPECT_EQ(seen.writeToFile, 0);
}

// The question after a failed item names that item by its place among the
// selected ones and counts the items still to go.
TEST_F(AkaiConversionFrameTest, TheCancelQuestionNamesWhichItemOfHowManyFailed) {
  BankList({Bank("ONE"), CorruptBank("BAD"), Bank("THREE")});
  Prefs().EscapeWithPendingRequests = 1;
  Prefs().AutomaticProcessingFlags = 1;
  std::string asked;
  try {
    // The error screen of the second item takes the key; the question finds none.
    (void)Run(false, "x", false);
  } catch (const plat::testing::ScriptExhausted& e) {
    asked = e.screen();
  }
  EXPECT_NE(asked.find("PROCESSING ITEM 2/3 - PLEASE CONFIRM"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Do you want to cancel all remaining conversions (still 1 to go) ?"), std::string::npos)
      << asked;
}

// A report that cannot be written: 1645 (1647 for WAV files), status 2.
TEST_F(AkaiConversionFrameTest, ReportFailureIsShown) {
  BankList({Bank("BANK1")});
  calls.WriteProcessReport = [](CallContext&, int, const RequestList&, const ProcessReportCounts&, int,
                                FileNameRecord, EventObject*) { return MakeResult(77, 'E', "no report"); };
  EXPECT_EQ(Run(false, "x", false), 2);
  EXPECT_TRUE(Shows("Errorcode 1645")) << console.Dump();
  EXPECT_TRUE(Shows("Reasoncode = 1.77")) << console.Dump();

  FreeEventObjectChain(ctx, list);
  PutPcm("M.wav", 1, 44100, std::vector<std::int16_t>(100, 5));
  WavList({"M.wav"});
  EXPECT_EQ(Run(true, "x", false), 2);
  EXPECT_TRUE(Shows("Errorcode 1647")) << console.Dump();
}

// Lines of the screen past the end of its bank list are an inconsistency
// of the item, never a read past the list.
TEST_F(AkaiConversionFrameTest, ListShorterThanTheLinesFailsTheItem) {
  BankList({Bank("BANK1")});
  SetScreenLine(*list, 2, "bank");
  list->lines.back().number = 2;
  list->lines.back().selected = 1;
  list->selectedCount = 2;
  Prefs().AutomaticProcessingFlags = 1 + 4;
  EXPECT_EQ(Run(false), 1);
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[1].runState.result.code, 1677);
  EXPECT_EQ(seen.flows[1].runState.result.severity, 'F');

  FreeEventObjectChain(ctx, list);
  seen = {};
  PutPcm("M.wav", 1, 44100, std::vector<std::int16_t>(100, 5));
  WavList({"M.wav"});
  SetScreenLine(*list, 2, "M2.wav");
  list->lines.back().number = 2;
  list->lines.back().selected = 1;
  list->selectedCount = 2;
  EXPECT_EQ(Run(true), 1);
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[0].runState.index, 1);
  EXPECT_EQ(seen.flows[1].runState.result.code, 1681);
  EXPECT_EQ(seen.flows[1].runState.result.severity, 'F');
}

} // namespace
} // namespace qorv::testing
