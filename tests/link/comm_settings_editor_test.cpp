/*
 * Drives the communication settings page with typed keys: line numbers select settings, an empty
 * line starts asking for their values, and ESC abandons a value or leaves the page. The tests then
 * check the stored settings or the screen on which the keys ran out. One PortSettings object
 * serves all runs of a test, so a later run starts from what the earlier one left.
 */
#include "link/comm_settings_editor.h"

#include <gtest/gtest.h>

#include "catalogue/sampler_type_names.h"
#include "platform/base.h"
#include "platform/midi.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "ports/midi_port.h"
#include "prefs/port_settings.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class CommSettingsEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::testing::ThrowOnExit(true);
    ResetPreferencesForTest();
    // Answers start on an empty line, so the digits a test types are the whole value.
    Prefs().PrefillResponse = 0;
    ResetPortDefaults(ctx_, 0, port_);
    menu_ = PushEventObject(ctx_, nullptr, &depth_, -177);
    // Starts as a non-zero key so that the check in Run can tell that the editor cleared it.
    menu_->key = '3';
  }
  void TearDown() override {
    PopEventObject(ctx_, menu_, &depth_);
    // The device list lives outside the fixture; without this reset the next test would see the
    // devices of this one.
    plat::testing::ResetMidiDevices();
    plat::testing::ThrowOnExit(false);
  }
  // Runs the editor; when the script runs out the screen it was read on.
  std::string Run(SamplerType samplerType, int medium, int variant) {
    try {
      EXPECT_EQ(EditCommunicationSettings(ctx_, menu_, &depth_, &port_, samplerType, medium, variant), menu_);
      EXPECT_EQ(menu_->key, 0);
      EXPECT_EQ(depth_, 1);
    } catch (const plat::testing::ScriptExhausted& e) {
      // After a script that ran out, the editor's event objects are still chained below menu_.
      // They are popped from the deepest upwards so that the page can be opened again in the same
      // test.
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
  plat::testing::VirtualConsole console_{80, 50};
  plat::testing::ScriptedKeys keys_;
  PortSettings port_;
  EventObject* menu_ = nullptr;
};

TEST_F(CommSettingsEditorTest, EscOnTheSecondOfThreeAsksAndYesDropsTheFirstChange) {
  // With the value 1, ESC asks before dropping the remaining settings. The script selects three
  // lines, gives 3 to the first and presses ESC on the second, so one setting is still to go when
  // the question appears.
  Prefs().EscapeWithPendingRequests = 1;
  const int write = GetPortSetting(port_, 8), close = GetPortSetting(port_, 23);
  // Lines 5, 6, 7: the retry counts for writing, opening and closing.
  keys_.Type("5\r6\r7\r\r" "3\r" "\x1b");
  const std::string question = Run(kSamplerEmaxI, 0, 0);
  EXPECT_NE(question.find("Do you want QORV to ignore the changes that you have applied so far"), std::string::npos)
      << question;
  EXPECT_NE(question.find("and stop changing the remaining selected parameters (still 1 to go) ?"), std::string::npos)
      << question;
  keys_.Type("5\r6\r7\r\r" "3\r" "\x1b" "y" "\x1b");
  (void)Run(kSamplerEmaxI, 0, 0);
  EXPECT_EQ(GetPortSetting(port_, 8), write);
  // No: the first change stays and the third setting is asked.
  keys_.Type("5\r6\r7\r\r" "3\r" "\x1b" "n" "4\r" "\x1b");
  (void)Run(kSamplerEmaxI, 0, 0);
  EXPECT_EQ(GetPortSetting(port_, 8), 3);
  EXPECT_EQ(GetPortSetting(port_, 23), 4);
  (void)close;
}

TEST_F(CommSettingsEditorTest, EscOnTheOnlySettingAsksNothingAndPreferenceTwoWritesTheOthers) {
  Prefs().EscapeWithPendingRequests = 1;
  const PortSettings before = port_;
  // The first ESC abandons the single value and the second leaves the page. No key is typed for a
  // question, even though the preference is still 1.
  keys_.Type("5\r\r" "\x1b" "\x1b");
  (void)Run(kSamplerEmaxI, 0, 0);
  EXPECT_EQ(port_.settings, before.settings);
  Prefs().EscapeWithPendingRequests = 2;
  keys_.Type("5\r6\r\r" "\x1b" "2\r" "\x1b");
  (void)Run(kSamplerEmaxI, 0, 0);
  EXPECT_EQ(GetPortSetting(port_, 8), GetPortSetting(before, 8));
  EXPECT_EQ(GetPortSetting(port_, 21), 2);
}

TEST_F(CommSettingsEditorTest, AValueOutOfRangeIsAskedAgain) {
  keys_.Type("5\r\r" "999999\r");
  const std::string screen = Run(kSamplerEmaxI, 0, 0);
  EXPECT_NE(screen.find("Wrong value ! Value should be within specified range."), std::string::npos) << screen;
}

TEST_F(CommSettingsEditorTest, TheDpx1PageHasNoFastBankSwitchesAndNoPacketSize) {
  // No keys are typed, so Run returns the page as first drawn. Variant 1 must end its numbering at
  // 16.
  const std::string dpx = Run(kSamplerEmulatorII, 0, 1);
  EXPECT_NE(dpx.find("16."), std::string::npos) << dpx;
  EXPECT_EQ(dpx.find("17."), std::string::npos) << dpx;
  EXPECT_EQ(dpx.find("Enable Fast Bank"), std::string::npos) << dpx;
  EXPECT_EQ(dpx.find("Data Packet Size"), std::string::npos) << dpx;
  // Variant 0 of the same sampler type does show the switch, which proves that the missing text
  // above comes from the variant and not from a different wording.
  const std::string eii = Run(kSamplerEmulatorII, 0, 0);
  EXPECT_NE(eii.find("Enable Fast Bank Unload"), std::string::npos) << eii;
}

TEST_F(CommSettingsEditorTest, ALongDeviceNameIsCutAndTheParenthesesCloseInOneColumn) {
  // The position in this list is the device number that settings 10 and 11 hold, while settings 12
  // and 13 hold the name codes for MIDI IN and MIDI OUT.
  plat::testing::SetMidiDevices({{std::string(30, 'L'), std::make_shared<plat::testing::MidiPeer>(), -1, -1},
                                 {"SHORT", std::make_shared<plat::testing::MidiPeer>(), -1, -1}});
  ResetPortDefaults(ctx_, 2, port_);
  SetPortSetting(port_, 10, 0);
  SetPortSetting(port_, 12, GetNameCode(ctx_, std::string(30, 'L')));
  SetPortSetting(port_, 11, 1);
  SetPortSetting(port_, 13, GetNameCode(ctx_, "SHORT"));
  const std::string screen = Run(kSamplerEmaxI, 1, 0);
  const std::size_t in = screen.find("MIDI IN  Port");
  const std::size_t out = screen.find("MIDI OUT Port");
  ASSERT_NE(in, std::string::npos) << screen;
  ASSERT_NE(out, std::string::npos) << screen;
  const std::string inLine = screen.substr(in, screen.find('\n', in) - in);
  const std::string outLine = screen.substr(out, screen.find('\n', out) - out);
  // The 30 letters do not fit: 26 of them must stand before the three dots, with the closing
  // parenthesis directly after.
  EXPECT_NE(inLine.find(std::string(26, 'L') + "...)"), std::string::npos) << inLine;
  EXPECT_NE(outLine.find("(SHORT)"), std::string::npos) << outLine;
  // SHORT is enclosed without padding, so the columns can only agree if the space goes in front of
  // its opening parenthesis.
  EXPECT_EQ(inLine.find(')'), outLine.find(')'));
}

TEST_F(CommSettingsEditorTest, AMovedMidiDeviceKeepsItsNewNumberWhenSettingsAreWrittenBack) {
  plat::testing::SetMidiDevices({{"OTHER", std::make_shared<plat::testing::MidiPeer>(), -1, -1},
                                 {"SAMPLER", std::make_shared<plat::testing::MidiPeer>(), -1, -1}});
  ResetPortDefaults(ctx_, 2, port_);
  // Stored as device 0, but the sampler's interface is device 1 now.
  SetPortSetting(port_, 10, 0);
  SetPortSetting(port_, 12, GetNameCode(ctx_, "SAMPLER"));
  SetPortSetting(port_, 11, 1);
  SetPortSetting(port_, 13, GetNameCode(ctx_, "SAMPLER"));
  keys_.Type("3\r\r" "5\r" "\x1b");
  (void)Run(kSamplerEmaxI, 1, 0);
  EXPECT_EQ(GetPortSetting(port_, 8), 5);
  // Only the retry count was edited, yet the device number changes from 0 to 1, because the name
  // code and not the stored number decides which device is meant.
  EXPECT_EQ(GetPortSetting(port_, 10), 1);
}

} // namespace
} // namespace qorv
