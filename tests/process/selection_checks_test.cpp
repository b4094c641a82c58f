/*
 * Checks what the selected lines of a screen amount to: whether they share one image type, and
 * which locations, names and per-sampler counts they yield. The fixtures fill a screen with lines
 * and with the location and bank lists behind them, then run the check on it. Screen and outputs
 * are fixture members, so a test that loops over cases has to reset what the previous round left.
 */
#include "catalogue/image_types.h"
#include "process/selection_checks.h"

#include <string>
#include <vector>

#include "records/bank_record.h"
#include "records/location.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class SelectionChecksTest : public flowtest::FlowTest {
protected:
  EventObject screen;
  // The owner type and selection go to the last line, so a test must add its lines in ascending
  // number for them to reach the right one.
  void Line(int number, int ownerType, char selected) {
    SetScreenLine(screen, number, "line");
    screen.lines.back().ownerType = ownerType;
    screen.lines.back().selected = selected;
  }
  // Replaces the whole location list with this one entry.
  void Disk(ImageType imageType) {
    LocationRecord l = NewLocation(ctx);
    l.imageType = imageType;
    screen.source.locations.Set(LocationList{l});
  }
};

TEST_F(SelectionChecksTest, FloppyDisksOfOneTypeAgree) {
  Line(1, 70, 1);
  Line(2, 70, 1);
  Disk(kImageTypeEmaxFloppyDisk);
  int same = -1;
  ImageType type = kImageTypeNone;
  std::string label;
  ASSERT_TRUE(GetCommonSelectionImageType(ctx, screen, &same, &type, &label).ok());
  EXPECT_EQ(same, 1);
  EXPECT_EQ(type, 2);
  EXPECT_FALSE(label.empty());
}

TEST_F(SelectionChecksTest, FilesOrNoSelectionDoNotAgree) {
  struct Case {
    int owner;
    char selected;
  } cases[] = {{69, 1}, {70, 0}};
  for (const Case& c : cases) {
    // The screen is shared by the cases, so the line of the previous one has to go, and the count
    // with it.
    screen.lines.clear();
    screen.lineCount = 0;
    Line(1, c.owner, c.selected);
    Disk(kImageTypeEmaxFloppyDisk);
    int same = -1;
    ImageType type = kImageTypeNone;
    // Starts filled, so that an empty label afterwards proves the call cleared it.
    std::string label = "x";
    ASSERT_TRUE(GetCommonSelectionImageType(ctx, screen, &same, &type, &label).ok());
    EXPECT_EQ(same, 0) << c.owner;
    EXPECT_EQ(type, -1);
    EXPECT_TRUE(label.empty());
  }
}

TEST_F(SelectionChecksTest, AnUnknownScreenIsAnInternalFault) {
  Line(1, 12345, 1);
  int same = -1;
  ImageType type = kImageTypeNone;
  std::string label;
  const ResultRecord r = GetCommonSelectionImageType(ctx, screen, &same, &type, &label);
  EXPECT_EQ(r.code, 1532);
  EXPECT_EQ(r.severity, 'F');
}

// Lines of an Emax-I floppy image overview, one bank per image.
class SelectedItemsTest : public SelectionChecksTest {
protected:
  // Line n, location n and bank n belong together by position, and location and bank share the
  // name. The local list hides the fixture's member of the same name, which stays free for the
  // output.
  void Images(int count) {
    LocationList locations;
    BankList banks;
    for (int n = 1; n <= count; ++n) {
      LocationRecord l = NewLocation(ctx);
      l.imageType = kImageTypeEmaxIFloppyImage;
      l.name = "BANK" + std::to_string(n);
      locations.push_back(l);
      BankListNode b;
      b.name = l.name;
      b.samplerCode = 0;
      banks.push_back(b);
      Line(n, 273, 1);
    }
    screen.source.locations.Set(locations);
    screen.source.banks.Set(banks);
  }
  // Takes one preset number per line, -1 where no preset is chosen. The outputs are pointed at the
  // fixture's members on each call, so results are read from those.
  ResultRecord Check(const std::vector<int>& presets, int diskSelection = 0, int firstOnly = 0) {
    SelectionCheckRequest request;
    request.presetNumbers = &presets;
    request.diskSelection = diskSelection;
    request.firstOnly = firstOnly;
    out.table = &table;
    out.locations = &locations;
    out.names = &names;
    return CheckSelectedItems(ctx, screen, request, out);
  }
  SourceSamplerTable table{};
  LocationList locations;
  ItemNameList names;
  SelectionCheckOutputs out;
};

TEST_F(SelectedItemsTest, ThePresetStateOfARowTellsNoneAllOrMixed) {
  // State 0 is all -1, 1 is no -1, and 2 is a mixture in either order.
  struct Case {
    std::vector<int> presets;
    int state;
  } cases[] = {{{-1, -1}, 0}, {{0, 1}, 1}, {{0, -1}, 2}, {{-1, 1}, 2}};
  for (const Case& c : cases) {
    // Images adds to the lines already there, so without a fresh screen the second case would have
    // four.
    screen = EventObject{};
    table = SourceSamplerTable{};
    Images(2);
    const ResultRecord r = Check(c.presets);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(table[0].partSelection, c.state);
    EXPECT_EQ(table[0].itemCount, 2);
    EXPECT_EQ(out.locationCount, 2);
    EXPECT_EQ(out.nameCount, 2);
  }
}

TEST_F(SelectedItemsTest, ADiskSelectionCountsAnEmaxFloppyDiskOncePerModel) {
  Images(1);
  screen.lines.front().ownerType = 70;
  // Has to follow Images, whose location list it replaces.
  Disk(kImageTypeEmaxFloppyDisk);
  const ResultRecord r = Check({-1}, 1);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(table[0].itemCount, 1);
  EXPECT_EQ(table[1].itemCount, 1);
}

TEST_F(SelectedItemsTest, FirstOnlyCollectsTheFirstLine) {
  Images(3);
  ASSERT_TRUE(Check({-1, -1, -1}, 0, 1).ok());
  EXPECT_EQ(out.locationCount, 1);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names.front().name, "BANK1");
  // Only the collecting stops at the first line; the count still covers all three.
  EXPECT_EQ(table[0].itemCount, 3);
}

TEST_F(SelectedItemsTest, MissingRecordsAreInternalFaults) {
  Images(2);
  screen.source.banks.Set(BankList{});
  ResultRecord r = Check({-1, -1});
  EXPECT_EQ(r.code, 1572);
  EXPECT_EQ(r.severity, 'F');
  // The earlier faults stay in place, so the code returned shows which check comes first: owner
  // type, then locations, then banks.
  screen.source.locations.Set(LocationList{});
  r = Check({-1, -1});
  EXPECT_EQ(r.code, 1576);
  screen.lines.front().ownerType = 12345;
  r = Check({-1, -1});
  EXPECT_EQ(r.code, 1570);
  EXPECT_TRUE(locations.empty());
}

} // namespace
} // namespace qorv
