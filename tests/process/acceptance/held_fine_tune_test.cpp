// A zone fine tuned 18 cents off its semitone, which a family that tunes in
// coarser steps holds a little off: it plays within the 20 cents a key
// counts as off at, so no bank of it is put under the note that its
// tunings were incompatible, and no key is off unnamed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// A sine of 50 points a period at 26,040 Hz (the SP-12's own rate), looped
// whole periods, on keys 48-72 from root 60, fine tuned -18 cents.
po::Bytes FineTunedFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SINE", 26000, 1000, 26000);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 26040;
  b.Instrument("FINE");
  b.InstrumentZone({{kSf2OpKeyRange, 60, 60}, {kSf2OpFineTune, -18}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("FINE", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 50);
}

class HeldFineTune : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(HeldFineTune, PlaysInTuneUnnoted) {
  const Target& t = Targets()[GetParam()];
  const po::Sf2Records made = po::ReadSf2Records(FineTunedFont(app.ctx), po::kPitch);
  ASSERT_TRUE(made.ok);
  // As the pitch judgement hears a bank: its copy of sines.
  const po::Bytes font = po::SineCopy(made, {po::PresetName(made, 0)});
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, true, &judged, &report);
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << "\n" << report;
  std::string banks;
  for (const int bank : tunedBanksNoted_) banks += Format(" %d", bank);
  EXPECT_EQ(banks, "") << t.name << ": banks under the tuning note whose keys all play in tune\n" << report;
}

// The SP-12's sound of it plays it 18 cents off (its tuning is in
// semitones): within the line, so its line in the report holds no mark of
// a sound off its pitch.
TEST_F(GmAcceptanceTest, TheSp12MarksNoSoundWithinTheLineOffItsPitch) {
  const Target& t = *std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerSp12; });
  const Converted made = Convert(FineTunedFont(app.ctx), t);
  EXPECT_EQ(made.reportText.find("(~)"), std::string::npos) << made.reportText;
}

// A loop of 137 points at 44.1 kHz to the sample's end (80.9 points at
// 26,040 Hz, which whole words hold as 80: 19 cents sharp) under a zone
// fine tuned 14 cents down or up, which the SP-12's semitones hold 14 cents
// sharp or flat: the held loop plays 33 cents sharp, or 5 cents, as the two
// add.
po::Bytes LoopTunedFont(CallContext& ctx, int fine) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SINE", 447, 310, 447);
  b.Instrument("LOOP");
  b.InstrumentZone({{kSf2OpKeyRange, 60, 60}, {kSf2OpFineTune, fine}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("LOOP", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto sine = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) {
    return std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / 137));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), sine, image).ok());
  return image;
}

struct LoopTunedCase {
  std::size_t target;
  int fine;
};
void PrintTo(const LoopTunedCase& c, std::ostream* out) { *out << Letters(Targets()[c.target].name) << " fine " << c.fine; }

// A font's one preset as a copy of sines on a target: every key off named,
// no bank whose keys play in tune under the tuning note.
class HeldTuningTest : public GmAcceptanceTest {
protected:
  void ExpectJudgedAlone(const po::Bytes& source, const Target& t) {
    const po::Sf2Records made = po::ReadSf2Records(source, po::kPitch);
    ASSERT_TRUE(made.ok);
    const po::Bytes font = po::SineCopy(made, {po::PresetName(made, 0)});
    const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
    ASSERT_TRUE(records.ok);
    std::set<int> judged;
    std::string report;
    const std::vector<Violation> violations = Judge(font, records, t, true, &judged, &report);
    EXPECT_EQ(judged.size(), 1u);
    EXPECT_EQ(Describe(records, violations, true), "") << t.name << "\n" << report;
    std::string banks;
    for (const int bank : tunedBanksNoted_) banks += Format(" %d", bank);
    EXPECT_EQ(banks, "") << t.name << ": banks under the tuning note whose keys all play in tune\n" << report;
  }
};

class HeldLoopTuning : public HeldTuningTest, public ::testing::WithParamInterface<LoopTunedCase> {};

// Every key off by its held loop and its tuning together is named, and no
// bank whose keys play in tune is put under the tuning note.
TEST_P(HeldLoopTuning, EveryKeyOffIsNamed) {
  ExpectJudgedAlone(LoopTunedFont(app.ctx, GetParam().fine), Targets()[GetParam().target]);
}

// Every target with each of the fine tunings.
std::vector<LoopTunedCase> TunedCases(std::initializer_list<int> fines) {
  std::vector<LoopTunedCase> out;
  for (std::size_t t = 0; t < Targets().size(); ++t)
    for (const int fine : fines) out.push_back({t, fine});
  return out;
}
INSTANTIATE_TEST_SUITE_P(Targets, HeldLoopTuning, ::testing::ValuesIn(TunedCases({-14, 14})),
                         [](const ::testing::TestParamInfo<LoopTunedCase>& info) {
                           return Letters(Targets()[info.param.target].name) +
                                  (info.param.fine < 0 ? Format("Down%d", -info.param.fine) : Format("Up%d", info.param.fine));
                         });

INSTANTIATE_TEST_SUITE_P(Targets, HeldFineTune, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

// A zone of one key that plays one pitch (scale tuning 0), fine tuned
// `fine` cents: no original key can take its whole semitones, and a family
// holds what lies beyond its fine tuning (the Emax's -48 cents hold -67 19
// cents off, -80 32 cents off).
po::Bytes FixedTunedFont(CallContext& ctx, int fine) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SINE", 26000, 1000, 26000);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 26040;
  b.Instrument("FIXED");
  b.InstrumentZone({{kSf2OpKeyRange, 60, 60},
                    {kSf2OpScaleTuning, 0},
                    {kSf2OpFineTune, fine},
                    {kSf2OpSampleModes, 1},
                    {kSf2OpSampleId, s}});
  b.Preset("FIXED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 50);
}

class HeldFixedTuning : public HeldTuningTest, public ::testing::WithParamInterface<LoopTunedCase> {};

// A key held within the 20 cents a key counts as off at is neither named
// nor puts its bank under the tuning note; one held further is named.
TEST_P(HeldFixedTuning, EveryKeyOffIsNamedAndEveryNoteWarranted) {
  ExpectJudgedAlone(FixedTunedFont(app.ctx, GetParam().fine), Targets()[GetParam().target]);
}

INSTANTIATE_TEST_SUITE_P(Targets, HeldFixedTuning, ::testing::ValuesIn(TunedCases({-67, -80, 64})),
                         [](const ::testing::TestParamInfo<LoopTunedCase>& info) {
                           return Letters(Targets()[info.param.target].name) +
                                  (info.param.fine < 0 ? Format("Down%d", -info.param.fine) : Format("Up%d", info.param.fine));
                         });

// A sine of 24 points a period at 48 kHz, from root 75 on keys 63-85, its
// sample looped over one period; one preset's zones loop it as it is and a
// point shorter, another's a point longer (1.042 periods: that loop
// sustains at its pass, 71 cents below the points' sine). A writer that
// holds a sample too long to copy at one rate for every loop plays some
// loop off: every key off is named and every tuning note warranted.
po::Bytes LongerZoneLoopFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SINE", 24000, 17760, 17784);
  Sf2Sample& sample = b.bank.samples[static_cast<std::size_t>(s)];
  sample.rate = 48000, sample.rootKey = 75, sample.correction = -10;
  b.Instrument("LOOPS");
  b.InstrumentZone({{kSf2OpKeyRange, 63, 74}, {kSf2OpStartLoopOffset, 1}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 75, 85}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Instrument("LONGER");
  b.InstrumentZone({{kSf2OpKeyRange, 63, 85}, {kSf2OpEndLoopOffset, 1}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("LOOPS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Preset("LONGER", 1);
  b.PresetZone({{kSf2OpInstrument, 1}});
  return SineImage(ctx, b, 24);
}

class LongerZoneLoop : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LongerZoneLoop, EveryKeyOffIsNamedAndEveryNoteWarranted) {
  const Target& t = Targets()[GetParam()];
  const po::Sf2Records made = po::ReadSf2Records(LongerZoneLoopFont(app.ctx), po::kPitch);
  ASSERT_TRUE(made.ok);
  const po::Bytes font = po::SineCopy(made, {po::PresetName(made, 0), po::PresetName(made, 1)});
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, true, &judged, &report);
  EXPECT_EQ(judged.size(), 2u);
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << "\n" << report;
  std::string banks;
  for (const int bank : tunedBanksNoted_) banks += Format(" %d", bank);
  EXPECT_EQ(banks, "") << t.name << ": banks under the tuning note whose keys all play in tune\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Targets, LongerZoneLoop, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

} // namespace
} // namespace qorv
