#include <gtest/gtest.h>

#include <string>

#include "app/flow_handlers.h"
#include "app/main_loop.h"
#include "app/screen_flow.h"
#include "app/flow_recorder.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_view_data.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"
#include "catalogue/image_types.h"

namespace qorv {
namespace {

class EiiiObjectFlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  // A list screen holding a loaded bank that lies on a medium of the image type.
  EventObject* Push(int type, int imageType = kImageTypeEmuIIIHardDisk) {
    app.PushScreen(type);
    EventObject* s = app.current;
    SetScreenLine(*s, 1, "x");
    s->lines[0].selected = 1;
    s->source.banks.Set(BankList(1));
    s->source.contexts = NewScreenContextSet(ctx);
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

struct EiiiKeyCase {
  int type;
  char key;
  int row;
  const char* effect;
};

TEST_F(EiiiObjectFlowTest, KeysOfTheListsAndMenus) {
  const EiiiKeyCase cases[] = {
      {133, 'D', 0, "push -133"},
      {343, 'D', 0, "push -343"},
      {232, 'X', 0, "ShowEiiiPresetDetails"},
      {343, 'Y', 0, "ShowBankObjectList V - 1"},
      {133, 'W', 0, "ShowBankObjectList K - 1"},
      {133, 'X', 1, ""},
      {-343, '1', 0, "ShowBankObjectList V - 1"},
      {-232, '2', 0, "ShowBankObjectList K - 1"},
      {-133, '3', 0, "ShowEiiiPresetDetails"},
      {233, 'D', 0, "push -233"},
      {344, 'X', 0, "ShowEiiiKeyAreaDetails"},
      {134, 'Y', 0, "ShowBankObjectList V - 1"},
      {134, 'W', 0, ""},
      {-344, '1', 0, "ShowBankObjectList V - 1"},
      {-134, '2', 0, "ShowEiiiKeyAreaDetails"},
      {345, 'D', 0, "push -345"},
      {135, 'X', 0, "ShowEiiiVoiceDetails"},
      {234, 'Y', 0, "ShowBankObjectList S - 1"},
      {-234, '1', 0, "ShowBankObjectList S - 1"},
      {-345, '2', 0, "ShowEiiiVoiceDetails"},
      {24, 'D', 0, "push -24"},
      {341, 'X', 0, "ShowEiiiSampleDetails"},
      {230, 'Y', 0, "StartCopyConvert 2 port6"},
      {24, 'W', 0, "StartCopyConvert 3 port6"},
      {-230, '1', 0, "StartCopyConvert 2 port6"},
      {-341, '2', 0, "StartCopyConvert 3 port6"},
      {-24, '3', 0, "ShowEiiiSampleDetails"},
  };
  for (const EiiiKeyCase& c : cases) {
    Push(c.type);
    EXPECT_EQ(Act(c.key, c.row), c.effect) << c.type << " " << c.key << c.row;
    Reset();
  }
}

TEST_F(EiiiObjectFlowTest, MenusGetTheBankListAndTheLoadedBank) {
  Push(343);
  ASSERT_EQ(Act('D'), "push -343");
  EXPECT_TRUE(app.current->source.banks);
  ASSERT_TRUE(app.current->source.contexts);
  ASSERT_TRUE(app.current->source.contexts->emu3Catalogue);
  EXPECT_TRUE(app.current->source.contexts->emu3Catalogue->bank.has_value());
  EXPECT_FALSE(app.current->source.locations);
}

TEST_F(EiiiObjectFlowTest, SampleMenuOnlyForBanksOnDisksImagesAndFiles) {
  struct Case {
    int imageType;
    bool menu;
  };
  for (const Case c : {Case{20, true}, Case{19, true}, Case{39, true}, Case{58, true}, Case{1, false},
                       Case{kImageTypeEmuIIIBank, true}, Case{kImageTypeEmuIIIOsFloppyImage, false},
                       Case{kImageTypeEmuIIIOs, false}}) {
    Push(230, c.imageType);
    EventObject* list = app.current;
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
