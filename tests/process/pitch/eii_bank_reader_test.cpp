// The acceptance's own reader of Emulator II bank files plays what the
// bytes hold: a key run's velocity switch or fade between its two voices,
// and a voice's own range of its sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "bank/sample_codecs.h"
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

// A voice played once holds its sound alone: its sine's pitch is read from
// the rises of all its points, not of their first 60%. Eleven points of a
// sine at 2.67 points a period (3 periods in 8 points), after five silent
// words, whose 8-bit codes fall behind the sine: their first two rises lie
// 3.2 points apart (317 cents flat), their four span 8.0 points, as the
// points repeat. A sine three semitones flat still reads far flat.
TEST(EiiBankReader, AVoicePlayedOnceIsReadOverAllItsRises) {
  BuildDeltaTable51();
  // The codes that decode nearest the points, each from the one before.
  const auto coded = [](const std::vector<std::int32_t>& points) {
    std::vector<std::uint8_t> codes;
    std::int32_t previous = 0;
    for (const std::int32_t p : points) {
      int best = 0;
      for (int c = 1; c < 256; ++c)
        if (std::abs(DecodeDeltaByte51(0, previous, static_cast<std::uint8_t>(c)) - p) <
            std::abs(DecodeDeltaByte51(0, previous, static_cast<std::uint8_t>(best)) - p))
          best = c;
      codes.push_back(static_cast<std::uint8_t>(best));
      previous = DecodeDeltaByte51(0, previous, static_cast<std::uint8_t>(best));
    }
    return codes;
  };
  std::vector<std::int32_t> flat(5, 0);
  for (int i = 0; i < 11; ++i) flat.push_back(static_cast<std::int32_t>(std::lround(8700 * std::cos(2 * M_PI * 0.3154 * i))));
  struct Case {
    const char* name;
    std::vector<std::int32_t> points;
    double lowest, highest; // cents read from a sine of 3 periods in 8 points
  };
  const std::vector<Case> cases{
      {"InTune", {0, 0, 0, 0, 0, 8679, -5545, 8617, 218, -8464, 5755, -8411, -16, 8663, -5560, 8603}, -20, 20},
      {"ThreeSemitonesFlat", flat, -400, -200}};
  for (const Case& c : cases) {
    EiiTestBank bank;
    bank.samples = {{static_cast<std::int32_t>(c.points.size()), 0x80}};
    bank.voices = {EiiTestVoice{1, 0, "ONCE", false}};
    std::vector<std::uint8_t> bytes = bank.Build();
    const std::vector<std::uint8_t> codes = coded(c.points);
    std::copy(codes.begin(), codes.end(), bytes.begin() + bank.SampleStart(0));
    const std::vector<po::PlayedPreset> presets = po::EiiPresets(bytes, po::kPitch);
    ASSERT_EQ(presets.size(), 1u);
    ASSERT_EQ(presets[0].keys[40].size(), 1u) << c.name;
    const po::Layer& l = presets[0].keys[40][0];
    const double cents = 1200 * std::log2(l.hz / l.factor / (27778 * 3.0 / 8));
    EXPECT_TRUE(cents >= c.lowest && cents <= c.highest) << c.name << " " << cents;
  }
}

} // namespace
} // namespace qorv
