/*
 * Checks the player layer from the item list down to the wave device: looking up and copying
 * sample items, applying command letters to the player state, choosing the auto-play modes,
 * writing blocks to a port, and planning the playback of a wav. The device tests share a fixture
 * that puts a fake clock and a capturing platform under the port, so timing and output can be
 * compared exactly. There a port is opened first, blocks are written to numbered slots, and the
 * port is closed before the captured result is read in full.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/player/play_planning.h"
#include "audio/player/player_state.h"
#include "audio/player/sample_items.h"
#include "audio/player/wave_output.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/wave_capture.h"
#include "platform/time.h"
#include "prefs/link_settings.h"
#include "prefs/port_settings.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// The sample number is ten times the ordinal, so the pair {1, 1} gives ordinal 1, status 1 and
// sample number 10. The tests below rely on that to know which number each item carries.
SampleItemList ItemsWithOrdinals(std::vector<std::pair<int, int>> ordinalStatus) {
  CallContext ctx;
  SampleItemList list;
  for (auto [ordinal, status] : ordinalStatus) {
    SampleItem item = NewSampleItem(ctx);
    item.ordinal = ordinal;
    item.status = status;
    item.sampleNumber = ordinal * 10;
    list.push_back(item);
  }
  return list;
}

TEST(SampleItems, FindByEachKeyKind) {
  CallContext ctx;
  SampleItemList list = ItemsWithOrdinals({{0, 1}, {1, 1}, {2, 1}});
  // Changing the first item's partner makes the search for partner -1 pass over it and stop at the
  // second item.
  list[0].partnerNumber = 7;
  list[2].sampleNumber = 10; // the same as list[1]
  int found = -1;
  EXPECT_EQ(FindSampleItem(ctx, 2, -1, list, &found), &list[1]);
  EXPECT_EQ(found, 1);
  // Two items now carry the number 10; the earlier one in the list wins.
  EXPECT_EQ(FindSampleItem(ctx, 1, 10, list, &found), &list[1]);
  EXPECT_EQ(FindSampleItem(ctx, 0, 2, list, &found), &list[2]);
  // Kind 3 matches nothing even though an item with ordinal 0 exists, and a miss must reset found
  // to 0 after the hits before it.
  EXPECT_EQ(FindSampleItem(ctx, 3, 0, list, &found), nullptr);
  EXPECT_EQ(found, 0);
}

TEST(SampleItems, ConvertedCopiesAreRenumberedByModeAndOutliveTheSource) {
  CallContext ctx;
  struct Case {
    int mode;
    std::vector<int> ordinals;
  };
  // Only the two items with status 1 are copied. From source ordinals 3 and 4, mode 2 numbers the
  // copies from 1, mode 1 from 0, and mode 0 keeps 3 and 4.
  for (const Case& c : {Case{2, {1, 2}}, Case{0, {3, 4}}, Case{1, {0, 1}}}) {
    SampleItemList list = ItemsWithOrdinals({{1, 0}, {3, 1}, {4, 1}});
    list[1].wav.fileSize = 100;
    list[2].wav.fileSize = 23;
    EXPECT_EQ(SumConvertedSampleSizes(ctx, list), 123u);
    int count = 0;
    SampleItemList copy = CopyConvertedSampleItems(ctx, c.mode, list, &count);
    // The source goes before the copy is read, so a copy that still leaned on the source's items
    // would be caught here.
    FreeSampleItemList(ctx, list);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(copy[0].ordinal, c.ordinals[0]);
    EXPECT_EQ(copy[1].ordinal, c.ordinals[1]);
    EXPECT_EQ(copy[1].wav.fileSize, 23u);
  }
  // Starting at 5 shows that an empty list writes the count and does not just leave it alone.
  int count = 5;
  EXPECT_TRUE(CopyConvertedSampleItems(ctx, 2, {}, &count).empty());
  EXPECT_EQ(count, 0);
}

TEST(PlayerCommands, PlayStateTable) {
  CallContext ctx;
  struct Case {
    const char* commands;
    int playing, paused, stopped, stopKind, loopMode, inLoopPass, playAllSamples, playAllBanks;
  };
  const Case cases[] = {
      {"P", 0, 0, 1, 2, 0, 0, 0, 0},  {"BPP", 1, 0, 0, 0, 0, 0, 0, 0}, {"S", 0, 0, 1, 1, 0, 0, 0, 0},
      {"E", 0, 0, 1, 2, 0, 0, 0, 0},  {"L", 0, 0, 1, 2, 1, 0, 0, 0},   {"I", 0, 0, 1, 2, 2, 0, 0, 0},
      {"LI", 0, 0, 1, 2, 0, 0, 0, 0}, {"BX", 1, 0, 0, 0, 0, 0, 0, 0},  {"BLX", 1, 0, 0, 0, 1, 1, 0, 0},
      {"BLXEY", 0, 0, 1, 0, 1, 0, 0, 0}, {"C", 0, 0, 1, 2, 0, 0, 1, 1}, {"CA", 0, 0, 1, 2, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    PlayerState s;
    ResetPlayerState(ctx, 0, &s);
    for (const char* p = c.commands; *p; ++p) ApplyPlayerCommand(ctx, *p, &s);
    SCOPED_TRACE(c.commands);
    EXPECT_EQ(s.playing, c.playing);
    EXPECT_EQ(s.paused, c.paused);
    EXPECT_EQ(s.stopped, c.stopped);
    EXPECT_EQ(s.stopKind, c.stopKind);
    EXPECT_EQ(s.loopMode, c.loopMode);
    EXPECT_EQ(s.inLoopPass, c.inLoopPass);
    EXPECT_EQ(s.playAllSamples, c.playAllSamples);
    EXPECT_EQ(s.playAllBanks, c.playAllBanks);
  }
}

TEST(PlayerCommands, KeyFeedbackAccumulatesWithoutLoweringAOne) {
  CallContext ctx;
  PlayerState s;
  // A third argument of 0 starts the feedback afresh and marks the key with 1; an argument of 1
  // adds to what is there with a 2. The second B would therefore write 2 over the 1, but the 1 has
  // to stay. The later C with 0 wipes the mark for B.
  MarkPlayerKey(ctx, 'B', 0, &s);
  MarkPlayerKey(ctx, 'L', 1, &s);
  MarkPlayerKey(ctx, 'B', 1, &s);
  EXPECT_EQ(s.feedback[kFeedbackStart], 1);
  EXPECT_EQ(s.feedback[kFeedbackLoopOn], 2);
  MarkPlayerKey(ctx, 'C', 0, &s);
  EXPECT_EQ(s.feedback[kFeedbackStart], 0);
  EXPECT_EQ(s.feedback[kFeedbackAllBanksOn], 1);
  EXPECT_EQ(s.feedback[kFeedbackAllSamplesOn], 2);
}

// The banks follow PlayNextBank only for whole items, two or more; the
// samples follow the banks or PlayNextSample; only mayEnable lets them on.
TEST(PlayerCommands, AutoPlayModesFollowThePlayPreferences) {
  struct Case {
    int mayEnable, wholeItems, itemCount, sampleCount, nextSample, nextBank, autoStart;
    int banks, samples, started, enabled;
  };
  // Rows two and five both have PlayNextSample at 2: it turns the samples on with whole items and
  // leaves them off without. In the last row mayEnable is 0, which leaves both modes at 1 and only
  // takes autoEnabled down to 0.
  const Case cases[] = {
      {1, 1, 2, 1, 0, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 2, 1, 0, 0, 1, 0, 1}, {1, 1, 2, 1, 0, 0, 1, 0, 0, 1, 0},
      {1, 0, 5, 3, 1, 1, 1, 0, 1, 1, 1}, {1, 0, 1, 3, 2, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 0},
  };
  CallContext ctx;
  for (const Case& c : cases) {
    // The preferences are shared by the whole process, so each row starts from the defaults and
    // the last reset keeps these values from reaching other tests.
    ResetPreferencesForTest();
    Prefs().PlayNextSample = c.nextSample;
    Prefs().PlayNextBank = c.nextBank;
    Prefs().AutoStartPlayer = c.autoStart;
    const AutoPlayModes m = GetAutoPlayModes(ctx, c.mayEnable, c.wholeItems, c.itemCount, c.sampleCount);
    EXPECT_EQ(std::vector<int>({m.playAllBanks, m.playAllSamples, m.autoStart, m.autoEnabled}),
              std::vector<int>({c.banks, c.samples, c.started, c.enabled}))
        << c.mayEnable << c.wholeItems << c.itemCount << c.sampleCount;
  }
  ResetPreferencesForTest();
}

class WaveOutputTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::testing::ResetPlatformState();
    plat::SetClock(&clock_);
    ResetPortDefaults(ctx_, 6, settings_);
  }
  void TearDown() override {
    plat::testing::ResetPlatformState();
    // The clock is a member of the fixture and dies with it, so the platform must let go of the
    // pointer here.
    plat::SetClock(nullptr);
  }
  plat::WAVEFORMATEX Mono22050() {
    plat::WAVEFORMATEX f;
    FillPcmWaveFormat(ctx_, 22050, 1, &f);
    return f;
  }
  CallContext ctx_;
  plat::testing::FakeClock clock_;
  PortSettings settings_;
};

TEST_F(WaveOutputTest, BlocksComeBackFromTheCaptureWithTheirTiming) {
  PortRecord port;
  ASSERT_EQ(OpenAudioDevice(ctx_, settings_, Mono22050(), port).code, 0);
  std::vector<std::int32_t> done(32, 0);
  std::vector<AudioSlotInfo> slots(32);
  // The tracking record points at the two vectors above, so they have to live until the last write
  // that uses it.
  AudioSlotTracking tracking{&done, &slots, 0, nullptr};
  std::vector<std::uint8_t> heard;
  for (int b = 0; b < 4; ++b) {
    // Each block is filled with its own value, 1 to 4, so a lost, repeated or swapped block would
    // show in the bytes heard.
    std::vector<std::uint8_t> block(4096, static_cast<std::uint8_t>(b + 1));
    heard.insert(heard.end(), block.begin(), block.end());
    ASSERT_EQ(WriteAudioBlock(ctx_, {b, b, 0}, -1, block, settings_, port, {}, tracking, nullptr).code, 0);
  }
  // At two bytes a frame a block of 4096 bytes lasts 2048 / 22050 s, about 93 ms. After 100 ms the
  // first slot is therefore through and the second is not; four blocks need about 372 ms, which
  // the further 400 ms cover.
  plat::Sleep(100);
  EXPECT_EQ(GetAudioSlotState(ctx_, 0, settings_, port), 2);
  EXPECT_EQ(GetAudioSlotState(ctx_, 1, settings_, port), 0);
  plat::Sleep(400);
  ASSERT_EQ(CloseAudioDevice(ctx_, 0, settings_, port).code, 0);
  EXPECT_EQ(port.waveOpen, 0);
  const auto& opens = plat::testing::CapturedWaveOpens();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].heard, heard);
  ASSERT_EQ(opens[0].blocks.size(), 4u);
  // The second block begins in the very millisecond the first ends, so there is no gap between
  // them.
  EXPECT_EQ(opens[0].blocks[1].startMs, opens[0].blocks[0].endMs);
}

TEST_F(WaveOutputTest, RefusedOpenTriesAsOftenAsTheSettingSays) {
  for (int tries : {1, 60}) {
    SetPortSetting(settings_, 21, tries);
    // A thousand failures are more than the 60 tries can use up, so no try succeeds by running out
    // of faults.
    plat::testing::FailWaveCalls(plat::testing::WaveCall::Open, 1000, plat::MMSYSERR_ALLOCATED);
    const std::int64_t before = clock_.ticks();
    PortRecord port;
    const ResultRecord r = OpenAudioDevice(ctx_, settings_, Mono22050(), port);
    EXPECT_EQ(r.code, 1903);
    // Ten thousand ticks make a millisecond. Sixty tries have 59 waits of at least 5 ms between
    // them, 295 ms in all; a single try must return in under a millisecond, without waiting.
    EXPECT_EQ((clock_.ticks() - before) / 10000 >= (tries - 1) * 5, true);
    if (tries == 1) {
      EXPECT_LT(clock_.ticks() - before, 10000);
    }
    // Failures left over would otherwise hit the opens that follow.
    plat::testing::ResetFaults();
  }
}

TEST_F(WaveOutputTest, StalledBlockFailsToUnprepareAndBadSlotHandsNothing) {
  PortRecord port;
  ASSERT_EQ(OpenAudioDevice(ctx_, settings_, Mono22050(), port).code, 0);
  std::vector<std::uint8_t> block(4096, 1);
  AudioSlotTracking none;
  // Slot 32 is one past the last slot, 31, and is refused before a block reaches the device; the
  // single captured block at the end confirms it.
  ResultRecord r = WriteAudioBlock(ctx_, {32, 0, 0}, -1, block, settings_, port, {}, none, nullptr);
  EXPECT_EQ(r.code, 1899);
  EXPECT_EQ(r.text, "Playing audio is not possible. Reasoncode is 1-32-32.");
  plat::testing::StallWaveOut(true);
  ASSERT_EQ(WriteAudioBlock(ctx_, {0, 0, 0}, -1, block, settings_, port, {}, none, nullptr).code, 0);
  r = UnprepareAudioSlots(ctx_, 0, 5, settings_, port);
  EXPECT_EQ(r.code, 1898);
  EXPECT_EQ(r.text, "Unpreparing Audio Device failed. Reasoncode is 0-0");
  // The stall has to end before the close, which must get the pending block back to succeed.
  plat::testing::StallWaveOut(false);
  EXPECT_EQ(CloseAudioDevice(ctx_, 0, settings_, port).code, 0);
  ASSERT_EQ(plat::testing::CapturedWaveOpens()[0].blocks.size(), 1u);
}

TEST_F(WaveOutputTest, VolumeStepsAreLimitedAndOneVolumeSetsBoth) {
  PortRecord port;
  ASSERT_EQ(OpenAudioDevice(ctx_, settings_, Mono22050(), port).code, 0);
  AudioVolume volume{.left = 60000, .right = 60000, .direction = -1};
  ASSERT_EQ(SetAudioVolume(ctx_, settings_, port, nullptr, 1, 0, &volume).code, 0);
  // 60000 + 6554 is 66554, which is cut to 65535 on both sides.
  ASSERT_EQ(SetAudioVolume(ctx_, settings_, port, nullptr, 0, 6554, &volume).code, 0);
  EXPECT_EQ(volume.left, 65535);
  EXPECT_EQ(volume.right, 65535);
  EXPECT_EQ(volume.direction, 2);
  const std::size_t writes = plat::testing::CapturedWaveOpens()[0].volumes.size();
  // At the upper limit a further step changes nothing: the direction becomes 0 and the device gets
  // no new volume.
  ASSERT_EQ(SetAudioVolume(ctx_, settings_, port, nullptr, 0, 10, &volume).code, 0);
  EXPECT_EQ(volume.direction, 0);
  EXPECT_EQ(plat::testing::CapturedWaveOpens()[0].volumes.size(), writes);
  (void)CloseAudioDevice(ctx_, 0, settings_, port);
}

TEST(PlayPlanning, PollIntervalAndCycles) {
  CallContext ctx;
  PortSettings settings;
  WavFileRecord wav;
  wav.channels = 2;
  wav.bitsPerSample = 16;
  wav.sampleRate = 44100;
  wav.dataStart = 44;
  wav.dataEnd = 44 + 400000 - 1; // 100 000 frames
  struct Case {
    int slots, bytes, rate;
    std::uint32_t poll;
  };
  // 32 slots of 4096 bytes hold 32 x 1024 frames, about 743 ms at 44100 Hz, and the expected 247
  // is a third of that. Very large buffers stop at 999, and a rate of 0 gives 999 as well instead
  // of a division by zero.
  for (const Case& c : {Case{32, 4096, 44100, 247}, Case{1024, 524288, 44100, 999}, Case{32, 4096, 0, 999}}) {
    SetPortSetting(settings, 1, c.slots);
    SetPortSetting(settings, 4, c.bytes);
    wav.sampleRate = c.rate;
    WavPlayPlan plan;
    ASSERT_EQ(PlanWavPlayback(ctx, settings, wav, 0, &plan).code, 0);
    EXPECT_EQ(plan.pollMs, c.poll);
  }
  struct LoopCase {
    std::uint32_t start, end;
    int hasLoop, shown;
  };
  // The wav still has the rate 0 of the last case above, so these counts do not need a rate. A
  // loop of 30000 frames fits only about three times into 100 000, yet 5 is shown, the same as
  // when start equals end and there is no loop.
  for (const LoopCase& c : {LoopCase{0, 1000, 1, 99}, LoopCase{0, 30000, 1, 5}, LoopCase{500, 500, 0, 5}}) {
    wav.loopsKept = 1;
    wav.loops[0][0].used = 1;
    wav.loops[0][0].start = c.start;
    wav.loops[0][0].end = c.end;
    WavPlayPlan plan;
    ASSERT_EQ(PlanWavPlayback(ctx, settings, wav, 0, &plan).code, 0);
    EXPECT_EQ(plan.hasLoop, c.hasLoop);
    EXPECT_EQ(plan.cyclesShown, c.shown);
  }
}

} // namespace
} // namespace qorv
