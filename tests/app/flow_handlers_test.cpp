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
#include "records/bank_record.h"
#include "flow_recorder.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"
#include "wav/wav_records.h"

namespace qorv {
namespace {

class FlowHandlerTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  // Pushes a screen of the type with `lines` lines, the first `selected` of
  // them selected, and one location per line.
  EventObject* Push(int type, int lines = 0, int selected = 0) {
    app.PushScreen(type);
    EventObject* s = app.current;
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
      l.imageType = kImageTypeEmaxIIHardDiskImage;
      locations.push_back(l);
    }
    s->lineCount = lines;
    s->selectedCount = selected;
    if (lines > 0) s->source.locations.Set(locations);
    return s;
  }
  // Runs the handler of the current screen with the key and legend row and
  // tells what it did: the calls made, else the screen pushed, else "leave"
  // when it left the screen, else "".
  std::string Act(char key, int row = 0) {
    flowrec::Log().clear();
    EventObject* before = app.current;
    app.current->key = key;
    app.current->item = row;
    DispatchTurn(app, TakeTurnCopy(app.current));
    const std::string calls = flowrec::Calls();
    if (!calls.empty()) return calls;
    if (app.current != before) return "push " + std::to_string(app.current->type);
    if (app.current->key == 'Z') return "leave";
    return "";
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  ApplicationState app;
};

struct KeyCase {
  int parent;   // the list screen below a menu, 0 for none
  int selected; // lines selected on that list
  int type;
  char key;
  int row;
  std::string effect;
};

void RunCases(FlowHandlerTest* t, std::initializer_list<KeyCase> cases,
              const std::function<std::string(const KeyCase&)>& run) {
  (void)t;
  for (const KeyCase& c : cases) EXPECT_EQ(run(c), c.effect) << c.type << " key " << c.key << " row " << c.row;
}

TEST_F(FlowHandlerTest, LegendKeys) {
  const char* upload0 = "UploadItemsToSampler port0 0 0 0 0 0 1 null null";
  const char* upload3 = "UploadItemsToSampler port3 3 0 0 0 0 1 null null";
  const std::string overview = flowrec::BankOverviewLine(kSamplerNone);
  const std::string os = flowrec::OsOverviewLine(kImageTypeNone);
  RunCases(this,
           {
               // Emax-I bank files: row 1 sends over the RS422 entries 0 and 3.
               {0, 1, 66, 'X', 0, "DispatchFileDetailsKey P 0 0"},
               {0, 1, 66, 'Y', 0, "DispatchFileDetailsKey S 0 0"},
               {0, 1, 66, 'W', 0, "StartCopyConvert 0 port6"},
               {0, 1, 66, 'C', 0, "StartCopyConvert 3 port6"},
               {0, 1, 66, 'X', 1, "ShowBankDetails"},
               {0, 1, 66, 'Y', 1, upload0},
               {0, 1, 66, 'W', 1, upload3},
               {0, 1, 66, 'V', 1, "push -164"},
               {0, 1, 137, 'V', 0, "StartCopyConvert 1 port6"},
               // Emax II bank files: the report sits in row 1 slot Y, the bank
               // actions keep their slots in every row.
               {0, 1, 218, 'Y', 1, "push -164"},
               {0, 1, 218, 'X', 1, "ShowBankDetails"},
               {0, 1, 218, 'W', 1, "StartCopyConvert 0 port6"},
               {0, 1, 218, 'V', 1, "StartCopyConvert 1 port6"},
               {0, 1, 218, 'B', 1, "StartCopyConvert 2 port6"},
               {0, 1, 220, 'C', 2, "StartCopyConvert 3 port6"},
               {0, 1, 220, 'B', 0, "StartCopyConvert 2 port6"},
               // Hard-disk bank lists differ by family in row 1.
               {0, 1, 65, 'W', 1, upload0},
               {0, 1, 67, 'V', 1, upload3},
               {0, 1, 65, 'B', 1, "push -164"},
               {0, 1, 67, 'C', 1, "RunBankRemovalFlow 1"},
               {0, 1, 222, 'W', 1, "push -164"},
               {0, 1, 223, 'V', 1, "RunBankRemovalFlow 1"},
               {0, 1, 222, 'B', 1, ""},
               {0, 1, 65, 'Y', 1, "ChangeBankNamesInImages"},
               {0, 1, 75, 'Y', 1, "push -164"},
               {0, 1, 221, 'X', 0, "DispatchFileDetailsKey P 0 0"},
               // Floppy and HxC images.
               {0, 1, 273, 'X', 2, flowrec::CopyProcessLine(kImageTypeEmaxFloppyDisk)},
               {0, 1, 282, 'B', 1, flowrec::CopyProcessLine(kImageTypeEmaxIFloppyImage)},
               {0, 1, 273, 'C', 1, flowrec::CopyProcessLine(kImageTypeEmaxIHxcImage)},
               {0, 1, 273, 'Y', 1, "DispatchFileDetailsKey O 0 0"},
               {0, 1, 273, 'V', 1, upload3},
               {0, 1, 273, 'W', 2, "push -164"},
               {0, 1, 274, 'B', 1, flowrec::CopyProcessLine(kImageTypeEmaxFloppyDisk)},
               {0, 1, 283, 'W', 1, flowrec::CopyProcessLine(kImageTypeEmaxIIFloppyImage)},
               {0, 1, 274, 'C', 1, "RunOsCopyProcess"},
               {0, 1, 274, 'X', 2, "push -164"},
               // Floppy drives.
               {0, 1, 70, 'X', 0, "leave"},
               {0, 0, 70, 'Y', 0, "leave"},
               {0, 1, 70, 'W', 0, overview},
               {0, 1, 70, 'V', 0, os},
               {0, 1, 70, 'W', 1, flowrec::FormatOrCreateLine(kImageTypeEmaxFloppyDisk)},
               {0, 1, 70, 'C', 1, flowrec::CopyProcessLine(kImageTypeEmaxFloppyDisk)},
               {0, 1, 70, 'X', 2, "RunOsCopyProcess"},
               // Hard disks and their images.
               {0, 1, 90, 'Y', 1, flowrec::FormatOrCreateLine(kImageTypeEmaxIHardDisk)},
               {0, 1, 217, 'Y', 1, flowrec::FormatOrCreateLine(kImageTypeEmaxIIHardDisk)},
               {0, 1, 217, 'B', 0, "ShowDiskDetails 0 0"},
               {0, 1, 90, 'C', 0, overview},
               {0, 1, 90, 'V', 1, "RunDiskBackupRestore 1"},
               {0, 1, 73, 'C', 0, "RunDiskBackupRestore 1"},
               {0, 1, 219, 'X', 1, "RunDiskBackupRestore 0"},
               {0, 1, 219, 'V', 0, overview},
               // Emulator III hard disks, images and banks.
               {0, 1, 17, 'X', 2, flowrec::BankOverviewLine(kSamplerEsi)},
               {0, 1, 17, 'X', 0, "leave"},
               {0, 1, 17, 'B', 1, flowrec::BankOverviewLine(kSamplerEmulatorIII)},
               {0, 1, 17, 'C', 0, overview},
               {0, 1, 17, 'Y', 1, flowrec::FormatOrCreateLine(kImageTypeEmuIIIHardDisk)},
               {0, 1, 27, 'V', 1, flowrec::BankOverviewLine(kSamplerEsi)},
               {0, 1, 27, 'B', 0, os},
               {0, 1, 27, 'X', 1, "RunDiskBackupRestore 0"},
               {0, 1, 18, 'X', 0, "ShowBankItemList P"},
               {0, 1, 19, 'Y', 1, "ChangeBankNamesInImages"},
               {0, 1, 18, 'W', 1, "push -164"},
               {0, 1, 19, 'C', 0, "StartCopyConvert 3 port6"},
               // Items of a bank.
               {0, 1, 80, 'X', 0, "ShowPresetDetails"},
               {0, 1, 224, 'W', 0, "RunFileDetailsScreen K - 0 0"},
               {0, 1, 71, 'Y', 0, "RunFileDetailsScreen V - 0 0"},
               {0, 1, 226, 'Y', 0, "RunFileDetailsScreen S - 0 0"},
               {0, 1, 86, 'X', 0, "ShowVoiceDetails"},
               {0, 1, 225, 'X', 0, "ShowKeyAreaDetails"},
               {0, 2, 83, 'Y', 0, "StartCopyConvert 2 port6"},
               {0, 1, 227, 'X', 0, "ShowSampleDetails"},
               // Operating systems: the keys ending in "1" write Emax-I images.
               {0, 1, 79, 'Y', 0, flowrec::OsCopyFlowLine(kImageTypeEmaxIHardDisk, 0)},
               {0, 1, 79, 'C', 0, flowrec::OsCopyFlowLine(kImageTypeEmaxIFloppyImage, 1)},
               {0, 1, 79, 'W', 1, ""},
               {0, 1, 236, 'Y', 0, flowrec::OsCopyFlowLine(kImageTypeEmaxIIHardDisk, 0)},
               {0, 1, 236, 'B', 0, flowrec::OsCopyFlowLine(kImageTypeEmaxIIFloppyImage, 0)},
               {0, 1, 236, 'W', 1, flowrec::OsCopyFlowLine(kImageTypeEmaxIFloppyImage, 0)},
               {0, 1, 236, 'C', 1, flowrec::OsCopyFlowLine(kImageTypeEmaxIHxcImage, 1)},
               {0, 1, 68, 'W', 1, "RunBankRemovalFlow 1"},
               {0, 1, 237, 'X', 2, "RunBankRemovalFlow 1"},
               {0, 1, 237, 'V', 1, flowrec::OsCopyFlowLine(kImageTypeEmaxIFloppyImage, 1)},
               // WAV files.
               {0, 1, 87, 'V', 0, flowrec::WavToKeyLine(2, kSamplerEmaxI, 1)},
               {0, 1, 87, 'B', 0, flowrec::WavToKeyLine(3, kSamplerEmaxI, 0)},
               {0, 1, 87, 'Y', 1, flowrec::WavToKeyLine(5, kSamplerSp12, 1)},
               {0, 1, 87, 'X', 1, flowrec::WavToKeyLine(1, kSamplerEmulatorII, 0)},
               {0, 1, 87, 'Y', 0, "PlaySelectedItems port6"},
               {0, 1, 185, 'X', 0, "PlaySelectedItems port6"},
               {0, 1, 185, 'D', 0, "ConvertSelectedFiles"},
           },
           [&](const KeyCase& c) {
             Reset();
             Push(c.type, 2, c.selected);
             return Act(c.key, c.row);
           });
}

TEST_F(FlowHandlerTest, MenuOptions) {
  const std::string overview = flowrec::BankOverviewLine(kSamplerNone);
  RunCases(this,
           {
               // The floppy drive menu.
               {70, 1, 'f', '1', 0, overview},
               {70, 1, 'f', '2', 0, flowrec::FormatOrCreateLine(kImageTypeEmaxFloppyDisk)},
               {70, 1, 'f', '3', 0, flowrec::OsOverviewLine(kImageTypeNone)},
               {70, 1, 'f', '4', 0, "StartCopyConvert 0 port6"},
               {70, 1, 'f', '5', 0, "push -290"},
               {70, 1, 'f', '6', 0, "StartCopyConvert 1 port6"},
               {70, 1, 'f', '7', 0, "StartCopyConvert 2 port6"},
               {70, 1, 'f', '8', 0, "StartCopyConvert 3 port6"},
               {70, 1, 'f', '9', 0, "RunOsCopyProcess"},
               {70, 1, -290, '1', 0, flowrec::CopyProcessLine(kImageTypeEmaxIFloppyImage)},
               {70, 1, -290, '2', 0, flowrec::CopyProcessLine(kImageTypeEmaxIHxcImage)},
               {70, 1, -290, '3', 0, flowrec::CopyProcessLine(kImageTypeEmaxFloppyDisk)},
               // Hard disks format as their own type; backup and clone, restore.
               {90, 1, 'z', '2', 0, flowrec::FormatOrCreateLine(kImageTypeEmaxIHardDisk)},
               {217, 1, -217, '2', 0, flowrec::FormatOrCreateLine(kImageTypeEmaxIIHardDisk)},
               {90, 1, 'z', '4', 0, "RunDiskBackupRestore 0"},
               {90, 1, 'z', '5', 0, "RunDiskBackupRestore 1"},
               {90, 1, 'z', '6', 0, "ShowDiskDetails 0 0"},
               {73, 1, 'i', '3', 0, "RunDiskBackupRestore 1"},
               {73, 1, 'i', '4', 0, "RunDiskBackupRestore 0"},
               {219, 1, -219, '1', 0, overview},
               {17, 1, -17, '7', 0, "RunDiskBackupRestore 0"},
               {17, 1, -17, '8', 0, "RunDiskBackupRestore 1"},
               {17, 1, -17, '4', 0, flowrec::BankOverviewLine(kSamplerEsi)},
               {17, 1, -17, '6', 0, flowrec::FormatOrCreateLine(kImageTypeEmuIIIHardDisk)},
               {27, 1, -27, '7', 0, "RunDiskBackupRestore 0"},
               {27, 1, -27, '6', 0, "RunDiskBackupRestore 1"},
               {27, 1, -27, '3', 0, flowrec::BankOverviewLine(kSamplerEmulatorIIIX)},
               {18, 1, -18, '9', 0, "push -350"},
               {19, 1, -19, '9', 0, "push -351"},
               {19, 1, -19, '6', 0, "RunBankRemovalFlow 1"},
               {18, 1, -350, '2', 0, "ShowBankItemList S"},
               {19, 1, -351, '3', 0, "ShowBankDetails"},
               // Bank and image file menus.
               {66, 1, 'b', '5', 0, "push -161"},
               {69, 1, 'e', '5', 0, "push -299"},
               {137, 1, -137, '5', 0, "push -162"},
               {66, 1, 'b', '6', 0, "push -164"},
               {66, 1, 'b', '9', 0, "ShowBankDetails"},
               {218, 1, -218, '5', 0, "push -164"},
               {220, 1, -220, '7', 0, "DispatchFileDetailsKey S 0 0"},
               {273, 1, -273, '5', 0, "push -302"},
               {282, 1, -282, '5', 0, "push -303"},
               {273, 1, -273, '7', 0, "push -295"},
               {282, 1, -282, '9', 0, "push -288"},
               {274, 1, -274, '5', 0, "push -164"},
               {283, 1, -283, '6', 0, "push -298"},
               {274, 1, -274, '9', 0, "push -276"},
               {274, 1, -274, '8', 0, "ShowBankDetails"},
               {282, 1, -296, '1', 0, flowrec::CopyProcessLine(kImageTypeEmaxFloppyDisk)},
               {282, 1, -296, '2', 0, flowrec::CopyProcessLine(kImageTypeEmaxIFloppyImage)},
               {282, 1, -296, '3', 0, flowrec::CopyProcessLine(kImageTypeEmaxIHxcImage)},
               {273, 1, -295, '2', 0, flowrec::CopyProcessLine(kImageTypeEmaxIHxcImage)},
               {274, 1, -297, '2', 0, flowrec::CopyProcessLine(kImageTypeEmaxIIHxcImage)},
               {283, 1, -298, '3', 0, flowrec::CopyProcessLine(kImageTypeEmaxIIHxcImage)},
               {283, 1, -289, '3', 0, "DispatchFileDetailsKey O 0 0"},
               // Bank lists.
               {75, 1, 'k', '5', 0, "push -164"},
               {221, 1, -221, '8', 0, "ShowBankDetails"},
               {65, 1, 'a', '5', 0, "push -300"},
               {67, 1, 'c', '5', 0, "push -301"},
               {65, 1, 'a', '7', 0, "RunBankRemovalFlow 1"},
               {67, 1, 'c', '9', 0, "push -305"},
               {222, 1, -222, '9', 0, "push -348"},
               {223, 1, -223, '9', 0, "push -349"},
               {223, 1, -223, '7', 0, "ChangeBankNamesInImages"},
               {65, 1, -304, '1', 0, "DispatchFileDetailsKey P 0 0"},
               // Bank items.
               {80, 1, 'p', '2', 0, "RunFileDetailsScreen K - 0 0"},
               {225, 1, -225, '2', 0, "ShowKeyAreaDetails"},
               {86, 1, 'v', '1', 0, "RunFileDetailsScreen S - 0 0"},
               {83, 2, 'n', '2', 0, "StartCopyConvert 3 port6"},
               {227, 1, -227, '3', 0, "ShowSampleDetails"},
               // Operating-system files.
               {79, 1, 'o', '3', 0, flowrec::OsCopyFlowLine(kImageTypeEmaxIHardDisk, 0)},
               {79, 1, 'o', '8', 0, flowrec::OsCopyFlowLine(kImageTypeEmaxIHxcImage, 1)},
               {236, 1, -236, '3', 0, flowrec::OsCopyFlowLine(kImageTypeEmaxIIHardDisk, 0)},
               {236, 1, -236, '9', 0, "push -291"},
               {236, 1, -291, '4', 0, flowrec::OsCopyFlowLine(kImageTypeEmaxIHxcImage, 1)},
               {237, 1, -324, '2', 0, flowrec::OsCopyFlowLine(kImageTypeEmaxIIHxcImage, 1)},
               // Reports: the option gives the form in all three menus.
               {65, 1, -164, '1', 0, "CreateBankOverviewReport 0"},
               {65, 1, -164, '2', 0, "CreateBankOverviewReport 1"},
               {65, 1, -268, '1', 0, "CreateBankOverviewReport 0"},
               {65, 1, -269, '2', 0, "CreateBankOverviewReport 1"},
               // WAV files.
               {87, 1, 'w', '1', 0, "ConvertSelectedFiles"},
               {87, 1, 'w', '2', 0, "push -159"},
               {87, 1, 'w', '3', 0, flowrec::WavToKeyLine(1, kSamplerEmulatorII, 0)},
               {87, 1, 'w', '4', 0, flowrec::WavToKeyLine(5, kSamplerSp12, 1)},
               {87, 1, 'w', '5', 0, "PlaySelectedItems port6"},
           },
           [&](const KeyCase& c) {
             Reset();
             Push(c.parent, 2, c.selected);
             Push(c.type);
             return Act(c.key, c.row);
           });
}

TEST_F(FlowHandlerTest, OperatingSystemMenusFollowTheHardDiskBelow) {
  struct Case {
    bool hardDisk;
    int menu;
    char key;
    std::string effect;
  };
  const Case cases[] = {
      {true, -237, '7', "push -324"},
      {true, -237, '8', "push -323"},
      {true, -237, '9', "RunBankRemovalFlow 1"},
      {false, -237, '7', flowrec::OsCopyFlowLine(kImageTypeEmaxIIFloppyImage, 1)},
      {false, -237, '8', flowrec::OsCopyFlowLine(kImageTypeEmaxIIHxcImage, 1)},
      {false, -237, '9', "push -323"},
      {true, -237, '5', flowrec::OsCopyFlowLine(kImageTypeEmaxIIFloppyImage, 0)},
      {true, 'd', '9', "RunBankRemovalFlow 1"},
      {false, 'd', '9', ""},
      {false, 'd', '7', flowrec::OsCopyFlowLine(kImageTypeEmaxIFloppyImage, 1)},
  };
  for (const Case& c : cases) {
    Reset();
    // A hard disk (90) or a floppy drive (70) with its disk selected, then
    // the operating-system screen of the disk.
    Push(c.hardDisk ? 90 : 70, 1, 1);
    Push(c.menu == -237 ? 237 : 68, 1, 1);
    Push(c.menu);
    EXPECT_EQ(Act(c.key), c.effect) << c.menu << " " << c.key << " " << c.hardDisk;
    std::vector<std::string> items;
    // The menu offers what the handler serves.
    EXPECT_TRUE(ComposeMenuItems(ctx, c.menu, true, c.hardDisk, items));
    EXPECT_EQ(items.size(), c.menu == 'd' && !c.hardDisk ? 8u : 9u) << c.menu;
  }
}

TEST_F(FlowHandlerTest, DrawingTurnsRealignTheDriveScreens) {
  struct Case {
    int parent;
    int type;
    const char* effect;
  };
  const Case cases[] = {
      {0, 70, "RealignDriveScreenLocation 70"},   {70, 'f', "RealignDriveScreenLocation 70"},
      {0, 90, "RealignDriveScreenLocation 90"},   {90, 'z', "RealignDriveScreenLocation 90"},
      {0, 217, "RealignDriveScreenLocation 217"}, {217, -217, "RealignDriveScreenLocation 217"},
      {0, 5, "RealignDriveScreenLocation 5"},     {5, -5, "RealignDriveScreenLocation 5"},
      {0, 17, "RealignDriveScreenLocation 17"},   {17, -17, "RealignDriveScreenLocation 17"},
      // The other screens and menus do nothing in the drawing turn.
      {0, 73, ""}, {73, 'i', ""}, {0, 27, ""}, {27, -27, ""}, {0, 66, ""}, {0, 75, ""},
      {75, 'k', ""}, {0, 237, ""}, {0, 87, ""}, {87, 'w', ""}, {0, 273, ""}, {65, -164, ""},
  };
  for (const Case& c : cases) {
    Reset();
    if (c.parent != 0) Push(c.parent, 1, 1);
    Push(c.type, c.parent == 0 ? 1 : 0, c.parent == 0 ? 1 : 0);
    EXPECT_EQ(Act(0), c.effect) << c.type;
  }
  // Screen -5 offers no option; only ESC leaves it.
  Reset();
  Push(5, 1, 1);
  Push(-5);
  EXPECT_EQ(Act('1'), "");
}

TEST_F(FlowHandlerTest, EnterHandsOverCopiesOfTheLists) {
  // A floppy bank list hands its buffer; the hard-disk lists do not.
  for (const int type : {75, 221, 65, 222, 67, 223}) {
    Reset();
    EventObject* list = Push(type, 2, 1);
    list->source.banks.Set(BankList(2));
    list->source.device.Set(NewDeviceRecord());
    list->buffer.assign(kScreenBufferSize, 7);
    ASSERT_EQ(Act('D'), "push " + std::to_string(type == 75 ? 'k' : type == 221 ? -221 : type == 65 ? 'a'
                                                  : type == 222 ? -222 : type == 67 ? 'c' : -223));
    EventObject* menu = app.current;
    ASSERT_TRUE(menu->source.locations && menu->source.banks && menu->source.device) << type;
    EXPECT_NE(menu->source.locations.get(), list->source.locations.get());
    EXPECT_EQ(menu->source.banks->size(), 2u);
    const bool floppy = type == 75 || type == 221;
    EXPECT_EQ(menu->buffer.size(), floppy ? kScreenBufferSize : 0u) << type;
    if (floppy) {
      EXPECT_EQ(menu->buffer[100], 7);
    }
    EXPECT_FALSE(menu->source.contexts);
  }
  // Drive lists: locations and device; the Akai and Emulator III lists also
  // their contexts.
  for (const int type : {70, 90, 217, 5, 17}) {
    Reset();
    EventObject* list = Push(type, 1, 1);
    list->source.device.Set(NewDeviceRecord());
    list->source.contexts = NewScreenContextSet(ctx);
    list->source.banks.Set(BankList(1));
    Act('D');
    EventObject* menu = app.current;
    ASSERT_NE(menu, list) << type;
    EXPECT_TRUE(menu->source.locations && menu->source.device) << type;
    EXPECT_FALSE(menu->source.banks) << type;
    EXPECT_EQ(static_cast<bool>(menu->source.contexts), type == 5 || type == 17) << type;
  }
  // The WAV list hands its WAV records to its menu.
  Reset();
  EventObject* wavs = Push(87, 1, 1);
  wavs->source.wavRecords.Set(std::vector<WavFileRecord>(3));
  ASSERT_EQ(Act('D'), "push 119");
  ASSERT_TRUE(app.current->source.wavRecords);
  EXPECT_EQ(app.current->source.wavRecords->size(), 3u);
}

TEST_F(FlowHandlerTest, ImageMenusGetOnlyTheFirstSelectedImage) {
  for (const int type : {73, 219, 27}) {
    Reset();
    EventObject* list = Push(type, 3, 0);
    list->lines[1].selected = list->lines[2].selected = 1;
    list->selectedCount = 2;
    list->source.device.Set(NewDeviceRecord());
    Act('D');
    EventObject* menu = app.current;
    ASSERT_EQ(menu->type, type == 73 ? 'i' : type == 219 ? -219 : -27);
    ASSERT_TRUE(menu->source.locations);
    ASSERT_EQ(menu->source.locations->size(), 1u);
    EXPECT_EQ((*menu->source.locations)[0].name, "LINE 2");
    EXPECT_TRUE(menu->source.device);
  }
}

TEST_F(FlowHandlerTest, ASelectedImageWithoutItsLocationIsAnInconsistency) {
  EventObject* list = Push(73, 2, 0);
  list->lines.push_back(list->lines[0]);
  list->lines[2].selected = 1; // the third line has no location
  list->lineCount = 3;
  list->selectedCount = 1;
  keys.Type("x");
  EXPECT_THROW(Act('D'), plat::ProcessExit);
  EXPECT_TRUE(Shows("Inconsistency error. No location found for the selected line.")) << console.Dump();
}

TEST_F(FlowHandlerTest, SampleMenuFollowsWhereTheBankLies) {
  struct Case {
    int list;
    int imageType;
    int menu;
  };
  constexpr int kNoBankRecord = -1;
  const Case cases[] = {
      {83, kImageTypeEmaxIBank, 's'},
      {83, kImageTypeEmaxIIBank, 's'},
      {83, kImageTypeEmaxIIHardDisk, 's'},
      {83, kImageTypeEmaxIHardDisk, 's'},
      {227, kImageTypeEmaxIIHardDiskImage, -227},
      {227, kImageTypeEmaxIHardDiskImage, -227},
      {83, kImageTypeEmaxFloppyDisk, 'n'},
      {83, kImageTypeEmaxIFloppyImage, 'n'},
      {227, kImageTypeEmaxIIFloppyImage, -228},
      {83, kNoBankRecord, 'n'},
      {227, kNoBankRecord, -228},
  };
  for (const Case& c : cases) {
    Reset();
    EventObject* list = Push(c.list, 2, 2);
    if (c.imageType != kNoBankRecord) {
      BankRecord bank;
      LocationRecord where;
      where.imageType = c.imageType;
      bank.locations = {where};
      list->source.bank.Set(bank);
    }
    Act('D');
    EXPECT_EQ(app.current->type, c.menu) << c.imageType;
    // With two samples selected the menu offers two options, with one three.
    BuildMenuItems(ctx, app.current);
    EXPECT_EQ(app.current->lineCount, 2) << c.imageType;
    list->selectedCount = 1;
    BuildMenuItems(ctx, app.current);
    EXPECT_EQ(app.current->lineCount, 3) << c.imageType;
  }
  // A bank record without a location is taken as any other medium.
  Reset();
  Push(83, 1, 1)->source.bank.Set(BankRecord{});
  Act('D');
  EXPECT_EQ(app.current->type, 'n');
}

TEST_F(FlowHandlerTest, TheProgramsTableReachesTheRealCopyAndConvertEntry) {
  ResetProcessStateForTest();
  app.ctx.services = &ProgramServices(); // the real operations again
  plat::testing::ThrowOnExit(true);
  Push(66, 1, 1); // a selected line without an owner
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

class FlowTurnTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  ApplicationState app;
};

TEST_F(FlowTurnTest, EscapeOnTheFloppyMenuRealignsTwice) {
  app.PushScreen(70);
  SetScreenLine(*app.current, 1, "A:  Floppy");
  app.current->lines[0].selected = 1;
  app.current->selectedCount = 1;
  app.current->source.locations.Set(LocationList(1));
  app.PushScreen('f');
  app.current->key = 'Z';
  app.turn = 1; // no folder check in these turns
  // The turn that leaves the menu hands screen 70 its drawing-turn step.
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.current->type, 70);
  EXPECT_EQ(flowrec::Calls(), "RealignDriveScreenLocation 70");
  // The next turn draws screen 70 and runs the step again.
  keys.Type("\x1b");
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(flowrec::Calls(), "RealignDriveScreenLocation 70; RealignDriveScreenLocation 70");
  EXPECT_EQ(app.current->key, 'Z');
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

class LinkFlowTest : public FlowHandlerTest {};

TEST_F(LinkFlowTest, KeyMapsTakeTheirLinkFromTheMenuBelow) {
  const struct {
    int menu;
    char option;
    int screen;
    char key;
    std::string calls;
  } cases[] = {
      {-153, '4', 158, 'W', Format("UnloadKeySamplesToWav port0 port6 %d 0 0 1", kSamplerEmaxI)},
      {-153, '5', 158, 'V', Format("UnloadKeySamplesToWav port2 port6 %d 1 1 1", kSamplerEmaxI)},
      {-240, '1', 158, 'B', Format("UnloadKeySamplesToWav port3 port6 %d 0 2 1", kSamplerEmaxI)},
      {-240, '2', 158, 'C', Format("UnloadKeySamplesToWav port4 port6 %d 1 3 1", kSamplerEmaxI)},
      {-30, '8', 158, 'Y', Format("PlaySamplerKey port1 %d 0", kSamplerEmulatorII)},
      {-159, '3', 160, 'Y', Format("PlaySamplerKey port2 %d 1", kSamplerEmaxI)},
      {-159, '2', 160, 'X', "ShowSamplerKeyDetails"},
  };
  for (const auto& c : cases) {
    Reset();
    app.unloadAskSettings = 1;
    Push(c.menu)->key = c.option;
    Push(c.screen, 2, 1);
    EXPECT_EQ(Act(c.key), c.calls) << c.menu << " " << c.option;
  }
  // The first finished unload of a visit stops the next one asking again.
  Reset();
  app.unloadAskSettings = 1;
  Push(-153)->key = '4';
  Push(158, 2, 1);
  EXPECT_EQ(Act('W'), Format("UnloadKeySamplesToWav port0 port6 %d 0 0 1", kSamplerEmaxI));
  EXPECT_EQ(Act('W'), Format("UnloadKeySamplesToWav port0 port6 %d 0 0 0", kSamplerEmaxI));
}

TEST_F(LinkFlowTest, TheEmulatorIISamplerMenuReceivesBanksOverRs422) {
  Push(-30);
  EXPECT_EQ(Act('7'), flowrec::UnloadBankLine(1, kImageTypeEmuIIBank, 0));
}

TEST_F(LinkFlowTest, AKeyMapOverAnUnknownMenuIsAScreenFlowError) {
  plat::testing::ThrowOnExit(true);
  const struct {
    int screen;
    int code;
  } cases[] = {{158, 1239}, {160, 1240}, {-158, 1241}};
  for (const auto& c : cases) {
    Reset();
    Push(-14)->key = '1';
    if (c.screen == -158) Push(158, 1, 1);
    Push(c.screen);
    keys.Type("x");
    EXPECT_THROW(Act('Y'), plat::ProcessExit) << c.screen;
    EXPECT_TRUE(Shows("Screen flow error. Event type -14 not found.")) << console.Dump();
    EXPECT_TRUE(Shows(std::to_string(c.code))) << c.code << console.Dump();
  }
}

} // namespace
} // namespace qorv
