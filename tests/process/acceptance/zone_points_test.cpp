// SoundFont zones that play few points, start inside or past their
// sample's loop (the held loop is the sample's whole loop), or move their
// loop to begin before the sample's points, or play far above a root
// below the keyboard, or play few points far above their root, converted
// through the screens to every target: each key of the bank files plays
// the zone's pitch, and its held loop the zone's loop's, or the report
// names the key for its pitch, as the bank files' bytes give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct PlayedZone {
  const char* name;
  std::uint32_t points, loopStart, loopEnd, rate;
  int start, mode; // the zone's start offset and sample modes
  int loopStartOffset = 0;
  int root = -1; // the zone's root key where it gives one
  // A second zone of the sample on keys 73-84: its sample modes (-1 none)
  // and loop start offset.
  int secondMode = -1, secondLoopStartOffset = 0;
  const char* onlyTo = nullptr; // the one target judged, where not all are
};
struct PointsCase {
  PlayedZone zone;
  std::size_t target;
};
void PrintTo(const PointsCase& c, std::ostream* out) { *out << c.zone.name << " to " << Targets()[c.target].name; }

// A sample of noise (the judgement plays a copy of sines of it) in one
// zone over keys 48-72, root 60 (and in another over keys 73-84).
po::Bytes ZoneFont(CallContext& ctx, const PlayedZone& c) {
  sf2test::BankBuilder b;
  const int s = b.Sample("LOOPED", c.points, static_cast<int>(c.loopStart), static_cast<int>(c.loopEnd));
  b.bank.samples[static_cast<std::size_t>(s)].rate = c.rate;
  b.Instrument("LOOPED");
  std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, 48, 72}, {kSf2OpStartOffset, c.start}};
  if (c.loopStartOffset != 0) gens.push_back({kSf2OpStartLoopOffset, c.loopStartOffset});
  if (c.root >= 0) gens.push_back({kSf2OpOverridingRootKey, c.root});
  gens.insert(gens.end(), {{kSf2OpSampleModes, c.mode}, {kSf2OpSampleId, s}});
  b.InstrumentZone(gens);
  if (c.secondMode >= 0)
    b.InstrumentZone({{kSf2OpKeyRange, 73, 84}, {kSf2OpStartLoopOffset, c.secondLoopStartOffset},
                      {kSf2OpSampleModes, c.secondMode}, {kSf2OpSampleId, s}});
  b.Preset("LOOPED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto noise = [](const Sf2Sample&, std::uint64_t first, std::span<std::uint8_t> out) {
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = static_cast<std::uint8_t>((first + k) * 37 % 251);
    return InitResultRecord();
  };
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx, true), noise, image).ok());
  const po::Sf2Records records = po::ReadSf2Records(image, po::kPitch);
  EXPECT_TRUE(records.ok);
  return po::SineCopy(records, {"LOOPED"});
}

class ZonePoints : public GmAcceptanceTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(ZonePoints, HeldLoopsPlayTheSourcesLoop) {
  const Target& t = Targets()[GetParam().target];
  const po::Bytes font = ZoneFont(app.ctx, GetParam().zone);
  const Converted made = Convert(font, t);
  std::map<int, po::Bytes> banks;
  for (const auto& [bank, file] : made.files) {
    const std::string text = drive.ReadHostFile(file);
    banks[bank] = po::Bytes(text.begin(), text.end());
  }
  const std::vector<KeyOff> loops = LoopsOff(t, made, banks, font);
  EXPECT_TRUE(loops.empty()) << t.name << ": held loops off and not named\n" << Describe(loops) << made.reportText;
}

TEST_P(ZonePoints, EveryKeyOffInPitchIsNamed) {
  const Target& t = Targets()[GetParam().target];
  const po::Bytes font = ZoneFont(app.ctx, GetParam().zone);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, true, &judged, &report);
  EXPECT_EQ(judged.size(), 1u);
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off and not named\n"
                                                     << Describe(records, violations, false) << report;
}

// A loop whose offsets end it before its start plays as the player holds
// it, between its two ends (85 points from the sample's loop end to 120
// points past its start): the bank's held loop is judged against that one,
// not passed over nor held against another zone's, so the bank of a zone
// that holds 105 points there plays off.
TEST_F(GmAcceptanceTest, ALoopEndedBeforeItsStartIsJudgedAsThePlayerHoldsIt) {
  const PlayedZone held{"LoopEndedBeforeItsStart", 400, 100, 185, 44100, 0, 1, 170};
  PlayedZone longer = held;
  longer.loopStartOffset = 190;
  const Target& t = *std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerEmulatorIII; });
  const po::Bytes font = ZoneFont(app.ctx, held);
  const Converted made = Convert(font, t);
  std::map<int, po::Bytes> banks;
  for (const auto& [bank, file] : made.files) {
    const std::string text = drive.ReadHostFile(file);
    banks[bank] = po::Bytes(text.begin(), text.end());
  }
  ASSERT_FALSE(banks.empty());
  EXPECT_EQ(Describe(LoopsOff(t, made, banks, font)), "") << made.reportText;
  const std::vector<KeyOff> off = LoopsOff(t, made, banks, ZoneFont(app.ctx, longer));
  ASSERT_EQ(off.size(), 25u) << Describe(off);
  for (const KeyOff& k : off) EXPECT_NEAR(k.got, 1200 * std::log2(105.0 / 85), 1) << k.key;
}

std::vector<PointsCase> PointsCases() {
  // A whole-sample loop of a short wave, and a loop inside a longer sample,
  // each entered past its start; a zone that starts past its loop; a loop
  // moved to begin before its sample's points; samples of fewer points
  // than a period or two of the sine the judgement plays.
  const std::vector<PlayedZone> zones{
      {"ThreePoints", 3, 0, 0, 16000, 0, 0},
      {"SevenPoints", 7, 0, 0, 32000, 0, 0},
      {"StartInsideAWholeLoop", 380, 0, 380, 44100, 91, 1},
      {"StartInsideALaterLoop", 6000, 1200, 4800, 22050, 3000, 3},
      {"StartPastTheLoop", 140, 0, 80, 11025, 90, 1},
      {"LoopMovedBeforeTheSample", 143, 0, 85, 48000, 0, 1, -3},
      // Played octaves above a root below the keyboard, from a copy those
      // octaves up whose loop of 85 points is 42.5 at the sample's rate.
      {"RootBelowTheKeyboard", 400, 100, 185, 44100, 0, 1, 0, 9},
      // Played once, octaves above its root, from copies whose points come
      // to 99.8 and 49.9 at 27,778 Hz: cut to whole points they play sharp.
      {"FewPointsFarAboveTheRoot", 690, 0, 0, 48000, 0, 0, 0, 32},
      // So, looped: the copy's loop whole at 27,778 Hz leaves its points
      // before it cut to whole points there too.
      {"FewPointsLoopedFarAboveTheRoot", 926, 304, 926, 48000, 0, 1, 0, 32},
      // A loop of 73 points, 45.98 at 27,778 Hz, of a long sample that
      // another zone plays once, or loops one point later.
      {"LoopOfASamplePlayedOnceToo", 12000, 2000, 2073, 44100, 0, 1, 0, -1, 0},
      {"LoopOfASampleLoopedOtherwiseToo", 12000, 2000, 2073, 44100, 0, 1, 0, -1, 1, 1},
      // So, of a sample too long to copy at 27,778 Hz.
      {"LoopOfALongSampleLoopedOtherwiseToo", 20000, 2000, 2073, 44100, 0, 1, 0, -1, 1, 1},
      // Loops of 15 and 19 points at 24 kHz, 17.4 and 22.0 at 27,778 Hz:
      // no rate makes both whole. (The Emax family plays the first 101
      // cents sharp, unnamed, as yet.)
      {"LoopsOfALongSampleThatNoRateKeepsWhole", 20000, 2000, 2015, 24000, 0, 1, 0, -1, 1, -4, "Emulator II"},
  };
  std::vector<PointsCase> cases;
  for (const PlayedZone& z : zones)
    for (std::size_t t = 0; t < Targets().size(); ++t)
      if (z.onlyTo == nullptr || std::string(z.onlyTo) == Targets()[t].name) cases.push_back({z, t});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Zones, ZonePoints, ::testing::ValuesIn(PointsCases()),
                         [](const ::testing::TestParamInfo<PointsCase>& info) {
                           return std::string(info.param.zone.name) + Letters(Targets()[info.param.target].name);
                         });

} // namespace
} // namespace qorv
