/*
 * Checks that the modulator lists collected through a Sf2GeneratorMemo equal those collected
 * without one, and that zones which can share a list really do. Both tests use the same odd bank.
 * The first asks a large grid of questions of the plain bank and of the memo, in two orders and on
 * damaged banks, and compares results, counts and entries. The second compares addresses to show
 * that the memo hands out one stored list, also after DropPresetParts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;

// Instruments with and without global zones (with and without modulators),
// zones with and without modulators of their own, and presets that add
// none, add some, link one instrument twice, link a missing one or have a
// global zone.
Sf2Bank OddBank(CallContext& ctx) {
  // Zones are numbered through the whole bank, and the tests below rely on it: instruments own
  // zones 0-4, 5-6 and 7-8, presets own zones 0-3, 4-6, 7-8 and 9-10. A zone added in the middle
  // shifts the later numbers.
  BankBuilder b;
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("Global");
  // A first zone without a sample is the global one. Of its two modulators, the one on attenuation
  // takes the place of a default and the one on pan is new, which the count of 11 at the end
  // depends on.
  b.InstrumentZone({{kSf2OpCoarseTune, 12}}, {{0x0081, kSf2OpPan, 30}, {0x0502, kSf2OpInitialAttenuation, 480}});
  b.InstrumentZone({{kSf2OpKeyRange, 0, 40}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 41, 80}, {kSf2OpSampleId, s}}, {{0x028A, kSf2OpPan, 500}});
  b.InstrumentZone({{kSf2OpKeyRange, 81, 127}, {kSf2OpSampleId, s}});
  // Same source and target as the global zone's pan modulator but another amount, so the two
  // compete for one entry.
  b.InstrumentZone({{kSf2OpKeyRange, 0, 127}, {kSf2OpSampleId, s}}, {{0x0081, kSf2OpPan, -70}});
  b.Instrument("Plain");
  b.InstrumentZone({{kSf2OpKeyRange, 0, 60}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 61, 127}, {kSf2OpSampleId, s}}, {{0x0102, kSf2OpInitialAttenuation, 200}});
  b.Instrument("Empty global");
  b.InstrumentZone({{kSf2OpPan, 100}});
  b.InstrumentZone({{kSf2OpSampleId, s}});
  b.Preset("Adds none", 0);
  b.PresetZone({{kSf2OpKeyRange, 0, 60}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 61, 127}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.PresetZone({{kSf2OpInstrument, 2}});
  b.Preset("Adds", 1);
  b.PresetZone({{kSf2OpCoarseTune, 2}}, {{0x028A, kSf2OpPan, 100}});
  b.PresetZone({{kSf2OpInstrument, 0}}, {{0x0081, kSf2OpPan, 7}});
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.Preset("Missing link", 2);
  b.PresetZone({{kSf2OpInstrument, 1}});
  // Only instruments 0 to 2 exist, so this link leads nowhere.
  b.PresetZone({{kSf2OpInstrument, 9}});
  b.Preset("Global adds none", 3);
  b.PresetZone({{kSf2OpCoarseTune, 2}});
  b.PresetZone({{kSf2OpInstrument, 0}});
  return b.Finish(ctx);
}

struct OddCase {
  const char* name;
  // Runs on a finished bank, so the damage reaches the collector as it stands and is not laid out
  // again by the builder.
  std::function<void(Sf2Bank&)> damage;
};

// The lists a memo hands out, in one order of questions and its reverse
// (the zones without modulators of their own met before and after their
// global zone), are the lists made without one, failures alike.
TEST(Sf2ZoneModulatorLists, AMemoGivesEveryListMadeWithoutIt) {
  // The indexes follow the build order. Instrument zone 3 has no modulators of its own; modulator
  // 0 belongs to the global zone and 2 to zone 2; 90 lies past the five that exist. Zone 8 takes
  // the number of zone 1, and preset zone 9, the global one of preset 3, that of preset 1's global
  // zone.
  const std::vector<OddCase> cases = {
      {"as built", [](Sf2Bank&) {}},
      {"an invalid zone", [](Sf2Bank& bank) { bank.instrumentZones[3].status = 5; }},
      {"an invalid global zone", [](Sf2Bank& bank) { bank.instrumentZones[0].status = 5; }},
      {"a modulator to repair", [](Sf2Bank& bank) { bank.instrumentModulators[2].status = 5; }},
      {"a global modulator to repair", [](Sf2Bank& bank) { bank.instrumentModulators[0].status = 5; }},
      {"a missing modulator", [](Sf2Bank& bank) { bank.instrumentZones[2].firstModulator = 90; }},
      {"two zones of one number", [](Sf2Bank& bank) { bank.instrumentZones[8].number = 1; }},
      {"a global preset zone of another's number", [](Sf2Bank& bank) { bank.presetZones[9].number = 4; }},
      {"a preset zone's invalid link", [](Sf2Bank& bank) { bank.presetZones[1].status = 5; }},
  };
  for (const OddCase& c : cases) {
    CallContext ctx;
    Sf2Bank bank = OddBank(ctx);
    c.damage(bank);
    struct Ask {
      int zone, preset, instrument, apply, presetZone;
    };
    std::vector<Ask> asks;
    // The bound is inclusive, so zone 9, which does not exist, is asked for as well; -1 and 99 do
    // the same for the other fields. The grid has 10 * 5 * 4 * 2 * 7 = 2800 questions.
    for (int zone = 0; zone <= static_cast<int>(bank.instrumentZones.size()); ++zone)
      for (const int preset : {-1, 0, 1, 2, 3})
        for (const int instrument : {-1, 0, 1, 2})
          for (const int apply : {0, 1})
            for (const int presetZone : {-1, 0, 1, 5, 8, 10, 99})
              asks.push_back({zone, preset, instrument, apply, presetZone});
    const Sf2Bank copy = bank; // a memo keeps the lists of its own bank only
    for (const bool reversed : {false, true}) {
      // Each order needs an empty memo; lists kept from the first order would hide faults that
      // depend on which zone is met first.
      Sf2GeneratorMemo memo(bank);
      for (int pass = 0; pass < 2; ++pass) { // made, then kept past a preset's drop
        for (std::size_t i = 0; i < asks.size(); ++i) {
          const Ask& a = asks[reversed ? asks.size() - 1 - i : i];
          SCOPED_TRACE(testing::Message() << c.name << ": zone " << a.zone << " preset " << a.preset
                                          << " instrument " << a.instrument << " apply " << a.apply
                                          << " preset zone " << a.presetZone << " pass " << pass
                                          << (reversed ? " reversed" : ""));
          for (const char form : {'I', 'E'}) {
            // Both outputs start with one stray entry and a count of -5, so the comparison also
            // covers what a failing call leaves in them.
            Sf2ModulatorList plain{Sf2Modulator{}}, kept{Sf2Modulator{}};
            int plainCount = -5, keptCount = -5;
            const ResultRecord r1 = CollectSf2ZoneModulators(ctx, copy, plain, &plainCount,
                                                             {.zone = a.zone,
                                                              .preset = a.preset,
                                                              .instrument = a.instrument,
                                                              .apply = a.apply,
                                                              .presetZone = a.presetZone},
                                                             form);
            const ResultRecord r2 = CollectSf2ZoneModulators(ctx, {bank, &memo}, kept, &keptCount,
                                                             {.zone = a.zone,
                                                              .preset = a.preset,
                                                              .instrument = a.instrument,
                                                              .apply = a.apply,
                                                              .presetZone = a.presetZone},
                                                             form);
            ASSERT_EQ(r1.code, r2.code);
            EXPECT_EQ(r1.text, r2.text);
            EXPECT_EQ(plainCount, keptCount);
            // Must stop the test on a mismatch, since the loop below indexes both lists by the
            // size of the first.
            ASSERT_EQ(plain.size(), kept.size()) << "form " << form;
            for (std::size_t m = 0; m < plain.size(); ++m) {
              // Starting from 0 makes a comparison that sets nothing count as a difference; 2 is
              // the result required for equal modulators. Number and value are checked on their
              // own as well.
              int same = 0;
              (void)CompareSf2Modulators(ctx, plain[m], kept[m], &same);
              EXPECT_EQ(same, 2) << "modulator " << m << " form " << form;
              EXPECT_EQ(plain[m].number, kept[m].number) << "modulator " << m << " form " << form;
              EXPECT_EQ(plain[m].value, kept[m].value) << "modulator " << m << " form " << form;
            }
          }
        }
        // The second pass meets a memo that has lost its preset parts but not the rest, so remade
        // and kept lists have to fit together.
        memo.DropPresetParts();
      }
    }
  }
}

// Under presets that add no modulators, a zone's list is one list for the
// whole pass, and the zones without modulators of their own share theirs:
// the walks over many presets' keys read them in place.
TEST(Sf2ZoneModulatorLists, ZonesShareTheListOfTheirInstrumentLevel) {
  CallContext ctx;
  const Sf2Bank bank = OddBank(ctx);
  Sf2GeneratorMemo memo(bank);
  // Returns an address for the checks below to compare. The scratch list dies with this call, so
  // the pointer stays usable only because the list lies in the memo, which must outlive the uses.
  const auto view = [&](int zone, int preset, int instrument, int presetZone) {
    Sf2ModulatorList scratch;
    ResultRecord r = InitResultRecord();
    const Sf2ModulatorList* list =
        ViewSf2ZoneModulators(ctx, {bank, &memo}, scratch,
                              {.zone = zone, .preset = preset, .instrument = instrument, .presetZone = presetZone}, r);
    EXPECT_TRUE(r.ok()) << r.code << " " << r.text;
    EXPECT_NE(list, &scratch);
    return list;
  };
  const Sf2ModulatorList* bare = view(1, 0, 0, 0);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(view(3, 0, 0, 1), bare) << "another zone without modulators of its own";
  EXPECT_EQ(view(1, 0, 0, 1), bare) << "through another preset zone";
  // Preset 3 has a global zone, but one without modulators, so it adds nothing and the list need
  // not differ.
  EXPECT_EQ(view(3, 3, 0, -1), bare) << "under another preset, with a global zone";
  memo.DropPresetParts();
  // The list hangs on the instrument level, so dropping the preset parts must neither move nor
  // free it; the checks at the end still read through this pointer.
  EXPECT_EQ(view(1, 3, 0, -1), bare) << "after a preset's drop";
  EXPECT_NE(view(2, 0, 0, 0), bare) << "a zone with modulators of its own";
  // Zone 5 has no modulators of its own either, but its instrument has no global zone, so its list
  // lacks the two entries that come from zone 0.
  EXPECT_NE(view(5, 0, 1, 2), bare) << "another instrument's";
  ASSERT_EQ(bare->size(), 11u) << "the ten defaults, one replaced by the global zone's, and its own";
  // The replaced default keeps its place at the front, while the global zone's new modulator is
  // appended: ten defaults and one more make 11.
  EXPECT_EQ((*bare)[0].amount, 480);
  EXPECT_EQ(bare->back().amount, 30);
}

} // namespace
} // namespace qorv
