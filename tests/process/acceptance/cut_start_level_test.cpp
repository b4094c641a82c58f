// Clicks of a few points that a zone cuts out of a sample past a loud run
// of points before them (its start moved a few points in), converted
// through the screens to every target: a target that holds the cut as a
// range of its sample's points made at its rate starts it on one of them,
// which may lie between the run and the click. Each key plays at its
// source's level or the report names it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// The points before each zone's start: each its own phase of the 27,778 Hz
// points made of 44.1 kHz ones.
constexpr std::uint32_t kCutLeads[] = {9, 10, 11, 12, 13, 14};
constexpr std::uint32_t kCutClick = 3, kCutPoints = 64;

po::Bytes CutStartFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("CUTS");
  int key = 48;
  for (const std::uint32_t lead : kCutLeads) {
    const int s = b.Sample(Format("C%u", lead), kCutPoints, 0, 0);
    b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(key);
    b.InstrumentZone({{kSf2OpKeyRange, key, key},
                      {kSf2OpStartOffset, static_cast<int>(lead)},
                      {kSf2OpSampleModes, 0},
                      {kSf2OpSampleId, s}});
    key += 2;
  }
  b.Preset("CUTS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  // A run near half of full scale, then the click the other way, then silence.
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const std::uint64_t lead = static_cast<std::uint64_t>(std::stoi(s.name.substr(1)));
    return i < lead ? 16000L : i < lead + kCutClick ? -16000L : 0L;
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class CutStartLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CutStartLevel, EveryKeyPlaysAtItsLevelOrIsNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(CutStartFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, CutStartLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
