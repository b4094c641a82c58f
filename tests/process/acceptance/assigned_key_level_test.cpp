// Two zones of a preset whose pitch follows the keys by another step than
// a semitone, their samples at levels apart, meeting where no fixed area
// boundary of the Emulator I lies: an area plays its one sample on keys of
// the other zone too, at that sample's level. The report names those keys
// for their level, where they play it 1.5 dB or more off the source's. The
// Emax-I plays each zone's sample on the zone's own keys, at its voice's
// level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct AssignedKeyCase {
  const char* name;
  int scale;                  // both zones'
  double lowAmplitude, highAmplitude; // of the zones' sines
  int upperAttenuation;       // the upper zone's, in centibels
  int split;                  // the upper zone's lowest key
};
void PrintTo(const AssignedKeyCase& c, std::ostream* out) { *out << c.name; }
const AssignedKeyCase kAssignedKeyCases[] = {
    {"QuieterSampleScale50", 50, 29000, 7250, 0, 66},
    {"AttenuatedZoneScale50", 50, 29000, 29000, 120, 66},
    {"QuieterSampleScale0", 0, 29000, 7250, 0, 66},
    {"LouderSampleScale50", 50, 7250, 29000, 0, 42},
};

constexpr int kAssignedPoints = 8000, kAssignedPeriod = 50;

po::Bytes AssignedKeyFont(CallContext& ctx, const AssignedKeyCase& c) {
  sf2test::BankBuilder b;
  b.Instrument("SPLIT");
  const int low = b.Sample("LOW", kAssignedPoints, 1000, 7000);
  const int high = b.Sample("HIGH", kAssignedPoints, 1000, 7000);
  for (const int s : {low, high}) {
    b.bank.samples[static_cast<std::size_t>(s)].rate = 11025;
    b.bank.samples[static_cast<std::size_t>(s)].rootKey = 60;
  }
  b.InstrumentZone({{kSf2OpKeyRange, 36, c.split - 1}, {kSf2OpScaleTuning, c.scale}, {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, low}});
  std::vector<sf2test::Gen> upper{{kSf2OpKeyRange, c.split, 84}, {kSf2OpScaleTuning, c.scale}, {kSf2OpSampleModes, 1}};
  if (c.upperAttenuation != 0) upper.push_back({kSf2OpInitialAttenuation, c.upperAttenuation});
  upper.push_back({kSf2OpSampleId, high});
  b.InstrumentZone(upper);
  b.Preset("SPLIT", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([&c, high](const Sf2Sample& s, std::uint64_t i) {
    const double amplitude = s.number == high ? c.highAmplitude : c.lowAmplitude;
    return std::lround(amplitude * std::sin(2 * M_PI * static_cast<double>(i) / kAssignedPeriod));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// Each case to the Emulator I and to the Emax-I (Targets() 6 and 0).
class AssignedKeyLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::tuple<AssignedKeyCase, std::size_t>> {};

TEST_P(AssignedKeyLevel, KeysAnAreaPlaysAnotherZonesSampleOnAreNamedForTheirLevel) {
  ExpectEveryKeyNamed(AssignedKeyFont(app.ctx, std::get<0>(GetParam())), Targets()[std::get<1>(GetParam())], 1);
}

INSTANTIATE_TEST_SUITE_P(Crafted, AssignedKeyLevel, ::testing::Combine(::testing::ValuesIn(kAssignedKeyCases), ::testing::Values(std::size_t{6}, std::size_t{0})),
                         [](const ::testing::TestParamInfo<std::tuple<AssignedKeyCase, std::size_t>>& info) {
                           return std::string(std::get<0>(info.param).name) + Letters(Targets()[std::get<1>(info.param)].name);
                         });

} // namespace
} // namespace qorv
