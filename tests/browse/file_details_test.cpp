/*
 * Opens the lists reachable from a bank screen, either by key through DispatchFileDetailsKey or
 * directly through RunFileDetailsScreen, and checks the resulting type, lines, messages and stack.
 * Banks come from a real file on a temporary drive when loading is part of the test, and are
 * attached to the screen in memory otherwise. Push stacks each screen on top, so a test that lets
 * the code open a list must set top to that list before pushing more. The run flag is 0
 * throughout, so a list that opens does not wait for keys.
 */
#include "browse/file_details.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bank/bank_fixtures.h"
#include "catalogue/image_types.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "records/bank_record.h"
#include "bank/parameter_value_labels.h"
#include "platform/raw_device.h"
#include "platform/testing/temp_drive.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class FileDetailsTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    InitParameterValueLabels();
    plat::InstallRawDeviceHooks();
    drive = std::make_unique<plat::testing::TempDrive>('T');
  }
  void TearDown() override {
    // Starts from bottom and follows the child links, since top can be out of date once the code
    // under test has opened or popped screens. A null bottom means there is nothing left to pop.
    if (bottom != nullptr) {
      EventObject* t = bottom;
      while (t->child != nullptr) t = t->child;
      while (t != nullptr) t = PopEventObject(ctx, t, &depth);
    }
    drive.reset();
    FlowTest::TearDown();
  }
  // Lines are counted from 1, and a selected value of 0 leaves the screen without a selection. The
  // first screen pushed becomes bottom, the place where TearDown starts.
  EventObject* Push(int type, int lines, int selected, const ObjectLists* lists = nullptr) {
    EventObject* s = PushEventObject(ctx, top, &depth, type, lists);
    for (int i = 1; i <= lines; ++i) SetScreenLine(*s, i, "line");
    if (selected > 0) {
      s->lines[static_cast<std::size_t>(selected - 1)].selected = 1;
      s->selectedCount = 1;
    }
    if (bottom == nullptr) bottom = s;
    top = s;
    return s;
  }
  // A bank screen of the type over an empty Emax II bank file.
  EventObject* PushBankFile(int type) {
    // BuildEmptyBankData fills the zeroed block before it is written to the drive, and
    // ValidateBankHeader then makes the list entry from that file. The screen therefore refers to
    // a bank that can really be loaded when a list is opened.
    std::vector<std::uint8_t> block(28672, 0);
    EXPECT_TRUE(BuildEmptyBankData(ctx, 1, block).ok());
    EXPECT_TRUE(drive->WriteHostFile("BANK.EB2", std::string(block.begin(), block.end())));
    LocationRecord file = NewLocation(ctx);
    file.imageType = kImageTypeEmaxIIBank;
    file.name = "BANK.EB2";
    file.fullPath = drive->Win("BANK.EB2");
    file.status = 1;
    BankListNode node;
    EXPECT_TRUE(ValidateBankHeader(ctx, 0, file, &node, 0, {}, 0, nullptr).ok());
    ObjectLists lists;
    lists.banks.Set(std::vector<BankListNode>{node});
    return Push(type, 1, 1, &lists);
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<plat::testing::TempDrive> drive;
  int depth = 0;
  EventObject* bottom = nullptr;
  EventObject* top = nullptr;
};

TEST_F(FileDetailsTest, PresetsOfABankFileOpenWithoutDrawing) {
  EventObject* banks = PushBankFile(218);
  FlowOutcome status = FlowOutcome::Cancelled;
  EventObject* list = DispatchFileDetailsKey(ctx, banks, &depth, 'P', 0, 0, &status);
  ASSERT_EQ(status, FlowOutcome::Done);
  ASSERT_NE(list, banks);
  EXPECT_EQ(list->type, 224);
  EXPECT_EQ(list->parent, banks);
  EXPECT_EQ(list->lineCount, 1);
  // An empty bank still has one preset, so the list opens with a single line instead of failing.
  EXPECT_EQ(list->lines[0].text, "P00  Untitled");
  ASSERT_TRUE(list->source.bank);
  EXPECT_EQ(list->source.bank->presets.size(), 1u);
  EXPECT_FALSE(Shows("P00")) << "run flag 0 draws nothing";
  // A file: the short wait line only.
  EXPECT_TRUE(Shows("PLEASE WAIT...")) << console.Dump();
  EXPECT_FALSE(Shows("This can take a few seconds"));
  top = list;

  // Key areas open in the list of the family of the preset list.
  struct Family {
    int presets;
    int areas;
  };
  for (const Family f : {Family{224, 225}, Family{80, 71}}) {
    BankRecord bank;
    // The sampler code has to match the preset list: 1 for type 224, which leads to key areas in
    // 225, and 0 for type 80, which leads to 71. The single voice group gives the one line
    // expected below.
    bank.samplerCode = f.presets == 224 ? 1 : 0;
    BankPreset preset;
    preset.voiceGroups = {testing::MakeGroup(0, 0, 0, 87, 0, 255, 0)};
    bank.presets = {preset};
    ObjectLists lists;
    lists.bank.Set(bank);
    EventObject* presets = Push(f.presets, 1, 1, &lists);
    EventObject* areas = RunFileDetailsScreen(ctx, presets, &depth, 'K', "-", 0, 0, &status);
    ASSERT_EQ(status, FlowOutcome::Done);
    EXPECT_EQ(areas->type, f.areas);
    EXPECT_EQ(areas->lineCount, 1);
    // The next family is stacked on this list, so that TearDown reaches both from bottom.
    top = areas;
  }
}

// The dispatcher opens no key-area list: K and keys outside its table leave
// the screen and the status as they are.
TEST_F(FileDetailsTest, KeysOutsideTheDispatchTableChangeNothing) {
  EventObject* banks = PushBankFile(218);
  for (const char key : {'K', 'X', 'D'}) {
    // -7 is not an outcome the other tests expect, so a status written by the call would show,
    // even if it were Cancelled.
    FlowOutcome status = FlowOutcomeOf(-7);
    EventObject* now = DispatchFileDetailsKey(ctx, banks, &depth, key, 0, 0, &status);
    EXPECT_EQ(now, banks) << key;
    EXPECT_EQ(status, FlowOutcomeOf(-7)) << key;
    EXPECT_EQ(banks->child, nullptr) << key;
  }
}

TEST_F(FileDetailsTest, ADiskScreenWaitsWithTheFullScreen) {
  // The bank file is the same as for type 218, so the full wait screen follows from the screen
  // type 222 and not from the data.
  EventObject* banks = PushBankFile(222);
  FlowOutcome status = FlowOutcome::Cancelled;
  top = DispatchFileDetailsKey(ctx, banks, &depth, 'P', 0, 0, &status);
  ASSERT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("LOADING EMAX-II BANK DETAILS")) << console.Dump();
  EXPECT_TRUE(Shows("QORV is loading preset, voice and sample information"));
}

TEST_F(FileDetailsTest, SamplesOfAVoiceOpenTheListOfItsFamily) {
  struct Family {
    int code;
    int presets;
    int voices;
    int samples;
  };
  // The preset, voice and sample lists go together by sampler code: 0 has 80, 86 and 83, 1 has
  // 224, 226 and 227, and 5 has 128, 130 and 32.
  for (const Family f : {Family{0, 80, 86, 83}, Family{1, 224, 226, 227}, Family{5, 128, 130, 32}}) {
    BankRecord bank;
    bank.samplerCode = static_cast<std::int8_t>(f.code);
    BankPreset preset;
    BankVoice voice = testing::MakeVoice(0, 1, "V");
    // The voice names sample 1 and the bank holds a sample with that number, which gives the one
    // line; the match is by number.
    voice.sample.number = 1;
    preset.voices = {voice};
    bank.presets = {preset};
    BankSample sample;
    sample.number = 1;
    bank.samples = {sample};
    ObjectLists lists;
    lists.bank.Set(bank);
    // The previous family has been popped completely, so both pointers refer to released screens.
    // Clearing them makes the next Push start a new stack.
    top = nullptr;
    bottom = nullptr;
    EventObject* presets = Push(f.presets, 1, 1, &lists);
    EventObject* voices = Push(f.voices, 1, 1);
    FlowOutcome status = FlowOutcome::Cancelled;
    EventObject* list = RunFileDetailsScreen(ctx, voices, &depth, 'S', "-", 0, 0, &status);
    ASSERT_EQ(status, FlowOutcome::Done) << f.code;
    EXPECT_EQ(list->type, f.samples);
    EXPECT_EQ(list->lineCount, 1);
    while (list != nullptr) list = PopEventObject(ctx, list, &depth);
    (void)presets;
  }
  // The loop has popped the last stack as well, so TearDown must not walk it again.
  bottom = nullptr;
}

TEST_F(FileDetailsTest, AnEmptyListUnwindsTheScreenItPushed) {
  EventObject* banks = PushBankFile(218);
  FlowOutcome status = FlowOutcome::Cancelled;
  // Dismisses the failure message. An empty bank has one preset but no samples, so S has nothing
  // to list, unlike P.
  keys.Type("x");
  EventObject* now = DispatchFileDetailsKey(ctx, banks, &depth, 'S', 0, 0, &status);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_EQ(now, banks);
  EXPECT_EQ(banks->child, nullptr);
  EXPECT_EQ(depth, 1);
  // The bank screen must also come back without a pending key, not just without a child.
  EXPECT_EQ(banks->key, 0);
  EXPECT_TRUE(Shows("No Emax-II samples found.")) << console.Dump();
}

TEST_F(FileDetailsTest, KeysThatFindNoListOrOpenNothing) {
  EventObject* banks = PushBankFile(218);
  FlowOutcome status = FlowOutcomeOf(7);
  EXPECT_EQ(DispatchFileDetailsKey(ctx, banks, &depth, 'X', 0, 0, &status), banks);
  EXPECT_EQ(status, FlowOutcomeOf(7));
  // Key areas need a preset list.
  keys.Type("x");
  // K is passed to RunFileDetailsScreen directly, because the dispatcher ignores it. With only a
  // bank screen on the stack no preset list can be found, and that ends in an exception instead of
  // a status.
  EXPECT_ANY_THROW(RunFileDetailsScreen(ctx, banks, &depth, 'K', "-", 0, 0, &status));
  EXPECT_TRUE(Shows("No list of")) << console.Dump();
}

TEST_F(FileDetailsTest, VoicesOfAnEmulatorIiBankLookForItsBankScreen) {
  BankListNode node;
  node.samplerCode = 5;
  // The entry has a sampler code and a status but no location, so the search for a bank screen
  // succeeds and the load after it cannot.
  node.status = 99;
  ObjectLists lists;
  lists.banks.Set(std::vector<BankListNode>{node});
  EventObject* banks = Push(31, 1, 1, &lists);
  FlowOutcome status = FlowOutcome::Cancelled;
  keys.Type("x");
  EventObject* now = RunFileDetailsScreen(ctx, banks, &depth, 'V', "-", 0, 0, &status);
  // No preset list is no failure: the bank screen is found and its bank,
  // which has no location to load from, is refused.
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_EQ(now, banks);
  EXPECT_TRUE(Shows("Errorcode 2179")) << console.Dump();
}

} // namespace
} // namespace qorv
