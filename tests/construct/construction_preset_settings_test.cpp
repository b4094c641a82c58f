/*
 * Checks how the settings of a construction's preset are listed, shown as text and changed, by
 * playing typed keys into the dialogs and reading the screen text, the outcome and the bank
 * afterwards. The edit flow works on the preset line marked beforehand, while
 * ChangePresetParameter is told the preset by number. The number of recorded actions is taken
 * before a dialog and compared after it, which shows whether a change was kept as an undo step or
 * dropped.
 */
#include "catalogue/sampler_types.h"
#include "construct/construction_preset_settings.h"

#include <filesystem>

#include "construction_dialog_support.h"

namespace qorv {
namespace {

using constructiontest::ConstructionDialogTest;
using ConstructionPresetSettingsTest = ConstructionDialogTest;

TEST_F(ConstructionPresetSettingsTest, TheLayoutListHasTwelveLinesWithTheStoredCountsMarked) {
  EventObject* screen = PushEventObject(ctx, list, &depth, 113);
  std::vector<ScreenLine> attributes;
  ASSERT_TRUE(BuildKeyAreaLayoutLines(ctx, screen, &depth, 0, 0, &attributes).ok());
  ASSERT_EQ(screen->lines.size(), 12u);
  ASSERT_EQ(attributes.size(), 12u);
  EXPECT_EQ(screen->lines[0].text, "----LOWER SOUND----------------");
  EXPECT_EQ(screen->lines[1].text, "1 key areas of 24 keys each");
  EXPECT_EQ(screen->lines[5].text, "6 key areas of  4 keys each");
  EXPECT_EQ(screen->lines[6].text, "----UPPER SOUND----------------");
  EXPECT_EQ(attributes[0].selected, 3);
  EXPECT_EQ(attributes[6].selected, 3);
  EXPECT_EQ(attributes[1].selected, 1);
  EXPECT_EQ(attributes[11].selected, 2);
  EXPECT_EQ(attributes[8].columns[0], "4");
  // A stored 0 marks the last layout of each sound.
  EXPECT_EQ(screen->selectedCount, 2);
  EXPECT_EQ(screen->lines[5].selected, 1);
  EXPECT_EQ(screen->lines[11].selected, 1);
  ASSERT_TRUE(BuildKeyAreaLayoutLines(ctx, screen, &depth, 2, 4, &attributes).ok());
  EXPECT_EQ(screen->lines[2].selected, 1);
  EXPECT_EQ(screen->lines[10].selected, 1);
}

TEST_F(ConstructionPresetSettingsTest, ThePositionIsShownWithThreeDigits) {
  InternalPreset& p = AddPreset("GRAND", 7, 7);
  // The number is shown as it is stored, counted from 0, and filled up to three digits.
  std::string text;
  ASSERT_TRUE(FormatPresetParameter(ctx, p, kPresetParameterPosition, &text).ok());
  EXPECT_EQ(text, "P007");
  ASSERT_TRUE(FormatPresetParameter(ctx, p, kPresetParameterName, &text).ok());
  EXPECT_EQ(text, "GRAND");
}

TEST_F(ConstructionPresetSettingsTest, TheNewPresetLineHasNoSettings) {
  AddPreset("A", 0, 0);
  MarkPresetLine(0);
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionPreset(ctx, list, &depth, &status); });
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Seen("Warningcode 1230")) << keys.seen;
  EXPECT_TRUE(Seen("exist (yet)")) << keys.seen;
}

TEST_F(ConstructionPresetSettingsTest, TheSettingsListNamesTheFamilysParameters) {
  AddPreset("A", 0, 0);
  MarkPresetLine(1);
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionPreset(ctx, list, &depth, &status); });
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_TRUE(Seen("Preset Position in Bank")) << keys.seen;
  EXPECT_TRUE(Seen("P000")) << keys.seen;
  // Starting again for another family begins with a new construction, so the preset has to be
  // added and marked once more.
  Start(kSamplerEmulatorI);
  AddPreset("A", 0, 0);
  MarkPresetLine(1);
  // Without this the text of the first family would still be there, and the check that the
  // position is not listed would fail.
  keys.seen.clear();
  keys.Type("\x1b");
  Run([&] { EditConstructionPreset(ctx, list, &depth, &status); });
  EXPECT_TRUE(Seen("Number of Key Areas in Lower/Upper Sound")) << keys.seen;
  EXPECT_FALSE(Seen("Preset Position in Bank")) << keys.seen;
}

TEST_F(ConstructionPresetSettingsTest, RenamingToTheSameSafeNameChangesNothing) {
  AddPreset("PIANO", 0, 0);
  MarkPresetLine(1);
  const std::size_t steps = record->actions.size();
  keys.Type("1\r\r\x1b"); // the name line, Enter, the name entry taken as it is, ESC on the list
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionPreset(ctx, list, &depth, &status); });
  // ESC ends the list here and in the next test alike. The outcome depends on what happened before
  // it: Cancelled if nothing was changed, Done if a change was kept.
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(record->actions.size(), steps);
  EXPECT_EQ(record->bank->presets[0].preset->name, "PIANO");
  EXPECT_TRUE(Seen("The current preset name is [PIANO]")) << keys.seen;
}

TEST_F(ConstructionPresetSettingsTest, ANewNameIsOneUndoStep) {
  AddPreset("PIANO", 0, 0);
  MarkPresetLine(1);
  const std::size_t steps = record->actions.size();
  keys.Type("1\r");
  // End puts the cursor behind the old name, so the X is added to it and PIANO becomes PIANOX.
  keys.Press(plat::Key::End);
  keys.Type("X\r\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionPreset(ctx, list, &depth, &status); });
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(record->bank->presets[0].preset->name, "PIANOX");
  EXPECT_EQ(record->actions.size(), steps + 1);
}

// When the validation refuses the change of the last marked parameter, the
// changes accepted before it in the same pass go too.
TEST_F(ConstructionPresetSettingsTest, ARefusedLastChangeDropsThePassesEarlierChanges) {
  const std::filesystem::path wav = AddSampleOfWav("REFUSED_LAST.WAV");
  AddPreset("PIANO", 0, 0);
  AddPreset("ORGAN", 1, 1);
  MarkPresetLine(1);
  const std::size_t steps = record->actions.size();
  // The WAV file is away from the time the position list appears until the warning is shown. The
  // new name is therefore validated with the file present, and the position change without it.
  // Keys and screen text go through this object, so the checks read its seen text.
  constructiontest::KeysHidingAFile hiding(wav, "SELECT NEW POSITION", "VALIDATION WARNING");
  hiding.Type("12\r"); // the name and the position, Enter
  hiding.Press(plat::Key::End);
  hiding.Type("X\r");    // the name PIANOX: accepted
  hiding.Type("2\r");    // the position of ORGAN: refused while the WAV file is away
  hiding.Type("x\x1b");  // past the refusal, ESC on the list
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionPreset(ctx, list, &depth, &status); });
  EXPECT_TRUE(hiding.seen.find("REFUSED_LAST.WAV") != std::string::npos) << hiding.seen;
  // Although the name was accepted on the way, the pass as a whole counts as Cancelled, and the
  // old name, the order and the number of undo steps are back.
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(PresetNames(), (std::vector<std::string>{"PIANO", "ORGAN"}));
  EXPECT_EQ(record->actions.size(), steps);
}

TEST_F(ConstructionPresetSettingsTest, MovingAPresetRenumbersByPosition) {
  struct Case {
    int from, to;
    std::vector<std::string> order;
  };
  // The moved preset ends up at the target position and those between close the gap: from 3 to 1,
  // P1 and P2 go up by one; from 1 to 3, P2 and P3 go down by one.
  const Case cases[] = {{3, 1, {"P0", "P3", "P1", "P2"}}, {1, 3, {"P0", "P2", "P3", "P1"}}};
  for (const Case& c : cases) {
    Start(kSamplerEmaxII);
    for (int i = 0; i < 4; ++i) AddPreset("P" + std::to_string(i), i, i);
    PresetParameterChange change;
    change.targetSamplerType = kSamplerEmaxII;
    change.presetNumber = c.from;
    change.code = kPresetParameterPosition;
    // The list lines count from 1 and the positions from 0, so position 1 is typed as 2.
    keys.Type(std::to_string(c.to + 1) + "\r");
    int changed = 0;
    FlowOutcome status = FlowOutcomeOf(-1);
    Run([&] { ChangePresetParameter(ctx, list, &depth, change, record.get(), &changed, &status); });
    EXPECT_EQ(status, FlowOutcome::Done);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(PresetNames(), c.order);
    // The stored numbers have to follow the new order without gaps, not just the names.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(record->bank->presets[static_cast<std::size_t>(i)].preset->number, i);
  }
}

} // namespace
} // namespace qorv
