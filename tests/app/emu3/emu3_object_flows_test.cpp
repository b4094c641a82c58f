/*
 * Checks the keys of the preset, key area, voice and sample screens of a loaded Emulator III, IIIX
 * or ESi bank. Push puts up a screen that already holds such a bank, Act runs one turn and returns
 * the logged call, "push" with the new screen type, or an empty text. The image type recorded in
 * the bank's location decides whether the sample menu opens. Loops call Reset after each case,
 * which works because SetUp leaves the main menu on top for the first one.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/flow_handlers.h"
#include "app/flow_recorder.h"
#include "app/main_loop.h"
#include "app/screen_flow.h"
#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_view_data.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

// Its Push differs from the one for the operating system screens: menus too get a line and a
// loaded bank, so a menu's keys can be tested without its list below.
class EiiiObjectFlowTest : public flowtest::FlowTest {
protected:
  // The context goes into app before the recorder is installed on it, and the root screen has no
  // parent, which is where Reset stops.
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  // A list screen holding a loaded bank that lies on a medium of the image type.
  EventObject* Push(int type, ImageType imageType = kImageTypeEmuIIIHardDisk) {
    app.PushScreen(type);
    EventObject* s = app.current;
    // Creates the line that the next statement marks, so the two can't change places. Neither
    // selectedCount nor the locations are set here.
    SetScreenLine(*s, 1, "x");
    s->lines[0].selected = 1;
    s->source.banks.Set(BankList(1));
    s->source.contexts = NewScreenContextSet(ctx);
    // The catalogue must exist before the bank is stored in it, and the header before its
    // locations are filled. The bank's single location carries the image type.
    s->source.contexts->emu3Catalogue.Set(NewEiiiViewData(ctx));
    EiiiBank bank = NewEiiiBank(ctx);
    bank.header.Set(BankRecord{});
    LocationRecord where;
    where.imageType = imageType;
    bank.header->locations.push_back(where);
    s->source.contexts->emu3Catalogue->bank = std::move(bank);
    return s;
  }
  std::string Act(char key, int row = 0) {
    flowrec::Log().clear();
    EventObject* before = app.current;
    app.current->key = key;
    app.current->item = row;
    DispatchTurn(app, TakeTurnCopy(app.current));
    const std::string calls = flowrec::Calls();
    // Logged calls are reported first; a screen change is named only when the log is empty.
    if (!calls.empty()) return calls;
    if (app.current != before) return "push " + std::to_string(app.current->type);
    return "";
  }
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  ApplicationState app;
};

// The effect can be a plain C string because it is compared with the std::string from Act, which
// compares the characters and not the pointers.
struct EiiiKeyCase {
  int type;
  char key;
  int row;
  const char* effect;
};

TEST_F(EiiiObjectFlowTest, KeysOfTheListsAndMenus) {
  // The same key can do different things per list: W opens object list K on presets, starts
  // conversion 3 on samples and does nothing on key areas. Menu digits lead to the same calls as
  // the letters, as with key 3 of the sample menu and X on the sample list, both of which show the
  // sample details. X on row 1 of the presets has no effect.
  const EiiiKeyCase cases[] = {
      {kScreenEmulatorIIIPresetOverview, 'D', 0, "push -133"},
      {kScreenEsiPresetOverview, 'D', 0, "push -343"},
      {kScreenEmulatorIIIXPresetOverview, 'X', 0, "ShowEiiiPresetDetails"},
      {kScreenEsiPresetOverview, 'Y', 0, "ShowBankObjectList V - 1"},
      {kScreenEmulatorIIIPresetOverview, 'W', 0, "ShowBankObjectList K - 1"},
      {kScreenEmulatorIIIPresetOverview, 'X', 1, ""},
      {kScreenEsiPresetMenu, '1', 0, "ShowBankObjectList V - 1"},
      {kScreenEmulatorIIIXPresetMenu, '2', 0, "ShowBankObjectList K - 1"},
      {kScreenEmulatorIIIPresetMenu, '3', 0, "ShowEiiiPresetDetails"},
      {kScreenEmulatorIIIXKeyAreaOverview, 'D', 0, "push -233"},
      {kScreenEsiKeyAreaOverview, 'X', 0, "ShowEiiiKeyAreaDetails"},
      {kScreenEmulatorIIIKeyAreaOverview, 'Y', 0, "ShowBankObjectList V - 1"},
      {kScreenEmulatorIIIKeyAreaOverview, 'W', 0, ""},
      {kScreenEsiKeyAreaMenu, '1', 0, "ShowBankObjectList V - 1"},
      {kScreenEmulatorIIIKeyAreaMenu, '2', 0, "ShowEiiiKeyAreaDetails"},
      {kScreenEsiVoiceOverview, 'D', 0, "push -345"},
      {kScreenEmulatorIIIVoiceOverview, 'X', 0, "ShowEiiiVoiceDetails"},
      {kScreenEmulatorIIIXVoiceOverview, 'Y', 0, "ShowBankObjectList S - 1"},
      {kScreenEmulatorIIIXVoiceMenu, '1', 0, "ShowBankObjectList S - 1"},
      {kScreenEsiVoiceMenu, '2', 0, "ShowEiiiVoiceDetails"},
      {kScreenEmulatorIIISampleOverview, 'D', 0, "push -24"},
      {kScreenEsiSampleOverview, 'X', 0, "ShowEiiiSampleDetails"},
      {kScreenEmulatorIIIXSampleOverview, 'Y', 0, "StartCopyConvert 2 port6"},
      {kScreenEmulatorIIISampleOverview, 'W', 0, "StartCopyConvert 3 port6"},
      {kScreenEmulatorIIIXSampleMenu, '1', 0, "StartCopyConvert 2 port6"},
      {kScreenEsiSampleMenu, '2', 0, "StartCopyConvert 3 port6"},
      {kScreenEmulatorIIISampleMenu, '3', 0, "ShowEiiiSampleDetails"},
  };
  for (const EiiiKeyCase& c : cases) {
    Push(c.type);
    EXPECT_EQ(Act(c.key, c.row), c.effect) << c.type << " " << c.key << c.row;
    Reset();
  }
}

TEST_F(EiiiObjectFlowTest, MenusGetTheBankListAndTheLoadedBank) {
  Push(kScreenEsiPresetOverview);
  // The checks below need the menu on top, since the list itself holds the same banks and
  // catalogue. The ASSERTs on the set and the catalogue guard the dereferences that follow them.
  ASSERT_EQ(Act('D'), "push -343");
  EXPECT_TRUE(app.current->source.banks);
  ASSERT_TRUE(app.current->source.contexts);
  ASSERT_TRUE(app.current->source.contexts->emu3Catalogue);
  EXPECT_TRUE(app.current->source.contexts->emu3Catalogue->bank.has_value());
  EXPECT_FALSE(app.current->source.locations);
}

TEST_F(EiiiObjectFlowTest, SampleMenuOnlyForBanksOnDisksImagesAndFiles) {
  struct Case {
    ImageType imageType;
    bool menu;
  };
  for (const Case c : {Case{kImageTypeEmuIIIHardDiskImage, true}, Case{kImageTypeEmuIIIHardDisk, true}, Case{kImageTypeEmuIIIXBank, true}, Case{kImageTypeEsiBank, true}, Case{kImageTypeEmaxIBank, false},
                       Case{kImageTypeEmuIIIBank, true}, Case{kImageTypeEmuIIIOsFloppyImage, false},
                       Case{kImageTypeEmuIIIOs, false}}) {
    Push(kScreenEmulatorIIIXSampleOverview, c.imageType);
    EventObject* list = app.current;
    // Queued before the turn because the message waits for a key within it. The checks below
    // expect that key to be used up, the same list on top and its own key back at 0.
    if (!c.menu) keys.Type(" ");
    EXPECT_EQ(Act('D'), c.menu ? "push -230" : "") << c.imageType;
    if (!c.menu) {
      EXPECT_EQ(app.current, list) << "the sample list stays";
      EXPECT_TRUE(Shows("There are no functions available for processing more than one sample.")) << console.Dump();
      EXPECT_EQ(keys.Remaining(), 0u);
      EXPECT_EQ(list->key, 0);
    }
    Reset();
  }
}

} // namespace
} // namespace qorv
