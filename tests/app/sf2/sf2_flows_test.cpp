#include <gtest/gtest.h>

#include <string>

#include "app/flow_handlers.h"
#include "app/main_loop.h"
#include "app/menu_texts.h"
#include "app/screen_flow.h"
#include "app/flow_recorder.h"
#include "screen/flow_test_support.h"
#include "records/sf2/sf2_records.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

class Sf2FlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  EventObject* Push(int type, int lines, int selected) {
    app.PushScreen(type);
    EventObject* s = app.current;
    s->lines.clear();
    for (int i = 1; i <= lines; ++i) {
      ScreenLine line = NewScreenLine();
      line.number = line.lineNumber = i;
      line.selected = i <= selected ? 1 : 0;
      s->lines.push_back(line);
    }
    s->lineCount = lines;
    s->selectedCount = selected;
    s->source.locations.Set(LocationList(static_cast<std::size_t>(lines)));
    s->source.contexts = NewScreenContextSet(ctx);
    return s;
  }
  std::string Act(char key, int row = 0) {
    flowrec::Log().clear();
    EventObject* before = app.current;
    app.current->key = key;
    app.current->item = row;
    DispatchTurn(app, TakeTurnCopy(app.current));
    const std::string calls = flowrec::Calls();
    if (!calls.empty()) return calls;
    if (app.current != before) return "push " + std::to_string(app.current->type);
    return "";
  }
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  ApplicationState app;
};

struct Sf2KeyCase {
  int type;
  char key;
  int row;
  const char* effect;
};

TEST_F(Sf2FlowTest, LegendSlotsReachTheirOperations) {
  const Sf2KeyCase cases[] = {
      {132, 'X', 0, "ShowSf2ObjectList P - 0"},
      {132, 'X', 1, "ShowSf2BankDetails"},
      {132, 'Y', 0, "ShowSf2ObjectList S - 0"},
      {132, 'Y', 1, "ShowSf2ObjectList I - 0"},
      {132, 'W', 0, "StartCopyConvert 0 port6"},
      {132, 'W', 1, "ChangeBankNamesInImages"},
      {132, 'V', 0, "StartCopyConvert 1 port6"},
      {132, 'V', 1, "push -164"},
      {132, 'B', 0, "StartCopyConvert 2 port6"},
      {132, 'C', 0, "StartCopyConvert 3 port6"},
      {132, 'D', 0, "push -132"},
      {138, 'X', 0, "ShowSf2PresetDetails"},
      {138, 'Y', 0, "ShowSf2ObjectList I - 0"},
      {138, 'W', 0, "ShowSf2ObjectList Z - 0"},
      {138, 'D', 0, "push -138"},
      {139, 'X', 0, "ShowSf2SampleDetails"},
      {139, 'Y', 0, "StartCopyConvert 2 port6"},
      {139, 'W', 0, "StartCopyConvert 3 port6"},
      {140, 'X', 0, "ShowSf2InstrumentDetails"},
      {140, 'Y', 0, "ShowSf2ObjectList S - 0"},
      {140, 'W', 0, "ShowSf2ObjectList Z - 0"},
      {142, 'X', 0, "ShowSf2ZoneDetails"},
      {142, 'Y', 0, "ShowSf2ObjectList I - 0"},
      {142, 'W', 0, ""},
      {143, 'X', 0, "ShowSf2ZoneDetails"},
      {143, 'Y', 0, "ShowSf2ObjectList S - 0"},
      {143, 'D', 0, "push -143"},
  };
  for (const Sf2KeyCase& c : cases) {
    Reset();
    Push(c.type, 1, 1);
    EXPECT_EQ(Act(c.key, c.row), c.effect) << c.type << " " << c.key << " row " << c.row;
  }
}

TEST_F(Sf2FlowTest, MenuOptionsReachTheirOperations) {
  const Sf2KeyCase cases[] = {
      {-132, '1', 0, "StartCopyConvert 0 port6"}, {-132, '2', 0, "StartCopyConvert 1 port6"},
      {-132, '3', 0, "StartCopyConvert 2 port6"}, {-132, '4', 0, "StartCopyConvert 3 port6"},
      {-132, '5', 0, "push -164"},                {-132, '6', 0, "ChangeBankNamesInImages"},
      {-132, '7', 0, "ShowSf2ObjectList P - 0"},  {-132, '8', 0, "ShowSf2BankDetails"},
      {-132, '9', 0, "push -352"},                {-352, '1', 0, "ShowSf2ObjectList P - 0"},
      {-352, '2', 0, "ShowSf2ObjectList S - 0"},  {-352, '3', 0, "ShowSf2ObjectList I - 0"},
      {-352, '4', 0, "ShowSf2BankDetails"},       {-138, '1', 0, "ShowSf2ObjectList Z - 0"},
      {-138, '2', 0, "ShowSf2ObjectList I - 0"},  {-138, '3', 0, "ShowSf2PresetDetails"},
      {-139, '1', 0, "StartCopyConvert 2 port6"}, {-139, '2', 0, "StartCopyConvert 3 port6"},
      {-139, '3', 0, "ShowSf2SampleDetails"},     {-140, '1', 0, "ShowSf2ObjectList Z - 0"},
      {-140, '2', 0, "ShowSf2ObjectList S - 0"},  {-140, '3', 0, "ShowSf2InstrumentDetails"},
      {-142, '1', 0, "ShowSf2ObjectList I - 0"},  {-142, '2', 0, "ShowSf2ZoneDetails"},
      {-143, '1', 0, "ShowSf2ObjectList S - 0"},  {-143, '2', 0, "ShowSf2ZoneDetails"},
  };
  for (const Sf2KeyCase& c : cases) {
    Reset();
    app.PushScreen(c.type);
    EXPECT_EQ(Act(c.key), c.effect) << c.type << " option " << c.key;
  }
}

TEST_F(Sf2FlowTest, MenusOfferTheirLastOptionsForOneSelectedLine) {
  struct MenuCase {
    int list;
    int menu;
    int two;
    int one;
  };
  for (const MenuCase& c : {MenuCase{132, -132, 6, 9}, MenuCase{139, -139, 2, 3}, MenuCase{132, -352, 4, 4}}) {
    Reset();
    EventObject* list = Push(c.list, 2, 2);
    app.PushScreen(c.menu);
    BuildMenuItems(ctx, app.current);
    EXPECT_EQ(app.current->lineCount, c.two) << c.menu;
    list->selectedCount = 1;
    list->lines[1].selected = 0;
    BuildMenuItems(ctx, app.current);
    EXPECT_EQ(app.current->lineCount, c.one) << c.menu;
  }
}

TEST_F(Sf2FlowTest, EnterHandsTheContextsToTheMenu) {
  EventObject* files = Push(132, 1, 1);
  files->source.contexts->sf2File.Set(Sf2FileContext{});
  ASSERT_EQ(Act('D'), "push -132");
  EXPECT_TRUE(app.current->source.locations);
  ASSERT_TRUE(app.current->source.contexts);
  EXPECT_TRUE(app.current->source.contexts->sf2File);
  Reset();
  Push(140, 1, 1);
  ASSERT_EQ(Act('D'), "push -140");
  EXPECT_FALSE(app.current->source.locations);
  EXPECT_TRUE(app.current->source.contexts);
}

} // namespace
} // namespace qorv
