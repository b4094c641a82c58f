// A sound so quiet (a sine of a swing of 2, some -84 dB) that a target's
// words hold every point of it as silence: its keys play no note, and the
// report names them for their length as well as their level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// The quiet sine played once on keys 60-64 from root 60, a second long,
// and a plain one at a quarter of full scale on keys 48-59.
po::Bytes QuietFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int quiet = b.Sample("QUIET", 44100, 0, 0);
  const int plain = b.Sample("PLAIN", 44100, 0, 0);
  b.Instrument("QUIET");
  b.InstrumentZone({{kSf2OpKeyRange, 48, 59}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, plain}});
  b.InstrumentZone({{kSf2OpKeyRange, 60, 64}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, quiet}});
  b.Preset("QUIET", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    return std::lround((s.name == "QUIET" ? 2 : 8000) * std::sin(2 * M_PI * static_cast<double>(i) / 100));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

TEST_F(GmAcceptanceTest, TheSp12NamesTheLengthOfASoundItsWordsHoldSilent) {
  const Target& t = *std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerSp12; });
  ExpectEveryKeyNamed(QuietFont(app.ctx), t, 1);
}

} // namespace
} // namespace qorv
