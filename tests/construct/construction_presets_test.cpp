#include "catalogue/sampler_types.h"
#include "construct/construction_presets.h"

#include "construction_dialog_support.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

using constructiontest::ConstructionDialogTest;
using ConstructionPresetsTest = ConstructionDialogTest;

TEST_F(ConstructionPresetsTest, TheNewPresetLineCreatesPresetZeroInAnEmptyBank) {
  MarkPresetLine(0);
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  list->key = 'D';
  EventObject* after = nullptr;
  Run([&] { after = ManageConstructionPreset(ctx, list, &depth, kPresetActionSelect, {1, 'D', 0, 0}, &status); });
  EXPECT_EQ(after, list);
  EXPECT_EQ(status, FlowOutcome::Done);
  ASSERT_EQ(record->bank->presets.size(), 1u);
  const InternalPreset& p = *record->bank->presets[0].preset;
  EXPECT_EQ(p.number, 0);
  EXPECT_EQ(p.sourceNumber, 0);
  EXPECT_EQ(p.name, "PRESET 0");
  // selectedPreset holds the preset's sourceNumber, not its number. Both are 0 here; the test of
  // an existing preset tells them apart.
  EXPECT_EQ(record->selectedPreset, 0);
  EXPECT_TRUE(Seen("A new empty preset P00 named PRESET 0 has")) << keys.seen;
  // The given tag goes back on the list for the action started next.
  EXPECT_EQ(list->key, 'D');
  EXPECT_EQ(record->actions.back().key, 'D');
}

TEST_F(ConstructionPresetsTest, ANewPresetTakesTheLowestFreeNumberAndTheNextReference) {
  // Numbers 0, 1 and 3 are in use, so the lowest free one is 2. The references are 0, 4 and 2; the
  // new one follows the highest, 4 + 1 = 5, and does not fill the gap at 1 or 3.
  AddPreset("A", 0, 0);
  AddPreset("B", 1, 4);
  AddPreset("C", 3, 2);
  MarkPresetLine(0);
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  ManageConstructionPreset(ctx, list, &depth, kPresetActionSelect, {}, &status);
  ASSERT_EQ(status, FlowOutcome::Done);
  bool found = false;
  // The new preset is looked up by number, so the test does not depend on where in the list it was
  // put.
  for (const PresetNode& n : record->bank->presets) {
    if (n.preset->number != 2) continue;
    found = true;
    EXPECT_EQ(n.preset->sourceNumber, 5);
  }
  EXPECT_TRUE(found);
}

TEST_F(ConstructionPresetsTest, AnExistingPresetOnlyBecomesCurrent) {
  AddPreset("A", 0, 0);
  AddPreset("B", 1, 7);
  MarkPresetLine(2);
  const std::size_t steps = record->actions.size();
  FlowOutcome status = FlowOutcomeOf(-1);
  ManageConstructionPreset(ctx, list, &depth, kPresetActionSelect, {1, 'D', 0, 0}, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(record->selectedPreset, 7);
  EXPECT_EQ(record->bank->presets.size(), 2u);
  // Choosing a current preset is no edit: the tag passed in is not recorded as an action.
  EXPECT_EQ(record->actions.size(), steps);
}

TEST_F(ConstructionPresetsTest, RemovingTheLastPresetClearsTheKeyAreaCounts) {
  AddPreset("ONLY", 0, 0);
  // Both counts start above zero, so the zeros expected below must come from the removal.
  record->header.settings[3] = 2;
  record->header.settings[4] = 3;
  MarkPresetLine(1);
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  ManageConstructionPreset(ctx, list, &depth, kPresetActionRemove, {}, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(record->bank->presets.empty());
  EXPECT_EQ(record->header.settings[3], 0);
  EXPECT_EQ(record->header.settings[4], 0);
  EXPECT_TRUE(Seen("been removed from the current")) << keys.seen;
}

TEST_F(ConstructionPresetsTest, ACopyIsNamedWithoutTrailingBlanks) {
  AddPreset("PIANO   ", 0, 0);
  MarkPresetLine(1);
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  ManageConstructionPreset(ctx, list, &depth, kPresetActionCopy, {}, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(record->bank->presets.size(), 2u);
  // The expected row is centred for the name without its three blanks and ends right after it, so
  // blanks left on the name would spoil the match.
  EXPECT_TRUE(Seen(CenterText("been copied to new preset P01 named PIANO") + "\n")) << keys.seen;
}

TEST_F(ConstructionPresetsTest, RemoveAndCopyRefuseTheNewPresetLine) {
  struct Case {
    int mode;
    const char* text;
  };
  for (const Case& c : {Case{kPresetActionRemove, "Unexisting presets can not be removed."},
                        Case{kPresetActionCopy, "Unexisting presets can not be copied."}}) {
    // Both modes show the same first sentence. Without the clearing, the text left by the remove
    // case would satisfy the check of the copy case.
    keys.seen.clear();
    MarkPresetLine(0);
    keys.Type("x");
    FlowOutcome status = FlowOutcomeOf(-1);
    ManageConstructionPreset(ctx, list, &depth, c.mode, {}, &status);
    EXPECT_EQ(status, FlowOutcome::Cancelled);
    EXPECT_TRUE(Seen("You have selected a preset which does not exist yet.")) << keys.seen;
    EXPECT_TRUE(Seen(c.text)) << keys.seen;
    EXPECT_TRUE(record->bank->presets.empty());
  }
}

TEST_F(ConstructionPresetsTest, TheEmulatorINamesPresetsWithOneDigit) {
  // The sampler type decides the width of the number: the same preset 0 that is P00 in the first
  // test is P0 here.
  Start(kSamplerEmulatorI);
  AddPreset("ONLY", 0, 0);
  MarkPresetLine(1);
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  ManageConstructionPreset(ctx, list, &depth, kPresetActionRemove, {}, &status);
  EXPECT_TRUE(Seen("Preset P0 named ONLY has successfully")) << keys.seen;
}

TEST_F(ConstructionPresetsTest, StoreKeySelectionCopiesTheMarkedKeyLines) {
  AddPreset("A", 0, 0);
  record->selectedPreset = 0;
  // All flags start set, so the call has to clear the keys whose lines are not marked, not just
  // set the marked ones.
  record->selectedKeys.fill(1);
  EventObject* keyScreen = PushEventObject(ctx, list, &depth, kKeySelectionScreen, &list->source);
  ASSERT_TRUE(BuildConstructionKeyLines(ctx, keyScreen, &depth, 0, *record, 0).ok());
  StoreKeySelection(ctx, keyScreen, &depth);
  for (int k = 0; k < kConstructionKeyCount; ++k) EXPECT_EQ(record->selectedKeys[static_cast<std::size_t>(k)], 0);
  SamplerTypeInfo info;
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerEmaxII, -1, &info).ok());
  // The line at index i stands for key LowestKey + i, so index 0 sets the flag of the lowest key
  // and the next key stays 0.
  keyScreen->lines[0].selected = 1;
  StoreKeySelection(ctx, keyScreen, &depth);
  EXPECT_EQ(record->selectedKeys[static_cast<std::size_t>(info.LowestKey)], 1);
  EXPECT_EQ(record->selectedKeys[static_cast<std::size_t>(info.LowestKey + 1)], 0);
  // A line past the last key sets no flag.
  while (static_cast<int>(keyScreen->lines.size()) < kConstructionKeyCount + 4)
    keyScreen->lines.push_back(keyScreen->lines.back());
  for (ScreenLine& line : keyScreen->lines) line.selected = 1;
  StoreKeySelection(ctx, keyScreen, &depth);
  // The last flag is still reached although more lines than keys are marked.
  EXPECT_EQ(record->selectedKeys[kConstructionKeyCount - 1], 1);
}

} // namespace
} // namespace qorv
