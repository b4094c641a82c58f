/*
 * Tests the frame around the detail pages: a page is pushed over a list, filled with columns,
 * scrolled and closed, and the list must come back unchanged. SetUp supplies that list at depth 1
 * with its second line selected. Keys are queued before a call, and the console still shows the
 * last drawing after the page is popped, so its text is checked afterwards.
 */
#include "browse/detail_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "base/format.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

using namespace std::string_literals;

class DetailFrameTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    list = PushEventObject(ctx, nullptr, &depth, 80);
    for (int i = 1; i <= 3; ++i) SetScreenLine(*list, i, Format("P%02d", i));
    list->lines[1].selected = 1;
    list->selectedCount = 1;
  }
  void TearDown() override {
    PopEventObject(ctx, list, &depth);
    FlowTest::TearDown();
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  EventObject* list = nullptr;
};

TEST_F(DetailFrameTest, PageScrollsAndLeavesTheListAsItWas) {
  const auto before = list->lines;
  int seenDepth = 0;
  // 0xE0 introduces an extended key: O is End, G is Home and P is Down; Escape then closes the
  // page. Going to the end first shows that Home really returns to the top.
  keys.Type("\xe0O"s + "\xe0G" + "\xe0P" + "\x1b");
  EventObject* back = ShowDetailPage(ctx, list, &depth, "bank details", [&](DetailLines& l) {
    // The page is already on the stack while its lines are built, so the depth seen here is 2.
    seenDepth = depth;
    EXPECT_EQ(l.page().type, kDetailPageType);
    EXPECT_EQ(l.page().parent, list);
    for (int i = 1; i <= 40; ++i) l.Add(27, Format("Label %02d:", i), 10, "value");
  });
  EXPECT_EQ(back, list);
  EXPECT_EQ(seenDepth, 2);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(list->child, nullptr);
  EXPECT_EQ(keys.Remaining(), 0u);
  ASSERT_EQ(list->lines.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(list->lines[i].text, before[i].text);
    EXPECT_EQ(list->lines[i].selected, before[i].selected);
  }
  EXPECT_EQ(list->selectedCount, 1);
  // Down after Home: the page starts at its second line.
  EXPECT_TRUE(Shows("BANK DETAILS")) << console.Dump();
  EXPECT_TRUE(Shows("Label 02:"));
  EXPECT_FALSE(Shows("Label 01:"));
}

TEST_F(DetailFrameTest, LinesKeepTheirWidths) {
  EventObject* page = PushEventObject(ctx, list, &depth, kDetailPageType);
  DetailLines l(*page);
  l.Blank();
  // The arguments are pairs of width and text. "Bank Name:" is padded to 27, the long name is cut
  // to 10 ("A VERY LON"), width 0 drops its text, and "ab" is padded to 5.
  l.Add(27, "Bank Name:", 10, "A VERY LONG BANK NAME", 0, "ignored", 5, "ab");
  l.Heading("..GENERAL PARAMETERS");
  EXPECT_EQ(l.next(), 4);
  EXPECT_EQ(page->lines[0].text, " ");
  EXPECT_EQ(page->lines[1].text, "Bank Name:                 A VERY LONab   ");
  EXPECT_EQ(page->lines[2].text.size(), 79u);
  EXPECT_EQ(page->lines[2].text.substr(0, 22), "..GENERAL PARAMETERS..");
  EXPECT_EQ(page->lines[2].text.back(), '.');
  PopEventObject(ctx, page, &depth);
}

TEST_F(DetailFrameTest, TitleFitsTheLocationInto77) {
  const std::string location = "C:\\" + std::string(90, 'x') + "\\BANK.EIV";
  ASSERT_EQ(location.size(), 102u);
  const std::string head = "EMAX-II BANK 07 ON ";
  const std::string tail = "DETAILS";
  // The head takes 19 characters, the tail 7 and the blank before it 1, which leaves 50 of the 77
  // for a location of 102. It is shortened in the middle, so the drive and the file name survive.
  const std::string title = ComposeDetailTitle(ctx, head, location, tail);
  EXPECT_EQ(title.size(), 77u);
  EXPECT_EQ(title.substr(0, head.size() + 3), "EMAX-II BANK 07 ON C:\\");
  EXPECT_EQ(title.substr(title.size() - 17), "\\BANK.EIV DETAILS");
  EXPECT_EQ(ComposeDetailTitle(ctx, "bank ", "c:\\a.eii", "details"), "BANK C:\\A.EII DETAILS");
  // An empty location adds no blank of its own; the one shown comes from the head.
  EXPECT_EQ(ComposeDetailTitle(ctx, "preset p05 ", "", "details"), "PRESET P05 DETAILS");
}

TEST_F(DetailFrameTest, CorruptNoticeLeavesTheStack) {
  keys.Type("x");
  ShowCorruptItemNotice(ctx, list, &depth, "voice");
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(list->child, nullptr);
  EXPECT_TRUE(Shows("The selected voice is corrupt.")) << console.Dump();
  EXPECT_TRUE(Shows("It is not possible to show details of this voice."));
}

TEST_F(DetailFrameTest, FinishShowsAFailureAndClearsTheKey) {
  list->key = 'D';
  FlowOutcome status = FlowOutcome::Cancelled;
  keys.Type("x");
  // A failed result is shown until a key is pressed, and the list's pending key is cleared. The
  // status passed in is handed out unchanged.
  EventObject* now = FinishDetailScreen(ctx, list, &depth, MakeResult(345, 'E', "broken bank"), kDetailNothing,
                                        &status);
  EXPECT_EQ(now, list);
  EXPECT_EQ(status, kDetailNothing);
  EXPECT_EQ(list->key, 0);
  EXPECT_TRUE(Shows("broken bank")) << console.Dump();
  EXPECT_EQ(depth, 1);

  list->key = 'D';
  // A result without an error shows no notice: no key is queued for this call, and 'D' stays
  // pending on the list.
  now = FinishDetailScreen(ctx, list, &depth, InitResultRecord(), kDetailShown, &status);
  EXPECT_EQ(status, kDetailShown);
  EXPECT_EQ(list->key, 'D');
  EXPECT_EQ(FindSelectedLineIndex(*list), 1);
}

} // namespace
} // namespace qorv
