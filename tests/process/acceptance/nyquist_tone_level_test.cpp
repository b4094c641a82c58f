// A tone at its sample's Nyquist (full scale, every point the other way) at
// rates the targets store otherwise: their linear resampling spreads its
// points between the two extremes, some 4.8 dB down, and the report names
// every key that plays it so.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Each rate's tone on keys of its own, looped and played once.
constexpr std::uint32_t kRates[] = {11025, 22050, 32000, 44100, 48000};

po::Bytes NyquistFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("EDGES");
  int key = 36;
  for (const std::uint32_t rate : kRates)
    for (const int modes : {0, 1}) {
      const int s = b.Sample(Format("N%u_%d", rate, modes), 8000, 6000, 8000);
      b.bank.samples[static_cast<std::size_t>(s)].rate = rate;
      b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(key + 3);
      b.InstrumentZone({{kSf2OpKeyRange, key, key + 6}, {kSf2OpSampleModes, modes}, {kSf2OpSampleId, s}});
      key += 7;
    }
  b.Preset("EDGES", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return i % 2 == 0 ? 32767 : -32768; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class NyquistToneLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(NyquistToneLevel, EveryKeyItsResamplingLowersIsNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(NyquistFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, NyquistToneLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
