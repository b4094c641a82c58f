/*
 * Runs the port selection for COM, MIDI and audio devices against scripted peers, keys and a
 * virtual console. Many tests call Run first without keys to read the screen that waits for input,
 * then again with keys to complete the same step. Run returns an empty string only when the
 * selection returned by itself; the result is then in status_, shown_, the two names and port_.
 * Since port_ and the preferences survive between runs, the order of runs within a test matters.
 */
#include "link/device_port_selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/player/device_caps.h"
#include "base/service_registry.h"
#include "catalogue/sampler_type_names.h"
#include "platform/base.h"
#include "platform/comm.h"
#include "platform/config.h"
#include "platform/midi.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "platform/time.h"
#include "ports/midi_port.h"
#include "prefs/port_settings.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// Indexes of the default port entries given to ResetPortDefaults. They are not the medium numbers:
// the requests below use medium 0 for COM, 1 for MIDI and 2 for audio.
constexpr int kComEntry = 0;  // Emax over RS422
constexpr int kMidiEntry = 2; // Emax over MIDI
constexpr int kAudioEntry = 6;

class DevicePortSelectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Repeated at the end of TearDown, since no other step there deals with the configuration that
    // AudioDevice installs.
    plat::testing::ResetPlatformState();
    plat::testing::ThrowOnExit(true);
    plat::SetClock(&clock_);
    ResetPreferencesForTest();
    Prefs().PrefillResponse = 0;
    // The port checks reach the player's device test through the context.
    ctx_.services = &services_;
    menu_ = PushEventObject(ctx_, nullptr, &depth_, -177);
  }
  void TearDown() override {
    PopEventObject(ctx_, menu_, &depth_);
    // Peers are registered globally by port number, so each number handed out by ComPort is
    // cleared again.
    for (int n : peers_) plat::testing::SetComPeer(n, nullptr);
    plat::testing::ResetMidiDevices();
    plat::testing::ThrowOnExit(false);
    plat::SetClock(nullptr);
    plat::testing::ResetPlatformState();
  }
  // Registers a port that can be opened and returns its peer, which stays shared with the
  // platform: a test can still set an error on it afterwards, as the failing-open test does.
  std::shared_ptr<plat::testing::ComPeer> ComPort(int n) {
    auto peer = std::make_shared<plat::testing::ComPeer>();
    plat::testing::SetComPeer(n, peer);
    peers_.push_back(n);
    return peer;
  }
  // Replaces the whole device list. The order of the names gives the device numbers, so swapping
  // names imitates an interface that has moved.
  void MidiDevices(const std::vector<std::string>& names) {
    std::vector<plat::testing::MidiTestDevice> devices;
    for (const std::string& name : names)
      devices.push_back({name, std::make_shared<plat::testing::MidiPeer>(), -1, -1});
    plat::testing::SetMidiDevices(devices);
  }
  void AudioDevice(const std::string& entry) {
    // Works on a copy of the current configuration, to which the entry is added before the copy is
    // installed.
    plat::Configuration cfg = plat::GetConfiguration();
    plat::ParseWaveVariable(entry, "/", cfg);
    plat::testing::SetConfiguration(cfg);
  }
  // Runs the selection; when the script runs out the screen it was read on.
  std::string Run(DevicePortRequest request) {
    // The request is taken by value, so the name pointers can be filled in here without touching
    // the caller's copy. That lets a test reuse one request for several runs, as the forced-list
    // test does.
    request.firstName = &first_;
    request.secondName = &second_;
    // Neither result is expected to be -1, so a value left over from an earlier run in the same
    // test can't satisfy a check.
    shown_ = -1;
    status_ = -1;
    try {
      EXPECT_EQ(SelectDevicePort(ctx_, menu_, &depth_, request, &port_, &shown_, &status_), menu_);
      EXPECT_EQ(depth_, 1);
    } catch (const plat::testing::ScriptExhausted& e) {
      // Removes what the interrupted selection left below menu_, deepest first, so that a test can
      // look at a screen and then run the selection again.
      while (menu_->child != nullptr) {
        EventObject* top = menu_;
        while (top->child != nullptr) top = top->child;
        PopEventObject(ctx_, top, &depth_);
      }
      return e.screen();
    }
    return {};
  }
  static DevicePortRequest Com() { return {.mode = 0, .samplerType = kSamplerEmaxI, .variant = 0, .medium = 0}; }
  // Direction -1 asks for MIDI IN and OUT together, 0 for IN alone and 1 for OUT alone.
  static DevicePortRequest Midi(int direction) {
    return {.mode = 0, .samplerType = kSamplerEmaxI, .variant = 0, .medium = 1, .midiDirection = direction};
  }
  static DevicePortRequest Audio() { return {.mode = 0, .samplerType = kSamplerWav, .variant = 0, .medium = 2}; }
  int Code(const std::string& name) { return GetNameCode(ctx_, name); }
  // Gives the first row that contains the text, or -1 if none does; callers assert that the result
  // is not negative before using it as an index.
  static int RowOf(const std::vector<std::string>& rows, const std::string& text) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

  ServiceRegistry services_;
  CallContext ctx_;
  int depth_ = 0;
  plat::testing::FakeClock clock_;
  plat::testing::VirtualConsole console_;
  plat::testing::ScriptedKeys keys_;
  PortSettings port_;
  EventObject* menu_ = nullptr;
  std::vector<int> peers_;
  // The COM and MIDI IN name arrives in first_, the MIDI OUT and audio name in second_.
  std::string first_, second_;
  // shown_ becomes 1 once the user had to see a screen and 0 if the stored port was taken
  // silently. status_ is 1 for an accepted port, 0 after ESC, 2 if the audio device could not be
  // queried and 3 if there is no port to choose.
  int shown_ = -1, status_ = -1;
};

TEST_F(DevicePortSelectionTest, OnFirstUseTheListIsShownWithTheFirstPortMarked) {
  ComPort(3);
  ComPort(5);
  ResetPortDefaults(ctx_, kComEntry, port_);
  // Port 5 exists, but this test stores no name code for it, and the mark still goes to the first
  // listed port, COM3.
  port_.portNumber = 5;
  // Makes sure that the list appears because of the first use and not because the preference asks
  // for it.
  ASSERT_EQ(PrefTables().AlwaysAskPort[0], 0);
  const std::string list = Run(Com());
  EXPECT_NE(list.find("SELECT COM PORT FOR RS422 COMMUNICATION WITH"), std::string::npos) << list;
  EXPECT_NE(list.find("Port 0: COM3"), std::string::npos) << list;
  EXPECT_NE(list.find("Port 1: COM5"), std::string::npos) << list;
  // Enter takes the marked line: the first listed port.
  keys_.Type("\r");
  EXPECT_EQ(Run(Com()), "");
  EXPECT_EQ(status_, 1);
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(port_.portNumber, 3);
  EXPECT_EQ(GetPortSetting(port_, 12), Code("COM3"));
  EXPECT_EQ(first_, "COM3");
}

TEST_F(DevicePortSelectionTest, AStoredComPortThatIsNoLongerListedOffersTheFirstListedPort) {
  ComPort(3);
  ResetPortDefaults(ctx_, kComEntry, port_);
  // COM4 has no peer and is therefore not listed. Number and name code must both move to COM3, or
  // they would describe two different ports.
  port_.portNumber = 4;
  SetPortSetting(port_, 12, Code("COM4"));
  keys_.Type("\r");
  EXPECT_EQ(Run(Com()), "");
  EXPECT_EQ(status_, 1);
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(port_.portNumber, 3);
  EXPECT_EQ(GetPortSetting(port_, 12), Code("COM3"));
}

TEST_F(DevicePortSelectionTest, AMovedMidiDeviceIsFoundByItsNameCodeMarkedAndWrittenBack) {
  MidiDevices({"OTHER", "SAMPLER"});
  ResetPortDefaults(ctx_, kMidiEntry, port_);
  SetPortSetting(port_, 10, 0); // the sampler's interface was device 0
  SetPortSetting(port_, 12, Code("SAMPLER"));
  SetPortSetting(port_, 11, 1);
  SetPortSetting(port_, 13, Code("SAMPLER"));
  const PortSettings before = port_;
  const std::string list = Run(Midi(-1));
  EXPECT_NE(list.find("SELECT MIDI PORTS FOR COMMUNICATION WITH"), std::string::npos) << list;
  EXPECT_NE(list.find("AVAILABLE MIDI IN PORTS:"), std::string::npos) << list;
  EXPECT_NE(list.find("AVAILABLE MIDI OUT PORTS:"), std::string::npos) << list;
  EXPECT_EQ(port_.settings, before.settings); // nothing written while the list is open
  // A single Enter accepts both sections. The mark was placed by name code, so device 1 is stored
  // for IN although the setting still said 0.
  keys_.Type("\r");
  EXPECT_EQ(Run(Midi(-1)), "");
  EXPECT_EQ(status_, 1);
  EXPECT_EQ(GetPortSetting(port_, 10), 1);
  EXPECT_EQ(GetPortSetting(port_, 11), 1);
  EXPECT_EQ(first_, "SAMPLER");
  EXPECT_EQ(second_, "SAMPLER");
}

TEST_F(DevicePortSelectionTest, APresentStoredDeviceIsTakenWithoutAScreen) {
  ComPort(3);
  MidiDevices({"SAMPLER"});
  struct Case {
    int medium;
    std::string name;
  };
  // Both media follow the same rule: if the stored number and name code match a present device,
  // nothing is asked. No keys are typed, so a screen waiting for input would make Run return text
  // instead of an empty string.
  for (const Case& c : {Case{0, "COM3"}, Case{1, "SAMPLER"}}) {
    SCOPED_TRACE(c.medium);
    ResetPortDefaults(ctx_, c.medium == 0 ? kComEntry : kMidiEntry, port_);
    port_.portNumber = 3;
    SetPortSetting(port_, 10, 0);
    SetPortSetting(port_, 11, 0);
    SetPortSetting(port_, 12, Code(c.name));
    SetPortSetting(port_, 13, Code(c.name));
    const PortSettings before = port_;
    EXPECT_EQ(Run(c.medium == 0 ? Com() : Midi(-1)), "");
    EXPECT_EQ(status_, 1);
    EXPECT_EQ(shown_, 0);
    EXPECT_EQ(first_, c.name);
    EXPECT_EQ(port_.portNumber, before.portNumber);
    EXPECT_EQ(port_.settings, before.settings);
    EXPECT_EQ(console_.Dump().find("SELECT"), std::string::npos);
  }
}

TEST_F(DevicePortSelectionTest, APortThatDoesNotOpenIsWarnedAboutAndTheListFollows) {
  auto peer = ComPort(3);
  ComPort(5);
  // Makes COM3 fail when it is opened although it is still listed, which separates this case from
  // a port that has disappeared.
  peer->setStateError = 31;
  ResetPortDefaults(ctx_, kComEntry, port_);
  port_.portNumber = 3;
  SetPortSetting(port_, 12, Code("COM3"));
  const std::string warning = Run(Com());
  // The number in brackets is the position in the list, counted from 0, and not the COM number.
  EXPECT_NE(warning.find("COM Port [0] COM3"), std::string::npos) << warning;
  EXPECT_NE(warning.find("can't be used because it can not be opened. See message below."), std::string::npos)
      << warning;
  EXPECT_NE(warning.find("ERROR 980"), std::string::npos) << warning;
  EXPECT_NE(warning.find("Please select another COM Port."), std::string::npos) << warning;
  // The failing port is still the stored one, so each new run meets the warning first and needs a
  // key to get past it.
  keys_.Type(" ");
  const std::string list = Run(Com());
  EXPECT_NE(list.find("SELECT COM PORT FOR RS422 COMMUNICATION WITH"), std::string::npos) << list;
  // The second port passes.
  keys_.Type(" " "2\r");
  EXPECT_EQ(Run(Com()), "");
  EXPECT_EQ(status_, 1);
  EXPECT_EQ(shown_, 1);
  // The typed number counts from 1 while the list shows positions from 0: 2 selects Port 1, which
  // is COM5.
  EXPECT_EQ(port_.portNumber, 5);
  EXPECT_EQ(GetPortSetting(port_, 12), Code("COM5"));
}

TEST_F(DevicePortSelectionTest, OneMidiDirectionHasOneSectionWithoutAHeader) {
  MidiDevices({"ONE", "TWO"});
  ResetPortDefaults(ctx_, kMidiEntry, port_);
  // Direction 1 lists the outputs only, so the choice may change settings 11 and 13 but not the IN
  // pair 10 and 12.
  const std::string list = Run(Midi(1));
  EXPECT_NE(list.find("SELECT MIDI OUT PORT FOR COMMUNICATION WITH"), std::string::npos) << list;
  EXPECT_EQ(list.find("AVAILABLE"), std::string::npos) << list;
  EXPECT_NE(list.find("Port 1: TWO"), std::string::npos) << list;
  keys_.Type("2\r");
  EXPECT_EQ(Run(Midi(1)), "");
  EXPECT_EQ(status_, 1);
  EXPECT_EQ(GetPortSetting(port_, 11), 1);
  EXPECT_EQ(GetPortSetting(port_, 13), Code("TWO"));
  EXPECT_EQ(GetPortSetting(port_, 12), 0); // the MIDI IN slot is untouched
  EXPECT_EQ(second_, "TWO");
}

TEST_F(DevicePortSelectionTest, AShortListEndsWithTheAlwaysShowLineALongOneStartsWithIt) {
  const std::string always = "Always show this screen (always ask for MIDI ports)";
  MidiDevices({"A", "B"});
  ResetPortDefaults(ctx_, kMidiEntry, port_);
  (void)Run(Midi(0));
  std::vector<std::string> rows = console_.Lines();
  const int shortToggle = RowOf(rows, always), last = RowOf(rows, "Port 1: B");
  ASSERT_GE(shortToggle, 0);
  ASSERT_GE(last, 0);
  // At least one row must lie between the last device and the toggle; this also guarantees that
  // the loop below checks something.
  EXPECT_GT(shortToggle, last + 1);
  for (int i = last + 1; i < shortToggle; ++i) {
    const std::string& row = rows[static_cast<std::size_t>(i)];
    EXPECT_EQ(row.find_first_not_of(' '), std::string::npos) << row;
  }

  // Equal names are enough here because the rows are told apart by their port number.
  MidiDevices(std::vector<std::string>(30, "DEVICE"));
  (void)Run(Midi(0));
  rows = console_.Lines();
  const int longToggle = RowOf(rows, always), firstDevice = RowOf(rows, "Port 0: DEVICE");
  ASSERT_GE(longToggle, 0);
  ASSERT_GE(firstDevice, 0);
  // With 30 devices the toggle comes first, and one row separates it from the first device.
  EXPECT_EQ(firstDevice, longToggle + 2);
}

TEST_F(DevicePortSelectionTest, EscChangesNothingAndEnterStoresTheAlwaysShowMark) {
  MidiDevices({"A", "B"});
  ResetPortDefaults(ctx_, kMidiEntry, port_);
  const PortSettings before = port_;
  // Device B and the Always-show line (number 3), then ESC.
  keys_.Type("23\x1b");
  EXPECT_EQ(Run(Midi(0)), "");
  EXPECT_EQ(status_, 0);
  // The list counts as shown even when the user leaves it with ESC.
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(port_.settings, before.settings);
  // AlwaysAskPort is indexed by medium, so 1 is the MIDI entry. The toggle made on the screen must
  // not reach it before Enter.
  EXPECT_EQ(PrefTables().AlwaysAskPort[1], 0);

  // ESC left everything as it was, so the same keys start from the same state. The digits act at
  // once: 2 marks device B, 3 switches the toggle, and Enter stores both.
  keys_.Type("23\r");
  EXPECT_EQ(Run(Midi(0)), "");
  EXPECT_EQ(status_, 1);
  EXPECT_EQ(GetPortSetting(port_, 10), 1);
  EXPECT_EQ(PrefTables().AlwaysAskPort[1], 1);
  // Now the list comes although the device is present; the mark is shown on it.
  keys_.Type("\r");
  EXPECT_EQ(Run(Midi(0)), "");
  EXPECT_EQ(shown_, 1);
  // Enter alone must not clear the preference; that shows the toggle was drawn switched on from
  // the stored value.
  EXPECT_EQ(PrefTables().AlwaysAskPort[1], 1);
}

TEST_F(DevicePortSelectionTest, AForcedListHasNoAlwaysShowLineAndKeepsThePreference) {
  MidiDevices({"A", "B"});
  ResetPortDefaults(ctx_, kMidiEntry, port_);
  SetPortSetting(port_, 10, 0);
  SetPortSetting(port_, 12, Code("A"));
  // Set to 1 so that a forced run which wrote back a missing toggle as 0 would be noticed below.
  PrefTables().AlwaysAskPort[1] = 1;
  DevicePortRequest forced = Midi(0);
  // Mode 1 brings up the list even though the stored device A is present and matches its name
  // code.
  forced.mode = 1;
  const std::string list = Run(forced);
  EXPECT_NE(list.find("Port 0: A"), std::string::npos) << list;
  EXPECT_EQ(list.find("Always show this screen"), std::string::npos) << list;
  keys_.Type("2\r");
  EXPECT_EQ(Run(forced), "");
  EXPECT_EQ(status_, 1);
  EXPECT_EQ(GetPortSetting(port_, 10), 1);
  EXPECT_EQ(PrefTables().AlwaysAskPort[1], 1);
}

TEST_F(DevicePortSelectionTest, WithoutAComPortYesLeadsToTheNumberEntryAndAnotherKeyLeaves) {
  ResetPortDefaults(ctx_, kComEntry, port_);
  const PortSettings before = port_;
  const std::string prompt = Run(Com());
  EXPECT_NE(prompt.find("No COM Port is found on this computer"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("Press [Y]es to enter manually or any other key to leave."), std::string::npos) << prompt;
  keys_.Type("n");
  EXPECT_EQ(Run(Com()), "");
  // Declining the manual entry reports 3, no port, whereas ESC inside the entry further down
  // reports 0.
  EXPECT_EQ(status_, 3);
  EXPECT_EQ(shown_, 1);
  keys_.Type("y");
  const std::string entry = Run(Com());
  EXPECT_NE(entry.find("ENTER COM PORT NUMBER FOR RS422 COMMUNICATION WITH"), std::string::npos) << entry;
  keys_.Type("y\x1b");
  EXPECT_EQ(Run(Com()), "");
  EXPECT_EQ(status_, 0);
  // Neither way of leaving may alter the port, so the comparison with the first state covers all
  // the runs above.
  EXPECT_EQ(port_.portNumber, before.portNumber);
  EXPECT_EQ(port_.settings, before.settings);
}

TEST_F(DevicePortSelectionTest, WithoutAMidiPortTheUserIsToldAndTheCallEnds) {
  MidiDevices({});
  ResetPortDefaults(ctx_, kMidiEntry, port_);
  keys_.Type(" ");
  EXPECT_EQ(Run(Midi(-1)), "");
  EXPECT_EQ(status_, 3);
  EXPECT_EQ(shown_, 1);
  // The call has returned, so Run gave an empty string and the message is read from the console,
  // where it still stands. With both directions requested, the missing IN port is the one
  // reported.
  EXPECT_NE(console_.Dump().find("No MIDI IN Port is found on this computer"), std::string::npos);
}

TEST_F(DevicePortSelectionTest, AnAudioDeviceWithoutEitherRateIsRefused) {
  // The device offers 32000 Hz as its only rate, which the selection does not accept; the mono
  // device at 22050 Hz in the next test passes.
  AudioDevice("out0=null,name=Odd,rates=32000");
  ResetPortDefaults(ctx_, kAudioEntry, port_);
  // Audio devices use the OUT pair, 11 for the number and 13 for the name code. Filling both makes
  // the stored device the one that is checked first.
  SetPortSetting(port_, 11, 0);
  SetPortSetting(port_, 13, Code("Odd"));
  const std::string warning = Run(Audio());
  EXPECT_NE(warning.find("Audio Player Device [0] Odd"), std::string::npos) << warning;
  EXPECT_NE(warning.find("can't be used because its number of audio channels and/or"), std::string::npos) << warning;
  EXPECT_NE(warning.find("its supported sample rates is incompatible with QORV."), std::string::npos) << warning;
  EXPECT_NE(warning.find("Please select another Audio Player Device."), std::string::npos) << warning;
  keys_.Type(" ");
  // The refused device remains in the list; the check happens when a device is about to be used,
  // not when the list is built.
  const std::string list = Run(Audio());
  EXPECT_NE(list.find("SELECT AUDIO DEVICE FOR PLAYING"), std::string::npos) << list;
  EXPECT_NE(list.find("Device 0: Odd"), std::string::npos) << list;
  keys_.Type(" \x1b");
  EXPECT_EQ(Run(Audio()), "");
  EXPECT_EQ(status_, 0);
}

TEST_F(DevicePortSelectionTest, AUsableAudioDeviceStoresItsFormatAnswers) {
  AudioDevice("out0=null,name=Speakers,rates=22050,channels=1");
  ResetPortDefaults(ctx_, kAudioEntry, port_);
  // No name code is stored, so the list comes up and Enter takes its first device. Setting 7 is
  // then filled from what the device reports.
  keys_.Type("\r");
  EXPECT_EQ(Run(Audio()), "");
  EXPECT_EQ(status_, 1);
  EXPECT_EQ(GetPortSetting(port_, 11), 0);
  EXPECT_EQ(GetPortSetting(port_, 7), 1); // 22050 Hz
  EXPECT_EQ(GetPortSetting(port_, 13), Code("Speakers"));
  EXPECT_EQ(second_, "Speakers");
}

TEST_F(DevicePortSelectionTest, AnAudioDeviceThatCannotBeAskedEndsTheCallWithItsFailureShown) {
  AudioDevice("out0=null,missing");
  ResetPortDefaults(ctx_, kAudioEntry, port_);
  const PortSettings before = port_;
  // The failure screen comes up without any key having been typed, so it does not depend on a
  // choice from the list.
  const std::string result = Run(Audio());
  EXPECT_NE(result.find("The settings of the Audio Device can not be determined."), std::string::npos) << result;
  keys_.Type(" ");
  EXPECT_EQ(Run(Audio()), "");
  // One key closes the message and ends the call; unlike the refused device above, no list
  // follows, and the settings stay as they were.
  EXPECT_EQ(status_, 2);
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(port_.settings, before.settings);
}

} // namespace
} // namespace qorv
