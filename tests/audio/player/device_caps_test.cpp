#include <gtest/gtest.h>

#include <string>

#include "audio/player/device_caps.h"
#include "platform/config.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/wave_capture.h"
#include "prefs/port_settings.h"

namespace qorv {
namespace {

class DeviceCapsTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::testing::ResetPlatformState();
    ResetPortDefaults(ctx_, 6, settings_);
  }
  void TearDown() override { plat::testing::ResetPlatformState(); }
  void Device(const std::string& entry) {
    plat::Configuration cfg = plat::GetConfiguration();
    plat::ParseWaveVariable(entry, "/", cfg);
    plat::testing::SetConfiguration(cfg);
  }
  CallContext ctx_;
  PortSettings settings_;
};

TEST_F(DeviceCapsTest, ProbeTable) {
  struct Case {
    const char* device;
    int rate, channels, supported, answered;
  };
  const Case cases[] = {
      {"out0=null", 44100, 2, 1, 2},
      {"out0=null,channels=1,rates=22050", 22050, 2, 1, 1},
      {"out0=null,rates=44100/22050", 32000, 2, 0, 0},
      {"out0=null", 32000, 2, 1, 2},
      {"out0=null", 200000, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    Device(c.device);
    AudioDeviceProbe probe;
    ASSERT_EQ(ProbeAudioDeviceCaps(ctx_, &settings_, 0, 1, c.rate, c.channels, &probe).code, 0);
    EXPECT_EQ(probe.rateSupported, c.supported);
    EXPECT_EQ(probe.channelsSupported, c.answered);
    EXPECT_TRUE(plat::testing::CapturedWaveOpens().empty()); // answered by flags and queries
  }
}

TEST_F(DeviceCapsTest, TestStoresTheAnswersAndAMissingDeviceMayPass) {
  Device("out0=null,name=Speakers,rates=22050,channels=1,volume=one");
  std::string name;
  int tested = -1;
  ASSERT_EQ(TestAudioDeviceFormats(ctx_, 1, 1, 1, &settings_, &name, &tested).code, 0);
  EXPECT_EQ(tested, 1);
  EXPECT_EQ(name, "Speakers");
  EXPECT_EQ(GetPortSetting(settings_, 5), 1);
  EXPECT_EQ(GetPortSetting(settings_, 6), 1);
  EXPECT_EQ(GetPortSetting(settings_, 7), 1);
  EXPECT_EQ(GetPortSetting(settings_, 9), 1);
  int code = 0;
  for (char ch : std::string("Speakers")) code += static_cast<signed char>(ch) + 1;
  EXPECT_EQ(GetPortSetting(settings_, 13), code);

  Device("out0=null,missing");
  EXPECT_EQ(TestAudioDeviceFormats(ctx_, 0, 1, 1, &settings_, &name, &tested).code, 0);
  EXPECT_EQ(tested, 0);
  EXPECT_EQ(name, "Not available");
  EXPECT_EQ(TestAudioDeviceFormats(ctx_, 1, 1, 1, &settings_, &name, &tested).code, 1919);
}

TEST_F(DeviceCapsTest, PreparationMixesDownFitsTheRateAndNamesAFreeCopy) {
  plat::testing::TempDrive drive('T');
  ASSERT_TRUE(drive.WriteHostFile("A.WAV", "x"));
  WavFileRecord source;
  source.name = "A.WAV";
  source.path = drive.Win("A.WAV");
  source.channels = 2;
  source.sampleRate = 44100;
  Device("out0=null,rates=44100/22050");
  SetPortSetting(settings_, 5, 1);
  PreparedAudioFormat out;
  ASSERT_EQ(PrepareAudioItem(ctx_, settings_, source, {0, 0, 1, 44100, 2}, &out).code, 0);
  EXPECT_EQ(out.channelsChanged, 1);
  EXPECT_EQ(out.outputChannels, 1);
  EXPECT_EQ(out.rateChanged, 0);
  EXPECT_NE(out.prepared.path, source.path);
  EXPECT_EQ(out.prepared.path.rfind(drive.Win(""), 0), 0u);
  EXPECT_EQ(out.prepared.channels, 1);

  SetPortSetting(settings_, 5, 2);
  SetPortSetting(settings_, 7, 1);
  source.channels = 1;
  ASSERT_EQ(PrepareAudioItem(ctx_, settings_, source, {0, 0, 1, 32000, 1}, &out).code, 0);
  EXPECT_EQ(out.rateChanged, 1);
  EXPECT_EQ(out.outputRate, 22050);

  Device("out0=null,missing");
  const ResultRecord r = PrepareAudioItem(ctx_, settings_, source, {0, 0, 1, 32000, 1}, &out);
  EXPECT_EQ(r.code, 1888);
  SetPortSetting(settings_, 7, 0);
  EXPECT_EQ(PrepareAudioItem(ctx_, settings_, source, {0, 0, 1, 32000, 1}, &out).text,
            "The currently defined audio player (0) can not be used by QORV. Reasoncode is 1919-6-1-0.");
}

} // namespace
} // namespace qorv
