/*
 * Checks how port settings are reset by class, reset one entry at a time, and repaired when stored
 * values are out of range. The fixture fills its table with marker values before each test, so a
 * reset shows in the entries that lose them. The tests pass that table, or a single entry, to the
 * functions under test together with a call context, whose debug level decides whether a reset
 * also prints and waits for a key. Process state is reset before and after each test, so no test
 * depends on an earlier one.
 */
#include "prefs/port_settings.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class PortSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    // Recognisable values everywhere, so that untouched entries show.
    for (PortSettings& e : table) {
      e.portNumber = 77;
      e.settings.fill(-1234);
    }
  }
  void TearDown() override { ResetProcessStateForTest(); }

  // Relies on the fill in SetUp: one setting other than -1234, or a port number other than 77,
  // counts as a change.
  bool Untouched(int i) const {
    const PortSettings& e = table[static_cast<std::size_t>(i)];
    for (std::int32_t v : e.settings) {
      if (v != -1234) return false;
    }
    return e.portNumber == 77;
  }
  CallContext ctx;
  PortSettingsTable table;
};

TEST_F(PortSettingsTest, AudioClassResetsEntrySixOnly) {
  ResetPortTables(ctx, kPortResetAudio, table);
  for (int i = 0; i < kPortTableSize; ++i) {
    if (i != 6) {
      EXPECT_TRUE(Untouched(i)) << "entry " << i;
    }
  }
  const PortSettings& audio = table[6];
  EXPECT_EQ(audio.portNumber, 3); // cleared, then left alone by the defaults
  EXPECT_EQ(audio.settings[1], 32);
  EXPECT_EQ(audio.settings[4], 4096);
  EXPECT_EQ(audio.settings[22], 5);
  EXPECT_EQ(audio.settings[30], 0);
}

TEST_F(PortSettingsTest, CommunicationClass) {
  ResetPortTables(ctx, kPortResetCommunication, table);
  EXPECT_TRUE(Untouched(6));
  // Entries from 8 up belong to neither the audio nor the communication class; the reset of all
  // classes does clear them.
  for (int i = 8; i < kPortTableSize; ++i) EXPECT_TRUE(Untouched(i)) << "entry " << i;
  for (int i : {0, 1, 2, 3, 4, 5, 7}) EXPECT_EQ(table[static_cast<std::size_t>(i)].portNumber, 3);
  EXPECT_EQ(table[1].settings[2], 25);    // Emulator II handshake repeats
  EXPECT_EQ(table[0].settings[2], 5);     // Emax
  EXPECT_EQ(table[7].settings[35], 62500);
  EXPECT_EQ(table[5].settings[26], 7037); // SP-12
  EXPECT_EQ(table[2].settings[18], 0);    // Emax-I MIDI
  EXPECT_EQ(table[4].settings[18], 1500); // Emax II MIDI
  EXPECT_EQ(table[0].settings[32], 3);    // not under Wine
}

TEST_F(PortSettingsTest, AllClassesClearUnusedEntries) {
  ResetPortTables(ctx, kPortResetAll, table);
  for (int i = 8; i < kPortTableSize; ++i) {
    EXPECT_EQ(table[static_cast<std::size_t>(i)].portNumber, 3);
    for (std::int32_t v : table[static_cast<std::size_t>(i)].settings) EXPECT_EQ(v, 0);
  }
}

TEST_F(PortSettingsTest, DefaultsOfOneEntryKeepTheComPort) {
  PortSettings com;
  com.portNumber = 9;
  ResetPortDefaults(ctx, 3, com);
  EXPECT_EQ(com.portNumber, 9);
  EXPECT_EQ(com.settings[0], 500000);
  PortSettings midi;
  midi.portNumber = 0;
  ResetPortDefaults(ctx, 2, midi);
  // Entry 2 turns port 0 into 3, while entry 3 above kept its 9: whether the defaults write the
  // port number depends on the entry.
  EXPECT_EQ(midi.portNumber, 3);
  PortSettings generic;
  ResetPortDefaults(ctx, -1, generic);
  EXPECT_EQ(generic.settings[17], 500);
  PortSettings unused;
  unused.settings.fill(5);
  // Entry 8 has no defaults of its own, so the call leaves the 5 in place instead of clearing it.
  ResetPortDefaults(ctx, 8, unused);
  EXPECT_EQ(unused.settings[0], 5);
}

TEST_F(PortSettingsTest, CheckRepairsWhatIsOutOfRange) {
  ResetPortTables(ctx, kPortResetAll, table);
  table[6].settings[10] = -5; // audio input device
  table[6].settings[11] = 4;  // audio device that is not plugged in now
  table[2].settings[10] = 3;  // MIDI device not present now
  // Port 0 is legal for entries 2 and 6 and survives the check, whereas 300 in entry 0 falls back
  // to 3.
  table[2].portNumber = 0;
  table[6].portNumber = 0;
  table[0].settings[10] = 5;  // COM entry: checked like any other
  table[0].settings[2] = 1;   // below its minimum
  table[0].portNumber = 300;
  table[1].settings[3] = 3;
  table[3].settings[12] = -8; // not listed: kept
  ASSERT_TRUE(CheckPortTable(ctx, table).ok());
  EXPECT_EQ(table[6].settings[10], 0);
  EXPECT_EQ(table[6].settings[11], 4);
  EXPECT_EQ(table[2].settings[10], 3);
  EXPECT_EQ(table[2].portNumber, 0);
  EXPECT_EQ(table[6].portNumber, 0);
  EXPECT_EQ(table[0].settings[10], 0);
  EXPECT_EQ(table[0].settings[2], 5);
  EXPECT_EQ(table[0].portNumber, 3);
  EXPECT_EQ(table[1].settings[3], 2);
  EXPECT_EQ(table[3].settings[12], -8);
}

TEST_F(PortSettingsTest, DebugLevelThreePrintsAndWaits) {
  plat::testing::VirtualConsole console(80, 25);
  plat::testing::ScriptedKeys keys;
  ctx.debugLevel = 2;
  ResetPortTables(ctx, kPortResetAll, table);
  EXPECT_EQ(keys.Consumed(), 0u);
  EXPECT_EQ(console.Text(0), "");
  // The key has to be queued before the call, because at level 3 the reset reads one key before it
  // returns.
  keys.Type("x");
  ctx.debugLevel = 3;
  ResetPortTables(ctx, kPortResetAll, table);
  EXPECT_EQ(keys.Consumed(), 1u);
  // Entry 29 is printed with port number 3 and zero settings, the cleared state of an unused
  // entry.
  EXPECT_NE(console.Dump().find("Port 29->3: 0 0"), std::string::npos);
}

} // namespace
} // namespace qorv
