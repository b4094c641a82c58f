#include "app/program_wiring.h"
#include "audio/extract/extract_driver.h"

#include <string>

#include "base/format.h"
#include "base/service_registry.h"
#include "browse/flow_calls.h"
#include "catalogue/image_types.h"
#include "platform/testing/temp_drive.h"
#include "prefscreens/preference_screen_test_support.h"
#include "prefscreens/screen_at_end_of_keys.h"
#include "records/bank_record.h"
#include "samplers/emax/bank_parameters.h"

namespace qorv {
namespace {

constexpr int kEmaxIBankFileList = 66;
constexpr int kAkaiSampleFileList = 10;

// One line per entry: an Emax-I bank file of that status whose file does not exist, or (status -1) an
// Akai program file.
EventObject* PushItemScreen(CallContext& ctx, EventObject* parent, int* depth, const std::vector<int>& statuses) {
  // Lines, locations and banks are filled in step, so entry n - 1 of each list describes line n.
  // The bank also carries a location list of its own, so a test that changes the path has to
  // change both.
  EventObject* items = PushEventObject(ctx, parent, depth, kEmaxIBankFileList);
  std::vector<LocationRecord> locations;
  std::vector<BankListNode> banks;
  int n = 0;
  for (int status : statuses) {
    ++n;
    ScreenLine line = NewScreenLine();
    line.number = line.lineNumber = n;
    line.selected = 1;
    line.ownerType = status < 0 ? kAkaiSampleFileList : kEmaxIBankFileList;
    items->lines.push_back(line);
    LocationRecord where;
    InitLocation(ctx, &where);
    where.imageType = status < 0 ? kImageTypeAkaiProgram : kImageTypeEmaxIBank;
    where.name = Format(status < 0 ? "PROG%d.P" : "BANK%d.EIB", n);
    where.fullPath = "/nonexistent/qorv/" + where.name;
    locations.push_back(where);
    BankListNode bank;
    bank.bankNumber = n;
    bank.name = Format("BANK%d", n);
    bank.status = status < 0 ? kStatusValid : status;
    bank.locations = LocationList{where};
    banks.push_back(bank);
  }
  // Each line was marked selected above, so the selected count equals the line count.
  items->lineCount = items->selectedCount = n;
  items->source.locations.Set(locations);
  items->source.banks.Set(banks);
  return items;
}

// Items pushes a new list without removing the old one, so a test that calls it twice pops the
// first list itself. TearDown pops the remaining list before the base class tears down its own
// part.
class ExtractDriverTest : public preftest::PreferenceScreenTest {
protected:
  void TearDown() override {
    if (items != nullptr) PopEventObject(ctx, items, &depth);
    preftest::PreferenceScreenTest::TearDown();
  }
  void Items(const std::vector<int>& statuses) {
    items = PushItemScreen(ctx, menu, &depth, statuses);
    request.itemScreen = items;
    request.itemCount = static_cast<int>(statuses.size());
  }
  // The final states seen in these tests are 1 when the run got through its items, 2 when it ended
  // on a failed item, and 0 when the user cancelled.
  EventObject* Run() {
    ExtractDriverProgress progress;
    progress.part.progressOn = 0;
    return ExtractOrPlaySamples(ctx, items, &depth, request, progress, &finalState, nullptr);
  }
  // Each call starts the driver again from the first item, so the typed keys must lead past all
  // earlier screens: "" stops at the first screen, "x" at the second.
  std::string ScreenAfter(const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    return preftest::ScreenWhenKeysRunOut(ctx, items, &depth, [&] { Run(); });
  }
  EventObject* items = nullptr;
  ExtractionRequest request;
  int finalState = -1;
  // What a test hands its context down.
  ServiceRegistry services = ProgramServices();
};

// An unreadable item has a valid status but a path that does not exist, so it fails only when the
// driver reads it, whereas an invalid one is turned down with a warning. The -1 makes
// PushItemScreen build a program file instead of a bank.
constexpr int kInvalid = 0, kUnreadable = kStatusValid, kProgramFile = -1;

// Warnings do not count as failures: three of them still end in state 1, and all three items are
// logged.
TEST_F(ExtractDriverTest, ItemsThatAllWarnAreAllDone) {
  Items({kInvalid, kProgramFile, kInvalid});
  const std::string first = ScreenAfter("");
  EXPECT_NE(first.find("Warningcode 1936"), std::string::npos) << first;
  EXPECT_NE(first.find("EMAX-I bank BANK1 in bank file /nonexistent/qorv/BANK1.EIB is invalid."), std::string::npos)
      << first;
  const std::string second = ScreenAfter("x");
  EXPECT_NE(second.find("Warningcode 1600"), std::string::npos) << second;
  EXPECT_NE(second.find("The selected AKAI S1000 file /nonexistent/qorv/PROG2.P is a program"), std::string::npos)
      << second;

  keys.Clear();
  keys.Type("xxx");
  Run();
  EXPECT_EQ(finalState, 1);
  EXPECT_EQ(keys.Remaining(), 0u) << "one screen per warning, no question";
  EXPECT_EQ(request.processRequests.size(), 3u);
}

// With no screen shown, the log is the only place where the two results can be seen: 2076 for the
// file that could not be read and 1936 for the invalid bank.
TEST_F(ExtractDriverTest, AnAutomaticFailureShowsNoScreenAndGoesOn) {
  request.autoSolveProblems = 1;
  Items({kUnreadable, kInvalid});
  Run(); // a screen would wait for a key that is not there
  EXPECT_EQ(finalState, 1);
  ASSERT_EQ(request.processRequests.size(), 2u);
  EXPECT_EQ(request.processRequests.front().flow->runState.result.code, 2076);
  EXPECT_EQ(request.processRequests.back().flow->runState.result.code, 1936);
}

TEST_F(ExtractDriverTest, TheEscapePreferenceEndsOrGoesOnWithoutAQuestion) {
  struct Case {
    int escape;
    const char* typed; // the error screen, then the warning of the second item when the run goes on
    int finalState;
    std::size_t logged;
  };
  // With preference 0 the run stops after the error screen, so one key and one logged item
  // suffice. With 2 it goes on to the second item, whose warning takes the second key.
  const Case cases[] = {{0, "x", 2, 1u}, {2, "xx", 1, 2u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escape);
    Prefs().EscapeWithPendingRequests = c.escape;
    if (items != nullptr) PopEventObject(ctx, items, &depth);
    Items({kUnreadable, kInvalid});
    keys.Clear();
    keys.Type(c.typed);
    Run();
    EXPECT_EQ(finalState, c.finalState);
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_EQ(request.processRequests.size(), c.logged);
  }
}

// The count in the question leaves out the failed item: after the first of three, 2 are still to
// go.
TEST_F(ExtractDriverTest, TheQuestionAfterAFailureHasFiveLinesAndIsNotAskedForTheLastItem) {
  Items({kUnreadable, kInvalid, kUnreadable});
  const std::string question = ScreenAfter("x");
  for (const char* line : {"An error has occurred while QORV was creating WAV files from",
                           "the samples of EMAX-I bank BANK1 from bank file", "/nonexistent/qorv/BANK1.EIB",
                           "Do you want to cancel the sample conversion of",
                           "the remaining selected items (still 2 to go) ?"})
    EXPECT_NE(question.find(line), std::string::npos) << line << "\n" << question;

  keys.Clear();
  keys.Type("xY");
  Run();
  EXPECT_EQ(finalState, 0) << "yes cancels the rest";
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(request.processRequests.size(), 1u);

  // The second round needs a fresh list, this time answered with no. The warning of item 2 brings
  // no question, and the failure of item 3 has nothing left to cancel, so four keys are enough.
  PopEventObject(ctx, items, &depth);
  Items({kUnreadable, kInvalid, kUnreadable});
  keys.Clear();
  keys.Type("xnxx"); // error, no, warning, error of the last item
  Run();
  EXPECT_EQ(finalState, 2);
  EXPECT_EQ(keys.Remaining(), 0u) << "no question after the last item";
  EXPECT_EQ(request.processRequests.size(), 3u);
}

TEST_F(ExtractDriverTest, ABankWithoutValidSamplesIsSkippedWithAWarning) {
  plat::testing::TempDrive drive('T');
  // A well-formed bank without samples gets past the reading and the status check, so that the
  // driver reaches the warning about missing samples.
  std::vector<std::uint8_t> bank(28672, 0);
  ASSERT_TRUE(BuildEmptyBankData(ctx, kSamplerCodeEmaxI, bank).ok());
  ASSERT_TRUE(drive.WriteHostFile("EMPTY.EIB", std::string(bank.begin(), bank.end())));
  Items({kStatusValid});
  // Both the screen's location and the bank's own copy still hold the nonexistent path and must be
  // pointed at the real file.
  LocationRecord& where = (*items->source.locations)[0];
  where.name = "EMPTY.EIB";
  where.fullPath = drive.Win("EMPTY.EIB");
  (*items->source.banks)[0].locations = LocationList{where};
  (*items->source.banks)[0].name = "EMPTY";
  const std::string screen = ScreenAfter("");
  EXPECT_NE(screen.find("Warningcode 1643"), std::string::npos) << screen;
  // The message is wrapped on the screen, so its two lines are searched for separately.
  EXPECT_NE(screen.find("EMAX-I bank EMPTY in bank file T:\\EMPTY.EIB does not contain valid"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("samples. It's not possible to extract samples from this bank in the"), std::string::npos);
}

// In disk series mode the items of each disk are numbered by the disk, the question after a failure names the
// disks still to come, and the next disk is asked for until ESC.
TEST_F(ExtractDriverTest, ADiskSeriesAsksForEachNextDiskUntilEscape) {
  // The flow below is a lambda without captures, which can reach a local variable only if it is
  // static. A static list outlives the test body, hence the clear.
  static std::vector<std::string> prompts;
  prompts.clear();
  // The driver reaches the overview through the flows its context hands down.
  FlowCalls flows = Flows(ctx);
  // Only this flow is replaced in the copy; the others stay as the context had them. The first
  // call acts as a disk put in, pushing a list with one invalid bank, and the second acts as ESC.
  flows.RunBankOverviewScreen = [](CallContext& c, EventObject* current, int* d,
                                   const BankOverviewScreenRequest& request, FlowOutcome* status, int*) -> EventObject* {
    prompts.push_back(request.driveText);
    if (prompts.size() > 1) {
      *status = FlowOutcome::Cancelled;
      return current;
    }
    *status = FlowOutcome::Done;
    return PushItemScreen(c, current, d, {kInvalid});
  };
  services.Put(flows);
  ctx.services = &services;
  request.sameImageType = 1;
  request.commonImageType = kImageTypeEmaxIBank;
  Items({kUnreadable});
  // The question comes before the prompt for another disk, so the list of prompts must still be
  // empty here.
  const std::string question = ScreenAfter("x");
  EXPECT_NE(question.find("any remaining bank file ?"), std::string::npos) << question;
  EXPECT_TRUE(prompts.empty());

  keys.Clear();
  keys.Type("xnx"); // the error, no, the warning of the second disk
  Run();
  EXPECT_EQ(finalState, 0) << "ESC at the prompt for the third disk";
  EXPECT_EQ(keys.Remaining(), 0u);
  ASSERT_EQ(prompts.size(), 2u);
  // The prompt does not change from disk to disk.
  EXPECT_EQ(prompts[0], prompts[1]);
  EXPECT_EQ(prompts[0].rfind("PLEASE INSERT THE NEXT ", 0), 0u) << prompts[0];
  ASSERT_EQ(request.processRequests.size(), 2u);
  EXPECT_EQ(request.processRequests.front().flow->itemNumber, 1);
  EXPECT_EQ(request.processRequests.front().flow->runState.result.code, 2076);
  EXPECT_EQ(request.processRequests.back().flow->itemNumber, 2);
  EXPECT_EQ(request.processRequests.back().flow->runState.result.code, 1936);
  EXPECT_EQ(request.selectedItems, 2) << "the disk put in counts as one more item";
}

} // namespace
} // namespace qorv
