#include "process/selection_checks.h"

#include <string>

#include "records/location.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class SelectionChecksTest : public flowtest::FlowTest {
protected:
  EventObject screen;
  void Line(int number, int ownerType, char selected) {
    SetScreenLine(screen, number, "line");
    screen.lines.back().ownerType = ownerType;
    screen.lines.back().selected = selected;
  }
  void Disk(int imageType) {
    LocationRecord l = NewLocation(ctx);
    l.imageType = imageType;
    screen.source.locations.Set(LocationList{l});
  }
};

TEST_F(SelectionChecksTest, FloppyDisksOfOneTypeAgree) {
  Line(1, 70, 1);
  Line(2, 70, 1);
  Disk(2);
  int same = -1, type = -2;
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
    screen.lines.clear();
    screen.lineCount = 0;
    Line(1, c.owner, c.selected);
    Disk(2);
    int same = -1, type = -2;
    std::string label = "x";
    ASSERT_TRUE(GetCommonSelectionImageType(ctx, screen, &same, &type, &label).ok());
    EXPECT_EQ(same, 0) << c.owner;
    EXPECT_EQ(type, -1);
    EXPECT_TRUE(label.empty());
  }
}

TEST_F(SelectionChecksTest, AnUnknownScreenIsAnInternalFault) {
  Line(1, 12345, 1);
  int same = -1, type = -2;
  std::string label;
  const ResultRecord r = GetCommonSelectionImageType(ctx, screen, &same, &type, &label);
  EXPECT_EQ(r.code, 1532);
  EXPECT_EQ(r.severity, 'F');
}

} // namespace
} // namespace qorv
