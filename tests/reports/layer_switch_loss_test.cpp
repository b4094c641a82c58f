#include "reports/layer_switch_loss.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "internal/bank_fields.h"
#include "records/internal_bank.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class LayerSwitchLossTest : public WavTest {
protected:
  static constexpr std::int32_t kRate = 20000, kLoop = 400;

  // Two looped samples of kLoop frames at kRate: 1 a burst of 37 frames in
  // its loop's silence, 2 a steady swing `lowerDb` below the burst.
  InternalBank BurstAndSteady(double lowerDb) {
    std::vector<std::int16_t> burst(kLoop, 0);
    for (std::int32_t i = 100; i < 137; ++i) burst[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 2 == 0 ? 20000 : -20000);
    PutPcm("BURST.WAV", 1, kRate, burst);
    const auto swing = static_cast<std::int16_t>(std::lround(20000 * std::pow(10.0, -lowerDb / 20)));
    std::vector<std::int16_t> steady(kLoop);
    for (std::int32_t i = 0; i < kLoop; ++i) steady[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 2 == 0 ? swing : -swing);
    PutPcm("STEADY.WAV", 1, kRate, steady);
    InternalBank bank;
    for (const auto& [number, file] : {std::pair{1, "BURST.WAV"}, std::pair{2, "STEADY.WAV"}}) {
      SampleInfo s;
      s.number = number, s.sourceNumber = number, s.channels = 1, s.length = kLoop, s.sampleRate = kRate;
      s.loopOn = 1, s.loopStart = 0, s.loopLength = kLoop;
      s.status = kItemValid, s.wavPath = Path(file);
      bank.samples.push_back(s);
    }
    return bank;
  }
};

// The velocities the note names off on `key`, where the bank's voices 0
// (the upper layer) and 1 (the lower) make its one key area and the target
// switches them at velocity 64.
VelocitySet OffOnTheKeySwitchedAt64(CallContext& ctx, InternalBank& bank, int key) {
  InternalVoicegroup g;
  g.number = 0, g.priVoice = 0, g.secVoice = 1;
  g.priSlot[kVoiceSlotOriginalKey] = key, g.secSlot[kVoiceSlotOriginalKey] = key;
  InternalPreset p;
  p.voicegroups.push_back(g);
  p.keyMap[static_cast<std::size_t>(key)] = 0;
  bank.presets.push_back(PresetNode{p});
  const KeyAreaVelocities switchedAt64 = [](const InternalPreset&, const InternalVoicegroup&, VelocitySet* upper,
                                            VelocitySet* lower) {
    upper->reset(), lower->reset();
    for (std::size_t v = 1; v < 128; ++v) (v >= 64 ? upper : lower)->set(v);
    return true;
  };
  const KeyAreaReasons reasons = LayerSwitchReasons(ctx, bank, switchedAt64);
  const InternalPreset& held = *bank.presets.front().preset;
  return reasons.velocity(held.voicegroups.front(), held, key);
}

// A key area of two velocity layers whose target plays its upper layer
// from velocity 64 where the source plays it from 111 only: at velocity
// 100 the key plays the upper layer in place of the lower. The upper
// layer's loop holds a burst of 37 frames that the key's 50 ms (37 frames
// at its pace) hear whole, 1.6 dB louder than the lower layer's steady
// points; the half octaves about that pace (31 and 44 frames) read it 0.4
// dB quieter between them, 1.2 dB off, unnamed. A lower layer as loud
// plays within the mark either way.
TEST_F(LayerSwitchLossTest, AKeyBetweenTwoMeasuredPacesIsWeighedAtItsOwnPace) {
  constexpr int kKey = 39;
  // 2^(-5709/1200) of the rate: 50 ms of 36.995 frames.
  constexpr std::int32_t kUpperCents = -5709;
  struct Case {
    const char* what;
    double lowerDb; // the lower layer's steady level below the burst's
    bool named;
  } cases[] = {
      {"a lower layer 1.6 dB quieter", 1.6, true},
      {"a lower layer 1.2 dB quieter", 1.2, false},
  };
  for (const Case& c : cases) {
    InternalBank bank = BurstAndSteady(c.lowerDb);
    for (const auto& [number, sample, cents, low, high] :
         {std::tuple{0, 1, kUpperCents, 111, 127}, std::tuple{1, 2, kUpperCents, 1, 110}}) {
      InternalVoice v;
      v.number = number;
      VoiceSample(v) = sample;
      VoiceTuning(v) = cents;
      v.sourceVelocityLow = low, v.sourceVelocityHigh = high;
      bank.voices.push_back(v);
    }
    const VelocitySet off = OffOnTheKeySwitchedAt64(ctx, bank, kKey);
    EXPECT_EQ(off.test(100), c.named) << c.what;
    // Below 64 both play the lower layer; at the top, the upper.
    EXPECT_FALSE(off.test(40)) << c.what;
    EXPECT_FALSE(off.test(127)) << c.what;
  }
}


// The same burst in the upper layer, whose zone steps 2 semitones a key
// from MIDI key 72: on key 60 the source plays it an octave below the
// semitone step the target plays, its 50 ms of 37 frames the burst whole,
// where the target's 74 frames hear it 3 dB quieter. At 100 the source
// plays the lower layer, steady, so the key's step there is the source's
// two layers apart at the source's pace: a lower layer as loud as the
// burst plays within the mark, one 3 dB quieter is named. At 40 both play
// the lower layer, 3 dB over the target's quieter top: named either way.
TEST_F(LayerSwitchLossTest, TheSourceSideIsWeighedAtTheSourcesPace) {
  constexpr int kKey = 39; // MIDI 60
  // 2^(-4509/1200) of the rate: 50 ms of 74 frames; the source an octave below.
  constexpr std::int32_t kUpperCents = -4509;
  struct Case {
    const char* what;
    double lowerDb; // the lower layer's steady level below the burst's
    bool named; // at 100
  } cases[] = {
      {"a lower layer as loud as the burst", 0, false},
      {"a lower layer 3 dB quieter", 3, true},
  };
  for (const Case& c : cases) {
    InternalBank bank = BurstAndSteady(c.lowerDb);
    for (const auto& [number, sample, cents, low, high] :
         {std::tuple{0, 1, kUpperCents, 111, 127}, std::tuple{1, 2, 0, 1, 110}}) {
      InternalVoice v;
      v.number = number;
      VoiceSample(v) = sample;
      VoiceTuning(v) = cents;
      v.sourceVelocityLow = low, v.sourceVelocityHigh = high;
      if (number == 0) v.keyScaledPitch = 1, v.keyScaleCents = 200, v.keyScaleRoot = 72;
      bank.voices.push_back(v);
    }
    const VelocitySet off = OffOnTheKeySwitchedAt64(ctx, bank, kKey);
    EXPECT_EQ(off.test(100), c.named) << c.what;
    EXPECT_TRUE(off.test(40)) << c.what;
    EXPECT_FALSE(off.test(127)) << c.what;
  }
}

// The same area of two layers of steady points, the lower one some dB
// quieter: between the two switches the key plays the upper layer in place
// of the lower, named from kLevelNamedDb on, on either side of the marks
// asked (1.5 dB; 1 and 2 dB, within which a key is heard again at its own
// pace) and well inside them.
TEST_F(LayerSwitchLossTest, LayersApartByLessThanTheMarkAreNotNamed) {
  constexpr int kKey = 60;
  const auto steady = [&](const char* file, double below) {
    const auto swing = static_cast<std::int16_t>(std::lround(20000 * std::pow(10.0, -below / 20)));
    std::vector<std::int16_t> points(kLoop);
    for (std::int32_t i = 0; i < kLoop; ++i) points[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 2 == 0 ? swing : -swing);
    PutPcm(file, 1, kRate, points);
  };
  steady("UPPER.WAV", 0);
  struct Case {
    double lowerDb;
    bool named;
  } cases[] = {{0.2, false}, {0.9, false}, {1.1, false}, {1.45, false}, {1.55, true}, {1.9, true}, {2.1, true}, {6, true}};
  for (const Case& c : cases) {
    steady("LOWER.WAV", c.lowerDb);
    InternalBank bank;
    for (const auto& [number, file] : {std::pair{1, "UPPER.WAV"}, std::pair{2, "LOWER.WAV"}}) {
      SampleInfo s;
      s.number = number, s.sourceNumber = number, s.channels = 1, s.length = kLoop, s.sampleRate = kRate;
      s.loopOn = 1, s.loopStart = 0, s.loopLength = kLoop;
      s.status = kItemValid, s.wavPath = Path(file);
      bank.samples.push_back(s);
    }
    for (const auto& [number, sample, low, high] : {std::tuple{0, 1, 111, 127}, std::tuple{1, 2, 1, 110}}) {
      InternalVoice v;
      v.number = number;
      VoiceSample(v) = sample;
      v.sourceVelocityLow = low, v.sourceVelocityHigh = high;
      bank.voices.push_back(v);
    }
    const VelocitySet off = OffOnTheKeySwitchedAt64(ctx, bank, kKey);
    EXPECT_EQ(off.test(100), c.named) << c.lowerDb << " dB";
    EXPECT_EQ(off.test(64), c.named) << c.lowerDb << " dB";
    EXPECT_FALSE(off.test(40)) << c.lowerDb << " dB";
    EXPECT_FALSE(off.test(127)) << c.lowerDb << " dB";
  }
}

// The ratios about a figure decide its marks as its logarithm does, to the
// last bit: each ratio a few units of the last place beside every mark and
// band end, and a sweep between. A ratio within the near ends lies closer
// than `closer` dB, one outside the far ends further than `further`; a
// figure that is no plain number of dB decides nothing.
TEST(FigureRatiosTest, ARatioWithinOrBeyondItsEndsDecidesAsItsLogarithm) {
  struct Case {
    double closer, further;
  };
  const Case cases[] = {{kLevelNamedDb - 0.5, kLevelNamedDb + 0.5}, {0.25, 3.0}};
  const double figures[] = {0, 1.5, -1.5, 2.0, -3.75, 0.4999, 1e-9, 42.0, 99.9, -99.9};
  for (const Case& c : cases)
    for (const double about : figures) {
      const FigureRatios r = FigureRatiosAbout(about, c.closer, c.further);
      std::vector<double> ratios;
      for (double db = -8; db <= 8; db += 0.01) ratios.push_back(std::pow(10.0, (about + db) / 10));
      const auto beside = [&](double at) {
        double up = at, down = at;
        for (int k = 0; k < 256; ++k, up = std::nextafter(up, 1e300), down = std::nextafter(down, 0.0))
          ratios.push_back(up), ratios.push_back(down);
      };
      for (const double mark : {c.closer, c.further})
        for (const double sign : {-1.0, 1.0}) beside(std::pow(10.0, (about + sign * mark) / 10));
      for (const double end : {r.near.first, r.near.second, r.far.first, r.far.second}) beside(end);
      for (const double ratio : ratios) {
        const double figure = 10 * std::log10(ratio) - about;
        if (r.Within(ratio)) ASSERT_LT(std::abs(figure), c.closer) << about << " " << ratio;
        if (r.Beyond(ratio)) ASSERT_GT(std::abs(figure), c.further) << about << " " << ratio;
      }
      // The ends hold the ratios far from the marks: the fast way is taken.
      EXPECT_TRUE(r.Within(std::pow(10.0, about / 10))) << about;
      EXPECT_TRUE(r.Beyond(std::pow(10.0, (about + c.further + 0.01) / 10))) << about;
      EXPECT_TRUE(r.Beyond(std::pow(10.0, (about - c.further - 0.01) / 10))) << about;
      EXPECT_FALSE(r.Within(std::pow(10.0, (about + c.closer) / 10))) << about;
      EXPECT_FALSE(r.Beyond(std::pow(10.0, (about + c.further) / 10))) << about;
    }
  for (const double about : {100.0, -250.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    const FigureRatios r = FigureRatiosAbout(about, 1, 2);
    for (const double ratio : {0.0, 1e-300, 1e-10, 1.0, 1e10, 1e300, std::numeric_limits<double>::infinity()})
      EXPECT_FALSE(r.Within(ratio) || r.Beyond(ratio)) << about << " " << ratio;
  }
}

} // namespace
} // namespace qorv
