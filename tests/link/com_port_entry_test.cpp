/*
 * Types keys into the manual COM port entry and checks the outcome code, the port number and name
 * code it stores, and the text on the console. Each test starts with port 3 stored and with COM3
 * and COM5 as the ports that have a peer to open. Run returns an empty string when the entry
 * finishes by itself, or the screen that was showing when the keys ran out.
 */
#include "link/com_port_entry.h"

#include <gtest/gtest.h>

#include "platform/base.h"
#include "platform/comm.h"
#include "platform/time.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "ports/midi_port.h"
#include "prefs/port_settings.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class ComPortEntryTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::testing::ThrowOnExit(true);
    plat::SetClock(&clock_);
    ResetPreferencesForTest();
    plat::testing::SetComPeer(3, std::make_shared<plat::testing::ComPeer>());
    plat::testing::SetComPeer(5, std::make_shared<plat::testing::ComPeer>());
    ResetPortDefaults(ctx_, 0, port_);
    port_.portNumber = 3;
    // A marker for an untouched setting: the ESC test still finds 77 here, while the Enter test
    // finds it replaced by the name code of COM3.
    SetPortSetting(port_, 12, 77);
    menu_ = PushEventObject(ctx_, nullptr, &depth_, -177);
  }
  void TearDown() override {
    PopEventObject(ctx_, menu_, &depth_);
    plat::testing::SetComPeer(3, nullptr);
    plat::testing::SetComPeer(5, nullptr);
    plat::testing::ThrowOnExit(false);
    plat::SetClock(nullptr);
  }
  // Runs the entry; a script that runs out leaves the screen it was read on.
  std::string Run(int* outcome) {
    try {
      EXPECT_EQ(EnterComPortNumber(ctx_, menu_, &depth_, &port_, {" ", 0, "Emax"}, outcome), menu_);
      EXPECT_EQ(depth_, 1);
    } catch (const plat::testing::ScriptExhausted& e) {
      // The exception skipped the entry's own pops, so the objects above menu_ are removed here,
      // deepest first. The next Run and TearDown both rely on menu_ having no child left.
      while (menu_->child != nullptr) {
        EventObject* top = menu_;
        while (top->child != nullptr) top = top->child;
        PopEventObject(ctx_, top, &depth_);
      }
      return e.screen();
    }
    return {};
  }
  CallContext ctx_;
  int depth_ = 0;
  plat::testing::FakeClock clock_;
  plat::testing::VirtualConsole console_;
  plat::testing::ScriptedKeys keys_;
  PortSettings port_;
  EventObject* menu_ = nullptr;
};

TEST_F(ComPortEntryTest, EnterOnAnEmptyLineTriesTheProposalAndStoresItsNameCode) {
  Prefs().PrefillResponse = 0;
  keys_.Type("\r");
  int outcome = -1;
  (void)Run(&outcome);
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(port_.portNumber, 3);
  EXPECT_EQ(GetPortSetting(port_, 12), GetNameCode(ctx_, "COM3"));
}

TEST_F(ComPortEntryTest, CtrlBackspaceClearsThePrefilledProposalAndBringsItBack) {
  // The literals are split because a hex escape swallows all hex digits after it; written
  // together, the 5 would become part of the escape instead of a key.
  keys_.Type("\x7f" "5\r");
  int outcome = -1;
  (void)Run(&outcome);
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(port_.portNumber, 5);
  // Cleared, then refilled: the proposal 5 with a 7 typed after it.
  keys_.Type("\x7f\x7f" "7\r");
  // COM57 has no peer, so Enter leads to a warning that waits for a key. The script is empty by
  // then, and Run returns that warning.
  const std::string screen = Run(&outcome);
  EXPECT_NE(screen.find("Port COM57"), std::string::npos) << screen;
}

TEST_F(ComPortEntryTest, ASixthDigitIsIgnoredAndAPortThatDoesNotOpenIsExplained) {
  Prefs().PrefillResponse = 0;
  // Without an Enter the script ends on the input line itself, where 12345 must stand without the
  // 6.
  keys_.Type("123456");
  int ignored = -1;
  std::string screen = Run(&ignored);
  EXPECT_NE(screen.find("12345"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("123456"), std::string::npos) << screen;
  keys_.Type("0\r");
  int outcome = -1;
  screen = Run(&outcome);
  EXPECT_NE(screen.find("Port COM0"), std::string::npos) << screen;
  EXPECT_NE(screen.find("can't be used because it can not be opened. See message below."), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("ERROR "), std::string::npos) << screen;
  EXPECT_NE(screen.find("Please select another COM Port."), std::string::npos) << screen;
  // After the warning the number is asked again; ESC leaves and changes nothing.
  keys_.Type("0\r \x1b");
  (void)Run(&outcome);
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(port_.portNumber, 3);
  EXPECT_EQ(GetPortSetting(port_, 12), 77);
}

} // namespace
} // namespace qorv
