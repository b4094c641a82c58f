// SoundFont zones of one sample a key wide, every fourth one tuned 19-21
// cents apart from those beside it, converted through the screens to the
// Emulator I: its fixed areas play such a key with the voice of another
// zone, at that zone's pitch as the area's pitch words and points give it.
// Each key further than 20 cents from its own zone's pitch, as the bank's
// bytes give it, is named for its pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/fluid_levels.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

constexpr int kTunedRate = 11025, kTunedPeriod = 50, kTunedRoot = 60;

struct TunedKeysCase {
  const char* name;
  int points, loopStart, loopEnd; // a loop of 0 0: played once
  int cents;                      // the one-key zones' fine tune
};
void PrintTo(const TunedKeysCase& c, std::ostream* out) { *out << c.name; }

// Whether a key's zone is tuned by the case's cents.
bool TunedKey(int midi) { return midi % 4 == 1; }

// One instrument of a zone a key over keys 36-83, the sine at its own
// tuning, every fourth key (37, 41, ...) tuned by the case's cents.
po::Bytes TunedKeysFont(CallContext& ctx, const TunedKeysCase& c) {
  sf2test::BankBuilder b;
  const int s = b.Sample("SINE", static_cast<std::uint32_t>(c.points), c.loopStart, c.loopEnd);
  b.bank.samples[static_cast<std::size_t>(s)].rate = kTunedRate;
  b.bank.samples[static_cast<std::size_t>(s)].rootKey = kTunedRoot;
  const int modes = c.loopEnd > c.loopStart ? 1 : 0;
  b.Instrument("TUNED");
  for (int key = 36; key <= 83; ++key)
    b.InstrumentZone({{kSf2OpKeyRange, key, key}, {kSf2OpFineTune, TunedKey(key) ? c.cents : 0}, {kSf2OpSampleModes, modes},
                      {kSf2OpSampleId, s}});
  b.Preset("TUNED", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return SineImage(ctx, b, kTunedPeriod);
}

class TunedKeyArea : public GmConversionTest, public ::testing::WithParamInterface<TunedKeysCase> {};

TEST_P(TunedKeyArea, NamesEachEmulatorIKeyOffItsZonesPitch) {
  const TunedKeysCase& c = GetParam();
  const Target& t = Targets()[6];
  ASSERT_EQ(t.type, kSamplerEmulatorI);
  const Converted made = Convert(TunedKeysFont(app.ctx, c), t);
  ASSERT_EQ(made.files.size(), 1u) << made.reportText;
  const std::string text = drive.ReadHostFile(made.files.begin()->second);
  const std::vector<po::PlayedPreset> sounds = po::EmuIPresets(po::Bytes(text.begin(), text.end()), 0);
  const auto namedForPitch = [&](int midi) {
    const auto found = made.names.named.find(0);
    return found != made.names.named.end() &&
           std::any_of(found->second.begin(), found->second.end(), [&](const testing::NamedRange& n) {
             return (n.kinds & testing::kNamedPitch) != 0 && n.low <= midi && midi <= n.high;
           });
  };
  const double ownHz = static_cast<double>(kTunedRate) / kTunedPeriod;
  int keys = 0, tuned = 0;
  std::string unnamed;
  for (const po::PlayedPreset& sound : sounds)
    for (std::size_t k = 0; k < sound.keys.size(); ++k)
      for (const po::Layer& l : sound.keys[k]) {
        const int midi = static_cast<int>(k) + 21;
        if (midi < 36 || midi > 83) continue;
        const bool own = TunedKey(midi);
        const double wantHz = ownHz * std::pow(2.0, (100.0 * (midi - kTunedRoot) + (own ? c.cents : 0)) / 1200);
        const double off = 1200 * std::log2((c.loopEnd > c.loopStart ? l.loopHz : l.hz) / wantHz);
        ++keys;
        tuned += own ? 1 : 0;
        if (std::abs(off) > 20 && !namedForPitch(midi)) unnamed += Format(" key %d: %.2f cents\n", midi, off);
      }
  EXPECT_GE(keys, 40) << made.reportText;
  EXPECT_GE(tuned, 12) << made.reportText;
  EXPECT_EQ(unnamed, "") << c.name << ": keys off their zone's pitch, not named\n" << made.reportText;
}

INSTANTIATE_TEST_SUITE_P(
    OneKeyZones, TunedKeyArea,
    ::testing::Values(TunedKeysCase{"Once19Down", 4000, 0, 0, -19}, TunedKeysCase{"Once20Down", 4000, 0, 0, -20},
                      TunedKeysCase{"Once20Up", 4000, 0, 0, 20}, TunedKeysCase{"Once21Up", 4000, 0, 0, 21},
                      // A loop of 3 periods at 11,025 Hz comes to 377.9 points at
                      // the Emulator I's rate: taken at a rate that makes it whole.
                      TunedKeysCase{"Looped20Down", 4000, 1000, 1150, -20},
                      TunedKeysCase{"Looped20Up", 4000, 1000, 1150, 20}),
    [](const ::testing::TestParamInfo<TunedKeysCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
