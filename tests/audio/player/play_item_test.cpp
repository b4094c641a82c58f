#include "audio/player/play_item.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "platform/base.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "platform/testing/wave_capture.h"
#include "platform/time.h"
#include "prefs/port_settings.h"
#include "records/internal_bank.h"
#include "screen/event_object.h"
#include "screen/progress.h"
#include "screen/screen_header.h"

namespace qorv {
namespace play_item_test {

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

class PlayAudioItemTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::testing::ResetPlatformState();
    plat::SetClock(&clock);
    plat::testing::ThrowOnExit(true);
    ResetPortDefaults(ctx, 6, settings);
    ResetProgressForTest();
    ResetScreenTables(ctx);
    drive = std::make_unique<plat::testing::TempDrive>('T');
    menu = PushEventObject(ctx, nullptr, &depth, -216);
  }
  void TearDown() override {
    PopEventObject(ctx, menu, &depth);
    drive.reset();
    plat::testing::ThrowOnExit(false);
    plat::testing::ResetPlatformState();
    plat::SetClock(nullptr);
  }
  // A WAV item at the position of the count, with one playable sample.
  AudioItem WavItem(int position, int count) {
    EXPECT_TRUE(drive->WriteHostFile("a.wav", MonoWav(22050, data)));
    AudioItem item = NewAudioItem(ctx);
    item.itemNumber = position;
    item.itemPosition = position;
    item.itemCount = count;
    item.sampleCount = 1;
    item.samplerType = kSamplerWav;
    item.imageType = kImageTypeWav;
    item.familyName = "WAV";
    item.itemKindLabel = "file";
    item.locationText = "a";
    item.locationSuffix = ".wav";
    SampleItem sample = NewSampleItem(ctx);
    sample.ordinal = 1;
    sample.sampleNumber = position;
    sample.status = kSampleItemConverted;
    sample.wav.name = "a.wav";
    sample.wav.path = drive->Win("a.wav");
    sample.wav.channels = 1;
    sample.wav.sampleRate = 22050;
    item.sampleItems = {sample};
    InternalSample info = NewInternalSample(ctx);
    info.number = position;
    info.channels = 1;
    info.sampleRate = 22050;
    item.internalSamples = {info};
    return item;
  }
  EventObject* Play(const AudioItem& item, int whole = 0) {
    AudioItemPlay call;
    call.wholeItems = whole;
    call.requestedItem = &requested;
    call.autoStart = &autoStart;
    call.screenShown = &screenShown;
    call.result = &result;
    call.resultShown = &resultShown;
    call.status = &status;
    return PlayAudioItem(ctx, menu, &depth, settings, &caption, item, call);
  }
  std::string Heard() const {
    std::string heard;
    for (const auto& open : plat::testing::CapturedWaveOpens())
      if (!open.blocks.empty()) heard.assign(open.heard.begin(), open.heard.end());
    return heard;
  }
  CallContext ctx;
  plat::testing::FakeClock clock;
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  std::unique_ptr<plat::testing::TempDrive> drive;
  PortSettings settings;
  EventObject* menu = nullptr;
  int depth = 0;
  const std::string data = std::string(3000, '\x31');
  std::string caption = "Card";
  int requested = -1, autoStart = 1, screenShown = -1, resultShown = -1, status = -1;
  ResultRecord result;
};

TEST_F(PlayAudioItemTest, LeavingThePlayerEndsWithStatusZero) {
  keys.Wait(3000).Type("\x1b");
  EXPECT_EQ(Play(WavItem(1, 1)), menu);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(requested, -1); // the player names no item after a quit
  EXPECT_EQ(screenShown, 0);
  EXPECT_EQ(result.code, 0) << result.text;
  EXPECT_EQ(Heard(), data);
  EXPECT_EQ(depth, 1);
}

// The player's move to another item ends the call with that item's position.
TEST_F(PlayAudioItemTest, AMoveToTheNextItemHandsItsPositionBack) {
  keys.Wait(3000).Press(plat::Key::Right);
  (void)Play(WavItem(2, 3), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(requested, 3);
  EXPECT_EQ(screenShown, 0);
}

TEST_F(PlayAudioItemTest, AnItemWithoutSamplesIsAnErrorShownOnce) {
  struct Case {
    SamplerType samplerType;
    const char* bank;
    int objectKind;
    const char* text;
  };
  const Case cases[] = {
      {kSamplerWav, "", 1, "There is no WAV file to be played."},
      {kSamplerEmulatorIII, "Piano", 3, "There are no playable samples in bank Piano on the WAV floppy disk."},
      {kSamplerEmulatorIII, "", 1, "There are no playable samples in the WAV floppy disk."},
  };
  for (const Case& c : cases) {
    AudioItem item = WavItem(1, 1);
    item.samplerType = c.samplerType;
    item.bankName = c.bank;
    item.objectKind = c.objectKind;
    item.itemText = "floppy";
    item.itemKindLabel = " disk";
    item.sampleCount = 0;
    keys.Clear();
    keys.Type("\r");
    (void)Play(item);
    EXPECT_EQ(status, 2) << c.text;
    EXPECT_EQ(result.code, 1906) << c.text;
    EXPECT_EQ(result.severity, 'E') << c.text;
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(screenShown, 1) << c.text;
    EXPECT_EQ(resultShown, 1) << c.text;
    EXPECT_EQ(keys.Remaining(), 0u) << c.text;
  }
  EXPECT_TRUE(Heard().empty());
}

// A sample without its settings block is an inconsistency that ends the program.
TEST_F(PlayAudioItemTest, ASampleWithoutSettingsIsFatal) {
  AudioItem item = WavItem(1, 1);
  item.internalSamples[0].number = 9;
  keys.Type("\r");
  EXPECT_THROW((void)Play(item), plat::ProcessExit);
  EXPECT_NE(console.Dump().find("Reasoncode is 1-1"), std::string::npos) << console.Dump();
}

} // namespace play_item_test
} // namespace qorv
