// The acceptance's own reader of Emulator II bank files plays what the
// bytes hold: a key run's velocity switch or fade between its two voices,
// and a voice's own range of its sample.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "process/pitch/key_pitch_oracle.h"
#include "samplers/eii_bank_builder.h"

namespace qorv {
namespace {

using namespace testing;
namespace po = pitchoracle;

// Two looped voices of 1000-point samples on every key of one run.
EiiTestBank TwoVoices() {
  EiiTestBank bank;
  bank.samples = {{1000, 0x81}, {1000, 0x7F}};
  bank.voices = {EiiTestVoice{1, 0, "LOWER", true, 100, 500}, EiiTestVoice{2, 1, "UPPER", true, 100, 500}};
  bank.presets = {{1, "SWITCH", {EiiTestRun{61, 1, 2}}}};
  return bank;
}

// The velocities each layer of a key plays, by the run's flags byte.
TEST(EiiBankReader, ARunsVelocitySwitchOrFadeSplitsItsTwoVoicesAt64) {
  BuildDeltaTable51();
  struct Case {
    int flags;
    std::vector<std::pair<int, int>> velocities; // primary, then secondary
  };
  const std::vector<Case> cases{
      {0x00, {{0, 127}, {0, 127}}},  // no mode: both play
      {0x02, {{64, 127}, {0, 63}}},  // switch, the primary on top
      {0x12, {{0, 63}, {64, 127}}},  // switch, the secondary on top
      {0x11, {{0, 63}, {64, 127}}},  // fade, the secondary on top
      {0x14, {{0, 127}, {0, 127}}},  // a fade over the keys
  };
  for (const Case& c : cases) {
    const EiiTestBank bank = TwoVoices();
    std::vector<std::uint8_t> bytes = bank.Build();
    bytes[static_cast<std::size_t>(bank.PresetOffset(0)) + 38] = static_cast<std::uint8_t>(c.flags);
    const std::vector<po::PlayedPreset> presets = po::EiiPresets(bytes, po::kSound);
    ASSERT_EQ(presets.size(), 1u);
    const std::vector<po::Layer>& key = presets[0].keys[40];
    ASSERT_EQ(key.size(), 2u) << c.flags;
    std::vector<std::pair<int, int>> got;
    for (const po::Layer& l : key) got.emplace_back(l.velocityLow, l.velocityHigh);
    EXPECT_EQ(got, c.velocities) << "flags " << c.flags;
  }
}

// A voice plays its own range of its sample, its loop where the loop's
// address lies; a voice that has no range of its own plays the whole.
TEST(EiiBankReader, AVoicePlaysItsOwnRangeOfItsSample) {
  BuildDeltaTable51();
  EiiTestBank bank;
  bank.samples = {{3000, 0x81}};
  bank.voices = {EiiTestVoice{1, 0, "PART", false}};
  struct Case {
    bool ownRange;
    std::int64_t points;
  };
  for (const Case& c : {Case{true, 1200}, Case{false, 3000}}) {
    std::vector<std::uint8_t> bytes = bank.Build();
    const std::size_t voice = static_cast<std::size_t>(bank.VoiceOffset(0));
    EiiTestBank::Address3(bytes, voice + 211, bank.SampleStart(0) + 500);
    EiiTestBank::Count3(bytes, voice + 214, 1200);
    if (!c.ownRange) bytes[voice + 198] |= 2;
    const std::vector<po::PlayedPreset> presets = po::EiiPresets(bytes, po::kSound);
    ASSERT_EQ(presets.size(), 1u);
    ASSERT_EQ(presets[0].keys[40].size(), 1u);
    EXPECT_EQ(presets[0].keys[40][0].points, c.points) << c.ownRange;
    EXPECT_NEAR(presets[0].keys[40][0].pointsSeconds, static_cast<double>(c.points) / 27778, 1e-9);
  }
}

} // namespace
} // namespace qorv
