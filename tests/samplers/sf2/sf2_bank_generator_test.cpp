// The General MIDI shape's banks: those of the stereo voices' seeds play
// their pairs as real banks do, those of the whole zones' seeds carry
// global zones, preset generators and stacked zones, and the banks of the
// seeds below each are the bytes they always were (the seeds the long runs
// and CI judge).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/pitch/key_pitch_oracle.h"
#include "samplers/sf2/sf2_bank_generator.h"

namespace qorv {
namespace {

namespace po = pitchoracle;

std::uint64_t Fnv(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const std::uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

TEST(GmLikeGenerator, SeedsBelowTheStereoVoicesMakeTheirBanksAsBefore) {
  CallContext ctx;
  struct Known {
    std::uint64_t seed, hash;
  };
  for (const Known& k : {Known{107, 11854787870775534470ull}, Known{1926, 5809033835390888727ull},
                        Known{14340, 2397865963508143137ull}, Known{999999, 6335282662537833807ull}})
    EXPECT_EQ(Fnv(sf2test::GenerateGmLikeSf2(ctx, k.seed).bytes), k.hash) << "seed " << k.seed;
}

TEST(GmLikeGenerator, SeedsBelowTheWholeZonesMakeTheirBanksAsBefore) {
  CallContext ctx;
  struct Known {
    std::uint64_t seed, hash;
  };
  for (const Known& k : {Known{1000000, 14872620665906368733ull}, Known{1000300, 11241996355477197310ull},
                        Known{1999999, 5756947194836055412ull}})
    EXPECT_EQ(Fnv(sf2test::GenerateGmLikeSf2(ctx, k.seed).bytes), k.hash) << "seed " << k.seed;
}

// The banks of the whole zones' seeds hold, over a few seeds, each of what
// users' banks carry beyond the zones of a sample each: global zones of
// instruments and presets, preset zones that tune, attenuate, pan and
// narrow, zones stacked on the same keys, fixed keys and velocities,
// scale tunings other than 100, sustains.
TEST(GmLikeGenerator, WholeZonesCarryGlobalZonesPresetGeneratorsAndStacks) {
  CallContext ctx;
  std::map<std::string, int> seen;
  for (std::uint64_t seed = sf2test::kWholeZoneSeeds; seed < sf2test::kWholeZoneSeeds + 12; ++seed) {
    const sf2test::GeneratedSf2 made = sf2test::GenerateGmLikeSf2(ctx, seed);
    const po::Bytes bytes(made.bytes.begin(), made.bytes.end());
    const po::Sf2Records f = po::ReadSf2Records(bytes, po::kPitch);
    ASSERT_TRUE(f.ok) << "seed " << seed;
    const auto ops = [](const std::vector<std::pair<int, int>>& bags, const std::vector<std::pair<int, int>>& gens, int z) {
      std::map<int, int> out;
      for (int g = bags[static_cast<std::size_t>(z)].first; g < bags[static_cast<std::size_t>(z) + 1].first; ++g)
        out[gens[static_cast<std::size_t>(g)].first] = gens[static_cast<std::size_t>(g)].second;
      return out;
    };
    for (std::size_t i = 0; i + 1 < f.instruments.size(); ++i) {
      std::map<int, int> zonesOfRange; // key ranges of mono zones without a velocity range
      for (int z = f.instruments[i].firstBag; z < f.instruments[i + 1].firstBag; ++z) {
        const std::map<int, int> g = ops(f.instrumentBags, f.instrumentGens, z);
        if (!g.contains(kSf2OpSampleId)) {
          seen["instrument global"] += z == f.instruments[i].firstBag;
          continue;
        }
        // (A stereo voice's two sides are no stack.)
        const bool mono = f.samples.at(static_cast<std::size_t>(g.at(kSf2OpSampleId) & 0xFFFF)).type == 1;
        if (mono && !g.contains(kSf2OpVelRange) && g.contains(kSf2OpKeyRange) && ++zonesOfRange[g.at(kSf2OpKeyRange)] == 2)
          seen["stacked"]++;
        seen["fixed key"] += g.contains(kSf2OpKeynum);
        seen["fixed velocity"] += g.contains(kSf2OpVelocity);
        seen["scale tuning"] += g.contains(kSf2OpScaleTuning) && g.at(kSf2OpScaleTuning) != 100;
        seen["sustain"] += g.contains(kSf2OpSustainVolEnv);
      }
    }
    for (std::size_t p = 0; p + 1 < f.presets.size(); ++p)
      for (int z = f.presets[p].firstBag; z < f.presets[p + 1].firstBag; ++z) {
        const std::map<int, int> g = ops(f.presetBags, f.presetGens, z);
        if (!g.contains(kSf2OpInstrument)) {
          seen["preset global"] += z == f.presets[p].firstBag;
          continue;
        }
        for (const int op : {kSf2OpCoarseTune, kSf2OpFineTune, kSf2OpPan, kSf2OpVelRange, kSf2OpSustainVolEnv})
          seen[Format("preset %d", op)] += g.contains(op);
        seen["preset keys"] += g.contains(kSf2OpKeyRange) && f.presets[p + 1].firstBag - f.presets[p].firstBag == 1;
      }
  }
  for (const char* what : {"instrument global", "stacked", "fixed key", "fixed velocity", "scale tuning", "sustain",
                           "preset global", "preset 51", "preset 52", "preset 17", "preset 44", "preset 37", "preset keys"})
    EXPECT_GT(seen[what], 0) << what;
}

// A zone's generators, its sample and pan apart.
std::vector<std::pair<int, int>> Settings(const po::Sf2Records& f, int zone, int* sample, int* pan) {
  std::vector<std::pair<int, int>> out;
  for (int g = f.instrumentBags[static_cast<std::size_t>(zone)].first; g < f.instrumentBags[static_cast<std::size_t>(zone) + 1].first; ++g) {
    const auto [op, amount] = f.instrumentGens[static_cast<std::size_t>(g)];
    if (op == kSf2OpSampleId) *sample = amount & 0xFFFF;
    else if (op == kSf2OpPan) *pan = static_cast<std::int16_t>(amount);
    else out.emplace_back(op, amount);
  }
  return out;
}

TEST(GmLikeGenerator, StereoVoicesPlayBothSidesOfAPairPannedApart) {
  CallContext ctx;
  for (std::uint64_t seed = sf2test::kStereoVoiceSeeds; seed < sf2test::kStereoVoiceSeeds + 4; ++seed) {
    const sf2test::GeneratedSf2 made = sf2test::GenerateGmLikeSf2(ctx, seed);
    const po::Bytes bytes(made.bytes.begin(), made.bytes.end());
    const po::Sf2Records f = po::ReadSf2Records(bytes, po::kPitch);
    ASSERT_TRUE(f.ok) << "seed " << seed;
    int voices = 0;
    for (std::size_t i = 0; i + 1 < f.instruments.size(); ++i)
      for (int z = f.instruments[i].firstBag; z < f.instruments[i + 1].firstBag; ++z) {
        int s = -1, other = -1, pan = 0, otherPan = 0;
        const auto mine = Settings(f, z, &s, &pan);
        // Every zone of a pair's side is its right side's, the next its left's.
        if (s < 0 || f.samples[static_cast<std::size_t>(s)].type == 1) continue;
        ASSERT_LT(z + 1, f.instruments[i + 1].firstBag) << "seed " << seed << " zone " << z;
        const auto next = Settings(f, z + 1, &other, &otherPan);
        const po::Sf2Records::Sample& right = f.samples[static_cast<std::size_t>(s)];
        ASSERT_EQ(right.type, 2) << "seed " << seed << " zone " << z;
        ASSERT_GE(other, 0);
        const po::Sf2Records::Sample& left = f.samples[static_cast<std::size_t>(other)];
        EXPECT_EQ(right.link, other);
        EXPECT_EQ(left.link, s);
        EXPECT_EQ(left.type, 4);
        ++voices, ++z;
        EXPECT_EQ(mine, next) << "seed " << seed << " zone " << z;
        EXPECT_EQ(pan, 500);
        EXPECT_EQ(otherPan, -500);
        ASSERT_EQ(left.end - left.start, right.end - right.start);
        // The left side follows the right a few points later, no louder.
        const auto point = [&](const po::Sf2Records::Sample& x, std::uint32_t k) {
          return static_cast<std::int16_t>(po::Le(bytes, f.pointsAt + 2 * (x.start + k), 2));
        };
        bool follows = false;
        for (std::uint32_t delay = 0; delay <= 3 && !follows; ++delay) {
          follows = true;
          for (std::uint32_t k = delay; k < left.end - left.start && follows; ++k) {
            const int l = point(left, k), r = point(right, k - delay);
            follows = l * r >= 0 && std::abs(l) <= std::abs(r);
          }
        }
        EXPECT_TRUE(follows) << "seed " << seed << " samples " << s << ", " << other;
      }
    EXPECT_GT(voices, 0) << "seed " << seed << ": " << made.shapes;
  }
}

} // namespace
} // namespace qorv
