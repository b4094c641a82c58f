/*
 * Checks what one key press does on the main menu and on the sampler-family menus below it. Each
 * test feeds rows of menu, key and expected outcome to Run, which builds a fresh application
 * state, lays the menu on a main menu, sets the key and dispatches a single turn. A handler can
 * answer by pushing a screen, by leaving a pending file overview or drive selection in the
 * application state, or by calling an operation through the context. Run copies the first three
 * answers into an Effect, while operation calls are read from the recorder's log.
 */
#include "app/family_menus.h"

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/main_menu.h"
#include "app/screen_flow.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "flow_recorder.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

// Run copies the fixture's ctx into each application state it makes, so whatever a test installs
// in ctx before calling Run is what the handlers get to see.
class FamilyMenuTest : public flowtest::FlowTest {
protected:
  // Runs the handler of a menu lying on the main menu with a key and
  // describes what it did.
  struct Effect {
    int pushed = 0; // type of the screen pushed, 0 for none
    // Both requests are copied by value, because the application state they come from is local to
    // Run.
    PendingFileOverview overview;
    PendingDriveSelection drive;
  };
  // Every call works on a state of its own, so a request or screen left by one row cannot show up
  // in the next. For kMainMenuType the stack holds two main menus, which does no harm, as only
  // changes made after the push are measured.
  Effect Run(int menu, char key) {
    ApplicationState app;
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    app.PushScreen(menu);
    // Taken after the menu is pushed; taken earlier, the menu itself would be reported as a screen
    // pushed by the handler.
    EventObject* before = app.current;
    // The key has to be in the screen before TakeTurnCopy runs, since DispatchTurn is handed the
    // result of that call.
    app.current->key = key;
    DispatchTurn(app, TakeTurnCopy(app.current));
    Effect e;
    if (app.current != before) e.pushed = app.current->type;
    e.overview = app.fileOverview;
    e.drive = app.driveSelection;
    return e;
  }
};

// An option that opens a menu must not leave a file overview pending as well. '2' on the main
// menu, for example, has to give kScreenAkaiSamplerMenu together with the state kPendingNone.
TEST_F(FamilyMenuTest, OptionsPushMenus) {
  struct Case {
    int menu;
    char key;
    int pushed;
  };
  // The construction menu is reached by two routes, '5' on the main menu and '3' on the WAV format
  // menu, so both rows depend on its type.
  const Case cases[] = {
      {kMainMenuType, '1', kScreenEmuSamplerMenu},
      {kMainMenuType, '2', kScreenAkaiSamplerMenu},
      {kMainMenuType, '3', kScreenWavFormatMenu},
      {kMainMenuType, '5', kScreenConstructionMainMenu},
      {kMainMenuType, '6', kScreenPreferencesMenu},
      {kScreenEmuSamplerMenu, '1', kScreenEmaxISamplerMenu},
      {kScreenEmuSamplerMenu, '2', kScreenEmaxIISamplerMenu},
      {kScreenEmuSamplerMenu, '3', kScreenEmulatorISamplerMenu},
      {kScreenEmuSamplerMenu, '4', kScreenEmulatorIISamplerMenu},
      {kScreenEmuSamplerMenu, '5', kScreenEmulatorIIISamplerMenu},
      {kScreenEmuSamplerMenu, '6', kScreenSp12SamplerMenu},
      {kScreenEmaxISamplerMenu, '4', kScreenEmaxIHardDiskImageMenu},
      {kScreenEmaxISamplerMenu, '8', kScreenEmaxIAdditionalSamplerMenu},
      {kScreenEmaxISamplerMenu, '9', kScreenEmaxIRs422OrMidiDownloadMenu},
      {kScreenEmaxIISamplerMenu, '4', kScreenEmaxIIHardDiskImageMenu},
      {kScreenEmaxIISamplerMenu, '9', kScreenEmaxIIRs422OrMidiSampleDownloadMenu},
      {kScreenAkaiSamplerMenu, '6', kScreenAkaiFloppyDiskImageMenu},
      {kScreenAkaiSamplerMenu, '7', kScreenAkaiHxcFloppyImageMenu},
      {kScreenEmulatorIIISamplerMenu, '4', kScreenEmulatorIIIHardDiskImageMenu},
      {kScreenEmulatorIIISamplerMenu, '6', kScreenEmulatorIIIOperatingSystemMenu},
      {kScreenEmulatorIIISamplerMenu, '7', kScreenEmulatorIIIXOperatingSystemMenu},
      {kScreenWavFormatMenu, '3', kScreenConstructionMainMenu},
      {kScreenPreferencesMenu, '1', kScreenAutomationWorkflowPreferencesMenu},
      {kScreenPreferencesMenu, '2', kScreenCopyConversionPreferencesMenu},
      {kScreenPreferencesMenu, '3', kScreenLookAndFeelPreferencesMenu},
      {kScreenPreferencesMenu, '4', kScreenFileDrivePreferencesMenu},
      {kScreenPreferencesMenu, '5', kScreenCommunicationPreferencesMenu},
      {kScreenPreferencesMenu, '6', kScreenAudioPreferencesMenu},
      {kScreenPreferencesMenu, '7', kScreenReportAndLogPreferencesMenu},
      {kScreenPreferencesMenu, '8', kScreenOtherPreferencesMenu},
      {kScreenPreferencesMenu, '9', kScreenResetPreferencesMenu},
  };
  for (const Case& c : cases) {
    const Effect e = Run(c.menu, c.key);
    // Menu and key go into the message because all rows fail at the same source line.
    EXPECT_EQ(e.pushed, c.pushed) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.state, kPendingNone) << c.menu << " " << c.key;
  }
}

// These options push nothing themselves: the menu stays on top and the request waits in
// app.fileOverview.
TEST_F(FamilyMenuTest, OptionsRequestFileOverviews) {
  struct Case {
    int menu;
    char key;
    ImageType imageType;
    // Differs from kSamplerNone only in the two kImageTypeEmaxOs rows, where both Emax families
    // share the image type and the sampler type tells them apart.
    SamplerType samplerType;
    // Expected in contentsFlag: 1 for the SoundFont row and the five Akai rows, 0 for the others.
    int contents;
  };
  const Case cases[] = {
      {kMainMenuType, '4', kImageTypeSoundFontBank, kSamplerNone, 1},
      {kScreenEmaxISamplerMenu, '1', kImageTypeEmaxIBank, kSamplerNone, 0},
      {kScreenEmaxISamplerMenu, '2', kImageTypeEmaxIEmx, kSamplerNone, 0},
      {kScreenEmaxISamplerMenu, '3', kImageTypeEmaxOs, kSamplerEmaxI, 0},
      {kScreenEmaxISamplerMenu, '6', kImageTypeEmaxIFloppyImage, kSamplerNone, 0},
      {kScreenEmaxISamplerMenu, '7', kImageTypeEmaxIHxcImage, kSamplerNone, 0},
      {kScreenEmaxIAdditionalSamplerMenu, '1', kImageTypeEmaxISounddesigner, kSamplerNone, 0},
      {kScreenEmaxIISamplerMenu, '1', kImageTypeEmaxIIBank, kSamplerNone, 0},
      {kScreenEmaxIISamplerMenu, '2', kImageTypeEmaxIIEmx, kSamplerNone, 0},
      {kScreenEmaxIISamplerMenu, '3', kImageTypeEmaxOs, kSamplerEmaxII, 0},
      {kScreenEmaxIISamplerMenu, '6', kImageTypeEmaxIIFloppyImage, kSamplerNone, 0},
      {kScreenEmaxIISamplerMenu, '7', kImageTypeEmaxIIHxcImage, kSamplerNone, 0},
      {kScreenAkaiSamplerMenu, '1', kImageTypeAkaiAnyFile, kSamplerNone, 1},
      {kScreenAkaiSamplerMenu, '2', kImageTypeAkaiProgram, kSamplerNone, 1},
      {kScreenAkaiSamplerMenu, '3', kImageTypeAkaiSample, kSamplerNone, 1},
      {kScreenAkaiSamplerMenu, '4', kImageTypeAkaiDrums, kSamplerNone, 1},
      {kScreenAkaiSamplerMenu, '5', kImageTypeAkaiOs, kSamplerNone, 1},
      {kScreenEmulatorIIISamplerMenu, '1', kImageTypeEmuIIIBank, kSamplerNone, 0},
      {kScreenEmulatorIIISamplerMenu, '2', kImageTypeEmuIIIXBank, kSamplerNone, 0},
      {kScreenEmulatorIIISamplerMenu, '3', kImageTypeEsiBank, kSamplerNone, 0},
      {kScreenEmulatorIIIHardDiskImageMenu, '1', kImageTypeEmuIIIHardDiskImage, kSamplerNone, 0},
      {kScreenEmaxIHardDiskImageMenu, '1', kImageTypeEmaxIHardDiskImage, kSamplerNone, 0},
      {kScreenEmaxIIHardDiskImageMenu, '1', kImageTypeEmaxIIHardDiskImage, kSamplerNone, 0},
      {kScreenWavFormatMenu, '1', kImageTypeWav, kSamplerNone, 0},
  };
  for (const Case& c : cases) {
    const Effect e = Run(c.menu, c.key);
    EXPECT_EQ(e.pushed, 0) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.state, kPendingRequested) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.imageType, c.imageType) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.samplerType, c.samplerType) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.contentsFlag, c.contents) << c.menu << " " << c.key;
    // None of these options asks for a screen of its own; '2' on menu -179, tested further down,
    // does so with 185.
    EXPECT_EQ(e.overview.screenOverride, kNoScreenOverride) << c.menu << " " << c.key;
    EXPECT_EQ(e.overview.title, "") << c.menu << " " << c.key;
  }
}

TEST_F(FamilyMenuTest, OptionsRequestDriveSelections) {
  struct Case {
    int menu;
    char key;
    ImageType imageType;
    // 2 in the rows that ask for a hard disk, 0 in those that ask for a floppy disk.
    int driveClass;
  };
  // Both Emax families request kImageTypeEmaxFloppyDisk, and the sampler type stays kSamplerNone,
  // so the request does not tell which menu it came from.
  const Case cases[] = {{kScreenEmaxISamplerMenu, '5', kImageTypeEmaxIHardDisk, 2},  {kScreenEmaxIAdditionalSamplerMenu, '2', kImageTypeEmaxFloppyDisk, 0},
                        {kScreenEmaxIISamplerMenu, '5', kImageTypeEmaxIIHardDisk, 2}, {kScreenEmaxIISamplerMenu, '8', kImageTypeEmaxFloppyDisk, 0},
                        {kScreenAkaiSamplerMenu, '8', kImageTypeAkaiFloppyDisk, 0},  {kScreenEmulatorIIISamplerMenu, '5', kImageTypeEmuIIIHardDisk, 2}};
  for (const Case& c : cases) {
    const Effect e = Run(c.menu, c.key);
    EXPECT_EQ(e.drive.state, kPendingRequested) << c.menu << " " << c.key;
    EXPECT_EQ(e.drive.imageType, c.imageType) << c.menu << " " << c.key;
    EXPECT_EQ(e.drive.driveClass, c.driveClass) << c.menu << " " << c.key;
    EXPECT_EQ(e.drive.samplerType, kSamplerNone);
  }
}

// The image type is the same as for '1' on the WAV format menu; the screen override and the title
// are what set this request apart.
TEST_F(FamilyMenuTest, BasicWavConversionSelectsFilesOnItsOwnScreen) {
  const Effect e = Run(-179, '2');
  EXPECT_EQ(e.overview.state, kPendingRequested);
  EXPECT_EQ(e.overview.imageType, kImageTypeWav);
  EXPECT_EQ(e.overview.screenOverride, 185);
  EXPECT_EQ(e.overview.title, "SELECT WAV FILES TO BE CONVERTED");
}

TEST_F(FamilyMenuTest, DrawingTurnAndUnknownKeysDoNothing) {
  for (const int menu : {kMainMenuType, kScreenEmuSamplerMenu, kScreenWavFormatMenu, kScreenEmaxISamplerMenu,
                         kScreenEmaxIAdditionalSamplerMenu, kScreenEmaxIISamplerMenu, kScreenAkaiSamplerMenu,
                         kScreenEmulatorIIISamplerMenu, kScreenEmulatorIIIHardDiskImageMenu,
                         kScreenEmaxIHardDiskImageMenu, kScreenEmaxIIHardDiskImageMenu, kScreenPreferencesMenu}) {
    // '\0' is the key of a drawing turn, in which nothing was pressed; '0' and 'X' are keys
    // without an option on these menus.
    for (const char key : {'\0', '0', 'X'}) {
      const Effect e = Run(menu, key);
      EXPECT_EQ(e.pushed, 0) << menu;
      EXPECT_EQ(e.overview.state, kPendingNone) << menu;
      EXPECT_EQ(e.drive.state, kPendingNone) << menu;
    }
  }
}

TEST_F(FamilyMenuTest, HardDiskImageMenusCreateABlankImageOfTheirType) {
  // Declared outside the loop because the recorder is given a pointer into this table, which has
  // to stay valid through all the runs.
  PortSettingsTable ports{};
  const struct {
    int menu;
    std::string call;
  } cases[] = {{-28, flowrec::FormatOrCreateLine(kImageTypeEmuIIIHardDiskImage, 0, 0)},
               {-29, flowrec::FormatOrCreateLine(kImageTypeEmaxIHardDiskImage, 0, 0)},
               {-238, flowrec::FormatOrCreateLine(kImageTypeEmaxIIHardDiskImage, 0, 0)}};
  for (const auto& c : cases) {
    // Has to come before Run, which copies ctx into its own state. It is repeated for each row,
    // and the log is then expected to hold that row's call alone.
    flowrec::RecordFlowCalls(ctx, ports.data());
    const Effect e = Run(c.menu, '2');
    EXPECT_EQ(flowrec::Calls(), c.call) << c.menu;
    EXPECT_EQ(e.pushed, 0) << c.menu;
  }
}

} // namespace
} // namespace qorv
