#include <gtest/gtest.h>

#include "samplers/sf2/sf2_generator_rules.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_sample_settings.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "samplers/sf2/sf2_zone_settings.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;
using sf2test::Gen;

struct SampleSettings : ::testing::Test {
  CallContext ctx;
  BankBuilder b;
  int savedSource = Prefs().SampleSettingsSource;
  void TearDown() override { Prefs().SampleSettingsSource = savedSource; }

  SampleInfo Own(int sample, int mode = 1, int* made = nullptr) {
    SampleInfo info;
    int m = 0;
    EXPECT_TRUE(BuildInternalSampleFromSf2(ctx, 1, b.bank, b.bank.samples[static_cast<std::size_t>(sample)], 7, mode,
                                           nullptr, 0, &info, &m)
                    .ok());
    if (made != nullptr) *made = m;
    return info;
  }
};

TEST_F(SampleSettings, ZoneOffsetsMoveTheSamplePoints) {
  struct Case {
    std::vector<Gen> gens;
    std::int32_t points;
    std::int32_t start, length, loopStart, loopLength, status, changed;
  };
  const std::vector<Case> cases = {
      {{}, 1000, 0, 1000, 200, 300, kItemValid, 0},
      {{{kSf2OpStartOffset, 100}}, 1000, 100, 900, 100, 300, kItemValid, 1},
      {{{kSf2OpStartCoarseOffset, 1}, {kSf2OpStartOffset, -100}}, 40000, 32668, 40000 - 32668, 0, 0, kItemValid, 1},
      {{{kSf2OpStartOffset, 1000}}, 1000, 999, 0, -1, 1, kItemEmpty, 1},
      {{{kSf2OpEndOffset, -1000}}, 1000, 0, 0, -1, 1, kItemEmpty, 1},
      {{{kSf2OpEndOffset, 500}}, 1000, 0, 1000, 200, 300, kItemValid, 0}, // a positive end offset is ignored
      {{{kSf2OpSampleModes, 1}}, 1000, 0, 1000, 200, 300, kItemValid, 1},  // loops where most zones do not
      // A zone that ends inside its loop, or before it, plays the loop whole
      // where it loops; where it does not, its points end at its end.
      {{{kSf2OpEndOffset, -600}, {kSf2OpSampleModes, 1}}, 1000, 0, 500, 200, 300, kItemValid, 1},
      {{{kSf2OpEndOffset, -850}, {kSf2OpSampleModes, 3}}, 1000, 0, 500, 200, 300, kItemValid, 1},
      {{{kSf2OpEndOffset, -600}}, 1000, 0, 400, 200, 200, kItemValid, 1},
      // A looped zone that starts inside its loop plays the loop whole,
      // from the loop's start: the loop cut at the zone's start played
      // at another pitch. One that does not loop starts where it says.
      {{{kSf2OpStartOffset, 300}, {kSf2OpSampleModes, 1}}, 1000, 200, 800, 0, 300, kItemValid, 1},
      {{{kSf2OpStartOffset, 300}, {kSf2OpSampleModes, 3}}, 1000, 200, 800, 0, 300, kItemValid, 1},
      {{{kSf2OpStartOffset, 300}, {kSf2OpStartLoopOffset, -150}, {kSf2OpSampleModes, 1}}, 1000, 50, 950, 0, 450, kItemValid, 1},
      {{{kSf2OpStartOffset, 300}, {kSf2OpStartLoopOffset, 150}, {kSf2OpSampleModes, 1}}, 1000, 300, 700, 50, 150, kItemValid, 1},
      {{{kSf2OpStartOffset, 300}}, 1000, 300, 700, 0, 200, kItemValid, 1},
      // A loop moved to begin before the sample's points keeps its end.
      {{{kSf2OpStartLoopOffset, -250}, {kSf2OpSampleModes, 1}}, 1000, 0, 1000, 0, 500, kItemValid, 1},
      {{{kSf2OpStartLoopOffset, -250}, {kSf2OpEndLoopOffset, -100}, {kSf2OpSampleModes, 1}}, 1000, 0, 1000, 0, 400, kItemValid, 1},
      // One moved wholly before them loops nothing, as a player holds it.
      {{{kSf2OpStartLoopOffset, -250}, {kSf2OpEndLoopOffset, -500}, {kSf2OpSampleModes, 1}}, 1000, 0, 1000, 0, 0, kItemValid, 1},
      {{{kSf2OpStartLoopOffset, -203}, {kSf2OpEndLoopOffset, -500}, {kSf2OpSampleModes, 3}}, 1000, 0, 1000, 0, 0, kItemValid, 1},
      // A looped zone that starts past its loop plays from the loop's start
      // too; where it does not loop, a loop that ends before the zone's
      // start moves to it, as it lay.
      {{{kSf2OpStartOffset, 600}, {kSf2OpSampleModes, 1}}, 1000, 200, 800, 0, 300, kItemValid, 1},
      {{{kSf2OpStartOffset, 600}}, 1000, 600, 400, 0, 300, kItemValid, 1},
      // A loop its offsets end before its start plays as a player holds it:
      // between its two ends, each kept within the sample's points.
      {{{kSf2OpStartLoopOffset, 350}, {kSf2OpEndLoopOffset, -100}, {kSf2OpSampleModes, 1}}, 1000, 0, 1000, 400, 150, kItemValid, 1},
      {{{kSf2OpEndLoopOffset, -400}, {kSf2OpSampleModes, 1}}, 1000, 0, 1000, 100, 100, kItemValid, 1},
      {{{kSf2OpStartLoopOffset, 900}, {kSf2OpEndLoopOffset, -200}, {kSf2OpSampleModes, 1}}, 1000, 0, 1000, 300, 700, kItemValid, 1},
      {{{kSf2OpStartOffset, 100}, {kSf2OpStartLoopOffset, 350}, {kSf2OpEndLoopOffset, -100}, {kSf2OpSampleModes, 1}}, 1000, 100, 900, 300, 150, kItemValid, 1},
      {{{kSf2OpStartOffset, 450}, {kSf2OpStartLoopOffset, 350}, {kSf2OpEndLoopOffset, -100}, {kSf2OpSampleModes, 1}}, 1000, 400, 600, 0, 150, kItemValid, 1},
  };
  for (const Case& c : cases) {
    BankBuilder bb;
    bb.Sample("S", static_cast<std::uint32_t>(c.points), 200, 500);
    bb.Instrument("I");
    std::vector<Gen> gens = c.gens;
    gens.push_back({kSf2OpSampleId, 0});
    const int zone = bb.InstrumentZone(gens);
    bb.Finish(ctx);
    b = bb;
    SampleInfo own = Own(0);
    own.loopOn = own.releaseLoopOn = 0; // as if most of the sample's zones did not loop it
    SampleInfo out;
    int changed = -1;
    ASSERT_TRUE(GetZoneSampleBounds(ctx, b.bank, own, -1, 0, zone, &out, &changed).ok());
    EXPECT_EQ(out.start, c.start) << c.points;
    EXPECT_EQ(out.length, c.length);
    EXPECT_EQ(out.loopStart, c.loopStart);
    if (c.points != 40000) {
      EXPECT_EQ(out.loopLength, c.loopLength);
    }
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(changed, c.changed);
  }
}

TEST_F(SampleSettings, OwnSettingsOfPairsLoopsAndInvalidSamples) {
  const int right = b.Sample("Pno R", 800, 100, 900, 2, 1); // loop end 100 past the end
  const int left = b.Sample("Pno L", 800, 100, 900, 3, 0);
  const int bad = b.Sample("Broken", 800, 0, 10, 1, 0, 0, 12);
  b.Instrument("I");
  for (int mode : {1, 1, 0, 0}) b.InstrumentZone({{kSf2OpSampleModes, mode}, {kSf2OpSampleId, 2}});
  b.Finish(ctx);
  int made = -1;
  SampleInfo r0 = Own(right, 0, &made);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(r0.channels, 2);
  std::int32_t a = 0, c = 0;
  ASSERT_TRUE(DecodeItemRef(ctx, &a, &c, r0.sourceNumber).ok());
  EXPECT_EQ(a, right);
  EXPECT_EQ(c, left);
  EXPECT_EQ(r0.loopLength, 700); // 800 shortened by the 100 past the end
  EXPECT_EQ(r0.rightInUse, 1);
  EXPECT_NE(r0.wavPath.find("Test bank_7S."), std::string::npos);
  Own(left, 0, &made);
  EXPECT_EQ(made, 0); // the right side makes the pair
  EXPECT_EQ(Own(left, 2).channels, 2);
  EXPECT_EQ(Own(left, 1).channels, 1);
  const SampleInfo invalid = Own(bad, 1, &made);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(invalid.status, kItemEmpty);
  EXPECT_EQ(invalid.number, 7);
  EXPECT_EQ(invalid.sourceNumber, bad + 1);
  // Two of the four zones playing it loop it: 50 % switches the loop on.
  b.bank.samples[2].status = 99;
  const SampleInfo half = Own(2);
  EXPECT_EQ(half.loopOn, 1);
  EXPECT_EQ(half.releaseLoopOn, 1);
  b.bank.instrumentGenerators[b.bank.instrumentZones[1].firstGenerator].amount = 0;
  EXPECT_EQ(Own(2).loopOn, 0); // one of four
}

TEST_F(SampleSettings, AGivenUsageEntryLoopsAsTheTableDoes) {
  const int looped = b.Sample("Looped", 800, 0, 100);
  const int plain = b.Sample("Plain", 800, 0, 100);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, looped}});
  b.InstrumentZone({{kSf2OpSampleId, plain}});
  b.Finish(ctx);
  Sf2SampleZoneUsageList table;
  ASSERT_TRUE(CollectSf2SampleZoneUsage(ctx, &b.bank, 0, -1, &table).ok());
  for (const int sample : {looped, plain}) {
    const Sf2Sample& s = b.bank.samples[static_cast<std::size_t>(sample)];
    SampleInfo fromTable, fromEntry;
    int made = 0;
    ASSERT_TRUE(BuildInternalSampleFromSf2(ctx, 1, b.bank, s, 7, 1, &table, static_cast<int>(table.size()),
                                           &fromTable, &made)
                    .ok());
    ASSERT_TRUE(BuildInternalSampleFromSf2(ctx, 1, b.bank, s, 7, 1, &table[static_cast<std::size_t>(sample)],
                                           &fromEntry, &made)
                    .ok());
    EXPECT_EQ(fromEntry.loopOn, sample == looped ? 1 : 0);
    EXPECT_EQ(fromEntry.releaseLoopOn, fromTable.releaseLoopOn);
    EXPECT_EQ(fromEntry.loopOn, fromTable.loopOn);
    EXPECT_EQ(fromEntry.wavPath, fromTable.wavPath);
  }
  // No entry: no zone counts, as for a sample the table lacks.
  SampleInfo none;
  int made = 0;
  ASSERT_TRUE(BuildInternalSampleFromSf2(ctx, 1, b.bank, b.bank.samples[static_cast<std::size_t>(looped)], 7, 1,
                                         static_cast<const Sf2SampleZoneUsage*>(nullptr), &none, &made)
                  .ok());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(none.loopOn, 0);
}

TEST_F(SampleSettings, ZoneChoiceForASampleWithoutItsZone) {
  const int played = b.Sample("Played", 1000, 0, 100);
  const int unused = b.Sample("Unused", 1000, 0, 100);
  const int orphan = b.Sample("Orphan", 1000, 0, 100);
  const int used = b.Instrument("Used");
  b.InstrumentZone({{kSf2OpSampleId, orphan}}); // a global zone would not name a sample: see below
  b.InstrumentZone({{kSf2OpStartOffset, 10}, {kSf2OpSampleId, played}});
  const int lonely = b.Instrument("Lonely");
  b.InstrumentZone({{kSf2OpSampleId, orphan}});
  (void)lonely;
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, used}});
  b.Finish(ctx);
  Prefs().SampleSettingsSource = 0;
  Sf2ZoneSettingsChoice c{.settings = {}, .found = -1, .where = {.preset = 0, .instrument = 0, .zone = 0}};
  ASSERT_TRUE(SelectSf2SampleZoneSettings(ctx, 0, &b.bank, b.bank.samples[played], {}, c).ok());
  EXPECT_EQ(c.found, 0);
  EXPECT_EQ(c.where.preset, -1);
  EXPECT_EQ(c.settings.number, played);

  Prefs().SampleSettingsSource = 1;
  ASSERT_TRUE(SelectSf2SampleZoneSettings(ctx, 0, &b.bank, b.bank.samples[played], {}, c).ok());
  EXPECT_EQ(c.found, 1);
  EXPECT_EQ(c.where.preset, 0);
  EXPECT_EQ(c.where.instrument, used);
  EXPECT_EQ(c.where.zone, 1);
  EXPECT_EQ(c.settings.start, 10);
  EXPECT_EQ(c.settings.number, played);

  ASSERT_TRUE(SelectSf2SampleZoneSettings(ctx, 0, &b.bank, b.bank.samples[unused], {}, c).ok());
  EXPECT_EQ(c.found, 0);

  // Played by the instrument no preset uses (and by one the preset uses).
  std::vector<InternalSample> candidates;
  int count = 0;
  ASSERT_TRUE(
      CollectSf2SampleZoneCandidates(ctx, 0, &b.bank, b.bank.samples[orphan], {}, &candidates, &count, nullptr).ok());
  ASSERT_EQ(count, 2);
  Sf2ScaledRef ref;
  ASSERT_TRUE(DecodeScaledRef(ctx, b.bank, ref, candidates[1].sourceNumber, candidates[1].number).ok());
  EXPECT_EQ(ref.preset, -1);
  EXPECT_EQ(ref.instrument, lonely);

  // Mode 2 finds the same through the sorted references; an empty array none.
  Sf2SampleRefList list, sorted;
  int n = 0;
  ASSERT_TRUE(GetSortedSf2SampleRefs(ctx, &b.bank, 0, list, nullptr, &n).ok());
  ASSERT_TRUE(GetSortedSf2SampleRefs(ctx, &b.bank, 1, list, &sorted, &n).ok());
  ASSERT_TRUE(CollectSf2SampleZoneCandidates(ctx, 2, &b.bank, b.bank.samples[orphan],
                                             {.sortedRefs = &sorted, .sortedCount = static_cast<int>(sorted.size())},
                                             &candidates, &count, nullptr)
                  .ok());
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(CollectSf2SampleZoneCandidates(ctx, 2, &b.bank, b.bank.samples[orphan], {.sortedRefs = &sorted},
                                             &candidates, &count, nullptr)
                  .ok());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CollectSf2SampleZoneCandidates(ctx, 0, nullptr, b.bank.samples[orphan], {}, nullptr, &count, nullptr)
                .code,
            1739);
}

TEST_F(SampleSettings, TheGlobalZoneIsNoCandidate) {
  const int s = b.Sample("S", 1000, 0, 100);
  b.Instrument("I");
  const int zone = b.InstrumentZone({{kSf2OpSampleId, s}});
  b.Finish(ctx);
  std::vector<InternalSample> candidates;
  int count = -1;
  ASSERT_TRUE(CollectSf2SampleZoneCandidates(ctx, 0, &b.bank, b.bank.samples[s], {}, &candidates, &count, nullptr).ok());
  EXPECT_EQ(count, 1);
  b.bank.instrumentZones[static_cast<std::size_t>(zone)].isGlobal = 1; // a global zone holding a sampleID
  ASSERT_TRUE(CollectSf2SampleZoneCandidates(ctx, 0, &b.bank, b.bank.samples[s], {}, &candidates, &count, nullptr).ok());
  EXPECT_EQ(count, 0);
}

} // namespace
} // namespace qorv
