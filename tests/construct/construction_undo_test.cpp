/*
 * Commits named edits to a construction record and steps back and forth through them. Edit takes a
 * snapshot, changes its bank, commits it and drops it, in that order; Step then calls
 * UndoRedoConstruction and reads the outcome from the console. Both work through the list event
 * object, which holds the record and stays pushed until TearDown. Two tests without the fixture
 * check DescribeConstructionAction, which turns an action's tag into a name such as the undo
 * notices show.
 */
#include "app/program_wiring.h"
#include "catalogue/sampler_type_names.h"
#include "construct/construction_undo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "construct/construction_editor.h"
#include "construct/construction_holder.h"
#include "internal/construction_history.h"
#include "screen/flow_test_support.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// A new Emax II construction with a fresh bank, held by a preset list screen. No state is in the
// history until a test calls Edit.
class ConstructionUndoTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    record = std::make_shared<ConstructionRecord>();
    ASSERT_TRUE(InitConstructionFileHeader(ctx, 1, 0, kSamplerEmaxII, &record->header).ok());
    record->bank = NewInternalBank(ctx);
    list = PushEventObject(ctx, nullptr, &depth, kPresetListScreen);
    // The list is given the record here; undo and redo later receive only the list and find the
    // record through it.
    HoldConstruction(ctx, list, record);
  }
  void TearDown() override {
    // A call may have left a child on the list, so popping starts at the innermost object and
    // works back until none is left. This comes before the base class clears up, as popping still
    // uses ctx.
    EventObject* top = list;
    while (top->child != nullptr) top = top->child;
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    FlowTest::TearDown();
  }
  // One accepted edit tagged with the action; the bank's name tells the state.
  void Edit(const std::string& name, ConstructionAction action = {181, 'W', 0, 0}) {
    auto snapshot = TakeConstructionSnapshot(ctx, action.eventType, action.key, action.item, action.variant,
                                             record.get());
    // Only the snapshot gets the new name. The record shows it once the commit has accepted the
    // snapshot.
    snapshot->bank->name = name;
    int accepted = 0;
    const ResultRecord r = CommitConstructionSnapshot(ctx, list, &depth, list, snapshot.get(), &accepted, {1, 0});
    // Dropped before the checks, because a failing ASSERT returns from this method at once and
    // would skip it.
    DropConstructionSnapshot(ctx, snapshot);
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(accepted, 1);
  }
  // Undo (0) or redo (1) with a key for its notice; true when it was done.
  bool Step(int direction) {
    // The notice takes one key whether the step was done or refused; no key remaining proves that
    // it appeared.
    keys.Type("x");
    EventObject* after = UndoRedoConstruction(ctx, list, &depth, list, direction);
    EXPECT_EQ(after, list);
    EXPECT_EQ(keys.Remaining(), 0u);
    // The result is read from the screen: undo and redo both begin their refusal with these words.
    return !Shows("There are no actions left");
  }
  bool Shows(const std::string& text) const {
    // Rows are searched one at a time, so a text that runs over two rows is not found.
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }

  // Shared with the holder on the list, so the tests see what undo and redo do to the record.
  std::shared_ptr<ConstructionRecord> record;
  EventObject* list = nullptr;
  int depth = 0;
};

TEST_F(ConstructionUndoTest, WithoutABufferEditsStillApply) {
  // With a size of 0 no state is kept: an edit still replaces the bank, but both counts in the
  // notice stay 0.
  Prefs().UndoBufferSize = 0;
  Edit("FIRST");
  Edit("SECOND");
  EXPECT_EQ(record->bank->name, "SECOND");
  EXPECT_FALSE(Step(0));
  EXPECT_TRUE(Shows("There are no actions left which can be undone.")) << console.Dump();
  EXPECT_TRUE(Shows("(0 entries available in undo buffer, 0 in redo buffer)")) << console.Dump();
  EXPECT_FALSE(Step(1));
  EXPECT_TRUE(Shows("There are no actions left which can be redone.")) << console.Dump();
  EXPECT_EQ(record->bank->name, "SECOND");
}

TEST_F(ConstructionUndoTest, ABufferOfThreeKeepsTheLastThreeStates) {
  Prefs().UndoBufferSize = 3;
  // Of five states the last three remain: 3, 4 and 5. Three states allow two undos, from 5 to 4
  // and from 4 to 3; the third is refused and leaves state 3 in place.
  for (int n = 1; n <= 5; ++n) Edit("STATE " + std::to_string(n));
  EXPECT_TRUE(Step(0));
  EXPECT_EQ(record->bank->name, "STATE 4");
  EXPECT_TRUE(Step(0));
  EXPECT_EQ(record->bank->name, "STATE 3");
  EXPECT_FALSE(Step(0));
  EXPECT_EQ(record->bank->name, "STATE 3");
  EXPECT_TRUE(Step(1));
  EXPECT_TRUE(Step(1));
  EXPECT_EQ(record->bank->name, "STATE 5");
  EXPECT_FALSE(Step(1));
}

TEST_F(ConstructionUndoTest, AnEditAfterAnUndoDropsTheRedo) {
  Edit("ONE");
  Edit("TWO");
  EXPECT_TRUE(Step(0));
  // ONE is current again and TWO could be redone. Committing THREE puts it after ONE and discards
  // TWO, so nothing is left to redo.
  Edit("THREE");
  EXPECT_FALSE(Step(1));
  EXPECT_EQ(record->bank->name, "THREE");
}

TEST_F(ConstructionUndoTest, TheFirstStateIsNeverUndone) {
  Edit("OPENED", {188, 'X', 0, 0});
  // An undo needs an older state to return to, and the only state here is the oldest.
  EXPECT_FALSE(Step(0));
}

TEST_F(ConstructionUndoTest, UndoingACopyNamesItWithTheCounts) {
  Edit("OPENED");
  Edit("CHANGED");
  // This tag means copy preset because its third value is 1; with 0 there it would be create
  // preset.
  Edit("COPIED", {181, 'V', 1, 0});
  // The notice names the action of the state being left, COPIED. Back at CHANGED there is one
  // older state, OPENED, and one newer, which gives the counts 1 and 1. The redo returns to
  // COPIED, with none newer and two older.
  EXPECT_TRUE(Step(0));
  EXPECT_TRUE(Shows("Undo of copy preset successful.")) << console.Dump();
  EXPECT_TRUE(Shows("(1 more actions can be undone, 1 can be redone)")) << console.Dump();
  EXPECT_TRUE(Step(1));
  EXPECT_TRUE(Shows("Redo of copy preset successful.")) << console.Dump();
  EXPECT_TRUE(Shows("(0 more actions can be redone, 2 can be undone)")) << console.Dump();
  EXPECT_EQ(record->lastStepDirection, 0);
}

TEST_F(ConstructionUndoTest, ARefusedChangeKeepsTheHistory) {
  Edit("OPENED");
  auto snapshot = TakeConstructionSnapshot(ctx, 181, 'V', 1, 0, record.get());
  // A bank with 120 presets is more than the commit accepts. The refusal is no error: the result
  // stays ok and only accepted tells of it, so a caller has to look at both.
  for (int n = 0; n < 120; ++n) {
    PresetNode node;
    node.preset.emplace();
    node.preset->number = n;
    snapshot->bank->presets.push_back(std::move(node));
  }
  snapshot->bank->name = "TOO MANY";
  // Taken after the snapshot, so the comparison below covers what the refused commit itself does
  // to the history.
  const int position = record->undoPosition, count = record->snapshotCount;
  int accepted = -1;
  keys.Type("x");
  const ResultRecord r = CommitConstructionSnapshot(ctx, list, &depth, list, snapshot.get(), &accepted, {1, 0});
  DropConstructionSnapshot(ctx, snapshot);
  EXPECT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(record->bank->name, "OPENED");
  EXPECT_EQ(record->undoPosition, position);
  EXPECT_EQ(record->snapshotCount, count);
}

TEST(ConstructionActionNames, EveryRecordableTagIsNamed) {
  CallContext ctx{.services = &ProgramServices()};
  // The row and the view can change the meaning of one key: 181 with V is create preset on row 0
  // and copy preset on row 1, and 182 with B on row 1 is a bank setting in view 1 but a key area
  // setting in view 0. Event type 0 is accepted with an empty name.
  const struct {
    int eventType;
    char key;
    int row, view;
    const char* name;
  } cases[] = {
      {-180, '1', 0, 0, "create bank"},        {-180, '7', 0, 0, "create bank"},
      {-176, '3', 0, 0, "create bank"},        {181, 'D', 0, 0, "create preset"},
      {181, 'V', 0, 0, "create preset"},       {181, 'V', 1, 0, "copy preset"},
      {181, 'W', 0, 0, "change preset settings"}, {181, 'W', 1, 0, "remove preset"},
      {181, 'X', 1, 0, "change bank settings"},
      {182, 'B', 0, 1, "change key area settings"}, {182, 'B', 1, 1, "change bank settings"},
      {182, 'C', 0, 1, "change key area settings"}, {182, 'V', 0, 1, "change key area settings"},
      {182, 'V', 1, 1, "change preset settings"},   {182, 'W', 0, 1, "change key area settings"},
      {182, 'B', 1, 0, "change key area settings"}, {182, 'C', 0, 0, "change key area settings"},
      {182, 'V', 1, 0, "change key area settings"}, {182, 'W', 1, 0, "change key area settings"},
      {182, 'W', 2, 0, "change bank settings"},     {182, 'Y', 2, 0, "change preset settings"},
      {-181, '1', 0, 0, "create preset"},       {-181, '2', 0, 0, "change bank settings"},
      {-181, '3', 0, 0, "change preset settings"}, {-182, '1', 0, 0, "change key area settings"},
      {-182, '2', 0, 0, "change bank settings"}, {-182, '3', 0, 0, "change preset settings"},
      {-186, '2', 0, 0, "copy preset"},          {-186, '3', 0, 0, "remove preset"},
      {0, 'Q', 5, 5, ""},
  };
  for (const auto& c : cases) {
    // Not empty at the start, so the case that expects an empty name also proves that the name was
    // written.
    std::string name = "unset";
    const ResultRecord r = DescribeConstructionAction(ctx, 1, c.eventType, c.key, c.row, c.view, &name);
    EXPECT_TRUE(r.ok()) << c.eventType << " " << c.key << " " << c.row << " " << c.view;
    EXPECT_EQ(name, c.name) << c.eventType << " " << c.key << " " << c.row << " " << c.view;
  }
}

TEST(ConstructionActionNames, OtherCombinationsAreRefused) {
  CallContext ctx{.services = &ProgramServices()};
  std::string name;
  const ResultRecord r = DescribeConstructionAction(ctx, 1, 181, 'Q', 0, 0, &name);
  EXPECT_EQ(r.code, 1226);
  EXPECT_EQ(r.severity, 'F');
  // The bracket repeats the call's arguments: the leading 1, the event type 181, the key as its
  // character code 81 and as the letter Q, then row and view.
  EXPECT_EQ(r.text, "Action not allowed for undo/redo operations. Reason code: [1.181.81.Q.0.0]");
  // These run with row 1 and view 1. The pair 182 and C is named on row 0 in the test above, so
  // here the row alone makes it refused.
  for (const auto& c : {std::pair<int, char>{182, 'C'}, {-180, '5'}, {-186, '1'}, {181, 'B'}})
    EXPECT_EQ(DescribeConstructionAction(ctx, 2, c.first, c.second, 1, 1, &name).code, 1226) << c.first;
}

} // namespace
} // namespace qorv
