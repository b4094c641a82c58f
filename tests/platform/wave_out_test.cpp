#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/testing/platform_state.h"
#include "platform/wave_out.h"

namespace qorv::plat {
namespace {

class WaveConfigTest : public ::testing::Test {
protected:
  void SetUp() override { testing::ResetPlatformState(); }
  void TearDown() override { testing::ResetPlatformState(); }
};

TEST_F(WaveConfigTest, QuotesKeepCommasAndAlsaNamesStayVerbatim) {
  Configuration cfg = DefaultConfiguration();
  ParseConfigurationText("[wave]\nout0 = \"alsa:plughw:1,0\", name=Card\nout1 = null, rates=44100/22050\n"
                         "in0 = alsa:default\nout2 = /dev/dsp\n",
                         "/base", "qorv.cfg", cfg);
  ASSERT_EQ(cfg.waveDevices.size(), 3u);
  EXPECT_EQ(cfg.waveDevices[0].device, "alsa:plughw:1,0");
  EXPECT_EQ(cfg.waveDevices[0].FindOption("name")->value, "Card");
  EXPECT_EQ(cfg.waveDevices[1].FindOption("rates")->value, "44100/22050");
  EXPECT_EQ(cfg.waveDevices[2].device, "alsa:default");
  EXPECT_EQ(cfg.problems.size(), 1u); // out2 is neither null nor ALSA
  ParseWaveVariable("out0=null,wav=out/h.wav;out3=alsa:default", "/", cfg);
  EXPECT_EQ(cfg.waveDevices[0].device, "null");
  EXPECT_EQ(cfg.waveDevices.back().device, "alsa:default");
  Configuration none = DefaultConfiguration();
  AddDefaultWaveOut(none);
  ASSERT_EQ(none.waveDevices.size(), 1u);
  EXPECT_EQ(none.waveDevices[0].key, "OUT0");
  EXPECT_EQ(none.waveDevices[0].device, "alsa:default");
}

TEST_F(WaveConfigTest, NullDeviceRefusesImpossibleRatesAndMissingDevices) {
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nSamplesPerSec = 10000000;
  f.nAvgBytesPerSec = 40000000;
  EXPECT_EQ(waveOutOpen(nullptr, 0, &f, 0, 0, WAVE_FORMAT_QUERY), WAVERR_BADFORMAT);
  f.nSamplesPerSec = 44100;
  EXPECT_EQ(waveOutOpen(nullptr, 0, &f, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutOpen(nullptr, 5, &f, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_BADDEVICEID);
  Configuration cfg = GetConfiguration();
  ParseWaveVariable("out0=null,missing", "/", cfg);
  testing::SetConfiguration(cfg);
  WAVEOUTCAPSA caps;
  EXPECT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NODRIVER);
  HWAVEOUT h = 0;
  EXPECT_EQ(waveOutOpen(&h, 0, &f, 0, 0, 0), MMSYSERR_NODRIVER);
}

} // namespace
} // namespace qorv::plat
