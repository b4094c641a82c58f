/*
 * Checks the key legends that screen types offer: which key sits in which slot, its label and how
 * many selected items it needs. Header asks DescribeEventType for the header of a type, and Render
 * turns its legend into short text rows that can be compared as a whole. Some legends also depend
 * on the screens below the given object, so one test builds a small stack. Slot positions matter
 * as well as contents, which is why empty slots in front of a used one stay visible in the text.
 */
#include "screen/key_legends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen_descriptors.h"
#include "base/format.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

class LegendTest : public flowtest::FlowTest {
protected:
  ScreenHeader Header(int type, EventObject* object = nullptr, int defaultLegend = 0) {
    ScreenHeader header;
    // The object may be null, which describes the type without any stack context. A nonzero
    // defaultLegend asks for the default legend in place of the type's own.
    const ResultRecord r = DescribeEventType(
        ctx, object, type, {.form = 1, .samplerCaseMode = 1, .defaultLegend = defaultLegend}, {.header = &header});
    // This expectation does not stop the test, so after a failure the header is still returned and
    // the comparison fails as well, with the result text printed first.
    EXPECT_TRUE(r.ok()) << r.text;
    return header;
  }
};

// One text per used row: the slots as "key label min-max", "-" for an empty
// slot, trailing empty slots left out; then "rows N single S".
std::vector<std::string> Render(const ScreenHeader& h) {
  std::vector<std::string> out;
  for (int r = 0; r < kLegendRows; ++r) {
    std::vector<std::string> slots;
    for (const LegendSlot& s : h.legend[r]) {
      // A key of '-' marks an empty slot. It keeps its place in the row because a later slot's
      // position would otherwise be lost.
      if (s.key == '-') {
        slots.push_back("-");
        continue;
      }
      std::string text = Format("%c %s %d-%d", s.key, s.label.c_str(), s.minSelected, s.maxSelected);
      // Keys with a nonzero kind also carry a code, so both are shown; otherwise a wrong code
      // behind the right character would go unnoticed.
      if (s.keyKind != 0) text += Format(" (kind %d code %d)", s.keyKind, s.altKey);
      slots.push_back(text);
    }
    while (!slots.empty() && slots.back() == "-") slots.pop_back();
    // A row with nothing but empty slots yields no text, yet the header may still count it. Screen
    // 25 therefore renders as just "rows 1 single 0".
    if (slots.empty()) continue;
    std::string row;
    for (const std::string& s : slots) row += (row.empty() ? "" : "; ") + s;
    out.push_back(Format("%d: %s", r, row.c_str()));
  }
  // This summary is added last in every case, so tests can read it with back() whatever the number
  // of rows.
  out.push_back(Format("rows %d single %d", h.legendRowCount, h.selectionStyle));
  return out;
}

using Lines = std::vector<std::string>;

TEST_F(LegendTest, HardDiskImageFilesStartAtPositionTwo) {
  EXPECT_EQ(Render(Header(27)),
            (Lines{"0: -; -; D Details 1-1; B Banks 1-1; O OS 1-1; H ToHD 1-1",
                   "1: I ToHDImg 1-1; E E3Banks 1-1; X E3XBanks 1-1; J ESIBanks 1-1", "rows 2 single 1"}));
  // Positions 0 and 1 keep the bounds of an empty slot.
  const ScreenHeader h = Header(27);
  EXPECT_EQ(h.legend[0][0].label, " ");
  EXPECT_EQ(h.legend[0][1].maxSelected, 1);
  EXPECT_EQ(h.legend[0][2].key, 'D'); // slot letter 'W' of row 0 is Details
}

TEST_F(LegendTest, FolderScreenAnswersArrowKeys) {
  EXPECT_EQ(Render(Header(211)),
            (Lines{"0: U Go&Use 0-1; R Refresh 0-1; D Drive 0-1; < Parent 0-1 (kind 1 code 75); T Root 0-1; "
                   "F Factory 0-1",
                   "1: > Previous 0-1 (kind 1 code 77); O Original 0-1; V AltView 0-1", "rows 2 single 1"}));
}

TEST_F(LegendTest, OperatingSystemScreenOffersEraseOnlyUnderAHardDisk) {
  const Lines plain = {"0: Y ToOSFile 1-1; H ToHD 1-1; G ToHDImg 1-1; F ToFloppy 1-1; I ToFlpImg 1-1; "
                       "K MkFlpImg 1-1",
                       "1: X ToHxC 1-1; J MakeHxC 1-1; P ToFlpIm1 1-1; Q MkFlpIm1 1-1; U ToHxC1 1-1; "
                       "V MakeHxC1 1-1"};
  Lines without = plain;
  without.push_back("rows 2 single 1");
  EXPECT_EQ(Render(Header(237)), without);

  // A hard-disk list with one selected disk below the operating-system screen.
  int depth = 0;
  EventObject* disks = PushEventObject(ctx, nullptr, &depth, 90);
  SetScreenLine(*disks, 1, "disk");
  disks->lines[0].selected = 1;
  // The test sets the line's flag and the screen's selected count by hand and has to keep the two
  // in step, here and again when the second disk is added.
  disks->selectedCount = 1;
  EventObject* os = PushEventObject(ctx, disks, &depth, 237);
  Lines with = plain;
  with.push_back("2: E Erase 1-1");
  with.push_back("rows 3 single 1");
  // The same type 237 now gets a third row, so the row count rises from 2 to 3. The difference
  // comes from the disk screen below, reached through the object passed in.
  EXPECT_EQ(Render(Header(237, os)), with);
  EXPECT_EQ(Render(Header(314, os)).back(), "rows 2 single 1");
  // Here Erase joins the second row instead of opening a new one, so its place depends on the
  // screen type.
  EXPECT_EQ(Render(Header(68, os))[1], "1: X ToHxC 1-1; J MakeHxC 1-1; E Erase 1-1");

  // Two selected disks: no single disk context, no Erase.
  SetScreenLine(*disks, 2, "disk 2");
  disks->lines[1].selected = 1;
  disks->selectedCount = 2;
  EXPECT_EQ(Render(Header(237, os)), without);
  EXPECT_EQ(Render(Header(315, os)).back(), "rows 1 single 1");
  os = PopEventObject(ctx, os, &depth);
  PopEventObject(ctx, disks, &depth);
}

TEST_F(LegendTest, KeySelectionWithTwoVoiceLayers) {
  // Without a bank under construction the screen counts two layers and
  // shared samples.
  EXPECT_EQ(Render(Header(182)),
            (Lines{"0: U Undo 0-2; R Redo 0-2; P PRI Wav 1-2; X PRI Note 1-2; Y PRI Tran 1-2; Z PRI Tune 1-2",
                   "1: V Save 0-2; G Generate 0-2; S SEC Wav 1-2; I SEC Note 1-2; J SEC Tran 1-2; K SEC Tune 1-2",
                   "2: W Save As 0-2; D PresDetl 0-2; B BankDetl 0-2", "rows 3 single 0"}));
}

TEST_F(LegendTest, FileListAndItsDefaultLegend) {
  EXPECT_EQ(Render(Header(87)),
            (Lines{"0: C Convert 1-2; L Play 1-2; U RS Emax 1-2; W MidiEmax 1-2; V RS Emax2 1-2; X MidiEmx2 1-2",
                   "1: E RS EII 1-2; S MidiSP12 1-2", "rows 2 single 0"}));
  // The default legend narrows Play from 1-2 to 1-1 and changes the selection style from 0 to 1,
  // so it is not merely a shorter version of the type's own legend.
  EXPECT_EQ(Render(Header(87, nullptr, 1)), (Lines{"0: L Play 1-1", "rows 1 single 1"}));
}

TEST_F(LegendTest, DefaultLegends) {
  // Slots 2 and 3 are empty but Details stays in slot 4, so the gap is part of the expected
  // layout.
  EXPECT_EQ(Render(Header(17, nullptr, 1)),
            (Lines{"0: R Refresh 0-1; S ScanType 0-1; -; -; D Details 1-1", "rows 1 single 1"}));
  EXPECT_EQ(Render(Header(-26, nullptr, 1)), (Lines{"0: D Details 1-1", "rows 1 single 1"}));
  // A type without default keys still reports style 1 with no rows, unlike the menus below, which
  // report 0 for both.
  EXPECT_EQ(Render(Header(7, nullptr, 1)), (Lines{"rows 0 single 1"}));
}

TEST_F(LegendTest, ScreensWithoutKeys) {
  // One row in use whose slots are all empty.
  EXPECT_EQ(Render(Header(25)), (Lines{"rows 1 single 0"}));
  // Menus, preference screens and overview titles without legend.
  for (const int type : {kMainMenuType, -155, 155, 195, 207, 213})
    EXPECT_EQ(Render(Header(type)), (Lines{"rows 0 single 0"})) << type;
}

TEST_F(LegendTest, SameLabelOnDifferentKeys) {
  EXPECT_EQ(Header(31).legend[0][2].key, 'Y');  // Copy on a bank list
  EXPECT_EQ(Header(181).legend[1][3].key, 'C'); // Copy on the preset selection
  EXPECT_EQ(Header(181).legend[1][3].label, "Copy");
  EXPECT_EQ(Header(190).legend[1][2].label, "ToConfig");
  EXPECT_EQ(Header(330).legend[1][4].label, "ToConfig");
  EXPECT_EQ(Header(330).legend[1][4].key, 'J');
}

} // namespace
} // namespace qorv
