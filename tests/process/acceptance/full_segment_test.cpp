// A sample as long as an SP-12 memory segment, beside a short one: the
// segment's words used go into the bank's table in 16 bits, so a sample
// that fills all 65536 words of it (with its guard words) cannot be held,
// nor one the memory fit counts a word short of what its record takes (its
// tail evened out at its own rate, not the SP-12's). The conversion keeps
// the short sample, names the long one's keys, and the bank reads back as
// its bytes play.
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

struct LongSample {
  std::uint32_t points, rate;
  bool looped;
};

// The long sample on keys 48-59, a plain short one on keys 60-64.
po::Bytes FullSegmentFont(CallContext& ctx, const LongSample& l) {
  sf2test::BankBuilder b;
  const int full = b.Sample("FULL", l.points, l.looped ? 1000 : 0, l.looped ? static_cast<int>(l.points) - 1000 : 0);
  b.bank.samples[static_cast<std::size_t>(full)].rate = l.rate;
  const int plain = b.Sample("PLAIN", 4000, 0, 0);
  b.Instrument("FULL");
  b.InstrumentZone({{kSf2OpKeyRange, 48, 59}, {kSf2OpSampleModes, l.looped ? 1 : 0}, {kSf2OpSampleId, full}});
  b.InstrumentZone({{kSf2OpKeyRange, 60, 64}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, plain}});
  b.Preset("FULL", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(8000 * std::sin(2 * M_PI * static_cast<double>(i) / 100));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// 65521 points at the SP-12's rate and 15 guard words: 65536 words. And
// 55481 points at 22050 Hz, 65520 words at the SP-12's rate, looped: its
// record's tail grows by a word to even the words out (65536), which at
// its own rate's odd count the fit did not add.
const LongSample kLongSamples[] = {{65521, 26040, false}, {55481, 22050, true}};

const Target& Sp12() {
  return *std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerSp12; });
}
std::string CaseName(const LongSample& l) { return Format("Of%uPointsAt%uHz", l.points, l.rate); }
void PrintTo(const LongSample& l, std::ostream* out) { *out << CaseName(l); }

class FullSegmentSound : public GmAcceptanceTest, public ::testing::WithParamInterface<LongSample> {};
class FullSegmentReadBack : public GmReadBackTest, public ::testing::WithParamInterface<LongSample> {};

TEST_P(FullSegmentSound, EveryKeyOffIsNamed) { ExpectEveryKeyNamed(FullSegmentFont(app.ctx, GetParam()), Sp12(), 1); }

TEST_P(FullSegmentReadBack, ReadsBackAsItPlays) {
  const ReadBackJudged r = JudgeReadBack(FullSegmentFont(app.ctx, GetParam()), Sp12());
  EXPECT_GE(r.judged, 5);
  EXPECT_TRUE(r.offs.empty()) << r.offs.size() << " faults on the " << r.judged << " keys judged\n" << Describe(r.offs);
}

const auto kCaseName = [](const ::testing::TestParamInfo<LongSample>& info) { return CaseName(info.param); };
INSTANTIATE_TEST_SUITE_P(Sp12, FullSegmentSound, ::testing::ValuesIn(kLongSamples), kCaseName);
INSTANTIATE_TEST_SUITE_P(Sp12, FullSegmentReadBack, ::testing::ValuesIn(kLongSamples), kCaseName);

} // namespace
} // namespace qorv
