#include "browse/overview_screen.h"

#include <gtest/gtest.h>

#include "browse/overview_fixture.h"
#include "screen/overview_request.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class OverviewScreenTest : public testing::OverviewFlowTest {
protected:
  EventObject* Run(OverviewRequest& request) {
    result = InitResultRecord();
    status = -1;
    return RunOverviewScreen(ctx, menu, &depth, &request, nullptr, 0, 0, 0, 0, 0, &result, &status);
  }
  // Runs until the keys run out; the overview screen stays for a look.
  std::string RunUntilKeysRunOut(OverviewRequest& request) {
    std::string screen;
    try {
      Run(request);
      ADD_FAILURE() << "the overview ended";
    } catch (const plat::testing::ScriptExhausted& e) {
      screen = e.screen();
    }
    return screen;
  }
  // The overview screen above the menu (the lowest screen of its type).
  EventObject* Overview(int type) const {
    for (EventObject* s = menu->child; s != nullptr; s = s->child)
      if (s->type == type) return s;
    return nullptr;
  }
  OverviewRequest Choice(int imageType) {
    OverviewRequest r;
    SetupFileChoiceRequest(ctx, imageType, &r);
    return r;
  }
  ResultRecord result;
  int status = -1;
};

TEST_F(OverviewScreenTest, OverviewScreensOfTheImageTypes) {
  struct Case { int imageType, samplerType, eventType; };
  for (const Case& c : {Case{7, -2, 87}, Case{10, -2, 79}, Case{10, 1, 236}, Case{4, -2, 219}, Case{6, -2, 73},
                        Case{20, -2, 27}, Case{56, -2, 331}, Case{51, 4, 313}, Case{12, -2, 8}, Case{3, -2, 0},
                        Case{50, -2, 0}, Case{59, -2, 0}})
    EXPECT_EQ(GetOverviewTableEntry(c.imageType, c.samplerType).eventType, c.eventType) << c.imageType;
  EXPECT_TRUE(GetOverviewTableEntry(1, -2).keepsBanks);
  EXPECT_FALSE(GetOverviewTableEntry(4, -2).keepsBanks);
}

TEST_F(OverviewScreenTest, AnImageTypeWithoutOverviewIsFatal) {
  OverviewRequest r;
  SetupFileOverviewRequest(ctx, 3, &r);
  keys.Type("x");
  try {
    Run(r);
    ADD_FAILURE() << "returned";
  } catch (const plat::ProcessExit& e) {
    EXPECT_EQ(e.status, 99);
  }
  EXPECT_EQ(result.code, 1393);
  EXPECT_EQ(result.severity, 'F');
  EXPECT_EQ(result.text, "Image type 3 not supported for image overviews. QORV can not continue.");
  DropScreensAboveMenu();

  // A screen type of its own serves the type.
  SetupFileOverviewRequest(ctx, 3, &r);
  r.screenType = 219;
  r.listFiles = 0;
  r.emptyPolicy = 1;
  const std::string screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "-- CHANGE FOLDER --")) << screen;
  EXPECT_NE(Overview(219), nullptr);
}

TEST_F(OverviewScreenTest, ChoiceWithoutTheExistingFilesOffersTheSpecialLines) {
  Prefs().ShowExistingFilesOverview = 0;
  OverviewRequest r = Choice(1);
  const std::string screen = RunUntilKeysRunOut(r);
  EXPECT_TRUE(Shows(screen, "-- NEW FILE --")) << screen;
  EXPECT_TRUE(Shows(screen, "-- CHANGE FOLDER --")) << screen;
  EventObject* overview = Overview(66);
  ASSERT_NE(overview, nullptr);
  ASSERT_EQ(overview->lineCount, 2);
  EXPECT_EQ(overview->lines[0].selected, 1);  // the new-file line is preselected
  DropScreensAboveMenu();

  r = Choice(1);
  keys.Type("\r");
  EventObject* current = Run(r);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(r.newFileChosen, 1);
  EXPECT_EQ(r.chosenIndex, -1);
  EXPECT_FALSE(r.chosenFile);
  EXPECT_EQ(r.resultFolder, Win("Images\\"));
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->type, 66);  // the caller pops it
  EXPECT_EQ(current->lineCount, 0);  // the special lines are gone
}

TEST_F(OverviewScreenTest, EscWithConfirmation) {
  Prefs().ShowExistingFilesOverview = 0;
  OverviewRequest r = Choice(1);
  r.confirmCancel = 1;
  keys.Type("\x1b").Type("n").Type("\x1b").Type("y");
  EXPECT_EQ(Run(r), menu);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(menu->key, 0);
}

TEST_F(OverviewScreenTest, ACancelledFolderSelectionReselectsTheChangeFolderLine) {
  Prefs().ShowExistingFilesOverview = 0;
  OverviewRequest r = Choice(1);
  keys.Type("2\r").Type("\x1b");  // the change-folder line, then ESC in the folder selection
  RunUntilKeysRunOut(r);
  EventObject* overview = Overview(66);
  ASSERT_NE(overview, nullptr);
  ASSERT_EQ(overview->lineCount, 2);
  EXPECT_EQ(overview->lines[0].selected, 0);
  EXPECT_EQ(overview->lines[1].selected, 1);
  EXPECT_EQ(overview->child, nullptr);  // one overview screen: the first was popped for the rescan
}

} // namespace
} // namespace qorv
