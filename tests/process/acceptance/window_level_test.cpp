// The acceptance judge's level of a key near its mark, read over the 50 ms
// the key plays on both sides: a one-shot exactly that long, played three
// semitones up, lies a quarter octave from the half octaves the judge reads
// levels at, where its level against window bends, and reads 0.38 dB quieter
// from them than it plays. Against a steady sound 1.25 dB apart it is no
// fault, whichever side holds it; 1.7 dB apart it is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr double kPointsRate = 44100;
// Key 63 plays the points of a sample rooted at 60 at 2^(1/4) times their
// rate: 50 ms then holds 2,622 of them.
constexpr int kKey = 63;
constexpr int kShortPoints = 2622, kSteadyPoints = 8820;
constexpr double kSourceSwing = 12000;
// How far the half octaves about a key's window read a steady sound or a
// short one-shot off its own 50 ms at most.
constexpr double kNearMarkDb = 0.5;

// Points of even power throughout: a square wave of the swing.
std::vector<std::int16_t> Square(int count, double swing) {
  std::vector<std::int16_t> points;
  for (int i = 0; i < count; ++i) points.push_back(static_cast<std::int16_t>(std::lround(i % 2 == 0 ? swing : -swing)));
  return points;
}

// A font of one sample of the count of points (rooted at 60, played once)
// on every key.
po::Bytes SquareFont(CallContext& ctx, int count) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SQUARE", static_cast<std::uint32_t>(count), 0, 0);
  b.Instrument("SQUARE");
  b.InstrumentZone({{kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  b.Preset("SQUARE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return std::lround(i % 2 == 0 ? kSourceSwing : -kSourceSwing); });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

struct WindowCase {
  const char* name;
  bool shortSource; // the one-shot on the source's side, else on the target's
  double apartDb;   // how much louder the target plays over the key's own window
};
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class KeyWindowLevel : public ::testing::TestWithParam<WindowCase> {};

TEST_P(KeyWindowLevel, JudgedOverTheKeysOwnWindow) {
  const WindowCase& c = GetParam();
  CallContext ctx;
  const po::Bytes font = SquareFont(ctx, c.shortSource ? kShortPoints : kSteadyPoints);
  ASSERT_FALSE(font.empty());
  const po::Sf2Records f = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(f.ok);
  const std::vector<po::SourceZone> want = po::SourceKeys(f, 0, po::kSound, &font)[kKey];
  ASSERT_EQ(want.size(), 1u);
  const double swing = kSourceSwing * std::pow(10.0, c.apartDb / 20);
  const std::vector<po::Layer> got{po::Moved(
      po::SoundOf(Square(c.shortSource ? kSteadyPoints : kShortPoints, swing), kPointsRate, -1, -1, po::kSound), std::pow(2.0, 0.25))};
  // The crafted key reads across the mark from the half octaves.
  const double halfOctaves = TargetSound(got).level[0] - SourceSound(want).level[0];
  ASSERT_GT(std::abs(halfOctaves), kLevelMarkDb) << halfOctaves;
  const auto [from, to] = JudgedSounds(want, got, f, font);
  const bool off = std::abs(c.apartDb) > kLevelMarkDb;
  EXPECT_EQ(std::abs(to.level[0] - from.level[0]) > kLevelMarkDb, off) << "from the half octaves " << halfOctaves << " dB";
  if (!off) EXPECT_NEAR(to.level[0] - from.level[0], c.apartDb, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWindowLevel,
    ::testing::Values(WindowCase{"ShortSourceWithinTheMark", true, 1.25}, WindowCase{"ShortSourceTrulyOff", true, 1.7},
                      WindowCase{"ShortTargetWithinTheMark", false, -1.25}, WindowCase{"ShortTargetTrulyOff", false, -1.7}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// A loop of 180 points, its first 10 a burst and the rest silent, played
// 44 semitones down: 50 ms holds 173.6 of its points, so one burst, where
// the half octave above holds two; the half octaves read it 2 dB louder
// than it plays. Against a steady sound quieter within the mark it is no
// fault; truly off it is.
constexpr int kLoopOfBurst = 180, kPointsOfBurst = 10, kKeyOfBurst = 60, kRootOfBurst = 104;

po::Bytes BurstLoopFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int s = b.Sample("BURST", kLoopOfBurst, 0, kLoopOfBurst);
  b.Instrument("BURST");
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpOverridingRootKey, kRootOfBurst}, {kSf2OpSampleId, s}});
  b.Preset("BURST", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points =
      sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return i % kLoopOfBurst < kPointsOfBurst ? std::lround(kSourceSwing) : 0L; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class BurstLoopWindowLevel : public ::testing::TestWithParam<double> {};

TEST_P(BurstLoopWindowLevel, JudgedOverTheKeysOwnWindowFarFromTheMark) {
  const double apartDb = GetParam();
  CallContext ctx;
  const po::Bytes font = BurstLoopFont(ctx);
  ASSERT_FALSE(font.empty());
  const po::Sf2Records f = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(f.ok);
  const std::vector<po::SourceZone> want = po::SourceKeys(f, 0, po::kSound, &font)[kKeyOfBurst];
  ASSERT_EQ(want.size(), 1u);
  // What the key plays: the burst's power over the 50 ms.
  const double window = kPointsRate * 0.05 * std::pow(2.0, (kKeyOfBurst - kRootOfBurst) / 12.0);
  const double played = 10 * std::log10(kPointsOfBurst / window) + 20 * std::log10(kSourceSwing / 32768);
  const double swing = 32768 * std::pow(10.0, (played + apartDb) / 20);
  const std::vector<po::Layer> got{po::SoundOf(Square(kSteadyPoints, swing), kPointsRate, -1, -1, po::kSound)};
  // The half octaves read the key beyond the mark's near band.
  const double halfOctaves = TargetSound(got).level[0] - SourceSound(want).level[0];
  ASSERT_GT(std::abs(halfOctaves), kLevelMarkDb + kNearMarkDb) << halfOctaves;
  const auto [from, to] = JudgedSounds(want, got, f, font);
  const bool off = std::abs(apartDb) > kLevelMarkDb;
  EXPECT_EQ(std::abs(to.level[0] - from.level[0]) > kLevelMarkDb, off) << "from the half octaves " << halfOctaves << " dB";
  EXPECT_NEAR(from.level[0], played, 0.05);
  if (!off) EXPECT_NEAR(to.level[0] - from.level[0], apartDb, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Keys, BurstLoopWindowLevel, ::testing::Values(-1.25, -1.7, -3.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return std::string(info.param == -1.25 ? "WithinTheMark" : info.param == -1.7 ? "TrulyOff" : "FarOff");
                         });

// A loop of a burst and silence played far below its rate, its window
// between the passes of two half octaves about it: they read it louder
// or quieter than it plays by 2 to 2.8 dB, so that a key truly off reads
// in line from them when it is off the other way. Key 60 plays it; its
// root key and fine tuning set how far down.
struct BurstShape {
  int loop, burst, root, fine;
};
constexpr BurstShape kReadLoud{180, 10, 104, 0};    // 2.0 dB loud
constexpr BurstShape kReadFarLoud{190, 4, 103, 47}; // 2.8 dB loud
constexpr BurstShape kReadQuiet{138, 4, 107, 47};   // 2.3 dB quiet
constexpr BurstShape kReadFarQuiet{138, 4, 108, 64}; // 2.7 dB quiet
constexpr int kBurstKey = 60;
constexpr double kQuietSwing = 3000;

double BurstFactor(const BurstShape& b) { return std::pow(2.0, ((kBurstKey - b.root) * 100 + b.fine) / 1200.0); }
// What the key plays of the burst of that swing: the power of the 50 ms
// from a burst's start on, its whole passes and what the rest holds of the
// next burst.
double BurstPlayedDb(const BurstShape& b, double swing) {
  const double window = kPointsRate * 0.05 * BurstFactor(b);
  const double passes = std::floor(window / b.loop), rest = window - passes * b.loop;
  return 10 * std::log10((passes * b.burst + std::min<double>(b.burst, rest)) / window) + 20 * std::log10(swing / 32768);
}
std::vector<std::int16_t> BurstLoop(const BurstShape& b, double swing) {
  std::vector<std::int16_t> points(static_cast<std::size_t>(b.loop), 0);
  for (int i = 0; i < b.burst; ++i) points[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(swing));
  return points;
}
// A font of one sample on every key: the burst's loop, or a steady square
// of the swing played once.
po::Bytes OneSampleFont(CallContext& ctx, const BurstShape* burst, double swing) {
  sf2test::BankBuilder b;
  const int count = burst != nullptr ? burst->loop : kSteadyPoints;
  const int s = b.Sample("ONE", static_cast<std::uint32_t>(count), 0, burst != nullptr ? static_cast<std::uint32_t>(count) : 0);
  b.Instrument("ONE");
  if (burst != nullptr)
    b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpOverridingRootKey, burst->root}, {kSf2OpFineTune, burst->fine}, {kSf2OpSampleId, s}});
  else b.InstrumentZone({{kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  b.Preset("ONE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const std::vector<std::int16_t> points = burst != nullptr ? BurstLoop(*burst, swing) : Square(count, swing);
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), sf2test::PointSound([points](const Sf2Sample&, std::uint64_t i) {
                                  return i < points.size() ? points[i] : 0;
                                }),
                                image)
                  .ok());
  return image;
}

struct ReadInLineCase {
  const char* name;
  BurstShape shape;
  bool burstOnSource; // else the target plays the burst, the source a steady sound
  double apartDb;     // how much louder the target plays over the key's own window
};
void PrintTo(const ReadInLineCase& c, std::ostream* out) { *out << c.name; }

class BurstReadInLine : public ::testing::TestWithParam<ReadInLineCase> {};

TEST_P(BurstReadInLine, JudgedOverTheKeysOwnWindow) {
  const ReadInLineCase& c = GetParam();
  CallContext ctx;
  const po::Bytes font = OneSampleFont(ctx, c.burstOnSource ? &c.shape : nullptr, c.burstOnSource ? kSourceSwing : kQuietSwing);
  ASSERT_FALSE(font.empty());
  const po::Sf2Records f = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(f.ok);
  const std::vector<po::SourceZone> want = po::SourceKeys(f, 0, po::kSound, &font)[kBurstKey];
  ASSERT_EQ(want.size(), 1u);
  const double played = c.burstOnSource ? BurstPlayedDb(c.shape, kSourceSwing) : 20 * std::log10(kQuietSwing / 32768);
  std::vector<po::Layer> got;
  if (c.burstOnSource)
    got.push_back(po::SoundOf(Square(kSteadyPoints, 32768 * std::pow(10.0, (played + c.apartDb) / 20)), kPointsRate, -1, -1, po::kSound));
  else {
    const double swing = kQuietSwing * std::pow(10.0, (played + c.apartDb - BurstPlayedDb(c.shape, kQuietSwing)) / 20);
    got.push_back(po::Moved(po::SoundOf(BurstLoop(c.shape, swing), kPointsRate, 0, c.shape.loop, po::kSound), BurstFactor(c.shape)));
  }
  // Its velocity takes the source's own step to velocity 100 (the
  // SoundFont's default: 96 dB, concave): the key differs in level alone.
  got[0].velocityPercent = 100, got[0].velocityCurve = 1;
  ASSERT_NEAR(TargetSound(got).level[1] - TargetSound(got).level[0], SourceSound(want).level[1] - SourceSound(want).level[0], 0.01);
  const bool off = std::abs(c.apartDb) > kLevelMarkDb;
  // A key truly off reads in line from the half octaves, not even near the mark.
  const double halfOctaves = TargetSound(got).level[0] - SourceSound(want).level[0];
  if (off) ASSERT_LT(std::abs(halfOctaves), kLevelMarkDb - kNearMarkDb) << halfOctaves;
  const auto [from, to] = JudgedSounds(want, got, f, font);
  EXPECT_EQ(std::abs(to.level[0] - from.level[0]) > kLevelMarkDb, off) << "from the half octaves " << halfOctaves << " dB";
  EXPECT_NEAR(to.level[0] - from.level[0], c.apartDb, 0.05) << "from the half octaves " << halfOctaves << " dB";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BurstReadInLine,
    ::testing::Values(ReadInLineCase{"SourceReadLoudTargetLouder", kReadLoud, true, 1.7},
                      ReadInLineCase{"SourceReadFarLoudTargetFarLouder", kReadFarLoud, true, 3.5},
                      ReadInLineCase{"SourceReadLoudTargetLouderWithinTheMark", kReadLoud, true, 1.25},
                      ReadInLineCase{"SourceReadQuietTargetQuieter", kReadQuiet, true, -1.7},
                      ReadInLineCase{"SourceReadFarQuietTargetFarQuieter", kReadFarQuiet, true, -3.5},
                      ReadInLineCase{"SourceReadQuietTargetQuieterWithinTheMark", kReadQuiet, true, -1.25},
                      ReadInLineCase{"TargetReadLoudPlaysQuieter", kReadLoud, false, -1.7},
                      ReadInLineCase{"TargetReadFarLoudPlaysFarQuieter", kReadFarLoud, false, -3.5},
                      ReadInLineCase{"TargetReadQuietPlaysLouder", kReadQuiet, false, 1.7},
                      ReadInLineCase{"TargetReadFarQuietPlaysFarLouder", kReadFarQuiet, false, 3.5},
                      ReadInLineCase{"TargetReadQuietPlaysLouderWithinTheMark", kReadQuiet, false, 1.25}),
    [](const ::testing::TestParamInfo<ReadInLineCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
