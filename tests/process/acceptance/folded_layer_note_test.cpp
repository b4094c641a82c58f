// A key of three zones converted through the screens to every target: a
// long quiet note of an instrument of its own, and two velocity layers of
// one sample, the soft one played once, the loud one looped. A target's key
// area of two voices keeps the long note and the soft layer, which plays
// the loud one's velocities too: there the key ends its note where the
// source holds it, and the report names those keys at those velocities.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// One preset on keys 36-96: a long one-shot 20 dB down, and a sample of
// 4,000 points played once below velocity 64 and looped from there up.
po::Bytes FoldedLayersFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int longNote = b.Sample("LONG", 30000, 0, 0), layers = b.Sample("LAYERS", 4000, 1000, 3000);
  b.Instrument("LONG");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpInitialAttenuation, 200}, {kSf2OpSampleId, longNote}});
  b.Instrument("LAYERS");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 0, 63}, {kSf2OpSampleId, layers}});
  b.InstrumentZone({{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 64, 127}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, layers}});
  b.Preset("FOLDED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpInstrument, 1}});
  return SineImage(ctx, b, 40);
}

class FoldedLayerNote : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FoldedLayerNote, KeysThatPlayAnotherLayersNoteAreNamed) {
  const Target& t = Targets()[GetParam()];
  ExpectEveryKeyNamed(FoldedLayersFont(app.ctx), t, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, FoldedLayerNote, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
