#include "app/family_menus.h"

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/main_menu.h"
#include "app/screen_flow.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "flow_recorder.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class FamilyMenuTest : public flowtest::FlowTest {
protected:
  // Runs the handler of a menu lying on the main menu with a key and
  // describes what it did.
  struct Effect {
    int pushed = 0; // type of the screen pushed, 0 for none
    PendingFileOverview overview;
    PendingDriveSelection drive;
  };
  Effect Run(int menu, char key) {
    ApplicationState app;
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    app.PushScreen(menu);
    EventObject* before = app.current;
    app.current->key = key;
    DispatchTurn(app, TakeTurnCopy(app.current));
    Effect e;
    if (app.current != before) e.pushed = app.current->type;
    e.overview = app.fileOverview;
    e.drive = app.driveSelection;
    return e;
  }
};

TEST_F(FamilyMenuTest, OptionsPushMenus) {
  struct Case {
    int menu;
    char key;
    int pushed;
  };
  const Case cases[] = {
      {kMainMenuType, '1', -239}, {kMainMenuType, '2', -15}, {kMainMenuType, '3', -179},
      {kMainMenuType, '5', -180}, {kMainMenuType, '6', -155},
      {-239, '1', -14}, {-239, '2', -235}, {-239, '3', -166}, {-239, '4', -30}, {-239, '5', -16},
      {-239, '6', -245},
      {-14, '4', -29}, {-14, '8', -287}, {-14, '9', -153},
      {-235, '4', -238}, {-235, '9', -240},
      {-15, '6', -278}, {-15, '7', -292},
      {-16, '4', -28}, {-16, '6', -319}, {-16, '7', -320},
      {-179, '3', -180},
      {-155, '1', -215}, {-155, '2', -178}, {-155, '3', -194}, {-155, '4', -214}, {-155, '5', -177},
      {-155, '6', -270}, {-155, '7', -202}, {-155, '8', -242}, {-155, '9', -241},
  };
  for (const Case& c : cases) {
    const Effect e = Run(c.menu, c.key);
    EXPECT_EQ(e.pushed, c.pushed) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.state, kPendingNone) << c.menu << " " << c.key;
  }
}

TEST_F(FamilyMenuTest, OptionsRequestFileOverviews) {
  struct Case {
    int menu;
    char key;
    int imageType, samplerType, contents;
  };
  const Case cases[] = {
      {kMainMenuType, '4', 23, -2, 1},
      {-14, '1', 1, -2, 0}, {-14, '2', 0, -2, 0}, {-14, '3', 10, 0, 0}, {-14, '6', 42, -2, 0},
      {-14, '7', 46, -2, 0},
      {-287, '1', 24, -2, 0},
      {-235, '1', 38, -2, 0}, {-235, '2', 37, -2, 0}, {-235, '3', 10, 1, 0}, {-235, '6', 43, -2, 0},
      {-235, '7', 47, -2, 0},
      {-15, '1', 18, -2, 1}, {-15, '2', 13, -2, 1}, {-15, '3', 14, -2, 1}, {-15, '4', 17, -2, 1},
      {-15, '5', 16, -2, 1},
      {-16, '1', 21, -2, 0}, {-16, '2', 39, -2, 0}, {-16, '3', 58, -2, 0},
      {-28, '1', 20, -2, 0}, {-29, '1', 6, -2, 0}, {-238, '1', 4, -2, 0},
      {-179, '1', 7, -2, 0},
  };
  for (const Case& c : cases) {
    const Effect e = Run(c.menu, c.key);
    EXPECT_EQ(e.pushed, 0) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.state, kPendingRequested) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.imageType, c.imageType) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.samplerType, c.samplerType) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.contentsFlag, c.contents) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.screenOverride, kNoScreenOverride) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.title, "") << c.menu << " " << c.key;
  }
}

TEST_F(FamilyMenuTest, OptionsRequestDriveSelections) {
  struct Case {
    int menu;
    char key;
    int imageType, driveClass;
  };
  const Case cases[] = {{-14, '5', 5, 2}, {-287, '2', 2, 0}, {-235, '5', 3, 2}, {-235, '8', 2, 0},
                        {-15, '8', 12, 0}, {-16, '5', 19, 2}};
  for (const Case& c : cases) {
    const Effect e = Run(c.menu, c.key);
    EXPECT_EQ(e.drive.state, kPendingRequested) << c.menu << " " << c.key;
    EXPECT_EQ(e.drive.imageType, c.imageType) << c.menu << " " << c.key;
    EXPECT_EQ(e.drive.driveClass, c.driveClass) << c.menu << " " << c.key;
    EXPECT_EQ(e.drive.samplerType, kSamplerNone);
  }
}

TEST_F(FamilyMenuTest, BasicWavConversionSelectsFilesOnItsOwnScreen) {
  const Effect e = Run(-179, '2');
  EXPECT_EQ(e.overview.state, kPendingRequested);
  EXPECT_EQ(e.overview.imageType, kImageTypeWav);
  EXPECT_EQ(e.overview.screenOverride, 185);
  EXPECT_EQ(e.overview.title, "SELECT WAV FILES TO BE CONVERTED");
}

TEST_F(FamilyMenuTest, DrawingTurnAndUnknownKeysDoNothing) {
  for (const int menu : {kMainMenuType, -239, -179, -14, -287, -235, -15, -16, -28, -29, -238, -155}) {
    for (const char key : {'\0', '0', 'X'}) {
      const Effect e = Run(menu, key);
      EXPECT_EQ(e.pushed, 0) << menu;
      EXPECT_EQ(e.overview.state, kPendingNone) << menu;
      EXPECT_EQ(e.drive.state, kPendingNone) << menu;
    }
  }
}

TEST_F(FamilyMenuTest, HardDiskImageMenusCreateABlankImageOfTheirType) {
  PortSettingsTable ports{};
  const struct {
    int menu;
    std::string call;
  } cases[] = {{-28, flowrec::FormatOrCreateLine(kImageTypeEmuIIIHardDiskImage, 0, 0)},
               {-29, flowrec::FormatOrCreateLine(kImageTypeEmaxIHardDiskImage, 0, 0)},
               {-238, flowrec::FormatOrCreateLine(kImageTypeEmaxIIHardDiskImage, 0, 0)}};
  for (const auto& c : cases) {
    flowrec::RecordFlowCalls(ctx, ports.data());
    const Effect e = Run(c.menu, '2');
    EXPECT_EQ(flowrec::Calls(), c.call) << c.menu;
    EXPECT_EQ(e.pushed, 0) << c.menu;
  }
}

} // namespace
} // namespace qorv
