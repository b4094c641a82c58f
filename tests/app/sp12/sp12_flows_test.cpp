/*
 * Sends single keys to the SP-12 screens and compares the calls they lead to with expected texts,
 * the calls being recorded in a log. Each test stacks screens on a main menu with Push, and Act
 * dispatches one turn on the top screen and returns what was recorded. What the recorded menu
 * choice and upload answer is set through two values in flowrec, which the fixture puts back
 * around every test. Effects that make no call are read from app instead: the current screen, the
 * port flag and the pending file overview.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/flow_handlers.h"
#include "app/flow_recorder.h"
#include "app/main_loop.h"
#include "app/menu_texts.h"
#include "app/screen_flow.h"
#include "catalogue/image_types.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

class Sp12FlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    // The main menu has no parent, which is what Reset looks for when it stops popping.
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
    flowrec::ChosenSp12Menu() = kScreenSp12SoundBankFileMenu;
    flowrec::Sp12UploadOutcome() = 0;
  }
  void TearDown() override {
    // These values are reached by reference and live outside the fixture, so a -1 or 2 left by one
    // test would otherwise steer the next.
    flowrec::ChosenSp12Menu() = kScreenSp12SoundBankFileMenu;
    flowrec::Sp12UploadOutcome() = 0;
    FlowTest::TearDown();
  }
  // Screen lines are set by numbers from 1, while the selection flags are indexed from 0.
  // Push(type, 3, 2) gives "FILE 1" to "FILE 3" with the first two selected; selected must not
  // exceed lines, and selectedCount has to agree with the flags.
  EventObject* Push(int type, int lines, int selected) {
    app.PushScreen(type);
    EventObject* s = app.current;
    for (int i = 1; i <= lines; ++i) SetScreenLine(*s, i, "FILE " + std::to_string(i));
    for (int i = 0; i < selected; ++i) s->lines[static_cast<std::size_t>(i)].selected = 1;
    s->selectedCount = selected;
    return s;
  }
  // The calls that the key (with its legend row) makes on the current screen.
  std::string Act(char key, int row = 0) {
    // Cleared first, so the result holds the calls of this key alone; an empty text means that
    // none was recorded.
    flowrec::Log().clear();
    app.current->key = key;
    // The row decides between legends that share a key: X on the sound bank overview gives
    // "DispatchFileDetailsKey V 0 0" in row 0 and "ShowBankDetails" in row 1.
    app.current->item = row;
    DispatchTurn(app, TakeTurnCopy(app.current));
    return flowrec::Calls();
  }
  // Only the screens go; the flag askMidiPort and the flowrec values keep what the test last gave
  // them.
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  ApplicationState app;
};

TEST_F(Sp12FlowTest, KeysAndMenuOptions) {
  // The two texts differ in the second number after the port: 0 is expected from the plain file
  // menus, 1 from the menus with items.
  const char* sendFile = "UploadItemsToSampler port5 5 0 1 0 0 1 null null";
  const char* sendSingle = "UploadItemsToSampler port5 5 1 1 0 0 1 null null";
  const char* sendItems = "UploadSp12Files port5 1 1";
  struct Case {
    int parent; // the list below a menu, 0 for none
    int type;
    char key;
    int row;
    std::string effect;
  } cases[] = {
      {0, kScreenSp12SamplerMenu, '3', 0, flowrec::UnloadBankLine(5, kImageTypeSp12SoundBank, 1)},
      {0, kScreenSp12SamplerMenu, '4', 0, flowrec::UnloadBankLine(5, kImageTypeSp12Sequences, 1)},
      {0, kScreenSp12SoundBankFileOverview, 'X', 0, "DispatchFileDetailsKey V 0 0"},
      {0, kScreenSp12SoundBankFileOverview, 'W', 0, "StartCopyConvert 0 port6"},
      {0, kScreenSp12SoundBankFileOverview, 'C', 0, "StartCopyConvert 3 port6"},
      {0, kScreenSp12SoundBankFileOverview, 'X', 1, "ShowBankDetails"},
      {0, kScreenSp12SoundBankFileOverview, 'W', 1, "DispatchFileDetailsKey S 0 0"},
      {0, kScreenSp12SoundBankFileOverview, 'B', 1, "DispatchFileDetailsKey A 0 0"},
      {0, kScreenSp12SoundBankFileOverview, 'Y', 0, std::string("ChooseSp12FileMenu; ") + sendFile},
      {0, kScreenSp12SequenceFileOverview, 'X', 0, "DispatchFileDetailsKey H 0 0"},
      {0, kScreenSp12SequenceFileOverview, 'C', 0, "DispatchFileDetailsKey G 0 0"},
      {0, kScreenSp12SequenceFileOverview, 'Y', 1, "DispatchFileDetailsKey P 0 0"},
      {0, kScreenSp12SequenceFileOverview, 'V', 0, "ShowBankDetails"},
      {kScreenSp12SoundBankFileOverview, kScreenSp12SoundBankFileMenu, '5', 0, sendFile},
      {kScreenSp12SoundBankFileOverview, kScreenSp12SoundBankFileWithItemsMenu, '5', 0, sendSingle},
      {kScreenSp12SoundBankFileOverview, kScreenSp12SoundBankFileMenu, '3', 0, "StartCopyConvert 2 port6"},
      {kScreenSp12SoundBankFileOverview, kScreenSp12SoundBankFileMenu, '8', 0, "ShowBankDetails"},
      {kScreenSp12SequenceFileOverview, kScreenSp12SequenceFileMenu, '1', 0, sendFile},
      {kScreenSp12SequenceFileOverview, kScreenSp12SequenceFileWithItemsMenu, '1', 0, sendSingle},
      {kScreenSp12SequenceFileOverview, kScreenSp12SequenceFileMenu, '8', 0, "DispatchFileDetailsKey M 0 0"},
      {kScreenSp12SequenceFileOverview, kScreenSp12SequenceFileWithItemsMenu, '9', 0, "ShowBankDetails"},
      {kScreenSp12SoundBankFileOverview, kScreenSp12SoundBankFileDetailsMenu, '4', 0, "DispatchFileDetailsKey A 0 0"},
      {kScreenSp12SoundOverview, kScreenSp12SoundOverview, 'X', 0, "ShowVoiceDetails"},
      {kScreenSp12SoundOverview, kScreenSp12RamSoundOverview, 'W', 0, sendItems},
      {kScreenSp12SoundOverview, kScreenSp12SoundOverview, 'V', 0, "RenameSp12Items"},
      {kScreenSp12SoundOverview, kScreenSp12RamSoundMenu, '3', 0, "DispatchFileDetailsKey S 0 0"},
      {kScreenSp12SongOverview, kScreenSp12SongOverview, 'B', 0, "RenameSp12Items"},
      {kScreenSp12SongOverview, kScreenSp12DefinedSongMenu, '5', 0, "ShowPresetDetails"},
      {kScreenSp12SongOverview, kScreenSp12SongMenu, '4', 0, "DispatchFileDetailsKey M 0 0"},
      {kScreenSp12SegmentOverview, kScreenSp12SegmentOverview, 'W', 0, "RenameSp12Items"},
      {kScreenSp12SegmentOverview, kScreenSp12DefinedSegmentOverview, 'Y', 0, sendItems},
      {kScreenSp12SegmentOverview, kScreenSp12SegmentMenu, '3', 0, "ShowVoiceDetails"},
      {kScreenSp12MixOverview, kScreenSp12MixOverview, 'X', 0, "ShowVoiceDetails"},
      {kScreenSp12MixOverview, kScreenSp12MixMenu, '1', 0, "ShowVoiceDetails"},
      {kScreenSp12MixOverview, kScreenSp12MixMenu, '2', 0, ""},
      {kScreenSp12SampleOverview, kScreenSp12RamSampleOverview, 'W', 0, "StartCopyConvert 3 port6"},
      {kScreenSp12SampleOverview, kScreenSp12SampleMenu, '3', 0, "ShowSampleDetails"},
      {kScreenSp12SampleOverview, kScreenSp12RamSampleMenu, '1', 0, "StartCopyConvert 2 port6"},
  };
  // Every case starts again from the main menu. A menu gets its list below it, with one line
  // selected, because its options act on that list's selection.
  for (const Case& c : cases) {
    Reset();
    if (c.parent != 0) Push(c.parent, 1, 1);
    Push(c.type, 1, 1);
    EXPECT_EQ(Act(c.key, c.row), c.effect) << c.type << " key " << c.key << " row " << c.row;
  }
}

// Enter asks for the fitting menu and pushes the one it is given; with -1 nothing is pushed and
// the overview stays current.
TEST_F(Sp12FlowTest, EnterPushesTheChosenFileMenu) {
  struct Case {
    int type, chosen, pushed;
  } cases[] = {
      {kScreenSp12SoundBankFileOverview, kScreenSp12SoundBankFileWithItemsMenu, kScreenSp12SoundBankFileWithItemsMenu},
      {kScreenSp12SoundBankFileOverview, kScreenSp12SoundBankFileMenu, kScreenSp12SoundBankFileMenu},
      {kScreenSp12SequenceFileOverview, kScreenSp12SequenceFileWithItemsMenu, kScreenSp12SequenceFileWithItemsMenu},
      {kScreenSp12SoundBankFileOverview, -1, kScreenSp12SoundBankFileOverview}};
  for (const Case& c : cases) {
    Reset();
    Push(c.type, 2, 1);
    flowrec::ChosenSp12Menu() = c.chosen;
    EXPECT_EQ(Act('D'), "ChooseSp12FileMenu");
    EXPECT_EQ(app.current->type, c.pushed) << c.chosen;
  }
  // A failed choice sends nothing.
  Reset();
  Push(kScreenSp12SoundBankFileOverview, 1, 1);
  // Y normally goes on to the upload after the choice, as in KeysAndMenuOptions; here the choice
  // must be the only call.
  flowrec::ChosenSp12Menu() = -1;
  EXPECT_EQ(Act('Y'), "ChooseSp12FileMenu");
}

// The first number after the port in the upload text follows askMidiPort, so the test sees both
// the flag passed on and the flag left behind.
TEST_F(Sp12FlowTest, AskForThePortOnlyUntilAnUploadSucceeds) {
  Push(kScreenSp12SoundBankFileOverview, 1, 1);
  app.askMidiPort = 0;
  EXPECT_EQ(Act('Y', 1), "DispatchFileDetailsKey R 0 0");
  EXPECT_EQ(app.askMidiPort, 0) << "the legend key leaves the flag";
  // The recorded call is the same as for the legend key; only the flag tells the two ways apart.
  Push(kScreenSp12SoundBankFileMenu, 0, 0);
  EXPECT_EQ(Act('7'), "DispatchFileDetailsKey R 0 0");
  EXPECT_EQ(app.askMidiPort, 1) << "the menu option asks again";
  Reset();
  Push(kScreenSp12SoundForUploadOverview, 2, 1);
  // Outcome 2 leaves the flag at 1, so the following Y still uploads with 1. That one succeeds and
  // clears it, and the last D therefore shows 0.
  flowrec::Sp12UploadOutcome() = 2;
  EXPECT_EQ(Act('D'), "UploadSp12Files port5 1 1");
  EXPECT_EQ(app.askMidiPort, 1) << "a failed port selection asks again";
  flowrec::Sp12UploadOutcome() = 0;
  EXPECT_EQ(Act('Y'), "UploadSp12Files port5 1 1");
  EXPECT_EQ(app.askMidiPort, 0);
  EXPECT_EQ(Act('D'), "UploadSp12Files port5 0 1");
  Reset();
  Push(kScreenSp12SequenceFileOverview, 1, 1);
  Push(kScreenSp12SequenceFileWithItemsMenu, 0, 0);
  // Set to 0 beforehand, so the 1 checked below can only come from the menu option.
  app.askMidiPort = 0;
  EXPECT_EQ(Act('3'), "DispatchFileDetailsKey G 0 0");
  EXPECT_EQ(app.askMidiPort, 1);
}

// These options make no recorded call but leave a request in app.fileOverview. The sampler menu
// stays on top, so the second key needs no new Push and must replace the image type of the first.
TEST_F(Sp12FlowTest, SamplerMenuRequestsTheFileOverviews) {
  Push(kScreenSp12SamplerMenu, 0, 0);
  EXPECT_EQ(Act('1'), "");
  EXPECT_EQ(app.fileOverview.state, kPendingRequested);
  EXPECT_EQ(app.fileOverview.imageType, kImageTypeSp12SoundBank);
  EXPECT_EQ(Act('2'), "");
  EXPECT_EQ(app.fileOverview.imageType, kImageTypeSp12Sequences);
}

TEST_F(Sp12FlowTest, FileMenuOffersSingleFileOptionsForOneFile) {
  EventObject* two = Push(kScreenSp12SoundBankFileOverview, 3, 2);
  (void)two;
  // Pushed without lines, so the count comes from BuildMenuItems, which depends on the selection
  // in the list below: two files give 6 lines, one file gives 9.
  EventObject* menu = Push(kScreenSp12SoundBankFileMenu, 0, 0);
  BuildMenuItems(ctx, menu);
  EXPECT_EQ(menu->lineCount, 6);
  Reset();
  Push(kScreenSp12SoundBankFileOverview, 3, 1);
  menu = Push(kScreenSp12SoundBankFileMenu, 0, 0);
  BuildMenuItems(ctx, menu);
  EXPECT_EQ(menu->lineCount, 9);
}

} // namespace
} // namespace qorv
