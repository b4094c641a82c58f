// Kit zones of a few points, whole samples and cuts of a long one, played
// at their root and octaves above it: a family whose rate is lower keeps
// fewer points of each, and one whose voices hold no such tuning plays a
// copy of the sample octaves up, its points resampled; cut to whole points
// a note of a few may lose more than a third of its length (1.75 points
// held as 1). Every key that plays shorter than two thirds of the source's
// note is named; none is off unnamed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Keys from 70 on, each a zone of a few points rooted `semitones` below the
// key (octaves up plus a few semitones): first whole samples of 3 to 16
// points, then cuts of 2 to 16 points of a long sample, all at `rate`.
po::Bytes FewPointKit(CallContext& ctx, int semitones, std::uint32_t rate) {
  sf2test::BankBuilder b;
  std::vector<int> samples;
  for (std::uint32_t points = 3; points <= 16; ++points) {
    const int s = b.Sample(Format("CLICK%u", points), points, 0, 0);
    b.bank.samples[static_cast<std::size_t>(s)].rate = rate;
    samples.push_back(s);
  }
  const int whole = b.Sample("LONG", 4000, 0, 0);
  b.bank.samples[static_cast<std::size_t>(whole)].rate = rate;
  b.Instrument("KIT");
  int key = 70;
  const auto zone = [&](int s, int from, int to) {
    std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, key, key}, {kSf2OpOverridingRootKey, key - semitones}, {kSf2OpSampleModes, 0}};
    if (from >= 0) gens.push_back({kSf2OpStartOffset, from}), gens.push_back({kSf2OpEndOffset, to - 4000});
    gens.push_back({kSf2OpSampleId, s});
    b.InstrumentZone(gens);
    ++key;
  };
  for (const int s : samples) zone(s, -1, -1);
  for (int points = 2; points <= 16; ++points) zone(whole, 1000 + 37 * points, 1000 + 38 * points);
  b.Preset("KIT", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto loud = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(20000 * std::sin(2 * M_PI * (static_cast<double>(i) + 0.5) / 5));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), loud, image).ok());
  return image;
}

struct FewPointCase {
  std::size_t target;
  int semitones;
  std::uint32_t rate;
};
std::string FewPointName(const FewPointCase& c) { return Letters(Targets()[c.target].name) + Format("Up%dAt%u", c.semitones, c.rate); }
void PrintTo(const FewPointCase& c, std::ostream* out) { *out << FewPointName(c); }

class FewPointCopyLength : public GmAcceptanceTest, public ::testing::WithParamInterface<FewPointCase> {};

TEST_P(FewPointCopyLength, EveryKeyItsCopyCutsShorterIsNamed) {
  const Target& t = Targets()[GetParam().target];
  const po::Bytes font = FewPointKit(app.ctx, GetParam().semitones, GetParam().rate);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
  ASSERT_EQ(judged.size(), 1u);
  EXPECT_EQ(Describe(records, violations, true), "") << Describe(records, violations, false) << report;
}

std::vector<FewPointCase> FewPointCases() {
  std::vector<FewPointCase> cases;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    for (const std::uint32_t rate : {11025u, 48000u})
      for (const int semitones : {0, 26, 30, 42, 54, 66})
        cases.push_back({t, semitones, rate});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kits, FewPointCopyLength, ::testing::ValuesIn(FewPointCases()),
                         [](const ::testing::TestParamInfo<FewPointCase>& info) { return FewPointName(info.param); });

} // namespace
} // namespace qorv
