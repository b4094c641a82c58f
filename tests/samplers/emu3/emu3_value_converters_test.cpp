/*
 * Checks the converters that carry a voice or preset from the internal parameters to the sampler's
 * stored bytes. Each works in two steps chosen by a letter: 'L' fits the internal value to one the
 * sampler can hold and puts it in the EiiiVoice or EiiiPreset, and 'P' packs what is there into
 * bytes. Loading therefore comes first, and packing refuses a value that is not on its ladder. The
 * number 3 or 9 names the target model, 9 being an ESI.
 */
#include "samplers/emu3/emu3_value_converters.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/call_context.h"

namespace qorv {
namespace {

class EiiiValueConvertersTest : public ::testing::Test {
protected:
  CallContext ctx;
};

// One parameter is set to input, and field picks the member of the voice where its fitted value
// should land.
struct FitCase {
  const char* what;
  int parameter;
  std::int32_t input;
  std::function<std::int32_t(const EiiiVoice&)> field;
  std::int32_t want;
};

TEST_F(EiiiValueConvertersTest, FittedValuesAreTheNearestTheSamplerAllows) {
  // Units change on the way: tuning goes in as cents and comes out as tenths, so 10 becomes 93
  // (9.3 cents). Sustain goes in as thousandths of a percent, so 1500 becomes 2, while -1 means
  // full level. The LFO period of 7000 ms takes 6667, which is 333 away, rather than 9091, which
  // is 2091 away. lfoRateCode holds that period, not the packed code, and lfoRate the same speed
  // in thousandths of a hertz.
  const std::vector<FitCase> cases{
      {"velocity to pitch 50", 35, 50, [](const EiiiVoice& v) { return v.velocityAmount[0]; }, 60},
      {"velocity to level 50", 36, 50, [](const EiiiVoice& v) { return v.velocityAmount[1]; }, 50},
      {"velocity -90", 35, -90, [](const EiiiVoice& v) { return v.velocityAmount[0]; }, -100},
      {"velocity 3", 35, 3, [](const EiiiVoice& v) { return v.velocityAmount[0]; }, 3},
      {"tracking 99", 34, 99, [](const EiiiVoice& v) { return v.vcfKeyboardTracking; }, 100},
      {"tracking -99", 34, -99, [](const EiiiVoice& v) { return v.vcfKeyboardTracking; }, -100},
      {"tuning 10", 26, 10, [](const EiiiVoice& v) { return v.voiceTuning; }, 93},
      {"tuning 101", 26, 101, [](const EiiiVoice& v) { return v.voiceTuning; }, 1000},
      {"tuning -1", 26, -1, [](const EiiiVoice& v) { return v.voiceTuning; }, -25},
      {"pan -1", 28, -1, [](const EiiiVoice& v) { return v.vcaPan; }, -2},
      {"delay 3", 27, 3, [](const EiiiVoice& v) { return v.voiceDelay; }, 0},
      {"delay 4", 27, 4, [](const EiiiVoice& v) { return v.voiceDelay; }, 6},
      {"LFO 7000 ms", 15, 7000, [](const EiiiVoice& v) { return v.lfoRateCode; }, 6667},
      {"LFO 7000 ms rate", 15, 7000, [](const EiiiVoice& v) { return v.lfoRate; }, 150},
      {"sustain 1500", 3, 1500, [](const EiiiVoice& v) { return v.vcaEnvelope[3]; }, 2},
      {"sustain 0", 3, 0, [](const EiiiVoice& v) { return v.vcaEnvelope[3]; }, 0},
      {"sustain -1", 3, -1, [](const EiiiVoice& v) { return v.vcaEnvelope[3]; }, 100},
      {"attack 1000 ms", 0, 1000, [](const EiiiVoice& v) { return v.vcaEnvelope[0]; }, 1950},
      {"cutoff 10040", 19, 10040, [](const EiiiVoice& v) { return v.vcfCutoff; }, 10171},
      {"cutoff 20040", 19, 20040, [](const EiiiVoice& v) { return v.vcfCutoff; }, 74040},
  };
  for (const FitCase& c : cases) {
    // The other parameters keep their defaults, and these have to convert and pack as well.
    InternalVoice in;
    in.parameters[static_cast<std::size_t>(c.parameter)] = c.input;
    EiiiVoice v;
    int tuning = 1;
    ASSERT_TRUE(ConvertEnvelope(ctx, in, &v, {}, 'L', 0, 3).ok());
    ASSERT_TRUE(ConvertLfo(ctx, in, &v, {}, 'L', 3).ok());
    ASSERT_TRUE(ConvertFilter(ctx, in, &v, {}, 'L', 3).ok());
    ASSERT_TRUE(ConvertLevelTuningDelayPan(ctx, in, &v, {}, 'L', 3, &tuning).ok());
    ASSERT_TRUE(ConvertFilterTrack(ctx, in, &v, {}, 'L', 3).ok());
    ASSERT_TRUE(ConvertVelocityRouting(ctx, in, &v, {}, 'L', 3).ok());
    EXPECT_EQ(c.field(v), c.want) << c.what;
    // Every fitted value packs.
    std::array<std::uint8_t, 9> out{};
    // The converters write over the same buffer in turn, as only their success matters here.
    EXPECT_TRUE(ConvertEnvelope(ctx, in, &v, out, 'P', 0, 3).ok()) << c.what;
    EXPECT_TRUE(ConvertLfo(ctx, in, &v, out, 'P', 3).ok()) << c.what;
    EXPECT_TRUE(ConvertFilter(ctx, in, &v, out, 'P', 3).ok()) << c.what;
    EXPECT_TRUE(ConvertLevelTuningDelayPan(ctx, in, &v, out, 'P', 3, nullptr).ok()) << c.what;
    EXPECT_TRUE(ConvertFilterTrack(ctx, in, &v, out, 'P', 3).ok()) << c.what;
    EXPECT_TRUE(ConvertVelocityRouting(ctx, in, &v, out, 'P', 3).ok()) << c.what;
  }
}

TEST_F(EiiiValueConvertersTest, AnEsiFilterOfTheSourceAndTheEdgesOfTheLfoAndAuxEnvelope) {
  // An ESI target keeps the ESI filter of an ESI source; other targets get
  // the family's filter type 18 with a fitted cutoff.
  InternalVoice in;
  in.parameters[19] = 10040;
  // Parameters 60 and 61 carry the source's own ESI filter type and cutoff; they are set apart
  // from parameter 19 so that the result shows which was used.
  in.parameters[60] = 3;
  in.parameters[61] = 4321;
  EiiiVoice v;
  ASSERT_TRUE(ConvertFilter(ctx, in, &v, {}, 'L', 9).ok());
  EXPECT_EQ(v.filterType, 3);
  EXPECT_EQ(v.vcfCutoff, 4321);
  ASSERT_TRUE(ConvertFilter(ctx, in, &v, {}, 'L', 3).ok());
  EXPECT_EQ(v.filterType, 18);
  EXPECT_EQ(v.vcfCutoff, 10171);
  // A type of -1 means the source has no ESI filter, so even an ESI target falls back to type 18
  // and the fitted cutoff.
  in.parameters[60] = -1;
  ASSERT_TRUE(ConvertFilter(ctx, in, &v, {}, 'L', 9).ok());
  EXPECT_EQ(v.filterType, 18);
  EXPECT_EQ(v.vcfCutoff, 10171);
  // Periods beyond the ladder take its ends.
  for (auto [period, code] : {std::pair{12500, 0}, {90000, 0}, {55, 127}, {1, 127}}) {
    InternalVoice lfo;
    lfo.parameters[15] = period;
    EiiiVoice x;
    ASSERT_TRUE(ConvertLfo(ctx, lfo, &x, {}, 'L', 3).ok());
    std::array<std::uint8_t, 9> out{};
    // Codes run against periods: the longest, 12500 ms, packs as 0 and the shortest, 55 ms, as
    // 127. Loading clamps 90000 and 1 to these ends, which is why packing finds them.
    ASSERT_TRUE(ConvertLfo(ctx, lfo, &x, out, 'P', 3).ok());
    EXPECT_EQ(out[0], code) << period;
  }
  // Without an auxiliary envelope (parameter 58 at 0) its values are 0.
  InternalVoice aux;
  aux.parameters[10] = 1000;
  aux.parameters[13] = 50000;
  aux.parameters[58] = 0;
  EiiiVoice a;
  // The sevens prove that the zeros are written and not just left over.
  a.auxEnvelope = {7, 7, 7, 7, 7};
  ASSERT_TRUE(ConvertEnvelope(ctx, aux, &a, {}, 'L', 2, 3).ok());
  EXPECT_EQ(a.auxEnvelope, (decltype(a.auxEnvelope){0, 0, 0, 0, 0}));
  // Same input, now switched on: the 50000 in parameter 13 reads as a sustain of 50.
  aux.parameters[58] = 1;
  ASSERT_TRUE(ConvertEnvelope(ctx, aux, &a, {}, 'L', 2, 3).ok());
  EXPECT_EQ(a.auxEnvelope[3], 50);
}

// Only a tuning held 16 cents or more from the voice's, which then plays
// out of tune, clears the flag: not -1 cent made -2.5, nor 101 made 100.
TEST_F(EiiiValueConvertersTest, TuningFlagOnlyClearedWhereTheVoicePlaysOutOfTune) {
  // The ladder ends at 100 cents, so 115 is held 15 cents away and keeps the flag, while 116 is
  // held 16 away and clears it. The negative side mirrors this.
  for (auto [tuning, keeps] : {std::pair{10, 1}, {101, 1}, {-1, 1}, {-2, 1}, {-50, 1}, {-101, 1}, {115, 1}, {116, 0},
                               {-115, 1}, {-116, 0}, {300, 0}}) {
    InternalVoice in;
    in.parameters[26] = tuning;
    EiiiVoice v;
    // Starts at 1 because the cases tell only whether the converter clears it.
    int flag = 1;
    ASSERT_TRUE(ConvertLevelTuningDelayPan(ctx, in, &v, {}, 'L', 3, &flag).ok());
    EXPECT_EQ(flag, keeps) << tuning;
  }
}

TEST_F(EiiiValueConvertersTest, PackCodesAndFailures) {
  EiiiVoice v;
  // Codes 128 and 129 both stand for -200; packing must choose the lower.
  v.vcfKeyboardTracking = -200;
  std::array<std::uint8_t, 9> out{};
  ASSERT_TRUE(ConvertFilterTrack(ctx, InternalVoice{}, &v, out, 'P', 3).ok());
  EXPECT_EQ(out[0], 128);
  // The call spoils one field of a voice and packs it; code is the error of the converter
  // concerned.
  struct Failure {
    std::function<ResultRecord(EiiiVoice*)> call;
    int code;
  };
  // Each value lies off its ladder, either beyond the end, as 101 is for a percentage, or between
  // rungs, as 3 is for a cutoff.
  const std::vector<Failure> failures{
      {[&](EiiiVoice* x) { x->vcaEnvelope = {0, 0, 0, 0, 77777}; return ConvertEnvelope(ctx, {}, x, out, 'P', 0, 3); }, 750},
      {[&](EiiiVoice* x) { x->lfoRateCode = 1; return ConvertLfo(ctx, {}, x, out, 'P', 3); }, 751},
      {[&](EiiiVoice* x) { x->vcfCutoff = 3; return ConvertFilter(ctx, {}, x, out, 'P', 3); }, 754},
      {[&](EiiiVoice* x) { x->lfoAmount = {101, 0, 0, 0}; return ConvertLfoRouting(ctx, {}, x, out, 'P', 3); }, 755},
      {[&](EiiiVoice* x) { x->vcaLevel = 101; return ConvertLevelTuningDelayPan(ctx, {}, x, out, 'P', 3, nullptr); }, 756},
      {[&](EiiiVoice* x) { x->vcfEnvelopeAmount = 101; return ConvertEnvelopeAmount(ctx, {}, x, out, 'P', 'F', 3); }, 759},
      {[&](EiiiVoice* x) { x->vcfKeyboardTracking = 250; return ConvertFilterTrack(ctx, {}, x, out, 'P', 3); }, 760},
      {[&](EiiiVoice* x) { x->velocityAmount[0] = 300; return ConvertVelocityRouting(ctx, {}, x, out, 'P', 3); }, 761},
  };
  for (const Failure& f : failures) {
    EiiiVoice x;
    InternalVoice in;
    int flag = 1;
    // Start from a voice that packs.
    ASSERT_TRUE(ConvertEnvelope(ctx, in, &x, {}, 'L', 0, 3).ok());
    ASSERT_TRUE(ConvertLfo(ctx, in, &x, {}, 'L', 3).ok());
    ASSERT_TRUE(ConvertFilter(ctx, in, &x, {}, 'L', 3).ok());
    ASSERT_TRUE(ConvertLfoRouting(ctx, in, &x, {}, 'L', 3).ok());
    ASSERT_TRUE(ConvertLevelTuningDelayPan(ctx, in, &x, {}, 'L', 3, &flag).ok());
    // The field is spoiled after loading, since loading would put a fitted value back over it.
    const ResultRecord r = f.call(&x);
    EXPECT_EQ(r.code, f.code) << r.text;
    EXPECT_EQ(r.severity, 'F');
  }
  EiiiPreset p;
  InternalPreset source;
  // Parameters 53 and 55 feed the two portamento times. Loading clamps them to 0 through 32738, so
  // 40000 and -5 land on the ends.
  source.parameters[53] = 40000;
  source.parameters[55] = -5;
  ASSERT_TRUE(ConvertPortamento(ctx, source, &p, {}, 'L', 0, 3).ok());
  EXPECT_EQ(p.portamento, (std::array<std::int32_t, 2>{32738, 0}));
  // Packing reads the preset and not the source: 1 is no storable time and is refused, though the
  // source is unchanged.
  p.portamento[0] = 1;
  EXPECT_EQ(ConvertPortamento(ctx, source, &p, out, 'P', 0, 3).code, 748);
}

} // namespace
} // namespace qorv
