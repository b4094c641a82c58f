/*
 * Runs the loop over the selected lines of a source screen while a double stands in for the
 * executor that would copy or convert the item. The fixtures build a screen whose lines, banks and
 * locations match, plus a run record that points to that screen and to a target. ProcessWith swaps
 * the double into the context's services, starts the loop and puts the old services back. The
 * double records what it was given and answers with a status, where 1 is success and 2 a failure;
 * the tests then compare the final state, the run's requests and the console text.
 */
#include "catalogue/image_types.h"
#include "process/item_loop.h"

#include <functional>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "base/service_registry.h"
#include "filesys/hard_disk_image.h"
#include "catalogue/code_maps.h"
#include "filesys/fs_details.h"
#include "filesys/index_summary.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "records/emu3/emu3_view_data.h"
#include "records/bank_record.h"
#include "records/construction_record.h"
#include "screen/screen_context.h"
#include "screen/flow_test_support.h"
#include "settings/preferences.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {
namespace {

constexpr int kEmaxIFileScreen = 69; // lists Emax-I bank files (image type 0)

// The run with a double of the executor of each item's flow in the context's
// services; the context gets its own services back afterwards, also when the
// run ends the program.
using ExecutorDouble = std::function<EventObject*(CallContext&, EventObject*, int*, FlowExecution&)>;
EventObject* ProcessWith(CallContext& ctx, EventObject* screen, int* depth, int mode, ProcessRunRecord& run,
                         int* state, ExecutorDouble executor) {
  // The function put into the registry captures nothing, so it reaches the double through this
  // static. A later call replaces the double of the one before.
  static ExecutorDouble active;
  active = std::move(executor);
  // A copy of the program's services, so that replacing the executor leaves the shared registry as
  // it is.
  ServiceRegistry services = ProgramServices();
  services.Put(ItemFlowExecutor{.ExecuteProcessFlow = [](CallContext& c, EventObject* current, int* d,
                                                        FlowExecution& exec) { return active(c, current, d, exec); }});
  // The registry is a local of this function, so the context must not keep its address after the
  // return. Declared after the registry, this guard is destroyed before it, also when an exception
  // passes through.
  struct Restore {
    CallContext& ctx;
    const ServiceRegistry* services;
    ~Restore() { ctx.services = services; }
  } restore{ctx, ctx.services};
  ctx.services = &services;
  return ProcessSelectedItems(ctx, screen, depth, mode, run, {.show = 0}, state, nullptr);
}

// Three selected Emax-I banks, one per file: line n shows BANK n, which lies in T:\bankn.em1. The
// tests change marks, statuses or the run before they start the loop.
class ItemLoopTest : public flowtest::FlowTest {
protected:
  EventObject* screen = nullptr;
  int depth = 0;
  std::unique_ptr<ProcessRunRecord> run;
  TargetChoice runTarget; // the run's target
  std::vector<int> statuses;     // the executor's answer per call
  std::vector<int> itemNumbers;  // the item numbers it was called with
  int partsOfFirst = 0;          // further parts the first item reports
  // Mark of the second line as seen while the first item executes; it stays -1 if that item
  // reports no further parts.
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
      l.imageType = kImageTypeEmaxIEmx;
      locations.push_back(l);
      BankListNode b = NewBankListNode(ctx);
      b.name = "BANK " + std::to_string(n);
      b.samplerCode = kSamplerCodeEmaxI;
      // The bank carries its own copy of the location, so a later change to the screen's location
      // list does not reach it.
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
    runTarget.imageType = kImageTypeEmaxIEmx;
    // The run holds just a pointer, so the target is a member of the fixture and outlives the
    // run's use of it.
    run->target = &runTarget;
    SourceSamplerTable table{};
    table.fill(SourceSamplerRow{});
    run->typeTable = table;
  }
  void TearDown() override {
    PopEventObject(ctx, screen, &depth);
    FlowTest::TearDown();
  }
  // Runs the loop with the scripted executor and returns the final state.
  int Run() {
    int state = -1;
    ExecutorDouble executor = [this](CallContext&, EventObject* current, int*, FlowExecution& exec) {
      // The number of calls so far picks the answer: with statuses {1, 2, 1} the second call
      // fails. Calls past the end of the list succeed.
      const std::size_t call = itemNumbers.size();
      itemNumbers.push_back(exec.itemNumber);
      const int status = call < statuses.size() ? statuses[call] : 1;
      *exec.statusOut = status;
      if (status == 2) *exec.resultOut = MakeResult(618, 'E', "Problem opening the file X. Reasoncode is 2.");
      // The outcome is also left in the item's flow, where the tests read it back from the run's
      // requests.
      exec.flow->runState.index = status;
      // Plays an item that needed more than one source: the first entry becomes its own location,
      // the second line's location follows, and the count says how many sources were used up.
      if (call == 0 && partsOfFirst > 0) {
        (*exec.processedSources)[0] = *exec.sourceLocation;
        exec.processedSources->push_back((*screen->source.locations)[1]);
        *exec.processedCount = partsOfFirst;
        secondLineDuringRun = screen->lines[1].selected;
      }
      return current;
    };
    // The loop must hand back the screen it was given, with no screen of its own left on top.
    EXPECT_EQ(ProcessWith(ctx, screen, &depth, 0, *run, &state, executor), screen);
    return state;
  }
};

TEST_F(ItemLoopTest, AnAutomatedRunSkipsAFailedItemSilently) {
  run->autoProblems = 1;
  statuses = {1, 2, 1};
  keys.Clear();
  // The failure of item 2 does not show in the final state, because the run went on and item 3
  // succeeded.
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(keys.Consumed(), 0u) << "no screen";
  ASSERT_EQ(run->requests.size(), 3u);
  EXPECT_EQ(run->requests[1].flow->runState.index, 2);
  EXPECT_EQ(itemNumbers, (std::vector<int>{1, 2, 3}));
  // The failed item counts as processed too.
  EXPECT_EQ(run->processed, 3);
}

TEST_F(ItemLoopTest, AShownFailureAsksAndYesStopsTheRun) {
  Prefs().EscapeWithPendingRequests = 1;
  statuses = {1, 2, 1};
  keys.Clear();
  keys.Type(" y"); // the result screen, then the question
  EXPECT_EQ(Run(), 0);
  // The answer comes before the next item is prepared, so the requests stop at the failed one.
  EXPECT_EQ(run->requests.size(), 2u) << "no third request";
  const std::string shown = console.Dump();
  EXPECT_NE(shown.find("bank BANK 2"), std::string::npos) << "the question names the failed item\n" << shown;
  EXPECT_EQ(shown.find("BANK 1"), std::string::npos) << shown;
  // Three were selected and two are done, which leaves one.
  EXPECT_NE(shown.find("(still 1 to go)"), std::string::npos) << shown;
}

TEST_F(ItemLoopTest, AnErrorInTheLastItemEndsWithoutAQuestion) {
  run->autoProblems = 1;
  statuses = {1, 1, 2};
  keys.Clear();
  // Unlike a failure in the middle, one in the last item stays the state of the whole run, since
  // nothing follows that could go on.
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(ItemLoopTest, LinesReadAsFurtherPartsAreNotItemsOfTheirOwn) {
  run->autoProblems = 1;
  // The first item uses up its own line and the second one.
  partsOfFirst = 2;
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(secondLineDuringRun, 1) << "taken only after the first item";
  // Item numbers follow the selected lines, not the executor calls, so the item after the first is
  // number 3.
  EXPECT_EQ(itemNumbers, (std::vector<int>{1, 3}));
  EXPECT_EQ(screen->lines[1].selected, 1) << "given back after the run";
  EXPECT_EQ(run->processed, 3);
  // Two items were executed, but together they used up 2 + 1 = 3 selected lines, which is what the
  // processed number above shows.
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
  // The construction list has a single record, so just the first line stays selected, in step with
  // the count of 1.
  screen->lines[1].selected = 0;
  screen->lines[2].selected = 0;
  keys.Clear();
  int state = -1;
  // This double sets no status, so the failure checked below cannot come from it.
  ProcessWith(ctx, screen, &depth, 1, *run, &state,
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
  run->commonImageType = kImageTypeEmaxFloppyDisk;
  // The run still claims three selected items, but no line is marked. The loop has to end by the
  // marks, with state 1 and without calling the executor.
  for (ScreenLine& l : screen->lines) l.selected = 0;
  keys.Clear();
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(itemNumbers.empty());
  EXPECT_EQ(keys.Consumed(), 0u) << "no next-disk screen";
}

// The question after a failed conversion names the formats in full and says
// where the item came from and, for a disk or disk image, where it went.
TEST_F(ItemLoopTest, TheQuestionAfterAFailedConversionNamesSourceAndTarget) {
  // The last field is the expected "to" line: a file target is named by its kind alone, while a
  // floppy target adds the drive letter.
  struct Case {
    SamplerType targetSampler;
    ImageType targetImage;
    std::string targetPath, targetDevice;
    std::string line3;
  } cases[] = {
      {kSamplerSoundFont, kImageTypeSoundFontBank, "T:\\out\\", "", "to a SOUNDFONT2 bank file"},
      {kSamplerEmaxII, kImageTypeEmaxFloppyDisk, "A:", "\\\\.\\A:", "to EMAX floppy disk in drive A"},
  };
  for (const Case& c : cases) {
    // A fresh record per case, because the run before has filled the requests and counters of the
    // old one.
    run = NewProcessRunRecord(ctx);
    run->sourceScreen = screen;
    run->selectedCount = 3;
    runTarget.imageType = c.targetImage;
    run->target = &runTarget;
    SourceSamplerTable table{};
    table.fill(SourceSamplerRow{});
    table[0].targetSamplerType = c.targetSampler;
    // Marks the row as a conversion, which goes with "converting" in the text expected below.
    table[0].convert = 1;
    run->typeTable = table;
    run->targetSpecs.resize(kRunSamplerTypes);
    // Gives all specs a defined start before one of them is filled in.
    for (int t = 0; t < kRunSamplerTypes; ++t) InitTargetImageSpec(ctx, SamplerType{t}, &run->targetSpecs[static_cast<std::size_t>(t)]);
    // The specs are indexed by the target's sampler type, not by the source's.
    LocationRecord& target = run->targetSpecs[static_cast<std::size_t>(c.targetSampler)].location;
    target.imageType = c.targetImage;
    target.fullPath = c.targetPath;
    target.device.path = c.targetDevice;
    Prefs().EscapeWithPendingRequests = 1;
    statuses = {1, 2, 1};
    // The executor picks its answer by the length of this list, so without clearing it the second
    // case would start at the fourth call and never fail.
    itemNumbers.clear();
    keys.Clear();
    keys.Type(" n"); // the result screen, then go on
    EXPECT_EQ(Run(), 1) << c.line3;
    const std::string shown = console.Dump();
    EXPECT_NE(shown.find("An error has occurred while converting EMAX-I bank BANK 2"), std::string::npos) << shown;
    EXPECT_NE(shown.find("from EMX file T:\\bank2.em1"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.line3), std::string::npos) << c.line3 << "\n" << shown;
    // The short form of the format's name must not appear in place of SOUNDFONT2.
    EXPECT_EQ(shown.find("SF2"), std::string::npos) << shown;
    EXPECT_EQ(itemNumbers, (std::vector<int>{1, 2, 3}));
  }
}

// Five banks of one hard-disk image: the image is measured and its index
// read before the first bank, and never again during the run.
class HardDiskRunTest : public flowtest::FlowTest {
protected:
  EventObject* screen = nullptr;
  int depth = 0;
  std::unique_ptr<plat::testing::TempDrive> drive;
  std::unique_ptr<ProcessRunRecord> run;
  TargetChoice runTarget; // the run's target
  LocationRecord image;

  void SetUp() override {
    FlowTest::SetUp();
    plat::InstallRawDeviceHooks();
    drive = std::make_unique<plat::testing::TempDrive>('T');
    testing::HardDiskImageBuilder b = testing::HardDiskImageBuilder::Example();
    const std::vector<std::uint8_t> bytes = b.Build();
    ASSERT_TRUE(drive->WriteHostFile("hd.img", std::string(bytes.begin(), bytes.end())));
    InitLocation(ctx, &image);
    image.imageType = kImageTypeEmaxIIHardDiskImage;
    image.name = "hd.img";
    image.fullPath = drive->Win("hd.img");
    image.device.path = "\\\\.\\T:";
    image.status = 1;
    screen = PushEventObject(ctx, nullptr, &depth, 219); // the bank list of a hard-disk image
    BankList banks;
    for (int n = 1; n <= 5; ++n) {
      BankListNode bank = NewBankListNode(ctx);
      bank.name = "BANK " + std::to_string(n);
      bank.samplerCode = kSamplerCodeEmaxII;
      bank.bankNumber = n;
      // All five banks share this one location, which is what allows a single measurement to serve
      // the whole run.
      bank.locations.assign(1, image);
      banks.push_back(bank);
      SetScreenLine(*screen, n, bank.name);
      screen->lines.back().selected = 1;
      screen->lines.back().ownerType = 219;
    }
    screen->source.locations.Set(LocationList{image});
    screen->source.banks.Set(banks);
    run = NewProcessRunRecord(ctx);
    run->sourceScreen = screen;
    run->selectedCount = 5;
    runTarget.imageType = kImageTypeEmaxIIHardDiskImage;
    run->target = &runTarget;
    run->autoProblems = 1;
    SourceSamplerTable table{};
    for (std::size_t t = 0; t < table.size(); ++t) {
      table[t] = SourceSamplerRow{};
      table[t].targetSamplerType = SamplerType{static_cast<std::int32_t>(t)}; // copies within the family
    }
    run->typeTable = table;
  }
  void TearDown() override {
    // Faults are kept outside the fixture, so they are cleared here even if a test ended early and
    // left some armed.
    plat::testing::ResetFaults();
    PopEventObject(ctx, screen, &depth);
    drive.reset();
    FlowTest::TearDown();
  }
};

TEST_F(HardDiskRunTest, TheDiskIsMeasuredAndItsIndexReadOncePerRun) {
  std::vector<OpenSourceMedium> seen;
  std::vector<int> banksSeen;
  ExecutorDouble executor = [&](CallContext&, EventObject* current, int*, FlowExecution& exec) {
    // Armed in the first executor call, not before the run, so that the one permitted reading of
    // size and index still succeeds.
    if (seen.empty()) {
      // From here on any read of the image fails: a second reading would show.
      plat::testing::FailNthCall(plat::testing::FaultCall::ReadFile, image.fullPath, 1, plat::ERROR_GEN_FAILURE);
      plat::testing::FailNthCall(plat::testing::FaultCall::GetFileSize, image.fullPath, 1, plat::ERROR_GEN_FAILURE);
    }
    // Keeps a copy of the medium per item, to compare all five after the run.
    seen.push_back(exec.openSource);
    banksSeen.push_back(exec.sourceBank != nullptr ? exec.sourceBank->bankNumber : -1);
    *exec.statusOut = 1;
    return current;
  };
  int state = -1;
  ProcessWith(ctx, screen, &depth, 0, *run, &state, executor);
  EXPECT_EQ(state, 1);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(banksSeen, (std::vector<int>{1, 2, 3, 4, 5}));
  // Two faults were armed, one for reading and one for the size; both still waiting means neither
  // call was made on the image.
  EXPECT_EQ(plat::testing::PendingFaults(), 2u) << "the image was read again after the first bank";
  // The test now reads the index itself, which the armed read fault would make fail.
  plat::testing::ResetFaults();
  // The example image has 2054 sectors of 512 bytes, 1,051,648 bytes in all.
  const std::uint64_t size = 2054u * 512u;
  DiskIndexData index;
  ASSERT_TRUE(ReadDiskIndexData(ctx, image, &index, &size).ok());
  const std::uint64_t formatted = ComputeByteAddress(ctx, index);
  for (const OpenSourceMedium& m : seen) {
    EXPECT_EQ(m.opened, 1);
    EXPECT_EQ(m.indexRead, 1);
    // The handle field carries the low 32 bits of the size here. The size is far below 4 GB, so
    // the high part is 0.
    EXPECT_EQ(static_cast<std::uint32_t>(m.handle), size);
    EXPECT_EQ(m.handleHigh, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(m.addressLow), static_cast<std::uint32_t>(formatted));
    EXPECT_EQ(m.further, 512);
  }
}

TEST_F(HardDiskRunTest, AnUnreadableDiskFailsTheItemBeforeItsExecution) {
  run->selectedCount = 1;
  for (std::size_t i = 1; i < screen->lines.size(); ++i) screen->lines[i].selected = 0;
  // Replaces the image by two sectors of zeros, from which no index can be read.
  ASSERT_TRUE(drive->WriteHostFile("hd.img", std::string(1024, '\0')));
  int calls = 0, state = -1;
  ProcessWith(ctx, screen, &depth, 0, *run, &state, [&](CallContext&, EventObject* current, int*, FlowExecution&) {
    ++calls;
    return current;
  });
  // The medium is opened before the executor is called, so a failure there must keep the item from
  // being executed at all.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(state, 2);
  ASSERT_EQ(run->requests.size(), 1u);
  // The double never touches the run state, so this value was set by the loop itself.
  EXPECT_EQ(run->requests[0].flow->runState.index, 2) << "the failure is the item's";
  EXPECT_NE(run->requests[0].flow->runState.result.code, 0);
}

// An Emulator III bank is handed to the execution with its bank address.
TEST_F(ItemLoopTest, AnEmulatorIIIBankCarriesItsBankAddress) {
  run->autoProblems = 1;
  run->selectedCount = 1;
  screen->lines[0].selected = 0;
  screen->lines[2].selected = 0;
  BankList banks = *screen->source.banks;
  banks[1].samplerCode = static_cast<std::int8_t>(TranslateSamplerCode(ctx, kSamplerEmulatorIII, 1));
  screen->source.banks.Set(banks);
  LocationList locations = *screen->source.locations;
  locations[1].imageType = kImageTypeEmuIIIBank; // an Emulator III bank file
  screen->source.locations.Set(locations);
  // Copies the layout out during the call, so the test does not depend on the execution record
  // afterwards. The result stays empty if the executor got no extra data or was not reached.
  const auto runOnce = [&](int* state) {
    std::optional<EiiiBankLayout> layout;
    ProcessWith(ctx, screen, &depth, 0, *run, state, [&](CallContext&, EventObject* current, int*, FlowExecution& exec) {
      if (exec.sourceExtra != nullptr) layout = exec.sourceExtra->layout;
      *exec.statusOut = 1;
      return current;
    });
    return layout;
  };
  int state = -1;
  keys.Clear();
  // One key for the message that is shown before the program ends.
  keys.Type(" ");
  EXPECT_THROW(runOnce(&state), plat::ProcessExit) << "a missing bank address is fatal";
  EXPECT_NE(console.Dump().find("Bank address information about selected item 2"),
            std::string::npos)
      << console.Dump();
  // The first attempt was broken off by the exit, so the marks are set anew, with the second line
  // alone selected.
  for (ScreenLine& l : screen->lines) l.selected = l.number == 2 ? 1 : 0;
  // The broken-off run is not reused; the second attempt starts with a new record and now targets
  // the Emulator III family.
  run = NewProcessRunRecord(ctx);
  run->sourceScreen = screen;
  run->selectedCount = 1;
  run->autoProblems = 1;
  runTarget.imageType = kImageTypeEmuIIIBank;
  run->target = &runTarget;
  SourceSamplerTable table{};
  for (std::size_t t = 0; t < table.size(); ++t) {
    table[t] = SourceSamplerRow{};
    table[t].targetSamplerType = SamplerType{static_cast<std::int32_t>(t)};
  }
  run->typeTable = table;
  ScreenContextSet contexts;
  Emu3Catalogue catalogue = NewEiiiViewData(ctx);
  for (int n = 1; n <= 3; ++n) {
    EiiiBankLayout l = NewEiiiBankLayout(ctx);
    l.bankNumber = 1000 * n;
    catalogue.layouts.push_back(l);
  }
  // With the catalogue in the screen's contexts, the same call that ended the program above now
  // succeeds.
  contexts.emu3Catalogue.Set(std::move(catalogue));
  screen->source.contexts.Set(std::move(contexts));
  const std::optional<EiiiBankLayout> layout = runOnce(&state);
  EXPECT_EQ(state, 1);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->bankNumber, 2000) << "the second line's address";
}

} // namespace
} // namespace qorv
