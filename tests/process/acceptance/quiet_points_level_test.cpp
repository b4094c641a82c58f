// Sounds whose points are themselves quiet (a sine a few 16-bit steps
// high, held on a loop), converted through the screens to every target:
// each key plays at its source's level or the report names it. A delta
// code steps by no less than its table's smallest step, so points near it
// play louder than they are (the Emax-I's and the Emulator II's a sine of
// 2 steps 2 dB louder, unnamed, where the report's measure of the codes
// took only what they lose).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// The sines' heights in 16-bit steps, one sound a key from 48 up.
constexpr int kHeights[] = {2, 4, 8, 16, 64};

po::Bytes QuietPointsFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("QUIET");
  int key = 48;
  for (const int height : kHeights) {
    const int s = b.Sample(Format("Q%d", height), 4410, 0, 4410);
    b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(key);
    b.InstrumentZone({{kSf2OpKeyRange, key, key}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
    key += 2;
  }
  b.Preset("QUIET", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  // 441 Hz: whole periods in the loop.
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const int height = std::stoi(s.name.substr(1));
    return std::lround(height * std::sin(2 * M_PI * static_cast<double>(i) / 100));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class QuietPointsLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {
protected:
  // Converts the font to this case's target and expects every key off named;
  // the report comes back for what a case asks of its lines.
  std::string ExpectEveryKeyNamed(const po::Bytes& font) {
    const Target& t = Targets()[GetParam()];
    const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
    EXPECT_TRUE(records.ok);
    if (!records.ok) return {};
    std::set<int> judged;
    std::string report;
    const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
    EXPECT_EQ(judged.size(), 1u);
    EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off and not named\n"
                                                       << Describe(records, violations, false) << report;
    return report;
  }
};

TEST_P(QuietPointsLevel, EveryKeyPlaysAtItsLevelOrIsNamed) {
  const Target& t = Targets()[GetParam()];
  const std::string report = ExpectEveryKeyNamed(QuietPointsFont(app.ctx));
  // The note names the sine of 2 steps, which the delta codes play 2 dB
  // louder, and no key they hold within 1.5 dB.
  const bool coded = t.type == kSamplerEmaxI || t.type == kSamplerEmulatorII;
  std::size_t lines = 0;
  for (std::size_t at = report.find("8-bit points"); at != std::string::npos; at = report.find("8-bit points", at + 1)) ++lines;
  EXPECT_EQ(lines, coded ? 1u : 0u) << report;
  EXPECT_EQ(report.find("P000 QUIET (C2-->C2): 8-bit points") != std::string::npos, coded) << report;
}

// A quiet sound whose frames are loudest in its first 50 ms (a sine 2.5
// steps high with a point of 3 every 5th), where the codes lose a little,
// and whose codes are loudest in the next 50 ms (a sine of 3 steps, which
// they play 2 dB louder), then silent: heard as a listener hears each, over
// its own loudest 50 ms, the Emulator II's codes play it 1.96 dB louder,
// which its frames' loudest window told as less.
po::Bytes LouderLaterFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("LATER");
  const int s = b.Sample("LATER", 22050, 0, 0);
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 60;
  b.InstrumentZone({{kSf2OpKeyRange, 60, 60}, {kSf2OpSampleId, s}});
  b.Preset("LATER", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    const double sine = std::sin(2 * M_PI * static_cast<double>(i) / 40);
    return std::lround(i < 2205 ? 2.5 * sine + (i % 5 == 0 ? 3 : 0) : i < 4410 ? 3 * sine : 0);
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

TEST_P(QuietPointsLevel, CodesLoudestAwayFromTheFramesPeakAreNamed) {
  ExpectEveryKeyNamed(LouderLaterFont(app.ctx));
}

// A square wave 9 steps high at 16 kHz, held 188 points on each side,
// played at its root and four octaves and more below it: the Emax-I's codes
// step up by no less than 7 and down by 1, so that they hold no level still
// between two of their values and play it 1.7 dB louder over a low key's
// 50 ms (a few dozen points), where its measure took their smallest step
// as 1 and did not weigh what they gain.
po::Bytes HeldSquareFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("SQUARE");
  const int s = b.Sample("SQUARE", 7520, 0, 0);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 16000;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 100;
  b.InstrumentZone({{kSf2OpKeyRange, 36, 48}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 96, 100}, {kSf2OpSampleId, s}});
  b.Preset("SQUARE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return (i / 188) % 2 == 0 ? 9L : -9L; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

TEST_P(QuietPointsLevel, AQuietLevelTheCodesCannotHoldIsNamed) {
  ExpectEveryKeyNamed(HeldSquareFont(app.ctx));
}

INSTANTIATE_TEST_SUITE_P(Targets, QuietPointsLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
