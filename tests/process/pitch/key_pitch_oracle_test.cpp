// The pitch oracle's own model of a SoundFont zone, where the judgements of
// the conversions rest on it: a zone's loop holds only its sample's points,
// and the copy's sine judges a key's pitch wherever its points can show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "process/pitch/key_pitch_oracle.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "samplers/sf2/sf2_writer.h"

namespace qorv {
namespace {

namespace po = pitchoracle;

// A bank of one sample of `points` looped from `loopStart` to `loopEnd`, in
// one zone of the generators, read back as the oracle reads it.
po::Sf2Records OneZone(CallContext& ctx, std::uint32_t points, int loopStart, int loopEnd, std::vector<sf2test::Gen> gens,
                       po::Bytes* bytes) {
  sf2test::BankBuilder b;
  const int s = b.Sample("S", points, loopStart, loopEnd);
  b.Instrument("I");
  gens.push_back({kSf2OpSampleId, s});
  b.InstrumentZone(gens);
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto silence = [](const Sf2Sample&, std::uint64_t, std::span<std::uint8_t> out) {
    for (std::uint8_t& v : out) v = 0;
    return InitResultRecord();
  };
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx, true), silence, *bytes).ok());
  return po::ReadSf2Records(*bytes, po::kBoth);
}

TEST(KeyPitchOracle, AZoneLoopHoldsOnlyItsSamplesPoints) {
  struct Case {
    const char* name;
    std::vector<sf2test::Gen> gens;
    std::int64_t loopFrom, loopTo;
  };
  // A sample of 400 points looped over its last 300; the zone's start moved
  // by 20 where a case says so. The points after a sample's end are the
  // format's guard words, before its start another sample's.
  const std::vector<Case> cases{
      {"AsItIs", {}, 100, 400},
      {"EndMovedIn", {{kSf2OpEndLoopOffset, -4}}, 100, 396},
      {"EndMovedPastTheEnd", {{kSf2OpEndLoopOffset, 4}}, 100, 400},
      {"StartMovedOut", {{kSf2OpStartLoopOffset, 4}}, 104, 400},
      {"StartMovedIn", {{kSf2OpStartLoopOffset, -4}}, 96, 400},
      {"StartMovedBeforeTheSample", {{kSf2OpStartLoopOffset, -104}}, 0, 400},
      {"ZoneStartMoved", {{kSf2OpStartOffset, 20}, {kSf2OpEndLoopOffset, 4}}, 80, 380},
  };
  for (const Case& c : cases) {
    CallContext ctx;
    po::Bytes bytes;
    std::vector<sf2test::Gen> gens = c.gens;
    gens.push_back({kSf2OpSampleModes, 1});
    const po::Sf2Records f = OneZone(ctx, 400, 100, 400, gens, &bytes);
    ASSERT_TRUE(f.ok) << c.name;
    const auto keys = po::SourceKeys(f, 0, po::kBoth, &bytes);
    ASSERT_EQ(keys[60].size(), 1u) << c.name;
    EXPECT_EQ(keys[60][0].loopFrom, c.loopFrom) << c.name;
    EXPECT_EQ(keys[60][0].loopTo, c.loopTo) << c.name;
  }
}

// The loop the sine copy of such a zone plays is whole periods of its sine,
// as the sample's own loop is.
TEST(KeyPitchOracle, ASineCopysLoopMovedPastItsEndKeepsItsPitch) {
  CallContext ctx;
  po::Bytes bytes;
  const po::Sf2Records f = OneZone(ctx, 400, 100, 400, {{kSf2OpEndLoopOffset, 4}, {kSf2OpSampleModes, 1}}, &bytes);
  ASSERT_TRUE(f.ok);
  const po::Bytes copy = po::SineCopy(f, {"P"});
  const po::Sf2Records sines = po::ReadSf2Records(copy, po::kPitch);
  ASSERT_TRUE(sines.ok);
  const po::SourceZone z = po::SourceKeys(sines, 0, po::kPitch, &copy)[60].at(0);
  EXPECT_FALSE(z.loopUnknown);
  EXPECT_NEAR(z.loopHz, z.hz, 1e-6);
}

// The points a zone plays before its loop count from the zone's own start:
// a zone started 100 points (under 2 periods) before its loop plays the
// loop as its sound, however many periods the sample holds before it. Its
// loop of whole periods still judges a layer off it; one of no whole
// periods, after so few, tells no pitch (and shows none in tune).
TEST(KeyPitchOracle, AZonesPointsBeforeItsLoopCountFromItsOwnStart) {
  struct Case {
    const char* name;
    std::vector<sf2test::Gen> gens;
    bool shortBody, loopUnknown;
  };
  // 1000 points looped from 500 to 800: the copy's sine has 60-point periods.
  const std::vector<Case> cases{
      {"AsItIs", {}, false, false},
      {"StartMovedNearTheLoop", {{kSf2OpStartOffset, 400}}, true, false},
      {"StartMovedNearALoopOfNoWholePeriods", {{kSf2OpStartOffset, 400}, {kSf2OpEndLoopOffset, -1}}, true, true},
      {"StartMovedLittle", {{kSf2OpStartOffset, 200}}, false, false},
  };
  for (const Case& c : cases) {
    CallContext ctx;
    po::Bytes bytes;
    std::vector<sf2test::Gen> gens = c.gens;
    gens.push_back({kSf2OpSampleModes, 1});
    const po::Sf2Records f = OneZone(ctx, 1000, 500, 800, gens, &bytes);
    ASSERT_TRUE(f.ok) << c.name;
    const po::Bytes copy = po::SineCopy(f, {"P"});
    const po::Sf2Records sines = po::ReadSf2Records(copy, po::kPitch);
    ASSERT_TRUE(sines.ok) << c.name;
    const po::SourceZone z = po::SourceKeys(sines, 0, po::kPitch, &copy)[60].at(0);
    EXPECT_EQ(z.shortBody, c.shortBody) << c.name;
    EXPECT_EQ(z.loopUnknown, c.loopUnknown) << c.name;
    // A layer of a few periods before its loop, playing the zone's loop
    // points as they are, and one 50 cents off them.
    const double loopHz = 44100.0 / (c.loopUnknown ? 299 : 60);
    for (const double cents : {0.0, 50.0}) {
      po::Layer l;
      l.hz = l.loopHz = loopHz * std::pow(2.0, cents / 1200), l.shortBody = true;
      l.rate = 44100, l.factor = 1, l.points = 400, l.loopPoints = c.loopUnknown ? 299 : 300;
      if (c.shortBody && c.loopUnknown) {
        // No fault is found, nor does a name of its pitch cover a key in tune.
        EXPECT_EQ(po::CentsOff(l, {z}), 0) << c.name << " " << cents;
        EXPECT_TRUE(po::KeyPlaysOff({l}, {z}, 20)) << c.name << " " << cents;
        continue;
      }
      EXPECT_FALSE(po::SineTellsNoPitch(l, {z})) << c.name << " " << cents;
      EXPECT_EQ(std::abs(po::CentsOff(l, {z})) > 20, cents > 0) << c.name << " " << cents;
    }
  }
}

// A zone whose loop offsets end it before it starts plays the loop the
// player makes of them, its ends held within the sample and taken in order:
// one whose end lies before the sample's start loops its first points (30
// of a 60-point period here, after none: it tells no pitch, as a 3-point
// loop of a 4-point sine played 498 cents sharp in the source and on the
// target alike), one reversed within the sample its points in order (5
// whole periods: a layer 50 cents off them is still off).
TEST(KeyPitchOracle, AZoneLoopEndingBeforeItStartsIsTheLoopThePlayerMakes) {
  struct Case {
    const char* name;
    std::vector<sf2test::Gen> gens;
    bool shortBody, loopUnknown;
  };
  // 1000 points looped from 500 to 800: the copy's sine has 60-point periods.
  const std::vector<Case> cases{
      {"EndBeforeTheSample", {{kSf2OpStartLoopOffset, -470}, {kSf2OpEndLoopOffset, -1190}}, true, true},
      {"ReversedWithin", {{kSf2OpStartLoopOffset, 300}, {kSf2OpEndLoopOffset, -300}}, false, false},
  };
  for (const Case& c : cases) {
    CallContext ctx;
    po::Bytes bytes;
    std::vector<sf2test::Gen> gens = c.gens;
    gens.push_back({kSf2OpSampleModes, 1});
    const po::Sf2Records f = OneZone(ctx, 1000, 500, 800, gens, &bytes);
    ASSERT_TRUE(f.ok) << c.name;
    const po::Bytes copy = po::SineCopy(f, {"P"});
    const po::Sf2Records sines = po::ReadSf2Records(copy, po::kPitch);
    ASSERT_TRUE(sines.ok) << c.name;
    const po::SourceZone z = po::SourceKeys(sines, 0, po::kPitch, &copy)[60].at(0);
    EXPECT_EQ(z.shortBody, c.shortBody) << c.name;
    EXPECT_EQ(z.loopUnknown, c.loopUnknown) << c.name;
    if (!c.loopUnknown) EXPECT_NEAR(z.loopHz, z.hz, 1e-6) << c.name;
    for (const double cents : {0.0, 50.0}) {
      po::Layer l;
      l.hz = l.loopHz = z.hz * std::pow(2.0, cents / 1200), l.shortBody = c.shortBody;
      l.rate = 44100, l.factor = 1, l.points = 1000, l.loopPoints = c.loopUnknown ? 30 : 300;
      if (c.loopUnknown) {
        EXPECT_EQ(po::CentsOff(l, {z}), 0) << c.name << " " << cents;
        EXPECT_TRUE(po::KeyPlaysOff({l}, {z}, 20)) << c.name << " " << cents;
        continue;
      }
      EXPECT_EQ(std::abs(po::CentsOff(l, {z})) > 20, cents > 0) << c.name << " " << cents;
    }
  }
}

// A key whose points show no pitch is off, unless the source's zones play
// too few periods of the sine to show one either.
TEST(KeyPitchOracle, TheSineJudgesEveryKeyWhosePointsCanShowAPitch) {
  struct Case {
    const char* name;
    double layerHz, periods;
    bool tellsNothing;
  };
  const std::vector<Case> cases{
      {"SilentOnALongZone", 0, 40, false},
      {"SilentOnThreePeriods", 0, 3, false},
      {"SilentOnTwoPeriods", 0, 2, true},
      {"SoundingOnTwoPeriods", 440, 2, false},
  };
  for (const Case& c : cases) {
    po::Layer l;
    l.hz = c.layerHz;
    l.rate = 44100;
    l.points = 4000; // some 40 periods of the sine at the zone's pitch
    po::SourceZone z;
    z.hz = 440;
    z.periods = c.periods;
    EXPECT_EQ(po::SineTellsNoPitch(l, {z}), c.tellsNothing) << c.name;
    // Where the sine judges, a layer of no pitch is off.
    if (!c.tellsNothing && c.layerHz <= 0) EXPECT_GT(std::abs(po::CentsOff(l, {z})), 20) << c.name;
  }
}

// The words a sampler keeps around a sound (silence before it, the fall of
// its delta codes back to silence after it) show no period of it: a layer
// of 2 periods among them, beside a long zone on its key, tells nothing of
// its pitch where it shows none; one of 3 periods among the same words
// still counts as off. (A layer of silence tells no pitch either: its
// silence is judged by its level.)
TEST(KeyPitchOracle, TheWordsAroundASoundShowNoPeriodOfIt) {
  const auto layer = [](int periods, bool sound) {
    std::vector<std::int16_t> points(3, 0);
    for (int i = 0; i < 4 * periods; ++i)
      points.push_back(sound ? static_cast<std::int16_t>(std::lround(11000 * std::sin(M_PI * i / 2 + 0.3))) : 0);
    for (const std::int16_t fall : {-608, -22, -1, -1}) points.push_back(sound ? fall : 0);
    // The reader's sound ends before the fall.
    po::Layer l = po::SoundOf(points, 15625, -1, -1, po::kPitch, nullptr, static_cast<std::size_t>(3 + 4 * periods));
    l.hz = 0; // the sine shows no pitch
    return l;
  };
  po::SourceZone shortZone, longZone;
  shortZone.hz = 15625.0 / 4, shortZone.periods = 2.25;
  longZone.hz = 440, longZone.periods = 40;
  const std::vector<po::SourceZone> zones{shortZone, longZone};
  EXPECT_TRUE(po::SineTellsNoPitch(layer(2, true), zones));
  EXPECT_FALSE(po::SineTellsNoPitch(layer(3, true), zones));
  EXPECT_GT(std::abs(po::CentsOff(layer(3, true), zones)), 20);
  EXPECT_TRUE(po::SineTellsNoPitch(layer(2, false), zones));
}

// A layer whose sine lies in fewer than 2.5 points a period of what it
// plays, on a key of a zone at such a pitch, may play that zone's and tells
// nothing, as does one nearest such a zone (the sine it plays of it is
// another, folded down); one of a pitch the target's rate holds nearest a
// zone it holds is judged, and so is a layer at such a pitch on a key of
// none.
TEST(KeyPitchOracle, ALayerAboveWhatItsRateHoldsTellsNothingOnlyBesideAZoneThere) {
  struct Case {
    const char* name;
    double layerHz, factor;
    std::vector<double> zonesHz;
    bool tellsNothing;
  };
  const std::vector<Case> cases{
      {"AboveBesideAZoneAbove", 15832, 1.2687, {19326, 3850}, true},
      {"AnOctaveUpBesideAZoneAbove", 7700, 1.2687, {19326, 3850}, false},
      {"AboveWithNoZoneAbove", 15832, 1.2687, {5000, 3850}, false},
      {"FoldedDownNearestAZoneAbove", 15129, 1.6339, {30094, 767}, true},
      {"NearestAZoneHeld", 12000, 1.6339, {30094, 9000}, false},
  };
  for (const Case& c : cases) {
    po::Layer l;
    l.hz = c.layerHz;
    l.rate = 27778;
    l.factor = c.factor;
    l.points = 4000;
    std::vector<po::SourceZone> zones;
    for (const double hz : c.zonesHz) {
      po::SourceZone z;
      z.hz = hz;
      z.periods = 40;
      zones.push_back(z);
    }
    EXPECT_EQ(po::SineTellsNoPitch(l, zones), c.tellsNothing) << c.name;
    if (!c.tellsNothing) EXPECT_GT(std::abs(po::CentsOff(l, zones)), 20) << c.name;
  }
}

// A zone above half what a layer's rate holds folds down: a layer at the
// pitch it folds to plays it, wherever that lies among the other zones, and
// a layer of too few points to show a pitch beside it tells nothing either;
// a layer off every zone and fold, or of no pitch beside zones its points
// should show, is judged.
// A layer of silent points (a short sound's sine the resampling's filter
// took out whole) tells no pitch; one of a sine played off still does.
TEST(KeyPitchOracle, ASilentLayerTellsNoPitch) {
  std::vector<po::SourceZone> zones(2);
  zones[0].hz = 232.8, zones[0].periods = 40;
  zones[1].hz = 6635, zones[1].periods = 2;
  const po::Layer silent = po::SoundOf(std::vector<std::int16_t>(13, 0), 27778 * 0.478, 1, 13, po::kPitch);
  EXPECT_TRUE(po::SineTellsNoPitch(silent, zones));
  // A sine the rate folds to 10 Hz: a few codes' steps about silence, whose
  // crossings make 4,815 Hz of the loop; as loud as a tenth of the copy's
  // sine, the same points are judged.
  for (const int times : {1, 80}) {
    std::vector<std::int16_t> folded{0, 0, 0, 0, 0, -18, -14, 0, 11, 15, 1, 1, 1, 1};
    for (std::int16_t& p : folded) p = static_cast<std::int16_t>(p * times);
    std::vector<po::SourceZone> beside(2);
    beside[0].hz = 28900, beside[0].periods = 2;
    beside[1].hz = 3131, beside[1].periods = 40;
    const po::Layer l = po::SoundOf(folded, 27778 * 1.0401, 5, 11, po::kPitch);
    EXPECT_EQ(po::SineTellsNoPitch(l, beside), times == 1) << times;
    if (times > 1) EXPECT_GT(std::abs(po::CentsOff(l, beside)), 20) << times;
  }
  std::vector<std::int16_t> sine;
  for (int i = 0; i < 2000; ++i) sine.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * i * 300 / 13278.0))));
  const po::Layer off = po::SoundOf(sine, 27778 * 0.478, -1, -1, po::kPitch);
  EXPECT_FALSE(po::SineTellsNoPitch(off, zones));
  EXPECT_GT(std::abs(po::CentsOff(off, zones)), 20);
}

TEST(KeyPitchOracle, ALayerAtAZonesFoldedPitchTellsNothing) {
  struct Case {
    const char* name;
    double layerHz, factor;
    std::int64_t points;
    std::vector<double> zonesHz;
    bool tellsNothing;
  };
  const std::vector<Case> cases{
      {"TheFoldNearAnotherZone", 5738, 1.0329, 13, {34433, 6168}, true},
      {"TheFoldAmongOtherZones", 5569, 1.0479, 200, {2616, 1604, 368.8, 23552}, true},
      {"NoPitchBesideAZoneThatFolds", 0, 1.0681, 13, {1182, 32792, 1216}, true},
      {"OffTheOtherZoneAndTheFold", 6330, 1.0329, 200, {34433, 6168}, false},
      {"NoPitchBesideAZoneItsPointsHold", 0, 1.0681, 13, {1182, 9000}, false},
  };
  for (const Case& c : cases) {
    po::Layer l;
    l.hz = l.loopHz = c.layerHz;
    l.rate = 27778;
    l.factor = c.factor;
    l.points = c.points;
    std::vector<po::SourceZone> zones;
    for (const double hz : c.zonesHz) {
      po::SourceZone z;
      z.hz = hz;
      z.periods = 40;
      zones.push_back(z);
    }
    EXPECT_EQ(po::SineTellsNoPitch(l, zones), c.tellsNothing) << c.name;
    if (!c.tellsNothing) EXPECT_GT(std::abs(po::CentsOff(l, zones)), 20) << c.name;
  }
}

// A key of one layer where the source plays two zones (one left out, its
// keys named): the layer plays the zone of 11,507 Hz at 17,262 points a
// second, which folds its sine to 5,755 Hz, nearer the zone left out; it
// tells nothing. A layer at no such fold, or of a key that holds a layer for
// each zone, is judged.
TEST(KeyPitchOracle, ALayerFoldingAZoneAboveItsRateTellsNothing) {
  const auto layer = [](double hz) {
    po::Layer l;
    l.hz = l.loopHz = hz;
    l.rate = 27778;
    l.factor = 0.6214;
    l.points = 10;
    return l;
  };
  const auto zone = [](double hz) {
    po::SourceZone z;
    z.hz = z.loopHz = hz;
    z.periods = 40;
    return z;
  };
  const std::vector<po::SourceZone> zones{zone(11507), zone(3040)};
  EXPECT_TRUE(po::FoldsAZoneAbove({layer(5754)}, zones, 0));
  // The layer's own rule hears the fold too, wherever it lies among the
  // other zones.
  EXPECT_TRUE(po::SineTellsNoPitch(layer(5754), zones));
  EXPECT_FALSE(po::SineTellsNoPitch(layer(5000), zones));
  EXPECT_FALSE(po::FoldsAZoneAbove({layer(5000)}, zones, 0));
  EXPECT_GT(std::abs(po::CentsOff(layer(5000), zones)), 20);
  EXPECT_FALSE(po::FoldsAZoneAbove({layer(5754), layer(3040)}, zones, 0));
  EXPECT_FALSE(po::FoldsAZoneAbove({layer(11508)}, {zone(6000), zone(3040)}, 0)) << "a zone the rate holds folds nothing";
}

// A fold is told in the zone's own pitch: a loop cut to whole points moves
// a layer of the sine of 20,341 Hz at 30,256 points a second 15 cents, its
// fold (9,915 Hz) 29 cents. A layer whose sine, unfolded, lies 40 cents off
// the zone (80 from its fold) plays no fold of it, and is judged.
TEST(KeyPitchOracle, AFoldIsToldInTheZonesOwnPitch) {
  const auto layer = [](double hz) {
    po::Layer l;
    l.hz = l.loopHz = hz;
    l.rate = 27778;
    l.factor = 1.0892;
    l.points = 17;
    return l;
  };
  const auto zone = [](double hz) {
    po::SourceZone z;
    z.hz = z.loopHz = hz;
    z.periods = 40;
    return z;
  };
  const std::vector<po::SourceZone> zones{zone(20341), zone(5430)};
  const double played = 27778 * 1.0892;
  const double off = played - 20341 * std::exp2(-40 / 1200.0);
  EXPECT_TRUE(po::FoldsAZoneAbove({layer(10086)}, zones, 0));
  EXPECT_TRUE(po::SineTellsNoPitch(layer(10086), zones));
  EXPECT_FALSE(po::FoldsAZoneAbove({layer(off)}, zones, 0));
  EXPECT_FALSE(po::SineTellsNoPitch(layer(off), zones));
  EXPECT_GT(std::abs(po::CentsOff(layer(off), zones)), 20);
}

// A key of one layer where the source plays two zones (one left out, its
// keys named): a sine of 2,079 Hz looped over 27,000 points, and 4 points
// played once at 613 a second, one period of a sine of 153 Hz. The layer,
// 121 points at 18,539 a second, lasts as long as the 4 points and shows no
// pitch: it plays them, and tells nothing. A layer that lasts as long as no
// zone, loops, shows a pitch, or has a zone of its own beside it, and a
// short zone that holds more periods or loops, are judged.
TEST(KeyPitchOracle, ALayerPlayingAZoneOfNoPitchTellsNothing) {
  po::Layer layer;
  layer.rate = 27778, layer.factor = 0.6674, layer.points = 121;
  po::SourceZone looped;
  looped.hz = looped.loopHz = 2078.61, looped.periods = 400, looped.first = 25125, looped.last = 52051;
  looped.pointsPace = 140000, looped.played.looped = true;
  po::SourceZone few;
  few.hz = 153.47, few.periods = 1, few.first = 629274, few.last = 629278;
  few.pointsPace = 4 / (121 / (27778 * 0.6674));
  struct Case {
    const char* name;
    std::function<void(po::Layer&, po::SourceZone&)> change;
    bool layerEach, tellsNothing;
  };
  const std::vector<Case> cases{
      {"the layer plays the few points", [](po::Layer&, po::SourceZone&) {}, false, true},
      {"it lasts half as long as they do", [](po::Layer&, po::SourceZone& z) { z.pointsPace /= 2; }, false, false},
      {"it loops", [](po::Layer& l, po::SourceZone&) { l.looped = true, l.loopPoints = 40; }, false, false},
      {"it shows a pitch", [](po::Layer& l, po::SourceZone&) { l.hz = 300; }, false, false},
      {"they hold 5 periods", [](po::Layer&, po::SourceZone& z) { z.periods = 5; }, false, false},
      {"they loop", [](po::Layer&, po::SourceZone& z) { z.played.looped = true; }, false, false},
      {"each zone has a layer", [](po::Layer&, po::SourceZone&) {}, true, false},
  };
  for (const Case& c : cases) {
    po::Layer l = layer;
    po::SourceZone z = few;
    c.change(l, z);
    const std::vector<po::SourceZone> zones{looped, z};
    const std::vector<po::Layer> got = c.layerEach ? std::vector<po::Layer>{l, l} : std::vector<po::Layer>{l};
    EXPECT_EQ(po::PlaysAZoneOfNoPitch(got, zones, 0), c.tellsNothing) << c.name;
    // Its own rule does not tell it, and it reads far off.
    EXPECT_FALSE(po::SineTellsNoPitch(l, zones)) << c.name;
    EXPECT_GT(std::abs(po::CentsOff(l, zones)), 20) << c.name;
  }
}

// A key of two layers where the source plays three zones (one left out): a
// sine of 290 Hz looped, and one of 39,244 Hz in 17,326 points at 235,466 a
// second, looped. The second layer, its copy at 27,778 Hz played at 39,240
// points a second, folds that sine to 4 Hz: its 2,886 points drift away
// from zero, rising through it never, and last as long as the zone's (0.2
// cents apart). It tells nothing, though the zone of 290 Hz would show in
// as many points. One that lasts 30 cents shorter, loops, shows a pitch,
// plays a sine its points would show, or lasts as long as two zones, is
// judged.
TEST(KeyPitchOracle, ALayerLastingAsAZoneItCannotShowTellsNothing) {
  po::Layer held;
  held.rate = 27778, held.factor = 1.1264, held.points = 10684, held.hz = 289.66, held.loopHz = 289.7;
  held.looped = true, held.loopPoints = 108;
  po::Layer drift;
  drift.rate = 27778, drift.factor = 1.4126, drift.points = 2893, drift.soundPoints = 2886, drift.fewRises = true;
  po::SourceZone low;
  low.hz = low.loopHz = 289.67, low.periods = 98.85, low.first = 128765, low.last = 153281;
  low.pointsPace = 71837.6, low.played.looped = true, low.loopSeconds = 0.00345;
  po::SourceZone above;
  above.hz = above.loopHz = 39244.29, above.periods = 2887.67, above.first = 229805, above.last = 247131;
  above.pointsPace = 235465.8, above.played.looped = true, above.loopSeconds = 0.00003;
  po::SourceZone left;
  left.hz = left.loopHz = 107.99, left.shortBody = true, left.periods = 6, left.first = 433066, left.last = 433462;
  left.pointsPace = 7127.2, left.played.looped = true, left.loopSeconds = 0.05556;
  struct Case {
    const char* name;
    std::function<void(po::Layer&, po::SourceZone&, po::SourceZone&)> change;
    bool tellsNothing;
  };
  const std::vector<Case> cases{
      {"the layer plays the zone above", [](po::Layer&, po::SourceZone&, po::SourceZone&) {}, true},
      {"it lasts 30 cents shorter", [](po::Layer&, po::SourceZone& z, po::SourceZone&) { z.pointsPace /= std::pow(2.0, 30 / 1200.0); }, false},
      {"it loops", [](po::Layer& l, po::SourceZone&, po::SourceZone&) { l.looped = true, l.loopPoints = 40; }, false},
      {"it shows a pitch", [](po::Layer& l, po::SourceZone&, po::SourceZone&) { l.hz = 3000, l.fewRises = false; }, false},
      {"its zone's sine the rate holds", [](po::Layer&, po::SourceZone& z, po::SourceZone&) { z.hz = z.loopHz = 5000; }, false},
      {"another zone lasts as long",
       [](po::Layer&, po::SourceZone& z, po::SourceZone& o) { o.first = 0, o.last = z.last - z.first, o.pointsPace = z.pointsPace; }, false},
  };
  for (const Case& c : cases) {
    po::Layer l = drift;
    po::SourceZone z = above, other = left;
    c.change(l, z, other);
    const std::vector<po::SourceZone> zones{low, z, other};
    const std::vector<po::Layer> got{held, l};
    EXPECT_EQ(po::LastsAsAZoneItCannotShow(got, zones, 1, 20), c.tellsNothing) << c.name;
    EXPECT_FALSE(po::LastsAsAZoneItCannotShow(got, zones, 0, 20)) << c.name;
    // No other rule tells it, and it reads far off.
    EXPECT_FALSE(po::SineTellsNoPitch(l, zones)) << c.name;
    EXPECT_FALSE(po::FoldsAZoneAbove(got, zones, 1) || po::PlaysAZoneOfNoPitch(got, zones, 1)) << c.name;
    EXPECT_GT(std::abs(po::CentsOff(l, zones)), 20) << c.name;
  }
}

// Layers paired with a key's zones as they play nearest them in all: the
// one paired with a zone above what its rate holds tells nothing, though
// its sine, folded down, lies nearer the other zone; the other is judged.
TEST(KeyPitchOracle, ALayerPairedWithAZoneAboveItsRateTellsNothing) {
  const auto layer = [](double hz, double factor) {
    po::Layer l;
    l.hz = l.loopHz = hz;
    l.rate = 27778;
    l.factor = factor;
    l.points = 4000;
    return l;
  };
  const auto zone = [](double hz) {
    po::SourceZone z;
    z.hz = z.loopHz = hz;
    z.periods = 40;
    return z;
  };
  const std::vector<po::SourceZone> zones{zone(10577), zone(19381)};
  const std::vector<po::Layer> got{layer(10620, 1.2016), layer(11776, 1.1212)};
  EXPECT_FALSE(po::PairedWithZoneAbove(got, zones, 0));
  EXPECT_TRUE(po::PairedWithZoneAbove(got, zones, 1));
  // And its pitch is the one the zone above folds down to at its rate
  // (31,145 - 19,381 = 11,764 Hz).
  EXPECT_TRUE(po::SineTellsNoPitch(got[1], zones));
  EXPECT_FALSE(po::SineTellsNoPitch(got[0], zones));
  // Zones the rates hold: both layers are judged, the second 186 cents off.
  const std::vector<po::SourceZone> held{zone(10577), zone(9000)};
  EXPECT_FALSE(po::PairedWithZoneAbove(got, held, 1));
  EXPECT_GT(std::abs(po::CentsOff(got[1], held)), 20);
}

// A key of two looped layers and two zones whose sines lie above what the
// layers' rates hold: each layer plays the zone whose loop's pass lasts as
// long as its own (4 points at 39,240 Hz, 102 us, the 6-point loop of a
// sine at 19,622 Hz), though its pitch, folded down, lies nearer the other
// zone's; it tells nothing. A zone of that pass at a pitch the layer's rate
// holds is judged, and the layer 149 cents off it is off.
TEST(KeyPitchOracle, ALayerPlaysTheZoneWhoseLoopPassIsItsOwn) {
  const auto layer = [](double hz, double loopHz, double factor) {
    po::Layer l;
    l.hz = hz, l.loopHz = loopHz;
    l.rate = 27778, l.factor = factor;
    l.points = 12, l.loopPoints = 4;
    return l;
  };
  const auto zone = [](double hz, double loopSeconds) {
    po::SourceZone z;
    z.hz = hz, z.loopSeconds = loopSeconds, z.periods = 4;
    return z;
  };
  const std::vector<po::Layer> got{layer(14821.5, 15076.2, 1.0855), layer(9809.7, 9809.7, 1.4126)};
  const std::vector<po::SourceZone> zones{zone(19622.2, 6 / 58868.0), zone(15208.7, 108 / 811000.0)};
  EXPECT_TRUE(po::PairedWithZoneAbove(got, zones, 1));
  EXPECT_TRUE(po::PairedWithZoneAbove(got, zones, 0));
  const std::vector<po::SourceZone> held{zone(9000, 6 / 58868.0), zone(15208.7, 108 / 811000.0)};
  EXPECT_FALSE(po::PairedWithZoneAbove(got, held, 1));
  EXPECT_GT(std::abs(po::CentsOff(got[1], {held[0]})), 20);
}

// A zone whose loop holds no whole periods of the sine still shows its
// pitch by its points: a layer that plays a loop at another pitch is off
// it, as it is off a key's other zone (a key the SP-12 plays with the sound
// of one of its two zones, held at that zone's root).
TEST(KeyPitchOracle, AZoneWhoseLoopTellsNothingStillTellsItsPitchByItsPoints) {
  po::SourceZone unknown;
  unknown.hz = 8.6, unknown.loopUnknown = true, unknown.periods = 40;
  po::SourceZone other;
  other.hz = other.loopHz = 49.29, other.shortBody = true;
  const auto looping = [](double hz) {
    po::Layer l;
    l.hz = l.loopHz = hz, l.shortBody = true, l.rate = 26040, l.points = 1030, l.loopPoints = 964;
    return l;
  };
  const struct {
    const char* name;
    double layerHz;
    bool off;
  } cases[] = {{"ThreeOctavesAboveBoth", 297.14, true}, {"AtTheUnknownLoopsPoints", 8.6, false}, {"AtTheOtherZone", 49.29, false}};
  for (const auto& c : cases) {
    const po::Layer l = looping(c.layerHz);
    EXPECT_EQ(std::abs(po::CentsOff(l, {unknown, other})) > 20, c.off) << c.name;
    EXPECT_EQ(po::KeyPlaysOff({l}, {unknown, other}, 20), c.off) << c.name;
  }
}

// A layer's loop at a pitch off the zone's sine, where the zone's own loop
// holds no whole periods, leaves a bank's tuning note warranted (nothing
// shows the loop plays in tune); a loop in tune, or one off a zone whose
// loop shows its pitch (that key plays off), does not (a 12-point loop at
// 38,167 Hz beside a sine of 3,068 Hz: 62 cents sharp).
TEST(KeyPitchOracle, ALoopOffWhereTheSourcesLoopTellsNoPitchShowsNothingInTune) {
  const struct {
    const char* name;
    double loopHz;
    bool zoneLoopUnknown;
    bool untold;
  } cases[] = {{"SixtyTwoCentsSharp", 3180.47, true, true},     {"SixtyTwoCentsFlat", 2960.5, true, true},
               {"WithinTwentyCents", 3099.43, true, false},     {"TheLayerDoesNotLoop", 0, true, false},
               {"TheZonesLoopShowsItsPitch", 3180.47, false, false}};
  for (const auto& c : cases) {
    po::SourceZone z;
    z.hz = 3068.12, z.loopUnknown = c.zoneLoopUnknown, z.periods = 600;
    if (!c.zoneLoopUnknown) z.loopHz = z.hz;
    po::Layer l;
    l.hz = 3099.43, l.loopHz = c.loopHz, l.rate = 27778, l.factor = 1.374, l.points = 2037, l.loopPoints = 12;
    EXPECT_EQ(po::LoopsOffAnUntoldLoop({l}, {z}, 20), c.untold) << c.name;
  }
  // A loop of 2 points tells no sine: it plays off where it passes at
  // another pace than the zone's loop of 3 points at 44,100 Hz (made 2 at
  // 27,778 Hz: 100 cents), not where it passes as that loop does.
  const struct {
    const char* name;
    double factor;
    bool looped, untold;
  } passes[] = {{"APassOffTheZones", 1, true, true}, {"APassAsTheZones", 2 * 44100.0 / (3 * 27778), true, false},
                {"NotLooped", 1, false, false}};
  for (const auto& c : passes) {
    po::SourceZone z;
    z.hz = 294.85, z.loopUnknown = true, z.loopSeconds = 3 / 44100.0;
    po::Layer l;
    l.hz = 294.58, l.rate = 27778, l.factor = c.factor, l.points = 7150, l.loopPoints = 2, l.looped = c.looped;
    EXPECT_EQ(po::LoopsOffAnUntoldLoop({l}, {z}, 20), c.untold) << c.name;
  }
  // Beside another zone it plays in tune, the key shows it.
  po::SourceZone unknown, other;
  unknown.hz = 3068.12, unknown.loopUnknown = true;
  other.hz = other.loopHz = 3180.47;
  po::Layer l;
  l.hz = l.loopHz = 3180.47, l.rate = 27778, l.factor = 1.374, l.points = 2037, l.loopPoints = 12;
  EXPECT_FALSE(po::LoopsOffAnUntoldLoop({l}, {unknown, other}, 20));
  // A loop of 2 points passing 400 cents faster than its zone's loop of no
  // whole periods, beside a zone of a told loop left out (2,600 cents above
  // the points' sine), plays off; so it does beside such a zone at its
  // points' sine, whose periods its pass of 0.015 of them cannot hold. A
  // pass of one period of a zone at its points' sine may be that zone's
  // loop, and shows nothing.
  const struct {
    const char* name;
    double pointsHz, besideHz;
    bool untold;
  } beside[] = {{"BesideAZoneItDoesNotPlay", 101.18, 602.80, true},
                {"BesideAZoneAtItsPitchItsPassCannotHold", 101.18, 101.10, true},
                {"BesideAZoneAPeriodAPass", 6848.7, 6848.7, false}};
  for (const auto& c : beside) {
    po::SourceZone own, left;
    own.hz = c.pointsHz, own.loopUnknown = true, own.loopSeconds = 0.00018436;
    left.hz = left.loopHz = c.besideHz, left.loopSeconds = 0.00165891;
    po::Layer two;
    two.hz = c.pointsHz, two.rate = 27778, two.factor = 0.4931, two.points = 12025, two.loopPoints = 2, two.looped = true;
    EXPECT_EQ(po::LoopsOffAnUntoldLoop({two}, {own, left}, 20), c.untold) << c.name;
  }
}

// A zone's loop of no whole periods still repeats: its sine plays at the
// harmonic of its pass nearest the sine. A sine of 24 points a period at
// 48 kHz in a loop of 25 points passes 1.042 periods, and sustains 71 cents
// below its points; a layer's loop of one whole period, at the points'
// pitch, plays 72 cents sharp of the source's loop (an Emulator II area
// whose 14-point loop held the sample's own loop, not its zone's). A loop
// whose pass holds nearly whole periods (4.98: 7 cents) shows nothing off,
// nor does a zone whose pass is unknown.
TEST(KeyPitchOracle, ALoopAtItsPointsPitchOffTheHarmonicAnUntoldLoopPassesAtPlaysOff) {
  const double flat = std::pow(2.0, -10 / 1200.0);
  const struct {
    const char* name;
    double loopSeconds, loopHz;
    bool untold;
  } cases[] = {{"APeriodAndAFortiethAPass", 25 / (48000 * flat), 1989.88, true},
               {"AtThePassesHarmonic", 25 / (48000 * flat), 1908.9, true},
               {"NearlyWholePeriodsAPass", 4.98 / 1988.48, 1989.88, false},
               {"NoPassKnown", 0, 1989.88, false}};
  for (const auto& c : cases) {
    po::SourceZone z;
    z.hz = 1988.48, z.loopUnknown = true, z.loopSeconds = c.loopSeconds, z.periods = 600;
    po::Layer l;
    l.hz = 1989.73, l.loopHz = c.loopHz, l.rate = 27778, l.factor = 1.0029, l.points = 14212, l.loopPoints = 14, l.looped = true;
    EXPECT_EQ(po::LoopsOffAnUntoldLoop({l}, {z}, 20), c.untold) << c.name;
  }
}

// A short sound's pitch is the sine that fits its points, wherever the
// crossings that start the search lie: 1.5 periods of 40.3 points (a 7-point
// sine made 16 times slower at 27,778 Hz, as the Emulator II holds it) whose
// last codes step through zero (-13, then 1) show two rises 21.6 points
// apart, near an octave above its pitch. Played 45 cents off, it is still off.
TEST(KeyPitchOracle, AShortSoundsFitFollowsItsPointsPastTheCrossings) {
  const std::vector<std::int16_t> points{
      0,      0,      0,      0,      0,      1202,  2381,  3594,  4783,   5949,   7148,  8323,  9530,  10714, 11930,
      10901,  9709,   8540,   7338,   6160,   4949,  3761,  2542,  1402,   172,    -977,  -2217, -3377, -4570, -5740,
      -6943,  -8122,  -9334,  -10522, -11742, -11079, -9884, -8713, -7508, -6326,  -5111, -3920, -2753, -1555, -380,
      829,    2015,   3178,   4375,   5549,   6756,  7939,  9154,  10345, 11513,  11281, 10081, 8905,  7696,  6511,
      5349,   4154,   2927,   1779,   542,    -13,   1,     1,     1,     1,      1,     1,     1,     1};
  const po::Layer l = po::SoundOf(points, 27778, -1, -1, po::kPitch);
  const struct {
    const char* name;
    double cents; // the zone's pitch against the points' own
    bool off;
  } cases[] = {{"InTune", 0, false}, {"FortyFiveCentsSharp", -45, true}, {"FortyFiveCentsFlat", 45, true}};
  for (const auto& c : cases) {
    po::SourceZone z;
    z.hz = 27778 / 40.32 * std::pow(2.0, c.cents / 1200), z.periods = 1.75;
    EXPECT_EQ(std::abs(po::CentsOff(l, {z})) > 20, c.off) << c.name << ": " << po::CentsOff(l, {z});
  }
}

// A short sound the sampler keeps silent words before: where its first
// point lies beyond any step its sine takes from zero, the silent word is
// none of the sine's, and the fit starts after it. 171 points of a sine of
// 55.5 points a period, begun at 7,536 of 12,000 after five zero words, in
// 12-bit steps, fit 3.3 cents sharp through the last zero: a key 18 cents
// off read 21.3. Begun at the sine's own zero, the fit takes that point.
// Played 22 cents off, either is off.
TEST(KeyPitchOracle, ASilentWordBeforeAShortSoundIsNoneOfItsSine) {
  constexpr double kPeriod = 55.5046, kRate = 26040 * 0.74915;
  const struct {
    const char* name;
    double phase;  // the sine's, in points, at its first point
    double cents;  // the zone's pitch against the points' own
    bool off;
  } cases[] = {{"BegunMidRise", 6, 0, false},       {"BegunMidRiseEighteenSharp", 6, -18, false},
               {"BegunMidRiseTwentyTwoSharp", 6, -22, true}, {"BegunMidRiseTwentyTwoFlat", 6, 22, true},
               {"BegunAtItsZero", 0, 0, false},      {"BegunAtItsZeroEighteenFlat", 0, 18, false},
               {"BegunAtItsZeroTwentyTwoSharp", 0, -22, true}};
  for (const auto& c : cases) {
    std::vector<std::int16_t> points(5, 0);
    for (int i = 0; i < 171; ++i)
      points.push_back(static_cast<std::int16_t>(
          16 * std::lround(750 * std::sin(2 * M_PI * (static_cast<double>(i) + c.phase) / kPeriod))));
    const po::Layer l = po::SoundOf(points, kRate, -1, -1, po::kPitch);
    po::SourceZone z;
    z.hz = kRate / kPeriod * std::pow(2.0, c.cents / 1200), z.periods = 171 / kPeriod;
    const double off = po::CentsOff(l, {z});
    EXPECT_NEAR(off, -c.cents, 1) << c.name;
    EXPECT_EQ(std::abs(off) > 20, c.off) << c.name << ": " << off;
  }
}

// A key whose layer's sine lies at the top of what its rate holds, beside
// a zone there, shows nothing of playing in tune: it counts as off (a bank
// whose tuning note such a key makes is not in tune by it), however near
// its points' sine lies; a key of such a layer beside zones its rate holds
// is judged by its cents.
TEST(KeyPitchOracle, ALayerAtTheTopOfItsRateBesideAZoneThereCountsAsOff) {
  const struct {
    const char* name;
    double layerHz, zoneHz;
    bool off;
  } cases[] = {{"NearAZoneAtTheTop", 12981, 12836, true}, {"NearAZoneItsRateHolds", 7000, 7050, false}, {"FarFromAZoneItsRateHolds", 7000, 7300, true}};
  for (const auto& c : cases) {
    po::Layer l;
    l.hz = c.layerHz, l.rate = 27778, l.factor = 1.0293, l.points = 33;
    po::SourceZone zone, held;
    zone.hz = c.zoneHz, zone.periods = 40;
    held.hz = 2107, held.periods = 40;
    EXPECT_EQ(po::KeyPlaysOff({l}, {held, zone}, 20), c.off) << c.name;
  }
}

// A short sine of 8-bit delta codes read from its one period of 3 points:
// each rise may lie 0.034 points off, some 40 cents over the period, which
// is no fault; a key further off than that, or off by as much over a longer
// span, or of points as they are, still is.
TEST(KeyPitchOracle, ACodedShortSineIsJudgedBeyondWhatItsCodesLeaveUnknown) {
  struct Case {
    const char* name;
    double cents, span, slack;
    bool off;
    // A zone looped from its start on a point: its pitch is its points',
    // the layer's points played once against them.
    bool zoneLoopsAtOnce = false;
  };
  const std::vector<Case> cases{
      {"OnePeriodOfThreePointsAsTheCodesMoveIt", 23.86, 2.96, 0.034, false},
      {"OnePeriodOfThreePointsASemitoneOff", 100, 2.96, 0.034, true},
      {"OnePeriodOfThreePointsFlatAsTheCodesMoveIt", -22.28, 2.69, 0.034, false},
      {"ALongerSpanOff", 25, 30, 0.034, true},
      {"PointsAsTheyAre", 23.86, 2.96, 0, true},
      // (A 12-point sine of 4 points a period at 32 kHz so, whose 8-bit
      // codes' crossings read 20 cents flat.)
      {"BesideAZoneLoopedAtOnceAsTheCodesMoveIt", -20.06, 4.04, 0.034, false, true},
      {"BesideAZoneLoopedAtOnceASemitoneOff", -100, 4.04, 0.034, true, true},
      {"BesideAZoneLoopedAtOnceAsTheyAre", -20.06, 4.04, 0, true, true},
  };
  for (const Case& c : cases) {
    po::SourceZone z;
    z.hz = 1226.38, z.periods = 2.67, z.shortBody = c.zoneLoopsAtOnce;
    po::Layer l;
    l.hz = z.hz * std::pow(2.0, c.cents / 1200), l.rate = 44100, l.factor = 0.0834, l.points = 12;
    l.sineSpan = c.span, l.crossingSlack = c.slack;
    EXPECT_EQ(std::abs(po::CentsOff(l, {z})) > 20, c.off) << c.name;
    EXPECT_EQ(po::KeyPlaysOff({l}, {z}, 20), c.off) << c.name;
  }
}

// Points read beyond the line by less than their codes leave unknown show no
// fault unnamed, nor a key in tune under a tuning note (a voice held 20.42
// cents flat read 20.02 flat within half a cent); those read within it, less
// that, still show one in tune, and those read far beyond it are off.
TEST(KeyPitchOracle, PointsReadOffByLessThanTheirCodesLeaveUnknownShowNoKeyInTune) {
  struct Case {
    const char* name;
    double cents;
    bool off, offAsRead;
  };
  const std::vector<Case> cases{
      {"JustBeyondTheLine", -20.02, false, true},
      {"JustWithinTheLine", -19.6, false, false},
      {"FarBeyondIt", -25, true, true},
  };
  for (const Case& c : cases) {
    po::SourceZone z;
    z.hz = 5519.64, z.periods = 60;
    po::Layer l;
    l.hz = z.hz * std::pow(2.0, c.cents / 1200), l.rate = 27778, l.factor = 1.0892, l.points = 270;
    l.readingsApartCents = 0.503;
    EXPECT_EQ(po::KeyPlaysOff({l}, {z}, 20), c.off) << c.name;
    EXPECT_EQ(po::KeyPlaysOff({l}, {z}, 20, true), c.offAsRead) << c.name;
  }
}

// A layer's loop too short to show a pitch passes off the zones' periods
// where it holds no whole number of them: a 1-period loop of a sine at 2.82
// points a period cut to 2 points (595 cents), or to 3 (-108). One of 48
// points holding 17 periods of its zone, or beside a zone whose loop holds
// no whole periods, shows nothing off.
TEST(KeyPitchOracle, ALoopTooShortToShowAPitchPassesOffTheZonesPeriods) {
  struct Case {
    const char* name;
    std::int64_t loopPoints;
    double zoneHz;
    bool zoneLoopUnknown, off;
  };
  const std::vector<Case> cases{
      {"TwoPointsOfAPeriodOf2.82", 2, 9846.15, false, true},
      {"ThreePointsOfAPeriodOf2.82", 3, 9846.15, false, true},
      {"SeventeenPeriodsIn48Points", 48, 27778.0 * 17 / 48, false, false},
      {"BesideAnUntoldLoop", 2, 9846.15, true, false},
  };
  for (const Case& c : cases) {
    po::SourceZone z;
    z.hz = z.loopHz = c.zoneHz, z.loopUnknown = c.zoneLoopUnknown;
    if (c.zoneLoopUnknown) z.loopHz = 0;
    po::Layer l;
    l.hz = c.zoneHz, l.looped = true, l.loopPoints = c.loopPoints, l.rate = 27778, l.factor = 1, l.points = 1814;
    EXPECT_EQ(po::LoopPassOffEveryZone({l}, {z}, 20), c.off) << c.name;
  }
}

// A layer's loop that holds as many whole periods as no zone's loop of whole
// periods copies one of the others: held 1882 cents sharp, a copy of a loop
// of 4.98 periods meets the pitch of a zone's 22-period loop, and plays off
// the zone it copies. One of that zone's 22 periods, or at the pitch of the
// zone it copies, plays in tune; beside zones that all loop whole periods,
// or none, the loop tells nothing more.
TEST(KeyPitchOracle, ALoopOfAnotherCountOfPeriodsPlaysOffTheZoneItCopies) {
  po::SourceZone whole;
  whole.hz = whole.loopHz = 60.84, whole.loopSeconds = 0.36163; // 22 periods
  po::SourceZone untold;
  untold.hz = 20.45, untold.loopUnknown = true, untold.loopSeconds = 0.24333; // 4.98 periods
  po::SourceZone five = untold;
  five.loopUnknown = false, five.loopHz = 20.45, five.loopSeconds = 5 / 20.45;
  struct Case {
    const char* name;
    double hz, loopHz;
    std::int64_t loopPoints;
    std::vector<po::SourceZone> zones;
    bool off;
  };
  const double played = 27778 * 0.4675;
  const std::vector<Case> cases{
      {"FivePeriodsAtTheOtherZonesPitch", 60.71, 61.03, 1064, {whole, untold}, true},
      {"TheZonesOwnTwentyTwoPeriods", 60.71, 61.03, std::llround(22 / 61.03 * played), {whole, untold}, false},
      {"FivePeriodsAtTheCopiedZonesPitch", 20.44, 20.45, std::llround(5 / 20.45 * played), {whole, untold}, false},
      {"BesideZonesOfWholeLoopsOnly", 60.71, 61.03, 1064, {whole, five}, false},
      {"BesideAnUntoldLoopAlone", 60.71, 61.03, 1064, {untold}, false},
  };
  for (const Case& c : cases) {
    po::Layer l;
    l.hz = c.hz, l.loopHz = c.loopHz, l.looped = true, l.loopPoints = c.loopPoints, l.rate = 27778, l.factor = 0.4675;
    l.points = 32057;
    EXPECT_EQ(po::LoopCopiesAZoneItPlaysOff({l}, c.zones, 20), c.off) << c.name;
  }
}

// The same copy is off on its key as the key is judged for its pitch: the
// zone of whole periods whose pitch it meets by chance is none it plays,
// however the report words the key. Its own 22 periods, or at the pitch of
// the zone it copies, or its points at the copied zone's where it copies
// the whole-period zone's count, it plays in tune.
TEST(KeyPitchOracle, ALoopCopyingAnUntoldZoneIsJudgedAgainstThatZoneAlone) {
  po::SourceZone whole;
  whole.hz = whole.loopHz = 60.84, whole.loopSeconds = 0.36163; // 22 periods
  po::SourceZone untold;
  untold.hz = 20.45, untold.loopUnknown = true, untold.loopSeconds = 0.24333; // 4.98 periods
  po::SourceZone once;
  once.hz = 20.45; // no loop
  struct Case {
    const char* name;
    double hz, loopHz;
    std::int64_t loopPoints;
    std::vector<po::SourceZone> zones;
    bool off;
  };
  const double played = 27778 * 0.4675;
  const std::vector<Case> cases{
      {"FivePeriodsAtTheOtherZonesPitch", 60.71, 61.03, 1064, {whole, untold}, true},
      {"FivePeriodsAtTheOtherZonesPitchBesideAZoneUnlooped", 60.71, 61.03, 1064, {whole, once}, true},
      {"FivePeriodsAtTheOtherZonesPitchZonesTheOtherWay", 60.71, 61.03, 1064, {untold, whole}, true},
      {"TheZonesOwnTwentyTwoPeriods", 60.71, 61.03, std::llround(22 / 61.03 * played), {whole, untold}, false},
      {"FivePeriodsAtTheCopiedZonesPitch", 20.44, 20.45, std::llround(5 / 20.45 * played), {whole, untold}, false},
      {"FivePeriodsAtTheUnloopedZonesPitch", 20.44, 20.45, std::llround(5 / 20.45 * played), {whole, once}, false},
      {"TwentyTwoPeriodsAtTheCopiedZonesPitch", 20.44, 20.45, std::llround(22 / 20.45 * played), {whole, untold}, false},
  };
  for (const Case& c : cases) {
    po::Layer l;
    l.hz = c.hz, l.loopHz = c.loopHz, l.looped = true, l.loopPoints = c.loopPoints, l.rate = 27778, l.factor = 0.4675;
    l.points = 32057;
    EXPECT_FALSE(po::SineTellsNoPitch(l, c.zones)) << c.name;
    EXPECT_EQ(std::abs(po::CentsOff(l, c.zones)) > 20, c.off) << c.name << ": " << po::CentsOff(l, c.zones);
    EXPECT_EQ(po::KeyPlaysOff({l}, c.zones, 20), c.off) << c.name;
  }
}

// A source zone of `hz` looped over whole `periods`.
po::SourceZone LoopedZone(double hz, double periods) {
  po::SourceZone z;
  z.hz = z.loopHz = hz, z.loopSeconds = periods / hz, z.periods = 400;
  return z;
}

// A layer at 27,778 points a second whose loop of `loopPoints` holds `periods`.
po::Layer LoopedLayer(double periods, std::int64_t loopPoints) {
  constexpr double kRate = 27778;
  po::Layer l;
  l.hz = l.loopHz = periods * kRate / static_cast<double>(loopPoints);
  l.looped = true, l.loopPoints = loopPoints, l.rate = kRate, l.factor = 1, l.points = 4000;
  return l;
}

// A key of a zone of 8,000 Hz looped over 20 periods and one of 11,800 Hz
// over 6, above what 27,778 points a second hold. A layer whose loop holds
// 20 periods copies the first: played 501 cents sharp it lies 172 cents
// flat of the zone above, nearer it than its own, and is still judged, on
// its own and paired with the zones beside a layer in tune (which pairs it
// with the zone above by their pitches). Its copy in tune passes; the copy
// of the zone above, and a loop of a count no zone holds nearest the zone
// above, tell nothing.
TEST(KeyPitchOracle, ALayerOffTheZoneItsLoopCopiesIsJudgedThoughNearerAZoneAbove) {
  const auto zone = LoopedZone;
  const auto layer = LoopedLayer;
  const po::SourceZone held = zone(8000, 20), above = zone(11800, 6);
  const po::Layer off = layer(20, 52), inTune = layer(20, 69), copyAbove = layer(6, 14), untold = layer(19, 52);
  struct Case {
    const char* name;
    std::vector<po::Layer> got;
    std::vector<po::SourceZone> zones;
    std::vector<int> judged; // per layer: -1 tells nothing, 0 in tune, 1 off
  };
  const std::vector<Case> cases{
      {"OffItsZoneNearerTheZoneAbove", {off}, {held, above}, {1}},
      {"OffItsZoneNearerTheZoneAboveZonesTheOtherWay", {off}, {above, held}, {1}},
      {"OffItsZoneBesideACopyInTune", {off, inTune}, {held, above}, {1, 0}},
      {"OffItsZoneBesideACopyInTuneZonesTheOtherWay", {off, inTune}, {above, held}, {1, 0}},
      {"ItsCopyInTune", {inTune}, {held, above}, {0}},
      {"TheCopyOfTheZoneAboveBesideACopyInTune", {copyAbove, inTune}, {held, above}, {-1, 0}},
      {"ALoopOfACountNoZoneHolds", {untold}, {held, above}, {-1}},
  };
  for (const Case& c : cases)
    for (std::size_t i = 0; i < c.got.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << c.name << " layer " << i);
      const bool tellsNothing = c.judged[i] < 0;
      if (c.got.size() == 1) EXPECT_EQ(po::SineTellsNoPitch(c.got[i], c.zones), tellsNothing);
      else EXPECT_EQ(po::PairedWithZoneAbove(c.got, c.zones, i), tellsNothing);
      EXPECT_EQ(po::LayerTellsNoPitch(c.got, c.zones, i, 20), tellsNothing);
      if (!tellsNothing) EXPECT_EQ(std::abs(po::CentsOff(c.got[i], c.zones)) > 20, c.judged[i] == 1) << po::CentsOff(c.got[i], c.zones);
    }
}

// A key of a zone of 6,000 Hz looped over 20 periods and one of 20,000 Hz
// over 6, above half of 27,778 points a second: its sine folds to 7,778
// Hz. A layer whose loop holds 20 periods copies the first: played 459
// cents sharp it lies 4 cents from the fold, and is still judged. A layer
// at the fold whose loop holds the 6 periods, or a count no zone holds,
// tells nothing; the copy of the first in tune passes.
TEST(KeyPitchOracle, ALayerOffTheZoneItsLoopCopiesIsJudgedThoughAtAZonesFold) {
  constexpr double kRate = 27778; // LoopedLayer's
  const auto zone = LoopedZone;
  const auto layer = LoopedLayer;
  const std::vector<po::SourceZone> zones{zone(6000, 20), zone(20000, 6)};
  const struct {
    const char* name;
    po::Layer l;
    int judged; // -1 tells nothing, 0 in tune, 1 off
  } cases[] = {
      {"ItsZonesPeriodsAtTheFold", layer(20, 71), 1},
      {"TheZoneAbovesPeriodsAtTheFold", layer(6, 21), -1},
      {"ACountNoZoneHoldsAtTheFold", layer(17, 60), -1},
      {"ItsZonesPeriodsInTune", layer(20, 93), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(po::PlaysFoldOf(c.l.hz, 20000, kRate), c.judged != 0) << c.l.hz;
    EXPECT_EQ(po::SineTellsNoPitch(c.l, zones), c.judged < 0);
    EXPECT_EQ(po::FoldsAZoneAbove({c.l}, zones, 0), c.judged < 0);
    EXPECT_EQ(po::LayerTellsNoPitch({c.l}, zones, 0, 20), c.judged < 0);
    if (c.judged >= 0) EXPECT_EQ(std::abs(po::CentsOff(c.l, zones)) > 20, c.judged == 1) << po::CentsOff(c.l, zones);
  }
}

// Points before a layer's loop, more than a few periods, play at their own
// pitch where the zone's few before its loop leave its loop its sound: a
// voice's tuning held 21 cents flat plays them 20.9 flat as read, its loop
// cut to 13 flat. Read within the line, or a few periods themselves, or
// against a zone of many periods before its loop (judged by CentsOff
// already), they show nothing off.
TEST(KeyPitchOracle, PointsBeforeALoopReadOffAZoneOfAFewBeforeItsOwn) {
  po::SourceZone few;
  few.hz = few.loopHz = 3659, few.shortBody = true;
  po::SourceZone many = few;
  many.shortBody = false;
  struct Case {
    const char* name;
    double hz;
    bool shortBody;
    po::SourceZone zone;
    bool off;
  };
  const std::vector<Case> cases{
      {"TwentyCentsFlatBeforeTheLoop", 3615, false, few, true},
      {"TenCentsFlatBeforeTheLoop", 3638, false, few, false},
      {"AFewPeriodsBeforeTheLoop", 3615, true, few, false},
      {"BesideAZoneOfManyBeforeItsLoop", 3615, false, many, false},
  };
  for (const Case& c : cases) {
    po::Layer l;
    l.hz = c.hz, l.loopHz = 3630.86, l.shortBody = c.shortBody, l.looped = true, l.loopPoints = 25, l.rate = 27778;
    l.factor = 1.0892, l.points = 63;
    if (c.shortBody) l.hz = l.loopHz;
    EXPECT_EQ(po::PointsBeforeTheLoopReadOff({l}, {c.zone}, 20), c.off) << c.name;
  }
}

// A 15-point sine of 3.3 points a period at 24 kHz, made again at 22,050 Hz
// in 8-bit delta codes (as a bank holds it): its crossings read it 43 cents
// sharp, the sine fitted through its points 10, so that much of its pitch is
// unknown, and a zone at its pitch is played in tune. One a semitone off is
// off either way.
TEST(KeyPitchOracle, AFewPointSoundsCrossingsAndFitLeaveTheirSpreadUnknown) {
  const std::vector<std::int16_t> points{0, 9523, -7477, -2112, 7427, -4861, -1668, 7269, -5838, -2426, 9941, -7062, -5891, -182};
  std::vector<std::int16_t> sine = points;
  sine.insert(sine.end(), 40, 0);
  po::Layer l = po::SoundOf(points, 22050, -1, -1, po::kPitch, &sine, 13, false, false);
  l.crossingSlack = 0.034;
  EXPECT_GT(l.readingsApartCents, 20);
  po::SourceZone z;
  z.hz = 7200, z.periods = 4.5;
  EXPECT_FALSE(po::SineTellsNoPitch(l, {z}));
  EXPECT_LE(std::abs(po::CentsOff(l, {z})), 20);
  for (const double cents : {-100.0, 100.0}) {
    z.hz = 7200 * std::pow(2.0, cents / 1200);
    EXPECT_GT(std::abs(po::CentsOff(l, {z})), 20) << cents;
  }
}

// A key of a long looped zone and one of under two periods, both played: the
// layer of the short one shows no pitch in its 80 points, though the long
// zone's sine would show in them, so it tells nothing once paired with its
// own zone (the long layer plays the other). A layer that shows a pitch, or
// is paired with a zone of many periods, is judged; so is the long layer
// tuned off.
TEST(KeyPitchOracle, ALayerTooShortForTheZoneItPlaysTellsNothing) {
  const auto zone = [](double hz, double periods) {
    po::SourceZone z;
    z.hz = hz, z.periods = periods;
    return z;
  };
  const auto layer = [](double hz, double rate, double factor, std::int64_t points, bool loops) {
    po::Layer l;
    l.hz = hz, l.rate = rate, l.factor = factor, l.points = l.soundPoints = points;
    if (loops) l.loopHz = hz, l.loopPoints = points / 10, l.looped = true;
    l.fewRises = hz <= 0 && !loops;
    return l;
  };
  const std::vector<po::SourceZone> zones{zone(151.93, 40), zone(18.29, 1.88)};
  const po::Layer longOne = layer(152.01, 44100, 0.2729, 14850, true), shortOne = layer(0, 10000, 0.0774, 80, false);
  const std::vector<po::Layer> got{longOne, shortOne};
  EXPECT_FALSE(po::SineTellsNoPitch(shortOne, zones));
  EXPECT_TRUE(po::PairedWithZoneItCannotShow(got, zones, 1));
  EXPECT_FALSE(po::PairedWithZoneItCannotShow(got, zones, 0));
  // Alone on the key, it may play either zone.
  EXPECT_FALSE(po::PairedWithZoneItCannotShow({shortOne}, zones, 0));
  // Its points show a pitch: judged.
  EXPECT_FALSE(po::PairedWithZoneItCannotShow({longOne, layer(20.5, 10000, 0.0774, 80, false)}, zones, 1));
  // Paired with a zone of many periods its points should show.
  const std::vector<po::SourceZone> both{zone(151.93, 40), zone(140, 40)};
  EXPECT_FALSE(po::PairedWithZoneItCannotShow(got, both, 1));
  // The long layer a semitone off is off.
  const std::vector<po::Layer> tuned{layer(161.05, 44100, 0.2729, 14850, true), shortOne};
  EXPECT_FALSE(po::PairedWithZoneItCannotShow(tuned, zones, 0));
  EXPECT_GT(std::abs(po::CentsOff(tuned[0], zones)), 20);
}

// A zone that loops a 72-point saw of 48 kHz some 59 semitones up passes it
// 20,000 times a second, beyond what the player's 44.1 kHz holds: its level
// is the player's folding of it and tells nothing. The same loop lower, a
// loop reached only after 100 ms of points, or points played once (a zone's
// loop of one point, which the player holds as none, too), do tell their
// level.
TEST(KeyPitchOracle, AZoneLoopedAboveWhatThePlayerHoldsTellsNoLevel) {
  struct Case {
    const char* name;
    std::int64_t loopFrom, loopTo;
    int cents;
    bool tellsNothing;
    bool heardOnce = false; // the player plays its points once
  };
  const std::vector<Case> cases{
      {"LoopedFiftyNineSemitonesUp", 319, 391, 5917, true},
      {"LoopedAnOctaveLower", 319, 391, 4717, false},
      {"LoopedAfterLongPoints", 150000, 150072, 5917, false},
      {"PlayedOnce", -1, -1, 5917, false},
      {"LoopedOnOnePoint", 100, 101, 0, false, true},
  };
  for (const Case& c : cases) {
    po::SourceZone z;
    z.loopFrom = c.loopFrom, z.loopTo = c.loopTo, z.cents = c.cents;
    if (c.heardOnce) z.played.first = 0, z.played.last = 50;
    EXPECT_EQ(po::ZoneTellsNoLevel(z, 48000), c.tellsNothing) << c.name;
  }
}

// A loop's pitch is its sine's periods a pass: a wrap that steps back
// across zero by part of a point (its loop cut to whole points at another
// rate) adds none, and a loop of another count of periods plays off. At a
// few points a period a half period across the wrap may hold only points
// near zero (-727 and -577 of a sine of 12,000 at 2.6 points a period):
// it is still a period of the partial the loop plays.
TEST(KeyPitchOracle, ALoopsWrapBackAcrossZeroIsNoPeriod) {
  struct Case {
    const char* name;
    int points;            // of the loop, read at as many a second
    double periods, phase; // of the sine over the loop's points; its first point's phase, in points
    int heard;             // periods a pass
  };
  const std::vector<Case> cases{{"Whole", 188, 5, 0.5, 5},
                                {"WrapsBackAcrossZero", 188, 5.04, -0.3, 5},
                                {"SixPeriods", 188, 6, 0.5, 6},
                                {"WrapsThroughALowHalfPeriod", 52, 19.9, -0.02, 20},
                                {"WrapsThroughALowHalfPeriodUp", 52, 19.9, 1.29, 20},
                                {"NineteenPeriodsAtAFewPointsAPeriod", 52, 19, -0.02, 19},
                                {"TwentyOnePeriodsAtAFewPointsAPeriod", 52, 21, -0.02, 21}};
  for (const Case& c : cases) {
    std::vector<std::int16_t> loop;
    for (int i = 0; i < c.points; ++i)
      loop.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * c.periods * (i + c.phase) / c.points))));
    EXPECT_NEAR(po::LoopHz(loop, c.points), c.heard, 1e-9) << c.name;
  }
}

// A layer of a copy far up at a few points a period: 105 points, three
// silent words before a sine of 2.6 points a period, looped over 52 of them
// that hold 19.9 periods, plays the loop's 20th partial, within 9 cents of
// the zone, though the half period across its wrap holds only points near
// zero. The same points of a sine of 19 periods a loop play 80 cents flat.
TEST(KeyPitchOracle, ALoopOfAFewPointsAPeriodPlaysThePartialItHolds) {
  po::SourceZone z;
  z.hz = z.loopHz = 11356.74, z.loopSeconds = 20 / 11356.74;
  struct Case {
    const char* name;
    double periods; // of the sine over the loop's 52 points
    bool off;
  };
  const std::vector<Case> cases{{"InTune", 19.9, false}, {"NineteenPeriods", 19, true}};
  for (const Case& c : cases) {
    std::vector<std::int16_t> points(3, 0);
    for (int i = 0; i < 98; ++i)
      points.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * c.periods * (i - 46.02) / 52))));
    points.insert(points.end(), {-60, -1, -1, -1});
    const po::Layer l = po::Moved(po::SoundOf(points, 27778, 49, 101, po::kPitch), 1.0681);
    EXPECT_EQ(std::abs(po::CentsOff(l, {z})) > 20, c.off) << c.name << " " << po::CentsOff(l, {z});
    EXPECT_EQ(po::KeyPlaysOff({l}, {z}, 20), c.off) << c.name;
  }
}

// A key area's sample played 3283 cents sharp: its loop's 18 periods and
// its points' 235 are those of its zone, though it plays 18 cents from
// another zone of the key, whose loop holds no whole periods. Played at its
// zone's pitch it is in tune; with the other zone's 447 periods it may be
// that zone looped anew; beside a zone of as many periods, or of a few
// periods before its loop, it is not told.
TEST(KeyPitchOracle, AZonesSamplePlayedOffIsOffWhateverZoneItMeets) {
  po::SourceZone own;
  own.hz = own.loopHz = 13.23, own.loopSeconds = 1.36070, own.periods = 235.155;
  po::SourceZone untold;
  untold.hz = 87.27, untold.loopUnknown = true, untold.loopSeconds = 0.03425, untold.periods = 447.341;
  po::SourceZone twin = untold;
  twin.periods = 235.3;
  po::SourceZone fewBefore = own;
  fewBefore.shortBody = true;
  struct Case {
    const char* name;
    double factor;       // of the layer's rate, 27778
    std::int64_t points; // the layer's, its loop 2651 of them
    std::vector<po::SourceZone> zones;
    bool off;
  };
  const std::vector<Case> cases{
      {"ItsZonesSampleOff", 0.4675, 34641, {own, untold}, true},
      {"AtItsZonesPitch", 0.4675 * std::exp2(-3283.0 / 1200), 34641, {own, untold}, false},
      {"TheOtherZonesPeriods", 0.4675, 65900, {own, untold}, false},
      {"BesideAZoneOfAsManyPeriods", 0.4675, 34641, {own, twin}, false},
      {"AZoneOfAFewPeriodsBeforeItsLoop", 0.4675, 34641, {fewBefore, untold}, false},
  };
  for (const Case& c : cases) {
    po::Layer l;
    l.rate = 27778, l.factor = c.factor, l.looped = true, l.loopPoints = 2651, l.points = c.points;
    // 18 periods a pass, and as many a point before the loop.
    l.loopHz = l.hz = 18 * 27778 * c.factor / 2651;
    EXPECT_EQ(po::PlaysAZonesSampleOff({l}, c.zones, 20), c.off) << c.name;
  }
}

// An Emulator I area's sample, its root 41 keys above the key, held to the
// area's lowest tuning: it plays 3183 cents sharp, 12 cents from a zone of
// another sample of the key, while its zone's loop holds 14.97 periods, no
// whole count. Its points' 229.6 periods are its zone's alone, and its
// loop's pass is that zone's at its pitch: it plays that zone's sample off.
// At its zone's pitch it is in tune; a loop passing otherwise is not told.
TEST(KeyPitchOracle, AZonesSampleWhoseLoopHoldsNoWholePeriodsPlayedOffIsOff) {
  po::SourceZone own;
  own.hz = 17.88, own.loopUnknown = true, own.loopSeconds = 0.8365, own.periods = 229.57;
  po::SourceZone looped;
  looped.hz = looped.loopHz = 109.86, looped.loopSeconds = 0.3095, looped.periods = 332.8;
  po::SourceZone once;
  once.hz = 111.66, once.periods = 332.8;
  struct Case {
    const char* name;
    double factor;     // of the layer's rate, 27778
    std::int64_t loop; // the layer's loop's points, of its 33,394
    bool off;
  };
  const std::vector<Case> cases{
      {"ItsZonesSampleOff", 0.5888, 2178, true},
      {"AtItsZonesPitch", 0.5888 * std::exp2(-3183.0 / 1200), 2178, false},
      {"PassingOtherwise", 0.5888, 1900, false},
  };
  for (const Case& c : cases) {
    po::Layer l;
    l.rate = 27778, l.factor = c.factor, l.looped = true, l.loopPoints = c.loop, l.points = 33394;
    // 229.6 periods over the points, 14.97 a pass of the loop (read so).
    l.hz = 229.6 * 27778 * c.factor / 33394;
    l.loopHz = l.hz * 112.65 / 112.45;
    EXPECT_EQ(po::PlaysAZonesSampleOff({l}, {own, looped, once}, 20), c.off) << c.name;
  }
}

// A key area's sample played once, 2908 cents sharp: its points' 204
// periods are those of its zone, played once too, though it plays 13.5
// cents from another zone of the key (45 periods). Played at its zone's
// pitch it is in tune; beside a zone of as many periods, or as points of a
// few periods, it is not told; nor where its zone loops and it does not.
TEST(KeyPitchOracle, AZonesSamplePlayedOnceOffIsOffWhateverZoneItMeets) {
  po::SourceZone own;
  own.hz = 14.98, own.periods = 204.5;
  po::SourceZone other;
  other.hz = 80.87, other.periods = 45.0;
  po::SourceZone twin = other;
  twin.periods = 204.2;
  po::SourceZone few = own;
  few.periods = 6.18;
  po::SourceZone looping = own;
  looping.loopFrom = 14938, looping.loopTo = 18407, looping.loopHz = own.hz, looping.loopSeconds = 0.5;
  struct Case {
    const char* name;
    double factor;       // of the layer's rate, 27778
    std::int64_t points; // the layer's
    std::vector<po::SourceZone> zones;
    bool off;
  };
  const std::vector<Case> cases{
      {"ItsZonesSampleOff", 0.4675, 33074, {own, other}, true},
      {"AtItsZonesPitch", 0.4675 * std::exp2(-2908.0 / 1200), 33074, {own, other}, false},
      {"TheOtherZonesPeriods", 0.4675, 7281, {own, other}, false},
      {"BesideAZoneOfAsManyPeriods", 0.4675, 33074, {own, twin}, false},
      {"AFewPeriods", 0.4675, 1000, {few, other}, false},
      {"ItsZoneLoops", 0.4675, 33074, {looping, other}, false},
  };
  for (const Case& c : cases) {
    po::Layer l;
    l.rate = 27778, l.factor = c.factor, l.points = c.points;
    // 204.4 periods over the 33,074 points.
    l.hz = 204.4 * 27778 * c.factor / 33074;
    EXPECT_EQ(po::PlaysAZonesSampleOff({l}, c.zones, 20), c.off) << c.name;
  }
}

// A key of two zones of one sample, one an octave above the other: the
// upper plays it whole, looping 2 periods; the lower from 51 points in, its
// loop moved off whole periods. A layer of the lower's 164.98 periods (the
// upper's 165.36 lie 75 times further) plays the lower's sample, its loop's
// pass that zone's at its pitch: an octave up it plays that zone off,
// though at the upper one's pitch (its loop 19 cents off that one's).
// Played at its zone's pitch it is in tune; with periods as near both
// zones' it is not told, nor where its pass is another, nor where the
// zones end apart or are of two samples.
TEST(KeyPitchOracle, AZonesSampleIsToldByItsPeriodsWhereAnotherZoneHoldsNearlyAsMany) {
  po::SourceZone upper;
  upper.hz = upper.loopHz = 10.2083, upper.loopSeconds = 0.19592, upper.periods = 165.363;
  upper.sample = 18, upper.first = 310111, upper.last = 332435;
  po::SourceZone lower;
  lower.hz = 5.1042, lower.loopUnknown = true, lower.loopSeconds = 0.38748, lower.periods = 164.985;
  lower.sample = 18, lower.first = 310162, lower.last = 332435;
  po::SourceZone other;
  other.hz = other.loopHz = 463.869, other.loopSeconds = 0.04096, other.periods = 100.505, other.sample = 2;
  struct Case {
    const char* name;
    double factor;       // of the layer's rate, 27778
    std::int64_t points; // the layer's
    std::int64_t loop;   // its loop's points
    std::function<void(po::SourceZone&)> change; // of the upper zone
    bool off;
  };
  const auto none = [](po::SourceZone&) {};
  const std::vector<Case> cases{
      {"AnOctaveUp", 0.5, 224494, 2691, none, true},
      {"AtItsZonesPitch", 0.25, 224494, 2691, none, false},
      {"AsNearBothZonesPeriods", 0.5, 224751, 2691, none, false},
      {"PassingOtherwise", 0.5, 224494, 2600, none, false},
      // (Where the upper zone ends 176 points earlier, its loop before that.)
      {"TheZonesEndApart", 0.5, 224494, 2691, [](po::SourceZone& z) { z.last -= 176; }, false},
      {"TheUpperOfAnotherSample", 0.5, 224494, 2691, [](po::SourceZone& z) { z.sample = 19; }, false},
  };
  for (const Case& c : cases) {
    po::Layer l;
    l.rate = 27778, l.factor = c.factor, l.looped = true, l.loopPoints = c.loop, l.points = c.points;
    // 164.98 periods over the 224,494 points, 2 of them a pass.
    l.hz = 164.98 * 27778 * c.factor / 224494;
    l.loopHz = 2 * 27778 * c.factor / static_cast<double>(c.loop);
    po::SourceZone z = upper;
    c.change(z);
    EXPECT_EQ(po::PlaysAZonesSampleOff({l}, {other, z, lower}, 20), c.off) << c.name;
  }
}

// A held loop plays on, so the loudest 50 ms may lie across its end and its
// start again: a loop of a ramp longer than 50 ms played from its first
// point is as loud as the same loop played from its middle (its wrap then
// lies inside the points before the loop's next pass), and a quieter copy
// of it still sounds quieter.
TEST(KeyPitchOracle, ALoudestWindowMayLieAcrossALoopsEnd) {
  constexpr int kPoints = 258;
  std::vector<std::int16_t> ramp;
  for (int i = 0; i < kPoints; ++i) ramp.push_back(static_cast<std::int16_t>(-23499 + i * 47000 / (kPoints - 1)));
  // From its middle: the points to the loop's end, then the loop.
  std::vector<std::int16_t> middle(ramp.begin() + 147, ramp.end());
  middle.insert(middle.end(), ramp.begin(), ramp.end());
  std::vector<std::int16_t> quieter;
  for (const std::int16_t v : ramp) quieter.push_back(static_cast<std::int16_t>(v * 4 / 5)); // -1.94 dB
  const double rate = 32000, factor = std::pow(2.0, -4009 / 1200.0); // 50 ms played: 158 points
  const double fromStart = po::LoudnessOf(ramp.data(), ramp.size(), rate, 0, kPoints).At(factor);
  const double fromMiddle = po::LoudnessOf(middle.data(), middle.size(), rate, kPoints - 147, kPoints - 147 + kPoints).At(factor);
  const double quiet = po::LoudnessOf(quieter.data(), quieter.size(), rate, 0, kPoints).At(factor);
  EXPECT_NEAR(fromStart, fromMiddle, 0.2);
  EXPECT_GT(fromMiddle - quiet, 1.5);
  // Played once, the ramp's ends lie apart.
  EXPECT_LT(po::LoudnessOf(ramp.data(), ramp.size(), rate).At(factor), fromStart - 1);
}

// A zone's own 50 ms is read from the bytes its points lie in, whatever
// was read before from a file where they lay: its points made twice as
// loud in place read 6 dB louder, and its layer's points as their own.
TEST(KeyPitchOracle, AKeysOwnWindowIsReadFromThePointsItPlaysNow) {
  CallContext ctx;
  sf2test::BankBuilder b;
  constexpr int kPoints = 1000;
  const int s = b.Sample("S", kPoints, 200, kPoints);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto square = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return i % 2 == 0 ? 6000L : -6000L; });
  po::Bytes bytes;
  ASSERT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), square, bytes).ok());
  const po::Sf2Records f = po::ReadSf2Records(bytes, po::kSound);
  ASSERT_TRUE(f.ok);
  const std::vector<po::SourceZone> zones = po::SourceKeys(f, 0, po::kSound, &bytes)[60];
  ASSERT_EQ(zones.size(), 1u);
  const double before = po::ZoneWindowLevels(f, bytes, zones[0])[0];
  ASSERT_NEAR(before, zones[0].level[0], 0.01);
  for (std::size_t at = f.pointsAt; at + 1 < f.pointsEnd; at += 2) {
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8) * 2));
    bytes[at] = static_cast<std::uint8_t>(v & 0xFF), bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  EXPECT_NEAR(po::ZoneWindowLevels(f, bytes, zones[0])[0] - before, 20 * std::log10(2.0), 0.01);
  // Two layers of points alike, one twice as loud, read one after the other.
  std::vector<std::int16_t> points(kPoints, 6000), louder(kPoints, 12000);
  const po::Layer quiet = po::SoundOf(points, 44100, 200, kPoints, po::kSound), loud = po::SoundOf(louder, 44100, 200, kPoints, po::kSound);
  const double first = po::WindowLevelsAt(quiet)[0];
  EXPECT_NEAR(po::WindowLevelsAt(loud)[0] - first, 20 * std::log10(2.0), 0.01);
  EXPECT_EQ(po::WindowLevelsAt(quiet)[0], first);
}

// A sound's loudest 50 ms is found wherever it starts: a burst of exactly
// that long reads as loud after silent points that set it between the
// search's first starts (a fifth of a window apart, which read it 0.46 dB
// quieter) as from the first point, and a quieter copy still quieter.
TEST(KeyPitchOracle, ALoudestWindowIsFoundBetweenTheSearchsStarts) {
  constexpr double kRate = 22050;
  constexpr int kWindow = 1103; // 50 ms
  const auto burst = [&](int lead, double scale) {
    std::vector<std::int16_t> points(static_cast<std::size_t>(lead), 0);
    for (int i = 0; i < kWindow; ++i)
      points.push_back(static_cast<std::int16_t>(std::lround(scale * 12000 * std::sin(2 * M_PI * 441 * i / kRate))));
    points.resize(points.size() + 2000, 0);
    return po::LoudnessOf(points.data(), points.size(), kRate).At(1);
  };
  EXPECT_NEAR(burst(110, 1), burst(0, 1), 0.02);
  EXPECT_NEAR(burst(110, 1) - burst(110, 0.8), 1.94, 0.02);
}

// A sound of fewer than two periods ends on its way up to zero, and the
// silent words after it are no rise of its sine: its pitch is told by the
// crossings of its own points either way, so that the sine fitted through
// them is sought near its pitch, not two octaves off (a sound of 1.6
// periods at 16.76 points a period read +267 cents). A sound off by 45
// cents still reads so.
TEST(KeyPitchOracle, AShortSoundEndingOnItsWayToZeroShowsItsOwnPitch) {
  struct Case {
    const char* name;
    double periods, pointsAPeriod, cents;
  };
  const std::vector<Case> cases{
      {"OnePointSixPeriods", 1.6, 16.76, 0},  {"OnePointFourPeriods", 1.4, 16.76, 0},
      {"OnePointEightPeriods", 1.8, 12.3, 0}, {"OnePointSixPeriodsSharp", 1.6, 16.76, 45},
  };
  constexpr double kRate = 31250;
  for (const Case& c : cases) {
    const double per = c.pointsAPeriod / std::pow(2.0, c.cents / 1200);
    std::vector<std::int16_t> points;
    const auto count = static_cast<int>(c.periods * per) + 1; // its last point at that many periods
    for (int i = 0; i < count; ++i) points.push_back(static_cast<std::int16_t>(std::lround(11900 * std::sin(2 * M_PI * i / per))));
    const std::size_t heard = points.size();
    for (int i = 0; i < 4; ++i) points.push_back(0);
    const po::Layer l = po::SoundOf(points, kRate, -1, -1, po::kPitch, &points, heard);
    EXPECT_NEAR(1200 * std::log2(l.hz / (kRate / c.pointsAPeriod)), c.cents, 5) << c.name;
  }
}

// A sound played once whose points rise through zero fewer than twice, the
// silent words after it too (a kit sound of 1.3-1.5 periods ending above
// zero): its sine fitted from its crossings either way read 23-34 cents off
// points of 8-bit codes that play in tune, so it tells no pitch against
// zones it holds too few periods of; one whose fall onto the words after it
// makes a second rise, or a zone of many periods it should show, is judged.
TEST(KeyPitchOracle, ASoundOfFewerThanTwoRisesTellsNoPitch) {
  struct Case {
    const char* name;
    double periods, phase;
    bool tellsNothing;
  };
  const std::vector<Case> cases{
      {"OnePointThreePeriodsEndingAbove", 1.3, 0, true},
      {"OnePointFourPeriodsEndingAbove", 1.4, 0.05, true},
      {"OnePointSixPeriodsEndingBelow", 1.6, 0, false},
  };
  constexpr double kRate = 27778, kPer = 19.8;
  for (const Case& c : cases) {
    std::vector<std::int16_t> points;
    const auto count = static_cast<int>(c.periods * kPer) + 1;
    for (int i = 0; i < count; ++i)
      points.push_back(static_cast<std::int16_t>(std::lround(11900 * std::sin(2 * M_PI * (i / kPer + c.phase)))));
    const std::size_t heard = points.size();
    for (int i = 0; i < 4; ++i) points.push_back(0);
    const po::Layer l = po::SoundOf(points, kRate, -1, -1, po::kPitch, &points, heard);
    po::SourceZone z;
    z.hz = kRate / kPer;
    z.periods = c.periods;
    EXPECT_EQ(po::SineTellsNoPitch(l, {z}), c.tellsNothing) << c.name << " " << l.hz;
    z.periods = 40;
    if (c.tellsNothing) EXPECT_TRUE(po::SineTellsNoPitch(l, {z})) << c.name << " heard too few points of it";
  }
}

// A sine of some five periods at 3.6 points a period, after one silent word
// a sampler keeps before a sound: the crossings lie tens of cents off at so
// few points a period, and the sine fitted through the word with the sound
// is moved by it; the one fitted through the sound's own points tells its
// pitch, and a sine 45 cents off still reads so. A sine whose own first
// point is its zero is fitted whole.
TEST(KeyPitchOracle, AFewPointSineAfterAKeptSilentWordIsFittedThroughItsOwnPoints) {
  constexpr double kRate = 27778, kHz = kRate * 5 / 18; // 5 periods in 18 points
  // The Emulator I's points of such a sine, its mu-law codes as they play.
  const std::vector<std::int16_t> held{0,      3260,  -15996, 2236,  14972, -7420, -12412, 11900, 8316, -14972, -3260,
                                       15996,  -2236, -14972, 7420,  12412, -11900, -8316, 14972, 3260, -15996};
  const auto sine = [&](double cents, double phase, bool keptWord) {
    std::vector<std::int16_t> points;
    if (keptWord) points.push_back(0);
    for (int i = 0; i < 20; ++i)
      points.push_back(static_cast<std::int16_t>(std::lround(16000 * std::sin(2 * M_PI * kHz * std::exp2(cents / 1200) * i / kRate + phase))));
    return points;
  };
  struct Case {
    const char* name;
    std::vector<std::int16_t> points;
    double cents; // off the sine
  };
  const std::vector<Case> cases{
      {"TheEmulatorIsCodes", held, 0},
      {"AfterAKeptWord", sine(0, -3.25, true), 0},
      {"AfterAKeptWord45CentsSharp", sine(45, -3.25, true), 45},
      {"AfterAKeptWord45CentsFlat", sine(-45, 3.0, true), -45},
      {"ItsOwnZeroFirst", sine(0, 0, false), 0},
  };
  for (const Case& c : cases) {
    const po::Layer l = po::SoundOf(c.points, kRate, -1, -1, po::kPitch);
    EXPECT_NEAR(1200 * std::log2(l.hz / kHz), c.cents, 5) << c.name;
  }
}

// An 11-point sine of 3.7 points a period at 24 kHz (2.75 periods), played
// once, made again at 22,050 Hz in 10 points with straight lines between its
// own, as a target holds it: its crossings read it 98 cents sharp and the
// sine fitted through its points 17 (the lines are no sine), where it plays
// the zone's points at their own pace. So do the Emax-I's 8-bit delta codes
// of it and the SP-12's 12-bit words of it at 26,040 Hz (read 57 and -52
// by their crossings). Made again at another pace (its 11 points spread
// over 10, 36 cents up, in those codes too, or a semitone up), or a sine
// itself 25 cents sharp (closer to a sine than to the lines), it plays off.
TEST(KeyPitchOracle, AFewPointSoundMadeAgainWithStraightLinesPlaysAtItsPace) {
  CallContext ctx;
  po::Bytes bytes;
  const po::Sf2Records f = OneZone(ctx, 11, 0, 11, {}, &bytes);
  ASSERT_TRUE(f.ok);
  const po::Bytes copy = po::SineCopy(f, {"P"});
  po::Sf2Records sines = po::ReadSf2Records(copy, po::kPitch);
  ASSERT_TRUE(sines.ok);
  sines.samples[0].rate = 24000;
  const std::vector<po::SourceZone> zones = po::SourceKeys(sines, 0, po::kPitch, &copy)[60];
  ASSERT_EQ(zones.size(), 1u);
  ASSERT_NE(zones[0].oncePoints, nullptr);
  const std::vector<std::int16_t> own = *zones[0].oncePoints;
  ASSERT_EQ(own.size(), 11u);
  // The zone's points at `step` of them a point, straight lines between them.
  const auto lines = [&](double step, int count, int unit) {
    std::vector<std::int16_t> out;
    for (int j = 0; j < count; ++j) {
      const double at = step * j;
      const auto i = static_cast<std::size_t>(at);
      const double next = i + 1 < own.size() ? own[i + 1] : 0;
      out.push_back(static_cast<std::int16_t>(unit * std::lround((own[i] + (at - static_cast<double>(i)) * (next - own[i])) / unit)));
    }
    return out;
  };
  const auto sine = [](double cents, double rate, int count) {
    std::vector<std::int16_t> out;
    for (int j = 0; j < count; ++j)
      out.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * 24000 / 3.66667 * std::exp2(cents / 1200) * j / rate))));
    return out;
  };
  // The same in the Emax-I's 8-bit delta codes.
  const auto coded = [](const std::vector<std::int16_t>& points) {
    DeltaEncoder128 encoder;
    std::vector<std::int16_t> out;
    for (const std::int16_t p : points) {
      encoder.Encode(p);
      out.push_back(static_cast<std::int16_t>(encoder.value()));
    }
    return out;
  };
  enum Reader { kEmaxII, kEmaxI, kSp12 };
  struct Case {
    const char* name;
    std::vector<std::int16_t> points;
    double rate;
    Reader reader;
    bool off;
  };
  const double pace = 24000.0 / 22050;
  const std::vector<Case> cases{
      {"InTune", lines(pace, 10, 1), 22050, kEmaxII, false},
      // (The Emax-I's bank of it.)
      {"InTuneInEightBitCodes", {0, 10844, -5101, -6321, 7790, 915, -7931, 4479, 5561, -8409}, 22050, kEmaxI, false},
      {"InTuneInTwelveBitWords", lines(24000.0 / 26040, 11, 16), 26040, kSp12, false},
      {"ItsPointsSpreadOverTen", lines(10.0 / 9, 10, 1), 22050, kEmaxII, true},
      {"InTuneCodedHere", coded(lines(pace, 10, 1)), 22050, kEmaxI, false},
      {"ItsPointsSpreadOverTenInEightBitCodes", coded(lines(10.0 / 9, 10, 1)), 22050, kEmaxI, true},
      {"ASemitoneUp", lines(pace * std::exp2(1.0 / 12), 9, 1), 22050, kEmaxII, true},
      {"ASineInTune", sine(0, 22050, 10), 22050, kEmaxII, false},
      {"ASine25CentsSharp", sine(25, 22050, 10), 22050, kEmaxII, true},
  };
  for (const Case& c : cases) {
    // As each reader takes them: the Emax's with the silent words after
    // them, the Emax-I's crossings with their codes' slack.
    std::vector<std::int16_t> words = c.points;
    words.insert(words.end(), 40, 0);
    po::Layer l = c.reader == kSp12 ? po::SoundOf(c.points, c.rate, -1, -1, po::kPitch)
                                    : po::SoundOf(c.points, c.rate, -1, -1, po::kPitch, &words, c.points.size(), false, c.reader == kEmaxII);
    if (c.reader == kEmaxI) l.crossingSlack = 0.034;
    l.points = static_cast<std::int64_t>(words.size());
    EXPECT_FALSE(po::SineTellsNoPitch(l, zones)) << c.name;
    EXPECT_EQ(std::abs(po::CentsOff(l, zones)) > 20, c.off) << c.name << ": " << po::CentsOff(l, zones);
    EXPECT_EQ(po::KeyPlaysOff({l}, zones, 20), c.off) << c.name;
  }
}

// A sine of 6.6 periods (41 points of 6.2 a period at 11,025 Hz) played
// once, made again at a target's rate with straight lines at the rates'
// exact ratio: its last word lies a part of a point past the sine's end and
// holds the sine's last point. The sine fitted through the SP-12's copy
// reads 1.2 cents flat with that word and 0.2 sharp without it, where the
// copy plays the zone's points at their own pace; so a zone tuned 19 cents
// either way, played in whole semitones, plays 19 off, and one tuned 21
// away, or a copy at a pace 21 cents off, plays off, in each target's words.
TEST(KeyPitchOracle, ASineOfAFewPeriodsMadeAgainPlaysAtItsPaceWhateverItsLastWordHolds) {
  CallContext ctx;
  enum Reader { kSp12, kEmaxII, kEmaxI };
  struct Target {
    const char* name;
    Reader reader;
    double rate;
  };
  const std::vector<Target> targets{{"SP-12", kSp12, 26040}, {"Emax II", kEmaxII, 27778}, {"Emax-I", kEmaxI, 27778}};
  struct Case {
    const char* name;
    int fine;          // the zone's tuning, in cents
    double copyCents;  // the copy's pace off the rates' ratio
    bool off;
  };
  const std::vector<Case> cases{
      {"Tuned19Up", 19, 0, false},        {"Tuned19Down", -19, 0, false},  {"InTune", 0, 0, false},
      {"Tuned21Up", 21, 0, true},         {"Tuned21Down", -21, 0, true},   {"Copied19Flat", 0, -19, false},
      {"Copied21Flat", 0, -21, true},     {"Copied21Sharp", 0, 21, true},
  };
  for (const Target& t : targets)
    for (const Case& c : cases) {
      po::Bytes bytes;
      std::vector<sf2test::Gen> gens;
      if (c.fine != 0) gens.push_back({kSf2OpFineTune, c.fine});
      const po::Sf2Records f = OneZone(ctx, 41, 5, 36, gens, &bytes);
      ASSERT_TRUE(f.ok);
      const po::Bytes copy = po::SineCopy(f, {"P"});
      po::Sf2Records sines = po::ReadSf2Records(copy, po::kPitch);
      ASSERT_TRUE(sines.ok);
      sines.samples[0].rate = 11025;
      const std::vector<po::SourceZone> zones = po::SourceKeys(sines, 0, po::kPitch, &copy)[60];
      ASSERT_EQ(zones.size(), 1u);
      ASSERT_NE(zones[0].oncePoints, nullptr);
      const std::vector<std::int16_t>& own = *zones[0].oncePoints;
      ASSERT_EQ(own.size(), 41u);
      // The copy's points, as many as the rates make of the zone's cut to
      // whole ones: 12-bit words after the SP-12's five silent words, or
      // 16-bit ones, or the Emax-I's 8-bit delta codes of them.
      std::vector<std::int16_t> points(t.reader == kSp12 ? 5 : 0, 0);
      DeltaEncoder128 encoder;
      const double step = 11025 / t.rate * std::exp2(c.copyCents / 1200);
      for (int j = 0; j < static_cast<int>(41 * t.rate / 11025); ++j) {
        const double at = step * j;
        const auto i = static_cast<std::size_t>(at);
        const double next = i + 1 < own.size() ? own[i + 1] : own[i];
        const double v = own[i] + (at - static_cast<double>(i)) * (next - own[i]);
        if (t.reader == kEmaxI) encoder.Encode(static_cast<std::int32_t>(std::lround(v)));
        points.push_back(static_cast<std::int16_t>(t.reader == kSp12    ? 16 * std::lround(v / 16)
                                                   : t.reader == kEmaxI ? encoder.value()
                                                                        : std::lround(v)));
      }
      // As each reader takes them: the Emax's with the silent words after
      // them, the Emax-I's crossings with their codes' slack.
      std::vector<std::int16_t> words = points;
      words.insert(words.end(), 40, 0);
      po::Layer l = t.reader == kSp12 ? po::SoundOf(points, t.rate, -1, -1, po::kPitch)
                                      : po::SoundOf(points, t.rate, -1, -1, po::kPitch, &words, points.size(), false, t.reader == kEmaxII);
      if (t.reader == kEmaxI) l.crossingSlack = 0.034, l.deltaLeak = 128;
      EXPECT_FALSE(po::SineTellsNoPitch(l, zones)) << t.name << " " << c.name;
      EXPECT_EQ(std::abs(po::CentsOff(l, zones)) > 20, c.off) << t.name << " " << c.name << ": " << po::CentsOff(l, zones);
      EXPECT_EQ(po::KeyPlaysOff({l}, zones, 20), c.off) << t.name << " " << c.name;
    }
}

// An 11-point sine of 4 points a period at 16 kHz in a looping zone whose
// loop holds no point: the player plays it once, and its points are its
// sound. The Emulator II's 8-bit delta codes of it at 27,778 Hz (its copy
// made with straight lines, the silent point after its end and all) play
// its points at their own pace, where the sine fitted through them reads
// 22 cents flat; the same codes played 45 cents up or down, or its points
// spread over 17 rather than 19, play off.
TEST(KeyPitchOracle, AZoneWhoseLoopHoldsNoPointIsJudgedByItsPointsPlayedOnce) {
  CallContext ctx;
  // (Not padded to the format's least points, as a bank from elsewhere may hold it.)
  sf2test::BankBuilder b;
  const int s = b.Sample("S", 11, 0, 0);
  b.bank.samples[static_cast<std::size_t>(s)].rate = 16000;
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  po::Bytes bytes;
  const auto silence = [](const Sf2Sample&, std::uint64_t, std::span<std::uint8_t> out) {
    for (std::uint8_t& v : out) v = 0;
    return InitResultRecord();
  };
  ASSERT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), silence, bytes).ok());
  const po::Sf2Records f = po::ReadSf2Records(bytes, po::kPitch);
  ASSERT_TRUE(f.ok);
  const po::Bytes copy = po::SineCopy(f, {"P"});
  const po::Sf2Records sines = po::ReadSf2Records(copy, po::kPitch);
  ASSERT_TRUE(sines.ok);
  const std::vector<po::SourceZone> zones = po::SourceKeys(sines, 0, po::kPitch, &copy)[60];
  ASSERT_EQ(zones.size(), 1u);
  ASSERT_NE(zones[0].oncePoints, nullptr);
  const std::vector<std::int16_t> own = *zones[0].oncePoints;
  ASSERT_EQ(own.size(), 11u);
  // The zone's points at `step` of them a point, straight lines between
  // them (silence past its last), in the Emulator II's codes after the
  // silent words it keeps before a sound.
  const auto coded = [&](double step, int count) {
    std::vector<std::int16_t> out(4, 0);
    std::int32_t value = 0;
    for (int j = 0; j < count; ++j) {
      const double at = step * j;
      const auto i = static_cast<std::size_t>(at);
      const double from = i < own.size() ? own[i] : 0, next = i + 1 < own.size() ? own[i + 1] : 0;
      const auto wanted = static_cast<std::int32_t>(std::lround(from + (at - static_cast<double>(i)) * (next - from)));
      value = DecodeDeltaByte51(0, value, EncodeDeltaByte51(0, value, wanted - value).code);
      out.push_back(static_cast<std::int16_t>(value));
    }
    return out;
  };
  struct Case {
    const char* name;
    std::vector<std::int16_t> points;
    double cents; // the key moved by
    bool off;
  };
  const double pace = 16000.0 / 27778;
  // (An Emulator II bank's codes of it.)
  const std::vector<std::int16_t> bank{0,      0,     0,     0,     0,     6998,  10219, 3245,  -3592, -10520, -6451, 449,
                                       7215,   9759,  2794,  -4034, -10953, -6205, 690,  7675,  9428,  2470,  -40};
  const std::vector<Case> cases{
      {"TheBanksCodes", bank, 0, false},
      {"TheBanksCodes45CentsUp", bank, 45, true},
      {"TheBanksCodes45CentsDown", bank, -45, true},
      {"CodedHere", coded(pace, 19), 0, false},
      {"SpreadOverSeventeen", coded(10.0 / 16, 17), 0, true},
  };
  for (const Case& c : cases) {
    // As the Emulator II's reader takes them: before the codes back to silence.
    const std::size_t heard =
        po::BeforeFallToSilence(c.points, [](std::int32_t v, std::uint8_t code) { return DecodeDeltaByte51(0, v, code); });
    const po::Layer l = po::Moved(po::SoundOf(c.points, 27778, -1, -1, po::kPitch, nullptr, heard), std::exp2(c.cents / 1200));
    EXPECT_FALSE(po::SineTellsNoPitch(l, zones)) << c.name;
    EXPECT_EQ(std::abs(po::CentsOff(l, zones)) > 20, c.off) << c.name << ": " << po::CentsOff(l, zones);
    EXPECT_EQ(po::KeyPlaysOff({l}, zones, 20), c.off) << c.name;
  }
}

// A key of two looping zones of other samples, one sounding an octave
// above the other: a loop of 27 periods of 85 points and one of 8 of 170
// at 54.5 Hz (the other zone's lower octave 27.25 Hz). A layer that holds
// the 27-period loop plays the first zone, and where it sounds an octave
// up it plays that zone off, though at the other zone's pitch; a layer of
// the 8-period loop at 54.5 Hz plays the second in tune.
TEST(KeyPitchOracle, ALayerIsJudgedAgainstTheZoneWhoseLoopItHolds) {
  constexpr double kRate = 27778;
  const auto zone = [](double hz, double periods) {
    po::SourceZone z;
    z.hz = z.loopHz = hz;
    z.loopSeconds = periods / hz;
    z.periods = 200;
    return z;
  };
  const std::vector<po::SourceZone> zones{zone(27.25, 27), zone(54.5, 8)};
  // A looped layer of `periods` of a sine of `hz` at the rate, before its loop two passes of it.
  const auto layer = [&](double hz, int periods) {
    const auto loop = static_cast<std::int64_t>(std::lround(periods * kRate / hz));
    std::vector<std::int16_t> points;
    for (std::int64_t i = 0; i < 3 * loop; ++i)
      points.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * periods * static_cast<double>(i) / static_cast<double>(loop)))));
    return po::SoundOf(points, kRate, 2 * loop, 3 * loop, po::kPitch);
  };
  struct Case {
    const char* name;
    po::Layer l;
    bool off;
  };
  const std::vector<Case> cases{
      {"TheFirstZonesLoop", layer(27.25, 27), false},
      {"TheFirstZonesLoopAnOctaveUp", layer(54.5, 27), true},
      {"TheSecondZonesLoop", layer(54.5, 8), false},
      {"TheSecondZonesLoop45CentsUp", layer(54.5 * std::exp2(45.0 / 1200), 8), true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.l.looped) << c.name;
    EXPECT_FALSE(po::SineTellsNoPitch(c.l, zones)) << c.name;
    EXPECT_EQ(std::abs(po::CentsOff(c.l, zones)) > 20, c.off) << c.name << ": " << po::CentsOff(c.l, zones);
    EXPECT_EQ(po::KeyPlaysOff({c.l}, zones, 20), c.off) << c.name;
  }
}

// Seven points of 8-bit delta codes of a 13-point sine of 5 points a period
// (an Emulator II's, at 2.9 points a period): a gain, a constant, a pace and
// a start bend to so few, and leaving out either end's point moves the pace
// read so by tens of cents, so it tells nothing of their pitch.
TEST(KeyPitchOracle, ThePaceOfAFewPointsThatBendToAnyTellsNothing) {
  po::SourceZone z;
  z.oncePoints = std::make_shared<const std::vector<std::int16_t>>(
      std::vector<std::int16_t>{0, 11413, 7053, -7053, -11413, 0, 11413, 7053, -7053, -11413, 0, 11413, 7053});
  z.pointsPace = 48000 * std::exp2(-800 / 1200.0), z.hz = z.pointsPace / 5, z.periods = 2.6;
  const std::vector<std::int16_t> points{0, 0, 0, 8231, -5984, 1916, 7533, -6668, 4380};
  std::vector<std::int16_t> words = points;
  words.insert(words.end(), 40, 0);
  const po::Layer l = po::Moved(po::SoundOf(points, 27778, -1, -1, po::kPitch, &words, points.size(), false, true), 0.63);
  EXPECT_FALSE(po::PacedCents(l, z).has_value()) << *po::PacedCents(l, z);
}

// The 50 ms a key plays are the same time at any rate: a burst of 30 ms
// heard over 10.51 points of one rate and 10.49 of another (whole points
// 11 and 10, 0.41 dB apart) reads the same level at both, and a copy
// truly 1.6 dB quieter still reads past the 1.5 dB mark.
TEST(KeyPitchOracle, TheSameTimeIsHeardAtEveryRate) {
  // `pace` points a second (rate times factor); the point the burst ends in
  // holds its part of the burst's power.
  const auto burst = [](double rate, double pace, double scale) {
    const double points = 0.030 * pace, whole = std::floor(points);
    po::HeardPoints h;
    h.rate = rate;
    h.points.assign(static_cast<std::size_t>(whole), static_cast<std::int16_t>(std::lround(20000 * scale)));
    h.points.push_back(static_cast<std::int16_t>(std::lround(20000 * scale * std::sqrt(points - whole))));
    h.points.resize(h.points.size() + 40, 0);
    return h.DbAt(pace / rate);
  };
  const struct {
    double sourceWindow, targetWindow; // points of 50 ms played
  } cases[] = {{10.51, 10.49}, {28.6, 27.4}, {27.4, 28.6}, {1102.5, 1499.6}};
  for (const auto& c : cases) {
    const double source = burst(22050, c.sourceWindow * 20, 1), target = burst(31250, c.targetWindow * 20, 1);
    EXPECT_NEAR(source, target, 0.01) << c.sourceWindow << " " << c.targetWindow;
    EXPECT_GT(source - burst(31250, c.targetWindow * 20, std::pow(10.0, -1.6 / 20)), 1.5) << c.sourceWindow;
  }
}

// A key beyond the half octaves of the level table (8 octaves either way
// from its points' rate) is heard over its own 50 ms: a burst of 304
// points before a silent loop of 3700, played 8.58 octaves up, read as at
// 8 octaves 1.76 dB louder than a copy of a quarter the points two octaves
// down from there, which plays them alike; a copy 1.6 dB quieter is still
// off. And 9 octaves down a key's 50 ms holds fewer points than at 8.
TEST(KeyPitchOracle, AKeyBeyondEightOctavesIsHeardOverItsOwnWindow) {
  const auto burst = [](int loud, int silent, double scale) {
    po::HeardPoints h;
    h.rate = 22050;
    h.points.assign(static_cast<std::size_t>(loud), static_cast<std::int16_t>(std::lround(20000 * scale)));
    h.points.resize(h.points.size() + static_cast<std::size_t>(silent), 0);
    h.loopFrom = loud, h.loopTo = loud + silent;
    return h;
  };
  const double up = std::pow(2.0, 10300 / 1200.0);
  EXPECT_TRUE(po::BeyondLoudness(up));
  EXPECT_FALSE(po::BeyondLoudness(up / 4));
  const double source = burst(304, 3700, 1).DbAt(up), copy = burst(76, 925, 1).DbAt(up / 4);
  EXPECT_NEAR(source, copy, 0.05);
  EXPECT_NEAR(source, 10 * std::log10(304 * std::pow(20000 / 32768.0, 2) / (22050 * 0.05 * up)), 0.01);
  EXPECT_GT(source - burst(76, 925, std::pow(10.0, -1.6 / 20)).DbAt(up / 4), 1.5);
  // One loud point among silent ones 9 octaves down: 50 ms hold 2.15 points.
  po::HeardPoints click;
  click.rate = 22050;
  click.points.assign(100, 0);
  click.points[50] = 20000;
  EXPECT_NEAR(click.DbAt(1.0 / 512), 10 * std::log10(std::pow(20000 / 32768.0, 2) / (22050 * 0.05 / 512)), 0.01);
}

// A few points of a sine at a few points a period, made in tune at another
// rate, whose sine fitted through them moves with an end point left out:
// their rises tell the pitch only within what the straight steps between
// the points (and 8-bit codes) may move each rise. The SP-12's 6 points
// and the Emulator II's 7 codes of a 9,135 Hz sine at 2.54 and 2.67 points
// a period, their signs and steps where the sine's lie, read -135 and -204
// cents by their two rises; a zone an octave below is still off (the
// SP-12's three semitones below too), and so is a longer sound at as few
// points a period played 45 cents off, its sine fitted.
TEST(KeyPitchOracle, AFewPointSinesRisesTellItsPitchWithinWhatTheStepsMoveThem) {
  struct Case {
    const char* name;
    std::vector<std::int16_t> points;
    double rate, factor, slack, zoneCents;
    bool off, rises = true;
  };
  const std::vector<std::int16_t> sp12{0, 0, 0, 0, 0, 0, 5648, -9040, 9728, -4368, -2640, 8944};
  const std::vector<std::int16_t> eii{0, 0, 0, 0, 0, 6327, -7851, 6356, -95, -7877, 6331, -6055, -58, -5, -1, -1};
  // 40 points of the sine at 2.54 points a period, 45 cents sharp.
  std::vector<std::int16_t> longer{0};
  for (int i = 1; i < 40; ++i)
    longer.push_back(static_cast<std::int16_t>(std::lround(9000 * std::sin(2 * M_PI * i * 9135 * std::exp2(45 / 1200.0) / 23199))));
  const std::vector<Case> cases{
      {"Sp12AsMade", sp12, 26040, 0.8909, 0, 0, false},
      {"Sp12ThreeSemitonesBelow", sp12, 26040, 0.8909, 0, -300, true},
      {"Sp12AnOctaveBelow", sp12, 26040, 0.8909, 0, -1200, true},
      {"EiiAsMade", eii, 27778, 0.8771, 0.125, 0, false},
      {"EiiAnOctaveBelow", eii, 27778, 0.8771, 0.125, -1200, true},
      {"LongerAndOff", longer, 23199, 1, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    po::Layer l = po::Moved(po::SoundOf(c.points, c.rate, -1, -1, po::kPitch), c.factor);
    l.crossingSlack = c.slack;
    EXPECT_EQ(l.crossingsRead, c.rises) << c.name;
    po::SourceZone z;
    z.hz = 9134.95 * std::exp2(c.zoneCents / 1200), z.periods = 2.77;
    EXPECT_FALSE(po::SineTellsNoPitch(l, {z})) << c.name;
    EXPECT_EQ(std::abs(po::CentsOff(l, {z})) > 20, c.off) << c.name << ": " << po::CentsOff(l, {z});
    EXPECT_EQ(po::KeyPlaysOff({l}, {z}, 20), c.off) << c.name;
  }
  // The steps' slack, either way alike, falls fast with the points a period.
  EXPECT_NEAR(po::StepCrossingSlack(2.54), 0.146, 0.001);
  EXPECT_NEAR(po::StepCrossingSlack(4), 0.045, 0.001);
  EXPECT_NEAR(po::StepCrossingSlack(8), 0.010, 0.001);
}

// A layer whose loop of 4 points passes as long as a zone's 6-period loop
// of a 45,769 Hz sine, at 30,256 Hz: its points hold what the resampling
// left of it, near silence rising once a pass (7,564 Hz, 192 cents from
// another zone of the key), and tell no pitch. A loop that passes otherwise
// is judged, and so is one whose zone's sine its rate holds.
TEST(KeyPitchOracle, ALoopOfAZoneAboveItsRateTellsNoPitch) {
  const std::vector<std::int16_t> residue{0, 0, 0, 0, 0, 86, -9, -74, -1, -1, -1, -1};
  const auto zone = [](double hz, double loopSeconds) {
    po::SourceZone z;
    z.hz = z.loopHz = hz, z.loopSeconds = loopSeconds, z.shortBody = true, z.periods = 6;
    return z;
  };
  const po::SourceZone other = zone(8451.48, 0.000709935);
  const struct {
    const char* name;
    po::SourceZone above;
    bool told;
  } cases[] = {
      {"ItsZoneAbove", zone(45768.81, 0.000131094), false},
      {"APassOfAnotherLength", zone(45768.81, 0.000131094 * 1.5), true},
      {"AZoneItsRateHolds", zone(7564.29 * 1.2, 0.000131094), true},
  };
  for (const auto& c : cases) {
    const po::Layer l = po::Moved(po::SoundOf(residue, 27778, 5, 9, po::kPitch), 1.0892);
    ASSERT_GT(l.loopHz, 0) << c.name;
    EXPECT_EQ(!po::SineTellsNoPitch(l, {c.above, other}), c.told) << c.name;
    if (c.told) EXPECT_GT(std::abs(po::CentsOff(l, {c.above, other})), 20) << c.name;
  }
}

// The rises a sine's pitch is read from: a dip within near silence after a
// sound, the codes settling back to it, is none (a pulse of half a period
// then -34 and 1s read 2,460 Hz by its "two rises"); a sound ending as its
// sine rises to zero, and a slow sine stepping through zero within near
// silence, still rise there.
TEST(KeyPitchOracle, CodesSettlingToSilenceRiseThroughNoPeriod) {
  std::vector<std::int16_t> slow;
  for (int i = 0; i < 3000; ++i) slow.push_back(static_cast<std::int16_t>(std::lround(-12000 * std::sin(2 * M_PI * (i + 0.3) / 1000))));
  const struct {
    const char* name;
    std::vector<std::int16_t> points;
    double hz;
  } cases[] = {
      {"APulseAndTheCodesSettling", {-3, 3860, 7872, 12029, 8155, 4134, -34, 1, 1, 1, 1, 1, 1}, 0},
      {"ASoundEndingAsItRises", {-5000, 5000, 5000, -5000, -681, -11, 0, 0, 0}, 10000 / 5.5},
      {"ASlowSine", slow, 10.0},
      // A quiet sine of 4.2 points a period in 8-bit codes, as a bank holds it.
      {"AQuietSine", {0,   72,  8,  -64, -16, 80, 32, -56, -40, 56, 48,  -48, -56, 32, 56, -32, -80, 16, 64,  -8,  -72, 0,   72, 8,
                      -64, -16, 72, 40,  -56, -40, 56, 56, -48, -56, 32, 64, -32, -80, 16, 72, 0,   -72, 0,  80, 16, -64, -24, 72},
       10000 / 4.2},
  };
  for (const auto& c : cases) {
    const double hz = po::SineHz(c.points, 10000, std::numeric_limits<std::size_t>::max(), true);
    if (c.hz == 0) EXPECT_EQ(hz, 0) << c.name;
    else EXPECT_NEAR(hz, c.hz, c.hz * 0.02) << c.name;
  }
}

// 65 points of a sine of 24.67 points a period played once, and a copy of
// them 6.727 of them a point, played at 30,256 points a second, held as
// 8-bit delta codes (each the nearest from the decoder's value): the steep
// sine's steps, beyond the codes' largest, leave the decoder behind it,
// and a sine fitted through the 9 points reads tens of cents flat, no line
// between the zone's points giving them. The pace at which the zone's
// points' codes give them tells the layer in tune, and one whose copy plays
// 30 cents faster off; points not known to be codes are read as before.
TEST(KeyPitchOracle, CodedPointsOfAFewPeriodsPlayThePaceWhoseCodesGiveThem) {
  std::vector<std::int16_t> zone;
  for (int i = 0; i < 65; ++i) zone.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * i / 24.67))));
  po::SourceZone z;
  z.oncePoints = std::make_shared<const std::vector<std::int16_t>>(zone);
  const double played = 27778 * 1.0892;
  z.pointsPace = played * 6.727, z.hz = z.pointsPace / 24.67, z.periods = 65 / 24.67;
  struct Case {
    int leak;
    double cents;
  };
  for (const Case c : {Case{51, 0}, Case{51, 30}, Case{128, 0}, Case{128, -30}}) {
    const double step = 6.727 * std::exp2(c.cents / 1200);
    std::vector<std::int16_t> points(4, 0);
    std::int32_t value = 0;
    for (double at = 0; at < 60; at += step) {
      const auto below = static_cast<std::size_t>(std::min(63.0, std::floor(at)));
      const auto want = static_cast<std::int32_t>(zone[below] + (at - static_cast<double>(below)) * (zone[below + 1] - zone[below]));
      value = c.leak == 51 ? DecodeDeltaByte51(0, value, EncodeDeltaByte51(0, value, want - value).code)
                           : DecodeDeltaByte128(0, value, EncodeDeltaByte128(0, value, want - value).code);
      points.push_back(static_cast<std::int16_t>(value));
    }
    po::Layer l = po::Moved(po::SoundOf(points, 27778, -1, -1, po::kPitch, nullptr, points.size()), 1.0892);
    const std::string name = "leak " + std::to_string(c.leak) + ", " + std::to_string(c.cents) + " cents";
    ASSERT_GE(l.onceSound.size(), po::kCodedPacePoints) << name;
    if (c.leak == 51 && c.cents == 0) {
      EXPECT_FALSE(po::PacedCents(l, z).has_value()) << name;
      EXPECT_GT(std::abs(po::CentsOff(l, {z})), 20) << name;
    }
    l.deltaLeak = c.leak;
    const std::optional<double> paced = po::PacedCents(l, z);
    ASSERT_TRUE(paced.has_value()) << name;
    EXPECT_NEAR(*paced, c.cents, 2) << name;
    EXPECT_EQ(std::abs(po::CentsOff(l, {z})) > 20, c.cents != 0) << name << ": " << po::CentsOff(l, {z});
  }
}

// A kit zone of 10 points of a sine at 4 points a period, 16,000 Hz, held
// as the Emax-I's 8-bit delta codes of those points declared at 15,625 Hz
// and played 1778 cents up at 1800 (the most its rate reaches): 19.06 cents
// flat. The codes lag the steep sine, so the lines between the zone's
// points read them 24 flat, 20.03 less what they leave unknown; the codes
// of every pace from 24 to 17.7 flat give the points, so the pace plays
// within the line. The same points played 11 cents lower still play off.
TEST(KeyPitchOracle, CodesOfAZonesPointsPlayThePaceNearestItThatGivesThem) {
  const std::vector<std::int16_t> zone{0, 12000, 0, -12000, 0, 12000, 0, -12000, 0, 12000};
  po::SourceZone z;
  z.oncePoints = std::make_shared<const std::vector<std::int16_t>>(zone);
  z.pointsPace = 16000 * std::exp2(1778 / 1200.0), z.hz = z.pointsPace / 4, z.periods = 2.5;
  std::vector<std::int16_t> points;
  std::int32_t value = 0;
  for (const std::int16_t want : zone) {
    value = DecodeDeltaByte128(0, value, EncodeDeltaByte128(0, value, want - value).code);
    points.push_back(static_cast<std::int16_t>(value));
  }
  for (const double lower : {0.0, 11.0}) {
    po::Layer l = po::Moved(po::SoundOf(points, 15625, -1, -1, po::kPitch, nullptr, points.size(), false, false),
                            std::exp2((1800 - lower) / 1200));
    l.deltaLeak = 128, l.crossingSlack = 0.034;
    const double off = po::CentsOff(l, {z});
    EXPECT_EQ(std::abs(off) > 20, lower > 0) << lower << " cents lower: " << off;
    EXPECT_LT(off, -13 - lower) << lower;
  }
}

// A kit zone of 77 points of a sine of 44.5 points a period (1.73 periods)
// played once, made again at 1.1025 of them a point: its 70 points rise
// through zero once, telling no pitch by their crossings (no sine fitted
// through them, as of the Emax-I's codes), and are more than a few. The pace at which the zone's points give them (lines, or the
// codes of lines for 8-bit delta codes) tells the layer in tune, and one
// whose copy plays 30 cents faster or slower off.
TEST(KeyPitchOracle, PointsRisingOnceTellTheirPitchByTheirPace) {
  std::vector<std::int16_t> zone;
  for (int i = 0; i < 77; ++i) zone.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * i / 44.5))));
  po::SourceZone z;
  z.oncePoints = std::make_shared<const std::vector<std::int16_t>>(zone);
  const double played = 10000 * 0.0496;
  z.pointsPace = played * 1.1025, z.hz = z.pointsPace / 44.5, z.periods = 77 / 44.5, z.first = 0, z.last = 77;
  po::SourceZone looped;
  looped.hz = looped.loopHz = 96.96, looped.periods = 647, looped.played.looped = true, looped.loopSeconds = 0.0333;
  struct Case {
    int leak;
    double cents;
  };
  for (const Case c : {Case{0, 0}, Case{0, 30}, Case{128, 0}, Case{128, -30}, Case{128, 30}}) {
    const double step = 1.1025 * std::exp2(c.cents / 1200);
    std::vector<std::int16_t> points;
    std::int32_t value = 0;
    for (double at = 0; at <= 76; at += step) {
      const auto below = static_cast<std::size_t>(std::min(75.0, std::floor(at)));
      const double want = zone[below] + (at - static_cast<double>(below)) * (zone[below + 1] - zone[below]);
      value = c.leak == 0 ? static_cast<std::int32_t>(std::lround(want))
                          : DecodeDeltaByte128(0, value, EncodeDeltaByte128(0, value, static_cast<std::int32_t>(want) - value).code);
      points.push_back(static_cast<std::int16_t>(value));
    }
    po::Layer l = po::Moved(po::SoundOf(points, 10000, -1, -1, po::kPitch, nullptr, points.size(), false, false), 0.0496);
    l.deltaLeak = c.leak;
    const std::string name = "leak " + std::to_string(c.leak) + ", " + std::to_string(c.cents) + " cents";
    ASSERT_EQ(l.hz, 0) << name;
    ASSERT_GT(points.size(), po::kFewPoints) << name;
    // Beside it the key's zone of many periods, which the layer would show.
    const std::vector<po::SourceZone> zones{z, looped};
    const double off = po::CentsOff(l, zones);
    EXPECT_FALSE(po::SineTellsNoPitch(l, zones)) << name;
    EXPECT_EQ(std::abs(off) > 20, c.cents != 0) << name << ": " << off;
    if (c.cents != 0) EXPECT_LT(std::abs(off), 100) << name << ": " << off;
  }
}

// The points an Emulator II plays of a zone's points made again at `step`
// of them a point from `start` on (straight lines between them, to the
// zone's last, or `most` of them), held as 8-bit delta codes (each the
// nearest from the decoder's value; of leak 128 as the Emax-I's), and a few
// codes back toward silence after them.
std::vector<std::int16_t> CodedCopy(const std::vector<std::int16_t>& zone, double start, double step,
                                    std::size_t most = std::numeric_limits<std::size_t>::max(), int leak = 51) {
  std::vector<std::int16_t> points;
  std::int32_t value = 0;
  const double last = static_cast<double>(zone.size()) - 1;
  for (double at = start; at <= last && points.size() < most; at += step) {
    const auto below = static_cast<std::size_t>(std::min(last - 1, std::floor(at)));
    const auto want = static_cast<std::int32_t>(std::lround(zone[below] + (at - static_cast<double>(below)) * (zone[below + 1] - zone[below])));
    value = leak == 128 ? DecodeDeltaByte128(0, value, EncodeDeltaByte128(0, value, want - value).code)
                        : DecodeDeltaByte51(0, value, EncodeDeltaByte51(0, value, want - value).code);
    points.push_back(static_cast<std::int16_t>(value));
  }
  for (int i = 0; i < 4; ++i) {
    value = leak == 128 ? DecodeDeltaByte128(0, value, DeltaCodeTowardSilence128(value))
                        : DecodeDeltaByte51(0, value, DeltaCodeTowardSilence51(value));
    points.push_back(static_cast<std::int16_t>(value));
  }
  return points;
}

// The layer the Emulator II's reader makes of such points at a factor of
// its rate, and the zone of `zone` played once at `pace` of its points a
// layer's point where the layer plays in tune, `perPeriod` points a period.
struct CodedCase {
  po::Layer layer;
  po::SourceZone zone;
};
CodedCase CodedLayerOf(const std::vector<std::int16_t>& zone, double perPeriod, double pace, double start, double cents, double factor,
                       std::size_t most = std::numeric_limits<std::size_t>::max(), int leak = 51) {
  const std::vector<std::int16_t> points = CodedCopy(zone, start, pace * std::exp2(cents / 1200), most, leak);
  const std::size_t heard = po::BeforeFallToSilence(
      points, [&](std::int32_t v, std::uint8_t c) { return leak == 128 ? DecodeDeltaByte128(0, v, c) : DecodeDeltaByte51(0, v, c); });
  CodedCase c{po::Moved(po::SoundOf(points, 27778, -1, -1, po::kPitch, nullptr, heard, true), factor), {}};
  c.layer.deltaLeak = leak;
  c.zone.oncePoints = std::make_shared<const std::vector<std::int16_t>>(zone);
  c.zone.pointsPace = 27778 * factor * pace, c.zone.hz = c.zone.pointsPace / perPeriod;
  c.zone.periods = static_cast<double>(zone.size()) / perPeriod, c.zone.first = 0, c.zone.last = static_cast<std::int64_t>(zone.size());
  return c;
}

// A zone's points of a sine of 12,000 from its peak, `phase` periods on.
std::vector<std::int16_t> SineZone(int points, double perPeriod, double phase) {
  std::vector<std::int16_t> zone;
  for (int i = 0; i < points; ++i) zone.push_back(static_cast<std::int16_t>(std::lround(12000 * std::cos(2 * M_PI * (i / perPeriod + phase)))));
  return zone;
}

// A zone of 223 points of a sine of 39 points a period played once, made
// again 12.72 of them a point at 29,822 points a second, 17 points of 8-bit
// codes that lag the steep sine (3.07 points a period): the copy's own grid
// of points meets the zone's start anywhere within one of them, and the
// pace at which the zone's points' codes give them, from a start that far
// in, tells the layer in tune where the sine fitted through them read 23
// cents sharp (within 4 cents: codes that lag tell no closer the pace of
// so few); a copy 30 cents faster or slower reads off.
TEST(KeyPitchOracle, CodedPointsOfACopyAtALowerRateBeginAnywhereWithinAPoint) {
  const std::vector<std::int16_t> zone = SineZone(223, 39, 0);
  for (const double start : {0.0, 1.7, 6.4, 11.0})
    for (const double cents : {0.0, 30.0, -30.0}) {
      const CodedCase c = CodedLayerOf(zone, 39, 12.7227, start, cents, 1.0736);
      const std::string name = "start " + std::to_string(start) + ", " + std::to_string(cents) + " cents";
      ASSERT_GE(c.layer.onceSound.size(), po::kCodedPacePoints) << name;
      const std::optional<double> paced = po::PacedCents(c.layer, c.zone);
      ASSERT_TRUE(paced.has_value()) << name;
      EXPECT_NEAR(*paced, cents, 4) << name;
      EXPECT_EQ(std::abs(po::CentsOff(c.layer, {c.zone})) > 20, cents != 0) << name << ": " << po::CentsOff(c.layer, {c.zone});
    }
}

// Zones of a sine played once: 47 points of 25.3 a period (1.86 periods)
// and 14 of 6.33 a period, with the 6 and 7 points of 8-bit codes an
// Emulator II bank held for them, made again 6.91 and 1.73 of the zone's
// points a point; and copies made here. Fewer than kCodedPacePoints points
// of codes are as nearly the codes of paces some cents apart: where the
// zone's own pace is among the nearest, they tell no pitch (the bank's read
// 71 and 44 cents sharp by their crossings); where it is not (copies 30 or
// 35 cents faster or slower, of 6 or 7 points), the layer is judged, and
// reads off. So for the Emax-I's codes, of a zone of 4.4 points a period.
// A layer of 12 points is judged whatever its codes: in tune, or off.
const std::vector<std::int16_t>& SlowSineZone() {
  static const std::vector<std::int16_t> zone{
      10989,  11836,  11959,  11350, 10046, 8127,  5711,  2946,  0,      -2946,  -5711,  -8127,  -10046, -11350, -11959, -11836,
      -10989, -9470,  -7371,  -4820, -1975, 991,   3896,  6563,  8829,   10554,  11633,  12000,  11633,  10554,  8829,   6563,
      3896,   991,    -1975,  -4820, -7371, -9470, -10989, -11836, -11959, -11350, -10046, -8127, -5711,  -2946,  0};
  return zone;
}
const std::vector<std::int16_t>& QuickSineZone() {
  static const std::vector<std::int16_t> zone{7371, 11959, 5711, -5711, -11959, -7371, 3896, 11633, 8829, -1975, -10989, -10046, 0, 10046};
  return zone;
}
TEST(KeyPitchOracle, AFewCodedPointsOfTheirZonesOwnPaceTellNoPitch) {
  struct Case {
    const char* name;
    const std::vector<std::int16_t>& zone;
    double perPeriod, pace, factor;
    std::vector<std::int16_t> held; // the points as the bank held them (none: a copy made here)
    double start, cents;
    std::size_t points;
    bool tellsNothing;
    int leak = 51;
  };
  const double slow = 200500.5662 / (27778 * 1.044274), quick = 53878.1783 / (27778 * 1.122462);
  const std::vector<std::int16_t> longer = SineZone(60, 12, 0.3), steep = SineZone(30, 4.4, 0.1);
  const Case cases[] = {
      {"SixHeld", SlowSineZone(), 25.333, slow, 1.044274, {8837, -5390, -6320, 7857, 3169, -10947}, 0, 0, 6, true},
      {"SevenHeld", QuickSineZone(), 6.3333, quick, 1.122462, {7845, -6362, -6203, 7972, 2834, -10827, 303}, 0, 0, 7, true},
      {"SixInTune", SlowSineZone(), 25.333, slow, 1.044274, {}, slow * 8 / 13, 0, 6, true},
      {"SixInTuneQuick", QuickSineZone(), 6.3333, quick, 1.122462, {}, quick * 12 / 13, 0, 6, true},
      {"SevenSlower", SlowSineZone(), 25.333, slow, 1.044274, {}, slow * 3 / 13, -35, 7, false},
      {"SixFaster", SlowSineZone(), 25.333, slow, 1.044274, {}, slow * 8 / 13, 35, 6, false},
      {"SixSlowerQuick", QuickSineZone(), 6.3333, quick, 1.122462, {}, quick * 11 / 13, -30, 6, false},
      {"SevenFasterQuick", QuickSineZone(), 6.3333, quick, 1.122462, {}, quick * 12 / 13, 30, 7, false},
      {"SevenInTuneEmaxCodes", steep, 4.4, 1.6, 1, {}, 1.6 * 8 / 13, 0, 7, true, 128},
      {"SixSlowerEmaxCodes", steep, 4.4, 1.6, 1, {}, 1.6 * 8 / 13, -30, 6, false, 128},
      {"TwelveInTune", longer, 12, 3.3, 1.2, {}, 0, 0, 12, false},
      {"TwelveSlower", longer, 12, 3.3, 1.2, {}, 3.3 * 2 / 13, -30, 12, false},
      {"TwelveFaster", longer, 12, 3.3, 1.2, {}, 0, 35, 12, false},
  };
  for (const Case& c : cases) {
    CodedCase coded = CodedLayerOf(c.zone, c.perPeriod, c.pace, c.start, c.cents, c.factor, c.points, c.leak);
    if (!c.held.empty()) {
      // Its sound, then the 3 codes the bank held back toward silence.
      std::vector<std::int16_t> points = c.held;
      for (int i = 0; i < 3; ++i)
        points.push_back(static_cast<std::int16_t>(DecodeDeltaByte51(0, points.back(), DeltaCodeTowardSilence51(points.back()))));
      const std::size_t heard =
          po::BeforeFallToSilence(points, [](std::int32_t v, std::uint8_t k) { return DecodeDeltaByte51(0, v, k); });
      coded.layer = po::Moved(po::SoundOf(points, 27778, -1, -1, po::kPitch, nullptr, heard, true), c.factor);
      coded.layer.deltaLeak = 51;
    }
    const po::Layer& l = coded.layer;
    ASSERT_EQ(l.onceSound.size(), c.points) << c.name;
    ASSERT_GT(l.hz, 0) << c.name; // two rises: its crossings read a pitch
    EXPECT_EQ(po::LayerTellsNoPitch({l}, {coded.zone}, 0, 20), c.tellsNothing) << c.name;
    const double off = po::CentsOff(l, {coded.zone});
    if (!c.tellsNothing) EXPECT_EQ(std::abs(off) > 20, c.cents != 0) << c.name << ": " << off;
  }
}

// An SP-12 sound of a zone tuned 20 cents down (a sine of 15 points a
// period at 24,000 Hz, 1,847 points, made again at 26,040 Hz by straight
// lines, held as 12-bit words after the 6 silent words before a sound),
// played 500 cents up on a key where the zone plays 480: its crossings over
// 1,172 points read it 19.9989 cents sharp, 0.007 within what they leave
// unknown of the mark. It may play at the mark, so a note that names its
// key from there on is warranted, though as read it lies within it; tuned
// 19 cents down it lies within the mark beyond what its crossings leave
// unknown, and 25 cents down it plays off.
TEST(KeyPitchOracle, AKeyReadWithinWhatItLeavesUnknownOfTheMarkMayPlayAtIt) {
  std::vector<double> sample;
  for (int i = 0; i < 1847; ++i) sample.push_back(static_cast<double>(std::lround(12000 * std::sin(2 * 3.14159265358979 * i / 15.0))));
  std::vector<std::int16_t> words(6, 0);
  for (double at = 0; at <= 1846; at += 24000.0 / 26040) {
    const auto below = static_cast<std::size_t>(std::min(1845.0, std::floor(at)));
    const double v = sample[below] + (at - static_cast<double>(below)) * (sample[below + 1] - sample[below]);
    words.push_back(static_cast<std::int16_t>(16 * std::lround(v / 16)));
  }
  const po::Layer l = po::Moved(po::SoundOf(words, 26040, -1, -1, po::kPitch), std::exp2(500 / 1200.0));
  for (const double zoneCents : {480.0, 481.0}) {
    po::SourceZone z;
    z.hz = 1600 * std::exp2(zoneCents / 1200), z.periods = 1847 / 15.0;
    const double read = po::CentsOff(l, {z}, true);
    EXPECT_NEAR(read, 500 - zoneCents, 0.002) << zoneCents;
    EXPECT_LT(read, 500 - zoneCents) << zoneCents;
    EXPECT_FALSE(po::KeyPlaysOff({l}, {z}, 20, true)) << zoneCents;
    EXPECT_EQ(po::KeyMayPlayAtTheMark({l}, {z}, 20), zoneCents == 480) << zoneCents;
  }
  // Tuned 25 cents down it is off, beyond what its crossings leave unknown.
  po::SourceZone off;
  off.hz = 1600 * std::exp2(475 / 1200.0), off.periods = 1847 / 15.0;
  EXPECT_GT(po::CentsOff(l, {off}), 24.9);
  EXPECT_TRUE(po::KeyPlaysOff({l}, {off}, 20));
}

// A zone of the last 209 points of a sample of 308, a sine of 51.33 points
// a period played once, made again 18.45 of them a point from the sample's
// start and held as the 8-bit delta codes of the whole copy, each from the
// one before: the zone's range begins at the copy's seventh point, 11.7 of
// its points in, whose code follows from the value the six before it left,
// not from silence. Its 10 points of the steep sine (2.78 a period, which
// the codes lag) play in tune (those an Emulator II bank held read 24
// cents sharp beyond what their crossings leave unknown); copies 30 cents
// faster or slower play off.
TEST(KeyPitchOracle, CodedPointsCutFromInsideTheirSampleFollowTheCodesBeforeThem) {
  constexpr double kPerPeriod = 154.0 / 3, kPace = 18.45316, kFactor = 1.05824;
  constexpr std::size_t kBefore = 99;
  std::vector<std::int16_t> sample;
  for (int i = 0; i < 308; ++i) sample.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * i / kPerPeriod))));
  po::SourceZone z;
  z.oncePoints = std::make_shared<const std::vector<std::int16_t>>(sample.begin() + kBefore, sample.end());
  z.pointsPace = 27778 * kFactor * kPace, z.hz = z.pointsPace / kPerPeriod, z.periods = 209 / kPerPeriod, z.first = 0, z.last = 209;
  struct Case {
    const char* name;
    std::vector<std::int16_t> held; // the points as the bank held them (none: a copy made here)
    double cents;
  };
  const Case cases[] = {
      {"TenHeld", {4660, -1310, -8283, 5933, -6893, -3400, 10720, -3544, 2404, 7563}, 0},
      {"InTune", {}, 0},
      {"Faster", {}, 30},
      {"Slower", {}, -30},
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> points = c.held;
    if (points.empty()) {
      // The copy's points from the first at or past the zone's start.
      const double step = kPace * std::exp2(c.cents / 1200);
      const std::vector<std::int16_t> copy = CodedCopy(sample, 0, step, static_cast<std::size_t>(308 / step));
      points.assign(copy.begin() + static_cast<std::ptrdiff_t>(std::ceil(kBefore / step)), copy.end());
    } else {
      for (int i = 0; i < 3; ++i)
        points.push_back(static_cast<std::int16_t>(DecodeDeltaByte51(0, points.back(), DeltaCodeTowardSilence51(points.back()))));
    }
    const std::size_t heard = po::BeforeFallToSilence(points, [](std::int32_t v, std::uint8_t k) { return DecodeDeltaByte51(0, v, k); });
    po::Layer l = po::Moved(po::SoundOf(points, 27778, -1, -1, po::kPitch, nullptr, heard, true), kFactor);
    // (As the reader holds them: a range cut from inside its sample's
    // codes, its slack for codes that step their largest, as these do.)
    l.deltaLeak = 51, l.crossingSlack = 0.125, l.codesBefore = true;
    ASSERT_GE(l.onceSound.size(), po::kCodedPacePoints) << c.name;
    ASSERT_LT(l.onceSound.size(), 12u) << c.name;
    const double off = po::CentsOff(l, {z});
    EXPECT_EQ(std::abs(off) > 20, c.cents != 0) << c.name << ": " << off;
    if (c.cents == 0) EXPECT_LT(std::abs(off), 2) << c.name;
  }
}

// A sine of 10.09 points a period whose last point falls to zero, where an
// 8-bit code's step lands at -77, and the next at 2 (the gap between the
// codes' steps): that "rise" 6.2 points after the last rise of the sine is
// none of its periods (its 22 periods read as 21, 31 cents sharp). A sine
// 30 cents sharp ending so still reads so.
TEST(KeyPitchOracle, ACodesLandingNearZeroAtASoundsEndIsNoRise) {
  constexpr double kRate = 14092;
  for (const double cents : {0.0, 30.0}) {
    const double perPeriod = 10.09 / std::exp2(cents / 1200);
    std::vector<std::int16_t> points;
    for (int i = 0; i < static_cast<int>(22.5 * perPeriod); ++i)
      points.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * i / perPeriod))));
    ASSERT_GT(points.back(), 0);
    for (const std::int16_t p : {-77, 2, 2, 2}) points.push_back(p);
    EXPECT_NEAR(1200 * std::log2(po::SineHz(points, kRate, points.size(), true) * perPeriod / kRate), 0, 1) << cents;
  }
  // A sine of 10 points a period that ends on its way up to zero, and so
  // rises into silence a period after its last rise: the sine's own.
  std::vector<std::int16_t> rising;
  for (int i = 0; i < 220; ++i) rising.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * i / 10))));
  for (int i = 0; i < 4; ++i) rising.push_back(0);
  double span = 0;
  EXPECT_DOUBLE_EQ(po::SineHz(rising, kRate, rising.size(), true, &span), kRate / 10);
  EXPECT_DOUBLE_EQ(span, 210);
}

// A kit zone of 5 points, 1.25 periods of a sine at 4 points a period
// played at 63,530 points a second (15,883 Hz), and an Emulator II voice of
// it: a range cut 9 codes into its sample's copy, 3 points at 2.52 a period
// before the codes that bring it back to silence, played 633 cents up.
// Its points rise once and hold too few for a fit: the half periods that
// would start one read 30 cents flat, and tell no pitch however the key is
// tuned. A layer of a few points more is judged: 6 periods of the sine,
// their codes in 15 or 16 points, in tune or 30 cents off.
TEST(KeyPitchOracle, ALayerOfTooFewPointsForAFitTellsNoPitch) {
  constexpr double kPace = 63530.32, kRate = 27778;
  po::SourceZone few;
  few.hz = kPace / 4, few.periods = 1.25, few.pointsPace = kPace, few.first = 8, few.last = 13;
  few.oncePoints = std::make_shared<const std::vector<std::int16_t>>(std::vector<std::int16_t>{0, 12000, 0, -12000, 0});
  // The layer of points as the Emulator II's reader takes them, played `cents` up.
  const auto layer = [&](const std::vector<std::int16_t>& points, double cents, bool codesBefore) {
    const std::size_t heard =
        po::BeforeFallToSilence(points, [](std::int32_t v, std::uint8_t code) { return DecodeDeltaByte51(0, v, code); });
    po::Layer l = po::SoundOf(points, kRate, -1, -1, po::kPitch, nullptr, heard, true);
    l.deltaLeak = 51, l.codesBefore = codesBefore;
    return po::Moved(l, std::exp2(cents / 1200));
  };
  const auto judgedOff = [](const po::Layer& l, const std::vector<po::SourceZone>& zones) {
    return !po::LayerTellsNoPitch({l}, zones, 0, 20) && std::abs(po::CentsOff(l, zones)) > 20;
  };
  // (A bank's codes of it, decoded after the codes before its range.)
  const std::vector<std::int16_t> bank{-723, 5618, -8546, -148, -4, 0};
  for (const double cents : {633.0, 603.0, 663.0}) {
    const po::Layer l = layer(bank, cents, true);
    EXPECT_TRUE(po::LayerTellsNoPitch({l}, {few}, 0, 20)) << cents << ": " << po::CentsOff(l, {few});
  }
  // 6 periods of the sine, made again at `cents` off the key's pace in the
  // codes from silence, then back to silence.
  po::SourceZone longer = few;
  std::vector<std::int16_t> sine;
  for (int i = 0; i < 24; ++i) sine.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(M_PI / 2 * i))));
  longer.periods = 6, longer.first = 0, longer.last = 24;
  longer.oncePoints = std::make_shared<const std::vector<std::int16_t>>(sine);
  const auto coded = [&](double cents) {
    const double step = kPace * std::exp2(cents / 1200) / (kRate * std::exp2(633 / 1200.0));
    std::vector<std::int16_t> out;
    std::int32_t value = 0;
    for (double at = 0; at < 24; at += step) {
      const auto wanted = static_cast<std::int32_t>(std::lround(12000 * std::sin(M_PI / 2 * at)));
      value = DecodeDeltaByte51(0, value, EncodeDeltaByte51(0, value, wanted - value).code);
      out.push_back(static_cast<std::int16_t>(value));
    }
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::int16_t>(value = DecodeDeltaByte51(0, value, DeltaCodeTowardSilence51(value))));
    return out;
  };
  for (const auto& [cents, off] : {std::pair{0.0, false}, {30.0, true}, {-30.0, true}}) {
    const std::vector<std::int16_t> points = coded(cents);
    EXPECT_EQ(judgedOff(layer(points, 633, false), {longer}), off) << cents << ": " << po::CentsOff(layer(points, 633, false), {longer});
  }
}

// What a key plays is its zone's own generators, those of its
// instrument's global zone where the zone sets none, the preset zone's
// added to them (its key and velocity ranges narrowing the zone's), and
// the preset's global zone where the preset zone sets none; a fixed key
// plays every key of the zone as that key, a fixed velocity every velocity
// as that one. A bank of one loud looped sample (root key 60) in an
// instrument of zones on keys 48-72, under one preset zone; key 60 (or the
// case's) read against the same bank without the case's generators.
TEST(KeyPitchOracle, AKeyPlaysItsZoneWithTheGlobalZonesAndThePresetsGenerators) {
  using sf2test::Gen;
  struct Case {
    const char* name;
    std::vector<Gen> instrumentGlobal;
    std::vector<std::vector<Gen>> zones; // each on keys 48-72 unless it says
    std::vector<Gen> presetGlobal, presetZone;
    int key;
    std::size_t sounding; // zones on the key
    int cents;            // its first zone's, from the sample's root
    double dbAt127, dbAt100; // against the plain bank's at the same velocity (NAN: silent)
    int lowest, highest;     // the keys the first zone plays
  };
  const double v64 = po::ModulatedAttenuation(po::DefaultLevelModulators()[0], 64) / 10;
  const double v100 = po::ModulatedAttenuation(po::DefaultLevelModulators()[0], 100) / 10;
  const std::vector<Case> cases{
      {"Plain", {}, {{}}, {}, {}, 60, 1, 0, 0, 0, 48, 72},
      {"PlainKeyUp", {}, {{}}, {}, {}, 72, 1, 1200, 0, 0, 48, 72},
      {"GlobalTunesItsZones", {{kSf2OpFineTune, 30}}, {{}}, {}, {}, 60, 1, 30, 0, 0, 48, 72},
      {"ZoneWinsOverGlobal", {{kSf2OpFineTune, 30}}, {{{kSf2OpFineTune, -10}}}, {}, {}, 60, 1, -10, 0, 0, 48, 72},
      {"GlobalAttenuates", {{kSf2OpInitialAttenuation, 60}}, {{}}, {}, {}, 60, 1, 0, -6, -6, 48, 72},
      {"PresetTuningAdds", {}, {{{kSf2OpCoarseTune, 1}, {kSf2OpFineTune, 10}}}, {}, {{kSf2OpCoarseTune, 2}, {kSf2OpFineTune, 5}}, 60,
       1, 315, 0, 0, 48, 72},
      {"PresetAddsToGlobal", {{kSf2OpCoarseTune, 12}}, {{}}, {}, {{kSf2OpCoarseTune, 2}}, 60, 1, 1400, 0, 0, 48, 72},
      {"PresetGlobalAdds", {{kSf2OpCoarseTune, 12}}, {{}}, {{kSf2OpCoarseTune, 5}}, {}, 60, 1, 1700, 0, 0, 48, 72},
      {"PresetZoneWinsOverItsGlobal", {}, {{}}, {{kSf2OpFineTune, 20}}, {{kSf2OpFineTune, 5}}, 60, 1, 5, 0, 0, 48, 72},
      {"PresetAttenuationAdds", {}, {{{kSf2OpInitialAttenuation, 100}}}, {}, {{kSf2OpInitialAttenuation, 50}}, 60, 1, 0, -15,
       -15, 48, 72},
      {"PresetKeysNarrow", {}, {{}}, {}, {{kSf2OpKeyRange, 60, 96}}, 60, 1, 0, 0, 0, 60, 72},
      {"PresetGlobalKeysNarrow", {}, {{}}, {{kSf2OpKeyRange, 40, 66}}, {}, 60, 1, 0, 0, 0, 48, 66},
      {"PresetVelocitiesNarrow", {}, {{}}, {}, {{kSf2OpVelRange, 0, 110}}, 60, 1, 0, NAN, 0, 48, 72},
      {"TwoZonesTogether", {}, {{}, {{kSf2OpFineTune, 7}}}, {}, {}, 60, 2, 0, 0, 0, 48, 72},
      {"ScaleTuning", {}, {{{kSf2OpScaleTuning, 50}}}, {}, {}, 72, 1, 600, 0, 0, 48, 72},
      {"PresetScaleTuningAdds", {{kSf2OpScaleTuning, 0}}, {{}}, {}, {{kSf2OpScaleTuning, 30}}, 72, 1, 360, 0, 0, 48, 72},
      {"FixedKey", {}, {{{kSf2OpKeynum, 67}}}, {}, {}, 50, 1, 700, 0, 0, 48, 72},
      {"GlobalFixedKey", {{kSf2OpKeynum, 55}}, {{}}, {}, {}, 70, 1, -500, 0, 0, 48, 72},
      {"FixedVelocity", {}, {{{kSf2OpVelocity, 64}}}, {}, {}, 60, 1, 0, -v64, v100 - v64, 48, 72},
  };
  const auto keys = [](const Case& c, po::Bytes& bytes) {
    sf2test::BankBuilder b;
    const int s = b.Sample("S", 4000, 1000, 4000);
    b.Instrument("I");
    if (!c.instrumentGlobal.empty()) b.InstrumentZone(c.instrumentGlobal);
    for (std::vector<Gen> gens : c.zones) {
      gens.insert(gens.begin(), Gen{kSf2OpKeyRange, 48, 72});
      gens.push_back({kSf2OpSampleModes, 1});
      gens.push_back({kSf2OpSampleId, s});
      b.InstrumentZone(gens);
    }
    b.Preset("P", 0);
    if (!c.presetGlobal.empty()) b.PresetZone(c.presetGlobal);
    std::vector<Gen> zone = c.presetZone;
    zone.push_back({kSf2OpInstrument, 0});
    b.PresetZone(zone);
    const auto sine = [](const Sf2Sample&, std::uint64_t first, std::span<std::uint8_t> out) {
      for (std::size_t k = 0; k + 1 < out.size(); k += 2) {
        const auto v = static_cast<std::uint16_t>(std::lround(20000 * std::sin((first + k) / 2 * 2 * 3.14159265358979 / 100)));
        out[k] = static_cast<std::uint8_t>(v & 0xFF), out[k + 1] = static_cast<std::uint8_t>(v >> 8);
      }
      return InitResultRecord();
    };
    CallContext ctx;
    EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx, true), sine, bytes).ok()) << c.name;
    const po::Sf2Records f = po::ReadSf2Records(bytes, po::kBoth);
    EXPECT_TRUE(f.ok) << c.name;
    return po::SourceKeys(f, 0, po::kBoth, &bytes);
  };
  po::Bytes plainBytes;
  const auto plain = keys(cases[0], plainBytes);
  for (const Case& c : cases) {
    po::Bytes bytes;
    const auto got = keys(c, bytes);
    ASSERT_EQ(got[static_cast<std::size_t>(c.key)].size(), c.sounding) << c.name;
    const po::SourceZone& z = got[static_cast<std::size_t>(c.key)][0];
    const po::SourceZone& base = plain[static_cast<std::size_t>(c.key)].at(0);
    EXPECT_EQ(z.cents, c.cents) << c.name;
    for (std::size_t v = 0; v < 2; ++v) {
      const double want = v == 0 ? c.dbAt127 : c.dbAt100;
      if (std::isnan(want)) EXPECT_EQ(z.level[v], po::kSilent) << c.name << " velocity " << po::kVelocities[v];
      else EXPECT_NEAR(z.level[v] - base.level[v], want, 0.05) << c.name << " velocity " << po::kVelocities[v];
    }
    int lowest = 128, highest = -1;
    for (int k = 0; k < 128; ++k)
      if (!got[static_cast<std::size_t>(k)].empty()) lowest = std::min(lowest, k), highest = std::max(highest, k);
    EXPECT_EQ(lowest, c.lowest) << c.name;
    EXPECT_EQ(highest, c.highest) << c.name;
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// An Emulator II voice of 3 periods of a zone's sine at 4 points a period,
// made again in 8 points (2.67 a period) of 8-bit codes from silence, in
// tune or 30 cents off: its codes lag the steep sine, so that its rises read
// up to 190 cents off and a sine fitted through it moves by 27 cents with its
// first point. The codes of the zone's sine tell it: 30 cents off is off
// (read 14.8 flat before, within what the rises leave unknown), in tune is
// not (read 136 sharp where the sine meets it half a point on).
TEST(KeyPitchOracle, EightCodesOfThreePeriodsTellA30CentFault) {
  constexpr double kPace = 63530.32, kRate = 27778, kUp = 633;
  po::SourceZone zone;
  zone.hz = kPace / 4, zone.periods = 3, zone.pointsPace = kPace, zone.first = 0, zone.last = 12;
  std::vector<std::int16_t> sine;
  for (int i = 0; i < 12; ++i) sine.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(M_PI / 2 * i))));
  zone.oncePoints = std::make_shared<const std::vector<std::int16_t>>(sine);
  // The sine from `phase` of the zone's points on, at `cents` off the key's
  // pace, in the codes from silence, then back to silence.
  const auto coded = [&](double cents, double phase) {
    const double step = kPace * std::exp2(cents / 1200) / (kRate * std::exp2(kUp / 1200));
    std::vector<std::int16_t> out;
    std::int32_t value = 0;
    for (double at = phase; at < 12; at += step) {
      const auto wanted = static_cast<std::int32_t>(std::lround(12000 * std::sin(M_PI / 2 * at)));
      value = DecodeDeltaByte51(0, value, EncodeDeltaByte51(0, value, wanted - value).code);
      out.push_back(static_cast<std::int16_t>(value));
    }
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::int16_t>(value = DecodeDeltaByte51(0, value, DeltaCodeTowardSilence51(value))));
    return out;
  };
  for (const double phase : {0.0, 0.5})
    for (const auto& [cents, off] : {std::pair{0.0, false}, {30.0, true}, {-30.0, true}}) {
      const std::vector<std::int16_t> points = coded(cents, phase);
      const std::size_t heard =
          po::BeforeFallToSilence(points, [](std::int32_t v, std::uint8_t code) { return DecodeDeltaByte51(0, v, code); });
      po::Layer l = po::SoundOf(points, kRate, -1, -1, po::kPitch, nullptr, heard, true);
      l.deltaLeak = 51;
      l = po::Moved(l, std::exp2(kUp / 1200));
      ASSERT_EQ(l.onceSound.size(), 8u) << phase << " " << cents;
      const bool judgedOff = !po::LayerTellsNoPitch({l}, {zone}, 0, 20) && std::abs(po::CentsOff(l, {zone})) > 20;
      EXPECT_EQ(judgedOff, off) << "phase " << phase << ", " << cents << " cents: read " << po::CentsOff(l, {zone});
    }
}

} // namespace
} // namespace qorv
