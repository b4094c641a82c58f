#include "internal/emu2/emu2_voice_out.h"

#include "internal/emu2/emu2_to_internal.h"
#include "wav/rate_fitting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qorv {
namespace {

InternalBank BankWithVoice(const InternalVoice& voice) {
  InternalBank bank;
  SampleInfo s;
  s.number = 0;
  s.status = kItemValid;
  s.sampleRate = 27778;
  s.length = 1000;
  s.loopStart = 100, s.loopLength = 500;
  s.releaseLoopStart = 100, s.releaseLoopLength = 500;
  bank.samples = {s};
  bank.voices = {voice};
  bank.voices[0].status = kItemValid;
  bank.voices[0].parameters[kVoiceSampleNumber] = 0;
  return bank;
}

TEST(EiiVoiceOut, ValueTables) {
  const struct {
    std::size_t internal;
    std::int32_t value;
    std::size_t param;
    std::int32_t expected;
  } cases[] = {{0, 0, 0, 1},       {0, 12, 0, 2},      {0, 16000, 0, 32},   {0, -1, 0, 32},   {2, 0, 2, 1},
               {3, 0, 3, 1},       {3, 100000, 3, 32}, {3, 50, 3, 1},       {15, 1000, 10, 49}, {15, 95, 10, 99},
               {15, 10000, 10, 1}, {16, 1979, 11, 99}, {16, 1980, 11, 99},  {16, 30, 11, 2},  {31, -100, 37, -50},
               {31, 99, 37, 49},   {31, 1, 37, 0},     {31, 2, 37, 1},      {25, 6, 43, -7},  {25, 45, 43, -46},
               {25, 50, 43, -48},  {19, 20000, 35, 120}, {19, 16, 35, 0},   {34, 187, 40, 15}};
  for (const auto& c : cases) {
    InternalVoice voice;
    voice.parameters.fill(0);
    voice.parameters[3] = 100000;
    voice.parameters[c.internal] = c.value;
    InternalBank bank = BankWithVoice(voice);
    ClusterSample cs;
    cs.number = 0, cs.rate = 27778, cs.member = 1;
    CallContext ctx;
    BankVoice out;
    int kept = 1;
    ASSERT_TRUE(TranslateVoiceToEii(ctx, 0, bank, {cs}, 2000, &out, &kept).ok());
    EXPECT_EQ(out.params[c.param], c.expected) << c.internal << " = " << c.value;
  }
}

// The envelopes have no hold stage: a note that holds at full level and then
// decays keeps its length, the hold folded into the decay as read back.
TEST(EiiVoiceOut, AHeldNoteKeepsItsLengthInTheDecay) {
  const struct {
    std::int32_t hold, decay;
    std::int32_t lowest, highest; // decay read back, ms (-1 endless)
  } cases[] = {{500, 30, 500, 630},   {1000, 10, 1000, 1200}, {0, 30, 20, 30},
               {20000, 50, 15300, 15300}, {-1, 40, -1, -1},   {300, -1, -1, -1}};
  for (const int envelope : {0, 1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "envelope " << envelope << " hold " << c.hold << " decay " << c.decay);
      const std::size_t b = envelope == 0 ? 0 : 5;
      InternalVoice voice;
      voice.parameters.fill(0);
      voice.parameters[b + 1] = c.hold;
      voice.parameters[b + 2] = c.decay;
      voice.parameters[b + 3] = 6600;
      InternalBank bank = BankWithVoice(voice);
      ClusterSample cs;
      cs.number = 0, cs.rate = 27778, cs.member = 1;
      CallContext ctx;
      BankVoice out;
      ASSERT_TRUE(TranslateVoiceToEii(ctx, 0, bank, {cs}, 2000, &out, nullptr).ok());
      InternalVoice back;
      back.parameters.fill(0);
      ASSERT_TRUE(ConvertEiiEnvelopeToInternal(ctx, out, envelope, &back).ok());
      const std::int32_t decay = back.parameters[b + 2];
      if (c.lowest == -1) {
        EXPECT_EQ(decay, -1);
      } else {
        EXPECT_GE(decay, c.lowest);
        EXPECT_LE(decay, c.highest);
      }
    }
  }
}

TEST(EiiVoiceOut, TuningAndName) {
  const struct {
    std::int32_t tuning, chorus, detune, expected;
    int kept;
  } cases[] = {{24, 0, 0, 25, 1},  {-26, 0, 0, -27, 1}, {60, 0, 0, 48, 1},    {63, 0, 0, 48, 1},
               {64, 0, 0, 48, 0},  {-65, 0, 0, -50, 1}, {-66, 0, 0, -50, 0},  {0, -2, 20, -20, 1},
               {-40, -2, 20, -20, 1}};
  // Only a tuning held 16 cents or more from the voice's, which then plays
  // out of tune, clears the flag.
  for (const auto& c : cases) {
    InternalVoice voice;
    voice.parameters[26] = c.tuning;
    voice.parameters[29] = c.chorus;
    voice.parameters[30] = c.detune;
    int kept = 1;
    EXPECT_EQ(ConvertEiiTuning(voice, &kept), c.expected) << c.tuning;
    EXPECT_EQ(kept, c.kept) << c.tuning;
  }
  InternalVoice voice;
  voice.name = "PI\xC8NO";
  InternalBank bank = BankWithVoice(voice);
  ClusterSample cs;
  cs.number = 0, cs.rate = 27778, cs.member = 1;
  CallContext ctx;
  BankVoice out;
  ASSERT_TRUE(TranslateVoiceToEii(ctx, 0, bank, {cs}, 2000, &out, nullptr).ok());
  EXPECT_EQ(out.name, "PI NO       ");
  EXPECT_EQ(out.sample.start, 2000);
  EXPECT_EQ(out.sample.voiceSample, 1);
  const ResultRecord missing = TranslateVoiceToEii(ctx, 5, bank, {cs}, 2000, &out, nullptr);
  EXPECT_EQ(missing.code, 646);
  EXPECT_EQ(missing.severity, 'F');
  EXPECT_EQ(missing.text, "Inconsistency error. Voice 5 can not be found in translation to EmuII.");
}

TEST(EiiVoiceOut, SampleRecords) {
  CallContext ctx;
  InternalBank bank = BankWithVoice(InternalVoice{});
  bank.samples[0].loopStart = 0; // needs 4 points before
  ClusterSample cs;
  cs.number = 0, cs.rate = 27778, cs.member = 1;
  BankSample s;
  std::int64_t size = 0;
  ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, nullptr, 0, 3000, &s, &size).ok());
  EXPECT_EQ(s.start, 3000);
  EXPECT_EQ(s.leadPoints, 4);
  EXPECT_EQ(s.tailPoints, 0);
  EXPECT_EQ(s.loopStart, 4);
  EXPECT_EQ(size, 1004);
  EXPECT_EQ(s.truncated, 0);

  // A cut over the whole main sample gets both pads of the main sample,
  // whose points it plays; a later cut none before, and it starts where its
  // first point lies in the main sample.
  SampleInfo cut = bank.samples[0];
  cut.loopStart = 100;
  ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, &cut, 1, 3000, &s, &size).ok());
  EXPECT_EQ(s.leadPoints, 4);
  EXPECT_EQ(s.start, 3000);
  EXPECT_EQ(s.end, 3000 + 1004);
  EXPECT_EQ(s.truncated, 0);
  cut.start = 10, cut.length = 990;
  ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, &cut, 1, 3000, &s, &size).ok());
  EXPECT_EQ(s.leadPoints, 0);
  EXPECT_EQ(s.start, 3000 + 4 + 10);
  EXPECT_EQ(s.end, 3000 + 1004);
  EXPECT_EQ(s.truncated, 1);
  // A cut whose loop runs to its end still ends with the main sample.
  cut.loopStart = 0, cut.loopLength = 990;
  ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, &cut, 1, 3000, &s, &size).ok());
  EXPECT_EQ(s.start, 3000 + 4 + 10);
  EXPECT_LE(s.end, 3000 + 1004);
  EXPECT_LE(s.loopStart + s.loopLength, 1004 - 4);
  // A cut over the whole main sample whose loop ends 2 points before it (a
  // zone's loop offsets): the main sample's pads leave none after it, and
  // the loop moves back 2 points, whole, where the Emulator II reads 4
  // after it; one that can not move back is shortened.
  struct LateLoop {
    std::int32_t start, cutStart, loopStart, loopLength;
    std::int64_t wantStart, wantLength;
  };
  for (const LateLoop& c : {LateLoop{0, 0, 100, 898, 4 + 100 - 2, 898}, LateLoop{0, 0, 0, 998, 4, 996},
                            LateLoop{10, 10, 0, 988, 4 + 10, 986}, LateLoop{10, 10, 5, 983, 4 + 10 + 5 - 2, 983}}) {
    SampleInfo own = bank.samples[0];
    own.start = c.cutStart, own.length = 1000 - c.cutStart;
    own.loopStart = own.releaseLoopStart = c.loopStart;
    own.loopLength = own.releaseLoopLength = c.loopLength;
    ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, &own, 1, 3000, &s, &size).ok());
    EXPECT_EQ(s.loopStart, c.wantStart) << c.cutStart << " " << c.loopStart;
    EXPECT_EQ(s.loopLength, c.wantLength) << c.cutStart << " " << c.loopStart;
    EXPECT_EQ(s.loop2Start, s.loopStart);
    EXPECT_EQ(s.loop2Length, s.loopLength);
  }
  // A conversion gives the main sample the span of its voices' loops as its
  // own: its pads then leave the 4 points after such a loop, which keeps its
  // first point and its length (a span from its tenth point has the 2 pads
  // before it of a sample whose loop starts 2 or more in).
  for (const LateLoop& c : {LateLoop{0, 0, 0, 998, 4, 998}, LateLoop{10, 10, 0, 988, 2 + 10, 988}}) {
    InternalBank spanned = bank;
    spanned.samples[0].loopStart = spanned.samples[0].releaseLoopStart = c.cutStart + c.loopStart;
    spanned.samples[0].loopLength = spanned.samples[0].releaseLoopLength = c.loopLength;
    SampleInfo own = spanned.samples[0];
    own.start = c.cutStart, own.length = 1000 - c.cutStart;
    own.loopStart = own.releaseLoopStart = c.loopStart;
    ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, spanned, &own, 1, 3000, &s, &size).ok());
    EXPECT_EQ(s.loopStart, c.wantStart) << c.cutStart;
    EXPECT_EQ(s.loopLength, c.wantLength) << c.cutStart;
    EXPECT_GE(s.end - 3000 - (s.loopStart + s.loopLength), 4) << c.cutStart;
  }
  // A cut that ends inside its main sample with its loop running to its
  // end (a zone whose end offset lies before its loop's end plays the whole
  // loop): the loop keeps its first point and its length, and the voice's
  // range reaches a point past it into the main sample, where it goes on;
  // moved back, it would take a pad word (or, shortened, a point) into
  // every pass.
  struct LoopToCutEnd {
    std::int32_t cutStart, cutLength, loopStart, loopLength;
  };
  for (const LoopToCutEnd& c : {LoopToCutEnd{0, 600, 0, 600}, LoopToCutEnd{10, 590, 0, 590}, LoopToCutEnd{0, 600, 100, 500},
                                LoopToCutEnd{10, 590, 40, 550}}) {
    SampleInfo own = bank.samples[0];
    own.start = c.cutStart, own.length = c.cutLength, own.loopOn = 1;
    own.loopStart = own.releaseLoopStart = c.loopStart;
    own.loopLength = own.releaseLoopLength = c.loopLength;
    ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, &own, 1, 3000, &s, &size).ok());
    const std::int32_t first = 4 + c.cutStart; // the cut's first point, past the main sample's pads
    EXPECT_EQ(s.loopStart, first + c.loopStart) << c.cutStart << " " << c.loopStart;
    EXPECT_EQ(s.loopLength, c.loopLength) << c.cutStart << " " << c.loopStart;
    EXPECT_GT(s.end - 3000, s.loopStart + s.loopLength) << c.cutStart << " " << c.loopStart;
    EXPECT_LE(s.end, 3000 + 1004);
  }
  // A loop leaving 2 points after it is shortened so that 4 remain.
  SampleInfo late = bank.samples[0];
  late.loopStart = 500, late.loopLength = 498;
  late.releaseLoopStart = 500, late.releaseLoopLength = 498;
  bank.samples[0] = late;
  ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, nullptr, 0, 0, &s, &size).ok());
  EXPECT_EQ(s.tailPoints, 2);
  EXPECT_EQ(1000 + 2 + 2 - s.loopStart - s.loopLength, 4);

  EXPECT_EQ(TranslateSampleToEii(ctx, cs, {}, bank, nullptr, 1, 0, &s, &size).code, 650);
  cs.number = 7;
  EXPECT_EQ(TranslateSampleToEii(ctx, cs, {}, bank, nullptr, 0, 0, &s, &size).code, 649);
  cs.number = 0;
  const WavRecordList none;
  const ClusterWavLookup missing{.wavs = &none, .numberBase = 10, .clusterNumber = 1, .position = 2};
  EXPECT_EQ(TranslateSampleToEii(ctx, cs, missing, bank, nullptr, 0, 0, &s, &size).code, 1879);
}

// A voice's cut of a main sample made at the bank's rate as a whole (point
// p made between the points about p times the rates' ratio): each point the
// voice plays past the main sample's lead pads lies within the cut's own
// points (one made of points before it, or past its end, played those), a
// cut ending with its main sample keeps that sample's last point, and a
// looped cut keeps its loop's first point. At the bank's rate a cut keeps
// its points as they are.
TEST(EiiVoiceOut, AVoiceCutPlaysThePointsMadeOfItsOwnPoints) {
  const struct {
    std::int32_t mainLength, start, length, rate;
    std::int32_t loopStart = -1; // within the cut, where looped
  } cases[] = {
      {40, 3, 4, 13020},      // the cut's ends between points made
      {40, 0, 4, 13020},      // from the main sample's first point
      {40, 36, 4, 13020},     // to its last
      {40, 1, 39, 16000},
      {400, 250, 150, 44100}, // above the bank's rate
      {400, 0, 50, 44100},
      {1000, 333, 333, 48000},
      {1000, 10, 990, 27778}, // at its rate: point for point
      {400, 250, 100, 44100, 0}, // looped from its first point
      {40, 3, 30, 13020, 0},
  };
  CallContext ctx;
  for (const auto& c : cases) {
    InternalBank bank = BankWithVoice(InternalVoice{});
    SampleInfo& main = bank.samples[0];
    main.sampleRate = c.rate, main.length = c.mainLength;
    main.loopStart = main.releaseLoopStart = 0, main.loopLength = main.releaseLoopLength = c.mainLength;
    ClusterSample cs;
    cs.number = 0, cs.rate = 27778, cs.member = 1;
    SampleInfo cut = main;
    cut.start = c.start, cut.length = c.length;
    cut.loopOn = c.loopStart >= 0 ? 1 : 0;
    cut.loopStart = cut.releaseLoopStart = std::max(c.loopStart, 0);
    cut.loopLength = cut.releaseLoopLength = c.length - cut.loopStart;
    BankSample whole, s;
    std::int64_t size = 0;
    ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, nullptr, 0, 3000, &whole, &size).ok());
    ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, &cut, 1, 3000, &s, &size).ok());
    SCOPED_TRACE(::testing::Message() << c.start << "+" << c.length << " of " << c.mainLength << " at " << c.rate);
    const double step = c.rate / 27778.0;
    const std::int32_t mainPoints = whole.end - whole.start - whole.leadPoints - whole.tailPoints;
    const std::int32_t first = s.start - 3000 - whole.leadPoints + s.leadPoints;
    const std::int32_t last = s.end - 3000 - whole.leadPoints - s.tailPoints - 1;
    if (c.loopStart >= 0) {
      EXPECT_EQ(s.loopStart - whole.leadPoints, RescaleBySampleRate(ctx, c.start + c.loopStart, c.rate, 27778));
      EXPECT_LE(s.start - 3000, s.loopStart);
    } else {
      EXPECT_GE(first * step, c.start - 1e-9);
      EXPECT_LT((first - 1) * step, c.start);
    }
    if (c.start + c.length == c.mainLength)
      EXPECT_EQ(last, mainPoints - 1);
    else if (c.loopStart < 0) // a loop to its end goes on into the main sample
      EXPECT_LE(last * step, c.start + c.length - 1 + 1e-9);
    // Every point made within the cut's span is kept.
    EXPECT_GE(last - first + 1, static_cast<std::int32_t>((c.length - 1) / step));
  }
}

// A loop to its sample's end, from its first point or a cut's, at a rate
// whose rescaled start and length may reach a point past the points made
// (100 frames from frame 1 at 44.1 kHz come to 62 points after the first,
// a loop of 62 from point 1 reaching 63): each keeps its rescaled length,
// within the sound's range and 4 points before its end.
TEST(EiiVoiceOut, ALoopToTheEndKeepsItsWholePoints) {
  const struct {
    std::int32_t mainLength, start, loopStart, rate;
  } cases[] = {
      {101, 0, 0, 44100},  // the whole sample looped
      {101, 1, 0, 44100},  // a cut from the second frame, looped whole
      {103, 1, 10, 44100}, // a loop after the cut's start
      {101, 1, 0, 48000},
      {103, 1, 0, 32000},
      {101, 1, 0, 22050},
      {101, 0, 0, 22050},
  };
  CallContext ctx;
  for (const auto& c : cases) {
    InternalBank bank = BankWithVoice(InternalVoice{});
    SampleInfo& main = bank.samples[0];
    main.sampleRate = c.rate, main.length = c.mainLength, main.loopOn = 1;
    main.loopStart = main.releaseLoopStart = c.start + c.loopStart;
    main.loopLength = main.releaseLoopLength = c.mainLength - main.loopStart;
    ClusterSample cs;
    cs.number = 0, cs.rate = 27778, cs.member = 1;
    SampleInfo cut = main;
    cut.start = c.start, cut.length = c.mainLength - c.start;
    cut.loopStart = cut.releaseLoopStart = c.loopStart;
    cut.loopLength = cut.releaseLoopLength = cut.length - c.loopStart;
    BankSample s;
    std::int64_t size = 0;
    if (c.start == 0) ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, nullptr, 0, 3000, &s, &size).ok());
    else ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, &cut, 1, 3000, &s, &size).ok());
    SCOPED_TRACE(::testing::Message() << c.start << "+" << cut.length << " loop from " << c.loopStart << " at " << c.rate);
    EXPECT_EQ(s.loopLength, RescaleLoopLength(ctx, cut.loopLength, c.rate, 27778));
    EXPECT_GE(s.loopStart, std::max(4, s.start - 3000));
    EXPECT_LE(s.loopStart + s.loopLength, s.end - 3000 - 4);
  }
}

// A cut of a few points of a long main sample keeps at least two thirds of
// the points its length comes to at the bank's rate: 3 frames at 11,025 Hz
// come to 7.56 points, of which 5 lie within them, and 3 at 48 kHz to 1.74,
// which a point alone plays 42% shorter; a cut that loses no more keeps
// its own points.
TEST(EiiVoiceOut, AFewPointCutPlaysTwoThirdsOfItsLengthAtLeast) {
  const struct {
    std::int32_t start, length, rate, points;
  } cases[] = {
      {1888, 3, 11025, 7}, {1111, 2, 11025, 5}, {1000, 3, 48000, 2}, {1999, 6, 48000, 3},
      {2073, 8, 48000, 4}, {1500, 3, 44100, 2}, {1500, 5, 27778, 5}, {1500, 40, 48000, 22},
  };
  CallContext ctx;
  for (const auto& c : cases) {
    InternalBank bank = BankWithVoice(InternalVoice{});
    SampleInfo& main = bank.samples[0];
    main.sampleRate = c.rate, main.length = 4000;
    main.loopStart = main.releaseLoopStart = 0, main.loopLength = main.releaseLoopLength = 4000;
    ClusterSample cs;
    cs.number = 0, cs.rate = 27778, cs.member = 1;
    SampleInfo cut = main;
    cut.start = c.start, cut.length = c.length, cut.loopOn = 0;
    BankSample s;
    std::int64_t size = 0;
    ASSERT_TRUE(TranslateSampleToEii(ctx, cs, {}, bank, &cut, 1, 3000, &s, &size).ok());
    SCOPED_TRACE(::testing::Message() << c.start << "+" << c.length << " at " << c.rate);
    const std::int64_t played = s.end - s.start - s.leadPoints - s.tailPoints;
    EXPECT_EQ(played, c.points);
    EXPECT_GE(3 * played * c.rate, 2 * std::int64_t{c.length} * 27778);
  }
}

// The voices of a cluster placed through one shared walk and the bank's
// index land where each voice's own walk of the samples places it; the
// voice taken is the last valid one of its number, and a sample that can
// not be laid out fails every voice placed after it.
TEST(EiiVoiceOut, VoicesOfAClusterSharingOneWalkLandAsEachAlone) {
  CallContext ctx;
  InternalBank bank = BankWithVoice(InternalVoice{});
  SampleInfo s = bank.samples[0];
  for (const std::int32_t n : {1, 2, 3}) {
    s.number = n, s.length = 1000 + 100 * n;
    bank.samples.push_back(s);
  }
  bank.samples.back().status = kItemUnused; // sample 3 has no valid entry
  InternalVoice v = bank.voices[0];
  for (const std::int32_t n : {0, 1, 2, 3}) {
    v.number = 10 + n, v.name = "FIRST";
    v.parameters[kVoiceSampleNumber] = n;
    bank.voices.push_back(v);
    v.name = "LAST";
    bank.voices.push_back(v);
    v.status = kItemUnused, v.name = "UNUSED";
    bank.voices.push_back(v);
    v.status = kItemValid;
  }
  // Sample 3 lies before sample 2 in the cluster.
  std::vector<ClusterSample> samples;
  for (const std::int32_t n : {0, 1, 3, 2}) samples.push_back({.number = n, .rate = 27778, .member = 1});
  samples[1].member = 0; // takes no room
  const ItemsByNumber places(bank);
  EiiSampleWalk walk(samples, 2000, &places);
  // Asked out of order: the walk goes on from where it stopped.
  for (const std::int32_t n : {2, 0, 1, 3, 2}) {
    SCOPED_TRACE(n);
    BankVoice alone, shared;
    const ResultRecord a = TranslateVoiceToEii(ctx, 10 + n, bank, samples, 2000, &alone, nullptr);
    const ResultRecord b = TranslateVoiceToEii(ctx, 10 + n, bank, walk, &shared, nullptr);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.text, b.text);
    if (!a.ok()) continue;
    EXPECT_EQ(shared.name, "LAST        ");
    EXPECT_EQ(shared.sample.start, alone.sample.start);
    EXPECT_EQ(shared.sample.end, alone.sample.end);
    EXPECT_EQ(shared.sample.loopStart, alone.sample.loopStart);
  }
  BankVoice out;
  ASSERT_TRUE(TranslateVoiceToEii(ctx, 11, bank, walk, &out, nullptr).ok());
  EXPECT_GT(out.sample.start, 2000 + 1000); // after sample 0, sample 1 taking no room
  EXPECT_EQ(TranslateVoiceToEii(ctx, 13, bank, walk, &out, nullptr).code, 649);
  EXPECT_EQ(TranslateVoiceToEii(ctx, 12, bank, walk, &out, nullptr).code, 649); // sample 3 on its way
}

} // namespace
} // namespace qorv
