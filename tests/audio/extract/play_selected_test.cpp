#include "audio/extract/play_selected.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/wave_capture.h"
#include "prefs/port_settings.h"
#include "prefscreens/preference_screen_test_support.h"
#include "prefscreens/screen_at_end_of_keys.h"
#include "wav/wav_file.h"

namespace qorv {
namespace {

constexpr int kWavOverview = 87;

std::string Le(std::uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

std::string MonoWav(int rate, const std::string& data) {
  return "RIFF" + Le(36 + static_cast<std::uint32_t>(data.size()), 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) +
         Le(rate, 4) + Le(rate * 2, 4) + Le(2, 2) + Le(16, 2) + "data" + Le(static_cast<std::uint32_t>(data.size()), 4) +
         data;
}

class PlaySelectedTest : public preftest::PreferenceScreenTest {
protected:
  void SetUp() override {
    preftest::PreferenceScreenTest::SetUp();
    plat::testing::ResetWaveCapture();
    plat::Configuration cfg = plat::GetConfiguration();
    plat::ParseConfigurationText("[wave]\nout0 = null, name=Test Card\n", "/", "test", cfg);
    plat::testing::SetConfiguration(cfg);
    ResetPortDefaults(ctx, 6, audio);
  }
  void TearDown() override {
    if (list != nullptr) PopEventObject(ctx, list, &depth);
    plat::testing::ResetConfiguration();
    preftest::PreferenceScreenTest::TearDown();
  }
  // A WAV overview with the files, the ones marked selected.
  void List(const std::vector<std::pair<std::string, bool>>& files) {
    list = PushEventObject(ctx, menu, &depth, kWavOverview);
    std::vector<WavFileRecord> records;
    int n = 0, selected = 0;
    for (const auto& [name, chosen] : files) {
      ++n;
      ScreenLine line = NewScreenLine();
      line.number = line.lineNumber = n;
      line.selected = chosen ? 1 : 0;
      line.ownerType = kWavOverview;
      list->lines.push_back(line);
      selected += chosen ? 1 : 0;
      WavFileRecord w;
      w.name = name;
      w.path = drive.Win(name);
      EXPECT_TRUE(ReadWavFile(ctx, 1, w).ok()) << name;
      records.push_back(w);
    }
    list->lineCount = n;
    list->selectedCount = selected;
    list->source.wavRecords.Set(records);
  }
  std::string ScreenAfter(const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    return preftest::ScreenWhenKeysRunOut(ctx, list, &depth, [&] { (void)PlaySelectedItems(ctx, list, &depth, &audio, &status); });
  }
  plat::testing::TempDrive drive{'T'};
  PortSettings audio;
  EventObject* list = nullptr;
  int status = -1;
};

// The player names the device that the selection chose.
TEST_F(PlaySelectedTest, ThePlayerShowsTheChosenDevice) {
  ASSERT_TRUE(drive.WriteHostFile("a.wav", MonoWav(22050, std::string(4000, '\x11'))));
  List({{"a.wav", true}});
  const std::string screen = ScreenAfter("\r");
  EXPECT_NE(screen.find("on Test Card"), std::string::npos) << screen;
}

TEST_F(PlaySelectedTest, NothingSelectedIsAWarning) {
  ASSERT_TRUE(drive.WriteHostFile("a.wav", MonoWav(22050, std::string(400, '\x11'))));
  List({{"a.wav", false}});
  const std::string screen = ScreenAfter("");
  EXPECT_NE(screen.find("Warningcode 1910"), std::string::npos) << screen;
  EXPECT_NE(screen.find("No wav file has been selected. It's not possible to play wav files."), std::string::npos)
      << screen;
}

// A file that cannot be played is reported and passed over; the next one
// plays, and ESC in the player ends the play.
TEST_F(PlaySelectedTest, AnInvalidFileIsPassedOverAndTheNextPlays) {
  const std::string data(4000, '\x23');
  ASSERT_TRUE(drive.WriteHostFile("bad.wav", "RIFF----WAVEjunk"));
  ASSERT_TRUE(drive.WriteHostFile("b.wav", MonoWav(22050, data)));
  List({{"bad.wav", true}, {"b.wav", true}});
  const std::string warned = ScreenAfter("\r");
  EXPECT_NE(warned.find("bad"), std::string::npos) << warned;
  keys.Clear();
  keys.Type("\r \r ");
  keys.Wait(3000).Type("\x1b");
  (void)PlaySelectedItems(ctx, list, &depth, &audio, &status);
  EXPECT_EQ(status, 0) << console.Dump();
  std::string heard;
  for (const auto& open : plat::testing::CapturedWaveOpens())
    if (!open.blocks.empty()) heard.assign(open.heard.begin(), open.heard.end());
  EXPECT_EQ(heard, data);
}


// Heard bytes of the last opened device that was given blocks.
std::string Heard() {
  std::string heard;
  for (const auto& open : plat::testing::CapturedWaveOpens())
    if (!open.blocks.empty()) heard.assign(open.heard.begin(), open.heard.end());
  return heard;
}

// A file converted for the device is played even when it alone fills the
// cache: the trimming keeps the file that is about to be played.
TEST_F(PlaySelectedTest, AConvertedFileLargerThanTheCacheIsPlayed) {
  plat::Configuration cfg = plat::GetConfiguration();
  plat::ParseConfigurationText("[wave]\nout0 = null, name=Test Card, rates=44100\n", "/", "test", cfg);
  plat::testing::SetConfiguration(cfg);
  Prefs().AudioCacheSize = 1;
  ASSERT_TRUE(drive.WriteHostFile("a.wav", MonoWav(22050, std::string(4000, '\x11'))));
  List({{"a.wav", true}});
  keys.Clear();
  keys.Type("\r");
  keys.Wait(3000).Type("\x1b");
  (void)PlaySelectedItems(ctx, list, &depth, &audio, &status);
  EXPECT_EQ(status, 0) << console.Dump();
  EXPECT_EQ(Heard().size(), 8000u) << console.Dump();
}

} // namespace
} // namespace qorv
