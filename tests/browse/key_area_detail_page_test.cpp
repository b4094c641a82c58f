/*
 * Builds the key area detail page from hand-filled voice groups and reads the finished lines back
 * as text. The tests rebuild it on the one event object pushed for them, so the line counts also
 * show that a new build replaces the old lines.
 */
#include "browse/key_area_detail_page.h"

#include <gtest/gtest.h>

#include "records/bank_record.h"
#include "bank/parameter_value_labels.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class KeyAreaDetailPageTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    InitParameterValueLabels();
    page = PushEventObject(ctx, nullptr, &depth, 113);
  }
  void TearDown() override {
    PopEventObject(ctx, page, &depth);
    FlowTest::TearDown();
  }
  // Counts from 1, as the expectations do: Line(4) reads lines[3]. Zero is not a valid argument.
  std::string Line(int n) const { return page->lines[static_cast<std::size_t>(n - 1)].text; }
  bool Has(const std::string& text) const {
    for (const ScreenLine& l : page->lines)
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  EventObject* page = nullptr;
};

TEST_F(KeyAreaDetailPageTest, LineFourAndVoiceLinesByFamily) {
  BankVoiceGroup area;
  area.values[5] = 3, area.values[6] = 255, area.values[4] = 2;
  area.values[9] = 7, area.values[10] = 0;
  BuildKeyAreaDetailPage(ctx, *page, area, 1);
  EXPECT_EQ(page->lineCount, 11);
  // Values start at offset 25, behind the labels; the blank line four checked further down is
  // exactly those 25 spaces.
  EXPECT_EQ(Line(2).substr(25, 3), "001");
  EXPECT_EQ(Line(4).rfind("Stereo Voice:", 0), 0u);
  EXPECT_TRUE(Has("Velocity switch"));
  EXPECT_TRUE(Has("Primary Voice on top of Secondary Voice"));
  EXPECT_NE(Line(10).find("None"), std::string::npos);

  BuildKeyAreaDetailPage(ctx, *page, area, 0);
  EXPECT_EQ(Line(4).rfind("Dual Voice:", 0), 0u);

  BuildKeyAreaDetailPage(ctx, *page, area, 5);
  EXPECT_EQ(page->lineCount, 13);
  EXPECT_EQ(Line(4), std::string(25, ' '));
  EXPECT_TRUE(Has("Non Transpose:     Enabled"));
  EXPECT_TRUE(Has("Outputchannels:    1 --> 8"));
  // Just values[6] changes, from 255 to 4, and the page grows from 13 to 15 lines.
  area.values[6] = 4;
  BuildKeyAreaDetailPage(ctx, *page, area, 5);
  EXPECT_EQ(page->lineCount, 15);
}

TEST_F(KeyAreaDetailPageTest, ValueOutsideItsNamesShowsTheNumber) {
  BankVoiceGroup area;
  area.values[4] = 77;
  area.values[2] = -3;
  BuildKeyAreaDetailPage(ctx, *page, area, 0);
  EXPECT_NE(Line(6).find("77"), std::string::npos);
  EXPECT_NE(Line(4).find("-3"), std::string::npos);
}

} // namespace
} // namespace qorv
