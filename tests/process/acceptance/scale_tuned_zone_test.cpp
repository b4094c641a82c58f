// SoundFont zones of one sample, at several scale tunings and over several
// key ranges, converted through the screens to the Emulator I: each key a
// zone holds plays at the zone's pitch there (one pitch, the sample's own,
// below a scale tuning of 50; else 100 cents a key from the zone's root) and
// for as long as the sample lasts at that pitch, as the bank's bytes give
// them, wherever the zone's keys begin within the Emulator I's areas. Zones
// that meet where no fixed area boundary lies leave the keys of one of them
// in the other's area: those the report names as out of tune, and no key
// that plays its zone's pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr int kPoints = 4000, kRate = 11025, kPeriod = 50, kRoot = 60;

// A zone's MIDI keys and root; 0-127 is a zone with no key range.
struct Zone {
  int low = 0, high = 127, root = kRoot;
};
struct ZoneCase {
  const char* name;
  int scale;
  std::vector<Zone> zones;
  int played = 24; // the least keys the bank plays of the zones'
  // The most keys that may play another zone's pitch, each named for it in
  // the report: zones that meet where no fixed area boundary lies.
  int named = 0;
};
void PrintTo(const ZoneCase& c, std::ostream* out) { *out << c.name; }

// The bank: a sine of kPeriod points, not looped, root key 60, in one
// instrument of the given zones.
po::Bytes ScaleTunedFont(CallContext& ctx, const ZoneCase& c) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SINE", kPoints, 0, 0);
  b.bank.samples[static_cast<std::size_t>(s)].rate = kRate;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = kRoot;
  b.Instrument("SCALED");
  for (const Zone& z : c.zones) {
    std::vector<sf2test::Gen> gens;
    if (z.low != 0 || z.high != 127) gens.push_back({kSf2OpKeyRange, z.low, z.high});
    if (z.root != kRoot) gens.push_back({kSf2OpOverridingRootKey, z.root});
    gens.insert(gens.end(), {{kSf2OpScaleTuning, c.scale}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, s}});
    b.InstrumentZone(gens);
  }
  b.Preset("SCALED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, kPeriod);
}

class ScaleTunedZone : public GmConversionTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ScaleTunedZone, PlaysEachEmulatorIKeyAtItsPitchForTheSamplesLength) {
  const ZoneCase& c = GetParam();
  const int scale = c.scale;
  const Target& t = Targets()[6];
  ASSERT_EQ(t.type, kSamplerEmulatorI);
  const Converted made = Convert(ScaleTunedFont(app.ctx, c), t);
  ASSERT_EQ(made.files.size(), 1u) << made.reportText;
  const std::string text = drive.ReadHostFile(made.files.begin()->second);
  const std::vector<po::PlayedPreset> sounds = po::EmuIPresets(po::Bytes(text.begin(), text.end()), 0);
  const double ownHz = static_cast<double>(kRate) / kPeriod, ownSeconds = static_cast<double>(kPoints) / kRate;
  // The lines of the report that name the key for its pitch, and say so:
  // a key that plays another zone's pitch is named as out of tune.
  const auto namedBy = [&](int midi, const char* words) {
    const auto found = made.names.named.find(0);
    return found != made.names.named.end() &&
           std::any_of(found->second.begin(), found->second.end(), [&](const testing::NamedRange& n) {
             return (n.kinds & testing::kNamedPitch) != 0 && n.low <= midi && midi <= n.high &&
                    n.line.find(words) != std::string::npos;
           });
  };
  const auto namedForPitch = [&](int midi) { return namedBy(midi, "Transposition"); };
  int keys = 0, named = 0;
  std::string off, namedInTune;
  for (const po::PlayedPreset& sound : sounds)
    for (std::size_t k = 0; k < sound.keys.size(); ++k)
      for (const po::Layer& l : sound.keys[k]) {
        const int midi = static_cast<int>(k) + 21;
        const auto zone = std::find_if(c.zones.begin(), c.zones.end(),
                                       [&](const Zone& z) { return z.low <= midi && midi <= z.high; });
        // A key of the area that the source leaves silent plays what it may.
        if (zone == c.zones.end()) continue;
        const double cents = scale < 50 ? 0 : 100.0 * (midi - zone->root);
        const double wantHz = ownHz * std::pow(2.0, cents / 1200), wantSeconds = ownSeconds / std::pow(2.0, cents / 1200);
        const double pitch = 1200 * std::log2(l.hz / wantHz), seconds = po::Seconds(l);
        ++keys;
        if (std::abs(pitch) <= 20 && std::abs(seconds / wantSeconds - 1) <= 0.03) {
          // Only the keys that play off are named for their key assignment.
          if (namedBy(midi, "key assignment") || namedBy(midi, "Key assignment")) namedInTune += Format(" %d", midi);
          continue;
        }
        if (namedForPitch(midi) && ++named <= c.named) continue;
        off += Format(" key %d: %.0f cents off, %.3f s for %.3f s\n", midi, pitch, seconds, wantSeconds);
      }
  // The one sample fills the lower sound; the report names the upper's keys.
  EXPECT_GE(keys, c.played) << "the keys of a sound play\n" << made.reportText;
  EXPECT_EQ(off, "") << c.name << "\n" << made.reportText;
  EXPECT_EQ(namedInTune, "") << c.name << ": keys named for their key assignment that play their zone's pitch\n"
                             << made.reportText;
}

INSTANTIATE_TEST_SUITE_P(
    ScaleTunings, ScaleTunedZone,
    ::testing::Values(ZoneCase{"Scale0", 0, {Zone{}}}, ZoneCase{"Scale20", 20, {Zone{}}},
                      ZoneCase{"Scale40", 40, {Zone{}}}, ZoneCase{"Scale100", 100, {Zone{}}},
                      // Key runs that begin inside an Emulator I area.
                      ZoneCase{"Scale0Keys40To70", 0, {Zone{40, 70, 60}}, 20},
                      ZoneCase{"Scale0Keys50To52", 0, {Zone{50, 52, 60}}, 3},
                      ZoneCase{"Scale0Key64", 0, {Zone{64, 64, 60}}, 1},
                      ZoneCase{"Scale0TwoZones", 0, {Zone{30, 50, 40}, Zone{51, 80, 70}}, 12},
                      ZoneCase{"Scale100Keys40To70", 100, {Zone{40, 70, 60}}, 20},
                      // Zones side by side: where they meet inside a fixed
                      // area, that area's keys of the other zone are named.
                      ZoneCase{"Scale100TwoZones", 100, {Zone{30, 50, 40}, Zone{51, 80, 70}}, 12, 3},
                      ZoneCase{"Scale100TwoZonesMeetAt48", 100, {Zone{30, 47, 40}, Zone{48, 80, 70}}, 24},
                      ZoneCase{"Scale100TwoZonesMeetAt60", 100, {Zone{30, 59, 40}, Zone{60, 80, 70}}, 24},
                      ZoneCase{"Scale100ThreeZones", 100, {Zone{30, 43, 40}, Zone{44, 51, 48}, Zone{52, 80, 70}}, 24},
                      ZoneCase{"Scale100ThreeZonesMeetAt50", 100, {Zone{30, 45, 40}, Zone{46, 50, 48}, Zone{51, 80, 70}}, 12, 6}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
