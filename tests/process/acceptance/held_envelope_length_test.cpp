// A held tone of one pitch whose envelope waits before it sounds, or holds
// its level long before a short decay, converted through the screens to the
// targets whose envelopes hold no delay (the SP-12, whose decay does not
// wait; the Emulator II) or no hold stage (the Emulator II folds the hold
// into its decay): a key whose note ends before two thirds of the source's
// is named for its length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr int kTonePoints = 44100;

struct EnvelopeCase {
  const char* name;
  std::size_t target;
  std::vector<sf2test::Gen> envelope;
};
void PrintTo(const EnvelopeCase& c, std::ostream* os) { *os << c.name; }

// A 1 kHz tone at 44,100 Hz, a second looped over its last half (to its
// end, where the SP-12 loops), at one pitch on every key 36-67 (which the
// SP-12's decayed sounds play, a tuned one on no key but its root).
po::Bytes HeldToneFont(CallContext& ctx, const EnvelopeCase& c) {
  sf2test::BankBuilder b;
  const int s = b.Sample("HELD", kTonePoints, kTonePoints / 2, kTonePoints);
  b.Instrument("TONE");
  std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, 36, 67}, {kSf2OpScaleTuning, 0}, {kSf2OpSustainVolEnv, 1000}};
  gens.insert(gens.end(), c.envelope.begin(), c.envelope.end());
  gens.insert(gens.end(), {{kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.InstrumentZone(gens);
  b.Preset("TONE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return ToneImage(ctx, b, 30000);
}

class HeldEnvelopeLength : public GmAcceptanceTest, public ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P(HeldEnvelopeLength, AKeyThatEndsSoonerIsNamedForItsLength) {
  ExpectEveryKeyNamed(HeldToneFont(app.ctx, GetParam()), Targets()[GetParam().target], 1);
}

// A delay of 1.5 s before a decay of 1 s to silence: 2.1 s held. A hold of
// 4 s before a decay of 0.1 s: 4.06 s.
const std::vector<sf2test::Gen> kLongDelay{{kSf2OpDelayVolEnv, 702}, {kSf2OpDecayVolEnv, 0}};
const std::vector<sf2test::Gen> kLongHold{{kSf2OpHoldVolEnv, 2400}, {kSf2OpDecayVolEnv, -3986}};

INSTANTIATE_TEST_SUITE_P(Targets, HeldEnvelopeLength,
                         ::testing::Values(EnvelopeCase{"Sp12Delayed", 7, kLongDelay}, EnvelopeCase{"EmulatorIIDelayed", 2, kLongDelay},
                                           EnvelopeCase{"Sp12Held", 7, kLongHold}, EnvelopeCase{"EmulatorIIHeld", 2, kLongHold}),
                         [](const ::testing::TestParamInfo<EnvelopeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
