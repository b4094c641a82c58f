// A key of two velocity layers, the loud one a sample of one point, which a
// SoundFont player sounds nothing of: a target leaves that layer out, and
// the key plays the soft layer's sound at the loud velocities too, where
// the source is silent. The report names those keys at those velocities.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr int kLow = 60, kHigh = 72;

// One preset on keys 60-72: 63 points played once below velocity 92 (40 at
// the Emulator II's rate, no more than a click of one point holds there),
// one point from 92 up.
po::Bytes SilentLayerFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int sound = b.Sample("SOUND", 63, 0, 0), point = b.Sample("POINT", 1, 0, 0);
  b.Instrument("LAYERS");
  b.InstrumentZone({{kSf2OpKeyRange, kLow, kHigh}, {kSf2OpVelRange, 0, 91}, {kSf2OpSampleId, sound}});
  b.InstrumentZone({{kSf2OpKeyRange, kLow, kHigh}, {kSf2OpVelRange, 92, 127}, {kSf2OpSampleId, point}});
  b.Preset("SILENT TOP", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 21);
}

// The lines of the report's note of left-out layers.
std::vector<std::string> LeftOutLines(const std::string& report) {
  std::vector<std::string> out;
  std::istringstream in(report);
  bool inNote = false;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.find("play fewer samples than in the source") != std::string::npos) {
      inNote = true;
      continue;
    }
    if (inNote && line.find_first_not_of(' ') == std::string::npos) break;
    if (inNote) out.push_back(line.substr(line.find_first_not_of(' ')));
  }
  return out;
}

class SilentVelocityLayer : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SilentVelocityLayer, KeysPlayingWhereTheSourceIsSilentAreNamedAtThoseVelocities) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = SilentLayerFont(app.ctx);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
  EXPECT_EQ(judged.size(), 1u);
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off and not named\n"
                                                     << Describe(records, violations, false) << report;
  const std::string keys = Format("%s-->%s at velocities 92-127", NoteName(app.ctx, kLow - 21).c_str(),
                                  NoteName(app.ctx, kHigh - 21).c_str());
  const std::vector<std::string> lines = LeftOutLines(report);
  const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.rfind("P000 SILENT TOP", 0) == 0 && l.size() >= keys.size() && l.compare(l.size() - keys.size(), keys.size(), keys) == 0;
  });
  EXPECT_TRUE(named) << t.name << ": no line names " << keys << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Targets, SilentVelocityLayer, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

// The judge of a key the source leaves silent at the judged velocities.
struct SilentKeyCase {
  const char* what;
  SamplerType type;
  bool otherZone;         // a zone of the key sounds at other velocities
  std::int64_t points;    // of the target's layer (0: none)
  int velocityHigh;       // of the target's layer
  bool namedLayers;       // a line of left-out layers names the key
  std::optional<bool> fault; // none, or a fault named (true) or not
};

TEST(ExtraWhereSilent, SoundsWhereTheSourceIsSilentAreFaults) {
  const std::vector<SilentKeyCase> cases{
      {"a click of the point, named", kSamplerEmaxII, false, 43, 127, true, false},
      {"a click of the point", kSamplerEmaxII, false, 43, 127, false, false},
      {"the other layer, few points, named", kSamplerEmulatorII, true, 40, 127, true, true},
      {"the other layer, few points", kSamplerEmulatorII, true, 40, 127, false, false},
      {"the other layer, long", kSamplerEmaxII, true, 900, 127, false, false},
      {"the other layer, long, named", kSamplerEmaxII, true, 900, 127, true, true},
      {"the other layer at its own velocities", kSamplerEmulatorIII, true, 900, 91, false, std::nullopt},
      {"a long layer of the point's key alone", kSamplerEmaxII, false, 900, 127, false, std::nullopt},
      {"nothing", kSamplerEmaxII, true, 0, 127, false, std::nullopt},
      {"the Emulator I's key area", kSamplerEmulatorI, true, 40, 127, false, std::nullopt},
  };
  for (const SilentKeyCase& c : cases) {
    std::vector<po::SourceZone> want(1);
    want[0].tiny = true;
    if (c.otherZone) want.emplace_back();
    std::vector<po::Layer> got;
    if (c.points > 0) {
      got.emplace_back();
      got.back().points = c.points;
      got.back().velocityHigh = c.velocityHigh;
    }
    ReportNames names;
    if (c.namedLayers) names.named[3].push_back({kLow, kHigh, kNamedLayers, "P003 X C4-->C5"});
    const std::optional<Violation> v = ExtraWhereSilent(c.type, 3, 64, want, got, names);
    EXPECT_EQ(v.has_value(), c.fault.has_value()) << c.what;
    if (v && c.fault) EXPECT_EQ(v->named, *c.fault) << c.what;
    if (v) EXPECT_EQ(v->fault, Fault::kExtra) << c.what;
  }
}

} // namespace
} // namespace qorv
