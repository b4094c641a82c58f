/*
 * Builds small SF2 banks in memory and checks the generators, modulators, key ranges, key maps,
 * item lists and orders that the navigation functions give for their zones. A test that needs a
 * bank adds samples, instruments, presets and zones in file order, calls Finish, and in some cases
 * then damages statuses, links or amounts directly in the bank. Many tests put one question twice,
 * once to a plain bank or a copy of it and once through an Sf2GeneratorMemo made for the bank
 * itself, and both answers have to agree, failures included. The memo is made after such damage,
 * so that both ways read the same bank. Figures worked by hand stand beside the comparisons, since
 * two ways could agree on a wrong answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "samplers/sf2/sf2_arrange.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_item_lists.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_limits.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_queries.h"
#include "samplers/sf2/sf2_sample_settings.h"
#include "samplers/sf2/sf2_units.h"
#include "samplers/sf2/sf2_zone_pairs.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;
using sf2test::Gen;

// The test framework makes a new fixture for each test, so numbering starts again at 0 and a link
// such as {kSf2OpInstrument, 0} can be written as a plain number. Zones are numbered through the
// whole bank at their level, not within their owner: the first zone of a second instrument follows
// the last zone of the first.
struct Navigation : ::testing::Test {
  CallContext ctx;
  BankBuilder b;
  // Collects the zone's whole table and picks one operator out of it, with the second amount where
  // the caller gives a place for it. EXPECT is used because the framework's fatal ASSERT is
  // limited to functions that return nothing.
  int Effective(int zone, int preset, int instrument, int op, int* amount2 = nullptr) {
    Sf2GeneratorList table;
    // The question names no preset zone and leaves apply at its default, which lets the global
    // zones take part and, for a preset of 0 or more, the preset level too. That is how 12 becomes
    // 14 in the first test.
    EXPECT_TRUE(CollectSf2ZoneGenerators(ctx, b.bank, table,
                                         {.zone = zone, .preset = preset, .instrument = instrument}, 'I')
                    .ok());
    // The table is indexed by operator number and operator[] checks nothing, so op has to be an
    // operator the table holds.
    if (amount2 != nullptr) *amount2 = table[static_cast<std::size_t>(op)].amount2;
    return table[static_cast<std::size_t>(op)].amount;
  }
  // The level is 'I' for an instrument's zone and 'P' for a preset's. With a preset of -1 the
  // instrument zone's own range comes back. A range with no key left is a success that gives -1
  // and -1, so it is told by the numbers and not by the result.
  std::pair<int, int> Range(int zone, char level, int preset, int instrument) {
    int low = 0, high = 0;
    EXPECT_TRUE(GetSf2ZoneKeyRange(ctx, &low, &high, b.bank, zone, level, preset, instrument).ok());
    return {low, high};
  }
};

// Follows one zone through both levels. The instrument's global zone sets a coarse tune of 12,
// which the local zone takes over. P's linking zone adds 2 and makes 14, and Q's global zone adds
// 5 and makes 17. The attenuation of 300 with Q's -200 gives 100.
TEST_F(Navigation, GlobalZonesAndThePresetLevelAdd) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpCoarseTune, 12}});
  const int zone = b.InstrumentZone({{kSf2OpKeyRange, 36, 72}, {kSf2OpInitialAttenuation, 300}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 48, 96}, {kSf2OpCoarseTune, 2}, {kSf2OpInstrument, 0}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpCoarseTune, 5}, {kSf2OpInitialAttenuation, -200}});
  b.PresetZone({{kSf2OpKeyRange, 80, 96}, {kSf2OpInstrument, 0}});
  b.Finish(ctx);
  EXPECT_EQ(Effective(zone, -1, 0, kSf2OpCoarseTune), 12);
  EXPECT_EQ(Effective(zone, 0, 0, kSf2OpCoarseTune), 14);
  EXPECT_EQ(Effective(zone, 1, 0, kSf2OpCoarseTune), 17);
  EXPECT_EQ(Effective(zone, 1, 0, kSf2OpInitialAttenuation), 100) << "a preset offset may lower";
  // 36 to 72 cut by P's 48 to 96 leaves 48 to 72. Q's linking zone allows 80 to 96, which shares
  // no key with 36 to 72, hence -1 and -1 on the next line.
  EXPECT_EQ(Range(zone, 'I', 0, 0), std::make_pair(48, 72));
  EXPECT_EQ(Range(zone, 'I', 1, 0), std::make_pair(-1, -1));
  EXPECT_EQ(Range(zone, 'I', -1, -1), std::make_pair(36, 72));
  Sf2GeneratorList alone;
  // With apply at 0 the zone stands alone. The coarse tune of 12 belongs to the global zone, so
  // this table shows the default of 0, and the filter cutoff, which no zone sets, shows its
  // default of 13500.
  ASSERT_TRUE(CollectSf2ZoneGenerators(ctx, b.bank, alone, {.zone = zone, .apply = 0}, 'I').ok());
  EXPECT_EQ(alone[kSf2OpCoarseTune].amount, 0);
  EXPECT_EQ(alone[kSf2OpInitialFilterFc].amount, 13500);
}

// Puts 147 questions to one memo in three passes: a grid of three zones, three presets, two
// instruments, four preset zones and two forms, and three questions more. Each answer is compared
// with one collected from a copy of the bank, first as a whole table and then operator by
// operator.
TEST_F(Navigation, AMemoGivesTheTablesMadeWithoutIt) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpCoarseTune, 12}, {kSf2OpInitialAttenuation, 1500}});
  const int low = b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpPan, 400}, {kSf2OpSampleId, s}});
  const int high = b.InstrumentZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpInitialAttenuation, 300}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpCoarseTune, 5}, {kSf2OpPan, 900}});
  const int first = b.PresetZone({{kSf2OpKeyRange, 48, 96}, {kSf2OpInitialAttenuation, -200}, {kSf2OpInstrument, 0}});
  const int second = b.PresetZone({{kSf2OpKeyRange, 0, 40}, {kSf2OpCoarseTune, -7}, {kSf2OpInstrument, 0}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  // The fields are filled by position in the push_back calls below, so their order matters. Level
  // and form are both chars, and exchanging them would still compile.
  struct Ask {
    int zone, preset, instrument, apply, presetZone;
    char level, form;
  };
  std::vector<Ask> asks;
  // Zone 0 is the instrument's global zone. Preset zone -1 leaves the choice of a linking zone to
  // the function, first and second belong to P, and 99 does not exist. Under Q or under no preset
  // the grid therefore also names preset zones that do not fit.
  for (const int zone : {0, low, high})
    for (const int preset : {-1, 0, 1})
      for (const int instrument : {-1, 0})
        for (const int presetZone : {-1, first, second, 99})
          for (const char form : {'I', 'E'})
            asks.push_back({zone, preset, instrument, 1, presetZone, 'I', form});
  // The grid leaves out three kinds of question, added here: a zone taken without its global zone,
  // a preset zone asked about at its own level, and a zone that is missing.
  asks.push_back({low, 0, 0, 0, -1, 'I', 'I'});
  asks.push_back({first, 0, -1, 1, -1, 'P', 'E'});
  asks.push_back({77, 0, 0, 1, -1, 'I', 'I'}); // no such zone
  Sf2GeneratorMemo memo(b.bank);
  // Pairs the memo with b.bank itself, the bank it was made for. A copy has the same contents but
  // is another bank, and so is asked further down without a memo.
  const auto collect = [&](const Ask& a, Sf2GeneratorList& table) {
    return CollectSf2ZoneGenerators(ctx, {b.bank, &memo}, table,
                                    {.zone = a.zone,
                                     .level = a.level,
                                     .preset = a.preset,
                                     .instrument = a.instrument,
                                     .apply = a.apply,
                                     .presetZone = a.presetZone},
                                    a.form);
  };
  for (int pass = 0; pass < 3; ++pass) { // made, copied, and copied after a preset's parts were dropped
    if (pass == 2) {
      // Checked before the drop, because with no preset level kept so far the third pass would be
      // a second run of the second one.
      EXPECT_FALSE(memo.presetLevels.empty());
      memo.DropPresetParts();
    }
    for (const Ask& a : asks) {
      Sf2GeneratorList plain, kept;
      ResultRecord r1 = InitResultRecord(), r2 = InitResultRecord();
      {
        Sf2GeneratorMemo other(b.bank); // another memo of the bank, made and gone
      }
      // Asked straight after another memo of the same bank was destroyed. An answer that rested on
      // something the two shared, such as a store found by the bank's address, would be stale at
      // this point.
      r2 = collect(a, kept);
      {
        Sf2Bank copy = b.bank; // a memo keeps the tables of its own bank only
        r1 = CollectSf2ZoneGenerators(ctx, copy, plain,
                                      {.zone = a.zone,
                                       .level = a.level,
                                       .preset = a.preset,
                                       .instrument = a.instrument,
                                       .apply = a.apply,
                                       .presetZone = a.presetZone},
                                      a.form);
      }
      SCOPED_TRACE(testing::Message() << "zone " << a.zone << " preset " << a.preset << " instrument "
                                      << a.instrument << " preset zone " << a.presetZone << " form " << a.form);
      // Code and size are asserted and not just expected, because the loops below use plain's
      // positions in kept and would read past its end if the sizes differed.
      ASSERT_EQ(r1.code, r2.code);
      ASSERT_EQ(plain.size(), kept.size());
      for (std::size_t op = 0; op < plain.size(); ++op) {
        EXPECT_EQ(plain[op].number, kept[op].number);
        EXPECT_EQ(plain[op].status, kept[op].status);
        EXPECT_EQ(plain[op].amount, kept[op].amount);
        EXPECT_EQ(plain[op].amount2, kept[op].amount2);
        EXPECT_EQ(plain[op].value, kept[op].value);
      }
      // One entry at a time: the same entries, the same failures.
      for (int op = 0; op < kSf2OperatorCount; ++op) {
        Sf2Generator entry;
        const Sf2ZoneQuestion asked{.zone = a.zone, .level = a.level, .preset = a.preset, .instrument = a.instrument,
                                    .apply = a.apply, .presetZone = a.presetZone};
        const ResultRecord r3 = CollectSf2ZoneGenerator(ctx, {b.bank, &memo}, entry, op, asked, a.form);
        ASSERT_EQ(r3.code, r1.code) << "operator " << op;
        // After a failure there is no table to compare with, so the loop ends before plain is
        // indexed. The failure's code has been compared by then, for operator 0.
        if (!r3.ok()) break;
        const Sf2Generator& want = plain[static_cast<std::size_t>(op)];
        EXPECT_EQ(entry.number, want.number) << "operator " << op;
        EXPECT_EQ(entry.status, want.status) << "operator " << op;
        EXPECT_EQ(entry.amount, want.amount) << "operator " << op;
        EXPECT_EQ(entry.amount2, want.amount2) << "operator " << op;
        EXPECT_EQ(entry.value, want.value) << "operator " << op;
      }
    }
  }
  // Agreement alone would also hold for a memo that kept nothing and passed the questions on, so
  // the store is looked at as well.
  EXPECT_FALSE(memo.tables.empty());
}

// A hash that puts every key in one of two places: the index must still tell
// the keys apart.
struct TwoPlaces {
  // Takes the lowest bit of the first number: key 4 goes to place 0 and key 5 to place 1. The
  // thousand keys of the test below fall into two lots of five hundred.
  std::size_t operator()(const std::array<int, 3>& key) const { return static_cast<std::size_t>(key[0] & 1); }
};

// Runs one check over two indexes that differ in their hash and in whether room was reserved. They
// are two different types, which is why the check is a lambda with an auto parameter.
TEST(MemoIndex, FindsWhatWasMadeKeepsItInPlaceAndGivesItInOrder) {
  // Takes the index by reference and leaves it full. An index has to be empty when it comes in,
  // since the first thing expected of each key is that it is not found.
  const auto check = [](auto& index) {
    constexpr int kCount = 1000; // past the room reserved and many regrowths
    std::vector<const int*> made;
    for (int i = 0; i < kCount; ++i) {
      EXPECT_EQ(index.find(std::array{i, -i, 7}), nullptr);
      // Keeps the address of the value that emplace returns. Compared again after all thousand
      // insertions, it shows that a pointer into the index stays good while further entries are
      // made.
      made.push_back(&index.emplace(std::array{i, -i, 7}, 3 * i));
    }
    ASSERT_EQ(index.size(), static_cast<std::size_t>(kCount));
    EXPECT_FALSE(index.empty());
    for (int i = 0; i < kCount; ++i) {
      const int* found = index.find(std::array{i, -i, 7});
      ASSERT_NE(found, nullptr) << i;
      EXPECT_EQ(found, made[static_cast<std::size_t>(i)]) << i; // never moved
      EXPECT_EQ(*found, 3 * i);
    }
    // {1, 1, 7} has the first number of the stored {1, -1, 7} and so goes to the same place under
    // TwoPlaces. A look-up that trusted the hash without comparing the whole key would find it.
    // The next key, with kCount, is one past the last one made.
    EXPECT_EQ(index.find(std::array{1, 1, 7}), nullptr);
    EXPECT_EQ(index.find(std::array{kCount, -kCount, 7}), nullptr);
    int next = 0;
    // Entries have to come in the order they were made and not in the order of their places. Under
    // TwoPlaces a walk by place would give the even keys apart from the odd ones.
    for (const auto& [key, value] : index) {
      EXPECT_EQ(key, (std::array{next, -next, 7}));
      EXPECT_EQ(value, 3 * next);
      ++next;
    }
    EXPECT_EQ(next, kCount);
  };
  Sf2MemoIndex<std::array<int, 3>, int, Sf2GeneratorMemo::TripleHash> spread;
  // Room for 10 against a thousand entries makes the index grow several times while pointers into
  // it are held.
  spread.reserve(10);
  check(spread);
  Sf2MemoIndex<std::array<int, 3>, int, TwoPlaces> crowded;
  EXPECT_TRUE(crowded.empty());
  check(crowded);
  // Cleared, it holds nothing and is made again as new.
  for (int round = 0; round < 2; ++round) {
    // An entry that survived clear would be found by the look-up that check makes before each
    // insertion. The second round clears an index that had been cleared and filled before.
    crowded.clear();
    EXPECT_TRUE(crowded.empty());
    EXPECT_EQ(crowded.begin(), crowded.end());
    EXPECT_EQ(crowded.find(std::array{5, -5, 7}), nullptr);
    check(crowded);
  }
}

// Looks into the memo's stores and not just at its answers: a kept part has a bit for each
// operator it holds and the entries for those bits, not a full table.
TEST_F(Navigation, AMemoKeepsOfATableTheEntriesOffTheDefaultsAlone) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpCoarseTune, 12}});
  const int zone = b.InstrumentZone({{kSf2OpKeyRange, 10, 20}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 15, 96}, {kSf2OpInstrument, 0}});
  b.Finish(ctx);
  Sf2GeneratorMemo memo(b.bank);
  Sf2GeneratorList table;
  ASSERT_TRUE(
      CollectSf2ZoneGenerators(ctx, {b.bank, &memo}, table, {.zone = zone, .preset = 0, .instrument = 0}, 'I').ok());
  // The zone's 10 to 20 cut by the preset zone's 15 to 96 begins at 15. The coarse tune of 12
  // comes from the instrument's global zone.
  EXPECT_EQ(table[kSf2OpKeyRange].amount, 15);
  EXPECT_EQ(table[kSf2OpCoarseTune].amount, 12);
  // The zone's own part (the key range, the sample and the global zone's
  // coarse tune), kept once (the clamped form is clamped as it is read),
  // and the preset zone's (its key range and instrument).
  ASSERT_EQ(memo.instrumentParts.slots.size(), 2u);
  // The slots are indexed by the zone's number in the bank, so a part is found without a search.
  // The global zone has a slot too, which is why two are expected for an instrument with one local
  // zone.
  const auto& slot = memo.instrumentParts.slots[static_cast<std::size_t>(zone)];
  // Bit n stands for operator n. A shift binds tighter than |, so the terms need no brackets, and
  // the 1 is 64 bits wide so that operators past 31 can be shifted to as well.
  EXPECT_EQ(slot.present, std::uint64_t{1} << kSf2OpKeyRange | std::uint64_t{1} << kSf2OpSampleId |
                              std::uint64_t{1} << kSf2OpCoarseTune);
  EXPECT_EQ(memo.instrumentParts.entries.size(), 3u);
  ASSERT_EQ(memo.presetZoneParts.slots.size(), 1u);
  // The preset zone's range is kept as its own part, 15 to 96, and is not yet cut by any
  // instrument zone. The cut to 15 comes when a question joins the two parts.
  EXPECT_EQ(memo.presetZoneParts.slots[0].present,
            std::uint64_t{1} << kSf2OpKeyRange | std::uint64_t{1} << kSf2OpInstrument);
  EXPECT_EQ(memo.presetZoneParts.entries.size(), 2u);
  // A table the parts do not give (the zone alone) is kept so too.
  ASSERT_TRUE(CollectSf2ZoneGenerators(ctx, {b.bank, &memo}, table, {.zone = zone, .apply = 0}, 'I').ok());
  // One table in the store also shows that the earlier question, answered from the parts, left
  // none there. The table's two entries are the key range and the sample. The global zone's coarse
  // tune is missing because apply is 0.
  ASSERT_EQ(memo.tables.size(), 1u);
  EXPECT_EQ(memo.tables.begin()->second.count, 2u);
  EXPECT_EQ(memo.entries.size(), 2u);
}

// Each zone's part resolved once (its global zone and the defaults filling
// in, the preset level's part with the preset's global zone) gives every
// entry the tables made without a memo give: overriding, additive and
// intersected ranges, clamps after adding, operators the preset level may
// not set, and the questions the parts cannot answer.
TEST_F(Navigation, TheResolvedZonePartsGiveTheEntriesMadeWithoutThem) {
  const int s = b.Sample("S", 100, 10, 90);
  const int t = b.Sample("T", 100, 10, 90);
  b.Instrument("I");
  // Within one level a local entry takes the place of the global one, as zone a's pan of 400 does
  // with the 300 here. Adding happens between the instrument level and the preset level.
  b.InstrumentZone({{kSf2OpKeyRange, 20, 100}, {kSf2OpCoarseTune, 12}, {kSf2OpInitialAttenuation, 1400},
                    {kSf2OpPan, 300}, {kSf2OpSampleModes, 1}, {kSf2OpExclusiveClass, 3}});
  const int a = b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpPan, 400}, {kSf2OpSampleId, s}});
  const int c = b.InstrumentZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpVelRange, 0, 90}, {kSf2OpInitialAttenuation, 300},
                                  {kSf2OpOverridingRootKey, 64}, {kSf2OpSampleId, t}});
  const int d = b.InstrumentZone({{kSf2OpCoarseTune, -3}, {kSf2OpSampleModes, 3}, {kSf2OpSampleId, s}});
  const int invalid = b.InstrumentZone({{kSf2OpKeyRange, 10, 20}, {kSf2OpSampleId, s}});
  b.Instrument("J");
  const int e = b.InstrumentZone({{kSf2OpKeyRange, 40, 80}, {52, 10}, {kSf2OpSampleId, t}});
  // Zone f sits on the limits. Its 1440 with the preset's 100 goes past the top of the
  // attenuation, and its -500 with p3's -1000 goes below the bottom of the pan, so clamping before
  // adding would not be enough.
  const int f = b.InstrumentZone({{kSf2OpInitialAttenuation, 1440}, {kSf2OpPan, -500}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 30, 90}, {kSf2OpCoarseTune, 5}, {kSf2OpPan, 900}, {kSf2OpInitialAttenuation, 100},
                {52, 7}, {kSf2OpSampleModes, 3}});
  const int p1 = b.PresetZone({{kSf2OpKeyRange, 48, 96}, {kSf2OpVelRange, 10, 127}, {kSf2OpInitialAttenuation, -200},
                               {kSf2OpInstrument, 0}});
  const int p2 = b.PresetZone({{kSf2OpKeyRange, 0, 40}, {kSf2OpCoarseTune, -7}, {kSf2OpInstrument, 0}});
  const int p3 = b.PresetZone({{kSf2OpPan, -1000}, {kSf2OpInstrument, 1}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const int q2 = b.PresetZone({{kSf2OpInitialAttenuation, 200}, {kSf2OpCoarseTune, 120}, {kSf2OpInstrument, 1}});
  b.Preset("R", 2);
  b.PresetZone({{kSf2OpCoarseTune, 2}, {kSf2OpPan, -200}});
  b.PresetZone({{kSf2OpInstrument, 1}});
  // A preset without zones: nothing in it leads to an instrument, and the memo still has to answer
  // or refuse as the plain bank does.
  b.Preset("S", 3);
  b.Finish(ctx);
  // Set before the copy and the memo are made, so that both ways meet the same invalid zone. The
  // tests take 99 as the status of a valid zone, and 5 stands here for a value other than that.
  b.bank.instrumentZones[static_cast<std::size_t>(invalid)].status = 5;
  struct Ask {
    int zone, preset, instrument, apply, presetZone;
  };
  std::vector<Ask> asks;
  // 864 questions: eight zones, six presets, three instruments and six preset zones, with 77, 9
  // and 99 as numbers that do not exist. Many of the rest do not fit together, such as zone e of J
  // asked about under instrument 0.
  for (const int zone : {0, a, c, d, invalid, e, f, 77})
    for (const int preset : {-1, 0, 1, 2, 3, 9})
      for (const int instrument : {-1, 0, 1})
        for (const int presetZone : {-1, p1, p2, p3, q2, 99})
          asks.push_back({zone, preset, instrument, 1, presetZone});
  asks.push_back({a, 0, 0, 0, p1}); // the zone alone
  const Sf2Bank copy = b.bank; // a memo keeps the parts of its own bank only
  Sf2GeneratorMemo memo(b.bank);
  for (int pass = 0; pass < 2; ++pass) { // made, then kept
    for (const Ask& k : asks) {
      const Sf2ZoneQuestion asked{.zone = k.zone, .level = 'I', .preset = k.preset, .instrument = k.instrument,
                                  .apply = k.apply, .presetZone = k.presetZone};
      for (const char form : {'I', 'E'}) {
        SCOPED_TRACE(testing::Message() << "zone " << k.zone << " preset " << k.preset << " instrument "
                                        << k.instrument << " apply " << k.apply << " preset zone " << k.presetZone
                                        << " form " << form << " pass " << pass);
        Sf2GeneratorList plain, kept;
        const ResultRecord r1 = CollectSf2ZoneGenerators(ctx, copy, plain,
                                                         {.zone = k.zone,
                                                          .preset = k.preset,
                                                          .instrument = k.instrument,
                                                          .apply = k.apply,
                                                          .presetZone = k.presetZone},
                                                         form);
        const ResultRecord r2 = CollectSf2ZoneGenerators(ctx, {b.bank, &memo}, kept,
                                                         {.zone = k.zone,
                                                          .preset = k.preset,
                                                          .instrument = k.instrument,
                                                          .apply = k.apply,
                                                          .presetZone = k.presetZone},
                                                         form);
        // The texts are compared as well as the codes, so a memo may not answer a failure with a
        // message of its own.
        ASSERT_EQ(r1.code, r2.code);
        EXPECT_EQ(r1.text, r2.text);
        ASSERT_EQ(plain.size(), kept.size());
        // The readers of a few entries, from the parts and from a table.
        Sf2ZoneTableReader fromParts, fromTable;
        const ResultRecord r3 = fromParts.Open(ctx, {b.bank, &memo}, asked);
        const ResultRecord r4 = fromTable.Open(ctx, copy, asked);
        ASSERT_EQ(r3.code, r1.code);
        ASSERT_EQ(r4.code, r1.code);
        // Without a memo, one entry is that entry of the table.
        for (int op = 0; op < kSf2OperatorCount; ++op) {
          Sf2Generator got;
          const ResultRecord g = CollectSf2ZoneGenerator(ctx, {b.bank, &memo}, got, op, asked, form);
          ASSERT_EQ(g.code, r1.code) << "operator " << op;
          // A walk's reader, opened once for the preset's part, fails and reads alike.
          Sf2Generator walked;
          Sf2PresetPartReader walk;
          // What Open gives back is not looked at here. Whatever it finds wrong has to come out of
          // Entry below, with the code that the full question gives.
          walk.Open(ctx, {b.bank, &memo}, k.preset, k.instrument, k.presetZone);
          // The walk's reader takes no apply, so it has no answer for the one question about the
          // zone alone. That question is left out here and again where the entries are gathered.
          if (k.apply == 1) {
            ASSERT_EQ(walk.Entry(ctx, k.zone, op, walked).code, r1.code) << "operator " << op;
          }
          // After a failure plain holds no entry to compare with, so the remaining operators are
          // not tried.
          if (!g.ok()) break;
          const Sf2Generator& want = plain[static_cast<std::size_t>(op)];
          Sf2Generator read[3] = {fromParts.Entry(ctx, op), fromTable.Entry(ctx, op), walked};
          // The readers give entries in the form 'I', while plain and got were collected in the
          // form asked for. For 'E' the readers' entries are converted here first. A sum of both
          // levels is converted as an instrument's entry, hence the 'I' in the call.
          if (form == 'E')
            for (Sf2Generator& e : read) (void)ConvertSf2GeneratorToUnits(ctx, e, 'I');
          // Pointers are gathered so that one loop can hold five ways of reading the same entry
          // against plain, which was collected from the copy without a memo.
          std::vector<const Sf2Generator*> entries{&got, &kept[static_cast<std::size_t>(op)], &read[0], &read[1]};
          if (k.apply == 1) entries.push_back(&read[2]);
          for (const Sf2Generator* entry : entries) {
            EXPECT_EQ(entry->number, want.number) << "operator " << op;
            EXPECT_EQ(entry->status, want.status) << "operator " << op;
            EXPECT_EQ(entry->op, want.op) << "operator " << op;
            EXPECT_EQ(entry->amount, want.amount) << "operator " << op;
            EXPECT_EQ(entry->amount2, want.amount2) << "operator " << op;
            EXPECT_EQ(entry->value, want.value) << "operator " << op;
          }
        }
      }
    }
  }
  // The parts answered: one per valid zone under its own instrument, one per
  // preset zone reached, one per preset without a zone reached.
  EXPECT_EQ(memo.instrumentParts.slots.size(), b.bank.instrumentZones.size());
  EXPECT_FALSE(memo.instrumentParts.entries.empty());
  EXPECT_FALSE(memo.presetZoneParts.entries.empty());
  EXPECT_EQ(memo.presetGlobalParts.slots.size(), b.bank.presets.size());
  // An example worked by hand: zone a under P through p1 adds the preset
  // zone's attenuation to the global zone's, P's global zone filling in the
  // coarse tune; the key ranges intersect.
  Sf2GeneratorList table;
  ASSERT_TRUE(CollectSf2ZoneGenerators(ctx, {b.bank, &memo}, table,
                                       {.zone = a, .preset = 0, .instrument = 0, .presetZone = p1}, 'I')
                  .ok());
  // 1400 from I's global zone and -200 from p1 make 1200. The 100 of P's global zone does not come
  // in, because p1 sets the attenuation itself.
  EXPECT_EQ(table[kSf2OpInitialAttenuation].amount, 1200);
  // Both numbers come from global zones here: 12 from the instrument's and 5 from the preset's,
  // since neither zone a nor p1 sets a coarse tune.
  EXPECT_EQ(table[kSf2OpCoarseTune].amount, 17);
  // 400 and the preset's 900 make 1300, which the clamp takes down to 500.
  EXPECT_EQ(table[kSf2OpPan].amount, 500) << "the zone's own pan, with the preset's added and clamped";
  // Zone a's 0 to 59 is cut by p1's own 48 to 96, which stands in place of the 30 to 90 of P's
  // global zone. The higher of the lows is 48 and the lower of the highs is 59.
  EXPECT_EQ(table[kSf2OpKeyRange].amount, 48);
  EXPECT_EQ(table[kSf2OpKeyRange].amount2, 59);
  EXPECT_EQ(table[kSf2OpSampleModes].amount, 1) << "a preset may not set the sample modes";
}

// The parts worked out at the operators a zone sets alone give the tables
// made whole: entries out of range (clamped), standing for their default,
// unused or repeated, operators past the table, global zones of both
// levels, a broken link, an instrument linked twice, invalid zones, and
// presets and instruments sharing zones; parts made on first use, or all
// at once by several workers.
TEST_F(Navigation, ThePartsOfOddZonesGiveTheTablesMadeWithoutAMemo) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  // The global zone itself goes past the limits, with a coarse tune of 200, an attenuation of 2000
  // and a top key of 200. Zones that take these over have to get them clamped.
  const int ig = b.InstrumentZone({{kSf2OpCoarseTune, 200}, {kSf2OpPan, 300}, {kSf2OpInitialAttenuation, 2000},
                                   {kSf2OpKeyRange, 10, 200}, {kSf2OpFineTune, 5}});
  // The pan is set twice, and the later 100 counts. {70, 5} has no place in the table and must not
  // disturb the others. The fine tune of 3 and the coarse tune of -3 are put out of use further
  // down, so that the global zone's numbers show through.
  const int a = b.InstrumentZone({{kSf2OpPan, -900}, {kSf2OpPan, 100}, {kSf2OpFineTune, 3}, {70, 5},
                                  {kSf2OpCoarseTune, -3}, {kSf2OpSampleId, s}});
  const int c = b.InstrumentZone({{kSf2OpInitialFilterFc, 20000}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  const int bare = b.InstrumentZone({{kSf2OpSampleId, s}});
  b.Instrument("J"); // without a global zone
  const int e = b.InstrumentZone({{kSf2OpDelayVolEnv, -20000}, {kSf2OpReverbEffectsSend, 2000}, {kSf2OpSampleId, s}});
  b.Instrument("K"); // I's zones a and c, a damaged bank's
  b.Preset("P", 0);
  const int pg = b.PresetZone({{kSf2OpCoarseTune, 300}, {kSf2OpPan, 900}, {kSf2OpSampleModes, 1},
                               {kSf2OpKeyRange, 30, 90}});
  const int p1 = b.PresetZone({{kSf2OpPan, -2000}, {kSf2OpFineTune, 2}, {kSf2OpInstrument, 0}});
  const int p2 = b.PresetZone({{kSf2OpInitialAttenuation, -100}, {kSf2OpInstrument, 1}});
  const int p3 = b.PresetZone({{kSf2OpCoarseTune, 1}, {kSf2OpInstrument, 0}}); // I linked twice
  b.Preset("Q", 1);
  const int q1 = b.PresetZone({{kSf2OpInstrument, 9}}); // no such instrument, before a good link
  const int q2 = b.PresetZone({{kSf2OpPan, 50}, {kSf2OpInstrument, 1}});
  b.Preset("R", 2); // a global zone alone
  b.PresetZone({{kSf2OpPan, -300}, {kSf2OpDelayVolEnv, -30000}});
  b.Preset("T", 3);
  const int t1 = b.PresetZone({{kSf2OpInstrument, 0}}); // invalid
  const int t2 = b.PresetZone({{kSf2OpFineTune, -9}, {kSf2OpInstrument, 0}});
  b.Preset("U", 4); // P's zones p1 and p2
  b.Preset("V", 5);
  b.PresetZone({{kSf2OpInstrument, 2}});
  b.Finish(ctx);
  // Finds a generator by its place k within a zone, in the flat list of the zone's level. Zone a
  // starts after the five entries of ig, so gen('I', a, 2) is entry 7, the fine tune. The result
  // is a reference, and assigning to it changes the bank.
  const auto gen = [&](char level, int zone, int k) -> Sf2Generator& {
    const Sf2Zone& z = (level == 'P' ? b.bank.presetZones : b.bank.instrumentZones)[static_cast<std::size_t>(zone)];
    return (level == 'P' ? b.bank.presetGenerators
                         : b.bank.instrumentGenerators)[static_cast<std::size_t>(z.firstGenerator + k)];
  };
  for (const auto& [level, zone, k] : std::vector<std::tuple<char, int, int>>{
           {'I', ig, 0}, {'I', ig, 3}, {'I', c, 0}, {'I', e, 0}, {'I', e, 1}, {'P', pg, 0}, {'P', p1, 0}, {'P', 9, 1}})
    gen(level, zone, k).status = 2; // read out of range
  // Zone a's fine tune of 3 stops counting, and the global zone's 5 takes its place. The line
  // after does the same to the pan of 900 in P's global zone.
  gen('I', a, 2).number = -1;       // stands for its default
  gen('P', pg, 1).number = -1;
  // This is the coarse tune of -3. With it unused, zone a has the global zone's 200, clamped to
  // 120.
  gen('I', a, 4).status = 1;        // unused
  b.bank.presetZones[static_cast<std::size_t>(t1)].status = 5;
  // Two owners now name the same zones: K starts at I's zone a and takes in a and c, and U below
  // takes P's p1 and p2. What the memo keeps for a zone must not be given out for the wrong owner.
  b.bank.instruments[2].firstZone = a;
  b.bank.instruments[2].zoneCount = 2;
  b.bank.presets[4].firstZone = p1;
  b.bank.presets[4].zoneCount = 2;
  const Sf2Bank copy = b.bank; // a memo keeps the parts of its own bank only
  struct Ask {
    int zone, preset, instrument, presetZone;
  };
  std::vector<Ask> asks;
  // 1920 questions: six zones, eight presets, four instruments and ten preset zones. They take in
  // the shared zones, the broken link q1 and the invalid t1, each asked about under owners it
  // belongs to and under others.
  for (const int zone : {ig, a, c, bare, e, 77})
    for (const int preset : {-1, 0, 1, 2, 3, 4, 5, 9})
      for (const int instrument : {-1, 0, 1, 2})
        for (const int presetZone : {-1, pg, p1, p2, p3, q1, q2, t1, t2, 99})
          asks.push_back({zone, preset, instrument, presetZone});
  const auto same = [](const Sf2Generator& x, const Sf2Generator& y) {
    return x.number == y.number && x.status == y.status && x.op == y.op && x.amount == y.amount &&
           x.amount2 == y.amount2 && x.value == y.value;
  };
  // The first memo makes its parts as the questions come in, the second has them made beforehand
  // by MakeAllParts. Both have to give the same answers to the whole list.
  for (const bool allAtOnce : {false, true}) {
    Sf2GeneratorMemo memo(b.bank);
    if (allAtOnce) memo.MakeAllParts(ctx, 3);
    // Views into two scratch tables, each after every kind of table before.
    std::array<Sf2GeneratorList, 2> scratch;
    // Counts the questions so that the two scratch tables are used in turn. Each view is then made
    // over what the question before the last one left there, and an entry not set back would be
    // seen.
    std::size_t asksMade = 0;
    for (const Ask& k : asks) {
      SCOPED_TRACE(testing::Message() << "zone " << k.zone << " preset " << k.preset << " instrument "
                                      << k.instrument << " preset zone " << k.presetZone << " all " << allAtOnce);
      Sf2GeneratorList plain, kept;
      const ResultRecord r1 = CollectSf2ZoneGenerators(
          ctx, copy, plain,
          {.zone = k.zone, .preset = k.preset, .instrument = k.instrument, .presetZone = k.presetZone}, 'I');
      const ResultRecord r2 = CollectSf2ZoneGenerators(
          ctx, {b.bank, &memo}, kept,
          {.zone = k.zone, .preset = k.preset, .instrument = k.instrument, .presetZone = k.presetZone}, 'I');
      ASSERT_EQ(r1.code, r2.code);
      EXPECT_EQ(r1.text, r2.text);
      ASSERT_EQ(plain.size(), kept.size());
      ResultRecord r5 = InitResultRecord();
      const Sf2GeneratorList* view = ViewSf2ZoneGenerators(
          ctx, {b.bank, &memo}, scratch[asksMade++ % 2],
          {.zone = k.zone, .preset = k.preset, .instrument = k.instrument, .presetZone = k.presetZone}, r5);
      ASSERT_EQ(r5.code, r1.code);
      // A view is null exactly where the question fails, so a caller can test the pointer or the
      // record.
      ASSERT_EQ(view != nullptr, r1.ok());
      if (view != nullptr) {
        ASSERT_EQ(view->size(), plain.size());
        for (std::size_t op = 0; op < plain.size(); ++op)
          EXPECT_TRUE(same((*view)[op], plain[op])) << "viewed operator " << op;
      }
      const Sf2ZoneQuestion asked{.zone = k.zone, .level = 'I', .preset = k.preset, .instrument = k.instrument,
                                  .apply = 1, .presetZone = k.presetZone};
      Sf2ZoneTableReader reader;
      ASSERT_EQ(reader.Open(ctx, {b.bank, &memo}, asked).code, r1.code);
      Sf2PresetPartReader walk;
      walk.Open(ctx, {b.bank, &memo}, k.preset, k.instrument, k.presetZone);
      for (int op = 0; op < kSf2OperatorCount; ++op) {
        Sf2Generator one, walked;
        // Both ways of reading a single entry are asked before the break below, so a failing
        // question is still tested on each of them for operator 0.
        ASSERT_EQ(CollectSf2ZoneGenerator(ctx, {b.bank, &memo}, one, op, asked, 'I').code, r1.code) << "operator " << op;
        ASSERT_EQ(walk.Entry(ctx, k.zone, op, walked).code, r1.code) << "operator " << op;
        if (!r1.ok()) break;
        const Sf2Generator& want = plain[static_cast<std::size_t>(op)];
        EXPECT_TRUE(same(kept[static_cast<std::size_t>(op)], want)) << "operator " << op;
        EXPECT_TRUE(same(one, want)) << "operator " << op;
        EXPECT_TRUE(same(walked, want)) << "operator " << op;
        EXPECT_TRUE(same(reader.Entry(ctx, op), want)) << "operator " << op;
      }
    }
  }
  // Worked by hand: zone a under P through p1 has the global zone's coarse
  // tune (its own unused), 200 clamped to 120, with P's global zone's
  // added; its later pan, 100, with p1's -2000 (clamped at the preset
  // level) added and the sum clamped; the global zone's fine tune in place
  // of its own standing for the default, with p1's added.
  Sf2GeneratorMemo memo(b.bank);
  Sf2GeneratorList table;
  ASSERT_TRUE(CollectSf2ZoneGenerators(ctx, {b.bank, &memo}, table,
                                       {.zone = a, .preset = 0, .instrument = 0, .presetZone = p1}, 'I')
                  .ok());
  EXPECT_EQ(table[kSf2OpCoarseTune].amount, 120);
  // 100 with -2000 lies below the pan's lower limit whether or not the -2000 is clamped first, so
  // the sum ends at -500.
  EXPECT_EQ(table[kSf2OpPan].amount, -500);
  // 5 from the instrument's global zone and 2 from p1 make 7. Had zone a's own 3 still counted,
  // the sum would be 5.
  EXPECT_EQ(table[kSf2OpFineTune].amount, 7);
  EXPECT_EQ(table[kSf2OpInitialAttenuation].amount, 1440) << "the global zone's 2000, clamped";
  // Asked without a preset, the same zone shows the instrument level by itself: a pan of 100 and a
  // fine tune of 5, before p1's numbers are added.
  ASSERT_TRUE(CollectSf2ZoneGenerators(ctx, {b.bank, &memo}, table, {.zone = a, .instrument = 0}, 'I').ok());
  EXPECT_EQ(table[kSf2OpPan].amount, 100) << "the later of two entries";
  EXPECT_EQ(table[kSf2OpFineTune].amount, 5);
}

// Entries whose fields lie past what the memo's parts hold in little room
// (amounts past 16 bits, a second amount past a byte, a large status, a
// value in real units: a bank made in memory, not read) give every reader
// the tables made without a memo, in zones, global zones and preset zones.
TEST_F(Navigation, EntriesPastThePartsRoomGiveTheTablesMadeWithoutAMemo) {
  // Names one field of one entry and the number to put there. It is a double because it also has
  // to carry the real value. The whole numbers used below fit a double exactly, so the casts to
  // int lose nothing.
  struct Odd {
    char level;
    int zone; // 0 the global zone, 1 the linking or first local zone
    int entry;
    int field; // 0 amount, 1 amount2, 2 status, 3 value
    double set;
  };
  // {'I', 1, 1, 0, 100000} sets zone a's pan to 100000, and {'P', 1, 0, 1, 400} sets the top key
  // of the linking preset zone. 65535 and -32768 lie at the edges of 16 bits: the first fits an
  // unsigned number but no signed one, the second is the lowest signed one.
  const std::vector<Odd> odds{
      {'I', 1, 1, 0, 100000}, {'I', 1, 1, 0, -40000}, {'I', 1, 0, 1, 300}, {'I', 1, 0, 1, -1},
      {'I', 1, 2, 2, 200},    {'I', 1, 2, 3, 0.5},    {'I', 0, 1, 0, 70000}, {'I', 0, 0, 3, -2.0},
      {'P', 1, 1, 0, 99000},  {'P', 1, 0, 1, 400},    {'P', 1, 1, 3, 1.5},   {'P', 0, 0, 0, -50000},
      {'P', 0, 0, 2, 250},    {'I', 1, 1, 0, 65535},  {'P', 1, 1, 0, -32768}};
  const auto same = [](const Sf2Generator& x, const Sf2Generator& y) {
    return x.number == y.number && x.status == y.status && x.op == y.op && x.amount == y.amount &&
           x.amount2 == y.amount2 && x.value == y.value;
  };
  // Each case builds a bank of its own instead of using the fixture's, so a single odd number
  // stands in an otherwise ordinary bank and a failure points at its cause.
  for (const Odd& odd : odds) {
    BankBuilder k;
    const int s = k.Sample("S", 100, 10, 90);
    k.Instrument("I");
    k.InstrumentZone({{kSf2OpCoarseTune, 12}, {kSf2OpPan, 300}});
    const int a = k.InstrumentZone({{kSf2OpKeyRange, 0, 60}, {kSf2OpPan, 100}, {kSf2OpInitialAttenuation, 200},
                                    {kSf2OpSampleId, s}});
    const int c = k.InstrumentZone({{kSf2OpFineTune, -4}, {kSf2OpSampleId, s}});
    k.Preset("P", 0);
    k.PresetZone({{kSf2OpPan, 50}, {kSf2OpCoarseTune, 2}});
    k.PresetZone({{kSf2OpKeyRange, 10, 90}, {kSf2OpInitialAttenuation, 100}, {kSf2OpInstrument, 0}});
    k.Finish(ctx);
    // The numbers 0 and 1 are good as numbers in the whole bank here, because the bank has one
    // instrument and one preset.
    const Sf2Zone& z = (odd.level == 'P' ? k.bank.presetZones : k.bank.instrumentZones)[static_cast<std::size_t>(odd.zone)];
    Sf2Generator& g = (odd.level == 'P' ? k.bank.presetGenerators
                                        : k.bank.instrumentGenerators)[static_cast<std::size_t>(z.firstGenerator + odd.entry)];
    // The change is made before the copy is taken and before a memo exists, so the plain answer
    // and the kept parts both start from the odd number.
    if (odd.field == 0) g.amount = static_cast<int>(odd.set);
    if (odd.field == 1) g.amount2 = static_cast<int>(odd.set);
    if (odd.field == 2) g.status = static_cast<int>(odd.set);
    if (odd.field == 3) g.value = odd.set;
    const Sf2Bank copy = k.bank; // a memo keeps the parts of its own bank only
    for (const bool allAtOnce : {false, true}) {
      Sf2GeneratorMemo memo(k.bank);
      if (allAtOnce) memo.MakeAllParts(ctx, 2);
      Sf2GeneratorList scratch;
      // Declared outside the loops and so used again for each zone and preset. A view that held on
      // to something of the question before would show it in the comparison.
      Sf2ZoneTableView view;
      for (const int zone : {0, a, c})
        for (const int preset : {-1, 0}) {
          SCOPED_TRACE(testing::Message() << "odd " << odd.level << odd.zone << " entry " << odd.entry << " field "
                                          << odd.field << " zone " << zone << " preset " << preset << " all "
                                          << allAtOnce);
          const Sf2ZoneQuestion asked{.zone = zone, .level = 'I', .preset = preset, .instrument = 0, .apply = 1,
                                      .presetZone = -1};
          Sf2GeneratorList plain, kept;
          const ResultRecord r1 = CollectSf2ZoneGenerators(ctx, copy, plain,
                                                           {.zone = zone, .preset = preset, .instrument = 0}, 'I');
          // An odd number does not make a question fail: it is clamped or passed on, and the
          // answer is still a table. Success is therefore asked for before the entries are
          // compared.
          ASSERT_TRUE(r1.ok());
          ASSERT_TRUE(
              CollectSf2ZoneGenerators(ctx, {k.bank, &memo}, kept, {.zone = zone, .preset = preset, .instrument = 0}, 'I')
                  .ok());
          ResultRecord r = InitResultRecord();
          const Sf2GeneratorList* viewed =
              ViewSf2ZoneGenerators(ctx, {k.bank, &memo}, scratch, {.zone = zone, .preset = preset, .instrument = 0}, r);
          // This pointer and the one above are both read in the loop below, after further
          // questions to the same memo. Those calls have to leave what the pointers show valid and
          // unchanged.
          const Sf2GeneratorList* walked = view.View(ctx, {k.bank, &memo}, asked, r);
          ASSERT_NE(viewed, nullptr);
          ASSERT_NE(walked, nullptr);
          Sf2ZoneTableReader reader;
          ASSERT_TRUE(reader.Open(ctx, {k.bank, &memo}, asked).ok());
          Sf2PresetPartReader walk;
          walk.Open(ctx, {k.bank, &memo}, preset, 0, -1);
          ASSERT_EQ(plain.size(), static_cast<std::size_t>(kSf2OperatorCount));
          for (int op = 0; op < kSf2OperatorCount; ++op) {
            const Sf2Generator& want = plain[static_cast<std::size_t>(op)];
            Sf2Generator one, part;
            ASSERT_TRUE(CollectSf2ZoneGenerator(ctx, {k.bank, &memo}, one, op, asked, 'I').ok());
            ASSERT_TRUE(walk.Entry(ctx, zone, op, part).ok());
            EXPECT_TRUE(same(kept[static_cast<std::size_t>(op)], want)) << "operator " << op;
            EXPECT_TRUE(same((*viewed)[static_cast<std::size_t>(op)], want)) << "viewed operator " << op;
            EXPECT_TRUE(same((*walked)[static_cast<std::size_t>(op)], want)) << "walked operator " << op;
            EXPECT_TRUE(same(one, want)) << "operator " << op;
            EXPECT_TRUE(same(part, want)) << "operator " << op;
            EXPECT_TRUE(same(reader.Entry(ctx, op), want)) << "operator " << op;
          }
        }
    }
  }
}

// A zone's sample or instrument is its later link of two, an unused one
// left out; a zone without one fails.
TEST_F(Navigation, AZoneLinksThroughItsLaterValidLink) {
  const int s = b.Sample("S", 100, 10, 90);
  const int t = b.Sample("T", 100, 10, 90);
  b.Instrument("I");
  const int z = b.InstrumentZone({{kSf2OpSampleId, s}, {kSf2OpPan, 10}, {kSf2OpSampleId, t}});
  b.Instrument("J");
  b.Preset("P", 0);
  const int pz = b.PresetZone({{kSf2OpInstrument, 1}, {kSf2OpInstrument, 0}});
  const int none = b.PresetZone({{kSf2OpPan, 10}});
  b.Finish(ctx);
  ResultRecord r = InitResultRecord();
  const Sf2Sample* sample = FindSf2ZoneSample(b.bank, z, r);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->number, t);
  const Sf2Instrument* linked = FindSf2ZoneInstrument(b.bank, pz, r);
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->number, 0);
  // The third entry of the zone, at firstGenerator + 2, is the link to T. Once it is marked
  // unused, the look-up has to go back to the earlier link to S.
  const Sf2Zone& zone = b.bank.instrumentZones[static_cast<std::size_t>(z)];
  b.bank.instrumentGenerators[static_cast<std::size_t>(zone.firstGenerator + 2)].status = 1;
  sample = FindSf2ZoneSample(b.bank, z, r);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->number, s);
  // A zone without a link is reported in two ways at once, by the null pointer and by code 824 in
  // the record.
  EXPECT_EQ(FindSf2ZoneInstrument(b.bank, none, r), nullptr);
  EXPECT_EQ(r.code, 824);
}

// A zone's sample found through a memo, which keeps it for the next
// question, is the one found without it, and so is each failure, asked
// again and again with a clean record or a failed one.
TEST_F(Navigation, AZoneSampleThroughAMemoIsTheOneWithout) {
  const int s = b.Sample("S", 100, 10, 90);
  const int t = b.Sample("T", 100, 10, 90);
  b.Instrument("I");
  const int first = b.InstrumentZone({{kSf2OpSampleId, s}});
  const int later = b.InstrumentZone({{kSf2OpSampleId, s}, {kSf2OpSampleId, t}});
  const int unlinked = b.InstrumentZone({{kSf2OpPan, 10}});
  // The link is there but names sample 99, which the bank does not have. This is a different
  // failure from that of the unlinked zone above, and each has to keep its own code and text when
  // it is answered again.
  const int missing = b.InstrumentZone({{kSf2OpSampleId, 99}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  Sf2GeneratorMemo memo(b.bank);
  // In round 0 the memo works the answers out, in round 1 it gives what it kept, and in round 2 it
  // is handed a record that holds a failure already.
  for (int round = 0; round < 3; ++round)
    for (const int zone : {first, later, unlinked, missing, 1000}) {
      ResultRecord without = InitResultRecord();
      const Sf2Sample* plain = FindSf2ZoneSample(b.bank, zone, without);
      // The old failure must not outlive the call: code, severity and text are compared below with
      // those of a clean record, also for the zones whose sample is found.
      ResultRecord through = round == 2 ? MakeResult(1, 'E', "before") : InitResultRecord();
      // Pointers are compared and not names, so the memo has to give the bank's own sample and not
      // an equal copy of it.
      EXPECT_EQ(FindSf2ZoneSample(memo.Pass(), zone, through), plain) << "zone " << zone << ", round " << round;
      EXPECT_EQ(through.code, without.code) << "zone " << zone << ", round " << round;
      EXPECT_EQ(through.severity, without.severity) << "zone " << zone << ", round " << round;
      EXPECT_EQ(through.text, without.text) << "zone " << zone << ", round " << round;
    }
  ResultRecord r = InitResultRecord();
  const Sf2Sample* found = FindSf2ZoneSample(memo.Pass(), later, r);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->number, t);
  // The same record goes from the success above into one failure and then the next, so each call
  // has to write it anew.
  for (const int zone : {unlinked, missing}) {
    EXPECT_EQ(FindSf2ZoneSample(memo.Pass(), zone, r), nullptr) << "zone " << zone;
    EXPECT_FALSE(r.ok()) << "zone " << zone;
  }
}

// The clamp of one entry worked out in place is the clamp of a table.
TEST(Sf2Rules, TheClampBoundsClampAsTheTableClampDoes) {
  for (const int level : {0, 1})
    for (int op = 0; op < kSf2OperatorCount; ++op)
      for (const int amount : {-2000000, -32768, -12000, -1, 0, 1, 127, 128, 960, 13500, 32767, 2000000})
        for (const int amount2 : {-5, 0, 127, 128, 40000}) {
          // The entry is made anew for each case with a status of 2, so the clamp has to set the
          // status itself, for amounts inside the limits as well as outside them.
          Sf2Generator g;
          g.op = op;
          g.amount = amount;
          g.amount2 = amount2;
          g.status = 2;
          // A span over the single entry lets the table's clamp run on it without a table being
          // built.
          ClampSf2Generators(std::span<Sf2Generator>(&g, 1), level);
          const Sf2ClampBounds bounds = Sf2ClampBoundsOf(op, level);
          // std::clamp needs a lower bound that is not above the upper one, so the bounds have to
          // keep that order for each operator at both levels.
          EXPECT_EQ(g.amount, std::clamp(amount, bounds.lo, bounds.hi)) << op << " " << level << " " << amount;
          // The second amount is bounded from above alone: 40000 comes down to hi2, while -5 stays
          // as it is wherever hi2 is not lower still.
          EXPECT_EQ(g.amount2, std::min(amount2, bounds.hi2)) << op << " " << level << " " << amount2;
          EXPECT_EQ(g.status, bounds.status) << op << " " << level;
        }
}

// What the translation reads at once or from a table made already gives
// what the question of each zone gives: the key ranges of a walk over an
// instrument's zones (kept by the memo for every preset zone linking to the
// instrument), a preset zone's key range after a preset's parts were
// dropped, and a zone's sample bounds from its table where the two
// questions reach the zone through one preset zone.
TEST_F(Navigation, TheKeyRangesOfAWalkAndTheBoundsFromATableAreThoseOfEachQuestion) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpKeyRange, 20, 100}, {kSf2OpStartOffset, 4}});
  const int a = b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleId, s}});
  const int c = b.InstrumentZone(
      {{kSf2OpKeyRange, 60, 127}, {kSf2OpEndOffset, -6}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  const int invalid = b.InstrumentZone({{kSf2OpKeyRange, 10, 20}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 30, 90}});
  const int p1 = b.PresetZone({{kSf2OpKeyRange, 48, 96}, {kSf2OpInstrument, 0}});
  const int p2 = b.PresetZone({{kSf2OpKeyRange, 0, 40}, {kSf2OpStartLoopOffset, 2}, {kSf2OpInstrument, 0}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  b.bank.instrumentZones[static_cast<std::size_t>(invalid)].status = 5;
  const Sf2Bank copy = b.bank; // a memo keeps the parts of its own bank only
  Sf2GeneratorMemo memo(b.bank);
  std::span<const Sf2Zone> zones;
  // Sf2OwnerZones gives back 0 when it succeeds. The span it fills looks into the bank's own
  // storage, so the status set above is seen through it, and it is good as long as the zone list
  // is not changed in size.
  ASSERT_EQ(Sf2OwnerZones(b.bank, 'I', 0, zones), 0);
  const auto same = [](const Sf2Generator& x, const Sf2Generator& y) {
    return x.number == y.number && x.status == y.status && x.amount == y.amount && x.amount2 == y.amount2;
  };
  for (int pass = 0; pass < 2; ++pass) { // made, then kept
    // Drops what was kept of the preset level, so the second pass has to make it again and join it
    // to what the memo still holds of the instrument.
    if (pass == 1) memo.DropPresetParts();
    for (const int zone : {p1, p2}) {
      // The two pairs start from different numbers, 0 and 1, so they cannot come out equal by both
      // being left unwritten.
      int low = 0, high = 0, wantLow = 1, wantHigh = 1;
      ASSERT_TRUE(GetSf2ZoneKeyRange(ctx, &low, &high, {b.bank, &memo}, zone, 'P', 0, -1, -1).ok());
      ASSERT_TRUE(GetSf2ZoneKeyRange(ctx, &wantLow, &wantHigh, copy, zone, 'P', 0, -1).ok());
      EXPECT_EQ(std::pair(low, high), std::pair(wantLow, wantHigh)) << "preset zone " << zone << " pass " << pass;
    }
    for (const int preset : {0, 1})
      for (const int presetZone : {-1, p1, p2}) {
        SCOPED_TRACE(testing::Message() << "preset " << preset << " preset zone " << presetZone << " pass " << pass);
        Sf2PresetPartReader walk;
        walk.Open(ctx, {b.bank, &memo}, preset, 0, presetZone);
        std::vector<Sf2Generator> ranges;
        ASSERT_TRUE(walk.KeyRanges(ctx, zones, ranges));
        // The preset level's own key range, where the reader reaches the
        // instrument through the preset zone asked for.
        Sf2Generator presetRange;
        const bool answered = walk.PresetKeyRange(ctx, presetRange);
        // Preset zone -1 names none, and p1 and p2 belong to P and not to Q. Of the six cases the
        // reader can answer two: P with p1 and P with p2.
        EXPECT_EQ(answered, preset == 0 && presetZone >= 0);
        if (answered) {
          const Sf2ZoneQuestion level{.zone = presetZone, .level = 'P', .preset = 0, .instrument = -1, .apply = 1};
          Sf2Generator e;
          ASSERT_TRUE(CollectSf2ZoneGenerator(ctx, copy, e, kSf2OpKeyRange, level, 'I').ok());
          EXPECT_TRUE(same(presetRange, e));
          // The global zone of P has 30 to 90, but p1 and p2 set ranges of their own, and these
          // replace it. With a cut instead, p2 would come out as 30 to 40.
          EXPECT_EQ(std::pair(presetRange.amount, presetRange.amount2),
                    presetZone == p1 ? std::pair(48, 96) : std::pair(0, 40));
        }
        std::vector<Sf2Generator> want;
        for (const Sf2Zone& z : zones) {
          // The reader leaves out global and invalid zones, so the single questions skip them too.
          // That leaves a and c, in file order, for the two ranges expected below.
          if (z.status != 99 || z.isGlobal == 1) continue;
          const Sf2ZoneQuestion asked{.zone = z.number, .level = 'I', .preset = preset, .instrument = 0, .apply = 1,
                                      .presetZone = presetZone};
          Sf2Generator e;
          ASSERT_TRUE(CollectSf2ZoneGenerator(ctx, copy, e, kSf2OpKeyRange, asked, 'I').ok());
          want.push_back(e);
        }
        ASSERT_EQ(ranges.size(), 2u);
        ASSERT_EQ(want.size(), ranges.size());
        for (std::size_t at = 0; at < want.size(); ++at) EXPECT_TRUE(same(ranges[at], want[at])) << "zone " << at;
        // The first preset zone linking to the instrument is p1 in P, and
        // Q's own in Q, where p1 and p2 reach nothing.
        const bool one = Sf2ReachesThroughOneZone(ctx, {b.bank, &memo}, preset, 0, presetZone, -1);
        EXPECT_EQ(one, presetZone == -1 || (preset == 0 && presetZone == p1));
        for (const int zone : {a, c}) {
          // The sample before any zone changes it: 80 points with a loop of 60 from point 10. The
          // offsets of the zones and presets above move these numbers.
          SampleInfo generic;
          generic.name = "S";
          generic.length = 80;
          generic.loopStart = 10;
          generic.loopLength = 60;
          SampleInfo fromQuestion, fromTable;
          // Starting at -1 shows it if one way writes the flag and the other leaves it alone.
          int changedByQuestion = -1, changedByTable = -1;
          // This question has no preset zone to name and goes through the preset's first zone
          // linking to the instrument. A table asked for through a named preset zone can be held
          // against it just where that is the same zone, which is what the value one says.
          ASSERT_TRUE(GetZoneSampleBounds(ctx, copy, generic, preset, 0, zone, &fromQuestion, &changedByQuestion).ok());
          // The same from the amounts of the question's table.
          Sf2ZoneTableView view;
          ResultRecord viewed = InitResultRecord();
          const Sf2ZoneAmounts* amounts = view.Amounts(
              ctx, {b.bank, &memo}, {.zone = zone, .level = 'I', .preset = preset, .instrument = 0, .apply = 1}, viewed);
          ASSERT_NE(amounts, nullptr);
          SampleInfo fromAmounts;
          int changedByAmounts = -1;
          GetZoneSampleBoundsFrom(ctx, *amounts, generic, &fromAmounts, &changedByAmounts);
          EXPECT_EQ(fromAmounts, fromQuestion) << "zone " << zone;
          EXPECT_EQ(changedByAmounts, changedByQuestion) << "zone " << zone;
          // A caller's own record as the answer's place: the answer is the same.
          const auto inPlace = [&](const char* way, const auto& bounds) {
            // The record is handed in as the source and as the place for the answer. A function
            // that wrote the new start before it had finished reading the old numbers would give a
            // different answer here.
            SampleInfo own = generic;
            int changed = -1;
            bounds(own, &changed);
            EXPECT_EQ(own, fromQuestion) << way << ", zone " << zone;
            EXPECT_EQ(changed, changedByQuestion) << way << ", zone " << zone;
          };
          inPlace("question", [&](SampleInfo& own, int* changed) {
            ASSERT_TRUE(GetZoneSampleBounds(ctx, copy, own, preset, 0, zone, &own, changed).ok());
          });
          inPlace("amounts",
                  [&](SampleInfo& own, int* changed) { GetZoneSampleBoundsFrom(ctx, *amounts, own, &own, changed); });
          if (!one) continue;
          Sf2GeneratorList table;
          ASSERT_TRUE(
              CollectSf2ZoneGenerators(ctx, {b.bank, &memo}, table,
                                       {.zone = zone, .preset = preset, .instrument = 0, .presetZone = presetZone}, 'I')
                  .ok());
          GetZoneSampleBoundsFrom(ctx, table, generic, &fromTable, &changedByTable);
          EXPECT_EQ(fromTable, fromQuestion) << "zone " << zone;
          EXPECT_EQ(changedByTable, changedByQuestion) << "zone " << zone;
          inPlace("table",
                  [&](SampleInfo& own, int* changed) { GetZoneSampleBoundsFrom(ctx, table, own, &own, changed); });
        }
      }
  }
  // Worked by hand: zone c under P through p2 keeps keys 60 to 40, none;
  // zone a there keeps 0 to 40, and its bounds start 4 points in.
  Sf2PresetPartReader walk;
  walk.Open(ctx, {b.bank, &memo}, 0, 0, p2);
  std::vector<Sf2Generator> ranges;
  ASSERT_TRUE(walk.KeyRanges(ctx, zones, ranges));
  EXPECT_EQ(std::pair(ranges[0].amount, ranges[0].amount2), std::pair(0, 40));
  // KeyRanges leaves crossed limits as they are: the higher of 60 and 0, and the lower of 127 and
  // 40. GetSf2ZoneKeyRange, in the first test, gives -1 and -1 for a range without keys.
  EXPECT_EQ(std::pair(ranges[1].amount, ranges[1].amount2), std::pair(60, 40));
}

// A memo keeps a preset zone's key range by the zone, for the preset asked
// last: asked under one preset, then another and the first again, each
// answer (and failure) is the one without a memo.
TEST_F(Navigation, APresetZonesKeyRangeKeptByAMemoIsThatOfThePresetAsked) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpKeyRange, 20, 100}, {kSf2OpCoarseTune, 2}});
  b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 64, 127}, {kSf2OpSampleId, s}});
  b.Instrument("J");
  b.InstrumentZone({{kSf2OpKeyRange, 40, 70}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  const int global = b.PresetZone({{kSf2OpKeyRange, 30, 90}});
  const int p1 = b.PresetZone({{kSf2OpKeyRange, 48, 96}, {kSf2OpInstrument, 0}});
  // Sets no range itself, so the 30 to 90 of P's global zone counts for it. J's 40 to 70 lies
  // wholly inside that.
  const int p2 = b.PresetZone({{kSf2OpInstrument, 1}});
  b.Preset("Q", 1);
  const int q1 = b.PresetZone({{kSf2OpKeyRange, 0, 40}, {kSf2OpInstrument, 0}});
  b.Finish(ctx);
  const Sf2Bank copy = b.bank; // asked without the memo, which keeps its own bank's
  Sf2GeneratorMemo memo(b.bank);
  struct Asked {
    int zone, preset;
  };
  std::vector<Asked> asks;
  // The presets come as 0, 1, none, 0, 7 and 1, so that 0 and 1 both return after others were
  // asked about. A range still kept for another preset would be given out at that point. With five
  // zones this makes 30 questions a pass.
  for (const int preset : {0, 1, -1, 0, 7, 1})
    for (const int zone : {global, p1, p2, q1, 55}) asks.push_back({zone, preset});
  int answered = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const Asked& a : asks) {
      SCOPED_TRACE(testing::Message() << "zone " << a.zone << " preset " << a.preset << " pass " << pass);
      // Both pairs start at -5. If a question fails and one way writes numbers while the other
      // does not, the pairs differ and the test shows it.
      std::pair<int, int> kept{-5, -5}, plain{-5, -5};
      const ResultRecord r =
          GetSf2ZoneKeyRange(ctx, &kept.first, &kept.second, {b.bank, &memo}, a.zone, 'P', a.preset, -1, -1);
      const ResultRecord want =
          GetSf2ZoneKeyRange(ctx, &plain.first, &plain.second, copy, a.zone, 'P', a.preset, -1);
      ASSERT_EQ(r.code, want.code);
      EXPECT_EQ(r.text, want.text);
      EXPECT_EQ(kept, plain);
      if (r.ok()) ++answered;
    }
  // If nearly all questions failed alike, the comparison would say little about the ranges. More
  // than 20 of the 60 therefore have to be answered.
  EXPECT_GT(answered, 20);
  // Worked by hand: p1 keeps 48 to 96 of I's keys, q1 0 to 40.
  std::pair<int, int> keys;
  // I's zones play 0 to 59 and 64 to 127. Cut to p1's keys they leave 48 to 59 and 64 to 96, and
  // the answer runs from the lowest to the highest key, over the gap between them. Under q1 the
  // second zone falls away, which leaves 0 to 40.
  ASSERT_TRUE(GetSf2ZoneKeyRange(ctx, &keys.first, &keys.second, {b.bank, &memo}, p1, 'P', 0, -1, -1).ok());
  EXPECT_EQ(keys, std::pair(48, 96));
  ASSERT_TRUE(GetSf2ZoneKeyRange(ctx, &keys.first, &keys.second, {b.bank, &memo}, q1, 'P', 1, -1, -1).ok());
  EXPECT_EQ(keys, std::pair(0, 40));
}

// What a preset's key walk reads of an instrument at once is what the
// questions of each range give without a memo: over global zones at both
// levels, an invalid zone, a reversed range and a zone without one, an
// instrument linked twice and a preset zone adding nothing but its link.
TEST_F(Navigation, AKeyWalksRangesReadAtOnceAreThoseOfEachQuestion) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpKeyRange, 20, 100}, {kSf2OpCoarseTune, 3}});
  b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleId, s}});
  const int invalid = b.InstrumentZone({{kSf2OpKeyRange, 10, 20}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 90, 30}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpSampleId, s}}); // the global zone's keys
  b.Instrument("J");
  b.InstrumentZone({{kSf2OpKeyRange, 40, 80}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 70, 127}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  const int global = b.PresetZone({{kSf2OpKeyRange, 30, 90}});
  b.PresetZone({{kSf2OpKeyRange, 50, 70}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.PresetZone({{kSf2OpKeyRange, 0, 40}, {kSf2OpInstrument, 0}}); // I again
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 100, 120}, {kSf2OpInstrument, 1}});
  b.Finish(ctx);
  b.bank.instrumentZones[static_cast<std::size_t>(invalid)].status = 5;
  const Sf2Bank copy = b.bank; // asked without the memo, which keeps its own bank's
  Sf2GeneratorMemo memo(b.bank);
  // Gives the zones of one instrument out of the bank named, so that each question gets a list
  // belonging to the bank it is put to. The span points into that bank, which has to live as long
  // as the span is used.
  const auto own = [](const Sf2Bank& bank, int instrument) {
    std::span<const Sf2Zone> zones;
    EXPECT_EQ(Sf2OwnerZones(bank, 'I', instrument, zones), 0);
    return zones;
  };
  int read = 0;
  for (int pass = 0; pass < 2; ++pass) {
    // Called at the start of both passes, so the first time the memo has nothing to drop and the
    // call has to be harmless.
    memo.DropPresetParts();
    for (const int preset : {0, 1}) {
      std::span<const Sf2Zone> zones;
      ASSERT_EQ(Sf2OwnerZones(b.bank, 'P', preset, zones), 0);
      for (const Sf2Zone& z : zones) {
        SCOPED_TRACE(testing::Message() << "preset " << preset << " zone " << z.number << " pass " << pass);
        ResultRecord r = InitResultRecord();
        // A global zone has no link to look up, so instrument 0 is put in its place and the read
        // below is expected to refuse it.
        const Sf2Instrument* inst = z.isGlobal == 1 ? nullptr : FindSf2ZoneInstrument(b.bank, z.number, r);
        const int instrument = inst == nullptr ? 0 : inst->number;
        Sf2WalkKeyRanges at;
        const bool answered =
            ReadSf2WalkKeyRanges(ctx, {b.bank, &memo}, preset, z, instrument, own(b.bank, instrument), at);
        EXPECT_EQ(answered, z.number != global) << "a global zone links to no instrument";
        if (!answered) continue;
        ++read;
        std::vector<std::pair<int, int>> mine, under;
        ASSERT_TRUE(GetSf2InstrumentZoneKeyRanges(ctx, copy, own(copy, instrument), -1, instrument, mine).ok());
        // No preset zone can be named in this call, so it goes through the preset's first zone
        // linking to the instrument. For P's last zone, 0 to 40, the ranges expected in under are
        // therefore still those cut by 50 to 70.
        ASSERT_TRUE(GetSf2InstrumentZoneKeyRanges(ctx, copy, own(copy, instrument), preset, instrument, under).ok());
        EXPECT_EQ(at.mine, mine);
        EXPECT_EQ(at.under, under);
        std::pair<int, int> keys{-5, -5};
        ASSERT_TRUE(GetSf2ZoneKeyRange(ctx, &keys.first, &keys.second, copy, z.number, 'P', preset, -1).ok());
        EXPECT_EQ(std::pair(at.low, at.high), keys);
        // The flag says whether the walk read the preset zone's raw range. Where it is not set,
        // presetRange is not looked at.
        if (at.presetRangeRead) {
          const Sf2ZoneQuestion level{.zone = z.number, .level = 'P', .preset = preset, .instrument = -1, .apply = 1};
          Sf2Generator e;
          ASSERT_TRUE(CollectSf2ZoneGenerator(ctx, copy, e, kSf2OpKeyRange, level, 'I').ok());
          EXPECT_EQ(std::tuple(at.presetRange.status, at.presetRange.amount, at.presetRange.amount2),
                    std::tuple(e.status, e.amount, e.amount2));
        }
        // The preset zone's range is kept for the questions after.
        std::pair<int, int> kept{-5, -5};
        ASSERT_TRUE(
            GetSf2ZoneKeyRange(ctx, &kept.first, &kept.second, {b.bank, &memo}, z.number, 'P', preset, -1, -1).ok());
        EXPECT_EQ(kept, keys);
      }
    }
  }
  // Five zones link to an instrument, three in P and two in Q, and both passes answer each of
  // them.
  EXPECT_EQ(read, 10);
  // Zones not the bank's own are left to the questions.
  Sf2ZoneList copied(own(b.bank, 0).begin(), own(b.bank, 0).end());
  Sf2WalkKeyRanges at;
  // The copied list has equal contents, so a refusal has to rest on where the zones are stored and
  // not on what they say.
  EXPECT_FALSE(ReadSf2WalkKeyRanges(ctx, {b.bank, &memo}, 0, b.bank.presetZones[1], 0, copied, at));
  // Worked by hand: I's second zone (0 to 59) under P's zone 50 to 70.
  ASSERT_TRUE(ReadSf2WalkKeyRanges(ctx, {b.bank, &memo}, 0, b.bank.presetZones[1], 0, own(b.bank, 0), at));
  EXPECT_EQ(at.mine[1], std::pair(0, 59));
  // 0 to 59 cut by 50 to 70 leaves 50 to 59, while mine, on the line before, keeps the range as
  // the instrument has it.
  EXPECT_EQ(at.under[1], std::pair(50, 59));
}

// Makes nine key maps without a memo first and then holds the memo's maps against them in three
// passes. The plain ones are made once and kept, since the bank does not change in between.
TEST_F(Navigation, AMemoGivesTheKeyMapsMadeWithoutIt) {
  const int s = b.Sample("S", 100, 10, 90);
  const int t = b.Sample("T", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpKeyRange, 20, 30}}); // global: its range is no zone's
  b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 50, 127}, {kSf2OpSampleId, t}});
  b.Instrument("J");
  b.InstrumentZone({{kSf2OpKeyRange, 40, 80}, {kSf2OpSampleId, t}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 30, 70}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 60, 90}, {kSf2OpInstrument, 1}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.PresetZone({{kSf2OpKeyRange, 0, 10}, {kSf2OpInstrument, 0}});
  b.Finish(ctx);
  struct Ask {
    int owner;
    char level, content;
  };
  // Instrument 7 does not exist, so one of the nine questions fails, and its failure has to come
  // out the same in all three passes.
  const std::vector<Ask> asks{{0, 'P', 'I'}, {0, 'P', 'B'}, {1, 'P', 'I'}, {1, 'P', 'B'}, {0, 'I', 'B'},
                              {0, 'I', 'S'}, {1, 'I', 'B'}, {1, 'I', 'S'}, {7, 'I', 'B'}};
  std::vector<Sf2KeyMapList> plain;
  std::vector<ResultRecord> plainResults;
  for (const Ask& a : asks) {
    // The empty list is put in its place first and filled there. The reference from plain.back()
    // is not used past this round, because the next emplace_back may move the lists.
    plain.emplace_back();
    plainResults.push_back(BuildSf2KeyMap(ctx, plain.back(), b.bank, a.owner, a.level, a.content));
  }
  Sf2GeneratorMemo memo(b.bank);
  Sf2KeyMapList kept; // each map made where the one before was
  for (int pass = 0; pass < 3; ++pass) { // made, copied, and made again after a preset's parts were dropped
    if (pass == 2) memo.DropPresetParts();
    for (std::size_t i = 0; i < asks.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "owner " << asks[i].owner << " level " << asks[i].level << " content "
                                      << asks[i].content << " pass " << pass);
      // The list still holds the map of the question before. Values left over from it would show
      // up as extra ones at some key.
      const ResultRecord r = BuildSf2KeyMap(ctx, kept, {b.bank, &memo}, asks[i].owner, asks[i].level, asks[i].content);
      ASSERT_EQ(r.code, plainResults[i].code);
      ASSERT_EQ(kept.size(), plain[i].size());
      for (std::size_t key = 0; key < kept.size(); ++key) {
        EXPECT_EQ(kept[key].owner, plain[i][key].owner);
        EXPECT_EQ(kept[key].key, plain[i][key].key);
        EXPECT_EQ(kept[key].values, plain[i][key].values) << "key " << key;
      }
    }
  }
  EXPECT_FALSE(memo.instrumentKeyMaps.empty());
}

// Asks for a preset's map by instrument and its map by zone one at a time, and then for both in
// one call, which has to give the same two lists. Preset 7 does not exist and has to fail alike in
// all three calls.
TEST_F(Navigation, APresetsTwoKeyMapsComeFromOneWalk) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpKeyRange, 20, 30}});
  b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 50, 127}, {kSf2OpSampleId, s}});
  b.Instrument("J");
  b.InstrumentZone({{kSf2OpKeyRange, 40, 80}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 30, 70}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 60, 90}, {kSf2OpInstrument, 1}});
  b.PresetZone({{kSf2OpKeyRange, 65, 66}, {kSf2OpInstrument, 0}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.Finish(ctx);
  for (const bool withMemo : {false, true}) {
    // The optional lets one loop body run with and without a memo. It is filled in place for
    // b.bank, and an empty one becomes the null pointer in the calls below.
    std::optional<Sf2GeneratorMemo> memo;
    if (withMemo) memo.emplace(b.bank);
    for (const int preset : {0, 1, 7}) {
      SCOPED_TRACE(testing::Message() << "preset " << preset << (withMemo ? " with a memo" : ""));
      Sf2KeyMapList byInstrument, byZone, instruments, zones;
      const ResultRecord one = BuildSf2KeyMap(ctx, byInstrument, {b.bank, memo ? &*memo : nullptr}, preset, 'P', 'I');
      const ResultRecord two = BuildSf2KeyMap(ctx, byZone, {b.bank, memo ? &*memo : nullptr}, preset, 'P', 'B');
      const ResultRecord both = BuildSf2PresetKeyMaps(ctx, {b.bank, memo ? &*memo : nullptr}, preset, instruments, zones);
      ASSERT_EQ(both.code, one.code);
      ASSERT_EQ(both.code, two.code);
      EXPECT_EQ(both.text, one.text);
      EXPECT_EQ(one.ok(), preset != 7) << "no preset 7";
      if (!one.ok()) continue;
      ASSERT_EQ(instruments.size(), 128u);
      ASSERT_EQ(zones.size(), 128u);
      for (std::size_t key = 0; key < 128; ++key) {
        EXPECT_EQ(instruments[key].owner, byInstrument[key].owner);
        EXPECT_EQ(instruments[key].key, byInstrument[key].key);
        EXPECT_EQ(instruments[key].values, byInstrument[key].values) << "key " << key;
        EXPECT_EQ(zones[key].owner, byZone[key].owner);
        EXPECT_EQ(zones[key].key, byZone[key].key);
        EXPECT_EQ(zones[key].values, byZone[key].values) << "key " << key;
      }
      if (preset == 0) {
        // Key 65 lies in all three preset zones: 30 to 70, 60 to 90 and 65 to 66. The map has one
        // value for each preset zone that plays the key, so instrument 0 appears twice and is not
        // merged.
        EXPECT_EQ(instruments[65].values, (std::vector<int>{0, 1, 0}));
        EXPECT_EQ(zones[65].values, (std::vector<int>{0, 1, 2}));
        // The second preset zone runs to 90, but a key also has to be played by a zone of the
        // linked instrument. At 85 no preset zone meets both conditions.
        EXPECT_EQ(zones[85].values, (std::vector<int>{})) << "J plays up to 80";
      }
    }
  }
}

TEST_F(Navigation, AnInstrumentsZoneKeyRangesAreEachZonesOwn) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpKeyRange, 20, 100}, {kSf2OpCoarseTune, 3}});
  b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleId, s}});
  const int invalid = b.InstrumentZone({{kSf2OpKeyRange, 10, 20}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 50, 127}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpSampleId, s}}); // the global zone's keys
  b.Instrument("J");
  b.InstrumentZone({{kSf2OpKeyRange, 40, 80}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 0, 30}});
  b.PresetZone({{kSf2OpKeyRange, 30, 70}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 60, 90}, {kSf2OpInstrument, 0}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.Finish(ctx);
  b.bank.instrumentZones[static_cast<std::size_t>(invalid)].status = 5;
  Sf2ZoneList zones;
  // The last argument of -1 leaves the zones in file order, and the null pointer says that no
  // count is wanted.
  ASSERT_TRUE(GetSf2ZoneList(ctx, zones, nullptr, 0, b.bank, 'I', -1).ok());
  Sf2ZoneList missing = zones;
  // The list is a copy, so the number can be spoilt without touching the bank. Entry 3 is a valid
  // zone and is looked up. The invalid one at entry 2 would be passed over, and the missing number
  // with it.
  missing[3].number = 77; // no such zone
  for (const bool withMemo : {false, true}) {
    std::optional<Sf2GeneratorMemo> memo;
    if (withMemo) memo.emplace(b.bank);
    for (const int preset : {-1, 0, 1, 9})
      for (const int instrument : {-1, 0, 1})
        for (const Sf2ZoneList* list : {&zones, &missing}) {
          SCOPED_TRACE(testing::Message() << "preset " << preset << " instrument " << instrument
                                          << (list == &missing ? " a zone missing" : "")
                                          << (withMemo ? " with a memo" : ""));
          ResultRecord each = InitResultRecord();
          // Invalid zones are not asked about and stay at -1 and -1, which the call for the whole
          // list has to give for them too. The loop ends at the first failure, whose record is
          // compared below.
          std::vector<std::pair<int, int>> one(list->size(), std::pair{-1, -1}), all;
          for (std::size_t at = 0; at < list->size() && each.ok(); ++at)
            if ((*list)[at].status == 99)
              each = GetSf2ZoneKeyRange(ctx, &one[at].first, &one[at].second, {b.bank, memo ? &*memo : nullptr}, (*list)[at].number, 'I', preset,
                                        instrument, -1);
          const ResultRecord r =
              GetSf2InstrumentZoneKeyRanges(ctx, {b.bank, memo ? &*memo : nullptr}, *list, preset, instrument, all);
          ASSERT_EQ(r.code, each.code);
          EXPECT_EQ(r.text, each.text);
          // With instrument -1 the preset does not come into the question, so even the missing
          // preset 9 causes no failure there.
          EXPECT_EQ(r.ok(), list == &zones && (preset != 9 || instrument == -1)) << "no zone 77, no preset 9";
          if (r.ok()) {
            EXPECT_EQ(all, one);
          }
        }
  }
  std::vector<std::pair<int, int>> ranges;
  ASSERT_TRUE(GetSf2InstrumentZoneKeyRanges(ctx, b.bank, zones, 0, 0, ranges).ok());
  // The preset zone lets 30 to 70 through. 0 to 59 becomes 30 to 59, 50 to 127 becomes 50 to 70,
  // and the last zone, with 20 to 100 from the global zone, becomes 30 to 70. P's own global range
  // of 0 to 30 is replaced by that of the linking zone, and the second linking zone, 60 to 90, has
  // no part in this.
  EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{30, 70}, {30, 59}, {-1, -1}, {50, 70}, {30, 70}}))
      << "under the preset's first zone linking to the instrument; the global zone's the others' together";
}

// The zone orders by low key and by width are stable sorts of the zones'
// own ranges, with and without a memo: of zones in order already, out of
// order, and of more zones than a short list sorts in place.
TEST_F(Navigation, ZoneOrdersAreStableSortsOfTheZonesRangesWithAndWithoutAMemo) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("Mixed");
  b.InstrumentZone({{kSf2OpCoarseTune, 3}});
  // The low keys 0 and 30 occur more than once, so that a sort which does not keep equal zones in
  // file order is found out.
  const std::vector<std::pair<int, int>> mixed{{60, 70}, {0, 10}, {30, 40}, {30, 35}, {90, 127}, {20, 25},
                                               {30, 50}, {0, 127}, {64, 64}, {5, 6}};
  std::vector<int> zones;
  for (const auto& [low, high] : mixed)
    zones.push_back(b.InstrumentZone({{kSf2OpKeyRange, low, high}, {kSf2OpSampleId, s}}));
  b.Instrument("InOrder");
  for (int k = 0; k < 12; ++k) b.InstrumentZone({{kSf2OpKeyRange, 10 * k, 10 * k + 5}, {kSf2OpSampleId, s}});
  b.Instrument("Many"); // more than a short list: downwards, widths repeating
  // The low keys fall from 127 to 48, so file order is the reverse of key order. The term k % 5
  // makes widths of 1 to 5 keys that repeat, which gives many ties.
  for (int k = 0; k < 80; ++k)
    b.InstrumentZone({{kSf2OpKeyRange, 127 - k, std::min(127, 127 - k + k % 5)}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 20, 40}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 0, 64}, {kSf2OpInstrument, 2}});
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.PresetZone({{kSf2OpKeyRange, 50, 60}, {kSf2OpInstrument, 2}});
  b.Finish(ctx);
  b.bank.instrumentZones[static_cast<std::size_t>(zones[2])].status = 5;   // invalid: last
  b.bank.instrumentZones[static_cast<std::size_t>(zones[6])].isGlobal = 1; // a second global zone: by its keys
  const auto numbers = [](const Sf2ZoneList& list) {
    std::vector<int> out;
    for (const Sf2Zone& z : list) out.push_back(z.number);
    return out;
  };
  for (const bool withMemo : {false, true}) {
    std::optional<Sf2GeneratorMemo> memo;
    if (withMemo) memo.emplace(b.bank);
    for (const int owner : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "instrument " << owner << (withMemo ? " with a memo" : ""));
      Sf2ZoneList own, byKey;
      ASSERT_TRUE(GetSf2ZoneList(ctx, own, nullptr, owner, {b.bank, memo ? &*memo : nullptr}, 'I', -1).ok());
      ASSERT_TRUE(GetSf2ZoneList(ctx, byKey, nullptr, owner, {b.bank, memo ? &*memo : nullptr}, 'I', 0).ok());
      // The first global zone, the valid others by low key, the invalid ones.
      std::vector<std::pair<int, int>> keyed; // low key, number
      std::vector<int> want, invalid;
      // Set at the first global zone. A second one, such as zones[6], then goes to the branch
      // below and takes its place by low key.
      bool global = false;
      for (const Sf2Zone& z : own) {
        if (z.status != 99) {
          invalid.push_back(z.number);
        } else if (!global && z.isGlobal == 1) {
          global = true;
          want.push_back(z.number);
        } else {
          int low = -1;
          ASSERT_TRUE(
              GetSf2ZoneKeyRange(ctx, &low, nullptr, {b.bank, memo ? &*memo : nullptr}, z.number, 'I', -1, owner, -1)
                  .ok());
          keyed.push_back({low, z.number});
        }
      }
      // Compares the low keys alone, so zones with equal ones stay in file order. That is the
      // order the library's list has to match.
      std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
      for (const auto& k : keyed) want.push_back(k.second);
      want.insert(want.end(), invalid.begin(), invalid.end());
      EXPECT_EQ(numbers(byKey), want);
      for (const int preset : {-1, 0}) {
        // Widest first under the preset, equal widths in file order.
        std::vector<std::pair<int, int>> ranges;
        ASSERT_TRUE(
            GetSf2InstrumentZoneKeyRanges(ctx, {b.bank, memo ? &*memo : nullptr}, own, preset, owner, ranges).ok());
        std::vector<std::pair<int, int>> widths; // width, number
        // An invalid zone gets -1 and goes last. A valid zone with no key left under the preset
        // has the range -1 to -1, which the sum makes 1, so it ranks with the zones of one key and
        // still ahead of the invalid ones.
        for (std::size_t at = 0; at < own.size(); ++at)
          widths.push_back({own[at].status == 99 ? ranges[at].second - ranges[at].first + 1 : -1, own[at].number});
        std::stable_sort(widths.begin(), widths.end(), [](const auto& a, const auto& c) { return a.first > c.first; });
        std::vector<int> wide;
        for (const auto& w : widths) wide.push_back(w.second);
        // Sorting starts from file order, because zones of equal width keep the order in which
        // they are handed in.
        Sf2ZoneList sorted = own;
        ASSERT_TRUE(SortSf2ZonesByKeyWidth(ctx, {b.bank, memo ? &*memo : nullptr}, sorted, preset, owner).ok());
        EXPECT_EQ(numbers(sorted), wide) << "preset " << preset;
      }
    }
    Sf2InstrumentList instruments;
    ASSERT_TRUE(GetSf2InstrumentList(ctx, instruments, nullptr, {b.bank, memo ? &*memo : nullptr}, 0, 'P', -1).ok());
    ASSERT_TRUE(SortSf2InstrumentsByKeyCount(ctx, {b.bank, memo ? &*memo : nullptr}, instruments, 0).ok());
    std::vector<int> order;
    for (const Sf2Instrument& i : instruments) order.push_back(i.number);
    // 72 is InOrder's twelve zones of six keys, reached by a preset zone without a range. 21 is 20
    // to 40, all of it played by Mixed's zone of 0 to 127. 17 is 48 to 64: Many goes down to 48,
    // and its first linking zone ends at 64.
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2})) << "most keys inside the preset's range first: 72, 21, 17";
  }
  // The orders made: out of key order, in it, and of many zones.
  Sf2ZoneList byKey;
  ASSERT_TRUE(GetSf2ZoneList(ctx, byKey, nullptr, 0, b.bank, 'I', 0).ok());
  // zones[1], zones[6] and zones[7] share the low key 0 and stay in file order. zones[6] has 30 as
  // its own low key, but as a global zone it counts with the local zones' keys together, which
  // begin at 0.
  EXPECT_EQ(numbers(byKey), (std::vector<int>{0, zones[1], zones[6], zones[7], zones[9], zones[5], zones[3],
                                              zones[0], zones[8], zones[4], zones[2]}))
      << "the second global zone by the keys of the local ones";
  ASSERT_TRUE(GetSf2ZoneList(ctx, byKey, nullptr, 2, b.bank, 'I', 0).ok());
  ASSERT_EQ(byKey.size(), 80u);
  // The last zone of Mixed is followed by 12 zones of InOrder and 80 of Many, so this is the last
  // zone in the bank. Its low key is 127 - 79, or 48.
  EXPECT_EQ(byKey.front().number, zones.back() + 12 + 80) << "the lowest key last in the file";
}

// Puts 450 questions about modulators and key ranges to a copy of the bank and to the bank with
// its memo: five zones, three presets, three instruments, apply off and on, and five preset zones.
TEST_F(Navigation, AMemoGivesTheKeyRangesAndModulatorsMadeWithoutIt) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpCoarseTune, 12}}, {{0x0081, kSf2OpPan, 30}});
  const int low = b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleId, s}}, {{0x028A, kSf2OpPan, 500}});
  const int high = b.InstrumentZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpSampleId, s}});
  b.Instrument("J");
  const int other = b.InstrumentZone({{kSf2OpKeyRange, 40, 80}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpCoarseTune, 5}}, {{0x028A, kSf2OpPan, 100}});
  const int first = b.PresetZone({{kSf2OpKeyRange, 48, 96}, {kSf2OpInstrument, 0}}, {{0x0081, kSf2OpPan, 7}});
  const int second = b.PresetZone({{kSf2OpKeyRange, 0, 40}, {kSf2OpInstrument, 0}}, {{0x000D, kSf2OpPan, 9}});
  const int third = b.PresetZone({{kSf2OpKeyRange, 30, 70}, {kSf2OpInstrument, 1}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  struct Ask {
    int zone, preset, instrument, apply, presetZone;
  };
  std::vector<Ask> asks;
  for (const int zone : {0, low, high, other, 77})
    for (const int preset : {-1, 0, 1})
      for (const int instrument : {-1, 0, 1})
        for (const int apply : {0, 1})
          for (const int presetZone : {-1, first, second, third, 99})
            asks.push_back({zone, preset, instrument, apply, presetZone});
  Sf2GeneratorMemo memo(b.bank);
  // The memo for the bank it was made for; none for a copy.
  const auto memoOf = [&](const Sf2Bank& bank) { return &bank == &b.bank ? &memo : nullptr; };
  const auto modulators = [&](const Sf2Bank& bank, const Ask& a, Sf2ModulatorList& list, char form, int* count) {
    return CollectSf2ZoneModulators(
        ctx, {bank, memoOf(bank)}, list, count,
        {.zone = a.zone, .preset = a.preset, .instrument = a.instrument, .apply = a.apply, .presetZone = a.presetZone},
        form);
  };
  // GetSf2ZoneKeyRange has no apply to set, so a question with apply at 0 is put to it with
  // instrument -1.
  const auto range = [&](const Sf2Bank& bank, const Ask& a, char level, std::pair<int, int>& keys) {
    return GetSf2ZoneKeyRange(ctx, &keys.first, &keys.second, {bank, memoOf(bank)}, a.zone, level, a.preset,
                              a.apply == 1 ? a.instrument : -1, a.presetZone);
  };
  for (int pass = 0; pass < 3; ++pass) { // made, kept, and made again from the parts the zones share
    // Clears the finished lists and leaves the shared pieces, so the third pass has to put the
    // lists together from those. The three checks first make sure that there are pieces to use.
    if (pass == 2) {
      EXPECT_FALSE(memo.globalModulators.empty());
      EXPECT_FALSE(memo.presetLevelModulators.empty());
      EXPECT_FALSE(memo.bareZoneModulators.empty());
      memo.modulatorLists.clear();
    }
    for (const Ask& a : asks) {
      SCOPED_TRACE(testing::Message() << "zone " << a.zone << " preset " << a.preset << " instrument "
                                      << a.instrument << " apply " << a.apply << " preset zone " << a.presetZone
                                      << " pass " << pass);
      const Sf2Bank copy = b.bank; // a memo keeps the lists of its own bank only
      for (const char form : {'I', 'E'}) {
        // Both lists come in with one entry and both counts at -5. An entry left over from before
        // the call, or a count written by one way and not the other, then shows as a difference.
        Sf2ModulatorList plain{Sf2Modulator{}}, kept{Sf2Modulator{}};
        int plainCount = -5, keptCount = -5;
        const ResultRecord r1 = modulators(copy, a, plain, form, &plainCount);
        const ResultRecord r2 = modulators(b.bank, a, kept, form, &keptCount);
        ASSERT_EQ(r1.code, r2.code);
        EXPECT_EQ(r1.text, r2.text);
        EXPECT_EQ(plainCount, keptCount);
        ASSERT_EQ(plain.size(), kept.size()) << "form " << form;
        for (std::size_t i = 0; i < plain.size(); ++i) {
          int same = 0;
          (void)CompareSf2Modulators(ctx, plain[i], kept[i], &same);
          // The comparison gives its verdict through same, and 2 is the one expected for
          // modulators that are alike. The value in real units is compared separately on the next
          // line.
          EXPECT_EQ(same, 2) << "modulator " << i << " form " << form;
          EXPECT_EQ(plain[i].value, kept[i].value) << "modulator " << i << " form " << form;
        }
      }
      for (const char level : {'I', 'P'}) {
        // Makes a preset zone's number out of the instrument zone's. With first at 1, zones 0 to 3
        // become 1 to 4, and 77 becomes 2, since 77 % 4 is 1. The ranges asked for at the preset
        // level are thus of zones that exist, Q's zone 4 among them.
        const Ask z{level == 'P' ? first + a.zone % 4 : a.zone, a.preset, a.instrument, a.apply, a.presetZone};
        std::pair<int, int> plain{-5, -5}, kept{-5, -5};
        const ResultRecord r1 = range(copy, z, level, plain);
        const ResultRecord r2 = range(b.bank, z, level, kept);
        ASSERT_EQ(r1.code, r2.code) << "level " << level;
        EXPECT_EQ(plain, kept) << "level " << level;
      }
    }
  }
  EXPECT_FALSE(memo.keyRanges.empty());
  EXPECT_FALSE(memo.modulatorLists.empty());
  // A question through the first linking zone and one naming that zone share
  // one list; one through another zone has its own.
  Sf2ModulatorList scratch;
  ResultRecord r = InitResultRecord();
  const Sf2ModulatorList* reached =
      ViewSf2ZoneModulators(ctx, {b.bank, &memo}, scratch, {.zone = low, .preset = 0, .instrument = 0}, r);
  ASSERT_NE(reached, nullptr);
  EXPECT_EQ(ViewSf2ZoneModulators(ctx, {b.bank, &memo}, scratch,
                                  {.zone = low, .preset = 0, .instrument = 0, .presetZone = first}, r),
            reached);
  // This also gives the equality above its meaning. Had the views been built in scratch, all three
  // pointers would be the same and this line would fail.
  EXPECT_NE(ViewSf2ZoneModulators(ctx, {b.bank, &memo}, scratch,
                                  {.zone = low, .preset = 0, .instrument = 0, .presetZone = second}, r),
            reached);
}

// Holds three views, of generators, modulators and a key map, against the functions that copy,
// with and without a memo. Without one there is no store to point into, so the scratch lists are
// there for the view to use.
TEST_F(Navigation, TheViewsShowWhatTheCopiesHold) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpCoarseTune, 12}});
  const int zone = b.InstrumentZone({{kSf2OpKeyRange, 10, 20}, {kSf2OpSampleId, s}}, {{0x028A, kSf2OpPan, 500}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 15, 96}, {kSf2OpInstrument, 0}});
  b.Finish(ctx);
  for (const bool withMemo : {false, true}) {
    SCOPED_TRACE(withMemo ? "with a memo" : "without a memo");
    std::optional<Sf2GeneratorMemo> memo;
    if (withMemo) memo.emplace(b.bank);
    // 77 is not a zone, and for it the key map is asked of instrument 5, which does not exist
    // either. Each view is thus tried once with an answer and once with a failure.
    for (const int asked : {zone, 77}) {
      Sf2GeneratorList table, tableScratch;
      Sf2ModulatorList list, listScratch;
      Sf2KeyMapList map, mapScratch;
      ResultRecord r1 = CollectSf2ZoneGenerators(ctx, {b.bank, (memo ? &*memo : nullptr)}, table,
                                                 {.zone = asked, .preset = 0, .instrument = 0}, 'I');
      // One record serves all three views in turn. After a failure the next call has to write it
      // again, which the comparison of codes checks each time.
      ResultRecord r2 = InitResultRecord();
      const Sf2GeneratorList* viewed = ViewSf2ZoneGenerators(ctx, {b.bank, (memo ? &*memo : nullptr)}, tableScratch,
                                                             {.zone = asked, .preset = 0, .instrument = 0}, r2);
      ASSERT_EQ(r1.code, r2.code);
      ASSERT_EQ(viewed != nullptr, r1.ok());
      if (viewed != nullptr) {
        ASSERT_EQ(viewed->size(), table.size());
        for (std::size_t op = 0; op < table.size(); ++op) {
          int same = 0;
          (void)CompareSf2Generators(ctx, (*viewed)[op], table[op], &same);
          EXPECT_EQ(same, 2) << "operator " << op;
        }
      }
      r1 = CollectSf2ZoneModulators(ctx, {b.bank, (memo ? &*memo : nullptr)}, list, nullptr,
                                    {.zone = asked, .preset = 0, .instrument = 0}, 'I');
      const Sf2ModulatorList* mods = ViewSf2ZoneModulators(ctx, {b.bank, (memo ? &*memo : nullptr)}, listScratch,
                                                           {.zone = asked, .preset = 0, .instrument = 0}, r2);
      ASSERT_EQ(r1.code, r2.code);
      ASSERT_EQ(mods != nullptr, r1.ok());
      if (mods != nullptr) {
        EXPECT_EQ(mods->size(), list.size());
      }
      r1 = BuildSf2KeyMap(ctx, map, {b.bank, memo ? &*memo : nullptr}, asked == zone ? 0 : 5, 'I', 'B');
      const Sf2KeyMapList* keys =
          ViewSf2KeyMap(ctx, {b.bank, memo ? &*memo : nullptr}, mapScratch, asked == zone ? 0 : 5, 'I', 'B', r2);
      ASSERT_EQ(r1.code, r2.code);
      ASSERT_EQ(keys != nullptr, r1.ok());
      if (keys != nullptr) {
        ASSERT_EQ(keys->size(), map.size());
        for (std::size_t key = 0; key < map.size(); ++key) EXPECT_EQ((*keys)[key].values, map[key].values);
      }
    }
  }
}

TEST_F(Navigation, ModulatorsStartFromTheTenDefaults) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  const int bare = b.InstrumentZone({{kSf2OpSampleId, s}});
  const int own = b.InstrumentZone({{kSf2OpSampleId, s}}, {{0x028A, kSf2OpPan, 500}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}}, {{0x028A, kSf2OpPan, 100}, {0x0081, kSf2OpPan, 30}});
  b.Finish(ctx);
  Sf2ModulatorList list;
  int count = 0;
  ASSERT_TRUE(CollectSf2ZoneModulators(ctx, b.bank, list, &count, {.zone = bare, .instrument = 0}, 'I').ok());
  ASSERT_EQ(count, 10);
  EXPECT_EQ(list[5].source.rawLow, 0x8A);
  // A default has no record in the bank that could give it a number, hence -1.
  EXPECT_EQ(list[5].number, -1);
  // The zone's own modulator comes first in the list, and the default it replaces, which stood at
  // index 5, is gone. One came and one went, so the count is still 10.
  ASSERT_TRUE(GetSf2ZoneModulators(ctx, list, b.bank, &count, own, 'I', 'I', 1).ok());
  EXPECT_EQ(count, 10);
  EXPECT_EQ(list[0].amount, 500) << "the zone's own replaces default 6";
  // Under the preset: identical ones add, the others are appended.
  ASSERT_TRUE(
      CollectSf2ZoneModulators(ctx, b.bank, list, &count, {.zone = own, .preset = 0, .instrument = 0}, 'I')
          .ok());
  // The preset's first modulator is like the zone's own, and 500 and 100 make 600 in one entry.
  // Its second one matches nothing in the list and goes to the end as the eleventh.
  EXPECT_EQ(count, 11);
  EXPECT_EQ(list[0].amount, 600);
  EXPECT_EQ(list.back().source.rawLow, 0x81);
}

TEST_F(Navigation, KeyOrderAndKeyMaps) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  const int z60 = b.InstrumentZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpSampleId, s}});
  // The global zone stands second in the file here, and the ordered list still has to begin with
  // it.
  const int global = b.InstrumentZone({{kSf2OpPan, 3}});
  const int invalid = b.InstrumentZone({{kSf2OpKeyRange, 10, 20}, {kSf2OpSampleId, s}});
  const int z36a = b.InstrumentZone({{kSf2OpKeyRange, 36, 40}, {kSf2OpSampleId, s}});
  const int z36b = b.InstrumentZone({{kSf2OpKeyRange, 36, 50}, {kSf2OpSampleId, s}});
  const int z0 = b.InstrumentZone({{kSf2OpKeyRange, 0, 63}, {kSf2OpSampleId, s}});
  // Set before Finish in this test, so Finish has to leave a status that is already there alone:
  // the zone is expected among the invalid ones, at the end.
  b.bank.instrumentZones[static_cast<std::size_t>(invalid)].status = 5;
  b.Finish(ctx);
  Sf2ZoneList ordered;
  int count = 0;
  ASSERT_TRUE(GetSf2ZoneList(ctx, ordered, &count, 0, b.bank, 'I', 0).ok());
  std::vector<int> numbers;
  for (const Sf2Zone& z : ordered) numbers.push_back(z.number);
  // After the global zone the low keys run 0, 36, 36 and 60, with the two equal ones in file
  // order. The invalid zone is last although its low key is 10.
  EXPECT_EQ(numbers, (std::vector<int>{global, z0, z36a, z36b, z60, invalid}));

  Sf2KeyMapList map;
  ASSERT_TRUE(BuildSf2KeyMap(ctx, map, b.bank, 0, 'I', 'B').ok());
  ASSERT_EQ(map.size(), 128u);
  // z0 runs up to 63 and z60 starts at 60, so key 61 has both. They come by low key, although z60
  // was added to the bank first.
  EXPECT_EQ(map[61].values, (std::vector<int>{z0, z60}));
  EXPECT_EQ(map[5].values, (std::vector<int>{z0}));
  EXPECT_EQ(map[100].values, (std::vector<int>{z60}));
  EXPECT_EQ(map[38].values, (std::vector<int>{z0, z36a, z36b}));
  // The global zone has no range and answers with that of the local zones together: 0 to 63 and 60
  // to 127 make 0 to 127.
  EXPECT_EQ(Range(global, 'I', -1, 0), std::make_pair(0, 127));
}

TEST_F(Navigation, EachPresetZoneKeepsItsOwnRange) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpKeyRange, 36, 59}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 60, 84}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  const int wide = b.PresetZone({{kSf2OpKeyRange, 48, 96}, {kSf2OpInstrument, 0}});
  b.Preset("Two", 1);
  b.PresetZone({{kSf2OpKeyRange, 36, 47}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 48, 59}, {kSf2OpInstrument, 0}});
  b.Finish(ctx);
  // The preset zone allows 48 to 96, but I's zones end at 84. What is left is 48 to 59 and 60 to
  // 84, so the range given is what can sound and not what the preset zone says.
  EXPECT_EQ(Range(wide, 'P', 0, -1), std::make_pair(48, 84));
  Sf2KeyMapList map;
  ASSERT_TRUE(BuildSf2KeyMap(ctx, map, b.bank, 1, 'P', 'B').ok());
  // The zone of the first preset has number 0, so this preset's two zones are 1 and 2 in the map.
  EXPECT_EQ(map[40].values, (std::vector<int>{1}));
  EXPECT_EQ(map[50].values, (std::vector<int>{2})) << "the second preset zone plays 48-59";
  EXPECT_TRUE(map[70].values.empty());
  int low = 0, high = 0;
  ASSERT_TRUE(GetSf2PresetKeyRange(ctx, b.bank, 1, &low, &high).ok());
  EXPECT_EQ(std::make_pair(low, high), std::make_pair(36, 59));

  Sf2KeyMapList one, two;
  int zones = 0;
  ASSERT_TRUE(GetSf2PresetKeyMaps(ctx, one, two, &zones, b.bank, 1, 'B').ok());
  EXPECT_EQ(zones, 2);
  int a = 0, c = 0;
  // Key 20 lies below all the zones and gives 0, and key 40, in the first preset zone, gives 1.
  // Key 70 is above the preset's top key of 59 though still within I's own zones, and gives 2. Key
  // 100 is above both and gives 3.
  EXPECT_EQ(GetSf2KeySegment(ctx, one, two, 20, 0, 0, &a, &c), 0);
  EXPECT_EQ(GetSf2KeySegment(ctx, one, two, 40, 0, 0, &a, &c), 1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(GetSf2KeySegment(ctx, one, two, 70, 0, 5, &a, &c), 2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(GetSf2KeySegment(ctx, one, two, 100, 0, 0, &a, &c), 3);
}

TEST_F(Navigation, ItemListsAndOrders) {
  const int bass = b.Sample("bass", 100, 10, 90);
  b.Sample("Alto", 100, 10, 90);
  b.Sample("alto", 100, 10, 90);
  for (auto [name, lo, hi] : {std::tuple{"A", 40, 59}, std::tuple{"B", 0, 127}, std::tuple{"C", 70, 89}}) {
    b.Instrument(name);
    b.InstrumentZone({{kSf2OpKeyRange, lo, hi}, {kSf2OpSampleId, bass}});
  }
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 40, 99}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 40, 99}, {kSf2OpInstrument, 1}});
  b.PresetZone({{kSf2OpKeyRange, 40, 99}, {kSf2OpInstrument, 2}});
  // Links to B a second time, now without a range. This must neither put B in the list twice nor
  // add to the number of its keys, which is counted through the first link.
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.Finish(ctx);
  Sf2SampleList samples;
  int count = 0;
  ASSERT_TRUE(GetSf2SampleList(ctx, samples, &count, b.bank, 0, 'B').ok());
  ASSERT_EQ(samples.size(), 3u);
  // Capitals do not count in the order: both spellings of alto come before bass. The two that are
  // then equal stay in file order.
  EXPECT_EQ(samples[0].name, "Alto");
  EXPECT_EQ(samples[1].name, "alto");
  EXPECT_EQ(samples[2].name, "bass");

  Sf2InstrumentList used;
  ASSERT_TRUE(GetSf2InstrumentList(ctx, used, &count, b.bank, 0, 'P', -1).ok());
  EXPECT_EQ(count, 3) << "instrument B once";
  ASSERT_TRUE(SortSf2InstrumentsByKeyCount(ctx, b.bank, used, 0).ok());
  Sf2ZoneInfoList keys;
  ASSERT_TRUE(CountSf2InstrumentKeys(ctx, keys, used, b.bank, 0).ok());
  EXPECT_EQ(used[0].name, "B");
  // B plays 0 to 127, and its first linking zone lets 40 to 99 through, which is 60 keys. A has 40
  // to 59 and C has 70 to 89, 20 keys each, and the tie leaves A ahead of C.
  EXPECT_EQ(keys[0].words[0], 60);
  EXPECT_EQ(keys[1].words[0], 20);
  EXPECT_EQ(keys[2].words[0], 20);
  EXPECT_EQ(used[1].name, "A");
  // Preset -1 sorts by the instruments' own low keys, which are 0 for B, 40 for A and 70 for C.
  ASSERT_TRUE(SortSf2InstrumentsByLowKey(ctx, b.bank, used, -1).ok());
  EXPECT_EQ(used[0].name, "B");
  EXPECT_EQ(used[2].name, "C");
  Sf2InstrumentList same = used;
  ASSERT_TRUE(SortSf2InstrumentList(ctx, b.bank, same, -1, 2).ok());
  EXPECT_EQ(same[0].name, used[0].name);
  ASSERT_TRUE(CollectSf2InstrumentSamples(ctx, samples, &count, b.bank, 1, 'I').ok());
  EXPECT_EQ(count, 1);
}

// A zone's entries read without its table are the table's: odd zones (an
// operator twice, an entry out of range, an ignored entry, one standing for
// the default, none at all, a missing or invalid zone), every operator, both
// levels, clamped or not, failures alike.
TEST_F(Navigation, AZonesEntriesWithoutItsTableAreTheTables) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpPan, 200}});
  b.InstrumentZone({{kSf2OpCoarseTune, 3}, {kSf2OpCoarseTune, -7}, {kSf2OpSampleModes, 3}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpInitialAttenuation, 5000}, {kSf2OpScaleTuning, 40}, {kSf2OpFineTune, 5},
                    {kSf2OpFineTune, -9}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpCoarseTune, 100}, {kSf2OpInstrument, 0}});
  b.Finish(ctx);
  // Out of range, ignored, standing for the default.
  b.bank.instrumentGenerators[5].status = 2;
  // Entries are numbered through the whole bank: zone 0 has entry 0, zone 1 has 1 to 4 and zone 2
  // has 5 to 9. Entry 2 is thus the second coarse tune, and with its -7 ignored the earlier 3
  // counts. Entry 6, in the next line, is the scale tuning of 40.
  b.bank.instrumentGenerators[2].status = 1;
  b.bank.instrumentGenerators[6].number = -1;
  b.bank.presetGenerators[0].status = 2;
  b.bank.instrumentZones[4].status = 7;
  std::vector<int> ops;
  for (int op = 0; op < kSf2OperatorCount; ++op) ops.push_back(op);
  struct Case {
    char level;
    int zone;
  };
  const Case cases[] = {{'I', 0}, {'I', 1}, {'I', 2}, {'I', 3}, {'I', 4}, {'I', 9}, {'P', 0}, {'P', 9}};
  for (const Case& c : cases)
    for (const int clamp : {0, 1}) {
      Sf2GeneratorList table;
      const ResultRecord whole = GetSf2ZoneGenerators(ctx, table, b.bank, c.zone, c.level, 'I', clamp);
      // The answers come back by position, entries[k] for ops[k], so there has to be a place for
      // each operator asked for.
      std::vector<Sf2Generator> entries(ops.size());
      const ResultRecord read = GetSf2ZoneGeneratorEntries(ctx, b.bank, c.zone, c.level, clamp, ops, entries);
      ASSERT_EQ(read.code, whole.code) << c.level << c.zone;
      EXPECT_EQ(read.text, whole.text);
      // A zone that is missing or invalid has no table to search, and its code and text have been
      // compared by now.
      if (!whole.ok()) continue;
      for (std::size_t k = 0; k < ops.size(); ++k) {
        Sf2Generator t;
        ASSERT_TRUE(FindSf2Generator(ctx, table, ops[k], t).ok());
        const Sf2Generator& e = entries[k];
        EXPECT_TRUE(e.number == t.number && e.status == t.status && e.op == t.op && e.amount == t.amount &&
                    e.amount2 == t.amount2 && e.value == t.value)
            << c.level << c.zone << " clamp " << clamp << " op " << ops[k];
      }
      // An operator a table does not hold fails as the look-up in the table.
      for (const int op : {-1, kSf2OperatorCount}) {
        Sf2Generator t, e;
        // The operators -1 and kSf2OperatorCount are the nearest numbers outside the table at
        // either end, where a bounds check that is one off would show.
        const ResultRecord inTable = FindSf2Generator(ctx, table, op, t);
        const ResultRecord without = GetSf2ZoneGeneratorEntries(ctx, b.bank, c.zone, c.level, clamp,
                                                                std::span<const int>(&op, 1), std::span(&e, 1));
        EXPECT_EQ(without.code, inTable.code) << op;
        EXPECT_EQ(without.text, inTable.text) << op;
      }
    }
}

// Many zones of one instrument: repeats among the first items found and
// among the later ones, after the first forty, all kept once each, in the
// order the zones first name them.
TEST_F(Navigation, ManyLinkedItemsAreEachKeptOnceInZoneOrder) {
  for (int i = 0; i < 50; ++i) b.Sample("S" + std::to_string(i), 100, 10, 90);
  b.Instrument("I");
  std::vector<int> named; // the zones' samples, in key order
  // Zones 0 to 19 name samples 0 to 9 twice each, zones 20 to 59 name 10 to 49, and zones 60 to 99
  // name 0 to 39 again: 5 gives 2, 25 gives 15 and 65 gives 5. The samples are thus first named in
  // the order 0 to 49.
  for (int j = 0; j < 100; ++j) named.push_back(j < 20 ? j / 2 : j < 60 ? j - 10 : j - 60);
  // Zone j has key j to itself, so file order and key order are the same, and the expected list
  // does not depend on which of them the function follows.
  for (int j = 0; j < 100; ++j)
    b.InstrumentZone({{kSf2OpKeyRange, j, j}, {kSf2OpSampleId, named[static_cast<std::size_t>(j)]}});
  b.Preset("P", 0);
  // A hundred preset zones link to the same instrument, which has to come out as one item.
  for (int j = 0; j < 100; ++j) b.PresetZone({{kSf2OpKeyRange, j, j}, {kSf2OpInstrument, 0}});
  b.Finish(ctx);
  Sf2SampleList samples;
  int count = -1;
  ASSERT_TRUE(CollectSf2InstrumentSamples(ctx, samples, &count, b.bank, 0, 'I').ok());
  ASSERT_EQ(count, 50);
  ASSERT_EQ(samples.size(), 50u);
  for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(samples[i].name, "S" + std::to_string(i));
  Sf2InstrumentList instruments;
  ASSERT_TRUE(CollectSf2PresetInstruments(ctx, instruments, &count, b.bank, 0, 'P').ok());
  EXPECT_EQ(count, 1);
  ASSERT_EQ(instruments.size(), 1u);
  EXPECT_EQ(instruments[0].name, "I");
}

TEST_F(Navigation, TheItemsOfOneZoneAreRefusedWhenTheZoneIsMissingOrInvalid) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  const int iz = b.InstrumentZone({{kSf2OpSampleId, s}});
  b.Preset("P", 0);
  const int pz = b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  Sf2SampleList samples;
  Sf2InstrumentList instruments;
  int count = -1;
  // The letter says what the number is. Here 'Z' means a single instrument zone, where 'I' in the
  // test above means a whole instrument. For presets 'I' means a single zone and 'P' the whole
  // preset.
  ASSERT_TRUE(CollectSf2InstrumentSamples(ctx, samples, &count, b.bank, iz, 'Z').ok());
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(CollectSf2PresetInstruments(ctx, instruments, &count, b.bank, pz, 'I').ok());
  EXPECT_EQ(count, 1);
  // Both zones gave their one item just before, so their refusal below can come from nothing but
  // the changed status. The 7 has to turn up again in the message.
  b.bank.instrumentZones[static_cast<std::size_t>(iz)].status = 7;
  b.bank.presetZones[static_cast<std::size_t>(pz)].status = 7;
  struct Case {
    bool preset;
    int zone;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {false, 9, 851, "Inconsistency error. Instrument zone 9 not found."},
      {false, iz, 852, "Instrument zone 0 is invalid. No linked samples can be found. Errorcode 7."},
      {true, 9, 833, "Inconsistency error. Preset zone 9 not found."},
      {true, pz, 834, "Preset zone 0 is invalid. No linked instruments can be found. Errorcode 7."},
  };
  for (const Case& c : cases) {
    // Starts at -1 and has to be 0 afterwards: the count is written on failure too, so a caller
    // does not go on with an old number.
    count = -1;
    const ResultRecord r = c.preset ? CollectSf2PresetInstruments(ctx, instruments, &count, b.bank, c.zone, 'I')
                                    : CollectSf2InstrumentSamples(ctx, samples, &count, b.bank, c.zone, 'Z');
    EXPECT_EQ(r.code, c.code) << c.text;
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(count, 0) << c.text;
  }
}

TEST_F(Navigation, StereoZonesAndVelocityLayers) {
  // L and R name each other as partners: L is sample 0 and links to 1, R is sample 1 and links to
  // 0.
  const int left = b.Sample("L", 100, 10, 90, 3, 1);
  const int right = b.Sample("R", 100, 10, 90, 2, 0);
  const int mono = b.Sample("M", 100, 10, 90);
  b.Instrument("I");
  const int zl = b.InstrumentZone({{kSf2OpPan, -500}, {kSf2OpSampleId, left}});
  const int zr = b.InstrumentZone({{kSf2OpPan, 500}, {kSf2OpSampleId, right}});
  const int zLoud = b.InstrumentZone({{kSf2OpInitialAttenuation, 30}, {kSf2OpSampleId, right}});
  const int low = b.InstrumentZone({{kSf2OpVelRange, 0, 63}, {kSf2OpSampleId, mono}});
  const int high = b.InstrumentZone({{kSf2OpVelRange, 64, 127}, {kSf2OpSampleId, mono}});
  b.Finish(ctx);
  int result = -1;
  ASSERT_TRUE(CheckSf2StereoZonePair(ctx, b.bank, -1, 0, zl, -1, 0, zr, &result).ok());
  // The two zones use the two sides of one stereo sample and differ in their pan, and this gives
  // 2. zLoud uses the right side as well but has an attenuation of 30 that zl does not have, which
  // gives 1. Two zones of the same mono sample give 0.
  EXPECT_EQ(result, 2);
  ASSERT_TRUE(CheckSf2StereoZonePair(ctx, b.bank, -1, 0, zl, -1, 0, zLoud, &result).ok());
  EXPECT_EQ(result, 1);
  ASSERT_TRUE(CheckSf2StereoZonePair(ctx, b.bank, -1, 0, low, -1, 0, high, &result).ok());
  EXPECT_EQ(result, 0);
  Sf2ZoneInfoList pairs;
  int count = 0;
  ASSERT_TRUE(FindSf2VelocityLayerPairs(ctx, b.bank, -1, 0, low, 0, high, pairs, &count).ok());
  ASSERT_EQ(count, 3);
  for (const Sf2ZoneInfoRecord& p : pairs) {
    EXPECT_EQ(p.words[0], 2);
    EXPECT_EQ(p.words[1], 2);
  }
}

// Zones of two samples make a stereo pair exactly where the samples are the
// two sides of one stereo sample with equal settings.
TEST_F(Navigation, StereoZonePairsFollowTheSamplePairCheck) {
  struct Side {
    std::uint32_t points;
    int loopStart, loopEnd, type, link, rom, status;
  };
  // The link is the partner's place in this list, since samples are numbered in the order they are
  // added. The first two rows point at each other. Later rows vary other fields, such as the
  // status of 98 at place 12 or the rom field, which differs between 16 and 17.
  const Side sides[] = {
      {100, 10, 90, 3, 1, 0, 99},  {100, 10, 90, 2, 0, 0, 99},  {120, 10, 90, 2, 0, 0, 99}, // length differs
      {100, 10, 90, 3, 4, 1, 99},  {100, 10, 90, 2, 3, 1, 99},  {100, 10, 90, 3, 6, 0, 99},
      {100, 10, 90, 2, 5, 0, 99},  {100, 10, 90, 1, 0, 0, 99},  {100, 10, 90, 4, 7, 0, 99},
      {100, 10, 90, 3, 10, 0, 99}, {100, 20, 100, 2, 9, 0, 99}, {100, 10, 90, 3, 12, 0, 99},
      {100, 10, 90, 2, 11, 0, 98}, {100, 10, 90, 3, 13, 0, 99}, {100, 10, 80, 3, 15, 0, 99},
      {100, 10, 90, 2, 14, 0, 99}, {100, 10, 90, 3, 17, 1, 99}, {100, 10, 90, 2, 16, 0, 99},
  };
  for (const Side& s : sides) b.Sample("S", s.points, s.loopStart, s.loopEnd, s.type, s.link, s.rom, s.status);
  // The rate is not among the fields of Side, so it is set here afterwards. Samples 5 and 6 link
  // to each other, and this touches one of the two.
  b.bank.samples[6].rate = 22050;
  b.Instrument("I");
  // One zone for each sample, in the same order, so zone i holds sample i and one index serves
  // both checks below.
  for (std::size_t s = 0; s < b.bank.samples.size(); ++s) b.InstrumentZone({{kSf2OpSampleId, static_cast<int>(s)}});
  b.Finish(ctx);
  std::array<int, 3> met{};
  for (std::size_t i = 0; i < b.bank.samples.size(); ++i)
    for (std::size_t j = 0; j < b.bank.samples.size(); ++j) {
      SCOPED_TRACE(::testing::Message() << "samples " << i << " " << j);
      int pair = -1, result = -1;
      ASSERT_TRUE(CheckSf2StereoPair(ctx, b.bank.samples[i], b.bank.samples[j], &pair).ok());
      ASSERT_TRUE(CheckSf2StereoZonePair(ctx, b.bank, -1, 0, static_cast<int>(i), -1, 0, static_cast<int>(j), &result)
                      .ok());
      // Whatever the sample check gives other than 2 has to come out as 0 for the zones. The
      // result 1 of the test above does not occur here, because the zones set nothing except their
      // sample.
      EXPECT_EQ(result, pair == 2 ? 2 : 0) << "pair check " << pair;
      ++met[static_cast<std::size_t>(pair == 2 ? 2 : (pair == 0 ? 0 : 1))];
    }
  // Each couple is met twice, as i with j and as j with i, so a count of 6 stands for three
  // couples.
  EXPECT_EQ(met[2], 6) << "three equal stereo samples, each side first";
  EXPECT_GT(met[1], 0) << "samples the pair check calls pairs of another kind";
}

TEST_F(Navigation, MinimumsMeasureAndPad) {
  const int first = b.Sample("First", 100, 4, 96);
  const int second = b.Sample("Second", 100, 10, 30);
  b.Instrument("I");
  // The four offsets of 0 change nothing by themselves, but they give the padding entries to write
  // to. The bank at the end of this test has none and is refused.
  const int zone = b.InstrumentZone({{kSf2OpStartOffset, 0}, {kSf2OpEndOffset, 0}, {kSf2OpStartCoarseOffset, 0},
                                     {kSf2OpEndCoarseOffset, 0}, {kSf2OpEndLoopOffset, 2}, {kSf2OpSampleModes, 1},
                                     {kSf2OpSampleId, first}});
  b.InstrumentZone({{kSf2OpSampleId, second}});
  b.Finish(ctx);
  ASSERT_TRUE(FitSf2SampleMinimums(ctx, b.bank, 0).ok());
  const Sf2Sample& a = b.bank.samples[0];
  // First has 4 points before its loop and 4 after it and is 4 short on both sides, so 8 are
  // wanted. Second has room around its loop, but the loop is 20 points long and 12 short, so 32
  // are wanted there.
  EXPECT_EQ(a.ownShortfall, (std::array<std::int32_t, 3>{4, 4, 0}));
  EXPECT_EQ(b.bank.samples[1].ownShortfall, (std::array<std::int32_t, 3>{0, 0, 12}));
  // The zone moves the end of the loop by 2, from 96 to 98. That leaves 2 points after it, so 6
  // are missing and not 4.
  EXPECT_EQ(a.zoneShortfall, (std::array<std::int32_t, 3>{4, 6, 0}));
  EXPECT_EQ(a.leadingZeros + a.trailingZeros, 0) << "measuring pads nothing";
  // Taken before the padding, because Second lies behind First in the data and moves by as many
  // points as First gains.
  const std::uint32_t secondStart = b.bank.samples[1].start;
  ASSERT_TRUE(FitSf2SampleMinimums(ctx, b.bank, 1).ok());
  // 4 points in front and 6 behind turn 100 into 110, and the loop start moves from 4 to 8. The
  // reference a looks into the bank, so it shows the new numbers without being fetched again.
  EXPECT_EQ(a.end - a.start, 110u);
  EXPECT_EQ(a.loopStart, 8);
  EXPECT_EQ(b.bank.samples[1].start, secondStart + 10);
  // Measured again, the padded sample has room and keeps its zero points.
  ASSERT_TRUE(FitSf2SampleMinimums(ctx, b.bank, 0).ok());
  EXPECT_EQ(a.zoneShortfall, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(a.leadingZeros, 4);
  EXPECT_EQ(a.trailingZeros, 6);
  EXPECT_EQ(b.bank.samples[1].leadingZeros + b.bank.samples[1].trailingZeros, 0);
  Sf2GeneratorList table;
  ASSERT_TRUE(GetSf2ZoneGenerators(ctx, table, b.bank, zone, 'I', 'I', 0).ok());
  // The zone's offsets now step over the added points, 4 at the start and 6 at the end.
  EXPECT_EQ(table[kSf2OpStartOffset].amount, 4);
  EXPECT_EQ(table[kSf2OpEndOffset].amount, -6);
  // A padded zone needs its own offsets.
  BankBuilder lacking;
  const int s = lacking.Sample("S", 100, 4, 96);
  lacking.Instrument("I");
  lacking.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  lacking.Finish(ctx);
  // The sample has the same loop as First, so points are missing on both sides and padding is due.
  // The zone sets no offsets of its own, and the call stops with 969.
  ResultRecord r = FitSf2SampleMinimums(ctx, lacking.bank, 1);
  EXPECT_EQ(r.code, 969);
  EXPECT_EQ(r.text, "Inconstistency error. Generator -1 not found in SF2 bank.");
  // The last entry is the zone's link, which now names sample 9 in a bank with one sample. This
  // fails even when the call is only asked to measure.
  lacking.bank.instrumentGenerators.back().amount = 9;
  EXPECT_EQ(FitSf2SampleMinimums(ctx, lacking.bank, 0).code, 968);
}

TEST_F(Navigation, ArrangementPutsRangesFirstAndTheLinkLast) {
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleId, s}, {kSf2OpVelRange, 0, 100}, {kSf2OpKeyRange, 10, 20}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpVelRange, 5, 6}, {kSf2OpInstrument, 0}, {kSf2OpPan, 3}});
  b.Finish(ctx);
  ASSERT_TRUE(ArrangeSf2ZoneGenerators(ctx, b.bank).ok());
  auto ops = [](const Sf2GeneratorList& list) {
    std::vector<int> out;
    for (const Sf2Generator& g : list) out.push_back(g.op);
    return out;
  };
  EXPECT_EQ(ops(b.bank.instrumentGenerators), (std::vector<int>{kSf2OpKeyRange, kSf2OpVelRange, kSf2OpSampleId}));
  // The pan was added after the link and moves in front of it. There is no key range in this zone,
  // so the velocity range comes first.
  EXPECT_EQ(ops(b.bank.presetGenerators), (std::vector<int>{kSf2OpVelRange, kSf2OpPan, kSf2OpInstrument}));
  // The preset level has three generators in all, so a zone that starts at 7 points outside the
  // list and has to be refused with 949.
  b.bank.presetZones[0].firstGenerator = 7;
  EXPECT_EQ(ArrangeSf2ZoneGenerators(ctx, b.bank).code, 949);
}

TEST_F(Navigation, KeyAreaLimits) {
  int up = 0, down = 0;
  ASSERT_TRUE(GetSf2KeyShiftLimits(ctx, 0, &up, &down).ok());
  // The two units differ by a factor of a hundred: 87 here and 8700 with the second argument at 1.
  EXPECT_EQ(up, 87);
  ASSERT_TRUE(GetSf2KeyShiftLimits(ctx, 1, &up, &down).ok());
  EXPECT_EQ(down, 8700);
  FamilyKeyAreaRoots roots;
  ASSERT_TRUE(CheckSf2KeyArea(ctx, 40, 50, roots).ok());
  // The middle of 40 and 50 is 45. The lowest and highest root are limits for the whole area and
  // do not depend on that middle.
  EXPECT_EQ(roots.middleRoot, 45);
  EXPECT_EQ(roots.lowestRoot, 0);
  EXPECT_EQ(roots.highestRoot, 87);
  EXPECT_EQ(roots.found, 1);
  // Both fields start at -1, so the 0 and the 1 expected below have to be written by the call.
  FamilyTuningRange range{.defaultTuning = -1, .step = -1};
  ASSERT_TRUE(GetSf2TuningRange(ctx, range).ok());
  // 12099 is 120 times 100 and 99 more, and the range is the same in both directions.
  EXPECT_EQ(std::make_pair(range.lowest, range.highest), std::make_pair(-12099, 12099));
  EXPECT_EQ(std::make_pair(range.defaultTuning, range.step), std::make_pair(0, 1));
}

TEST_F(Navigation, KeyAreaLayerRootByMode) {
  // Mode 0 the middle key, 1 the lowest, 2 the highest root the shift allows.
  struct Case { int mode, root; } cases[] = {{0, 45}, {1, 0}, {2, 87}};
  // The keys 40 to 50 are those of the test before, and the three roots expected here are the
  // middle, lowest and highest root found there. The mode picks which of them the layer gets,
  // while the tuning range stays the same.
  for (const Case& c : cases) {
    FamilyOriginalKey layer{.originalKey = -1, .found = -1};
    ASSERT_TRUE(CheckSf2KeyAreaLayer(ctx, 40, 50, c.mode, layer).ok()) << c.mode;
    EXPECT_EQ(layer.originalKey, c.root) << c.mode;
    EXPECT_EQ(std::make_pair(layer.lowestTuning, layer.highestTuning), std::make_pair(-12099, 12099)) << c.mode;
    EXPECT_EQ(layer.found, 1) << c.mode;
  }
}

} // namespace
} // namespace qorv
