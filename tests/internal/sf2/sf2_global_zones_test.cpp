/*
 * Checks how instruments' zones are rewritten when generators and modulators they share are
 * gathered into a global zone. Each case builds a small bank in memory, finishes it, runs
 * BuildSf2GlobalInstrumentZones on it in place, and then reads the zones back. The generator tests
 * look at where each value ended up, while the modulator test compares only what each zone would
 * play, wherever the value is stored.
 */
#include "internal/sf2/sf2_global_zones.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;
using sf2test::Gen;

struct GlobalZones : ::testing::Test {
  // Used for both finishing the bank and rewriting it; googletest constructs a new fixture, and so
  // a new context, for each test.
  CallContext ctx;
  // The generators of a zone by operator (-1 when absent).
  static std::int32_t Amount(const Sf2Bank& bank, const Sf2Zone& z, int op) {
    for (std::int32_t g = 0; g < z.generatorCount; ++g) {
      const Sf2Generator& gen = bank.instrumentGenerators[static_cast<std::size_t>(z.firstGenerator + g)];
      // The first match wins. For a range operator the amount compares equal to the low end, so
      // keys 30 to 39 read as 30.
      if (gen.op == op) return gen.amount;
    }
    return -1;
  }
  // Makes one zone per cutoff, zone k on keys k*10 to k*10+9, so the key ranges differ even where
  // all else is equal. A velocities list shorter than cutoffs leaves the later zones without a
  // velocity range.
  Sf2Bank Build(const std::vector<int>& cutoffs, const std::vector<std::pair<int, int>>& velocities = {}) {
    BankBuilder b;
    b.Sample("S", 1000, 0, 500);
    b.Instrument("I");
    for (std::size_t k = 0; k < cutoffs.size(); ++k) {
      std::vector<Gen> gens{{kSf2OpKeyRange, static_cast<int>(k * 10), static_cast<int>(k * 10 + 9)}};
      if (k < velocities.size()) gens.push_back({kSf2OpVelRange, velocities[k].first, velocities[k].second});
      gens.push_back({kSf2OpInitialFilterFc, cutoffs[k]});
      gens.push_back({kSf2OpSampleModes, 3});
      gens.push_back({kSf2OpPan, 0}); // the default: dropped
      gens.push_back({kSf2OpSampleId, 0});
      b.InstrumentZone(gens);
    }
    b.Finish(ctx);
    Sf2InstrumentItemCounts counts;
    const ResultRecord r = BuildSf2GlobalInstrumentZones(ctx, b.bank, counts, {});
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(r.ok()) << r.text;
    return b.bank;
  }
};

TEST_F(GlobalZones, SharedValuesMoveDefaultsGoOthersStay) {
  const Sf2Bank bank = Build({8000, 8000, 9000, 8000});
  // Four built zones plus the global one, which comes first, so built zone k is now at index k+1.
  ASSERT_EQ(bank.instrumentZones.size(), 5u);
  const Sf2Zone& global = bank.instrumentZones[0];
  EXPECT_EQ(global.isGlobal, 1);
  EXPECT_EQ(Amount(bank, global, kSf2OpInitialFilterFc), 8000);
  EXPECT_EQ(Amount(bank, global, kSf2OpSampleModes), -1); // sample modes stay with their zones
  EXPECT_EQ(Amount(bank, bank.instrumentZones[1], kSf2OpSampleModes), 3);
  // The shared 8000 now sits in the global zone only; the third built zone keeps its 9000 to
  // override it.
  EXPECT_EQ(Amount(bank, bank.instrumentZones[1], kSf2OpInitialFilterFc), -1);
  EXPECT_EQ(Amount(bank, bank.instrumentZones[3], kSf2OpInitialFilterFc), 9000);
  for (const Sf2Zone& z : bank.instrumentZones) EXPECT_EQ(Amount(bank, z, kSf2OpPan), -1);
  // Key ranges and samples stay in every zone.
  EXPECT_EQ(Amount(bank, bank.instrumentZones[4], kSf2OpKeyRange), 30);
  // Here 0 is the sample's number, distinct from the -1 of an absent generator.
  EXPECT_EQ(Amount(bank, bank.instrumentZones[4], kSf2OpSampleId), 0);
  EXPECT_EQ(bank.instruments[0].firstZone, 0);
  EXPECT_EQ(bank.instruments[0].zoneCount, 5);
}

TEST_F(GlobalZones, TwoZonesKeepTheirOwnValues) {
  const Sf2Bank bank = Build({8000, 8000});
  // With just two zones no global zone is added, though both hold the same cutoff.
  ASSERT_EQ(bank.instrumentZones.size(), 2u);
  for (const Sf2Zone& z : bank.instrumentZones) {
    EXPECT_EQ(z.isGlobal, 0);
    EXPECT_EQ(Amount(bank, z, kSf2OpInitialFilterFc), 8000);
    EXPECT_EQ(Amount(bank, z, kSf2OpSampleModes), 3);
  }
}

TEST_F(GlobalZones, VelocityRangesStayLocal) {
  const Sf2Bank bank = Build({8000, 8000, 8000}, {{0, 63}, {0, 63}, {0, 63}});
  ASSERT_EQ(bank.instrumentZones.size(), 4u);
  EXPECT_EQ(Amount(bank, bank.instrumentZones[0], kSf2OpVelRange), -1);
  // The 0 is the low end of 0 to 63, so the range is still present.
  for (std::size_t z = 1; z < 4; ++z) EXPECT_EQ(Amount(bank, bank.instrumentZones[z], kSf2OpVelRange), 0) << z;
}

// The amount a zone's modulator of the routing plays with: its own where it
// holds one, else the global zone's, else the format's default (0 for none).
std::int32_t PlayedModulatorAmount(const Sf2Bank& bank, std::size_t zone, std::uint16_t source, int destination,
                                   std::int32_t fallback) {
  // An optional keeps a modulator held with amount 0, which switches the routing off, apart from
  // one not held at all.
  const auto own = [&](const Sf2Zone& z) -> std::optional<std::int32_t> {
    for (std::int32_t m = 0; m < z.modulatorCount; ++m) {
      const Sf2Modulator& mod = bank.instrumentModulators[static_cast<std::size_t>(z.firstModulator + m)];
      // The low byte comes first: 0x0502 matches rawLow 0x02 and rawHigh 0x05.
      if (mod.destination == destination && (mod.source.rawLow | mod.source.rawHigh << 8) == source) return mod.amount;
    }
    return std::nullopt;
  };
  if (const auto local = own(bank.instrumentZones[zone])) return *local;
  if (bank.instrumentZones[0].isGlobal == 1)
    if (const auto global = own(bank.instrumentZones[0])) return *global;
  return fallback;
}

// Zones that hold a modulator twice count once: two zones of three that
// each hold a switched-off velocity to level twice moved it into the
// global zone, and the third, at the default, played no velocity.
TEST_F(GlobalZones, AModulatorMovesOnlyWhereEveryZoneHoldsIt) {
  constexpr std::uint16_t kVelocityToLevel = 0x0502;
  struct Case {
    std::vector<int> twice; // per zone: 1 holds the switched-off modulator twice, 0 the default once
    std::vector<std::int32_t> played; // per zone
  };
  // In the mixed cases the doubled records add up to the number of zones: {0, 1, 1} has four in
  // three zones, {0, 0, 1, 1} four in four. Counting records instead of zones would therefore take
  // the modulator as held everywhere. In the last case every zone does hold it, so all play 0
  // either way.
  const std::vector<Case> cases{
      {{0, 1, 1}, {960, 0, 0}},
      {{0, 0, 1, 1}, {960, 960, 0, 0}},
      {{0, 0, 0, 1, 1, 1}, {960, 960, 960, 0, 0, 0}},
      {{1, 1, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    BankBuilder b;
    b.Sample("S", 1000, 0, 500);
    b.Instrument("I");
    for (std::size_t k = 0; k < c.twice.size(); ++k) {
      std::vector<sf2test::Mod> mods{{kVelocityToLevel, kSf2OpInitialAttenuation, c.twice[k] == 1 ? 0 : 960}};
      if (c.twice[k] == 1) mods.push_back(mods.front());
      b.InstrumentZone({{kSf2OpKeyRange, static_cast<int>(k * 10), static_cast<int>(k * 10 + 9)}, {kSf2OpSampleId, 0}}, mods);
    }
    b.Finish(ctx);
    Sf2InstrumentItemCounts counts;
    const ResultRecord r = BuildSf2GlobalInstrumentZones(ctx, b.bank, counts, {});
    ASSERT_TRUE(r.ok()) << r.text;
    std::vector<std::int32_t> played;
    // Skipping the global zone keeps played lined up with the case's zones, whether or not one was
    // added.
    for (std::size_t z = 0; z < b.bank.instrumentZones.size(); ++z)
      if (b.bank.instrumentZones[z].isGlobal == 0)
        played.push_back(PlayedModulatorAmount(b.bank, z, kVelocityToLevel, kSf2OpInitialAttenuation, 960));
    EXPECT_EQ(played, c.played) << c.twice.size() << " zones";
  }
}

} // namespace
} // namespace qorv
