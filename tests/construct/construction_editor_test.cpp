/*
 * Builds the preset and key lines of the construction editor from a small bank in memory and
 * compares their texts, columns and marks. The fixture and the preset list share one record, so a
 * test alters the record first and then calls a builder or refresh to see the effect. The marks on
 * the list also steer the key screen, which takes its preset from them. A further screen needs its
 * own HoldConstruction call before a builder can find the record through it.
 */
#include "construct/construction_editor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalogue/sampler_types.h"
#include "construct/construction_holder.h"
#include "internal/construction_history.h"
#include "screen/construction_screen_flags.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"

namespace qorv {
namespace {

class ConstructionEditorTest : public flowtest::FlowTest {
protected:
  // The order matters: the header is initialised for its target and the bank attached before the
  // list is made to hold the record.
  void SetUp() override {
    FlowTest::SetUp();
    record = std::make_shared<ConstructionRecord>();
    ASSERT_TRUE(InitConstructionFileHeader(ctx, 1, 0, kSamplerEmaxII, &record->header).ok());
    record->bank = NewInternalBank(ctx);
    list = PushEventObject(ctx, nullptr, &depth, kPresetListScreen);
    HoldConstruction(ctx, list, record);
  }
  void TearDown() override {
    // Screens are popped from the deepest child upwards, as a failed assertion may have left some
    // above the list. PopEventObject hands back the next one to pop.
    EventObject* top = list;
    while (top->child != nullptr) top = top->child;
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    FlowTest::TearDown();
  }
  // Returns a reference into the bank. PresetLines takes it from its last call, so no later
  // insertion can move the preset.
  InternalPreset& AddPreset(const std::string& name, int number = 0) {
    PresetNode node;
    node.preset.emplace();
    node.preset->number = number;
    node.preset->sourceNumber = number;
    node.preset->name = name;
    record->bank->presets.push_back(std::move(node));
    return *record->bank->presets.back().preset;
  }
  // Limits are read from the catalogue, so the expectations follow it instead of repeating its
  // figures.
  SamplerTypeInfo Info(SamplerType type) {
    SamplerTypeInfo info;
    EXPECT_TRUE(GetSamplerTypeInfo(ctx, type, -1, &info).ok());
    return info;
  }

  std::shared_ptr<ConstructionRecord> record;
  EventObject* list = nullptr;
  int depth = 0;
};

TEST_F(ConstructionEditorTest, AnEmptyBankShowsTheNewPresetLine) {
  ASSERT_TRUE(BuildConstructionPresetLines(ctx, list, &depth, 0).ok());
  ASSERT_EQ(list->lines.size(), 1u);
  const ScreenLine& line = list->lines[0];
  EXPECT_EQ(line.text, "(NEW PRESET)");
  EXPECT_EQ(line.selected, 1);
  EXPECT_EQ(list->selectedCount, 1);
  EXPECT_EQ(line.columns[0], "(no keys)");
  EXPECT_EQ(line.columns[1], "#Zones: 0");
  EXPECT_EQ(line.columns[2], "#Sample:0");
  EXPECT_EQ(list->columnCount, 4);
  // With 1 as the last argument the new-preset line is left out, so an empty bank gives no line
  // and no mark at all.
  ASSERT_TRUE(BuildConstructionPresetLines(ctx, list, &depth, 1).ok());
  EXPECT_TRUE(list->lines.empty());
  EXPECT_EQ(list->selectedCount, 0);
}

TEST_F(ConstructionEditorTest, PresetLines) {
  AddPreset("PRESET 0");
  AddPreset("A VERY LONG PRESET NAME", 1);
  InternalPreset& silent = AddPreset("SILENT", 2);
  InternalVoicegroup group;
  silent.voicegroups.push_back(group);
  // The preset has a voicegroup, but no key refers to it. The key range comes from the key map, so
  // the line still says that there are no keys.
  silent.keyMap.fill(0);
  ASSERT_TRUE(BuildConstructionPresetLines(ctx, list, &depth, 0).ok());
  ASSERT_EQ(list->lines.size(), 4u);
  EXPECT_EQ(list->lines[0].text, "P000 PRESET 0");
  EXPECT_EQ(list->lines[0].number, 1);
  EXPECT_EQ(list->lines[0].ownerType, kPresetListScreen);
  // The number and the 23-character name need 28 places. The text is cut to 17 characters plus
  // three dots, 20 in all.
  EXPECT_EQ(list->lines[1].text.size(), 20u);
  EXPECT_EQ(list->lines[1].text.substr(0, 12), "P001 A VERY ");
  EXPECT_EQ(list->lines[1].text.substr(17), "...");
  EXPECT_EQ(list->lines[2].columns[0], "(no keys)");
  EXPECT_EQ(list->lines[2].columns[3], "");
  EXPECT_EQ(list->lines[3].text, "(NEW PRESET)");
  // Line numbers count from 1, preset numbers in the text from 0. The new-preset line continues
  // the count, here 4 after three presets.
  EXPECT_EQ(list->lines[3].number, 4);
}

TEST_F(ConstructionEditorTest, Sp12PresetLinesNameNoSounds) {
  record->header.targetSamplerType = kSamplerSp12;
  AddPreset("DRUMS");
  ASSERT_TRUE(BuildConstructionPresetLines(ctx, list, &depth, 0).ok());
  for (const ScreenLine& line : list->lines) {
    // The wording is spread over two columns, which pushes the zone count from column 1 to column
    // 2 and the sample count to column 3. The new-preset line follows the same layout.
    EXPECT_EQ(line.columns[0], "       (no") << line.text;
    EXPECT_EQ(line.columns[1], "sounds)");
    EXPECT_EQ(line.columns[2], "#Zones: 0");
    EXPECT_EQ(line.columns[3], "#Sample:0");
  }
}

TEST_F(ConstructionEditorTest, MissingBankReasons) {
  // The reasons follow the chain from screen to bank: context set, construction, record, bank.
  // Each case cuts one link and leaves those before it intact.
  const struct {
    int reason;
    void (*damage)(CallContext&, EventObject*);
  } cases[] = {
      {1, [](CallContext& c, EventObject* s) { FreeScreenContextSet(c, s->source.contexts); }},
      {2, [](CallContext&, EventObject* s) { s->source.contexts->construction.reset(); }},
      {3, [](CallContext&, EventObject* s) { s->source.contexts->construction->record.reset(); }},
      {4, [](CallContext&, EventObject* s) { s->source.contexts->construction->record->bank.reset(); }},
  };
  for (const auto& c : cases) {
    EventObject* screen = PushEventObject(ctx, list, &depth, kPresetListScreen);
    // Every case damages a record and a screen of its own, so the fixture's list stays whole for
    // the cases after it and for TearDown.
    auto own = std::make_shared<ConstructionRecord>();
    own->bank = NewInternalBank(ctx);
    HoldConstruction(ctx, screen, own);
    c.damage(ctx, screen);
    const ResultRecord r = BuildConstructionPresetLines(ctx, screen, &depth, 0);
    EXPECT_EQ(r.code, 1211) << c.reason;
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(r.text, "No bank for construction found. Reason code " + std::to_string(c.reason) + ".");
    PopEventObject(ctx, screen, &depth);
  }
}

TEST_F(ConstructionEditorTest, KeyLinesWithBarsAndEmptyLayers) {
  AddPreset("PIANO");
  EventObject* keys182 = PushEventObject(ctx, list, &depth, kKeySelectionScreen);
  ASSERT_TRUE(BuildConstructionKeyLines(ctx, keys182, &depth, 0, *record, 0).ok());
  const SamplerTypeInfo info = Info(kSamplerEmaxII);
  // Both ends of the key range count, hence the 1 added.
  ASSERT_EQ(keys182->lines.size(), static_cast<std::size_t>(info.HighestKey - info.LowestKey + 1));
  EXPECT_EQ(keys182->columnCount, 3);
  const std::string full(8, '\xDB');
  bool natural = false, sharp = false;
  for (const ScreenLine& line : keys182->lines) {
    // The label takes 5 characters, the bar 8 and the closing stroke 1. This must hold before the
    // label is cut off.
    ASSERT_GE(line.text.size(), 14u) << line.text;
    const std::string bar = line.text.substr(5);
    if (bar == full + "|") natural = true;
    else if (bar == std::string(3, '\xDB') + "     |") sharp = true;
    else ADD_FAILURE() << "bar of " << line.text;
    EXPECT_EQ(line.columns[0], "--");
    EXPECT_EQ(line.columns[1], "P:----- ---------------");
    EXPECT_EQ(line.columns[2], "S:----- ---------------");
  }
  // Without these two checks, a builder that drew the same bar for all keys would pass.
  EXPECT_TRUE(natural);
  EXPECT_TRUE(sharp);
  // The preset index counts from 0, so 5 is beyond the single preset and is refused with a result
  // instead of being read.
  const ResultRecord r = BuildConstructionKeyLines(ctx, keys182, &depth, 0, *record, 5);
  EXPECT_EQ(r.code, 1275);
  EXPECT_EQ(r.text, "No selected preset for key area construction found.");
}

TEST_F(ConstructionEditorTest, KeyScreenFollowsTheMarkedPreset) {
  AddPreset("FIRST");
  AddPreset("SECOND", 1);
  ASSERT_TRUE(BuildConstructionPresetLines(ctx, list, &depth, 0).ok());
  // The builder sets marks itself. They are cleared by hand, and selectedCount is kept equal to
  // the marks that remain.
  for (ScreenLine& line : list->lines) line.selected = 0;
  list->lines[1].selected = 1;
  list->selectedCount = 1;
  EventObject* keys182 = PushEventObject(ctx, list, &depth, kKeySelectionScreen);
  HoldConstruction(ctx, keys182, record);
  // No preset index is passed: the screen has to find it from the mark on its parent list.
  ASSERT_TRUE(BuildConstructionKeyScreen(ctx, keys182, &depth, nullptr).ok());
  EXPECT_FALSE(keys182->lines.empty());
}

TEST_F(ConstructionEditorTest, RefreshMarksTheCurrentPresetOrTheNewLine) {
  AddPreset("FIRST", 0);
  AddPreset("SECOND", 1);
  record->selectedPreset = 1;
  int levels = -1;
  ASSERT_TRUE(RefreshConstructionScreens(ctx, list, &depth, 0, &levels, nullptr).ok());
  EXPECT_EQ(levels, 0);
  EXPECT_EQ(list->lines[1].selected, 1);
  EXPECT_EQ(list->lines[2].selected, 0);
  EXPECT_EQ(list->selectedCount, 1);
  // There is no preset 9. The refresh then marks nothing and resets the stale index to -1, so
  // later steps can't use it.
  record->selectedPreset = 9;
  ASSERT_TRUE(RefreshConstructionScreens(ctx, list, &depth, 0, &levels, nullptr).ok());
  EXPECT_EQ(list->selectedCount, 0);
  EXPECT_EQ(record->selectedPreset, -1);
  // Mode 2 marks the last line, which is the one for a new preset, although no current preset is
  // set.
  ASSERT_TRUE(RefreshConstructionScreens(ctx, list, &depth, 2, &levels, nullptr).ok());
  EXPECT_EQ(list->selectedCount, 1);
  EXPECT_EQ(list->lines.back().selected, 1);
}

TEST_F(ConstructionEditorTest, TheEditorTitlesNameTheTargetInCapitals) {
  struct Case {
    SamplerType type;
    const char* title;
  } cases[] = {
      {kSamplerEmaxII, "SELECT PRESET FOR EMAX-II BANK CONSTRUCTION"},
      {kSamplerEmulatorIII, "SELECT PRESET FOR EMULATOR-III BANK CONSTRUCTION"},
  };
  for (const Case& c : cases) {
    record->header.targetSamplerType = c.type;
    std::string screen;
    int running = 1;
    // No keys are queued, so the first read throws with the drawn screen inside. A normal return
    // would mean that the list never waited for input.
    try {
      DrawConstructionPresetList(ctx, list, &depth, &running);
      ADD_FAILURE() << "the list read no key";
    } catch (const plat::testing::ScriptExhausted& e) {
      screen = e.screen();
    }
    EXPECT_NE(screen.find(c.title), std::string::npos) << screen;
  }
}

TEST_F(ConstructionEditorTest, OneVoiceFamiliesGetTheTwoRowLegend) {
  const struct {
    SamplerType type;
    // The expected legend has one row more than there are layers: 2 layers give 3 rows, 1 layer
    // gives 2.
    int layers, rows;
  } cases[] = {{kSamplerEmaxII, 2, 3}, {kSamplerEmulatorI, 1, 2}, {kSamplerSp12, 1, 2}};
  for (const auto& c : cases) {
    record->header.targetSamplerType = c.type;
    EventObject* screen = PushEventObject(ctx, list, &depth, kKeySelectionScreen);
    HoldConstruction(ctx, screen, record);
    int shared = -1;
    EXPECT_EQ(GetEventBankSamplerFlags(ctx, screen, &shared), c.layers) << c.type;
    EXPECT_EQ(shared, Info(c.type).SharedSamples) << c.type;
    ScreenHeader header;
    InitScreenHeader(ctx, header);
    ASSERT_TRUE(DescribeEventType(ctx, screen, kKeySelectionScreen, {.form = 1}, {.header = &header}).ok());
    EXPECT_EQ(header.legendRowCount, c.rows) << c.type;
    PopEventObject(ctx, screen, &depth);
  }
  // A null screen is allowed and counts as two layers, and the output pointer may be null too.
  EXPECT_EQ(GetEventBankSamplerFlags(ctx, nullptr, nullptr), 2);
}

} // namespace
} // namespace qorv
