/*
 * Exercises DeriveOutputChannels in both directions: with 0 it turns an output code into a channel
 * range, judged by the codes of the valid voices, and with 1 it turns a range into a code, judged
 * by the ranges of the voicegroups. The answer for one value depends on the others in use, so the
 * helpers build the whole list around it. The fixture sets preferences for 32 channels and resets
 * the process state before and after each test.
 */
#include "internal/emu3/esi_output_channels.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class EsiOutputChannelsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    Prefs().AssumedSourceVoices = 1; // 32 channels
    Prefs().AssumedTargetVoices = 1;
  }
  void TearDown() override { ResetProcessStateForTest(); }
  std::pair<std::int32_t, std::int32_t> Range(const std::vector<int>& codes, std::int32_t code) {
    std::vector<EiiiVoice> voices;
    for (const int c : codes) {
      EiiiVoice v;
      v.status = kEiiiValid;
      v.outputFirst = c;
      voices.push_back(v);
    }
    // Starting at -5 shows that a code no voice uses is answered with 0 and 0, not left untouched.
    EsiOutputChannels channels{.code = code, .first = -5, .last = -5};
    EXPECT_TRUE(DeriveOutputChannels(ctx, 0, &voices, nullptr, 0, channels).ok());
    return {channels.first, channels.last};
  }
  ResultRecord Code(const std::vector<std::pair<int, int>>& ranges, std::int32_t first, std::int32_t last,
                    std::int32_t* code) {
    std::vector<InternalVoicegroup> groups;
    for (const auto& [f, l] : ranges) {
      InternalVoicegroup g;
      g.priVoice = 0;
      g.priSlot[2] = f;
      g.priSlot[3] = l;
      groups.push_back(g);
    }
    // The code is copied in and back out, so a failed call that writes nothing leaves the caller's
    // own value to be seen.
    EsiOutputChannels channels{.code = *code, .first = first, .last = last};
    const ResultRecord r = DeriveOutputChannels(ctx, 1, nullptr, &groups, 32, channels);
    *code = channels.code;
    return r;
  }
  CallContext ctx;
};

using R = std::pair<std::int32_t, std::int32_t>;

TEST_F(EsiOutputChannelsTest, CodesToRanges) {
  EXPECT_EQ(Range({2, 3}, 2), R(1, 16));
  EXPECT_EQ(Range({2, 3}, 3), R(17, 32));
  EXPECT_EQ(Range({16, 4}, 16), R(1, 1));
  EXPECT_EQ(Range({16, 4}, 4), R(2, 9));
  // Code 16 takes one channel and codes 4 to 7 take eight each, 33 in all, so the last range moves
  // down from 26..33 to 25..32 and shares channel 25 with the one before.
  const std::vector<int> full{16, 4, 5, 6, 7};
  const std::vector<R> expected{R(1, 1), R(2, 9), R(10, 17), R(18, 25), R(25, 32)};
  for (std::size_t i = 0; i < full.size(); ++i) EXPECT_EQ(Range(full, full[i]), expected[i]) << full[i];
  const std::vector<int> wide{2, 3, 4, 5, 6, 7};
  // The four ranges of eight fill 1..32; the two of sixteen overlap them and end at 30 and 31, so
  // each code still has a range of its own.
  const std::vector<R> moved{R(15, 30), R(16, 31), R(1, 8), R(9, 16), R(17, 24), R(25, 32)};
  for (std::size_t i = 0; i < wide.size(); ++i) EXPECT_EQ(Range(wide, wide[i]), moved[i]) << wide[i];
  EXPECT_EQ(Range({2}, 3), R(0, 0)) << "a code no voice uses";
  std::vector<EiiiVoice> invalid(1);
  invalid[0].status = 5;
  invalid[0].outputFirst = 2;
  EsiOutputChannels channels{.code = 3};
  ASSERT_TRUE(DeriveOutputChannels(ctx, 0, &invalid, nullptr, 0, channels).ok());
  channels.code = 2;
  ASSERT_TRUE(DeriveOutputChannels(ctx, 0, &invalid, nullptr, 0, channels).ok());
  EXPECT_EQ(channels.first, 0) << "an invalid voice counts nothing";
}

TEST_F(EsiOutputChannelsTest, RangesToCodes) {
  struct Case {
    std::vector<std::pair<int, int>> ranges;
    int first, last, code;
  };
  // Ranges of sixteen channels take 2 and 3 in turn, so a third one gets 2 again. The range of
  // twenty channels gets 1, and the second range of a single channel gets 17.
  const std::vector<Case> cases{{{{1, 16}, {17, 32}}, 1, 16, 2},
                                {{{1, 16}, {17, 32}}, 17, 32, 3},
                                {{{1, 16}, {9, 24}, {17, 32}}, 1, 16, 2},
                                {{{1, 16}, {9, 24}, {17, 32}}, 9, 24, 3},
                                {{{1, 16}, {9, 24}, {17, 32}}, 17, 32, 2},
                                {{{5, 24}}, 5, 24, 1},
                                {{{3, 3}, {4, 4}}, 4, 4, 17}};
  for (const Case& c : cases) {
    std::int32_t code = -1;
    ASSERT_TRUE(Code(c.ranges, c.first, c.last, &code).ok()) << c.first;
    EXPECT_EQ(code, c.code) << c.first << "-" << c.last;
  }
  std::int32_t code = -1;
  EXPECT_EQ(Code({{1, 16}}, 2, 3, &code).code, 2551);
  EXPECT_EQ(code, -1) << "nothing written on failure";
  EXPECT_EQ(Code({}, 1, 16, &code).code, 2550);
  EsiOutputChannels channels{.code = code};
  EXPECT_EQ(DeriveOutputChannels(ctx, 1, nullptr, nullptr, 32, channels).code, 2549);
}

} // namespace
} // namespace qorv
