// QORV reads what it writes: a SoundFont converted through the screens to a
// target's bank files, and each bank file converted back through the screens
// to a SoundFont, as a user would to hear it. Every key of the read-back
// plays at the pitch, for the length and at the level that the bank file's
// own bytes give, as the independent readers of the acceptance test find
// them in both. And every held loop of the bank files plays the source's
// loop at its pitch or the report names the key: the passes of the loop's
// points per second tell the pitch of a sound that is no sine.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "support/shard_groups.h"

namespace qorv {
namespace {

// What is left to mend: per case, the presets whose held loops play off
// and are not named. A case that leaves more fails, and so does one that
// leaves fewer, so that the table only shrinks.
struct LoopsLeft {
  const char* conversion;
  int presets;
};
// None is left: a case that leaves one adds its row.
constexpr std::array<LoopsLeft, 0> kLoopsLeft{};

// A General MIDI bank, or the named presets of it with their points as
// they are, converted through the screens to a target and every bank file
// read back through the screens: every key plays as the bank file's bytes
// give it.
struct ReadBackCase {
  const char* bank;
  std::vector<std::string> presets; // all when empty
  std::size_t target;
};
void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.bank << " to " << Targets()[c.target].name; }

class GmReadBack : public GmReadBackTest, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(GmReadBack, EveryKeyPlaysAsTheBankFileGivesIt) {
  const ReadBackCase& c = GetParam();
  const Target& t = Targets()[c.target];
  po::Bytes font = po::FileBytes(c.bank);
  ASSERT_FALSE(font.empty()) << c.bank << " is missing";
  // The length and level of the whole TimGM6mb judge the same conversion.
  shareConversion_ = c.bank == std::string(kTimGm) && c.presets.empty();
  if (!c.presets.empty()) {
    const po::Sf2Records whole = po::ReadSf2Records(font, po::kPitch);
    ASSERT_TRUE(whole.ok);
    font = po::SineCopy(whole, c.presets, &font);
    ASSERT_EQ(po::ReadSf2Records(font, po::kPitch).presets.size(), c.presets.size() + 1);
  }
  const ReadBackJudged r = JudgeReadBack(font, t);
  EXPECT_GT(r.judged, 0);
  EXPECT_EQ(r.sharedNames, "") << t.name << ": presets of other source names under one name";
  EXPECT_TRUE(r.offs.empty()) << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged\n" << Describe(r.offs);
  const std::vector<KeyOff>& loops = r.loops;
  std::set<std::string> presets;
  for (const KeyOff& o : loops) presets.insert(o.preset);
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  int left = 0;
  for (const LoopsLeft& l : kLoopsLeft)
    if (name.ends_with(std::string("/") + l.conversion)) left = l.presets;
  EXPECT_LE(static_cast<int>(presets.size()), left) << t.name << ": held loops off and not named\n" << Describe(loops) << r.made.reportText;
  EXPECT_GE(static_cast<int>(presets.size()), left) << "fewer presets left than the table says\n" << Describe(loops);
}

std::vector<ReadBackCase> ReadBackCases() {
  // FluidR3_GM's presets of the shapes its read-backs were heard off in.
  const std::vector<std::string> fluid{"Synth Strings 1", "Synth Strings 3", "Whistle",    "Power 3",
                                       "Orchestra Kit",   "Melodic Tom",     "Melo Tom 2", "Saw Wave"};
  // Short loops at rates the Emax keeps at lower ones, and at 44.1 kHz.
  static const std::string loopRates = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/loop_rates.sf2";
  static const std::string shortLoops = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/short_loops.sf2";
  // A short sound loudest at its end, and one looped on one point.
  static const std::string cutHits = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/cut_hits.sf2";
  std::vector<ReadBackCase> cases;
  for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({kTimGm, {}, t});
  for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({kFluidGm, fluid, t});
  for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({loopRates.c_str(), {}, t});
  for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({shortLoops.c_str(), {}, t});
  for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({cutHits.c_str(), {}, t});
  // QORV_READBACK_WHOLE=1 adds the whole of FluidR3_GM (some 40 s here).
  if (std::getenv("QORV_READBACK_WHOLE") != nullptr)
    for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({kFluidGm, {}, t});
  return cases;
}

// Which is why TimGM6mb's read-back and length and level to a target run in one shard.
[[maybe_unused]] const bool kGroupedWithSound = testing::AddShardGroupRule([](const std::string& suite, const std::string& name) {
  const std::string conversion = name.substr(name.find('/') + 1);
  if (suite != "GeneralMidiBanks/GmReadBack" || !conversion.starts_with("TimGM6mb")) return std::string();
  return "GeneralMidiBanks/" + conversion;
});

INSTANTIATE_TEST_SUITE_P(GeneralMidiBanks, GmReadBack, ::testing::ValuesIn(ReadBackCases()),
                         [](const ::testing::TestParamInfo<ReadBackCase>& info) {
                           const std::string path = info.param.bank;
                           const std::string bank = path.find("Fluid") != std::string::npos ? "FluidR3"
                                                    : path.find("TimGM") != std::string::npos ? "TimGM6mb"
                                                    : path.find("loop_rates") != std::string::npos ? "LoopRates"
                                                    : path.find("cut_hits") != std::string::npos   ? "CutHits"
                                                                                                   : "ShortLoops";
                           return bank + (info.param.bank == std::string(kFluidGm) && info.param.presets.empty() ? "Whole" : "") + Letters(Targets()[info.param.target].name);
                         });

// A key the bank file plays at `want` dB read back at `got`, judged as the
// read-back of a reader that scales its points or not: within one 16-bit
// step of rounding of the points at the 16-bit floor (one step of 2.5 is
// 4.4 dB there); a step further, or a decibel at a level where a step
// moves nothing, is still a fault.
TEST(ReadBackLevels, TheReaderMayRoundEachPointToAWholeStep) {
  struct Case {
    double want, got;
    bool scaled, off;
  };
  const Case cases[] = {
      {-82.27, -83.25, true, false},  // the Emulator I's points of 8 at 70%, each cut to 5
      {-82.27, -83.25, false, true},  // no reader's scaling: the plain tolerance
      {-82.27, -88.00, true, true},   // more than a step quieter
      {-82.27, -78.50, true, true},   // more than a step louder
      {-40.00, -41.00, true, true},   // where a step is 0.01 dB
      {-40.00, -40.40, true, false},
      {-82.27, po::kSilent, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.want << " vs " << c.got << (c.scaled ? " scaled" : ""));
    po::Layer layer;
    layer.loudness.db.fill(c.want);
    layer.rate = 27778, layer.points = 2778, layer.pointsSeconds = 0.1, layer.loopPoints = 100, layer.looped = true;
    layer.velocityCurve = 2;
    std::array<std::vector<po::Layer>, 88> bank;
    std::array<std::vector<Note>, 128> back;
    bank[60 - 21].push_back(layer);
    back[60].push_back({layer, po::kForever, {c.got, c.got}, -1});
    std::vector<KeyOff> offs;
    EXPECT_EQ(CompareKeys("P", bank, back, 60, 60, &offs, c.scaled), 1);
    EXPECT_EQ(!offs.empty(), c.off) << Describe(offs);
  }
}

// A key the bank file plays for `want` seconds read back for `got`: a
// SoundFont holds no delay, attack, hold or decay shorter than 2^-10 s, so
// its read-back of a bank's shorter ones plays up to 3.6 of those longer
// (the decay's 60 dB take 0.6 of it): a kit strike's decay held at 0.0390 s
// read back 0.0419, an Emax II envelope of none at all 0.0035. Longer
// still, or shorter by as much, is still a fault.
TEST(ReadBackLengths, TheReadBackHoldsEachStageAtTheSoundFontsShortest) {
  struct Case {
    double want, got;
    bool off;
  };
  const Case cases[] = {
      {0.0390, 0.0419, false}, // three stages of 2^-10 s
      {0.0000, 0.0035, false}, // and the decay's: an Emax II envelope of none
      {0.0390, 0.0460, true},  // more than the stages and the share longer
      {0.0000, 0.0060, true},
      {0.0419, 0.0390, true},  // shorter: no stage shortens
      {0.5000, 0.5090, false}, // within the share
      {0.5000, 0.5250, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.want << " s read back " << c.got << " s");
    po::Layer layer;
    layer.loudness.db.fill(-20);
    // At 200,000 points a second the guard words a sampler keeps are 0.2 ms.
    layer.rate = 200000, layer.points = 20000, layer.pointsSeconds = 0.1, layer.loopPoints = 100, layer.looped = true;
    layer.envelopeSeconds = c.want;
    layer.velocityCurve = 2;
    std::array<std::vector<po::Layer>, 88> bank;
    std::array<std::vector<Note>, 128> back;
    bank[60 - 21].push_back(layer);
    back[60].push_back({layer, c.got, {po::LevelAt(layer, 127), po::LevelAt(layer, 100)}, -1});
    std::vector<KeyOff> offs;
    EXPECT_EQ(CompareKeys("P", bank, back, 60, 60, &offs), 1);
    EXPECT_EQ(!offs.empty(), c.off) << Describe(offs);
  }
}

} // namespace
} // namespace qorv
