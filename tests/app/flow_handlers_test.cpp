/*
 * Checks which operation a key starts on the list screens and their menus. The program's
 * operations are replaced by recorders that write each call to a log, so the effect of a turn can
 * be compared as text. Push builds a screen with selected lines and matching locations, and Act
 * dispatches one turn on it and returns the logged calls, the screen pushed or the fact that the
 * screen was left. Other tests look at what a list hands to the menu it opens, at inconsistencies
 * that end the program, and at complete turns of a started application. Act empties the shared log
 * before each turn, whereas the RunTurn test lets it grow over two turns.
 */
#include "app/flow_handlers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/main_loop.h"
#include "app/menu_texts.h"
#include "app/program_wiring.h"
#include "app/screen_flow.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "flow_recorder.h"
#include "records/bank_record.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"
#include "wav/wav_records.h"

namespace qorv {
namespace {

// One application state serves a whole test, so tests that go through a table call Reset before
// each row to get back to the bare main menu.
class FlowHandlerTest : public flowtest::FlowTest {
protected:
  // The order matters: app.ctx is first copied from the fixture's ctx, and the recorders are then
  // installed in that copy. Copying afterwards would overwrite them and the handlers would no
  // longer call the recorders.
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    // The main menu is pushed without a parent, which makes it the bottom of the stack at which
    // Reset stops.
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  // Pushes a screen of the type with `lines` lines, the first `selected` of
  // them selected, and one location per line.
  EventObject* Push(int type, int lines = 0, int selected = 0) {
    // PushScreen makes the new screen current, so the pointer taken next is the one the rest of
    // the function fills and returns.
    app.PushScreen(type);
    EventObject* s = app.current;
    // Cleared so that lines and locations pair up by position, whatever lines the new screen
    // started with.
    s->lines.clear();
    LocationList locations;
    for (int i = 1; i <= lines; ++i) {
      ScreenLine line = NewScreenLine();
      line.number = line.lineNumber = i;
      line.text = "LINE " + std::to_string(i);
      line.selected = i <= selected ? 1 : 0;
      s->lines.push_back(line);
      LocationRecord l;
      l.name = line.text;
      // The same image type is used for every screen. An expected call that names another type,
      // such as kImageTypeEmaxIHardDisk, therefore cannot have taken it from this field.
      l.imageType = kImageTypeEmaxIIHardDiskImage;
      locations.push_back(l);
    }
    // Both counts are fields of their own and do not follow the lines vector. A test that adds or
    // selects lines after Push has to set them again.
    s->lineCount = lines;
    s->selectedCount = selected;
    // A screen pushed without lines, which is how the menus are pushed here, keeps whatever
    // locations PushScreen left it instead of getting an empty list.
    if (lines > 0) s->source.locations.Set(locations);
    return s;
  }
  // Runs the handler of the current screen with the key and legend row and
  // tells what it did: the calls made, else the screen pushed, else "leave"
  // when it left the screen, else "".
  std::string Act(char key, int row = 0) {
    // Without this, a key that does nothing would be reported with the calls of the turn before.
    flowrec::Log().clear();
    EventObject* before = app.current;
    app.current->key = key;
    // The legend row goes in as the screen's item and changes the meaning of a letter: 'X' on the
    // Emax-I bank files lists presets with "P" in row 0 and shows the bank details in row 1.
    app.current->item = row;
    DispatchTurn(app, TakeTurnCopy(app.current));
    const std::string calls = flowrec::Calls();
    // Calls come first, so a turn that makes a call and also changes the screen is reported by its
    // call alone.
    if (!calls.empty()) return calls;
    // The raw type is printed with its sign, as in "push -164" or "push 119". A pointer is
    // compared, so a new screen of the same type counts as pushed too.
    if (app.current != before) return "push " + std::to_string(app.current->type);
    // A handler leaves its screen by writing 'Z' into the key; the screen is still current at this
    // point, because taking it off the stack is the work of RunTurn and not of DispatchTurn. Act
    // itself should not be given 'Z', since the key set above would then read as "leave" even if
    // the handler did nothing.
    if (app.current->key == 'Z') return "leave";
    return "";
  }
  // Each console row is searched by itself, so a text that runs on into the next row is not found.
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // Only the stack is rewound. Other state, such as app.unloadAskSettings, keeps its value, and
  // pointers returned by an earlier Push refer to screens that have been popped.
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  ApplicationState app;
};

// One table row: the stack to build, the key to press and the string Act should return. LegendKeys
// leaves parent at 0 and applies selected to the screen under test itself; MenuOptions applies it
// to the parent list.
struct KeyCase {
  int parent;   // the list screen below a menu, 0 for none
  int selected; // lines selected on that list
  int type;
  char key;
  int row;
  // An empty string means that the key does nothing at all: no call, no new screen and no 'Z' in
  // the screen.
  std::string effect;
};

// Building the stack is left to the run function, because the two tables need different stacks, a
// single list in one and a list with a menu on it in the other.
void RunCases(FlowHandlerTest* t, std::initializer_list<KeyCase> cases,
              const std::function<std::string(const KeyCase&)>& run) {
  (void)t;
  // EXPECT_EQ lets the loop go on after a wrong row, so one run shows all rows that differ.
  for (const KeyCase& c : cases) EXPECT_EQ(run(c), c.effect) << c.type << " key " << c.key << " row " << c.row;
}

// Presses the legend keys on the list screens, where key and row together choose the action. The
// same slot can differ by family: row 1 'W' on a hard-disk bank list uploads for Emax-I and pushes
// -164 for Emax II.
TEST_F(FlowHandlerTest, LegendKeys) {
  // The two upload lines differ only in the port entry, 0 or 3, which appears both in the port's
  // name and as the number behind it.
  const char* upload0 = "UploadItemsToSampler port0 0 0 0 0 0 1 null null";
  const char* upload3 = "UploadItemsToSampler port3 3 0 0 0 0 1 null null";
  // The overview without a particular sampler. The Emulator III disk screens also have keys that
  // name one, such as kSamplerEsi, and those rows build their own line.
  const std::string overview = flowrec::BankOverviewLine(kSamplerNone);
  const std::string os = flowrec::OsOverviewLine(kImageTypeNone);
  RunCases(
      this,
      {
          // Emax-I bank files: row 1 sends over the RS422 entries 0 and 3.
          {0, 1, kScreenEmaxIBankFileOverview, 'X', 0, "DispatchFileDetailsKey P 0 0"},
          {0, 1, kScreenEmaxIBankFileOverview, 'Y', 0, "DispatchFileDetailsKey S 0 0"},
          {0, 1, kScreenEmaxIBankFileOverview, 'W', 0, "StartCopyConvert 0 port6"},
          {0, 1, kScreenEmaxIBankFileOverview, 'C', 0, "StartCopyConvert 3 port6"},
          {0, 1, kScreenEmaxIBankFileOverview, 'X', 1, "ShowBankDetails"},
          {0, 1, kScreenEmaxIBankFileOverview, 'Y', 1, upload0},
          {0, 1, kScreenEmaxIBankFileOverview, 'W', 1, upload3},
          {0, 1, kScreenEmaxIBankFileOverview, 'V', 1, "push -164"},
          {0, 1, kScreenEmaxISounddesignerForEmaxFileOverview, 'V', 0, "StartCopyConvert 1 port6"},
          // Emax II bank files: the report sits in row 1 slot Y, the bank
          // actions keep their slots in every row.
          {0, 1, kScreenEmaxIIBankFileOverview, 'Y', 1, "push -164"},
          {0, 1, kScreenEmaxIIBankFileOverview, 'X', 1, "ShowBankDetails"},
          {0, 1, kScreenEmaxIIBankFileOverview, 'W', 1, "StartCopyConvert 0 port6"},
          {0, 1, kScreenEmaxIIBankFileOverview, 'V', 1, "StartCopyConvert 1 port6"},
          {0, 1, kScreenEmaxIIBankFileOverview, 'B', 1, "StartCopyConvert 2 port6"},
          {0, 1, kScreenEmaxIIEmxFileOverview, 'C', 2, "StartCopyConvert 3 port6"},
          {0, 1, kScreenEmaxIIEmxFileOverview, 'B', 0, "StartCopyConvert 2 port6"},
          // Hard-disk bank lists differ by family in row 1.
          {0, 1, kScreenEmaxIHardDiskBankOverview, 'W', 1, upload0},
          {0, 1, kScreenEmaxIHardDiskImageBankOverview, 'V', 1, upload3},
          {0, 1, kScreenEmaxIHardDiskBankOverview, 'B', 1, "push -164"},
          {0, 1, kScreenEmaxIHardDiskImageBankOverview, 'C', 1, "RunBankRemovalFlow 1"},
          {0, 1, kScreenEmaxIIHardDiskBankOverview, 'W', 1, "push -164"},
          {0, 1, kScreenEmaxIIHardDiskImageBankOverview, 'V', 1, "RunBankRemovalFlow 1"},
          {0, 1, kScreenEmaxIIHardDiskBankOverview, 'B', 1, ""},
          {0, 1, kScreenEmaxIHardDiskBankOverview, 'Y', 1, "ChangeBankNamesInImages"},
          {0, 1, kScreenEmaxIFloppyDiskBankOverview, 'Y', 1, "push -164"},
          {0, 1, kScreenEmaxIIFloppyDiskBankOverview, 'X', 0, "DispatchFileDetailsKey P 0 0"},
          // Floppy and HxC images.
          {0, 1, kScreenEmaxIFloppyDiskImageFileOverview, 'X', 2, flowrec::CopyProcessLine(kImageTypeEmaxFloppyDisk)},
          {0, 1, kScreenEmaxIHxcFloppyImageFileOverview, 'B', 1, flowrec::CopyProcessLine(kImageTypeEmaxIFloppyImage)},
          {0, 1, kScreenEmaxIFloppyDiskImageFileOverview, 'C', 1, flowrec::CopyProcessLine(kImageTypeEmaxIHxcImage)},
          {0, 1, kScreenEmaxIFloppyDiskImageFileOverview, 'Y', 1, "DispatchFileDetailsKey O 0 0"},
          {0, 1, kScreenEmaxIFloppyDiskImageFileOverview, 'V', 1, upload3},
          {0, 1, kScreenEmaxIFloppyDiskImageFileOverview, 'W', 2, "push -164"},
          {0, 1, kScreenEmaxIIFloppyDiskImageFileOverview, 'B', 1, flowrec::CopyProcessLine(kImageTypeEmaxFloppyDisk)},
          {0, 1, kScreenEmaxIIHxcFloppyImageFileOverview, 'W', 1,
           flowrec::CopyProcessLine(kImageTypeEmaxIIFloppyImage)},
          {0, 1, kScreenEmaxIIFloppyDiskImageFileOverview, 'C', 1, "RunOsCopyProcess"},
          {0, 1, kScreenEmaxIIFloppyDiskImageFileOverview, 'X', 2, "push -164"},
          // Floppy drives.
          {0, 1, kScreenEmaxIFloppyDiskOverview, 'X', 0, "leave"},
          {0, 0, kScreenEmaxIFloppyDiskOverview, 'Y', 0, "leave"},
          {0, 1, kScreenEmaxIFloppyDiskOverview, 'W', 0, overview},
          {0, 1, kScreenEmaxIFloppyDiskOverview, 'V', 0, os},
          {0, 1, kScreenEmaxIFloppyDiskOverview, 'W', 1, flowrec::FormatOrCreateLine(kImageTypeEmaxFloppyDisk)},
          {0, 1, kScreenEmaxIFloppyDiskOverview, 'C', 1, flowrec::CopyProcessLine(kImageTypeEmaxFloppyDisk)},
          {0, 1, kScreenEmaxIFloppyDiskOverview, 'X', 2, "RunOsCopyProcess"},
          // Hard disks and their images.
          {0, 1, kScreenEmaxIHardDiskOverview, 'Y', 1, flowrec::FormatOrCreateLine(kImageTypeEmaxIHardDisk)},
          {0, 1, kScreenEmaxIIHardDiskOverview, 'Y', 1, flowrec::FormatOrCreateLine(kImageTypeEmaxIIHardDisk)},
          {0, 1, kScreenEmaxIIHardDiskOverview, 'B', 0, "ShowDiskDetails 0 0"},
          {0, 1, kScreenEmaxIHardDiskOverview, 'C', 0, overview},
          {0, 1, kScreenEmaxIHardDiskOverview, 'V', 1, "RunDiskBackupRestore 1"},
          {0, 1, kScreenEmaxIHardDiskImageFileOverview, 'C', 0, "RunDiskBackupRestore 1"},
          {0, 1, kScreenEmaxIIHardDiskImageFileOverview, 'X', 1, "RunDiskBackupRestore 0"},
          {0, 1, kScreenEmaxIIHardDiskImageFileOverview, 'V', 0, overview},
          // Emulator III hard disks, images and banks.
          {0, 1, kScreenEmulatorIIIHardDiskOverview, 'X', 2, flowrec::BankOverviewLine(kSamplerEsi)},
          {0, 1, kScreenEmulatorIIIHardDiskOverview, 'X', 0, "leave"},
          {0, 1, kScreenEmulatorIIIHardDiskOverview, 'B', 1, flowrec::BankOverviewLine(kSamplerEmulatorIII)},
          {0, 1, kScreenEmulatorIIIHardDiskOverview, 'C', 0, overview},
          {0, 1, kScreenEmulatorIIIHardDiskOverview, 'Y', 1, flowrec::FormatOrCreateLine(kImageTypeEmuIIIHardDisk)},
          {0, 1, kScreenEmulatorIIIHardDiskImageFileOverview, 'V', 1, flowrec::BankOverviewLine(kSamplerEsi)},
          {0, 1, kScreenEmulatorIIIHardDiskImageFileOverview, 'B', 0, os},
          {0, 1, kScreenEmulatorIIIHardDiskImageFileOverview, 'X', 1, "RunDiskBackupRestore 0"},
          {0, 1, kScreenEmulatorIIIHardDiskBankOverview, 'X', 0, "ShowBankItemList P"},
          {0, 1, kScreenEmulatorIIIHardDiskImageBankOverview, 'Y', 1, "ChangeBankNamesInImages"},
          {0, 1, kScreenEmulatorIIIHardDiskBankOverview, 'W', 1, "push -164"},
          {0, 1, kScreenEmulatorIIIHardDiskImageBankOverview, 'C', 0, "StartCopyConvert 3 port6"},
          // Items of a bank.
          {0, 1, kScreenEmaxIPresetOverview, 'X', 0, "ShowPresetDetails"},
          {0, 1, kScreenEmaxIIPresetOverview, 'W', 0, "RunFileDetailsScreen K - 0 0"},
          {0, 1, kScreenEmaxIKeyAreaOverview, 'Y', 0, "RunFileDetailsScreen V - 0 0"},
          {0, 1, kScreenEmaxIIVoiceOverview, 'Y', 0, "RunFileDetailsScreen S - 0 0"},
          {0, 1, kScreenEmaxIVoiceOverview, 'X', 0, "ShowVoiceDetails"},
          {0, 1, kScreenEmaxIIKeyAreaOverview, 'X', 0, "ShowKeyAreaDetails"},
          {0, 2, kScreenEmaxISampleOverview, 'Y', 0, "StartCopyConvert 2 port6"},
          {0, 1, kScreenEmaxIISampleOverview, 'X', 0, "ShowSampleDetails"},
          // Operating systems: the keys ending in "1" write Emax-I images.
          {0, 1, kScreenEmaxIOperatingSystemFileOverview, 'Y', 0, flowrec::OsCopyFlowLine(kImageTypeEmaxIHardDisk, 0)},
          {0, 1, kScreenEmaxIOperatingSystemFileOverview, 'C', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmaxIFloppyImage, 1)},
          {0, 1, kScreenEmaxIOperatingSystemFileOverview, 'W', 1, ""},
          {0, 1, kScreenEmaxIIOperatingSystemFileOverview, 'Y', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmaxIIHardDisk, 0)},
          {0, 1, kScreenEmaxIIOperatingSystemFileOverview, 'B', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmaxIIFloppyImage, 0)},
          {0, 1, kScreenEmaxIIOperatingSystemFileOverview, 'W', 1,
           flowrec::OsCopyFlowLine(kImageTypeEmaxIFloppyImage, 0)},
          {0, 1, kScreenEmaxIIOperatingSystemFileOverview, 'C', 1, flowrec::OsCopyFlowLine(kImageTypeEmaxIHxcImage, 1)},
          {0, 1, kScreenEmaxIOperatingSystemOverview, 'W', 1, "RunBankRemovalFlow 1"},
          {0, 1, kScreenEmaxIIOperatingSystemOverview, 'X', 2, "RunBankRemovalFlow 1"},
          {0, 1, kScreenEmaxIIOperatingSystemOverview, 'V', 1, flowrec::OsCopyFlowLine(kImageTypeEmaxIFloppyImage, 1)},
          // WAV files.
          {0, 1, kScreenWavFileOverview, 'V', 0, flowrec::WavToKeyLine(2, kSamplerEmaxI, 1)},
          {0, 1, kScreenWavFileOverview, 'B', 0, flowrec::WavToKeyLine(3, kSamplerEmaxI, 0)},
          {0, 1, kScreenWavFileOverview, 'Y', 1, flowrec::WavToKeyLine(5, kSamplerSp12, 1)},
          {0, 1, kScreenWavFileOverview, 'X', 1, flowrec::WavToKeyLine(1, kSamplerEmulatorII, 0)},
          {0, 1, kScreenWavFileOverview, 'Y', 0, "PlaySelectedItems port6"},
          {0, 1, kScreenWavConversionFileOverview, 'X', 0, "PlaySelectedItems port6"},
          {0, 1, kScreenWavConversionFileOverview, 'D', 0, "ConvertSelectedFiles"},
      },
      [&](const KeyCase& c) {
        // Rows share one application state, so the screens of the row before have to go first.
        Reset();
        // The list always has two lines, of which c.selected are selected. One row uses 0 to show
        // that 'Y' leaves the floppy drive screen without a selection, and one uses 2 for a sample
        // list with everything selected.
        Push(c.type, 2, c.selected);
        return Act(c.key, c.row);
      });
}

// A menu option works on the list below the menu, so each row first lays down that list with its
// selection. Submenus such as kScreenEmaxIFloppyDiskCopyMenu are pushed straight onto the list as
// well, without the menu that would normally lie between.
TEST_F(FlowHandlerTest, MenuOptions) {
  const std::string overview = flowrec::BankOverviewLine(kSamplerNone);
  RunCases(
      this,
      {
          // The floppy drive menu.
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskMenu, '1', 0, overview},
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskMenu, '2', 0,
           flowrec::FormatOrCreateLine(kImageTypeEmaxFloppyDisk)},
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskMenu, '3', 0,
           flowrec::OsOverviewLine(kImageTypeNone)},
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskMenu, '4', 0, "StartCopyConvert 0 port6"},
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskMenu, '5', 0, "push -290"},
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskMenu, '6', 0, "StartCopyConvert 1 port6"},
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskMenu, '7', 0, "StartCopyConvert 2 port6"},
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskMenu, '8', 0, "StartCopyConvert 3 port6"},
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskMenu, '9', 0, "RunOsCopyProcess"},
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskCopyMenu, '1', 0,
           flowrec::CopyProcessLine(kImageTypeEmaxIFloppyImage)},
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskCopyMenu, '2', 0,
           flowrec::CopyProcessLine(kImageTypeEmaxIHxcImage)},
          {kScreenEmaxIFloppyDiskOverview, 1, kScreenEmaxIFloppyDiskCopyMenu, '3', 0,
           flowrec::CopyProcessLine(kImageTypeEmaxFloppyDisk)},
          // Hard disks format as their own type; backup and clone, restore.
          {kScreenEmaxIHardDiskOverview, 1, kScreenEmaxIHardDiskMenu, '2', 0,
           flowrec::FormatOrCreateLine(kImageTypeEmaxIHardDisk)},
          {kScreenEmaxIIHardDiskOverview, 1, kScreenEmaxIIHardDiskMenu, '2', 0,
           flowrec::FormatOrCreateLine(kImageTypeEmaxIIHardDisk)},
          {kScreenEmaxIHardDiskOverview, 1, kScreenEmaxIHardDiskMenu, '4', 0, "RunDiskBackupRestore 0"},
          {kScreenEmaxIHardDiskOverview, 1, kScreenEmaxIHardDiskMenu, '5', 0, "RunDiskBackupRestore 1"},
          {kScreenEmaxIHardDiskOverview, 1, kScreenEmaxIHardDiskMenu, '6', 0, "ShowDiskDetails 0 0"},
          {kScreenEmaxIHardDiskImageFileOverview, 1, kScreenEmaxIHardDiskImageFileMenu, '3', 0,
           "RunDiskBackupRestore 1"},
          {kScreenEmaxIHardDiskImageFileOverview, 1, kScreenEmaxIHardDiskImageFileMenu, '4', 0,
           "RunDiskBackupRestore 0"},
          {kScreenEmaxIIHardDiskImageFileOverview, 1, kScreenEmaxIIHardDiskImageFileMenu, '1', 0, overview},
          {kScreenEmulatorIIIHardDiskOverview, 1, kScreenEmulatorIIIHardDiskMenu, '7', 0, "RunDiskBackupRestore 0"},
          {kScreenEmulatorIIIHardDiskOverview, 1, kScreenEmulatorIIIHardDiskMenu, '8', 0, "RunDiskBackupRestore 1"},
          {kScreenEmulatorIIIHardDiskOverview, 1, kScreenEmulatorIIIHardDiskMenu, '4', 0,
           flowrec::BankOverviewLine(kSamplerEsi)},
          {kScreenEmulatorIIIHardDiskOverview, 1, kScreenEmulatorIIIHardDiskMenu, '6', 0,
           flowrec::FormatOrCreateLine(kImageTypeEmuIIIHardDisk)},
          {kScreenEmulatorIIIHardDiskImageFileOverview, 1, kScreenEmulatorIIIHardDiskImageFileMenu, '7', 0,
           "RunDiskBackupRestore 0"},
          {kScreenEmulatorIIIHardDiskImageFileOverview, 1, kScreenEmulatorIIIHardDiskImageFileMenu, '6', 0,
           "RunDiskBackupRestore 1"},
          {kScreenEmulatorIIIHardDiskImageFileOverview, 1, kScreenEmulatorIIIHardDiskImageFileMenu, '3', 0,
           flowrec::BankOverviewLine(kSamplerEmulatorIIIX)},
          {kScreenEmulatorIIIHardDiskBankOverview, 1, kScreenEmulatorIIIHardDiskBankMenu, '9', 0, "push -350"},
          {kScreenEmulatorIIIHardDiskImageBankOverview, 1, kScreenEmulatorIIIHardDiskImageBankMenu, '9', 0,
           "push -351"},
          {kScreenEmulatorIIIHardDiskImageBankOverview, 1, kScreenEmulatorIIIHardDiskImageBankMenu, '6', 0,
           "RunBankRemovalFlow 1"},
          {kScreenEmulatorIIIHardDiskBankOverview, 1, kScreenEmulatorIIIHardDiskBankDetailsMenu, '2', 0,
           "ShowBankItemList S"},
          {kScreenEmulatorIIIHardDiskImageBankOverview, 1, kScreenEmulatorIIIHardDiskImageBankDetailsMenu, '3', 0,
           "ShowBankDetails"},
          // Bank and image file menus.
          {kScreenEmaxIBankFileOverview, 1, kScreenEmaxIBankFileMenu, '5', 0, "push -161"},
          {kScreenEmaxIEmxFileOverview, 1, kScreenEmaxIEmxFileMenu, '5', 0, "push -299"},
          {kScreenEmaxISounddesignerForEmaxFileOverview, 1, kScreenEmaxISounddesignerForEmaxFileMenu, '5', 0,
           "push -162"},
          {kScreenEmaxIBankFileOverview, 1, kScreenEmaxIBankFileMenu, '6', 0, "push -164"},
          {kScreenEmaxIBankFileOverview, 1, kScreenEmaxIBankFileMenu, '9', 0, "ShowBankDetails"},
          {kScreenEmaxIIBankFileOverview, 1, kScreenEmaxIIBankFileMenu, '5', 0, "push -164"},
          {kScreenEmaxIIEmxFileOverview, 1, kScreenEmaxIIEmxFileMenu, '7', 0, "DispatchFileDetailsKey S 0 0"},
          {kScreenEmaxIFloppyDiskImageFileOverview, 1, kScreenEmaxIFloppyDiskImageFileMenu, '5', 0, "push -302"},
          {kScreenEmaxIHxcFloppyImageFileOverview, 1, kScreenEmaxIHxcFloppyImageFileMenu, '5', 0, "push -303"},
          {kScreenEmaxIFloppyDiskImageFileOverview, 1, kScreenEmaxIFloppyDiskImageFileMenu, '7', 0, "push -295"},
          {kScreenEmaxIHxcFloppyImageFileOverview, 1, kScreenEmaxIHxcFloppyImageFileMenu, '9', 0, "push -288"},
          {kScreenEmaxIIFloppyDiskImageFileOverview, 1, kScreenEmaxIIFloppyDiskImageFileMenu, '5', 0, "push -164"},
          {kScreenEmaxIIHxcFloppyImageFileOverview, 1, kScreenEmaxIIHxcFloppyImageFileMenu, '6', 0, "push -298"},
          {kScreenEmaxIIFloppyDiskImageFileOverview, 1, kScreenEmaxIIFloppyDiskImageFileMenu, '9', 0, "push -276"},
          {kScreenEmaxIIFloppyDiskImageFileOverview, 1, kScreenEmaxIIFloppyDiskImageFileMenu, '8', 0,
           "ShowBankDetails"},
          {kScreenEmaxIHxcFloppyImageFileOverview, 1, kScreenEmaxIHxcFloppyImageCopyMenu, '1', 0,
           flowrec::CopyProcessLine(kImageTypeEmaxFloppyDisk)},
          {kScreenEmaxIHxcFloppyImageFileOverview, 1, kScreenEmaxIHxcFloppyImageCopyMenu, '2', 0,
           flowrec::CopyProcessLine(kImageTypeEmaxIFloppyImage)},
          {kScreenEmaxIHxcFloppyImageFileOverview, 1, kScreenEmaxIHxcFloppyImageCopyMenu, '3', 0,
           flowrec::CopyProcessLine(kImageTypeEmaxIHxcImage)},
          {kScreenEmaxIFloppyDiskImageFileOverview, 1, kScreenEmaxIFloppyDiskImageCopyMenu, '2', 0,
           flowrec::CopyProcessLine(kImageTypeEmaxIHxcImage)},
          {kScreenEmaxIIFloppyDiskImageFileOverview, 1, kScreenEmaxIIFloppyDiskImageCopyMenu, '2', 0,
           flowrec::CopyProcessLine(kImageTypeEmaxIIHxcImage)},
          {kScreenEmaxIIHxcFloppyImageFileOverview, 1, kScreenEmaxIIHxcFloppyImageCopyMenu, '3', 0,
           flowrec::CopyProcessLine(kImageTypeEmaxIIHxcImage)},
          {kScreenEmaxIIHxcFloppyImageFileOverview, 1, kScreenEmaxIIHxcFloppyImageDetailsMenu, '3', 0,
           "DispatchFileDetailsKey O 0 0"},
          // Bank lists.
          {kScreenEmaxIFloppyDiskBankOverview, 1, kScreenEmaxIFloppyDiskBankMenu, '5', 0, "push -164"},
          {kScreenEmaxIIFloppyDiskBankOverview, 1, kScreenEmaxIIFloppyDiskBankMenu, '8', 0, "ShowBankDetails"},
          {kScreenEmaxIHardDiskBankOverview, 1, kScreenEmaxIHardDiskBankMenu, '5', 0, "push -300"},
          {kScreenEmaxIHardDiskImageBankOverview, 1, kScreenEmaxIHardDiskImageBankMenu, '5', 0, "push -301"},
          {kScreenEmaxIHardDiskBankOverview, 1, kScreenEmaxIHardDiskBankMenu, '7', 0, "RunBankRemovalFlow 1"},
          {kScreenEmaxIHardDiskImageBankOverview, 1, kScreenEmaxIHardDiskImageBankMenu, '9', 0, "push -305"},
          {kScreenEmaxIIHardDiskBankOverview, 1, kScreenEmaxIIHardDiskBankMenu, '9', 0, "push -348"},
          {kScreenEmaxIIHardDiskImageBankOverview, 1, kScreenEmaxIIHardDiskImageBankMenu, '9', 0, "push -349"},
          {kScreenEmaxIIHardDiskImageBankOverview, 1, kScreenEmaxIIHardDiskImageBankMenu, '7', 0,
           "ChangeBankNamesInImages"},
          {kScreenEmaxIHardDiskBankOverview, 1, kScreenEmaxIHardDiskBankDetailsMenu, '1', 0,
           "DispatchFileDetailsKey P 0 0"},
          // Bank items.
          {kScreenEmaxIPresetOverview, 1, kScreenEmaxIPresetMenu, '2', 0, "RunFileDetailsScreen K - 0 0"},
          {kScreenEmaxIIKeyAreaOverview, 1, kScreenEmaxIIKeyAreaMenu, '2', 0, "ShowKeyAreaDetails"},
          {kScreenEmaxIVoiceOverview, 1, kScreenEmaxIVoiceMenu, '1', 0, "RunFileDetailsScreen S - 0 0"},
          {kScreenEmaxISampleOverview, 2, kScreenEmaxIUnstoredSampleMenu, '2', 0, "StartCopyConvert 3 port6"},
          {kScreenEmaxIISampleOverview, 1, kScreenEmaxIISampleMenu, '3', 0, "ShowSampleDetails"},
          // Operating-system files.
          {kScreenEmaxIOperatingSystemFileOverview, 1, kScreenEmaxIOperatingSystemFileMenu, '3', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmaxIHardDisk, 0)},
          {kScreenEmaxIOperatingSystemFileOverview, 1, kScreenEmaxIOperatingSystemFileMenu, '8', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmaxIHxcImage, 1)},
          {kScreenEmaxIIOperatingSystemFileOverview, 1, kScreenEmaxIIOperatingSystemFileMenu, '3', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmaxIIHardDisk, 0)},
          {kScreenEmaxIIOperatingSystemFileOverview, 1, kScreenEmaxIIOperatingSystemFileMenu, '9', 0, "push -291"},
          {kScreenEmaxIIOperatingSystemFileOverview, 1, kScreenEmaxIIOsFileToFloppyImageMenu, '4', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmaxIHxcImage, 1)},
          {kScreenEmaxIIOperatingSystemOverview, 1, kScreenEmaxIIBootableFloppyImageGenerationMenu, '2', 0,
           flowrec::OsCopyFlowLine(kImageTypeEmaxIIHxcImage, 1)},
          // Reports: the option gives the form in all three menus.
          {kScreenEmaxIHardDiskBankOverview, 1, kScreenBankPresetReportMenu, '1', 0, "CreateBankOverviewReport 0"},
          {kScreenEmaxIHardDiskBankOverview, 1, kScreenBankPresetReportMenu, '2', 0, "CreateBankOverviewReport 1"},
          {kScreenEmaxIHardDiskBankOverview, 1, kScreenBankSoundReportMenu, '1', 0, "CreateBankOverviewReport 0"},
          {kScreenEmaxIHardDiskBankOverview, 1, kScreenBankSequenceReportMenu, '2', 0, "CreateBankOverviewReport 1"},
          // WAV files.
          {kScreenWavFileOverview, 1, kScreenWavFileMenu, '1', 0, "ConvertSelectedFiles"},
          {kScreenWavFileOverview, 1, kScreenWavFileMenu, '2', 0, "push -159"},
          {kScreenWavFileOverview, 1, kScreenWavFileMenu, '3', 0, flowrec::WavToKeyLine(1, kSamplerEmulatorII, 0)},
          {kScreenWavFileOverview, 1, kScreenWavFileMenu, '4', 0, flowrec::WavToKeyLine(5, kSamplerSp12, 1)},
          {kScreenWavFileOverview, 1, kScreenWavFileMenu, '5', 0, "PlaySelectedItems port6"},
      },
      [&](const KeyCase& c) {
        Reset();
        // The selection belongs to the list; the menu on top is pushed without lines.
        Push(c.parent, 2, c.selected);
        // Pushed directly and not through the list's 'D' key, whose handing over of lists has a
        // test of its own further down.
        Push(c.type);
        // The row is 0 throughout this table; on a menu the digit alone chooses the option.
        return Act(c.key, c.row);
      });
}

// The same option of an operating-system menu means different things depending on the drive screen
// two levels down. Over a hard disk, '7' on the Emax II menu pushes -324; over a floppy drive it
// starts the copy to kImageTypeEmaxIIFloppyImage. A handler that looked only at the screen
// directly below could not tell the two apart.
TEST_F(FlowHandlerTest, OperatingSystemMenusFollowTheHardDiskBelow) {
  struct Case {
    // Chooses the drive screen at the bottom of the three: hard disk if true, floppy drive if
    // false.
    bool hardDisk;
    int menu;
    char key;
    std::string effect;
  };
  const Case cases[] = {
      {true, kScreenEmaxIIOperatingSystemMenu, '7', "push -324"},
      {true, kScreenEmaxIIOperatingSystemMenu, '8', "push -323"},
      {true, kScreenEmaxIIOperatingSystemMenu, '9', "RunBankRemovalFlow 1"},
      {false, kScreenEmaxIIOperatingSystemMenu, '7', flowrec::OsCopyFlowLine(kImageTypeEmaxIIFloppyImage, 1)},
      {false, kScreenEmaxIIOperatingSystemMenu, '8', flowrec::OsCopyFlowLine(kImageTypeEmaxIIHxcImage, 1)},
      {false, kScreenEmaxIIOperatingSystemMenu, '9', "push -323"},
      {true, kScreenEmaxIIOperatingSystemMenu, '5', flowrec::OsCopyFlowLine(kImageTypeEmaxIIFloppyImage, 0)},
      {true, kScreenEmaxIOperatingSystemMenu, '9', "RunBankRemovalFlow 1"},
      {false, kScreenEmaxIOperatingSystemMenu, '9', ""},
      {false, kScreenEmaxIOperatingSystemMenu, '7', flowrec::OsCopyFlowLine(kImageTypeEmaxIFloppyImage, 1)},
  };
  for (const Case& c : cases) {
    Reset();
    // A hard disk (90) or a floppy drive (70) with its disk selected, then
    // the operating-system screen of the disk.
    Push(c.hardDisk ? kScreenEmaxIHardDiskOverview : kScreenEmaxIFloppyDiskOverview, 1, 1);
    // The operating-system screen has to be of the menu's family, but the drive screen below it is
    // an Emax-I one in every row, so only the kind of drive varies.
    Push(c.menu == kScreenEmaxIIOperatingSystemMenu ? kScreenEmaxIIOperatingSystemOverview
                                                    : kScreenEmaxIOperatingSystemOverview,
         1, 1);
    // Pushed last, which gives the order drive, operating system, menu from bottom to top.
    Push(c.menu);
    EXPECT_EQ(Act(c.key), c.effect) << c.menu << " " << c.key << " " << c.hardDisk;
    // Declared inside the loop, so the count checked below starts from an empty list for each row.
    std::vector<std::string> items;
    // The menu offers what the handler serves.
    EXPECT_TRUE(ComposeMenuItems(ctx, c.menu, true, c.hardDisk, items));
    // The Emax-I menu over a floppy drive is the one combination with eight options, which agrees
    // with the row above where '9' has no effect there. The other three combinations offer nine.
    EXPECT_EQ(items.size(), c.menu == kScreenEmaxIOperatingSystemMenu && !c.hardDisk ? 8u : 9u) << c.menu;
  }
}

// A drawing turn is a turn with key 0. In it the drive lists and their menus call for the drive
// location to be realigned, and a menu logs the same number as its list:
// kScreenEmaxIFloppyDiskMenu logs 70, the type of the floppy list below it, and not its own type.
TEST_F(FlowHandlerTest, DrawingTurnsRealignTheDriveScreens) {
  struct Case {
    // The list below a menu, or 0 when the screen under test is itself the list.
    int parent;
    int type;
    const char* effect;
  };
  const Case cases[] = {
      {0, kScreenEmaxIFloppyDiskOverview, "RealignDriveScreenLocation 70"},
      {kScreenEmaxIFloppyDiskOverview, kScreenEmaxIFloppyDiskMenu, "RealignDriveScreenLocation 70"},
      {0, kScreenEmaxIHardDiskOverview, "RealignDriveScreenLocation 90"},
      {kScreenEmaxIHardDiskOverview, kScreenEmaxIHardDiskMenu, "RealignDriveScreenLocation 90"},
      {0, kScreenEmaxIIHardDiskOverview, "RealignDriveScreenLocation 217"},
      {kScreenEmaxIIHardDiskOverview, kScreenEmaxIIHardDiskMenu, "RealignDriveScreenLocation 217"},
      {0, kScreenAkaiHardDisk, "RealignDriveScreenLocation 5"},
      {kScreenAkaiHardDisk, kScreenAkaiHardDiskMenu, "RealignDriveScreenLocation 5"},
      {0, kScreenEmulatorIIIHardDiskOverview, "RealignDriveScreenLocation 17"},
      {kScreenEmulatorIIIHardDiskOverview, kScreenEmulatorIIIHardDiskMenu, "RealignDriveScreenLocation 17"},
      {kScreenEmulatorIIIFloppyDiskOverview, kScreenEmulatorIIIFloppyDiskMenu, "RealignDriveScreenLocation 316"},
      {kScreenEmulatorIIHardDiskOverview, kScreenEmulatorIIHardDiskMenu, "RealignDriveScreenLocation 330"},
      {kScreenAkaiFloppyDiskOverview, kScreenAkaiFloppyDiskMenu, "RealignDriveScreenLocation 4"},
      // The other screens and menus do nothing in the drawing turn.
      {0, kScreenEmaxIHardDiskImageFileOverview, ""},
      {kScreenEmaxIHardDiskImageFileOverview, kScreenEmaxIHardDiskImageFileMenu, ""},
      {0, kScreenEmulatorIIIHardDiskImageFileOverview, ""},
      {kScreenEmulatorIIIHardDiskImageFileOverview, kScreenEmulatorIIIHardDiskImageFileMenu, ""},
      {0, kScreenEmaxIBankFileOverview, ""},
      {0, kScreenEmaxIFloppyDiskBankOverview, ""},
      {kScreenEmaxIFloppyDiskBankOverview, kScreenEmaxIFloppyDiskBankMenu, ""},
      {0, kScreenEmaxIIOperatingSystemOverview, ""},
      {0, kScreenWavFileOverview, ""},
      {kScreenWavFileOverview, kScreenWavFileMenu, ""},
      {0, kScreenEmaxIFloppyDiskImageFileOverview, ""},
      {kScreenEmaxIHardDiskBankOverview, kScreenBankPresetReportMenu, ""},
  };
  for (const Case& c : cases) {
    Reset();
    if (c.parent != 0) Push(c.parent, 1, 1);
    // With parent 0 this screen is the list and gets one selected line. Otherwise it is a menu and
    // stays empty, as the selection was put on the parent.
    Push(c.type, c.parent == 0 ? 1 : 0, c.parent == 0 ? 1 : 0);
    // The number 0 becomes the null character as key, not the digit '0'.
    EXPECT_EQ(Act(0), c.effect) << c.type;
  }
  // Screen -5 offers no option; only ESC leaves it.
  Reset();
  Push(kScreenAkaiHardDisk, 1, 1);
  Push(kScreenAkaiHardDiskMenu);
  EXPECT_EQ(Act('1'), "");
}

// Opens the menu of a list with 'D' and compares what arrives in the menu's source with what the
// list held. What is handed over depends on the list: banks go with bank lists, screen contexts
// with two of the drive lists, WAV records with the WAV list.
TEST_F(FlowHandlerTest, EnterHandsOverCopiesOfTheLists) {
  // A floppy bank list hands its buffer; the hard-disk lists do not.
  for (const int type : {kScreenEmaxIFloppyDiskBankOverview, kScreenEmaxIIFloppyDiskBankOverview,
                         kScreenEmaxIHardDiskBankOverview, kScreenEmaxIIHardDiskBankOverview,
                         kScreenEmaxIHardDiskImageBankOverview, kScreenEmaxIIHardDiskImageBankOverview}) {
    Reset();
    EventObject* list = Push(type, 2, 1);
    // Two banks, a device and a buffer full of sevens give the list contents that can be
    // recognised again in the menu.
    list->source.banks.Set(BankList(2));
    list->source.device.Set(NewDeviceRecord());
    // All six lists get a buffer, so an empty one in a hard-disk menu shows that it was held back
    // and not that there was none to hand over.
    list->buffer.assign(kScreenBufferSize, 7);
    // An ASSERT, because the checks below take app.current for the menu; had nothing been pushed,
    // they would compare the list with itself.
    ASSERT_EQ(Act('D'),
              "push " +
                  std::to_string(type == kScreenEmaxIFloppyDiskBankOverview        ? kScreenEmaxIFloppyDiskBankMenu
                                     : type == kScreenEmaxIIFloppyDiskBankOverview ? kScreenEmaxIIFloppyDiskBankMenu
                                     : type == kScreenEmaxIHardDiskBankOverview    ? kScreenEmaxIHardDiskBankMenu
                                     : type == kScreenEmaxIIHardDiskBankOverview   ? kScreenEmaxIIHardDiskBankMenu
                                     : type == kScreenEmaxIHardDiskImageBankOverview
                                     ? kScreenEmaxIHardDiskImageBankMenu
                                     : kScreenEmaxIIHardDiskImageBankMenu));
    EventObject* menu = app.current;
    // All three have to be present before the lines below may look inside them.
    ASSERT_TRUE(menu->source.locations && menu->source.banks && menu->source.device) << type;
    // Different pointers show that the menu has a location list of its own and does not share the
    // one of the list screen.
    EXPECT_NE(menu->source.locations.get(), list->source.locations.get());
    EXPECT_EQ(menu->source.banks->size(), 2u);
    const bool floppy = type == kScreenEmaxIFloppyDiskBankOverview || type == kScreenEmaxIIFloppyDiskBankOverview;
    EXPECT_EQ(menu->buffer.size(), floppy ? kScreenBufferSize : 0u) << type;
    if (floppy) {
      // Any index below kScreenBufferSize would serve, since the whole buffer was filled with 7.
      EXPECT_EQ(menu->buffer[100], 7);
    }
    EXPECT_FALSE(menu->source.contexts);
  }
  // Drive lists: locations and device; the Akai and Emulator III lists also
  // their contexts.
  for (const int type : {kScreenEmaxIFloppyDiskOverview, kScreenEmaxIHardDiskOverview, kScreenEmaxIIHardDiskOverview,
                         kScreenAkaiHardDisk, kScreenEmulatorIIIHardDiskOverview}) {
    Reset();
    EventObject* list = Push(type, 1, 1);
    list->source.device.Set(NewDeviceRecord());
    // Set on all five lists, so that the missing contexts in the three Emax menus are the
    // handler's choice and not an empty source.
    list->source.contexts = NewScreenContextSet(ctx);
    // Banks are put in although a drive list should not pass them on; without them the check that
    // the menu has none would prove nothing.
    list->source.banks.Set(BankList(1));
    Act('D');
    EventObject* menu = app.current;
    // The menu type is not compared here, so this line alone makes sure that 'D' did open
    // something.
    ASSERT_NE(menu, list) << type;
    EXPECT_TRUE(menu->source.locations && menu->source.device) << type;
    EXPECT_FALSE(menu->source.banks) << type;
    // Converted to a plain bool to be compared with the condition: true for the Akai and Emulator
    // III lists, false for the Emax ones.
    EXPECT_EQ(static_cast<bool>(menu->source.contexts),
              type == kScreenAkaiHardDisk || type == kScreenEmulatorIIIHardDiskOverview)
        << type;
  }
  // The WAV list hands its WAV records to its menu.
  Reset();
  EventObject* wavs = Push(kScreenWavFileOverview, 1, 1);
  // Three empty records are enough, as only their number is compared in the menu.
  wavs->source.wavRecords.Set(std::vector<WavFileRecord>(3));
  ASSERT_EQ(Act('D'), "push 119");
  ASSERT_TRUE(app.current->source.wavRecords);
  EXPECT_EQ(app.current->source.wavRecords->size(), 3u);
}

// A menu for hard-disk image files works on one image. With several selected, the location list it
// receives holds just the first of them.
TEST_F(FlowHandlerTest, ImageMenusGetOnlyTheFirstSelectedImage) {
  for (const int type : {kScreenEmaxIHardDiskImageFileOverview, kScreenEmaxIIHardDiskImageFileOverview,
                         kScreenEmulatorIIIHardDiskImageFileOverview}) {
    Reset();
    EventObject* list = Push(type, 3, 0);
    list->lines[1].selected = list->lines[2].selected = 1;
    // Push was told that nothing is selected, so the count has to follow the change by hand.
    list->selectedCount = 2;
    list->source.device.Set(NewDeviceRecord());
    Act('D');
    EventObject* menu = app.current;
    ASSERT_EQ(menu->type,
              type == kScreenEmaxIHardDiskImageFileOverview        ? kScreenEmaxIHardDiskImageFileMenu
                  : type == kScreenEmaxIIHardDiskImageFileOverview ? kScreenEmaxIIHardDiskImageFileMenu
                                                                   : kScreenEmulatorIIIHardDiskImageFileMenu);
    ASSERT_TRUE(menu->source.locations);
    // An ASSERT, since the next line reads element 0.
    ASSERT_EQ(menu->source.locations->size(), 1u);
    EXPECT_EQ((*menu->source.locations)[0].name, "LINE 2");
    EXPECT_TRUE(menu->source.device);
  }
}

// Lines and locations pair up by position, so a selected line beyond the end of the location list
// has no partner. Opening the menu must then stop the program with a message and not go on without
// an image.
TEST_F(FlowHandlerTest, ASelectedImageWithoutItsLocationIsAnInconsistency) {
  EventObject* list = Push(kScreenEmaxIHardDiskImageFileOverview, 2, 0);
  // The copied line makes three lines against two locations.
  list->lines.push_back(list->lines[0]);
  list->lines[2].selected = 1; // the third line has no location
  list->lineCount = 3;
  list->selectedCount = 1;
  // Queued before the turn, so that a key is there if the error path reads the keyboard.
  keys.Type("x");
  // The end of the program reaches the test as an exception, which leaves the console contents to
  // be examined afterwards.
  EXPECT_THROW(Act('D'), plat::ProcessExit);
  EXPECT_TRUE(Shows("Inconsistency error. No location found for the selected line.")) << console.Dump();
}

// Which menu 'D' opens on a sample list depends on the image type in the bank's location. Bank
// files, hard disks and hard-disk images lead to the plain sample menu, floppy disks and floppy
// images to the unstored one, as does a list without a bank record. The family comes from the list
// and not from the bank: an Emax-I list with kImageTypeEmaxIIBank still opens the Emax-I menu.
TEST_F(FlowHandlerTest, SampleMenuFollowsWhereTheBankLies) {
  struct Case {
    int list;
    ImageType imageType;
    int menu;
  };
  // A marker for this table only: rows with it leave source.bank unset, and the value is never
  // written into a record.
  constexpr ImageType kNoBankRecord = kImageTypeNotChosen;
  const Case cases[] = {
      {kScreenEmaxISampleOverview, kImageTypeEmaxIBank, kScreenEmaxISampleMenu},
      {kScreenEmaxISampleOverview, kImageTypeEmaxIIBank, kScreenEmaxISampleMenu},
      {kScreenEmaxISampleOverview, kImageTypeEmaxIIHardDisk, kScreenEmaxISampleMenu},
      {kScreenEmaxISampleOverview, kImageTypeEmaxIHardDisk, kScreenEmaxISampleMenu},
      {kScreenEmaxIISampleOverview, kImageTypeEmaxIIHardDiskImage, kScreenEmaxIISampleMenu},
      {kScreenEmaxIISampleOverview, kImageTypeEmaxIHardDiskImage, kScreenEmaxIISampleMenu},
      {kScreenEmaxISampleOverview, kImageTypeEmaxFloppyDisk, kScreenEmaxIUnstoredSampleMenu},
      {kScreenEmaxISampleOverview, kImageTypeEmaxIFloppyImage, kScreenEmaxIUnstoredSampleMenu},
      {kScreenEmaxIISampleOverview, kImageTypeEmaxIIFloppyImage, kScreenEmaxIIUnstoredSampleMenu},
      {kScreenEmaxISampleOverview, kNoBankRecord, kScreenEmaxIUnstoredSampleMenu},
      {kScreenEmaxIISampleOverview, kNoBankRecord, kScreenEmaxIIUnstoredSampleMenu},
  };
  for (const Case& c : cases) {
    Reset();
    // Both lines are selected, which the count of menu options below relies on.
    EventObject* list = Push(c.list, 2, 2);
    if (c.imageType != kNoBankRecord) {
      BankRecord bank;
      LocationRecord where;
      where.imageType = c.imageType;
      bank.locations = {where};
      // The locations that Push made for the lines carry the same image type in every row, so the
      // differing menus can only come from this record.
      list->source.bank.Set(bank);
    }
    Act('D');
    EXPECT_EQ(app.current->type, c.menu) << c.imageType;
    // With two samples selected the menu offers two options, with one three.
    BuildMenuItems(ctx, app.current);
    // The menu's options depend on the selection count of the list underneath.
    EXPECT_EQ(app.current->lineCount, 2) << c.imageType;
    // The list still lies below the menu, so its pointer is valid. Building the items again reads
    // the new count, and the options go from two to three without the menu being pushed anew.
    list->selectedCount = 1;
    BuildMenuItems(ctx, app.current);
    EXPECT_EQ(app.current->lineCount, 3) << c.imageType;
  }
  // A bank record without a location is taken as any other medium.
  Reset();
  // Here the record exists but its location list is empty, which is a different case from the rows
  // above where no record is set at all.
  Push(kScreenEmaxISampleOverview, 1, 1)->source.bank.Set(BankRecord{});
  Act('D');
  EXPECT_EQ(app.current->type, kScreenEmaxIUnstoredSampleMenu);
}

// The other tests of this fixture replace the operations, so they cannot show that the program's
// own table leads anywhere. Here 'W' has to reach the real operation, which is recognised by the
// error code it shows for a line without an owner.
TEST_F(FlowHandlerTest, TheProgramsTableReachesTheRealCopyAndConvertEntry) {
  ResetProcessStateForTest();
  // The handlers call through this pointer, so setting it undoes the recorders installed in SetUp.
  app.ctx.services = &ProgramServices(); // the real operations again
  // Makes the end of the program throw plat::ProcessExit, so the test process goes on.
  plat::testing::ThrowOnExit(true);
  Push(kScreenEmaxIBankFileOverview, 1, 1); // a selected line without an owner
  keys.Type("x");
  EXPECT_THROW(Act('W'), plat::ProcessExit);
  EXPECT_TRUE(Shows("Errorcode 1551")) << console.Dump();
}

} // namespace
} // namespace qorv

#include "app/program_entry.h"
#include "app_test_support.h"

namespace qorv {
namespace {

// Runs complete turns through RunTurn on an application brought up by StartApplication, where
// FlowHandlerTest only dispatches the handler of one screen. This is needed for effects that
// appear when a screen is removed or drawn.
class FlowTurnTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    // Installed once the application has started, so the tests begin with the recorders in the
    // context that StartApplication prepared.
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  // The log is released and the context's pointer cleared before the base class cleans up, so the
  // context no longer refers to a log file by then. The member app itself is destroyed later, with
  // the fixture.
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  ApplicationState app;
};

// The two calls belong to two turns. Leaving the menu runs the drawing-turn step of the screen
// beneath at once, and the following turn runs it again when it draws that screen. Removing either
// call would change what this test expects.
TEST_F(FlowTurnTest, EscapeOnTheFloppyMenuRealignsTwice) {
  app.PushScreen(kScreenEmaxIFloppyDiskOverview);
  SetScreenLine(*app.current, 1, "A:  Floppy");
  app.current->lines[0].selected = 1;
  app.current->selectedCount = 1;
  // One location to go with the one line, as on a real drive list.
  app.current->source.locations.Set(LocationList(1));
  app.PushScreen(kScreenEmaxIFloppyDiskMenu);
  // Set by hand in place of an ESC press: a screen whose key is 'Z' is taken off the stack by the
  // turn.
  app.current->key = 'Z';
  app.turn = 1; // no folder check in these turns
  // The turn that leaves the menu hands screen 70 its drawing-turn step.
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.current->type, kScreenEmaxIFloppyDiskOverview);
  // One call only, although screen 70 has not yet had a turn of its own.
  EXPECT_EQ(flowrec::Calls(), "RealignDriveScreenLocation 70");
  // The next turn draws screen 70 and runs the step again.
  keys.Type("\x1b");
  // The ESC typed above is the key this turn reads once the screen is drawn.
  ASSERT_TRUE(RunTurn(app));
  // The log was not cleared in between, so both calls appear, joined by a semicolon.
  EXPECT_EQ(flowrec::Calls(), "RealignDriveScreenLocation 70; RealignDriveScreenLocation 70");
  // ESC is stored in the screen as 'Z', the same value that was set by hand for the menu above.
  EXPECT_EQ(app.current->key, 'Z');
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// Adds nothing to the fixture; it gives the key map and link tests a suite name of their own.
class LinkFlowTest : public FlowHandlerTest {};

// A key map screen does not hold the link itself. It looks at the menu below and at the option key
// still stored there: over menu -153, option '4' leads to port0 and option '5' to port2, both for
// kSamplerEmaxI.
TEST_F(LinkFlowTest, KeyMapsTakeTheirLinkFromTheMenuBelow) {
  const struct {
    int menu;
    char option;
    int screen;
    char key;
    std::string calls;
  } cases[] = {
      {-153, '4', 158, 'W', Format("UnloadKeySamplesToWav port0 port6 %d 0 0 1", kSamplerEmaxI.value())},
      {-153, '5', 158, 'V', Format("UnloadKeySamplesToWav port2 port6 %d 1 1 1", kSamplerEmaxI.value())},
      {-240, '1', 158, 'B', Format("UnloadKeySamplesToWav port3 port6 %d 0 2 1", kSamplerEmaxI.value())},
      {-240, '2', 158, 'C', Format("UnloadKeySamplesToWav port4 port6 %d 1 3 1", kSamplerEmaxI.value())},
      {-30, '8', 158, 'Y', Format("PlaySamplerKey port1 %d 0", kSamplerEmulatorII.value())},
      {-159, '3', 160, 'Y', Format("PlaySamplerKey port2 %d 1", kSamplerEmaxI.value())},
      {-159, '2', 160, 'X', "ShowSamplerKeyDetails"},
  };
  for (const auto& c : cases) {
    Reset();
    // Set again for every row, because an unload in an earlier row switches it off and Reset does
    // not restore it.
    app.unloadAskSettings = 1;
    // The option is only stored in the menu, not dispatched, as the key map reads it from the
    // screen beneath.
    Push(c.menu)->key = c.option;
    Push(c.screen, 2, 1);
    EXPECT_EQ(Act(c.key), c.calls) << c.menu << " " << c.option;
  }
  // The first finished unload of a visit stops the next one asking again.
  Reset();
  // The last number of the logged line follows this setting.
  app.unloadAskSettings = 1;
  Push(kScreenEmaxIRs422OrMidiDownloadMenu)->key = '4';
  Push(kScreenUnloadSampleKeyMapOverview, 2, 1);
  EXPECT_EQ(Act('W'), Format("UnloadKeySamplesToWav port0 port6 %d 0 0 1", kSamplerEmaxI.value()));
  // The same key on the same screen, with no Reset between: the line is equal to the one before
  // except for its last number, which has gone from 1 to 0.
  EXPECT_EQ(Act('W'), Format("UnloadKeySamplesToWav port0 port6 %d 0 0 0", kSamplerEmaxI.value()));
}

// No list and no selection lie below this option. The menu alone settles the arguments, which are
// 1, kImageTypeEmuIIBank and 0.
TEST_F(LinkFlowTest, TheEmulatorIISamplerMenuReceivesBanksOverRs422) {
  Push(kScreenEmulatorIISamplerMenu);
  EXPECT_EQ(Act('7'), flowrec::UnloadBankLine(1, kImageTypeEmuIIBank, 0));
}

// A key map that finds a menu it does not know has no link to work with and must end the program.
// The three screens show the same message but each its own code, so the code tells which of them
// failed: 1239 for 158, 1240 for 160 and 1241 for -158.
TEST_F(LinkFlowTest, AKeyMapOverAnUnknownMenuIsAScreenFlowError) {
  plat::testing::ThrowOnExit(true);
  const struct {
    int screen;
    int code;
  } cases[] = {{158, 1239}, {160, 1240}, {-158, 1241}};
  for (const auto& c : cases) {
    Reset();
    // This menu, type -14, is not one that a key map takes its link from, so the stored option '1'
    // cannot help.
    Push(kScreenEmaxISamplerMenu)->key = '1';
    // The key map's menu lies on its overview, so that screen goes in between. The error still has
    // to name -14, which means that the search goes past the overview to the menu under it.
    if (c.screen == kScreenUnloadSampleKeyMapMenu) Push(kScreenUnloadSampleKeyMapOverview, 1, 1);
    Push(c.screen);
    // Typed anew for each row, since each turn ends in an error of its own.
    keys.Type("x");
    EXPECT_THROW(Act('Y'), plat::ProcessExit) << c.screen;
    EXPECT_TRUE(Shows("Screen flow error. Event type -14 not found.")) << console.Dump();
    // Checked apart from the message, whose wording is the same for all three screens.
    EXPECT_TRUE(Shows(std::to_string(c.code))) << c.code << console.Dump();
  }
}

} // namespace
} // namespace qorv
