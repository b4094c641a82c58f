/*
 * Checks the range, default and validity that GetPortSettingLimits reports for a port class,
 * medium, setting and value, along with audio device counts and the PortSettings accessors. Limit
 * queries go through the Ask helper, which presets the outputs so that an untouched field can be
 * told from a written one. Several tests install their own platform configuration, which the
 * following queries read, so the fixture resets the process state before and after each test.
 */
#include "prefs/link_settings.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "platform/config.h"
#include "platform/testing/platform_state.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class LinkSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
  }
  void TearDown() override { ResetProcessStateForTest(); }

  // The preset -7 is not among the limits expected in the table below, so a field that still holds
  // it was not written. A value outside its range is reported through valid and still gives an ok
  // result, as the check here demands.
  PortSettingLimits Ask(int portClass, int medium, int setting, std::int32_t value) {
    PortSettingLimits a{.minimum = -7, .maximum = -7, .defaultValue = -7, .valid = -7};
    ResultRecord r = GetPortSettingLimits(ctx, portClass, medium, setting, value, a);
    EXPECT_TRUE(r.ok());
    return a;
  }
  CallContext ctx;
};

TEST_F(LinkSettingsTest, LimitsByClassAndMedium) {
  struct Case {
    int portClass, medium, setting;
    std::int32_t value, minimum, maximum, def;
    int valid;
  };
  const Case cases[] = {
      {1, 1, 10, 0, 0, 0, 0, 1},             // no MIDI IN device: only 0
      {1, 1, 10, 1, 0, 0, 0, 0},
      {0, 0, 3, 2, 2, 2, 2, 1},
      {0, 0, 3, 3, 2, 2, 2, 0},
      {4, 0, 35, 0, 0, 1000000, 62500, 1},   // dpx-1 value
      {0, 0, 35, 0, 0, 1000000, 31250, 1},
      {-2, 0, 17, 0, 1, 5000, 500, 0},
      {2, 0, 17, 100, 1, 5000, 100, 1},
      {3, 1, 12, -5, 0, 1000000, 0, 1},      // not listed: anything goes
      {0, 0, 7, -99, 0, 1000000, 0, 1},
      {1, 0, 40000, 5, 0, 1000000, 0, 1},
      {1, 0, 8, 0, 1, 500, 10, 0},           // COM and MIDI differ
      {1, 1, 8, 0, 1, 500, 5, 0},
      {1, 1, 18, 0, 0, 128000, 0, 1},
      {2, 1, 18, 0, 0, 128000, 1500, 1},
      {1, 0, 18, 0, 0, 128000, 15, 1},
      {1, 0, 24, 151, 0, 150, 50, 0},
      {1, 1, 24, 1, 0, 0, 0, 0},
      {1, 1, 32, 0, 0, 5000, 0, 1},
      {4, 0, 4, 256, 128, 128, 128, 0},
      {0, 0, 4, 256, 1, 256, 256, 1},
      {4, 0, 20, 1, 1, 1, 1, 1},
      {3, 1, 26, 7037, 7037, 7037, 7037, 1},
      {-1, 2, 4, 100, 128, 524288, 4096, 0},
      {-1, 2, 11, 0, 0, 0, 0, 1},
      {-1, 2, 1, 32, 1, 1024, 32, 1},
  };
  for (const Case& c : cases) {
    // Names the failing row, since the four expectations below read alike for each case.
    SCOPED_TRACE(::testing::Message() << "class " << c.portClass << " medium " << c.medium
                                      << " setting " << c.setting << " value " << c.value);
    const PortSettingLimits a = Ask(c.portClass, c.medium, c.setting, c.value);
    EXPECT_EQ(a.minimum, c.minimum);
    EXPECT_EQ(a.maximum, c.maximum);
    EXPECT_EQ(a.defaultValue, c.def);
    EXPECT_EQ(a.valid, c.valid);
  }
}

TEST_F(LinkSettingsTest, PortNumberOfEveryClass) {
  for (int portClass = -2; portClass <= 4; ++portClass) {
    // Medium 2 goes with class -1, as in the table above. The value 257 is one past the maximum of
    // 256, so valid must be 0 while the range is still filled in.
    const PortSettingLimits a = Ask(portClass, portClass == -1 ? 2 : 0, kPortNumberSetting, 257);
    EXPECT_EQ(a.minimum, 1);
    EXPECT_EQ(a.maximum, 256);
    EXPECT_EQ(a.defaultValue, 3);
    EXPECT_EQ(a.valid, 0);
  }
}

TEST_F(LinkSettingsTest, UnknownClassOnlySaysValid) {
  // Class 5 is one past the last class of the loop above: even -12345 counts as valid, and the
  // preset limits stay.
  const PortSettingLimits a = Ask(5, 0, 0, -12345);
  EXPECT_EQ(a.valid, 1);
  EXPECT_EQ(a.minimum, -7);
  EXPECT_EQ(a.maximum, -7);
  EXPECT_EQ(a.defaultValue, -7);
}

TEST_F(LinkSettingsTest, DeviceNumbersFollowTheDevicesPresent) {
  plat::Configuration cfg = plat::DefaultConfiguration();
  // Entries whose device exists count; "null" would mean none.
  for (int i = 0; i < 3; ++i)
    cfg.midiPorts.push_back(plat::PortMapping{"IN" + std::to_string(i), i, true, "/dev/null", {}});
  // Direction matters: the three inputs allow numbers 0 to 2 for setting 10, while this single
  // output leaves setting 11 a maximum of 0.
  cfg.midiPorts.push_back(plat::PortMapping{"OUT0", 0, false, "/dev/null", {}});
  plat::testing::SetConfiguration(cfg);
  EXPECT_EQ(Ask(1, 1, 10, 2).maximum, 2);
  EXPECT_EQ(Ask(1, 1, 10, 3).valid, 0);
  EXPECT_EQ(Ask(3, 1, 11, 0).maximum, 0);
  // A COM entry has no devices.
  EXPECT_EQ(Ask(1, 0, 10, 1).maximum, 0);
}

TEST_F(LinkSettingsTest, AudioDeviceCountsByDirection) {
  plat::Configuration cfg = plat::DefaultConfiguration();
  cfg.waveDevices = {plat::PortMapping{"IN0", 0, true, "null", {}}, plat::PortMapping{"OUT0", 0, false, "null", {}},
                     plat::PortMapping{"OUT1", 1, false, "null", {}}};
  plat::testing::SetConfiguration(cfg);
  EXPECT_EQ(GetAudioDeviceCount(ctx, 0), 1);
  EXPECT_EQ(GetAudioDeviceCount(ctx, 1), 2);
}

TEST_F(LinkSettingsTest, ReceiveDelayDefaultDependsOnWine) {
  EXPECT_EQ(Ask(1, 0, 32, 0).defaultValue, 3);
  plat::Configuration cfg = plat::DefaultConfiguration();
  cfg.wineVersion = "9.0";
  plat::testing::SetConfiguration(cfg);
  // With a Wine version set, the default still depends on the class: 1 for class 2 and 0 for class
  // 0.
  EXPECT_EQ(Ask(2, 0, 32, 0).defaultValue, 1);
  EXPECT_EQ(Ask(0, 0, 32, 0).defaultValue, 0);
}

TEST_F(LinkSettingsTest, SettingAccessors) {
  PortSettings e;
  EXPECT_EQ(e.portNumber, 3);
  SetPortSetting(e, kPortNumberSetting, 7);
  SetPortSetting(e, 39, 11);
  // Setting 39 can be written and read back, whereas a write to 40 leaves nothing behind and reads
  // as 0.
  SetPortSetting(e, 40, 99);
  EXPECT_EQ(GetPortSetting(e, kPortNumberSetting), 7);
  EXPECT_EQ(GetPortSetting(e, 39), 11);
  EXPECT_EQ(GetPortSetting(e, 40), 0);
}

} // namespace
} // namespace qorv
