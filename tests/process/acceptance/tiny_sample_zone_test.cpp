// SoundFont zones whose samples hold no point or one point, which a
// SoundFont player sounds nothing of, looped or not, converted through the
// screens to every target: the zone is left out and named with its preset
// and keys, and the rest of its preset is kept; a preset of no other zone
// is named as not translated. A sample of two points sounds, and is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

struct TinyCase {
  std::uint32_t points; // of the tiny sample
  bool looped;
  std::size_t target;
  std::uint32_t rate = 44100; // of the tiny sample
  // Where not -1, the zone's offsets leave this many of a sample of
  // kOffsetSamplePoints (looped at 10-114, a sine), from zoneStart.
  int zonePoints = -1, zoneStart = 0;
};
constexpr int kOffsetSamplePoints = 120;
std::string CaseName(const TinyCase& c) {
  const std::string points = c.zonePoints >= 0 ? Format("ZoneOf%dPointsFrom%d", c.zonePoints, c.zoneStart)
                                               : Format("%uPoints", c.points);
  return points + (c.looped ? "Looped" : "Once") + (c.rate != 44100 ? Format("At%uHz", c.rate) : "") +
         Letters(Targets()[c.target].name);
}
// A sample sounds on a target when it holds 2 points or more and keeps a
// frame at the target's rate (the cases' targets store every sample at
// 27,778 Hz or below).
bool Sounds(const TinyCase& c) {
  if (c.zonePoints >= 0) return c.zonePoints >= 2;
  return c.points >= 2 && static_cast<std::uint64_t>(c.points) * 27778 >= c.rate; }
void PrintTo(const TinyCase& c, std::ostream* out) { *out << CaseName(c); }

// The keys of the sine beside the tiny zone, and the tiny zone's.
constexpr int kSineLow = 48, kSineHigh = 59, kTinyLow = 60, kTinyHigh = 64;
// The points of the sine: any copy of it a target makes holds far more
// than a tiny sample's.
constexpr std::uint32_t kSinePoints = 2000, kSineAtLeast = 200;

// The tiny sample's points at full swing, so that any sound of them is
// heard.
long FullSwing(std::uint32_t, std::uint64_t) { return 30000; }

// Three presets: "WITH" plays a sine on keys 48-59 and the tiny sample on
// 60-64, "ALONE" the tiny sample alone on 60-64, "PLAIN" the sine on 48-72.
po::Bytes TinyFont(CallContext& ctx, const TinyCase& c, long (*tinyPoint)(std::uint32_t, std::uint64_t) = FullSwing) {
  sf2test::BankBuilder b;
  const int sine = b.Sample("SINE", kSinePoints, 100, 1900);
  const bool offsets = c.zonePoints >= 0;
  const int tiny = offsets ? b.Sample("TINY", kOffsetSamplePoints, 10, 114)
                           : b.Sample("TINY", c.points, 0, static_cast<int>(c.points));
  b.bank.samples[static_cast<std::size_t>(tiny)].rate = c.rate;
  std::vector<sf2test::Gen> tinyZone{{kSf2OpKeyRange, kTinyLow, kTinyHigh}};
  if (offsets)
    tinyZone.insert(tinyZone.end(), {{kSf2OpStartOffset, c.zoneStart},
                                     {kSf2OpEndOffset, c.zoneStart + c.zonePoints - kOffsetSamplePoints}});
  tinyZone.insert(tinyZone.end(), {{kSf2OpSampleModes, c.looped ? 1 : 0}, {kSf2OpSampleId, tiny}});
  b.Instrument("WITH");
  b.InstrumentZone({{kSf2OpKeyRange, kSineLow, kSineHigh}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, sine}});
  b.InstrumentZone(tinyZone);
  b.Instrument("ALONE");
  b.InstrumentZone(tinyZone);
  b.Instrument("PLAIN");
  b.InstrumentZone({{kSf2OpKeyRange, kSineLow, 72}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, sine}});
  for (int p = 0; p < 3; ++p) {
    b.Preset(p == 0 ? "WITH" : p == 1 ? "ALONE" : "PLAIN", p);
    b.PresetZone({{kSf2OpInstrument, p}});
  }
  // The sine of 50 points a period.
  const auto points = sf2test::PointSound([&](const Sf2Sample& s, std::uint64_t i) {
    // The longer sample's loop holds 4 periods of a sine of 26 points, its
    // first point at full height (a target may keep only that one).
    if (s.name == "TINY" && offsets) return std::lround(12000 * std::cos(2 * M_PI * static_cast<double>(i) / 26));
    return s.name == "TINY" ? tinyPoint(c.points, i) : std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / 50));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class TinySampleZone : public GmAcceptanceTest, public ::testing::WithParamInterface<TinyCase> {};

TEST_P(TinySampleZone, IsLeftOutAndNamedTheRestKept) {
  const TinyCase& c = GetParam();
  const Target& t = Targets()[c.target];
  const po::Bytes font = TinyFont(app.ctx, c);
  ASSERT_FALSE(font.empty());
  const Converted made = Convert(font, t);
  const ReportNames& names = made.names;
  const bool sounds = Sounds(c);
  // What each source preset plays on the target, key by key.
  std::map<int, std::array<std::vector<po::Layer>, 88>> played;
  for (const auto& [bank, file] : made.files) {
    const std::string text = drive.ReadHostFile(file);
    const po::Bytes bytes(text.begin(), text.end());
    for (const auto& [number, keys] : PlayedBy(t, bytes, names, bank, po::kSound)) {
      const ListedItem* item = names.Item(bank, number);
      ASSERT_NE(item, nullptr) << file << " preset " << number << "\n" << made.reportText;
      auto& into = played[item->source];
      for (std::size_t k = 0; k < 88; ++k)
        if (into[k].empty()) into[k] = keys[k];
    }
  }
  // The sine's keys of "WITH" and "PLAIN" play the sine's points.
  for (const int p : {0, 2}) {
    ASSERT_TRUE(played.contains(p)) << "preset " << p << " is not translated\n" << made.reportText;
    for (int k = kSineLow; k <= kSineHigh; ++k) {
      const auto& layers = played[p][static_cast<std::size_t>(k - 21)];
      EXPECT_EQ(layers.size(), 1u) << "preset " << p << " key " << k << "\n" << made.reportText;
      for (const po::Layer& l : layers) EXPECT_GE(l.points, kSineAtLeast) << "preset " << p << " key " << k;
    }
  }
  if (!sounds) {
    // Nothing of the tiny sample sounds anywhere: its keys play no layer
    // but the sine's (a target whose key areas reach over them), never its
    // few points or their even level.
    const auto sine = [](const po::Layer& l) {
      return l.points >= kSineAtLeast && std::adjacent_find(l.head.begin(), l.head.end(), std::not_equal_to<>()) != l.head.end();
    };
    for (const auto& [p, keys] : played)
      for (int k = kTinyLow; k <= kTinyHigh; ++k)
        for (const po::Layer& l : keys[static_cast<std::size_t>(k - 21)])
          EXPECT_TRUE(sine(l)) << "preset " << p << " key " << k << " plays the tiny sample\n" << made.reportText;
    // "ALONE" is named as not translated; "WITH" for its tiny zone's keys.
    EXPECT_FALSE(played.contains(1)) << made.reportText;
    EXPECT_TRUE(names.untranslated.contains(1)) << made.reportText;
    for (int k = kTinyLow; k <= kTinyHigh; ++k)
      EXPECT_TRUE(names.Names(0, k, kNamedLayers)) << "key " << k << " of WITH is not named\n" << made.reportText;
    EXPECT_NE(made.reportText.find("left out of P000 WITH"), std::string::npos) << made.reportText;
    EXPECT_NE(made.reportText.find("TINY"), std::string::npos) << made.reportText;
  } else {
    EXPECT_TRUE(played.contains(1)) << made.reportText;
    EXPECT_FALSE(names.untranslated.contains(1)) << made.reportText;
  }
}

// The keys the source plays play as it does, or the report names them;
// a tiny zone's keys sound nothing.
class SilentSampleZone : public TinySampleZone {};

TEST_P(SilentSampleZone, EveryKeyOffIsNamed) {
  const Target& t = Targets()[GetParam().target];
  ExpectEveryKeyNamed(TinyFont(app.ctx, GetParam()), t, 3);
}

// A sound of a few points, as a kit's click or a sine's first points: no
// key anywhere is off unnamed, and no key of the short zone plays louder
// than the source, named or not (the words a sampler keeps after a sound
// can always be silent; fewer points at a lower rate may lose level, named).
class ShortSampleZone : public TinySampleZone {};

// Half a sine over the points, its peak a quarter of full scale.
long HalfSine(std::uint32_t points, std::uint64_t i) {
  return std::lround(8000 * std::sin(M_PI * static_cast<double>(i + 1) / static_cast<double>(points + 1)));
}

TEST_P(ShortSampleZone, PlaysAtItsLevel) {
  const Target& t = Targets()[GetParam().target];
  const po::Bytes font = TinyFont(app.ctx, GetParam(), HalfSine);
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &report);
  EXPECT_EQ(judged.size(), 3u);
  std::vector<Violation> louder;
  for (const Violation& v : violations)
    if (v.source < 2 && v.key >= kTinyLow && v.key <= kTinyHigh && v.fault == Fault::kLevel127 && v.got > v.want)
      louder.push_back(v);
  EXPECT_EQ(Describe(records, louder, false), "") << t.name << ": the short zone's keys play louder\n" << report;
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off and not named\n"
                                                     << Describe(records, violations, false) << report;
}

// A few points that rise from silence, as a click's start: a target that
// keeps fewer frames of them at its rate than the source's points (3 at
// 44.1 kHz come to 1 at 27,778 Hz) may keep only the first, a silent one.
class RisingSampleZone : public TinySampleZone {};

long RiseFromSilence(std::uint32_t points, std::uint64_t i) {
  return std::lround(2750.0 * static_cast<double>(i) / std::max(1.0, static_cast<double>(points) - 1));
}

TEST_P(RisingSampleZone, EveryKeyOffIsNamed) {
  const Target& t = Targets()[GetParam().target];
  ExpectEveryKeyNamed(TinyFont(app.ctx, GetParam(), RiseFromSilence), t, 3);
}

std::vector<TinyCase> TinyCases(std::uint32_t most, std::uint32_t least = 0) {
  std::vector<TinyCase> cases;
  for (std::uint32_t points = least; points <= most; ++points)
    for (const bool looped : {false, true})
      for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({points, looped, t});
  return cases;
}

// Zones whose start and end offsets leave 0, 1 or 2 points of a longer
// looped sample: a player sounds none of fewer than 2 (a loop is not
// played on after one point).
std::vector<TinyCase> OffsetCases(bool silentOnly) {
  std::vector<TinyCase> cases;
  for (const auto& [points, start] : {std::pair{0, 0}, {1, 0}, {2, 0}, {1, 100}, {2, 100}})
    for (const bool looped : {false, true})
      for (std::size_t t = 0; t < Targets().size(); ++t)
        if (!silentOnly || points < 2) cases.push_back({0, looped, t, 44100, points, start});
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Offsets, TinySampleZone, ::testing::ValuesIn(OffsetCases(false)),
                         [](const ::testing::TestParamInfo<TinyCase>& info) { return CaseName(info.param); });
INSTANTIATE_TEST_SUITE_P(Offsets, SilentSampleZone, ::testing::ValuesIn(OffsetCases(true)),
                         [](const ::testing::TestParamInfo<TinyCase>& info) { return CaseName(info.param); });

INSTANTIATE_TEST_SUITE_P(Zones, TinySampleZone, ::testing::ValuesIn(TinyCases(2)),
                         [](const ::testing::TestParamInfo<TinyCase>& info) { return CaseName(info.param); });
// Played once, on every target but the Emulator I, whose voices hold no
// level of their own (its amplification named on every key).
std::vector<TinyCase> ShortCases() {
  std::vector<TinyCase> cases;
  for (const TinyCase& c : TinyCases(7, 2))
    if (!c.looped && Targets()[c.target].type != kSamplerEmulatorI) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Zones, ShortSampleZone, ::testing::ValuesIn(ShortCases()),
                         [](const ::testing::TestParamInfo<TinyCase>& info) { return CaseName(info.param); });
INSTANTIATE_TEST_SUITE_P(Zones, RisingSampleZone, ::testing::ValuesIn(TinyCases(5, 3)),
                         [](const ::testing::TestParamInfo<TinyCase>& info) { return CaseName(info.param); });
INSTANTIATE_TEST_SUITE_P(Zones, SilentSampleZone, ::testing::ValuesIn(TinyCases(1)),
                         [](const ::testing::TestParamInfo<TinyCase>& info) { return CaseName(info.param); });

// Samples of 2 and 3 points at 192,000 Hz played once, which keep no frame
// at the one rate of the families that store every sample at it: left out
// on their keys and named as a sample of fewer points is, the rest of their
// presets kept.
std::vector<TinyCase> FramelessCases() {
  std::vector<TinyCase> cases;
  for (TinyCase c : TinyCases(3, 2)) {
    const SamplerType type = Targets()[c.target].type;
    if (c.looped || (type != kSamplerEmulatorI && type != kSamplerEmulatorII && type != kSamplerSp12)) continue;
    c.rate = 192000;
    cases.push_back(c);
  }
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Frameless, TinySampleZone, ::testing::ValuesIn(FramelessCases()),
                         [](const ::testing::TestParamInfo<TinyCase>& info) { return CaseName(info.param); });
INSTANTIATE_TEST_SUITE_P(Frameless, SilentSampleZone, ::testing::ValuesIn(FramelessCases()),
                         [](const ::testing::TestParamInfo<TinyCase>& info) { return CaseName(info.param); });

// A zone of one key that sounds nothing between two that sound, in a kit
// and in a melodic preset: its key plays nothing on the target, or the
// report names what it plays there (a target whose key areas reach over it
// plays a neighbour's voice on it). The zone keeps one point of a longer
// sample by its offsets, or its sample holds one point; it is tuned an
// octave up, so that no neighbour plays its pitch.
struct BetweenCase {
  bool offsets;
  std::size_t target;
};
std::string CaseName(const BetweenCase& c) {
  return std::string(c.offsets ? "OffsetsOfOnePoint" : "SampleOfOnePoint") + Letters(Targets()[c.target].name);
}
void PrintTo(const BetweenCase& c, std::ostream* out) { *out << CaseName(c); }

constexpr int kBelowLow = 36, kBetweenKey = 47, kAboveHigh = 59;

po::Bytes BetweenFont(CallContext& ctx, bool offsets) {
  sf2test::BankBuilder b;
  const int low = b.Sample("LOW", kSinePoints, 100, 1900);
  const int high = b.Sample("HIGH", kSinePoints, 100, 1900);
  const int one = offsets ? b.Sample("ONE", kOffsetSamplePoints, 10, 114) : b.Sample("ONE", 1, 0, 1);
  b.Instrument("KIT");
  b.InstrumentZone({{kSf2OpKeyRange, kBelowLow, kBetweenKey - 1}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, low}});
  std::vector<sf2test::Gen> between{{kSf2OpKeyRange, kBetweenKey, kBetweenKey}, {kSf2OpCoarseTune, 12}};
  if (offsets) between.insert(between.end(), {{kSf2OpStartOffset, 50}, {kSf2OpEndOffset, 51 - kOffsetSamplePoints}});
  between.insert(between.end(), {{kSf2OpSampleModes, 1}, {kSf2OpSampleId, one}});
  b.InstrumentZone(between);
  b.InstrumentZone({{kSf2OpKeyRange, kBetweenKey + 1, kAboveHigh}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, high}});
  b.Preset("KIT", 0, 128);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Preset("KEYS", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const double period = s.name == "HIGH" ? 40 : s.name == "ONE" ? 26 : 50;
    return std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / period));
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

class SilentZoneBetween : public GmAcceptanceTest, public ::testing::WithParamInterface<BetweenCase> {};

TEST_P(SilentZoneBetween, ItsKeyPlaysNothingOrIsNamed) {
  const Target& t = Targets()[GetParam().target];
  const po::Bytes font = BetweenFont(app.ctx, GetParam().offsets);
  ASSERT_FALSE(font.empty());
  const Converted made = Convert(font, t);
  std::map<int, std::array<std::vector<po::Layer>, 88>> played;
  for (const auto& [bank, file] : made.files) {
    const std::string text = drive.ReadHostFile(file);
    const po::Bytes bytes(text.begin(), text.end());
    for (const auto& [number, keys] : PlayedBy(t, bytes, made.names, bank, po::kSound)) {
      const ListedItem* item = made.names.Item(bank, number);
      ASSERT_NE(item, nullptr) << file << " preset " << number << "\n" << made.reportText;
      auto& into = played[item->source];
      for (std::size_t k = 0; k < 88; ++k)
        if (into[k].empty()) into[k] = keys[k];
    }
  }
  for (const int p : {0, 1}) {
    ASSERT_TRUE(played.contains(p)) << "preset " << p << " is not translated\n" << made.reportText;
    // The neighbours play their keys.
    for (const int k : {kBelowLow, kBetweenKey - 1, kBetweenKey + 1, kAboveHigh})
      EXPECT_FALSE(played[p][static_cast<std::size_t>(k - 21)].empty()) << "preset " << p << " key " << k;
    // The left-out line names the key's layer alone, and a level line its
    // level: another zone's voice there, its sample and pitch, is named
    // besides them.
    EXPECT_TRUE(made.names.Names(p, kBetweenKey, kNamedLayers)) << "preset " << p << "\n" << made.reportText;
    EXPECT_TRUE(played[p][static_cast<std::size_t>(kBetweenKey - 21)].empty() ||
                made.names.Names(p, kBetweenKey, kNamedPitch))
        << t.name << ": preset " << p << " key " << kBetweenKey << " plays another zone's voice, unnamed\n"
        << made.reportText;
  }
}

// And judged, for length and level, and on the copy of sines for pitch.
TEST_P(SilentZoneBetween, EveryKeyOffIsNamed) {
  ExpectEveryKeyNamed(BetweenFont(app.ctx, GetParam().offsets), Targets()[GetParam().target], 2);
}

TEST_P(SilentZoneBetween, EveryKeyOutOfTuneIsNamed) {
  const Target& t = Targets()[GetParam().target];
  const po::Bytes font = BetweenFont(app.ctx, GetParam().offsets);
  po::Sf2Records records = po::ReadSf2Records(font, po::kPitch);
  ASSERT_TRUE(records.ok);
  const po::Bytes sines = po::SineCopy(records, {"KIT", "KEYS"});
  records = po::ReadSf2Records(sines, po::kPitch);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(sines, records, t, true, &judged, &report);
  EXPECT_EQ(judged.size(), 2u);
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off in pitch and not named\n"
                                                     << Describe(records, violations, false) << report;
}

std::vector<BetweenCase> BetweenCases() {
  std::vector<BetweenCase> cases;
  for (const bool offsets : {true, false})
    for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({offsets, t});
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Targets, SilentZoneBetween, ::testing::ValuesIn(BetweenCases()),
                         [](const ::testing::TestParamInfo<BetweenCase>& info) { return CaseName(info.param); });

} // namespace
} // namespace qorv
