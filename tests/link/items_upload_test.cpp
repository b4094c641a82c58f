#include "link/items_upload.h"

#include <gtest/gtest.h>

#include "base/format.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/port_settings.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class ItemsUploadTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::testing::ThrowOnExit(true);
    ResetPreferencesForTest();
    ResetScreenTables(ctx_);
    ResetPortDefaults(ctx_, 0, port_);
  }
  void TearDown() override {
    if (list_ != nullptr) PopEventObject(ctx_, list_, &depth_);
    plat::testing::ThrowOnExit(false);
  }
  // An overview of `count` items of the type with the given lines selected.
  void PushOverview(int type, int count, std::vector<int> selected, int bankNumber = 0) {
    ObjectLists source;
    std::vector<LocationRecord> locations;
    std::vector<BankListNode> banks;
    for (int i = 0; i < count; ++i) {
      LocationRecord l = NewLocation(ctx_);
      l.fullPath = Format("Z:\\banks\\ITEM%d.EMX", i + 1);
      l.name = Format("ITEM%d.EMX", i + 1);
      locations.push_back(l);
      BankListNode b;
      b.bankNumber = bankNumber;
      b.name = "PIANO   ";
      banks.push_back(b);
    }
    source.locations.Set(locations);
    source.banks.Set(banks);
    list_ = PushEventObject(ctx_, nullptr, &depth_, type, &source);
    for (int i = 0; i < count; ++i) {
      ScreenLine line = NewScreenLine();
      line.number = i + 1;
      line.lineNumber = i + 1;
      line.ownerType = type;
      line.selected = 0;
      list_->lines.push_back(line);
    }
    for (int i : selected) list_->lines[static_cast<std::size_t>(i)].selected = 1;
    list_->lineCount = count;
    list_->selectedCount = static_cast<std::int32_t>(selected.size());
  }
  std::string Run(int* outcome) {
    try {
      EXPECT_EQ(UploadItemsToSampler(ctx_, list_, &depth_, &port_, 0, 0, 0, 0, 0, 0, "", "", outcome), list_);
    } catch (const plat::testing::ScriptExhausted& e) {
      while (list_->child != nullptr) {
        EventObject* top = list_;
        while (top->child != nullptr) top = top->child;
        PopEventObject(ctx_, top, &depth_);
      }
      return e.screen();
    }
    return {};
  }
  CallContext ctx_;
  int depth_ = 0;
  plat::testing::VirtualConsole console_;
  plat::testing::ScriptedKeys keys_;
  PortSettings port_;
  EventObject* list_ = nullptr;
};

TEST_F(ItemsUploadTest, EscOnTheOnlyConfirmationSendsNothingAndAsksNothing) {
  PushOverview(137, 1, {0});
  keys_.Type("\x1b");
  int outcome = -1;
  EXPECT_EQ(Run(&outcome), "");
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(depth_, 1);
}

TEST_F(ItemsUploadTest, ACancelledItemOfThreeAsksWithTheCountAndTheThirdFollows) {
  Prefs().EscapeWithPendingRequests = 1;
  PushOverview(137, 3, {0, 1, 2});
  // The first is confirmed (its transfer fails and is shown), the second cancelled.
  keys_.Type(" " " " "\x1b");
  std::string screen = Run(nullptr);
  ASSERT_NE(screen, "");
  keys_.Type(" " " " "\x1b" "n");
  screen = Run(nullptr);
  EXPECT_NE(screen.find("Ready to upload bank PIANO"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ITEM3.EMX"), std::string::npos) << screen;
}

TEST_F(ItemsUploadTest, PreferenceZeroStopsAtOnceAndTwoGoesOnSilently) {
  struct Case {
    int pref;
    bool third;
  };
  for (const Case c : {Case{0, false}, Case{2, true}}) {
    Prefs().EscapeWithPendingRequests = c.pref;
    PushOverview(137, 3, {0, 1, 2});
    keys_.Type(c.pref == 0 ? "\x1b" : "\x1b" "\x1b");
    int outcome = -1;
    const std::string screen = Run(&outcome);
    EXPECT_EQ(!screen.empty(), c.third) << c.pref << screen;
    if (c.third) EXPECT_NE(screen.find("ITEM3.EMX"), std::string::npos) << screen;
    else EXPECT_EQ(outcome, 0);
    PopEventObject(ctx_, list_, &depth_);
    list_ = nullptr;
  }
}

TEST_F(ItemsUploadTest, AHardDiskBankNamesItsNumberAndTrimmedName) {
  PushOverview(65, 1, {0}, 7);
  const std::string screen = Run(nullptr);
  EXPECT_NE(screen.find("Ready to upload bank B07 PIANO"), std::string::npos) << screen;
  PopEventObject(ctx_, list_, &depth_);
  PushOverview(66, 1, {0}, 7);
  const std::string file = Run(nullptr);
  EXPECT_NE(file.find("Ready to upload bank PIANO"), std::string::npos) << file;
}

TEST_F(ItemsUploadTest, AFailedTransferIsShownAndTheClosingNoticeCarriesTheErrorLine) {
  PushOverview(137, 1, {0});
  keys_.Type(" " " ");
  const std::string screen = Run(nullptr);
  EXPECT_NE(screen.find("The EMAX-I bank has been uploaded."), std::string::npos) << screen;
  EXPECT_NE(screen.find("But an error has occurred during the upload."), std::string::npos) << screen;
}

} // namespace
} // namespace qorv
