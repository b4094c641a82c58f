// Stereo pairs whose sides cancel, or nearly, converted through the screens
// to every target that plays a pair as one mono voice (the Emax II, the
// Emulator I and II and the SP-12 always; the Emax-I and the Emulator III
// family where the user asks that stereo samples be mixed to mono). The mix
// is the mean of the sides' points: sides in exact antiphase mix to silence,
// and their keys play no note at all. Each such key is named for its length
// as well as its level, both worded for the mix; a mix the target also
// resamples is named for the mix too, not only for the rate. Judged on the
// banks' bytes and on QORV's own read-back of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "prefs/preference_tables.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

enum class Sides {
  kFullScaleAntiphase, // alternating -32768 and 32767, the other side the reverse: the mean is 0
  kSineAntiphase,      // a sine and its negative: the mean is 0
  kNearlyCancel,       // a sine and its negative, 4 points apart at most: the mean a point or two
  kAlike,              // both the same sine: the mean is each side, 3 dB under the pair
};
struct CancellingPair {
  Sides sides;
  std::int32_t rate;
  int low; // its keys: low to low + 4
  bool silent; // its mix plays nothing
};
constexpr CancellingPair kPairs[] = {
    {Sides::kFullScaleAntiphase, 48000, 48, true},
    {Sides::kSineAntiphase, 44100, 56, true},
    {Sides::kNearlyCancel, 48000, 64, false},
    {Sides::kAlike, 48000, 72, false},
};

std::int32_t SidePoint(const CancellingPair& p, bool right, std::uint64_t i) {
  const double sine = std::sin(2 * M_PI * static_cast<double>(i) / 40);
  const auto left = static_cast<std::int32_t>(std::lround(16000 * sine));
  switch (p.sides) {
  case Sides::kFullScaleAntiphase: return (i % 2 == 0) != right ? -32768 : 32767;
  case Sides::kSineAntiphase: return right ? -left : left;
  case Sides::kNearlyCancel: return right ? -left + static_cast<std::int32_t>(std::lround(4 * sine)) : left;
  case Sides::kAlike: return left;
  }
  return 0;
}

po::Bytes CancellingPairsFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  b.Instrument("PAIRS");
  for (std::size_t i = 0; i < std::size(kPairs); ++i) {
    const CancellingPair& p = kPairs[i];
    const int left = b.Sample(Format("C%zu L", i), 4000, 1000, 3960, 3, 0);
    const int right = b.Sample(Format("C%zu R", i), 4000, 1000, 3960, 2, left);
    b.bank.samples[static_cast<std::size_t>(left)].link = right;
    for (const int s : {left, right}) {
      b.bank.samples[static_cast<std::size_t>(s)].rootKey = static_cast<std::uint8_t>(p.low + 2);
      b.bank.samples[static_cast<std::size_t>(s)].rate = static_cast<std::uint32_t>(p.rate);
    }
    b.InstrumentZone({{kSf2OpKeyRange, p.low, p.low + 4}, {kSf2OpPan, -500}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, left}});
    b.InstrumentZone({{kSf2OpKeyRange, p.low, p.low + 4}, {kSf2OpPan, 500}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, right}});
  }
  b.Preset("PAIRS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    return SidePoint(kPairs[static_cast<std::size_t>(s.name[1] - '0')], s.name.back() == 'R', i);
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// The reasons of the level note's line that names the key, "" where none.
std::string LevelWhyOf(const ReportNames& names, int key) {
  const auto found = names.named.find(0);
  if (found == names.named.end()) return "";
  for (const NamedRange& r : found->second)
    if ((r.kinds & kNamedLevel) != 0 && r.at == 0 && r.low <= key && key <= r.high) {
      const std::size_t colon = r.line.rfind(": ");
      return colon == std::string::npos ? "" : r.line.substr(colon + 2);
    }
  return "";
}

class CancellingPairs : public GmReadBackTest, public ::testing::WithParamInterface<std::size_t> {
protected:
  // A target that asks how its stereo samples are kept mixes them to mono.
  void SetUp() override {
    GmReadBackTest::SetUp();
    const Target& t = Targets()[GetParam()];
    handling_ = &PrefTables().StereoSampleHandling[static_cast<std::size_t>(t.type.value())];
    before_ = *handling_;
    *handling_ = 0;
  }
  void TearDown() override {
    *handling_ = before_;
    GmReadBackTest::TearDown();
  }
  std::int32_t* handling_ = nullptr;
  std::int32_t before_ = 0;
};

TEST_P(CancellingPairs, SilentMixesAreNamedForLengthAndWordedForTheMix) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = CancellingPairsFont(app.ctx);
  std::string report;
  ExpectEveryKeyNamed(font, t, 1, &report);
  const ReportNames names = ReadReportNames(app.ctx, TextLines(report));
  for (const CancellingPair& p : kPairs)
    for (int k = p.low; k <= p.low + 4; ++k) {
      if (k < t.lowKey || k > t.highKey || (t.type == kSamplerSp12 && !names.Names(0, k, kNamedWhole))) continue;
      // Named shorter where the mix is silent; the sides alike or nearly
      // cancelling still sound. (A nearly cancelling mix that the target's
      // codes hold as silence is named shorter for them; the SP-12 names
      // every sound shorter that its decay time ends.)
      if (p.silent || (p.sides == Sides::kAlike && t.type != kSamplerSp12)) EXPECT_EQ(names.Names(0, k, kNamedLength), p.silent) << t.name << " key " << k << "\n" << report;
      // Every mix plays under its sides, for the mix: a rate that loses
      // nothing of a 40-point sine is not a reason.
      const std::string why = LevelWhyOf(names, k);
      EXPECT_NE(why.find("stereo mix"), std::string::npos) << t.name << " key " << k << ": " << why << "\n" << report;
      if (p.sides != Sides::kNearlyCancel)
        EXPECT_EQ(why.find("sample rate"), std::string::npos) << t.name << " key " << k << ": " << why << "\n" << report;
    }
  // The note of the silent mixes' shorter notes words them for the mix:
  // its reason line, or the reason of its preset's line.
  const std::vector<std::string> lines = TextLines(report);
  bool worded = false;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("play shorter notes than in the source") != std::string::npos)
      for (std::size_t j = i + 1; j < lines.size() && lines[j].find_first_not_of(' ') != std::string::npos; ++j)
        worded = worded || lines[j].find("stereo") != std::string::npos;
  EXPECT_TRUE(worded) << t.name << "\n" << report;
}

TEST_P(CancellingPairs, TheReadBackPlaysAsTheBanksBytesGiveIt) {
  const Target& t = Targets()[GetParam()];
  const ReadBackJudged r = JudgeReadBack(CancellingPairsFont(app.ctx), t);
  EXPECT_GT(r.judged, 0);
  EXPECT_TRUE(r.offs.empty()) << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged\n"
                              << Describe(r.offs) << r.made.reportText;
}

INSTANTIATE_TEST_SUITE_P(Targets, CancellingPairs, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
