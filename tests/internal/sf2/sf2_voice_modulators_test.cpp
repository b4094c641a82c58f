#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "internal/sf2/sf2_voice_modulators.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using Counted = Sf2VoiceModulatorMemo::Counted;
using Key = Sf2VoiceModulatorMemo::Key;

Sf2Bank ThreeZoneBank(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  for (int i = 0; i < 3; ++i) b.InstrumentZone({{kSf2OpKeyRange, 40 * i, 40 * i + 39}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  return b.Finish(ctx);
}

// The amounts of a zone's kept modulators, or {-1} where it has none kept.
std::vector<std::int32_t> AmountsOf(const Sf2VoiceModulatorMemo& memo, const Key& zone) {
  std::span<const Counted> counted;
  if (!memo.Find(zone, counted)) return {-1};
  std::vector<std::int32_t> amounts;
  for (const Counted& m : counted) amounts.push_back(m.amount);
  return amounts;
}

// Zones kept under many presets (past the few a zone keeps in place), with
// numbers out of the bank's, kept twice: each finds what it kept first, in
// the memo and in one adopting it, where the adopter's own zones keep theirs.
TEST(Sf2VoiceModulatorMemo, EachZoneFindsWhatItKeptFirst) {
  CallContext ctx;
  const Sf2Bank bank = ThreeZoneBank(ctx);
  Sf2GeneratorMemo generators(bank);
  std::vector<Key> zones;
  for (int preset = 0; preset < 6; ++preset) zones.push_back({preset, 0, 1, preset});
  for (const int zone : {-1, 0, 2, 3, 70000}) zones.push_back({0, 0, zone, 1});
  zones.push_back({5, 0, 1, 4}); // the last preset's zone through another preset zone
  std::vector<std::vector<std::int32_t>> want;
  {
    Sf2VoiceModulatorMemo memo(generators.Pass());
    Sf2VoiceModulatorMemo adopter(generators.Pass());
    const std::vector<Counted> own{{.amount = 7}};
    adopter.Keep(zones[1], adopter.Add(own));
    for (std::size_t i = 0; i < zones.size(); ++i) {
      std::vector<Counted> counted(i % 3, Counted{});
      for (std::size_t m = 0; m < counted.size(); ++m) counted[m].amount = static_cast<std::int32_t>(10 * i + m);
      memo.Keep(zones[i], memo.Add(counted));
      const std::vector<Counted> later{{.amount = -5}};
      memo.Keep(zones[i], memo.Add(later));
      std::vector<std::int32_t> amounts;
      for (const Counted& m : counted) amounts.push_back(m.amount);
      want.push_back(amounts);
    }
    EXPECT_EQ(AmountsOf(memo, {6, 0, 1, 6}), std::vector<std::int32_t>{-1});
    EXPECT_EQ(AmountsOf(memo, {0, 1, 1, 0}), std::vector<std::int32_t>{-1});
    adopter.Adopt(memo);
    for (std::size_t i = 0; i < zones.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "zone " << i);
      EXPECT_EQ(AmountsOf(memo, zones[i]), want[i]);
      EXPECT_EQ(AmountsOf(adopter, zones[i]), i == 1 ? std::vector<std::int32_t>{7} : want[i]);
    }
  }
}

// A lasting list's modulators are known again by its number only under the
// memo it lasts in: another memo numbers its own lists.
TEST(Sf2VoiceModulatorMemo, ListsAreKnownOnlyUnderTheirMemo) {
  CallContext ctx;
  const Sf2Bank bank = ThreeZoneBank(ctx);
  Sf2GeneratorMemo generators(bank);
  Sf2VoiceModulatorMemo memo(generators.Pass());
  constexpr std::uint32_t list = 5;
  const std::vector<Counted> counted{{.amount = 3}};
  const Sf2VoiceModulatorMemo::ListKept kept{.counted = memo.Add(counted)};
  Sf2VoiceModulatorMemo::ListKept found;
  {
    Sf2GeneratorMemo nested(bank);
    memo.KeepList(&nested, list, kept);
    EXPECT_FALSE(memo.FindList(&nested, list, found));
  }
  EXPECT_FALSE(memo.FindList(&generators, list, found));
  memo.KeepList(&generators, list, kept);
  ASSERT_TRUE(memo.FindList(&generators, list, found));
  EXPECT_EQ(memo.Kept(found.counted).front().amount, 3);
  {
    Sf2GeneratorMemo nested(bank);
    EXPECT_FALSE(memo.FindList(&nested, list, found));
  }
}

} // namespace
} // namespace qorv
