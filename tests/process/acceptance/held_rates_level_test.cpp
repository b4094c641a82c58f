// A sample that a target holds at several rates, one copy for each key
// area that plays it at its own transposition: a tone at its sample's
// Nyquist keeps its level where the copy takes every n-th point and loses
// some 4.8 dB at any other step, so the copy of the lowest rate tells
// nothing of the others. The report names every key that plays quieter.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct HeldRatesCase {
  const char* name;
  std::uint32_t rate;          // of the sample
  bool looped;
  std::vector<int> semitones;  // each preset's coarse tune of the one instrument
};
// A sample at the Emulator I's rate, or twice it: a preset a whole octave
// up (or at its own pitch) takes every n-th point, the others lie between.
const HeldRatesCase kHeldRatesCases[] = {
    {"OctaveUpLooped", 27778, true, {0, 5, 12}},
    {"OctaveUpOnce", 27778, false, {0, 5, 12}},
    {"TwiceTheRateLooped", 55556, true, {12, 7, 0}},
};

po::Bytes HeldRatesFont(CallContext& ctx, const HeldRatesCase& c) {
  sf2test::BankBuilder b;
  b.Instrument("EDGE");
  const int s = b.Sample("EDGE", 3000, 1500, 3000);
  b.bank.samples[static_cast<std::size_t>(s)].rate = c.rate;
  b.InstrumentZone({{kSf2OpKeyRange, 48, 71}, {kSf2OpSampleModes, c.looped ? 1 : 0}, {kSf2OpSampleId, s}});
  for (std::size_t p = 0; p < c.semitones.size(); ++p) {
    b.Preset(Format("EDGE %d", c.semitones[p]), static_cast<int>(p));
    b.PresetZone({{kSf2OpCoarseTune, c.semitones[p]}, {kSf2OpInstrument, 0}});
  }
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return i % 2 == 0 ? 32767 : -32768; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class HeldRatesLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<HeldRatesCase> {};

TEST_P(HeldRatesLevel, EveryKeyACopyPlaysQuieterIsNamed) {
  for (const Target& t : Targets())
    if (t.type == kSamplerEmulatorI) ExpectEveryKeyNamed(HeldRatesFont(app.ctx, GetParam()), t, GetParam().semitones.size());
}

INSTANTIATE_TEST_SUITE_P(Crafted, HeldRatesLevel, ::testing::ValuesIn(kHeldRatesCases),
                         [](const ::testing::TestParamInfo<HeldRatesCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
