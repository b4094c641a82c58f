// The General MIDI SoundFonts that the distributions ship, converted through
// the screens to the bank files of every target the conversion offers a
// SoundFont: each run ends without an error code, and each preset arrives
// with every key within 20 cents of the source, every note at least 2/3 of
// its length and its level within 1.5 dB at velocities 127 and 100, as the
// target bank's bytes give them against the SoundFont's, or the report names
// the preset with the keys and the reason. Pitch is judged on a copy of the
// bank whose samples are sines of a period each; length and level on the
// bank itself. What is not yet so is counted in a table that only shrinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/config.h"
#include "prefs/preference_tables.h"
#include "platform/raw_device.h"
#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "process/acceptance/source_side.h"
#include "support/shard_groups.h"

namespace qorv {
namespace {

using namespace testing;

struct Case {
  const char* bank;
  std::size_t target;
  bool sines; // pitch, on a copy of the bank of sines; else length and level
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.bank << " to " << Targets()[c.target].name << (c.sines ? " (pitch)" : " (length and level)");
}

std::string CaseName(const Case& c) {
  const std::string bank = std::string(c.bank).find("Fluid") != std::string::npos ? "FluidR3" : "TimGM6mb";
  return bank + Letters(Targets()[c.target].name) + (c.sines ? "Pitch" : "Sound");
}

// A case of one target, by the target's index in Targets().
std::string TargetCaseName(const ::testing::TestParamInfo<std::size_t>& info) {
  return Letters(Targets()[info.param].name);
}

// What is left to mend: per conversion, the number of presets of which
// keys play off for each reason while the report does not name them. A
// conversion that leaves more fails, and so does one that leaves fewer, so
// that the table only ever shrinks.
struct Left {
  const char* conversion;
  int pitch, length, level127, level100, silent;
  int layers = 0; // keys that play fewer of the source's samples
};
constexpr Left kLeft[] = {
    {"TimGM6mbEmaxISound", 0, 0, 0, 0, 0},
    {"TimGM6mbEmaxIISound", 0, 0, 0, 0, 0},
    {"TimGM6mbEmulatorIISound", 0, 0, 0, 0, 0},
    {"TimGM6mbEmulatorIIISound", 0, 0, 0, 0, 0},
    {"TimGM6mbEmulatorIIIXSound", 0, 0, 0, 0, 0},
    {"TimGM6mbESISound", 0, 0, 0, 0, 0},
    {"TimGM6mbEmulatorISound", 0, 0, 0, 0, 0},
    {"TimGM6mbEmulatorIPitch", 0, 0, 0, 0, 0},
    {"TimGM6mbSP12Sound", 0, 0, 0, 0, 0},
    {"TimGM6mbSP12Pitch", 0, 0, 0, 0, 0},
    {"FluidR3EmaxISound", 0, 0, 0, 0, 0},
    {"FluidR3EmaxIISound", 0, 0, 0, 0, 0},
    {"FluidR3EmulatorIISound", 0, 0, 0, 0, 0},
    {"FluidR3EmulatorIIISound", 0, 0, 0, 0, 0},
    {"FluidR3EmulatorIIIXSound", 0, 0, 0, 0, 0},
    {"FluidR3ESISound", 0, 0, 0, 0, 0},
    {"FluidR3EmulatorISound", 0, 0, 0, 0, 0},
    {"FluidR3EmulatorIPitch", 0, 0, 0, 0, 0},
    {"FluidR3SP12Sound", 0, 0, 0, 0, 0},
    {"FluidR3SP12Pitch", 0, 0, 0, 0, 0},
};

class GmAcceptance : public GmAcceptanceTest, public ::testing::WithParamInterface<Case> {};

TEST_P(GmAcceptance, EveryKeyArrivesOrTheReportNamesIt) {
  const Case& c = GetParam();
  const Target& t = Targets()[c.target];
  po::Bytes bytes = po::FileBytes(c.bank);
  ASSERT_FALSE(bytes.empty()) << c.bank << " is missing";
  // The read-back of the whole TimGM6mb judges the same conversion.
  shareConversion_ = !c.sines && c.bank == kTimGm;
  // FluidR3_GM's length and level to each target read the source as the
  // one before them did.
  SourceSide* side = !c.sines && c.bank == kFluidGm ? &SourceSide::Of(std::move(bytes), po::kSound) : nullptr;
  sharedSource_ = side;
  po::Sf2Records own;
  po::Bytes font;
  if (side == nullptr) {
    own = po::ReadSf2Records(bytes, c.sines ? po::kPitch : po::kSound);
    ASSERT_TRUE(own.ok);
    font = std::move(bytes); // not copied: FluidR3_GM is 140 MB
  }
  if (c.sines) {
    std::vector<std::string> all;
    for (std::size_t p = 0; p + 1 < own.presets.size(); ++p) all.push_back(po::PresetName(own, p));
    font = po::SineCopy(own, all);
    own = po::ReadSf2Records(font, po::kPitch);
    ASSERT_TRUE(own.ok);
  }
  const po::Sf2Records& records = side != nullptr ? side->Records() : own;
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(side != nullptr ? side->Font() : font, records, t, c.sines, &judged, &report);
  std::map<Fault, std::pair<int, int>> counts;
  std::set<int> faulty, unnamedPresets;
  for (const Violation& v : violations) {
    ++(v.named ? counts[v.fault].first : counts[v.fault].second);
    faulty.insert(v.source);
    if (!v.named) unnamedPresets.insert(v.source);
  }
  std::string table = Format("%s to %s%s: %d presets judged, %d with keys off, %d of them not named\n", c.bank, t.name,
                             c.sines ? " (pitch)" : "", static_cast<int>(judged.size()), static_cast<int>(faulty.size()),
                             static_cast<int>(unnamedPresets.size()));
  for (const auto& [f, n] : counts) table += Format("  %-9s keys named %d, not named %d\n", FaultName(f), n.first, n.second);
  std::printf("%s", table.c_str());
  if (const char* dump = std::getenv("QORV_ACCEPTANCE_DUMP")) {
    std::ofstream(std::string(dump) + "/" + t.extension + (std::string(c.bank).find("Fluid") != std::string::npos ? "_fluid" : "_tim") +
                  (c.sines ? "_pitch" : "") + ".txt")
        << table << Describe(records, violations, false) << "\n" << report;
  }
  std::map<Fault, std::set<int>> unnamedBy;
  for (const Violation& v : violations)
    if (!v.named) unnamedBy[v.fault].insert(v.source);
  Left left{};
  for (const Left& l : kLeft)
    if (CaseName(c) == l.conversion) left = l;
  const std::map<Fault, int> allowed{{Fault::kPitch, left.pitch},       {Fault::kLength, left.length},
                                     {Fault::kLevel127, left.level127}, {Fault::kLevel100, left.level100},
                                     {Fault::kSilent, left.silent},     {Fault::kLayers, left.layers}};
  std::string line;
  for (const auto& [f, n] : allowed) line += Format(" %d,", static_cast<int>(unnamedBy[f].size()));
  line.pop_back();
  for (const auto& [f, n] : allowed) {
    const int now = static_cast<int>(unnamedBy[f].size());
    EXPECT_LE(now, n) << FaultName(f) << ": presets whose keys are off and not named\n"
                      << table << Describe(records, violations, true);
    EXPECT_GE(now, n) << FaultName(f) << ": fewer presets left than the table says; its line is now {\"" << CaseName(c)
                      << "\"," << line << "}";
  }
  // No level note names a key for its velocity to level at a velocity where
  // it plays as the source does (the ends of the ranges it names).
  std::string inTune;
  for (const NamedInTune& n : namedInTune_)
    inTune += Format(" P%03d key %d at velocity %d: %s\n", n.source, n.key, n.velocity, n.line.c_str());
  std::string banks;
  for (const int bank : tunedBanksNoted_) banks += Format(" %d", bank);
  EXPECT_EQ(banks, "") << "banks under the tuning note whose keys all play in tune";
  EXPECT_EQ(inTune, "") << "keys named for their velocity to level at a velocity where they play as the source does";
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const char* bank : {kTimGm, kFluidGm})
    for (std::size_t t = 0; t < Targets().size(); ++t)
      for (const bool sines : {false, true}) cases.push_back({bank, t, sines});
  return cases;
}

// Which is why TimGM6mb's length and level and read-back to a target run in
// one shard, and FluidR3_GM's length and level to every target in one.
[[maybe_unused]] const bool kGroupedWithReadBack = testing::AddShardGroupRule([](const std::string& suite, const std::string& name) {
  const std::string conversion = name.substr(name.find('/') + 1);
  if (suite != "GeneralMidiBanks/GmAcceptance" || !conversion.ends_with("Sound")) return std::string();
  if (conversion.starts_with("FluidR3")) return std::string("GeneralMidiBanks/FluidR3Sound");
  if (!conversion.starts_with("TimGM6mb")) return std::string();
  return "GeneralMidiBanks/" + conversion.substr(0, conversion.size() - 5);
});

INSTANTIATE_TEST_SUITE_P(GeneralMidiBanks, GmAcceptance, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return CaseName(info.param); });

// Crafted SoundFonts of the shapes the General MIDI banks hold, converted
// through the screens to the Emax-I and Emax II (and the Emulator II, whose
// octave copies lose what their points cannot hold and whose deepest level
// lies 48 dB down; a root far above the keyboard, which every family but
// the Emulator II plays from a resampled copy octaves down): the report
// names every
// key that plays off, and a shape the target holds plays as the source does
// (below full velocity the source's curve, which the Emax does not hold, is
// named).
struct Crafted {
  const char* font;
  std::size_t target;
  Fault fault; // what is judged of the shape
  bool off;    // the target cannot hold it
};
void PrintTo(const Crafted& c, std::ostream* os) { *os << c.font << " to " << Targets()[c.target].name; }

class CraftedEmax : public GmAcceptanceTest, public ::testing::WithParamInterface<Crafted> {};

TEST_P(CraftedEmax, EveryKeyOffIsNamed) {
  const Crafted& c = GetParam();
  const po::Bytes bytes = po::FileBytes(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/" + c.font);
  ASSERT_FALSE(bytes.empty()) << c.font << " is missing";
  const po::Sf2Records records = po::ReadSf2Records(bytes, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(bytes, records, Targets()[c.target], false, &judged, &report);
  EXPECT_EQ(judged.size(), records.presets.size() - 1);
  const bool off = std::any_of(violations.begin(), violations.end(), [&](const Violation& v) { return v.fault == c.fault; });
  EXPECT_EQ(off, c.off) << Describe(records, violations, false);
  EXPECT_EQ(Describe(records, violations, true), "") << report;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CraftedEmax,
                         ::testing::Values(Crafted{"rate_loss.sf2", 0, Fault::kLevel127, true},
                                           Crafted{"rate_loss.sf2", 1, Fault::kLevel127, true},
                                           Crafted{"click.sf2", 1, Fault::kLevel127, false},
                                           Crafted{"long_hold.sf2", 0, Fault::kLength, true},
                                           Crafted{"long_hold.sf2", 1, Fault::kLength, true},
                                           Crafted{"sine.sf2", 0, Fault::kLevel127, false}, Crafted{"sine.sf2", 1, Fault::kLevel127, false},
                                           Crafted{"drum_kit.sf2", 0, Fault::kLevel127, false}, Crafted{"drum_kit.sf2", 1, Fault::kLevel127, false},
                                           Crafted{"attenuations.sf2", 0, Fault::kLevel127, true},
                                           Crafted{"attenuations.sf2", 1, Fault::kLevel127, true},
                                           Crafted{"level_limits.sf2", 0, Fault::kLevel127, false},
                                           Crafted{"hiss.sf2", 0, Fault::kLevel127, true},
                                           Crafted{"hiss.sf2", 1, Fault::kLevel127, false},
                                           Crafted{"hiss.sf2", 7, Fault::kLevel127, true},
                                           Crafted{"strike.sf2", 0, Fault::kLevel127, true},
                                           Crafted{"octave_saw.sf2", 2, Fault::kLevel127, true},
                                           Crafted{"attenuations.sf2", 2, Fault::kLevel127, true},
                                           Crafted{"held_loop.sf2", 2, Fault::kLevel127, false},
                                           Crafted{"saw_loop.sf2", 2, Fault::kLevel127, true},
                                           Crafted{"zone_loop.sf2", 1, Fault::kLevel127, false}, Crafted{"zone_loop.sf2", 3, Fault::kLevel127, false},
                                           Crafted{"octave_noise.sf2", 3, Fault::kLevel127, true},
                                           Crafted{"octave_noise.sf2", 5, Fault::kLevel127, true},
                                           Crafted{"octave_noise.sf2", 0, Fault::kLevel127, true},
                                           Crafted{"octave_noise.sf2", 1, Fault::kLevel127, true},
                                           Crafted{"coded_steps.sf2", 2, Fault::kLevel127, true},
                                           // The Emulator I's samples take any attenuation.
                                           Crafted{"deep_attenuations.sf2", 6, Fault::kLevel127, false}),
                         [](const ::testing::TestParamInfo<Crafted>& info) {
                           return Letters(std::string(info.param.font) + Targets()[info.param.target].name);
                         });

// Crafted presets of the level shapes the Emulator II and SP-12 cannot hold
// (a loud loop of a few points, a chorus send; an attenuated voice they
// hold) converted to each: every key arrives within 1.5 dB of the source or
// the report names it, with the reason the target gives.
struct LevelLimits {
  SamplerType type;
  std::vector<std::string> reasons; // lines of the report's level note
};
void PrintTo(const LevelLimits& c, std::ostream* os) { *os << c.type.value(); }
class GmLevelLimits : public GmAcceptanceTest, public ::testing::WithParamInterface<LevelLimits> {};

TEST_P(GmLevelLimits, LevelsTheTargetCannotHoldAreNamed) {
  const po::Bytes font = po::FileBytes(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/level_limits.sf2");
  ASSERT_FALSE(font.empty()) << "level_limits.sf2 is missing";
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  const auto t = std::find_if(Targets().begin(), Targets().end(), [&](const Target& x) { return x.type == GetParam().type; });
  ASSERT_NE(t, Targets().end());
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, *t, false, &judged, &report);
  EXPECT_EQ(judged.size(), 3u);
  for (const Violation& v : violations)
    EXPECT_TRUE(v.named) << FaultName(v.fault) << " of " << po::PresetName(records, static_cast<std::size_t>(v.source))
                         << " key " << v.key << " (" << v.got << " vs " << v.want << ")\n" << report;
  for (const std::string& reason : GetParam().reasons) EXPECT_NE(report.find(reason), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(CraftedBank, GmLevelLimits,
                         ::testing::Values(LevelLimits{kSamplerEmulatorII,
                                                       {"P000 Piccolo (C3-->C5): 8-bit points", "P002 Choir (C1-->C5): chorus layer"}},
                                           LevelLimits{kSamplerSp12, {}}),
                         [](const ::testing::TestParamInfo<LevelLimits>& info) {
                           std::string name;
                           for (const Target& t : Targets())
                             if (t.type == info.param.type) name += Letters(t.name);
                           return name;
                         });

// A strike of high frequencies over a ring that hides it in the whole
// sample's level, converted to the Emulator I, which plays the keys from
// points taken octaves lower and interpolated to its rate and holds each as
// a mu-law code: the keys play the strike quieter, and the report names them
// for the rate it was taken up to (which loses more than 1.5 dB of it alone).
TEST_F(GmAcceptanceTest, EmulatorINamesTheStrikeItHoldsQuieter) {
  const po::Bytes font = po::FileBytes(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/strike.sf2");
  ASSERT_FALSE(font.empty()) << "strike.sf2 is missing";
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  const auto t = std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerEmulatorI; });
  ASSERT_NE(t, Targets().end());
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, *t, false, &judged, &report);
  EXPECT_EQ(judged.size(), 1u);
  int quieter = 0;
  for (const Violation& v : violations) {
    if (v.fault == Fault::kLevel127 && v.got < v.want) ++quieter;
    EXPECT_TRUE(v.named) << FaultName(v.fault) << " key " << v.key << " (" << v.got << " vs " << v.want << ")\n" << report;
  }
  EXPECT_GT(quieter, 0) << Describe(records, violations, false);
  EXPECT_NE(report.find("P000 Agogo (C1-->B2): sample rate"), std::string::npos) << report;
}

// Crafted presets of attenuations between whole dB and of keys that stack
// more layers than a key holds, converted to every target: the attenuated
// ones arrive at the top velocity within 1.5 dB of the source (every target
// holds a step near them), and the report names the keys whose stacked
// layers were left out.
class GmLayerLevels : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(GmLayerLevels, AttenuationsArriveAndLeftOutLayersAreNamed) {
  const po::Bytes font = po::FileBytes(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/layer_levels.sf2");
  ASSERT_FALSE(font.empty()) << "layer_levels.sf2 is missing";
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  const Target& t = Targets()[GetParam()];
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
  EXPECT_EQ(judged.size(), 5u);
  for (const Violation& v : violations) {
    const std::string name = po::PresetName(records, static_cast<std::size_t>(v.source));
    EXPECT_TRUE(v.named) << FaultName(v.fault) << " of " << name << " key " << v.key << " (" << v.got << " vs "
                         << v.want << ")\n" << report;
    EXPECT_FALSE(v.source <= 2 && v.fault == Fault::kLevel127)
        << name << " key " << v.key << " (" << v.got << " vs " << v.want << ")";
  }
  const std::size_t note = report.find("play fewer samples than in the source");
  ASSERT_NE(note, std::string::npos) << report;
  for (const char* preset : {"P003 Church Bell", "P004 Xylophone"})
    EXPECT_NE(report.find(preset, note), std::string::npos) << preset << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(CraftedBank, GmLayerLevels, ::testing::Range<std::size_t>(0, Targets().size()),
                         TargetCaseName);

// A quiet sample and an attenuated one under an envelope that sustains at
// once, converted to every target: the attenuated one arrives within 1.5 dB
// of the source; the quiet one too, but on the Emulator I, whose
// amplification raises it, and whose report names it with that reason.
// A crafted bank of two presets converted to the target of the case's
// index and judged key by key: each preset is judged and every key off is
// named.
class GmCraftedPresets : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {
protected:
  // The presets with keys off by `fault`; `report` is the conversion's,
  // `described` the table of its keys off.
  std::set<std::string> PresetsOffBy(const char* file, Fault fault, std::string* report, std::string* described) {
    std::set<std::string> off;
    const po::Bytes font = po::FileBytes(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/" + file);
    EXPECT_FALSE(font.empty()) << file << " is missing";
    const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
    EXPECT_TRUE(records.ok);
    if (font.empty() || !records.ok) return off;
    std::set<int> judged;
    const std::vector<Violation> violations = Judge(font, records, Targets()[GetParam()], false, &judged, report);
    EXPECT_EQ(judged.size(), 2u);
    for (const Violation& v : violations) {
      const std::string name = po::PresetName(records, static_cast<std::size_t>(v.source));
      EXPECT_TRUE(v.named) << FaultName(v.fault) << " of " << name << " key " << v.key << " (" << v.got << " vs " << v.want
                           << ")\n" << *report;
      if (v.fault == fault) off.insert(name);
    }
    *described = Describe(records, violations, false);
    return off;
  }
};

class GmAmplifiedLevels : public GmCraftedPresets {};

TEST_P(GmAmplifiedLevels, AmplifiedKeysAreNamed) {
  const Target& t = Targets()[GetParam()];
  std::string report, described;
  const std::set<std::string> louder = PresetsOffBy("amplified.sf2", Fault::kLevel127, &report, &described);
  const bool amplified = t.type == kSamplerEmulatorI;
  EXPECT_EQ(louder, amplified ? std::set<std::string>{"Quiet Pad"} : std::set<std::string>{}) << described;
  EXPECT_EQ(report.find("P000 Quiet Pad (C1-->C5): amplification") != std::string::npos, amplified) << report;
  EXPECT_EQ(report.find("Trombone (C1-->C5): amplification"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(CraftedBank, GmAmplifiedLevels, ::testing::Range<std::size_t>(0, Targets().size()),
                         TargetCaseName);

// A sample played alone on some keys and under another layer on others,
// converted to every target: every key off is named; on the Emulator I,
// whose sound plays one voice over the keys of an area (the layered keys'
// on the others too), the amplification that raises that voice's sample is
// named on all of them.
class GmStandInLevels : public GmCraftedPresets {};

TEST_P(GmStandInLevels, KeysAStandInVoicePlaysAreNamed) {
  const Target& t = Targets()[GetParam()];
  std::string report, described;
  const std::set<std::string> off = PresetsOffBy("stand_in.sf2", Fault::kLevel127, &report, &described);
  if (t.type != kSamplerEmulatorI) return;
  EXPECT_EQ(off, (std::set<std::string>{"Split Pad", "Plain Pad"})) << described;
  EXPECT_NE(report.find("P000 Split Pad (C1-->C5): amplification"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(CraftedBank, GmStandInLevels, ::testing::Range<std::size_t>(0, Targets().size()),
                         TargetCaseName);

// Voices attenuated toward and past the Emulator I's lowest codes, converted
// to every target: every key off is named. The Emulator I bakes a voice's
// level into its points before it codes them, so that the quietest lose
// their level to the codes' lowest steps, or play nothing: the report names
// those, and the voice its codes hold within 1.5 dB not.
class GmQuietVoices : public GmCraftedPresets {};

TEST_P(GmQuietVoices, VoicesTheCodesHoldQuieterAreNamed) {
  const Target& t = Targets()[GetParam()];
  std::string report, described;
  const std::set<std::string> off = PresetsOffBy("quiet_voices.sf2", Fault::kLevel127, &report, &described);
  if (t.type != kSamplerEmulatorI) return;
  EXPECT_EQ(off, std::set<std::string>{"Faint Pad"}) << described;
  EXPECT_NE(report.find("P000 Faint Pad (C1-->C5): 8-bit points"), std::string::npos) << report;
  EXPECT_EQ(report.find("P001 Soft Pad (C1-->C5): 8-bit points"), std::string::npos) << report;
  // Keys 60-84 play codes of silence: a layer fewer than the source's.
  const std::size_t note = report.find("play fewer samples than in the source");
  ASSERT_NE(note, std::string::npos) << report;
  EXPECT_NE(report.find("P000 Faint Pad        C3-->C5", note), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(CraftedBank, GmQuietVoices, ::testing::Range<std::size_t>(0, Targets().size()),
                         TargetCaseName);

// Velocity layers of which one is too large for an Emulator I sound,
// converted to every target: every key off is named; the Emulator I plays
// the other layer, and the report names the keys for the one it left out.
class GmOversizedLayers : public GmCraftedPresets {};

TEST_P(GmOversizedLayers, KeysThatLostALayerAreNamed) {
  const Target& t = Targets()[GetParam()];
  std::string report, described;
  (void)PresetsOffBy("oversized_layer.sf2", Fault::kLevel127, &report, &described);
  if (t.type != kSamplerEmulatorI) return;
  const std::size_t note = report.find("play fewer samples than in the source");
  ASSERT_NE(note, std::string::npos) << report;
  EXPECT_NE(report.find("P000 Big Pad", note), std::string::npos) << report;
  EXPECT_NE(report.find("left out of P000 Big Pad on C1-->C5"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(CraftedBank, GmOversizedLayers, ::testing::Range<std::size_t>(0, Targets().size()),
                         TargetCaseName);

// A held note and a short one converted to every target: every key that
// ends its note before two thirds of the source's is named; on the SP-12,
// which plays a note for its decay time at most, the held one ends so, with
// its keys and the reason.
class GmHeldNotes : public GmCraftedPresets {};

TEST_P(GmHeldNotes, ShorterNotesAreNamed) {
  const Target& t = Targets()[GetParam()];
  std::string report, described;
  const std::set<std::string> shorter = PresetsOffBy("held_notes.sf2", Fault::kLength, &report, &described);
  const bool sp12 = t.type == kSamplerSp12;
  EXPECT_EQ(shorter, sp12 ? std::set<std::string>{"Held Pad"} : std::set<std::string>{}) << described;
  EXPECT_EQ(report.find("P000 Held Pad (longest decay) C2-->B2") != std::string::npos, sp12) << report;
  for (const char* why : {"(longest decay)", "(bank decay)", "(decay)"})
    EXPECT_EQ(report.find(std::string("Short Hit ") + why), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(CraftedBank, GmHeldNotes, ::testing::Range<std::size_t>(0, Targets().size()),
                         TargetCaseName);

// A kit whose velocity layers of one sample differ in their decay alone,
// more of them on a key than its two layers, converted to every target
// that holds presets: the key plays one layer's note at the velocities of
// the others, and the report names the keys with those velocities; a key
// whose velocities decay alike is not named.
class GmVelocityDecays : public GmCraftedPresets {};

TEST_P(GmVelocityDecays, FoldedVelocityLayersAreNamed) {
  const Target& t = Targets()[GetParam()];
  const po::Bytes font = po::FileBytes(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/velocity_decays.sf2");
  ASSERT_FALSE(font.empty()) << "velocity_decays.sf2 is missing";
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
  EXPECT_EQ(judged.size(), 1u);
  for (const Violation& v : violations)
    EXPECT_TRUE(v.named) << FaultName(v.fault) << " key " << v.key << " (" << v.got << " vs " << v.want << ")\n" << report;
  const std::size_t note = report.find("play fewer samples than in the source");
  if (t.type == kSamplerEmulatorI || t.type == kSamplerSp12) return; // keys 35-40 lie below its keyboard, or on pads
  ASSERT_NE(note, std::string::npos) << report;
  // The note's lines, up to the blank line that ends it (the notes after it
  // name other keys).
  std::vector<std::string> lines;
  for (const std::string& l : TextLines(report.substr(note))) {
    if (l.find_first_not_of(' ') == std::string::npos) break;
    lines.push_back(l);
  }
  const auto line = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("P000 Power Kit") != std::string::npos; });
  ASSERT_NE(line, lines.end()) << report;
  EXPECT_EQ(line->find(" B0-->C1 at velocities 81-127"), line->find("P000 Power Kit") + 21) << report;
  for (const std::string& l : lines) EXPECT_EQ(l.find("E1-->"), std::string::npos) << l << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(CraftedBank, GmVelocityDecays, ::testing::Range<std::size_t>(0, Targets().size()),
                         TargetCaseName);

// A kit whose velocity layers together hold more points than one bank of
// the target, each layer alone fewer, converted to the Emax-I and to an
// Emax II of one megabyte: the kit is kept with the layers that fit, and
// the report names the keys that play fewer samples.
struct KitMemory {
  SamplerType type;
  int memoryOption;
};
void PrintTo(const KitMemory& c, std::ostream* os) { *os << c.type.value() << " memory " << c.memoryOption; }
class GmKitFits : public GmAcceptanceTest, public ::testing::WithParamInterface<KitMemory> {};

TEST_P(GmKitFits, AKitLargerThanABankKeepsTheLayersThatFit) {
  const po::Bytes font = po::FileBytes(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/velocity_kit.sf2");
  ASSERT_FALSE(font.empty()) << "velocity_kit.sf2 is missing";
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  const auto t = std::find_if(Targets().begin(), Targets().end(), [&](const Target& x) { return x.type == GetParam().type; });
  ASSERT_NE(t, Targets().end());
  PrefTables().SamplerMemoryOption[static_cast<std::size_t>(GetParam().type)] = GetParam().memoryOption;
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, *t, false, &judged, &report);
  EXPECT_EQ(judged.size(), 1u);
  EXPECT_NE(report.find("Layered Kit  (original: P000)"), std::string::npos) << report;
  int silent = 0;
  for (const Violation& v : violations) {
    if (v.fault == Fault::kSilent) ++silent;
    EXPECT_TRUE(v.named) << FaultName(v.fault) << " key " << v.key << " (" << v.got << " vs " << v.want << ")\n" << report;
  }
  // A key's hard layer or its soft one is left out, not both.
  EXPECT_LT(silent, 3) << Describe(records, violations, false);
  const std::size_t note = report.find("play fewer samples than in the source");
  ASSERT_NE(note, std::string::npos) << report;
  EXPECT_NE(report.find("P000 Layered Kit", note), std::string::npos) << report;
  // The samples of the layers left out are listed as not translated, each
  // with the key that left it out.
  int listed = 0;
  for (std::size_t at = report.find("left out of P000 Layered Kit on "); at != std::string::npos;
       at = report.find("left out of P000 Layered Kit on ", at + 1))
    ++listed;
  EXPECT_EQ(listed, 3) << report;
}

INSTANTIATE_TEST_SUITE_P(CraftedBank, GmKitFits,
                         ::testing::Values(KitMemory{kSamplerEmaxI, 0}, KitMemory{kSamplerEmaxII, 1}),
                         [](const ::testing::TestParamInfo<KitMemory>& info) {
                           std::string name;
                           for (const Target& t : Targets())
                             if (t.type == info.param.type) name += Letters(t.name);
                           return name;
                         });

// The floppy and floppy-image media of the families that write them: a
// General MIDI bank through the screens to each ends without an error code
// and writes its disks. (The Emax II's are read back whole by the screens'
// floppy tests; a GM bank goes to real floppies from the smaller bank only,
// the larger takes some hundred disks.)
struct Medium {
  const char* bank;
  const char* menuLine;
  const char* typeLine;
};
void PrintTo(const Medium& m, std::ostream* os) { *os << m.bank << " to " << m.menuLine << m.typeLine; }

class GmMedia : public GmAcceptanceTest, public ::testing::WithParamInterface<Medium> {
protected:
  void SetUp() override {
    GmAcceptanceTest::SetUp();
    plat::InstallRawDeviceHooks();
    plat::DriveMapping m;
    std::vector<std::string> unused;
    ASSERT_TRUE(plat::ParseDriveValue('B', "floppy:" + drive.Host("b.img") + ",driver", "/", m, unused));
    plat::testing::MapDrive(m);
  }
};

TEST_P(GmMedia, EndsWithoutAnErrorCode) {
  const Medium& c = GetParam();
  const po::Bytes bytes = po::FileBytes(c.bank);
  ASSERT_FALSE(bytes.empty()) << c.bank << " is missing";
  ASSERT_TRUE(drive.WriteHostFile("Images/SOURCE.SF2", std::string(bytes.begin(), bytes.end())));
  apptest::Sf2TargetWalker walk(console, c.menuLine, c.typeLine, drive);
  walk.PutBlankDisk();
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  ASSERT_TRUE(walk.done) << console.Dump();
  const std::string shown = apptest::ShowRows(walk.report);
  EXPECT_EQ(shown.find("errorcode"), std::string::npos) << shown;
  EXPECT_NE(shown.find("HAS BEEN CONVERTED TO"), std::string::npos) << shown;
  for (const std::string& problem : walk.problems) ADD_FAILURE() << problem;
  const std::string report = apptest::ReportFileText(drive);
  std::size_t banks = 0;
  for (std::size_t at = report.find("  Bank "); at != std::string::npos; at = report.find("  Bank ", at + 1))
    if (at + 7 < report.size() && std::isdigit(static_cast<unsigned char>(report[at + 7]))) ++banks;
  EXPECT_GT(banks, 0u) << report;
  // Written disks: images in the images folder, or floppies taken out of
  // the drive and the last one in it.
  std::size_t disks = walk.disks.size();
  if (drive.ReadHostFile("b.img").find_first_not_of('\0') != std::string::npos) ++disks;
  for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
    if (f.rfind("Images/", 0) == 0 && f != "Images/SOURCE.SF2") ++disks;
  EXPECT_GE(disks, banks) << report;
}

std::vector<Medium> Media() {
  std::vector<Medium> media;
  for (const char* bank : {kTimGm, kFluidGm})
    for (const char* family : {"EMAX-I ", "EMAX-II", "EMULATOR-I ", "EMULATOR-II "})
      for (const char* type : {"on Floppy Disk Image", "in HxC Floppy Image", "on Floppy Disk(s)"}) {
        const std::string f = family, t = type;
        const bool emax = f.rfind("EMAX", 0) == 0;
        if (t == "on Floppy Disk(s)" && (!emax || bank == kFluidGm)) continue;
        // Covered by the screens' floppy tests, which read the disks back.
        if (f == "EMAX-II" && (bank == kTimGm || t == "on Floppy Disk Image")) continue;
        media.push_back({bank, family, type});
      }
  return media;
}

INSTANTIATE_TEST_SUITE_P(GeneralMidiBanks, GmMedia, ::testing::ValuesIn(Media()), [](const ::testing::TestParamInfo<Medium>& info) {
  const std::string bank = std::string(info.param.bank).find("Fluid") != std::string::npos ? "FluidR3" : "TimGM6mb";
  return bank + Letters(std::string(info.param.menuLine) + info.param.typeLine);
});

} // namespace
} // namespace qorv
