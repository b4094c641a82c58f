// A zone that keeps one point of its sample at the SP-12's rate (2 points
// at 48 kHz at the sample's end), beside zones that play the whole sample
// and a part that ends before its end: the SP-12 plays each as a click
// after the silent words it keeps before a sound. Read back, each key plays
// as the bank's bytes give it: a SoundFont player sounds nothing of a zone
// of one point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

po::Bytes OnePointFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int s = b.Sample("CLICKS", 8, 0, 0);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 48000;
  b.Instrument("CLICKS");
  b.InstrumentZone({{kSf2OpKeyRange, 40, 40}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  // The sample's last two points.
  b.InstrumentZone({{kSf2OpKeyRange, 41, 41}, {kSf2OpStartOffset, 6}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
  // Two points before its last two.
  b.InstrumentZone({{kSf2OpKeyRange, 42, 42}, {kSf2OpStartOffset, 4}, {kSf2OpEndOffset, -2}, {kSf2OpSampleModes, 0},
                    {kSf2OpSampleId, s}});
  b.Preset("CLICKS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto loud = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(20000 * std::sin(2 * M_PI * (static_cast<double>(i) + 0.5) / 7));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), loud, image).ok());
  return image;
}

class OnePointSound : public GmReadBackTest {};

TEST_F(OnePointSound, TheSp12sOnePointSoundsReadBackAsTheyPlay) {
  const Target& t = *std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerSp12; });
  const ReadBackJudged r = JudgeReadBack(OnePointFont(app.ctx), t);
  EXPECT_GE(r.judged, 2);
  EXPECT_TRUE(r.offs.empty()) << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged\n"
                              << Describe(r.offs);
}

// Zones that play one point of a 24-point sample at its own rate: at the
// sample's start, inside it, and at its end, beside the whole sample and a
// zone of two points inside it. A target that keeps the rate keeps one
// point of each (others resample them, a few to no point at all). With
// `stereo`, each zone plays both sides of a stereo pair: the Emax II plays
// such a key area as one stereo voice, and so does its read-back, the two
// mono samples linked as its sides (unlinked, they read as two voices, 3 dB
// louder).
po::Bytes OnePointZonesFont(CallContext& ctx, std::uint32_t rate, bool stereo = false) {
  sf2test::BankBuilder b;
  const int s = b.Sample("POINTS", 24, 0, 0, stereo ? 3 : 1, 0); // 3 left, 2 right
  b.bank.samples[static_cast<std::size_t>(s)].rate = rate;
  const int right = stereo ? b.Sample("POINTS R", 24, 0, 0, 2, s) : -1;
  if (stereo) b.bank.samples[static_cast<std::size_t>(right)].rate = rate, b.bank.samples[static_cast<std::size_t>(s)].link = right;
  b.Instrument("POINTS");
  const auto zone = [&](std::vector<sf2test::Gen> gens) {
    if (!stereo) {
      gens.push_back({kSf2OpSampleId, s});
      b.InstrumentZone(gens);
      return;
    }
    for (const auto& [side, pan] : {std::pair{s, -500}, std::pair{right, 500}}) {
      std::vector<sf2test::Gen> own = gens;
      own.push_back({kSf2OpPan, pan});
      own.push_back({kSf2OpSampleId, side});
      b.InstrumentZone(own);
    }
  };
  zone({{kSf2OpKeyRange, 60, 60}, {kSf2OpSampleModes, 0}});
  const auto point = [&](int key, int from, int to) {
    zone({{kSf2OpKeyRange, key, key}, {kSf2OpStartOffset, from}, {kSf2OpEndOffset, to - 24}, {kSf2OpSampleModes, 0}});
  };
  point(61, 0, 1);   // its first point
  point(62, 9, 10);  // one inside
  point(63, 16, 17); // another
  point(64, 23, 24); // its last
  point(65, 12, 14); // two inside
  b.Preset("POINTS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto loud = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(20000 * std::sin(2 * M_PI * (static_cast<double>(i) + 0.5) / 7));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), loud, image).ok());
  return image;
}

struct OnePointCase {
  std::size_t target;
  std::uint32_t rate;
  bool stereo = false;
};
std::string CaseName(const OnePointCase& c) {
  return Format("At%uHz", c.rate) + Letters(Targets()[c.target].name) + (c.stereo ? "Stereo" : "");
}
void PrintTo(const OnePointCase& c, std::ostream* out) { *out << CaseName(c); }

class OnePointZones : public GmReadBackTest, public ::testing::WithParamInterface<OnePointCase> {};

// What is left: the keys whose read-back plays where the bank plays
// nothing; none. A case that leaves keys off fails, so that the table only
// shrinks. (The Emulator II kept a voice of no points of a zone of one
// point at 41.7-44.1 kHz, 0.6 points at its rate, which the bank played as
// nothing and its read-back's zone of no points as the two points about its
// place: it keeps one point now.)
int OnePointKeysLeft(const OnePointCase&) { return 0; }

// Each bank file read back plays each key as its bytes give it: a zone of
// one point clicks on the target, and so in its read-back.
TEST_P(OnePointZones, ReadBackAsTheyPlay) {
  const Target& t = Targets()[GetParam().target];
  const ReadBackJudged r = JudgeReadBack(OnePointZonesFont(app.ctx, GetParam().rate, GetParam().stereo), t);
  EXPECT_GE(r.judged, 1);
  const int left = OnePointKeysLeft(GetParam());
  const bool extraOnly = std::all_of(r.offs.begin(), r.offs.end(), [](const KeyOff& o) { return o.off == Off::kExtra; });
  EXPECT_TRUE(static_cast<int>(r.offs.size()) == left && extraOnly)
      << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged, " << left << " left\n" << Describe(r.offs);
}

std::vector<OnePointCase> OnePointCases() {
  std::vector<OnePointCase> out;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    for (const std::uint32_t rate : {26040u, 27778u, 41667u, 44100u})
      for (const bool stereo : {false, true}) out.push_back({t, rate, stereo});
  return out;
}
INSTANTIATE_TEST_SUITE_P(Targets, OnePointZones, ::testing::ValuesIn(OnePointCases()),
                         [](const ::testing::TestParamInfo<OnePointCase>& info) { return CaseName(info.param); });

// The source's keys play on the target as they do, or are named: a point
// kept where the rate rounds it to none clicks where the source's does.
class OnePointZonesPlayed : public GmAcceptanceTest, public ::testing::WithParamInterface<OnePointCase> {};
TEST_P(OnePointZonesPlayed, EveryKeyOffIsNamed) {
  ExpectEveryKeyNamed(OnePointZonesFont(app.ctx, GetParam().rate), Targets()[GetParam().target], 1);
}
INSTANTIATE_TEST_SUITE_P(Targets, OnePointZonesPlayed, ::testing::ValuesIn(OnePointCases()),
                         [](const ::testing::TestParamInfo<OnePointCase>& info) { return CaseName(info.param); });

} // namespace
} // namespace qorv
