#include "process/item_loop.h"

#include <string>
#include <vector>

#include "platform/testing/scripted_keys.h"
#include "records/bank_record.h"
#include "records/construction_record.h"
#include "screen/screen_context.h"
#include "screen/flow_test_support.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

constexpr int kEmaxIFileScreen = 69; // lists Emax-I bank files (image type 0)

class ItemLoopTest : public flowtest::FlowTest {
protected:
  EventObject* screen = nullptr;
  int depth = 0;
  std::unique_ptr<ProcessRunRecord> run;
  std::vector<int> statuses;     // the executor's answer per call
  std::vector<int> itemNumbers;  // the item numbers it was called with
  int partsOfFirst = 0;          // further parts the first item reports
  char secondLineDuringRun = -1;

  void SetUp() override {
    FlowTest::SetUp();
    screen = PushEventObject(ctx, nullptr, &depth, kEmaxIFileScreen);
    LocationList locations;
    BankList banks;
    for (int n = 1; n <= 3; ++n) {
      LocationRecord l = NewLocation(ctx);
      l.fullPath = "T:\\bank" + std::to_string(n) + ".em1";
      l.name = "bank" + std::to_string(n) + ".em1";
      l.imageType = 0;
      locations.push_back(l);
      BankListNode b = NewBankListNode(ctx);
      b.name = "BANK " + std::to_string(n);
      b.samplerCode = kSamplerCodeEmaxI;
      b.locations.assign(1, l);
      banks.push_back(b);
      SetScreenLine(*screen, n, b.name);
      screen->lines.back().selected = 1;
      screen->lines.back().ownerType = kEmaxIFileScreen;
    }
    screen->source.locations.Set(locations);
    screen->source.banks.Set(banks);
    run = NewProcessRunRecord(ctx);
    run->sourceScreen = screen;
    run->selectedCount = 3;
    run->targetImageType = 0;
    RunTypeTable table{};
    for (auto& row : table) row.fill(0);
    run->typeTable = table;
  }
  void TearDown() override {
    PopEventObject(ctx, screen, &depth);
    FlowTest::TearDown();
  }
  int Run() {
    int state = -1;
    ItemFlowExecutor executor = [this](CallContext&, EventObject* current, int*, FlowExecution& exec) {
      const std::size_t call = itemNumbers.size();
      itemNumbers.push_back(exec.itemNumber);
      const int status = call < statuses.size() ? statuses[call] : 1;
      *exec.statusOut = status;
      if (status == 2) *exec.resultOut = MakeResult(618, 'E', "Problem opening the file X. Reasoncode is 2.");
      exec.flow->runState.index = status;
      if (call == 0 && partsOfFirst > 0) {
        (*exec.processedSources)[0] = *exec.sourceLocation;
        exec.processedSources->push_back((*screen->source.locations)[1]);
        *exec.processedCount = partsOfFirst;
        secondLineDuringRun = screen->lines[1].selected;
      }
      return current;
    };
    EXPECT_EQ(ProcessSelectedItems(ctx, screen, &depth, 0, *run, 0, 0, 1000, "", "", "", 0, &state, nullptr,
                                   executor),
              screen);
    return state;
  }
};

TEST_F(ItemLoopTest, AnAutomatedRunSkipsAFailedItemSilently) {
  run->autoProblems = 1;
  statuses = {1, 2, 1};
  keys.Clear();
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(keys.Consumed(), 0u) << "no screen";
  ASSERT_EQ(run->requests.size(), 3u);
  EXPECT_EQ(run->requests[1].flow->runState.index, 2);
  EXPECT_EQ(itemNumbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(run->processed, 3);
}

TEST_F(ItemLoopTest, AShownFailureAsksAndYesStopsTheRun) {
  Prefs().EscapeWithPendingRequests = 1;
  statuses = {1, 2, 1};
  keys.Clear();
  keys.Type(" y"); // the result screen, then the question
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(run->requests.size(), 2u) << "no third request";
  const std::string shown = console.Dump();
  EXPECT_NE(shown.find("bank BANK 2"), std::string::npos) << "the question names the failed item\n" << shown;
  EXPECT_EQ(shown.find("BANK 1"), std::string::npos) << shown;
  EXPECT_NE(shown.find("(still 1 to go)"), std::string::npos) << shown;
}

TEST_F(ItemLoopTest, AnErrorInTheLastItemEndsWithoutAQuestion) {
  run->autoProblems = 1;
  statuses = {1, 1, 2};
  keys.Clear();
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(ItemLoopTest, LinesReadAsFurtherPartsAreNotItemsOfTheirOwn) {
  run->autoProblems = 1;
  partsOfFirst = 2;
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(secondLineDuringRun, 1) << "taken only after the first item";
  EXPECT_EQ(itemNumbers, (std::vector<int>{1, 3}));
  EXPECT_EQ(screen->lines[1].selected, 1) << "given back after the run";
  EXPECT_EQ(run->processed, 3);
  EXPECT_EQ(run->count, 2);
}

TEST_F(ItemLoopTest, AnInvalidConstructionItemFailsBeforeAnyPlan) {
  run->autoProblems = 1;
  ScreenContextSet contexts;
  InternalBankHolder list;
  list.records.push_back(NewConstructionRecord(ctx));
  list.records.back()->header.version = 2; // its status word: not usable
  contexts.internalBank.Set(std::move(list));
  screen->source.contexts.Set(std::move(contexts));
  run->selectedCount = 1;
  screen->lines[1].selected = 0;
  screen->lines[2].selected = 0;
  keys.Clear();
  int state = -1;
  ProcessSelectedItems(ctx, screen, &depth, 1, *run, 0, 0, 1000, "", "", "", 0, &state, nullptr,
                       [](CallContext&, EventObject* current, int*, FlowExecution&) { return current; });
  ASSERT_FALSE(run->requests.empty());
  EXPECT_EQ(run->requests[0].flow->runState.index, 2);
  EXPECT_EQ(run->requests[0].flow->runState.result.code, 1543);
  EXPECT_EQ(run->requests[0].flow->runState.result.text,
            "The currently selected item is invalid (reasoncode 2). Generation to a sampler sound bank is not "
            "possible.");
  EXPECT_EQ(state, 2);
}

TEST_F(ItemLoopTest, AFloppySeriesWithoutASelectedLineEndsTheRun) {
  run->commonImageTypeFlag = 1;
  run->commonImageType = 2;
  for (ScreenLine& l : screen->lines) l.selected = 0;
  keys.Clear();
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(itemNumbers.empty());
  EXPECT_EQ(keys.Consumed(), 0u) << "no next-disk screen";
}

} // namespace
} // namespace qorv
