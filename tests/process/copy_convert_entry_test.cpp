#include "process/copy_convert_entry.h"

#include <string>
#include <vector>

#include "catalogue/image_maps.h"
#include "platform/base.h"
#include "platform/testing/platform_state.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

struct Item {
  int owner;
  int samplerCode; // of the bank at the line's number; -1 no bank
};

class CopyConvertEntryTest : public flowtest::FlowTest {
protected:
  void SetUp() override { plat::testing::ThrowOnExit(true); }
  void TearDown() override {
    if (list != nullptr) {
      FreeEventObjectChain(ctx, list);
      list = nullptr;
    }
  }
  // A list screen of the type whose selected lines are the items.
  void List(int type, const std::vector<Item>& items, int diskImageType = -2) {
    list = PushEventObject(ctx, nullptr, &depth, type);
    BankList banks;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      SetScreenLine(*list, n, "item");
      list->lines.back().ownerType = items[i].owner;
      list->lines.back().lineNumber = n;
      list->lines.back().number = n;
      list->lines.back().selected = 1;
      BankListNode bank;
      bank.bankNumber = n;
      bank.samplerCode = static_cast<std::int8_t>(items[i].samplerCode);
      if (items[i].samplerCode >= 0) banks.push_back(bank);
    }
    list->selectedCount = static_cast<int>(items.size());
    list->source.banks.Set(banks);
    if (diskImageType != -2) {
      LocationRecord l = NewLocation(ctx);
      l.imageType = diskImageType;
      list->source.locations.Set(LocationList{l});
    }
  }
  // The final state, or 99 when the program ended with a fatal result.
  int Run(int mode, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    int status = -1;
    try {
      EventObject* after = StartCopyConvert(ctx, list, &depth, mode, nullptr, &status);
      EXPECT_EQ(after, list);
    } catch (const plat::ProcessExit& e) {
      EXPECT_EQ(e.status, 99);
      if (list->child != nullptr) FreeEventObjectChain(ctx, list->child);
      list->child = nullptr;
      return 99;
    }
    return status;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  EventObject* list = nullptr;
};

TEST_F(CopyConvertEntryTest, RefusedSelectionsEndTheProgramWithTheirMessage) {
  ASSERT_NE(GetScreenImageType(ctx, 220), GetScreenImageType(ctx, 218));
  struct Case {
    int mode, type;
    std::vector<Item> items;
    std::string message;
  } cases[] = {
      {0, 220, {{220, 1}, {218, 1}}, "Errorcode 1552"},
      {2, 220, {{220, 1}, {132, 0}}, "Errorcode 1553"},
      {0, 220, {{220, -1}}, "Errorcode 1458"},
      {0, 171, {{171, 6}, {167, 6}}, "Errorcode 1561"},
  };
  for (const Case& c : cases) {
    List(c.type, c.items);
    EXPECT_EQ(Run(c.mode, "x"), 99) << c.message;
    EXPECT_TRUE(Shows(c.message)) << c.message << console.Dump();
    TearDown();
  }
}

TEST_F(CopyConvertEntryTest, ToWavAcceptsTwoFamiliesWithASampleListOnTheStack) {
  EventObject* samples = PushEventObject(ctx, nullptr, &depth, 83);
  List(220, {{220, 1}, {132, 0}});
  list->parent = samples;
  samples->child = list;
  EXPECT_EQ(Run(2, "x"), 2);
  EXPECT_TRUE(Shows("PrepareSamplePlay is not available yet.")) << console.Dump();
  list = samples;
}

TEST_F(CopyConvertEntryTest, CopyOfAnEmulatorIBankOffersNoHalfFileUnlessFromASoundList) {
  List(167, {{167, 6}});
  EXPECT_EQ(Run(0, "\x1b"), 0);
  EXPECT_TRUE(Shows("PLEASE SELECT A TARGET EMULATOR-I FILE/DISK TYPE")) << console.Dump();
  EXPECT_TRUE(Shows("1.  Copy to EMULATOR-I Bank File(s)")) << console.Dump();
  EXPECT_FALSE(Shows("Lower/upper")) << console.Dump();
  TearDown();

  // Sounds of a bank take the bank's image type, and the half file stays.
  EventObject* bank = PushEventObject(ctx, nullptr, &depth, 167);
  SetScreenLine(*bank, 1, "bank");
  bank->lines.back().selected = 1;
  bank->selectedCount = 1;
  List(171, {{171, 6}});
  list->parent = bank;
  bank->child = list;
  EXPECT_EQ(Run(0, "\x1b"), 0);
  EXPECT_TRUE(Shows("Lower/upper")) << console.Dump();
  list = bank;
}

TEST_F(CopyConvertEntryTest, AChosenTargetGoesToTheRun) {
  List(220, {{220, 1}});
  EXPECT_EQ(Run(0, "1x"), 2);
  EXPECT_TRUE(Shows("RunCopyConvertProcess is not available yet.")) << console.Dump();
  EXPECT_EQ(depth, 1);
}

} // namespace
} // namespace qorv
