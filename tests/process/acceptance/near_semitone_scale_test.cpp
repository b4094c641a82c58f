// A zone whose scale tuning lies a cent or two off 100 cents a key, which
// the targets play a semitone a key from its root: over a few octaves its
// keys stay within the 20 cents the tuning note names keys from, and no
// bank goes under the note for it; over more keys its outer keys play off,
// and are named.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct NearScaleCase {
  const char* name;
  int scale, low, high; // the zone's keys, about its root 60
};
void PrintTo(const NearScaleCase& c, std::ostream* out) { *out << c.name; }
const NearScaleCase kNearScaleCases[] = {
    {"Scale101Keys48To72", 101, 48, 72},
    {"Scale99Keys45To75", 99, 45, 75},
    // 48 and 36 cents off at their ends.
    {"Scale102Keys36To84", 102, 36, 84},
    {"Scale99Keys24To96", 99, 24, 96},
};

po::Bytes NearScaleFont(CallContext& ctx, const NearScaleCase& c) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SINE", 8000, 1000, 7000);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 22050;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = 60;
  b.Instrument("NEAR");
  b.InstrumentZone({{kSf2OpKeyRange, c.low, c.high}, {kSf2OpScaleTuning, c.scale}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("NEAR", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 50);
}

class NearSemitoneScale : public GmAcceptanceTest,
                          public ::testing::WithParamInterface<std::tuple<NearScaleCase, std::size_t>> {};

TEST_P(NearSemitoneScale, OnlyBanksOfKeysOffAreNoted) {
  const Target& t = Targets()[std::get<1>(GetParam())];
  // Judged as a copy whose sample is the sine the judge reads pitches of.
  const po::Bytes font = po::SineCopy(po::ReadSf2Records(NearScaleFont(app.ctx, std::get<0>(GetParam())), po::kPitch), {"NEAR"});
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, true, &judged, &report);
  EXPECT_EQ(judged.size(), 1u);
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off and not named\n" << report;
  std::string banks;
  for (const int bank : tunedBanksNoted_) banks += Format(" %d", bank);
  EXPECT_EQ(banks, "") << t.name << ": banks under the tuning note whose keys all play in tune\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Crafted, NearSemitoneScale,
                         ::testing::Combine(::testing::ValuesIn(kNearScaleCases), ::testing::Range<std::size_t>(0, Targets().size())),
                         [](const ::testing::TestParamInfo<std::tuple<NearScaleCase, std::size_t>>& info) {
                           return std::string(std::get<0>(info.param).name) + Letters(Targets()[std::get<1>(info.param)].name);
                         });

} // namespace
} // namespace qorv
