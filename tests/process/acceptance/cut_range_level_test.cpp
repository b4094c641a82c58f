// Zones that play a range of their sample (their start moved in, their end
// moved back) with loud points just outside it, beside a zone playing the
// whole sample, converted through the screens to every target: a target
// that makes a range of the points it made of the whole sample at its rate
// takes in points made of those outside the range where the range's first
// or last point lies between them (a 4-point range of a 40-point sample at
// 13,020 Hz played 5.4 dB louder, unnamed). Each key plays at its source's
// level or the report names it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A sample's points and rate and the range its zone plays (from, before
// to): quiet points there, loud ones around them.
struct CutRange {
  std::uint32_t points, rate;
  int from, to;
  int octaves = 0; // tuned up by as many octaves
  int period = 6;  // points of its sine
  int key = 0;     // its key (0: the next in turn)
};
constexpr CutRange kCutRanges[] = {
    {40, 13020, 3, 7},       // 4 points, below the targets' rates
    {40, 13020, 0, 4},       // from the first point
    {40, 13020, 36, 40},     // to the last point
    {400, 44100, 250, 400},  // entered mid-sample
    {400, 44100, 0, 50},     // ended mid-sample
    {1000, 48000, 333, 666}, // both
    {300, 22050, 101, 131},
    // Tuned further than a target holds: played from a copy octaves away.
    {400, 44100, 101, 201, 3},
    {800, 44100, 250, 490, -3},
    {800, 22050, 250, 490, -4},
    {800, 44100, 250, 490, 2},
    // 2 points, held to two thirds of the 5 they come to at a higher rate:
    // the last made toward the loud point after them.
    {40, 11025, 3, 5},
    // Low keys tuned octaves up, which no original key holds: copies made
    // of every 4th or 8th point, the range's start between two of them, the
    // one before it loud.
    {160, 44100, 29, 61, 2, 24, 24},
    {200, 44100, 41, 105, 3, 48, 27},
};

po::Bytes CutRangeFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("CUTS");
  int next = 36;
  for (const CutRange& c : kCutRanges) {
    const int key = c.key != 0 ? c.key : next;
    const int s = b.Sample(Format("R%u_%d", c.points, c.from), c.points, 0, 0);
    Sf2Sample& sample = b.bank.samples[static_cast<std::size_t>(s)];
    sample.rootKey = static_cast<std::uint8_t>(key);
    sample.rate = c.rate;
    std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, key, key}};
    if (c.from != 0) gens.push_back({kSf2OpStartOffset, c.from});
    if (c.to != static_cast<int>(c.points)) gens.push_back({kSf2OpEndOffset, c.to - static_cast<int>(c.points)});
    if (c.octaves != 0) gens.push_back({kSf2OpCoarseTune, 12 * c.octaves});
    gens.insert(gens.end(), {{kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
    b.InstrumentZone(gens);
    // The whole sample on the next key: the sample stays whole on the target.
    b.InstrumentZone({{kSf2OpKeyRange, key + 1, key + 1}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
    if (c.key == 0) next += 3;
  }
  b.Preset("CUTS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const CutRange& c = kCutRanges[s.number];
    const bool played = static_cast<int>(i) >= c.from && static_cast<int>(i) < c.to;
    return std::lround((played ? 3000 : 30000) * std::sin(2 * M_PI * (static_cast<double>(i) + 0.5) / c.period));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class CutRangeLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CutRangeLevel, EveryKeyPlaysItsOwnPointsOrIsNamed) {
  ExpectEveryKeyNamed(CutRangeFont(app.ctx), Targets()[GetParam()], 1);
}

// The low keys' copies play their ranges' own points at the top velocity
// (how a family follows the velocity is named apart), named or not: a
// range the copy's rate rescaled with its start cut down began on the loud
// point before it (8 points of 2 octaves up, 13.5 dB louder, named only as
// the whole copy's level). And a key of a copy that plays at its range's
// level is not named for its level: a cut's copy was weighed against the
// whole sample (7 points against 160, 26 dB apart).
TEST_P(CutRangeLevel, ACopysRangePlaysItsOwnPoints) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = CutRangeFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
  const ReportNames names = ReadReportNames(app.ctx, TextLines(report));
  const bool octaveCopies = t.type != kSamplerEmulatorII && t.type != kSamplerEmulatorI && t.type != kSamplerSp12;
  int next = 36;
  for (const CutRange& c : kCutRanges) {
    const int key = c.key != 0 ? c.key : next;
    if (c.key == 0) next += 3;
    if (c.octaves == 0 || key < 21 || key > 108) continue;
    bool off = false;
    for (const Violation& v : violations)
      if (v.key == key && v.fault == Fault::kLevel127) {
        off = true;
        if (c.key != 0) ADD_FAILURE() << t.name << " key " << key << " " << v.got << " for " << v.want << "\n" << report;
      }
    // (The Emulator I and II and the SP-12 name what their rates and codes
    // lose over the keys of a whole preset.)
    if (octaveCopies) EXPECT_TRUE(off || !names.Names(0, key, testing::kNamedLevel)) << t.name << " key " << key << " named\n" << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, CutRangeLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
