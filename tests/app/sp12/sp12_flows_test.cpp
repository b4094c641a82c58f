#include <gtest/gtest.h>

#include <string>

#include "app/flow_handlers.h"
#include "app/main_loop.h"
#include "app/menu_texts.h"
#include "app/screen_flow.h"
#include "app/flow_recorder.h"
#include "catalogue/image_types.h"
#include "screen/flow_test_support.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

class Sp12FlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
    flowrec::ChosenSp12Menu() = -246;
    flowrec::Sp12UploadOutcome() = 0;
  }
  void TearDown() override {
    flowrec::ChosenSp12Menu() = -246;
    flowrec::Sp12UploadOutcome() = 0;
    FlowTest::TearDown();
  }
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
    flowrec::Log().clear();
    app.current->key = key;
    app.current->item = row;
    DispatchTurn(app, TakeTurnCopy(app.current));
    return flowrec::Calls();
  }
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  ApplicationState app;
};

TEST_F(Sp12FlowTest, KeysAndMenuOptions) {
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
      {0, -245, '3', 0, flowrec::UnloadBankLine(5, kImageTypeSp12SoundBank, 1)},
      {0, -245, '4', 0, flowrec::UnloadBankLine(5, kImageTypeSp12Sequences, 1)},
      {0, 246, 'X', 0, "DispatchFileDetailsKey V 0 0"},
      {0, 246, 'W', 0, "StartCopyConvert 0 port6"},
      {0, 246, 'C', 0, "StartCopyConvert 3 port6"},
      {0, 246, 'X', 1, "ShowBankDetails"},
      {0, 246, 'W', 1, "DispatchFileDetailsKey S 0 0"},
      {0, 246, 'B', 1, "DispatchFileDetailsKey A 0 0"},
      {0, 246, 'Y', 0, std::string("ChooseSp12FileMenu; ") + sendFile},
      {0, 247, 'X', 0, "DispatchFileDetailsKey H 0 0"},
      {0, 247, 'C', 0, "DispatchFileDetailsKey G 0 0"},
      {0, 247, 'Y', 1, "DispatchFileDetailsKey P 0 0"},
      {0, 247, 'V', 0, "ShowBankDetails"},
      {246, -246, '5', 0, sendFile},
      {246, -248, '5', 0, sendSingle},
      {246, -246, '3', 0, "StartCopyConvert 2 port6"},
      {246, -246, '8', 0, "ShowBankDetails"},
      {247, -247, '1', 0, sendFile},
      {247, -249, '1', 0, sendSingle},
      {247, -247, '8', 0, "DispatchFileDetailsKey M 0 0"},
      {247, -249, '9', 0, "ShowBankDetails"},
      {246, -250, '4', 0, "DispatchFileDetailsKey A 0 0"},
      {251, 251, 'X', 0, "ShowVoiceDetails"},
      {251, 257, 'W', 0, sendItems},
      {251, 251, 'V', 0, "RenameSp12Items"},
      {251, -257, '3', 0, "DispatchFileDetailsKey S 0 0"},
      {253, 253, 'B', 0, "RenameSp12Items"},
      {253, -259, '5', 0, "ShowPresetDetails"},
      {253, -253, '4', 0, "DispatchFileDetailsKey M 0 0"},
      {254, 254, 'W', 0, "RenameSp12Items"},
      {254, 258, 'Y', 0, sendItems},
      {254, -254, '3', 0, "ShowVoiceDetails"},
      {256, 256, 'X', 0, "ShowVoiceDetails"},
      {256, -256, '1', 0, "ShowVoiceDetails"},
      {256, -256, '2', 0, ""},
      {260, 261, 'W', 0, "StartCopyConvert 3 port6"},
      {260, -260, '3', 0, "ShowSampleDetails"},
      {260, -261, '1', 0, "StartCopyConvert 2 port6"},
  };
  for (const Case& c : cases) {
    Reset();
    if (c.parent != 0) Push(c.parent, 1, 1);
    Push(c.type, 1, 1);
    EXPECT_EQ(Act(c.key, c.row), c.effect) << c.type << " key " << c.key << " row " << c.row;
  }
}

TEST_F(Sp12FlowTest, EnterPushesTheChosenFileMenu) {
  struct Case {
    int type, chosen, pushed;
  } cases[] = {{246, -248, -248}, {246, -246, -246}, {247, -249, -249}, {246, -1, 246}};
  for (const Case& c : cases) {
    Reset();
    Push(c.type, 2, 1);
    flowrec::ChosenSp12Menu() = c.chosen;
    EXPECT_EQ(Act('D'), "ChooseSp12FileMenu");
    EXPECT_EQ(app.current->type, c.pushed) << c.chosen;
  }
  // A failed choice sends nothing.
  Reset();
  Push(246, 1, 1);
  flowrec::ChosenSp12Menu() = -1;
  EXPECT_EQ(Act('Y'), "ChooseSp12FileMenu");
}

TEST_F(Sp12FlowTest, AskForThePortOnlyUntilAnUploadSucceeds) {
  Push(246, 1, 1);
  app.askMidiPort = 0;
  EXPECT_EQ(Act('Y', 1), "DispatchFileDetailsKey R 0 0");
  EXPECT_EQ(app.askMidiPort, 0) << "the legend key leaves the flag";
  Push(-246, 0, 0);
  EXPECT_EQ(Act('7'), "DispatchFileDetailsKey R 0 0");
  EXPECT_EQ(app.askMidiPort, 1) << "the menu option asks again";
  Reset();
  Push(252, 2, 1);
  flowrec::Sp12UploadOutcome() = 2;
  EXPECT_EQ(Act('D'), "UploadSp12Files port5 1 1");
  EXPECT_EQ(app.askMidiPort, 1) << "a failed port selection asks again";
  flowrec::Sp12UploadOutcome() = 0;
  EXPECT_EQ(Act('Y'), "UploadSp12Files port5 1 1");
  EXPECT_EQ(app.askMidiPort, 0);
  EXPECT_EQ(Act('D'), "UploadSp12Files port5 0 1");
  Reset();
  Push(247, 1, 1);
  Push(-249, 0, 0);
  app.askMidiPort = 0;
  EXPECT_EQ(Act('3'), "DispatchFileDetailsKey G 0 0");
  EXPECT_EQ(app.askMidiPort, 1);
}

TEST_F(Sp12FlowTest, SamplerMenuRequestsTheFileOverviews) {
  Push(-245, 0, 0);
  EXPECT_EQ(Act('1'), "");
  EXPECT_EQ(app.fileOverview.state, kPendingRequested);
  EXPECT_EQ(app.fileOverview.imageType, kImageTypeSp12SoundBank);
  EXPECT_EQ(Act('2'), "");
  EXPECT_EQ(app.fileOverview.imageType, kImageTypeSp12Sequences);
}

TEST_F(Sp12FlowTest, FileMenuOffersSingleFileOptionsForOneFile) {
  EventObject* two = Push(246, 3, 2);
  (void)two;
  EventObject* menu = Push(-246, 0, 0);
  BuildMenuItems(ctx, menu);
  EXPECT_EQ(menu->lineCount, 6);
  Reset();
  Push(246, 3, 1);
  menu = Push(-246, 0, 0);
  BuildMenuItems(ctx, menu);
  EXPECT_EQ(menu->lineCount, 9);
}

} // namespace
} // namespace qorv
