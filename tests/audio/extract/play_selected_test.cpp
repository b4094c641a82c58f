#include "audio/extract/play_selected.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/player/device_caps.h"
#include "base/service_registry.h"
#include "catalogue/image_types.h"
#include "platform/base.h"
#include "platform/config.h"
#include "platform/time.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/wave_capture.h"
#include "prefs/port_settings.h"
#include "prefs/working_folders.h"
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

// Keys for a whole play: Enter takes the device; then, at the first look
// for a key while the device holds queued blocks, the page is kept and ESC
// ends the play, so that the player closes what it opened.
class WhilePlaying : public plat::KeySource {
public:
  explicit WhilePlaying(plat::testing::VirtualConsole& console) : console_(console) { plat::SetKeySource(this); }
  ~WhilePlaying() override { plat::SetKeySource(nullptr); }
  bool IsKeyWaiting() override {
    if (reads_ == 0) return true;
    const auto& opens = plat::testing::CapturedWaveOpens();
    const bool playing = !opens.empty() && opens.back().closeMs < 0 && !opens.back().blocks.empty();
    if (playing && page.empty()) page = console_.Dump();
    return !page.empty();
  }
  int ReadKeyByte() override { return reads_++ == 0 ? '\r' : 0x1b; }
  std::string page;

private:
  plat::testing::VirtualConsole& console_;
  int reads_ = 0;
};

class PlaySelectedTest : public preftest::PreferenceScreenTest {
protected:
  void SetUp() override {
    preftest::PreferenceScreenTest::SetUp();
    handles = plat::CountOpenHandles();
    // The port checks reach the player's device test through the context.
    ctx.services = &services;
    plat::testing::ResetWaveCapture();
    plat::SetClock(&clock);
    plat::Configuration cfg = plat::GetConfiguration();
    plat::ParseConfigurationText("[wave]\nout0 = null, name=Test Card\n", "/", "test", cfg);
    plat::testing::SetConfiguration(cfg);
    ResetPortDefaults(ctx, 6, audio);
    ASSERT_TRUE(drive.MakeHostFolder("Temp"));
    SetTypeFolder(ctx, kImageTypeTemporary, 0, drive.Win("Temp\\").c_str());
  }
  void TearDown() override {
    if (list != nullptr) PopEventObject(ctx, list, &depth);
    // A play that ends as the program ends it closes every file it opened.
    EXPECT_EQ(plat::CountOpenHandles(), handles);
    plat::testing::ResetConfiguration();
    plat::SetClock(nullptr);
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
  plat::testing::FakeClock clock;
  plat::testing::TempDrive drive{'T'};
  PortSettings audio;
  ServiceRegistry services;
  EventObject* list = nullptr;
  FlowOutcome status = FlowOutcomeOf(-1);
  std::size_t handles = 0;
};

// The player names the device that the selection chose.
TEST_F(PlaySelectedTest, ThePlayerShowsTheChosenDevice) {
  ASSERT_TRUE(drive.WriteHostFile("a.wav", MonoWav(22050, std::string(40000, '\x11'))));
  List({{"a.wav", true}});
  WhilePlaying keysWhilePlaying(console);
  (void)PlaySelectedItems(ctx, list, &depth, &audio, &status);
  EXPECT_NE(keysWhilePlaying.page.find("on Test Card"), std::string::npos) << keysWhilePlaying.page;
}

// The player page while the first file after the device choice plays: it
// says the file plays; the start the player gave itself is no request of
// the user's, so the latest request is still none.
TEST_F(PlaySelectedTest, TheFirstPlayAfterTheDeviceChoiceShowsItPlays) {
  ASSERT_TRUE(drive.WriteHostFile("a.wav", MonoWav(22050, std::string(40000, '\x11'))));
  List({{"a.wav", true}});
  WhilePlaying keysWhilePlaying(console);
  (void)PlaySelectedItems(ctx, list, &depth, &audio, &status);
  ASSERT_FALSE(keysWhilePlaying.page.empty());
  EXPECT_NE(keysWhilePlaying.page.find("Status:   Started"), std::string::npos) << keysWhilePlaying.page;
  EXPECT_NE(keysWhilePlaying.page.find("Playing >>>"), std::string::npos) << keysWhilePlaying.page;
  EXPECT_NE(keysWhilePlaying.page.find("Latest request: None"), std::string::npos) << keysWhilePlaying.page;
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
  EXPECT_EQ(status, FlowOutcome::Cancelled) << console.Dump();
  std::string heard;
  for (const auto& open : plat::testing::CapturedWaveOpens())
    if (!open.blocks.empty()) heard.assign(open.heard.begin(), open.heard.end());
  EXPECT_EQ(heard, data);
}


// Files that play as they are are the user's own: no cache trim, not even a
// cache of size 0, and no end of the play may delete them.
TEST_F(PlaySelectedTest, TheSelectedFilesOutliveThePlayWhateverTheCacheSize) {
  Prefs().AudioCacheSize = 0;
  const std::string a = MonoWav(22050, std::string(4000, '\x23'));
  const std::string b = MonoWav(22050, std::string(6000, '\x45'));
  ASSERT_TRUE(drive.WriteHostFile("a.wav", a));
  ASSERT_TRUE(drive.WriteHostFile("b.wav", b));
  List({{"a.wav", true}, {"b.wav", true}});
  keys.Clear();
  keys.Type("\r");
  keys.Wait(3000).Press(plat::Key::Right).Wait(3000).Type("\x1b");
  (void)PlaySelectedItems(ctx, list, &depth, &audio, &status);
  EXPECT_EQ(status, FlowOutcome::Cancelled) << console.Dump();
  int played = 0;
  for (const auto& open : plat::testing::CapturedWaveOpens())
    if (!open.blocks.empty()) ++played;
  EXPECT_EQ(played, 2) << "both files were played";
  EXPECT_EQ(drive.ReadHostFile("a.wav"), a);
  EXPECT_EQ(drive.ReadHostFile("b.wav"), b);
  EXPECT_TRUE(std::filesystem::is_empty(drive.Host("Temp"))) << "nothing left in Temp";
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
  EXPECT_EQ(status, FlowOutcome::Cancelled) << console.Dump();
  EXPECT_EQ(Heard().size(), 8000u) << console.Dump();
  EXPECT_TRUE(std::filesystem::is_empty(drive.Host("Temp"))) << "the converted copy is deleted at the end";
}


// ESC on a screen goes back to the screen shown before; ESC on the first one
// ends the options with status 0 without asking for the device.
TEST_F(PlaySelectedTest, TheOptionScreensGoBackOneScreenOnEsc) {
  Prefs().ReviewPlayConversion = 1;
  struct Case {
    int mode;
    const char* typed;
    const char* shown; // the screen when the keys run out, or "" when the options ended
    FlowOutcome status;
  };
  const Case cases[] = {
      {4, "", "LOOP TYPES SHOULD BE PLAYED", FlowOutcomeOf(-1)},
      {4, "\r", "WAV LOOPS SHOULD BE PLAYED", FlowOutcomeOf(-1)},
      {4, "\r\x1b", "LOOP TYPES SHOULD BE PLAYED", FlowOutcomeOf(-1)},
      {4, "\r\x1b\x1b", "", FlowOutcome::Cancelled},
      {3, "\x1b", "", FlowOutcome::Cancelled},
      {2, "\r", "SELECT AUDIO DEVICE", FlowOutcomeOf(-1)},
      {1, "", "SELECT AUDIO DEVICE", FlowOutcomeOf(-1)},
  };
  for (const Case& c : cases) {
    keys.Clear();
    keys.Type(c.typed);
    FlowOutcome st = FlowOutcomeOf(-1);
    std::string caption;
    const std::string screen = preftest::ScreenWhenKeysRunOut(
        ctx, menu, &depth, [&] { (void)ChoosePlayOptions(ctx, menu, &depth, c.mode, &audio, &caption, &st); });
    if (*c.shown != 0) EXPECT_NE(screen.find(c.shown), std::string::npos) << c.mode << c.typed << screen;
    else EXPECT_EQ(screen, "") << c.mode << c.typed;
    EXPECT_EQ(st, c.status) << c.mode << c.typed;
  }
  // Without the review preference no loop screen is shown.
  Prefs().ReviewPlayConversion = 0;
  keys.Clear();
  FlowOutcome st = FlowOutcomeOf(-1);
  std::string caption;
  const std::string screen = preftest::ScreenWhenKeysRunOut(
      ctx, menu, &depth, [&] { (void)ChoosePlayOptions(ctx, menu, &depth, 4, &audio, &caption, &st); });
  EXPECT_NE(screen.find("SELECT AUDIO DEVICE"), std::string::npos) << screen;
  keys.Type("\r");
  (void)ChoosePlayOptions(ctx, menu, &depth, 4, &audio, &caption, &st);
  EXPECT_EQ(st, FlowOutcome::Done);
  EXPECT_EQ(caption, "Test Card");
}

// Files that cannot be played are each reported; the walk ends without the
// player with status 1.
TEST_F(PlaySelectedTest, AllFilesInvalidEndsWithStatusOne) {
  ASSERT_TRUE(drive.WriteHostFile("x.wav", "RIFF----WAVEjunk"));
  ASSERT_TRUE(drive.WriteHostFile("y.wav", "RIFF----WAVEjunk"));
  List({{"x.wav", true}, {"y.wav", true}});
  keys.Clear();
  keys.Type("\r\r\r");
  (void)PlaySelectedItems(ctx, list, &depth, &audio, &status);
  EXPECT_EQ(status, FlowOutcome::Done) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(Heard().empty());
}

// The player moves on to a file that cannot be played: nothing further lies
// that way, so the previous file is chosen with a notice and plays again.
TEST_F(PlaySelectedTest, AMoveOntoAnUnplayableFileFallsBackWithANotice) {
  Prefs().PlayNextBank = Prefs().PlayNextSample = 0; // each file plays once, the moves are the keys'
  const std::string data(3000, '\x42');
  ASSERT_TRUE(drive.WriteHostFile("a.wav", MonoWav(22050, data)));
  ASSERT_TRUE(drive.WriteHostFile("z.wav", "RIFF----WAVEjunk"));
  List({{"a.wav", true}, {"z.wav", true}});
  keys.Clear();
  keys.Type("\r");
  keys.Wait(3000).Press(plat::Key::Right);
  keys.Wait(3000).Type("\r"); // the warning about z.wav, once the player has stopped collecting moves
  const std::string notice = preftest::ScreenWhenKeysRunOut(
      ctx, list, &depth, [&] { (void)PlaySelectedItems(ctx, list, &depth, &audio, &status); });
  EXPECT_NE(notice.find("You requested to play one of the next selected wav files"), std::string::npos) << notice;
  EXPECT_NE(notice.find("but none of them can be played."), std::string::npos) << notice;
  EXPECT_NE(notice.find("So QORV has automatically selected the previous playable wav file."), std::string::npos)
      << notice;
  plat::testing::ResetWaveCapture();
  keys.Clear();
  keys.Type("\r");
  keys.Wait(3000).Press(plat::Key::Right);
  keys.Wait(3000).Type("\r\r "); // the warning, the notice, start
  keys.Wait(3000).Type("\x1b");
  (void)PlaySelectedItems(ctx, list, &depth, &audio, &status);
  EXPECT_EQ(status, FlowOutcome::Cancelled) << console.Dump();
  int plays = 0;
  for (const auto& open : plat::testing::CapturedWaveOpens())
    if (!open.blocks.empty()) {
      ++plays;
      EXPECT_EQ(std::string(open.heard.begin(), open.heard.end()), data);
    }
  EXPECT_EQ(plays, 2);
}

// A move back onto a file that turns out unplayable goes on backward: the
// file before it plays, not the one the move came from.
TEST_F(PlaySelectedTest, AnUnplayableFileReachedBackwardIsPassedBackward) {
  Prefs().PlayNextBank = Prefs().PlayNextSample = 0;
  const std::string first(3000, '\x41'), last(3000, '\x42');
  ASSERT_TRUE(drive.WriteHostFile("a.wav", MonoWav(22050, first)));
  ASSERT_TRUE(drive.WriteHostFile("z.wav", "RIFF----WAVEjunk"));
  ASSERT_TRUE(drive.WriteHostFile("b.wav", MonoWav(22050, last)));
  List({{"a.wav", true}, {"z.wav", true}, {"b.wav", true}});
  keys.Clear();
  keys.Type("\r");
  keys.Wait(3000).Press(plat::Key::Right).Press(plat::Key::Right); // two moves at once: on to b.wav
  keys.Wait(3000).Press(plat::Key::Left);                           // back onto z.wav
  keys.Wait(3000).Type("\r");                                      // its warning
  keys.Wait(3000).Type(" ");                                        // start what is now loaded
  keys.Wait(3000).Type("\x1b");
  (void)PlaySelectedItems(ctx, list, &depth, &audio, &status);
  EXPECT_EQ(status, FlowOutcome::Cancelled) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  const std::string heard = Heard();
  EXPECT_TRUE(heard == first) << "heard " << heard.size() << " bytes of " << heard.substr(0, 1);
}

} // namespace
} // namespace qorv
