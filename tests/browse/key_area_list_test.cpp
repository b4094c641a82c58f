/*
 * Checks how BuildKeyAreaList turns the selected preset of a parent preset list into one line for
 * each key area, and which results it gives when that preset is empty, corrupt or absent.
 * PushLists sets up the parent and the list above it, and the tests then inspect the built lines
 * or the returned code.
 */
#include "browse/key_area_list.h"

#include <gtest/gtest.h>

#include "records/bank_record.h"
#include "base/format.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class KeyAreaListTest : public flowtest::FlowTest {
protected:
  // A preset list of two presets with the second selected, and the key area
  // list above it.
  EventObject* PushLists(const BankPreset& selected) {
    BankRecord bank;
    // A blank preset takes index 0, so the expected lines can come only from the preset that the
    // selected second line points to.
    bank.presets.push_back(BankPreset{});
    bank.presets.push_back(selected);
    ObjectLists lists;
    lists.bank.Set(bank);
    presets = PushEventObject(ctx, nullptr, &depth, 80, &lists);
    SetScreenLine(*presets, 1, "P00");
    SetScreenLine(*presets, 2, "P01");
    presets->lines[1].selected = 1;
    presets->selectedCount = 1;
    return PushEventObject(ctx, presets, &depth, 71);
  }
  void TearDown() override {
    while (depth > 0 && presets != nullptr) {
      // Screens are closed from the innermost child outwards, because tests may leave the list
      // open or pop it themselves.
      EventObject* top = presets;
      while (top->child != nullptr) top = top->child;
      if (top == presets) { PopEventObject(ctx, presets, &depth); presets = nullptr; }
      else PopEventObject(ctx, top, &depth);
    }
    FlowTest::TearDown();
  }
  static BankVoiceGroup Area(int number, int low, int high, int onTop, int fade, int primary, int secondary) {
    BankVoiceGroup g;
    g.number = number;
    g.values[0] = low, g.values[1] = high, g.values[3] = onTop, g.values[4] = fade;
    g.values[5] = primary, g.values[6] = secondary;
    return g;
  }
  int depth = 0;
  EventObject* presets = nullptr;
};

TEST_F(KeyAreaListTest, LinesOfEveryKeyArea) {
  BankPreset preset;
  preset.name = "GRAND PIANO BRIG";
  preset.params[43] = 9; // a stored count that disagrees with the list
  preset.voiceGroups = {Area(0, 0, 87, 0, 0, 1, 2), Area(1, 39, 40, 1, 6, 255, 255), Area(2, 0, 1, 0, 5, 3, 255)};
  preset.voiceGroups.push_back(Area(3, 0, 0, 0, 0, 0, 0));
  preset.voiceGroups[3].status = 98;
  preset.voiceGroups.push_back(Area(4, 0, 0, 0, 0, 0, 0));
  preset.voiceGroups[4].status = 200;
  EventObject* list = PushLists(preset);
  ResultRecord r = BuildKeyAreaList(ctx, list, &depth, 0);
  ASSERT_EQ(r.code, 0) << r.text;
  ASSERT_EQ(list->lineCount, 5);
  EXPECT_EQ(list->columnCount, 4);
  // The preset name is cut to seven characters, which makes the text 20 characters long; area
  // number 0 is shown as 001.
  EXPECT_EQ(list->lines[0].text, "KEY AREA 001-GRAND P");
  EXPECT_EQ(list->lines[0].columns[1], "PRI: V001");
  // The arrow follows the fourth value given to Area: 0 gives the > here, and 1 gives the < of the
  // second line.
  EXPECT_EQ(list->lines[0].columns[2], ">SEC: V002");
  EXPECT_EQ(list->lines[0].columns[3], "XFade OFF");
  EXPECT_EQ(list->lines[1].columns[1], "PRI: none");
  EXPECT_EQ(list->lines[1].columns[2], "<SEC: none");
  EXPECT_EQ(list->lines[1].columns[3], "");
  EXPECT_EQ(list->lines[2].columns[3], "RT Switch");
  EXPECT_EQ(list->lines[3].columns[0], "-CORRUPT-");
  EXPECT_EQ(list->lines[3].columns[1], "Error: 98");
  // The status is shown as a signed byte: 200 - 256 = -56.
  EXPECT_EQ(list->lines[4].columns[1], "Error: -56");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(list->lines[static_cast<std::size_t>(i)].number, i + 1);
    EXPECT_EQ(list->lines[static_cast<std::size_t>(i)].selected, 0);
  }
}

TEST_F(KeyAreaListTest, CorruptOrEmptyPresetFails) {
  BankPreset preset;
  EventObject* list = PushLists(preset);
  EXPECT_EQ(BuildKeyAreaList(ctx, list, &depth, 0).code, 270);
  PopEventObject(ctx, list, &depth);
  presets->source.bank->presets[1].status = 12;
  list = PushEventObject(ctx, presets, &depth, 71);
  ResultRecord r = BuildKeyAreaList(ctx, list, &depth, 0);
  // The preset still has no voice groups, so getting 346 rather than 270 shows that the bad status
  // is judged before the emptiness.
  EXPECT_EQ(r.code, 346);
  EXPECT_EQ(r.severity, 'E');
}

TEST_F(KeyAreaListTest, PresetListShorterThanItsLinesIsAnInconsistency) {
  BankPreset preset;
  EventObject* list = PushLists(preset);
  // The second line stays selected while the bank keeps one preset, so index 1 is past the end and
  // has to be reported instead of read.
  presets->source.bank->presets.resize(1);
  ResultRecord r = BuildKeyAreaList(ctx, list, &depth, 0);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find("Inconsistency error."), std::string::npos);
}

} // namespace
} // namespace qorv
