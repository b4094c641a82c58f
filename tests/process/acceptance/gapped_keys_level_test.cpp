// A preset whose keys play off on two runs with keys between that play at
// their level, converted through the screens to every target: the level
// note names the two runs, and no key between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Keys of three runs of `width` from `first`: the first and the last on a
// looped sine 12 dB below full scale at `centibels`, the one between on a
// near full-scale one at none.
po::Bytes GappedFont(CallContext& ctx, int first, int width, int centibels) {
  sf2test::BankBuilder b;
  const int quiet = b.Sample("QUIET", 44100, 4400, 44100);
  const int loud = b.Sample("LOUD", 44100, 4400, 44100);
  b.Instrument("GAPS");
  for (const int low : {first, first + 2 * width})
    b.InstrumentZone({{kSf2OpKeyRange, low, low + width - 1}, {kSf2OpSampleModes, 1}, {kSf2OpInitialAttenuation, centibels},
                      {kSf2OpSampleId, quiet}});
  b.InstrumentZone({{kSf2OpKeyRange, first + width, first + 2 * width - 1}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, loud}});
  b.Preset("GAPS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  // 441 Hz: whole periods in the loop.
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    return std::lround((s.name == "LOUD" ? 30000 : 8000) * std::sin(2 * M_PI * static_cast<double>(i) / 100));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

struct GapCase {
  SamplerType type;
  int first, width;  // of each run of keys, MIDI
  int centibels;     // 1.5 dB or more from the family's nearest level
  const char* lines; // the level note's, each ended by a new line
};

// The lines of the report's level note below its two heading lines.
std::string LevelNoteLines(const std::string& report) {
  std::string lines;
  const std::vector<std::string> all = TextLines(report);
  auto at = std::find_if(all.begin(), all.end(),
                         [](const std::string& l) { return l.find("play at another level than in the source") != std::string::npos; });
  if (at == all.end() || all.end() - at < 2) return lines;
  for (at += 2; at != all.end() && at->find_first_not_of(' ') != std::string::npos; ++at) {
    std::string line = at->substr(at->find_first_not_of(' '));
    line.erase(line.find_last_not_of(" \r") + 1);
    lines += line + "\n";
  }
  return lines;
}

const Target& TargetOf(SamplerType type) {
  return *std::find_if(Targets().begin(), Targets().end(), [&](const Target& x) { return x.type == type; });
}

class GappedKeysLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GappedKeysLevel, TheLevelNoteNamesTheOffRunsOnly) {
  const GapCase& c = GetParam();
  const Target& t = TargetOf(c.type);
  std::string report;
  ExpectEveryKeyNamed(GappedFont(app.ctx, c.first, c.width, c.centibels), t, 1, &report);
  if (HasFatalFailure()) return;
  const ReportNames names = ReadReportNames(app.ctx, TextLines(report));
  std::string named, off;
  for (int k = c.first; k < c.first + 3 * c.width; ++k) {
    if (names.Names(0, k, kNamedLevel)) named += Format(" %d", k);
    if (k < c.first + c.width || k >= c.first + 2 * c.width) off += Format(" %d", k);
  }
  EXPECT_EQ(named, off) << report;
  EXPECT_EQ(LevelNoteLines(report), c.lines) << report;
}

// The Emax's most attenuation is 46 dB; the Emulator II's steps of 29 and
// 32 dB lie 3 dB apart; the Emulator III family's scale holds 50 and 53
// dB; the SP-12's volumes lie 3 dB apart about 20.5 dB; the Emulator I
// holds no level: it bakes one into its points, where its codes' lowest
// steps lose it. Each run of 12 keys an area of the Emulator I.
INSTANTIATE_TEST_SUITE_P(Families, GappedKeysLevel,
                         ::testing::Values(
                             GapCase{kSamplerEmaxI, 36, 12, 475, "P000 GAPS (C1-->B1, C3-->B3): attenuation, 8-bit points\n"},
                             GapCase{kSamplerEmaxII, 36, 12, 475, "P000 GAPS (C1-->B1, C3-->B3): attenuation\n"},
                             GapCase{kSamplerEmulatorII, 36, 12, 305, "P000 GAPS (C1-->B1, C3-->B3): attenuation, sample rate\n"},
                             GapCase{kSamplerEmulatorIII, 36, 12, 515, "P000 GAPS (C1-->B1, C3-->B3): attenuation\n"},
                             GapCase{kSamplerEmulatorIIIX, 36, 12, 515, "P000 GAPS (C1-->B1, C3-->B3): attenuation\n"},
                             GapCase{kSamplerEsi, 36, 12, 515, "P000 GAPS (C1-->B1, C3-->B3): attenuation\n"},
                             GapCase{kSamplerSp12, 48, 6, 205, "P000 GAPS (C2-->F2, C3-->F3): volume\n"},
                             // Its last area plays keys 72-84 too, which the source leaves silent.
                             GapCase{kSamplerEmulatorI, 36, 12, 570, "P000 GAPS (C1-->B1, C3-->C5): 8-bit points\n"}),
                         [](const ::testing::TestParamInfo<GapCase>& info) { return Letters(TargetOf(info.param.type).name); });

} // namespace
} // namespace qorv
