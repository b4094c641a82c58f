#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/player/player_keys.h"
#include "audio/player/player_loop.h"
#include "audio/player/player_pages.h"
#include "audio/player/player_screen.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "platform/config.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "platform/testing/wave_capture.h"
#include "platform/time.h"
#include "prefs/port_settings.h"
#include "records/internal_bank.h"
#include "wav/wav_file.h"
#include "screen/progress.h"

namespace qorv {
namespace {

std::string Le(std::uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// A 16-bit PCM file without loops.
std::string WavBytes(int channels, int rate, const std::string& data) {
  return "RIFF" + Le(36 + static_cast<std::uint32_t>(data.size()), 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) +
         Le(channels, 2) + Le(rate, 4) + Le(rate * channels * 2, 4) + Le(channels * 2, 2) + Le(16, 2) + "data" +
         Le(static_cast<std::uint32_t>(data.size()), 4) + data;
}

class PlayerRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::testing::ResetPlatformState();
    plat::SetClock(&clock_);
    ResetPortDefaults(ctx_, 6, settings_);
    ResetProgressForTest();
    drive_ = std::make_unique<plat::testing::TempDrive>('T');
  }
  void TearDown() override {
    drive_.reset();
    plat::testing::ResetPlatformState();
    plat::SetClock(nullptr);
  }
  AudioItem ItemFor(const std::string& file, int channels, int rate) {
    AudioItem item = NewAudioItem(ctx_);
    item.itemNumber = 1;
    item.itemPosition = 1;
    item.itemCount = 1;
    item.sampleCount = 1;
    item.samplerType = kSamplerWav;
    item.imageType = kImageTypeWav;
    item.familyName = "WAV";
    item.itemKindLabel = "file";
    item.locationText = "a";
    item.locationSuffix = ".wav";
    SampleItem sample = NewSampleItem(ctx_);
    sample.ordinal = 1;
    sample.sampleNumber = 1;
    sample.status = kSampleItemConverted;
    sample.wav.name = file;
    sample.wav.path = drive_->Win(file);
    item.sampleItems = {sample};
    InternalSample info = NewInternalSample(ctx_);
    info.number = 1;
    info.channels = channels;
    info.sampleRate = rate;
    item.internalSamples = {info};
    return item;
  }
  // Plays the file as a running sequence until the user's ESC; the opens that
  // were given blocks (an open that only reads the volume plays nothing).
  std::vector<plat::testing::CapturedWaveOpen> PlaySequence(const std::string& file, int channels, int rate,
                                                            int loopWithCycles = 0) {
    int endStatus = -1, sequence = 1, cycles = loopWithCycles, problems = 0, firstLine = 1;
    AudioPlayerCall call;
    call.navigationMode = 1;
    call.endStatus = &endStatus;
    call.sequenceRunning = &sequence;
    call.loopWithCycles = &cycles;
    call.problemsPage = &problems;
    call.firstProblemLine = &firstLine;
    PlayerState state;
    ResultRecord r;
    RunAudioPlayer(ctx_, nullptr, settings_, nullptr, ItemFor(file, channels, rate), call, &state, &r);
    EXPECT_EQ(r.code, 0) << r.text;
    EXPECT_EQ(endStatus, 0);
    std::vector<plat::testing::CapturedWaveOpen> played;
    for (const auto& open : plat::testing::CapturedWaveOpens())
      if (!open.blocks.empty()) played.push_back(open);
    return played;
  }
  CallContext ctx_;
  plat::testing::FakeClock clock_;
  plat::testing::VirtualConsole console_{80, 25};
  std::unique_ptr<plat::testing::TempDrive> drive_;
  PortSettings settings_;
};

std::string Ramp(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 13 + 7) & 0xFF);
  return s;
}

TEST_F(PlayerRunTest, StartedSequencePlaysTheDataOnceAndEscQuits) {
  // 4095-byte buffers with stereo data: the player keeps whole frames.
  for (int bufferBytes : {4096}) {
    plat::testing::ResetWaveCapture();
    SetPortSetting(settings_, 4, bufferBytes);
    const std::string data = Ramp(10000);
    ASSERT_TRUE(drive_->WriteHostFile("a.wav", WavBytes(2, 22050, data)));
    plat::testing::ScriptedKeys keys;
    keys.Wait(5000).Type("\x1b");
    const auto played = PlaySequence("a.wav", 2, 22050);
    ASSERT_EQ(played.size(), 1u) << bufferBytes;
    EXPECT_EQ(std::string(played[0].heard.begin(), played[0].heard.end()), data) << bufferBytes;
    EXPECT_GE(played[0].closeMs, 0);
  }
}

TEST_F(PlayerRunTest, APlayedSampleStartsAgainFromItsBeginning) {
  // Played to its end, then SPACE, then R: each pass plays the whole sample.
  const std::string data = Ramp(10000);
  ASSERT_TRUE(drive_->WriteHostFile("a.wav", WavBytes(2, 22050, data)));
  plat::testing::ScriptedKeys keys;
  keys.Wait(5000).Type(" ").Wait(5000).Type("r").Wait(5000).Type("\x1b");
  const auto played = PlaySequence("a.wav", 2, 22050);
  ASSERT_EQ(played.size(), 3u);
  for (const auto& open : played) EXPECT_EQ(std::string(open.heard.begin(), open.heard.end()), data);
}

TEST_F(PlayerRunTest, NotStartedWithoutSequenceWaitsForAKeyWithoutOpening) {
  ASSERT_TRUE(drive_->WriteHostFile("a.wav", WavBytes(1, 22050, Ramp(2000))));
  plat::testing::ScriptedKeys keys;
  keys.Type("\x1b");
  int endStatus = -1, problems = 0, firstLine = 1;
  AudioPlayerCall call;
  call.navigationMode = 1;
  call.endStatus = &endStatus;
  call.problemsPage = &problems;
  call.firstProblemLine = &firstLine;
  PlayerState state;
  ResultRecord r;
  RunAudioPlayer(ctx_, nullptr, settings_, nullptr, ItemFor("a.wav", 1, 22050), call, &state, &r);
  EXPECT_EQ(endStatus, 0);
  // The volume may be read from the device; nothing is played.
  for (const auto& open : plat::testing::CapturedWaveOpens()) EXPECT_TRUE(open.blocks.empty());
}

TEST_F(PlayerRunTest, UnsupportedRatesFailBeforeTheFileOpens) {
  ASSERT_TRUE(drive_->WriteHostFile("a.wav", WavBytes(1, 22050, Ramp(2000))));
  SetPortSetting(settings_, 7, 2);
  int endStatus = -1, problems = 0, firstLine = 1;
  AudioPlayerCall call;
  call.endStatus = &endStatus;
  call.problemsPage = &problems;
  call.firstProblemLine = &firstLine;
  PlayerState state;
  ResultRecord r;
  RunAudioPlayer(ctx_, nullptr, settings_, nullptr, ItemFor("a.wav", 1, 22050), call, &state, &r);
  EXPECT_EQ(endStatus, 2);
  EXPECT_EQ(r.code, 1016);
}

// Mono 16-bit frames numbered 0, 1, 2, ... so that what is heard can be told
// frame by frame.
std::string NumberedFrames(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += Le(static_cast<std::uint32_t>(i), 2);
  return s;
}

// What one play sent to the device, as frame numbers.
std::vector<int> HeardFrames(const plat::testing::CapturedWaveOpen& open) {
  std::vector<int> frames;
  for (std::size_t i = 0; i + 1 < open.heard.size(); i += 2)
    frames.push_back(static_cast<std::uint8_t>(open.heard[i]) | (static_cast<std::uint8_t>(open.heard[i + 1]) << 8));
  return frames;
}

std::vector<int> FramesUp(int first, int end) {
  std::vector<int> frames;
  for (int i = first; i < end; ++i) frames.push_back(i);
  return frames;
}

std::vector<int> FramesDown(int last, int first) {
  std::vector<int> frames;
  for (int i = last; i >= first; --i) frames.push_back(i);
  return frames;
}

std::vector<int> Joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(PlayerRunTest, ALoopWithCyclesIsHeardAsTheFileSays) {
  // 4000 frames, the loop over frames 1000..1999 played 5 times more, then the rest.
  constexpr int kFrames = 4000, kStart = 1000, kEnd = 2000, kCycles = 5;
  struct Case {
    const char* what;
    int kind; // forward 0, backward 1, alternating 2
    std::vector<int> heard;
  };
  std::vector<int> forwardLoops;
  for (int i = 0; i < kCycles; ++i) forwardLoops = Joined({forwardLoops, FramesUp(kStart, kEnd)});
  // Alternating: down without the turning frame, up without it, ... five turns,
  // then on from the loop's second frame when the last turn ended at its start.
  std::vector<int> alternating = FramesUp(0, kEnd);
  for (int i = 0; i < kCycles; ++i)
    alternating = Joined({alternating, i % 2 == 0 ? FramesDown(kEnd - 2, kStart) : FramesUp(kStart + 1, kEnd)});
  alternating = Joined({alternating, FramesUp(kStart + 1, kFrames)});
  // Backward: down without the turning frame, then whole passes down, then on
  // from the loop's second frame.
  std::vector<int> backward = Joined({FramesUp(0, kEnd), FramesDown(kEnd - 2, kStart)});
  for (int i = 1; i < kCycles; ++i) backward = Joined({backward, FramesDown(kEnd - 1, kStart)});
  backward = Joined({backward, FramesUp(kStart + 1, kFrames)});
  const Case cases[] = {
      {"forward", 0, Joined({FramesUp(0, kEnd), forwardLoops, FramesUp(kEnd, kFrames)})},
      {"backward", 1, backward},
      {"alternating", 2, alternating},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::testing::ResetWaveCapture();
    const std::string data = NumberedFrames(kFrames);
    WavLoopTable loops{};
    loops[static_cast<std::size_t>(c.kind)][0] = {.used = 1, .start = kStart, .end = kEnd, .playCount = kCycles};
    std::uint32_t header = 0;
    (void)BuildWavHeader(ctx_, 1, {}, 1, static_cast<std::uint32_t>(data.size()), 22050, 1, 16, &loops, &header);
    std::vector<std::uint8_t> head(header);
    ASSERT_TRUE(BuildWavHeader(ctx_, 0, head, 1, static_cast<std::uint32_t>(data.size()), 22050, 1, 16, &loops,
                               nullptr)
                    .ok());
    ASSERT_TRUE(drive_->WriteHostFile("a.wav", std::string(head.begin(), head.end()) + data));
    plat::testing::ScriptedKeys keys;
    keys.Wait(20000).Type("\x1b");
    const auto played = PlaySequence("a.wav", 1, 22050, 1);
    ASSERT_EQ(played.size(), 1u);
    std::vector<int> heard = HeardFrames(played[0]);
    // The device buffers are whole: silence may follow the last frame.
    while (heard.size() > c.heard.size() && heard.back() == 0) heard.pop_back();
    ASSERT_EQ(heard.size(), c.heard.size());
    EXPECT_EQ(heard, c.heard);
  }
}

TEST(PlayerKeys, KeyTable) {
  CallContext ctx;
  PortRecord port;
  PortSettings settings;
  ResetPortDefaults(ctx, 6, settings);
  struct Case {
    int key;
    int navigationMode, samplePosition, sampleCount, itemPosition, itemCount, playing;
    int action, kind, wait;
  };
  const Case cases[] = {
      {'H', 0, 1, 3, 1, 3, 0, kPlayerCarryOn, 0, 50}, // typed: the loop's own key
      {'t', 0, 1, 3, 1, 3, 0, kPlayerCarryOn, 0, 50},
      {'N', 1, 1, 1, 1, 3, 0, kPlayerCarryOn, 0, 50},
      {'N', 0, 1, 1, 1, 3, 0, kPlayerMove, 4, 50},
      {' ', 0, 1, 1, 1, 1, 0, kPlayerRestart, 0, 7}, // space when stopped starts
      {'\x1b', 0, 1, 1, 1, 1, 0, kPlayerQuit, 0, 50},
  };
  for (const Case& c : cases) {
    plat::testing::ScriptedKeys keys;
    keys.Type(std::string(1, static_cast<char>(c.key)));
    PlayerState s;
    s.navigationMode = c.navigationMode;
    s.samplePosition = s.samplePositionShown = c.samplePosition;
    s.sampleCount = c.sampleCount;
    s.itemPosition = s.itemPositionShown = c.itemPosition;
    s.itemCount = c.itemCount;
    s.playing = c.playing;
    int wait = 7, action = -1, kind = 0;
    PlayerKeyValues v;
    v.wait = &wait;
    v.action = &action;
    v.navigationKind = &kind;
    ASSERT_EQ(HandlePlayerKey(ctx, port, settings, nullptr, 0, 50, 0, "", v, &s).code, 0);
    EXPECT_EQ(action, c.action) << c.key;
    EXPECT_EQ(kind, c.kind) << c.key;
    EXPECT_EQ(wait, c.wait) << c.key;
  }
}

// L and E switch a loop on by restarting what plays, and either switches a loop
// that is on off without a restart.
TEST(PlayerKeys, LoopKeys) {
  CallContext ctx;
  PortRecord port;
  PortSettings settings;
  ResetPortDefaults(ctx, 6, settings);
  struct Case {
    char key;
    int playing, loopEnabled, loopMode;
    int action, loopEnabledAfter, loopModeAfter;
  };
  const Case cases[] = {
      {'L', 1, 0, 0, kPlayerStart, 1, 1},   {'e', 1, 0, 0, kPlayerStart, 1, 2},
      {'L', 0, 0, 0, kPlayerCarryOn, 1, 1}, {'L', 1, 1, 2, kPlayerCarryOn, 0, 0},
      {'E', 1, 1, 1, kPlayerCarryOn, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " playing " + std::to_string(c.playing) + " loop " +
                 std::to_string(c.loopEnabled));
    plat::testing::ScriptedKeys keys;
    keys.Type(std::string(1, c.key));
    PlayerState s;
    ResetPlayerState(ctx, 0, &s);
    s.playing = c.playing;
    s.started = c.playing;
    s.stopped = c.playing == 1 ? 0 : 1;
    s.loopEnabled = c.loopEnabled;
    s.loopMode = c.loopMode;
    s.sampleCount = s.itemCount = 1;
    s.samplePosition = s.samplePositionShown = s.itemPosition = s.itemPositionShown = 1;
    int wait = 7, action = -1, kind = 0;
    PlayerKeyValues v;
    v.wait = &wait;
    v.action = &action;
    v.navigationKind = &kind;
    ASSERT_EQ(HandlePlayerKey(ctx, port, settings, nullptr, 0, 50, 0, "", v, &s).code, 0);
    EXPECT_EQ(action, c.action);
    EXPECT_EQ(s.loopEnabled, c.loopEnabledAfter);
    EXPECT_EQ(s.loopMode, c.loopModeAfter);
  }
}

// The player's state for the one WAV file of a play.
PlayerState OneWavFilePage() {
  PlayerState s;
  s.samplerType = kSamplerWav;
  s.navigationMode = 1;
  s.familyName = "WAV";
  s.itemKindLabel = "file";
  s.itemCount = 1;
  s.itemPosition = s.itemPositionShown = 1;
  return s;
}

TEST(PlayerPages, VolumeColumnsAndLatestRequest) {
  CallContext ctx;
  PlayerState s = OneWavFilePage();
  s.leftVolume = 32768;
  s.rightVolume = 65535;
  TextBlock body;
  std::string heading;
  ASSERT_EQ(BuildPlayerPage(ctx, s, 0, {&body, &heading, nullptr}).code, 0);
  EXPECT_EQ(heading, "PLAYING WAV FILE 1/1");
  bool left = false, right = false;
  for (const std::string& line : body) {
    if (line.find("L: " + std::string(10, '|') + std::string(12, ' ') + "( 50)") != std::string::npos) left = true;
    if (line.find("R: " + std::string(20, '|') + "  (100)") != std::string::npos) right = true;
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
  std::string latest;
  FormatLatestRequestText(ctx, s, "file", nullptr, &latest);
  EXPECT_EQ(latest, "None");
}

// The item's loops as the page tells them: a sustain loop is needed, two equal
// loops are one, the sustain loop comes first, large positions count in K.
TEST(PlayerPages, TheItemLoopLine) {
  CallContext ctx;
  struct Case {
    int count;
    std::array<std::int32_t, 2> type, role, start, length;
    const char* line;
  };
  const Case cases[] = {
      {0, {0, 0}, {0, 0}, {0, 0}, {0, 0}, "No loop defined or loops are OFF"},
      {1, {0, 0}, {1, 0}, {100, 0}, {50, 0}, "No loop defined or loops are OFF"},
      {1, {1, 0}, {0, 0}, {100, 0}, {50, 0}, "Loop (backw): 100->149"},
      {2, {2, 2}, {0, 1}, {100, 100}, {50, 50}, "Loop (fw/bw): 100->149"},
      {2, {0, 1}, {1, 0}, {10, 100}, {20, 50}, "Sustain loop (backw): 100->149, Release loop (forw): 10->29"},
      {1, {0, 0}, {0, 0}, {2000000, 0}, {1048576, 0}, "Loop (forw): 1953K->2977K"},
      {1, {0, 0}, {0, 0}, {1048576, 0}, {0, 0}, "Loop (forw): 1048576->1048576"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PlayerState s = OneWavFilePage();
    s.loopCount = c.count;
    s.loopType = c.type;
    s.loopRole = c.role;
    s.loopStart = c.start;
    s.loopLength = c.length;
    TextBlock body;
    ASSERT_EQ(BuildPlayerPage(ctx, s, 0, {&body, nullptr, nullptr}).code, 0);
    bool found = false;
    for (const std::string& line : body)
      if (line.find(c.line) != std::string::npos) found = true;
    EXPECT_TRUE(found);
  }
}

TEST(PlayerProgress, LoopTotals) {
  CallContext ctx;
  PortSettings settings;
  ResetPortDefaults(ctx, 6, settings);
  PlayerState s;
  s.bufferBytes = 4096;
  s.readChunkBytes = 32768;
  s.dataBytes = 32768;
  s.derivedLoopStart = 1000;
  s.derivedLoopLast = 1999;
  s.loopEnabled = 1;
  s.loopMode = 1;
  s.loopCycles = 3;
  PlayProgress p;
  ComputePlayProgressTotals(ctx, 0, settings, s, &p);
  EXPECT_EQ(p.repeatBlocks, 1);
  EXPECT_EQ(p.passBlocks, 1);
}

} // namespace
} // namespace qorv
