#include "samplers/emu3/emu3_transposition_check.h"

#include <gtest/gtest.h>

#include "base/call_context.h"

namespace qorv {
namespace {

TEST(EiiiTranspositionCheckTest, ARangeTheSampleCannotReachIsReported) {
  CallContext ctx;
  EiiiSample slow;
  slow.number = 1;
  slow.sampleRate = 7000;
  EiiiVoice v;
  v.number = 0;
  v.sampleNumber = 1;
  v.originalKey = 60;
  v.keyboardNontranspose = 0;
  EiiiPreset p;
  p.voices = {v};
  EiiiKeyRange near;
  near.voicegroupStatus = kEiiiValid;
  near.primaryVoice = 0;
  near.firstKey = 58;
  near.lastKey = 70;
  EiiiKeyRange wide = near;
  wide.firstKey = 0;
  wide.lastKey = 87;
  p.keyRanges = {near, wide};
  EiiiTranspositionProblem problem{.found = -1, .firstKey = -1, .lastKey = -1};
  ASSERT_TRUE(CheckEiiiTransposition(ctx, p, {slow}, problem).ok());
  EXPECT_EQ(problem.found, 1);
  EXPECT_EQ(problem.firstKey, 0);
  EXPECT_EQ(problem.lastKey, 87);

  p.voices[0].keyboardNontranspose = 1;
  ASSERT_TRUE(CheckEiiiTransposition(ctx, p, {slow}, problem).ok());
  EXPECT_EQ(problem.found, 0) << "a voice that does not transpose is skipped";
  p.voices[0].keyboardNontranspose = 0;
  EXPECT_EQ(CheckEiiiTransposition(ctx, p, {}, problem).code, 779);
  EXPECT_EQ(problem.found, 0) << "a failure leaves the problem as it was";
  p.keyRanges[0].primaryVoice = 5;
  EXPECT_EQ(CheckEiiiTransposition(ctx, p, {slow}, problem).code, 778);
}

// A key the Emulator III cannot reach plays at the nearest rate it reaches;
// it is named when that lies more than the cents given from the pitch the
// source asks, its tuning taken as the source's, not as the voice's step of
// 1/64 semitone holds it (a source's -29 cents held as -29.7 asked 20.7
// cents below the reach of a sample of 44,100 Hz at 38 keys down; the key
// played 20.0 from the source).
TEST(EiiiTranspositionCheckTest, KeysOutOfReachAreMeasuredFromTheSourcesTuning) {
  CallContext ctx;
  EiiiSample sample;
  sample.number = 1;
  sample.sampleRate = 44100; // 3,809.2 cents down, 1,760.8 up
  const struct {
    std::int32_t tuning, beyond; // tenths of a cent
    int key;
    bool named;
  } cases[] = {
      {-297, 7, 7, false},     // 3,829.0 asked down: 19.8 beyond
      {-297, 7, 6, true},      // 119.8 beyond
      {-200, -2, 63, false},   // 1,779.8 asked up: 19.0 beyond
      {-188, -2, 63, true},    // 1,781.0 asked up: 20.2 beyond the 1,760.8 the rate reaches
      {-188, -2, 64, true},    // 120.2 beyond
      {-297, -1000, 8, false}, // in reach as held: its held tuning is named elsewhere
      {-297, -1000, 7, true},  // 3,829.7 held, 3,929.7 asked
      {0, 0, 7, false},        // 3,800 down: within reach
  };
  for (const auto& c : cases) {
    EiiiVoice v;
    v.number = 0;
    v.sampleNumber = 1;
    v.originalKey = 45;
    v.keyboardNontranspose = 0;
    v.voiceTuning = c.tuning;
    v.tuningBeyond = c.beyond;
    EiiiPreset p;
    p.voices = {v};
    EiiiKeyRange range;
    range.voicegroupStatus = kEiiiValid;
    range.primaryVoice = 0;
    range.firstKey = c.key;
    range.lastKey = c.key;
    p.keyRanges = {range};
    std::vector<int> keys{-1};
    ASSERT_TRUE(FindEiiiKeysOutOfReach(ctx, p, {sample}, 20, &keys).ok());
    EXPECT_EQ(keys, c.named ? std::vector<int>{c.key} : std::vector<int>{})
        << "tuning " << c.tuning << " beyond " << c.beyond << " key " << c.key;
  }
}

// The reach is the one the sampler's playback rates give (about 4,885 Hz to
// 121,940 Hz), not the transposition table's whole cents, which lie up to
// half a cent beyond it, nor its ends held below 7,001 Hz and from 50,000 Hz:
// a key asked 20.1 cents below the reach plays 20.1 cents off.
TEST(EiiiTranspositionCheckTest, KeysOutOfReachAreMeasuredFromThePlaybackRates) {
  CallContext ctx;
  const struct {
    std::int32_t rate, tuning; // tuning in tenths of a cent
    int key;                   // the voice's original key is 60
    bool named;
  } cases[] = {
      {24000, 240, 32, true},  // 2,776 down of 2,755.9 (the table's 2,756): 20.1 beyond
      {24000, 250, 32, false}, // 2,775 down: 19.1 beyond
      {60000, 0, 73, true},    // 1,300 up of 1,227.8 (the table's last row gives 1,543)
      {60000, 0, 72, false},   // 1,200 up
      {5000, 0, 59, true},     // 100 down of 40.3 (the table's first row gives 623)
      {5000, 0, 60, false},
  };
  for (const auto& c : cases) {
    EiiiSample sample;
    sample.number = 1;
    sample.sampleRate = c.rate;
    EiiiVoice v;
    v.number = 0;
    v.sampleNumber = 1;
    v.originalKey = 60;
    v.keyboardNontranspose = 0;
    v.voiceTuning = c.tuning;
    EiiiPreset p;
    p.voices = {v};
    EiiiKeyRange range;
    range.voicegroupStatus = kEiiiValid;
    range.primaryVoice = 0;
    range.firstKey = c.key;
    range.lastKey = c.key;
    p.keyRanges = {range};
    std::vector<int> keys{-1};
    ASSERT_TRUE(FindEiiiKeysOutOfReach(ctx, p, {sample}, 20, &keys).ok());
    EXPECT_EQ(keys, c.named ? std::vector<int>{c.key} : std::vector<int>{}) << "rate " << c.rate << " key " << c.key;
  }
}

} // namespace
} // namespace qorv
