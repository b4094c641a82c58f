// Two velocity layers of a SoundFont instrument, the upper a long sample
// (150,000 points) silent but for a burst of a sine that key 76, tuned 40
// cents down, hears whole over its 50 ms, converted through the screens to
// the families that switch their two voices by velocity at 64 where the
// source switches at 111: at velocity 100 a key plays the burst in place
// of the lower layer's steady sine, 1.65 dB quieter. The half octaves about
// keys 73-76 read the burst 0.2-0.4 dB quieter between them than the key's
// own 50 ms hear it: those keys' layers must be heard again at their own
// pace, however long the sample, and named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr std::uint32_t kLongPoints = 150000;
constexpr std::uint64_t kBurstFrom = 20000, kBurstPoints = 1930;
constexpr double kSwing = 12000, kLowerDb = 1.65;

po::Bytes LongBurstFont(CallContext& ctx) {
  // Both layers follow no velocity (the default velocity modulator taken to
  // nothing): a target that holds no velocity to level plays them so too.
  constexpr std::uint16_t kDefaultVelocity = 0x0502;
  const std::vector<sf2test::Mod> flat{{kDefaultVelocity, kSf2OpInitialAttenuation, 0}};
  sf2test::BankBuilder b;
  const int steady = b.Sample("STEADY", 8000, 1000, 7000);
  const int burst = b.Sample("BURST", kLongPoints, 1000, static_cast<int>(kLongPoints) - 1000);
  b.Instrument("LONG");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96},
                    {kSf2OpVelRange, 0, 110},
                    {kSf2OpFineTune, -40},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, steady}},
                   flat);
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96},
                    {kSf2OpVelRange, 111, 127},
                    {kSf2OpFineTune, -40},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, burst}},
                   flat);
  b.Preset("LONG", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const double lower = kSwing * std::pow(10.0, -kLowerDb / 20);
  const auto points = sf2test::PointSound([=](const Sf2Sample& s, std::uint64_t i) -> long {
    const double sine = std::sin(2 * M_PI * static_cast<double>(i) / 40);
    if (s.name == "STEADY") return std::lround(lower * sine);
    return i >= kBurstFrom && i < kBurstFrom + kBurstPoints ? std::lround(kSwing * sine) : 0;
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx, true), points, image).ok());
  return image;
}

class LongLayerPace : public GmAcceptanceTest, public ::testing::WithParamInterface<SamplerType> {};

TEST_P(LongLayerPace, KeysBetweenTwoPacesOfALongSampleAreNamed) {
  const auto t = std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == GetParam(); });
  ASSERT_NE(t, Targets().end());
  const po::Bytes font = LongBurstFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, *t, false, &judged, &report);
  EXPECT_EQ(judged.size(), 1u);
  EXPECT_EQ(Describe(records, violations, true), "") << t->name << ": keys off and not named\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Families, LongLayerPace,
                         ::testing::Values(kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII,
                                           kSamplerEmulatorIIIX, kSamplerEsi),
                         [](const ::testing::TestParamInfo<SamplerType>& info) {
                           return Letters(std::find_if(Targets().begin(), Targets().end(),
                                                       [&](const Target& x) { return x.type == info.param; })
                                              ->name);
                         });

} // namespace
} // namespace qorv
