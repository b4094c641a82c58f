#include "app/construction_flows.h"

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/screen_flow.h"
#include "construct/construction_editor.h"
#include "construct/construction_holder.h"
#include "screen/flow_test_support.h"
#include "screen/list_view.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

class ConstructionFlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
  }
  void Act(char key, int row = 0) {
    app.current->key = key;
    app.current->item = row;
    DispatchTurn(app, TakeTurnCopy(app.current));
  }
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  ApplicationState app;
};

TEST_F(ConstructionFlowTest, StartMenusStartTheirTargets) {
  // Targets whose bank check is still to come answer it and stay on the menu.
  const struct {
    int menu;
    char key;
    int type;
    bool opens;
  } cases[] = {{-180, '1', 0, true},  {-180, '2', 1, true},  {-180, '3', 6, true}, {-180, '4', 2, true},
               {-180, '6', 5, true},  {-180, '7', 9, true}, {-176, '1', 3, true},  {-176, '2', 4, true},
               {-176, '3', 10, true}};
  for (const auto& c : cases) {
    app.PushScreen(c.menu);
    EventObject* menu = app.current;
    if (!c.opens) keys.Type("x");
    Act(c.key);
    EXPECT_EQ(keys.Remaining(), 0u) << c.menu << " " << c.key;
    if (!c.opens) {
      EXPECT_EQ(app.current, menu) << c.menu << " " << c.key;
      Reset();
      continue;
    }
    ASSERT_EQ(app.current->type, 181) << c.menu << " " << c.key;
    const ConstructionRecord* record = GetScreenConstruction(app.current, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->header.targetSamplerType, c.type) << c.menu << " " << c.key;
    app.Pop();
    ASSERT_EQ(app.current, menu);
    // Shown again, the menu lets go of the construction.
    Act(0);
    EXPECT_FALSE(menu->source.contexts);
    Reset();
  }
  app.PushScreen(-180);
  Act('5');
  EXPECT_EQ(app.current->type, -176);
}

TEST_F(ConstructionFlowTest, LeavingRightAfterStartingAsksNothing) {
  app.PushScreen(-180);
  EventObject* menu = app.current;
  Act('2');
  ASSERT_EQ(app.current->type, 181);
  Act('Z');
  EXPECT_EQ(app.current, menu);
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(ConstructionFlowTest, EraseAsksForARebuildOfTheList) {
  app.PushScreen(-180);
  Act('2');
  EventObject* list = app.current;
  SetListViewOption(ctx, list, 0, 0);
  ASSERT_TRUE(BuildConstructionPresetLines(ctx, list, &app.depth, 0).ok());
  keys.Type("x"); // the new-preset line can not be removed: its warning
  Act('W', 1);
  EXPECT_EQ(app.current, list);
  EXPECT_EQ(GetListViewOption(ctx, list), 1);
}

TEST_F(ConstructionFlowTest, ChooserEnterAndMenus) {
  app.PushScreen(188);
  EventObject* chooser = app.current;
  for (int i = 1; i <= 2; ++i) {
    ScreenLine line = NewScreenLine();
    line.number = line.lineNumber = i;
    line.selected = 1;
    chooser->lines.push_back(line);
  }
  chooser->lineCount = 2;
  chooser->selectedCount = 2;
  chooser->source.locations.Set(LocationList(2));
  Act('D');
  EXPECT_EQ(app.current->type, -188);
  Reset();
  app.PushScreen(-181);
  app.PushScreen(-186);
  Act('1');
  EXPECT_EQ(app.current->type, kMainMenuType);
  app.PushScreen(182);
  app.PushScreen(-182);
  Act('4');
  EXPECT_EQ(app.current->type, 182);
}

} // namespace
} // namespace qorv
