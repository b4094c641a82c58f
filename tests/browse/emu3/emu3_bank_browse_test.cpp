/*
 * Checks which list ShowBankObjectList opens for a letter, a starting screen and a sampler code,
 * and what it leaves behind on failure. The fixture stacks a preset list on bankScreen, and Above
 * can add a key area or voice list on top. The bank data hangs on the preset list alone, so lists
 * further up have to look down the parent chain for it. The selected line of each screen on the
 * way decides which object is meant.
 */
#include "browse/emu3/emu3_bank_browse.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_view_data.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

class EiiiBankBrowseTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    bankScreen = PushEventObject(ctx, nullptr, &depth, 18);
  }
  void TearDown() override {
    FreeEventObjectChain(ctx, bankScreen);
    FlowTest::TearDown();
  }
  // The voice numbers 2, 5 and 8 differ from their positions 0, 1 and 2, so mixing up number and
  // index shows. The first key range uses voices 8 and 2, the second only voice 5, with -1 for no
  // secondary voice.
  static EiiiPreset BrowsePreset() {
    EiiiPreset p;
    p.number = 3;
    p.name = "CELLO";
    p.status = kEiiiValid;
    for (const int n : {2, 5, 8}) {
      EiiiVoice v;
      v.number = n;
      v.status = kEiiiValid;
      v.sampleNumber = 1;
      p.voices.push_back(v);
    }
    EiiiKeyRange k;
    k.voicegroupStatus = kEiiiValid;
    k.primaryVoice = 8;
    k.secondaryVoice = 2;
    p.keyRanges = {k, k};
    p.keyRanges[1].primaryVoice = 5;
    p.keyRanges[1].secondaryVoice = -1;
    return p;
  }
  EventObject* PresetList(int samplerCode, EiiiPreset preset = BrowsePreset()) {
    EiiiBank bank = NewEiiiBank(ctx);
    bank.header.Set(BankRecord{});
    bank.header->samplerCode = static_cast<std::int8_t>(samplerCode);
    bank.presets.push_back(std::move(preset));
    EiiiSample s;
    s.number = 1;
    s.status = kEiiiSampleValid;
    bank.samples.push_back(s);
    // The screen type has to fit the sampler code: 9 goes with 343, 4 with 232 and the remaining
    // code used here, 3, with 133.
    const int type = samplerCode == 9 ? 343 : samplerCode == 4 ? 232 : 133;
    EventObject* list = PushEventObject(ctx, bankScreen, &depth, type);
    list->source.contexts = NewScreenContextSet(ctx);
    list->source.contexts->emu3Catalogue.Set(NewEiiiViewData(ctx));
    list->source.contexts->emu3Catalogue->bank = std::move(bank);
    SetScreenLine(*list, 1, "P003");
    list->lines[0].selected = 1;
    return list;
  }
  // selectedLine counts from 1 and must lie between 1 and lines, since it indexes the lines just
  // made; 0 is not a way to select nothing here.
  EventObject* Above(EventObject* parent, int type, int selectedLine, int lines = 2) {
    EventObject* s = PushEventObject(ctx, parent, &depth, type);
    for (int i = 1; i <= lines; ++i) SetScreenLine(*s, i, "x");
    s->lines[static_cast<std::size_t>(selectedLine - 1)].selected = 1;
    return s;
  }
  // The chain is freed without popping, so the child pointer and depth are put back by hand; depth
  // 1 stands for bankScreen alone.
  void Clear() {
    FreeEventObjectChain(ctx, bankScreen->child);
    bankScreen->child = nullptr;
    depth = 1;
  }
  int depth = 0;
  EventObject* bankScreen = nullptr;
};

TEST_F(EiiiBankBrowseTest, TheListScreenOfTheFamily) {
  struct Case {
    int samplerCode;
    int from; // 0: the preset list itself, else a list above it
    char letter;
    int opened;
  };
  // The same letter leads to a different type per family: K opens 134, 233 or 344 for the codes 3,
  // 4 and 9. S starts from a voice list, not from the preset list.
  const Case cases[] = {{3, 0, 'K', 134}, {4, 0, 'K', 233}, {9, 0, 'K', 344}, {9, 0, 'V', 345},
                        {3, 135, 'S', 24}, {4, 234, 'S', 230}, {9, 345, 'S', 341}};
  for (const Case& c : cases) {
    EventObject* presets = PresetList(c.samplerCode);
    EventObject* from = c.from == 0 ? presets : Above(presets, c.from, 1);
    keys.Type("x");
    FlowOutcome status = FlowOutcome::Cancelled;
    EventObject* now = ShowBankObjectList(ctx, from, &depth, c.letter, "-", 0, &status);
    EXPECT_EQ(status, FlowOutcome::Done) << c.opened;
    EXPECT_EQ(now->type, c.opened);
    EXPECT_EQ(now->parent, from);
    EXPECT_EQ(keys.Remaining(), 1u) << "run-now 0 leaves the list to the main loop";
    keys.Clear();
    Clear();
  }
}

TEST_F(EiiiBankBrowseTest, TheVoicesOfAKeyAreaUseThePresetListAboveIt) {
  EventObject* presets = PresetList(4);
  EventObject* areas = Above(presets, 233, 1);
  // With run-now 1 the new list reads keys before the call returns, and ESC ends it.
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcome::Cancelled;
  EventObject* voices = ShowBankObjectList(ctx, areas, &depth, 'V', "-", 1, &status);
  ASSERT_EQ(status, FlowOutcome::Done);
  ASSERT_EQ(voices->type, 234);
  EXPECT_EQ(keys.Remaining(), 0u) << "run at once";
  ASSERT_EQ(voices->lines.size(), 2u);
  // The selected area has primary voice 8 and secondary voice 2, yet 002 comes first: the lines
  // follow the voice order of the preset. Voice 5 belongs to the other area and is missing.
  EXPECT_EQ(voices->lines[0].text.substr(0, 9), "VOICE 002");
  EXPECT_EQ(voices->lines[1].text.substr(0, 9), "VOICE 008");
}

TEST_F(EiiiBankBrowseTest, AFailedBuilderPopsItsScreen) {
  EiiiPreset corrupt = BrowsePreset();
  // Any status other than kEiiiValid would do to make the key area builder refuse; the blank typed
  // below dismisses its message.
  corrupt.status = 5;
  EventObject* presets = PresetList(3, corrupt);
  keys.Type(" ");
  FlowOutcome status = FlowOutcome::Cancelled;
  EventObject* now = ShowBankObjectList(ctx, presets, &depth, 'K', "-", 0, &status);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_EQ(now, presets);
  EXPECT_EQ(presets->child, nullptr);
  EXPECT_EQ(keys.Remaining(), 0u) << "the failure is shown";
}

TEST_F(EiiiBankBrowseTest, AHardDiskLineWithoutItsBankIsAnInconsistency) {
  SetScreenLine(*bankScreen, 1, "B00");
  SetScreenLine(*bankScreen, 2, "B01");
  bankScreen->lines[1].selected = 1;
  // The second line is selected while the bank list is made with one entry, so the line has no
  // bank behind it. That ends the process instead of giving a Failed status.
  bankScreen->source.banks.Set(BankList(1));
  keys.Type(" ");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_THROW(ShowBankObjectList(ctx, bankScreen, &depth, 'P', "-", 0, &status), plat::ProcessExit);
}

} // namespace
} // namespace qorv
