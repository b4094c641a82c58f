// A key that plays fewer of the source's samples than the source: two
// samples of one sine at one level split by velocity, which a target of one
// sample a key holds as one. The key plays in pitch, length and level at
// both judged velocities, so only the report's line of left-out layers
// tells the user a sample is gone (but a family's own level, named): the
// judge takes the key as a fault the line names, and as one it does not
// where the report's words of it are taken out.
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

constexpr int kPairLow = 36, kPairHigh = 84;

// One preset on keys 36-84: LOWER up to velocity 100, UPPER from 101, both
// the same sine looped at full level (UPPER shorter, a sample of its own).
po::Bytes SplitPairFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int lower = b.Sample("LOWER", 8000, 1000, 7000), upper = b.Sample("UPPER", 6000, 1000, 5000);
  b.Instrument("PAIR");
  b.InstrumentZone({{kSf2OpKeyRange, kPairLow, kPairHigh}, {kSf2OpVelRange, 0, 100}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, lower}});
  b.InstrumentZone({{kSf2OpKeyRange, kPairLow, kPairHigh}, {kSf2OpVelRange, 101, 127}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, upper}});
  b.Preset("SPLIT PAIR", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, 40);
}

// The report without a word of its left-out layers: its note of them (the
// heading, the lines and the blank line after them) and the lines under a
// sample not translated that name the keys that left it out.
void DropLeftOutLines(std::string& report) {
  std::istringstream in(report);
  std::string kept;
  bool inNote = false;
  for (std::string line; std::getline(in, line);) {
    std::string bare = line;
    while (!bare.empty() && (bare.back() == '\r' || bare.back() == ' ')) bare.pop_back();
    if (bare.find("play fewer samples than in the source") != std::string::npos) inNote = true;
    if (inNote) {
      if (bare.find_first_not_of(' ') == std::string::npos) inNote = false;
      continue;
    }
    if (bare.find("left out of P") != std::string::npos) continue;
    kept += line + "\n";
  }
  report = kept;
}

// The keys of the conversion judged to play fewer samples, as runs: those
// named, and those not.
struct LayersJudged {
  std::string named, unnamed, report;
};

class SplitPairLayers : public GmAcceptanceTest, public ::testing::WithParamInterface<SamplerType> {
protected:
  // `dropLines`: judged against the report without its words of left-out
  // layers, which name silent keys too; else every other fault (the
  // family's level, its silent keys) is named.
  LayersJudged JudgeLayers(bool dropLines) {
    const auto t = std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == GetParam(); });
    EXPECT_NE(t, Targets().end());
    const po::Bytes font = SplitPairFont(app.ctx);
    const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
    EXPECT_TRUE(records.ok);
    // The second judgement of a case takes the conversion the first made.
    shareConversion_ = true;
    editReport_ = dropLines ? std::function<void(std::string&)>(DropLeftOutLines) : nullptr;
    std::set<int> judged;
    LayersJudged out;
    const std::vector<Violation> violations = Judge(font, records, *t, false, &judged, &out.report);
    EXPECT_EQ(judged.size(), 1u);
    std::vector<const Violation*> named, unnamed;
    for (const Violation& v : violations)
      if (v.fault == Fault::kLayers) (v.named ? named : unnamed).push_back(&v);
      else if (!dropLines) EXPECT_TRUE(v.named) << t->name << " key " << v.key << ": " << FaultName(v.fault) << "\n" << out.report;
    out.named = KeyRuns(named);
    out.unnamed = KeyRuns(unnamed);
    return out;
  }
};

TEST_P(SplitPairLayers, KeysOfOneSampleForTwoAreNamed) {
  const LayersJudged j = JudgeLayers(false);
  EXPECT_EQ(j.unnamed, "") << j.report;
  EXPECT_NE(j.named, "") << "no key judged to play fewer samples\n" << j.report;
}

TEST_P(SplitPairLayers, KeysOfOneSampleForTwoUnnamedAreCaught) {
  const std::string named = JudgeLayers(false).named;
  const LayersJudged j = JudgeLayers(true);
  EXPECT_EQ(j.named, "") << j.report;
  EXPECT_NE(j.unnamed, "") << j.report;
  EXPECT_EQ(j.unnamed, named) << j.report;
}

// The targets that hold one sample a key.
INSTANTIATE_TEST_SUITE_P(Targets, SplitPairLayers, ::testing::Values(kSamplerEmulatorI, kSamplerSp12), [](const auto& info) {
  for (const Target& t : Targets())
    if (t.type == info.param) return Letters(t.name);
  return std::string("Unknown");
});

// The judge of a key's samples against the target's layers.
struct LayersCase {
  const char* what;
  std::vector<po::SourceZone> want;
  std::vector<po::Layer> got;
  int named; // the kinds a line names the key for (0: none)
  std::optional<bool> fault; // none, or a fault named (true) or not
  double heard = 0, played = 0;
};

po::SourceZone PairZone(int sample, double at127, double at100, int pair = -1, bool tiny = false) {
  po::SourceZone z;
  z.sample = sample, z.level = {at127, at100}, z.pairedWith = pair, z.tiny = tiny;
  return z;
}
po::Layer PairLayer(int low = 0, int high = 127, int pair = -1, bool silent = false) {
  po::Layer l;
  l.loudness.db.fill(silent ? po::kSilent : -10.0);
  l.velocityLow = low, l.velocityHigh = high, l.pairedWith = pair;
  return l;
}

TEST(FewerSamples, KeysPlayingFewerOfTheSourcesSamplesAreFaults) {
  constexpr double kOff = po::kSilent;
  const std::vector<LayersCase> cases{
      {"a velocity split held as one sample", {PairZone(0, kOff, -10), PairZone(1, -10, kOff)}, {PairLayer()}, 0, false, 1, 2},
      {"a velocity split held as one sample, named", {PairZone(0, kOff, -10), PairZone(1, -10, kOff)}, {PairLayer()}, kNamedLayers, true, 1, 2},
      {"a velocity split held as one sample, its key named for its key assignment", {PairZone(0, kOff, -10), PairZone(1, -10, kOff)},
       {PairLayer()}, kNamedPitch | kNamedKeyAssignment, true, 1, 2},
      {"a velocity split held as one sample, named for pitch and level", {PairZone(0, kOff, -10), PairZone(1, -10, kOff)}, {PairLayer()},
       kNamedPitch | kNamedLevel | kNamedLength, false, 1, 2},
      {"a velocity split held as two layers split elsewhere", {PairZone(0, kOff, -10), PairZone(1, -10, kOff)}, {PairLayer(0, 63), PairLayer(64, 127)},
       0, std::nullopt},
      {"two samples at once held as one", {PairZone(0, -10, -10), PairZone(1, -10, -10)}, {PairLayer()}, 0, false, 1, 2},
      {"two samples at once held one at each velocity", {PairZone(0, -10, -10), PairZone(1, -10, -10)}, {PairLayer(0, 110), PairLayer(111, 127)},
       0, false, 1, 2},
      {"two samples at once held as two", {PairZone(0, -10, -10), PairZone(1, -10, -10)}, {PairLayer(), PairLayer()}, 0, std::nullopt},
      {"a stereo pair as one voice mixed to one layer", {PairZone(4, -10, -10, 4), PairZone(5, -10, -10, 4)}, {PairLayer()}, 0, std::nullopt},
      {"a stereo pair held as a pair", {PairZone(4, -10, -10, 4), PairZone(5, -10, -10, 4)}, {PairLayer(0, 127, 100007), PairLayer(0, 127, 100007)},
       0, std::nullopt},
      {"a stereo pair and a sample held as a pair", {PairZone(4, -10, -10, 4), PairZone(5, -10, -10, 4), PairZone(6, -10, -10)},
       {PairLayer(0, 127, 100007), PairLayer(0, 127, 100007)}, 0, false, 1, 2},
      {"a sample of one point left out", {PairZone(0, -10, -10), PairZone(1, -10, -10, -1, true)}, {PairLayer()}, 0, std::nullopt},
      {"one sample in two velocity zones held as one", {PairZone(3, kOff, -10), PairZone(3, -10, kOff)}, {PairLayer()}, 0, std::nullopt},
      {"a sample silent at the judged velocities", {PairZone(0, -10, -10), PairZone(1, kOff, kOff)}, {PairLayer()}, 0, std::nullopt},
      {"two samples, one layer of silent points", {PairZone(0, -10, -10), PairZone(1, -10, -10)}, {PairLayer(), PairLayer(0, 127, -1, true)},
       0, std::nullopt},
      {"a sample held as a layer of silent points", {PairZone(0, -10, -10)}, {PairLayer(0, 127, -1, true)}, 0, std::nullopt},
  };
  for (const LayersCase& c : cases) {
    ReportNames names;
    if (c.named != 0) names.named[3].push_back({kPairLow, kPairHigh, c.named, "P003 X C1-->C5"});
    const std::optional<Violation> v = FewerSamples(3, 60, c.want, c.got, names);
    EXPECT_EQ(v.has_value(), c.fault.has_value()) << c.what;
    if (!v || !c.fault) continue;
    EXPECT_EQ(v->named, *c.fault) << c.what;
    EXPECT_EQ(v->fault, Fault::kLayers) << c.what;
    EXPECT_EQ(v->got, c.heard) << c.what;
    EXPECT_EQ(v->want, c.played) << c.what;
  }
}

// The lines that name keys for their key assignment: an Emulator I area's
// one sample played on keys the source plays with another zone's samples.
TEST(FewerSamples, KeyAssignmentLinesNameAKeysOtherSamples) {
  const std::vector<std::pair<std::string, bool>> lines{
      {"LOWER (original: P111-Lowr)   F1-->B2 Key assignment problem !", true},
      {"LOWER (original: P037-Lowr)   C1-->B2 Transposition and key assignment", true},
      {"P063 Power 3 (key assignment) C#2-->C#2, D#2-->F2", true},
      {"UPPER (original: P037-Uppr)   C3-->A3 Transposition problem - out of tune !", false},
      {"P001 Prog 21 (pitch) C1-->D1", false},
  };
  for (const auto& [line, named] : lines) EXPECT_EQ(KeyAssignmentNamed(line), named ? kNamedKeyAssignment : 0) << line;
}

} // namespace
} // namespace qorv
