/*
 * Converts Emax voice parameters to their internal values and checks the ladders behind them. An
 * Emax voice with one changed parameter runs through all the conversion steps, which write their
 * parts into the same internal voice, and the one matching parameter is compared.
 */
#include "internal/emax/emax_voice_params.h"

#include <gtest/gtest.h>

#include "internal/emax/emax_ladders.h"

namespace qorv {
namespace {

struct Case {
  int emaxIndex;
  std::int32_t emaxValue;
  int internalIndex;
  std::int32_t expected;
};

class EmaxVoiceParamsTest : public ::testing::Test {
protected:
  CallContext ctx;
  // The internal voice is initialised first because a conversion may leave a default in place, and
  // that default is part of what the tests check. The envelope step runs three times, once for
  // each envelope index.
  InternalVoice Convert(const BankVoice& e) {
    InternalVoice v;
    (void)InitVoice(ctx, 0, &v);
    EXPECT_TRUE(ConvertEmaxEnvelope(ctx, e, 0, &v).ok());
    EXPECT_TRUE(ConvertEmaxEnvelope(ctx, e, 1, &v).ok());
    EXPECT_TRUE(ConvertEmaxEnvelope(ctx, e, 2, &v).ok());
    EXPECT_TRUE(ConvertEmaxLfo(ctx, e, &v).ok());
    EXPECT_TRUE(ConvertEmaxFilterCutoff(ctx, e, &v).ok());
    EXPECT_TRUE(ConvertEmaxFilterTracking(ctx, e, &v).ok());
    EXPECT_TRUE(ConvertEmaxLevelTuneDelay(ctx, e, &v).ok());
    EXPECT_TRUE(ConvertEmaxVelocityRouting(ctx, e, &v).ok());
    return v;
  }
};

TEST_F(EmaxVoiceParamsTest, LaddersAndBreakpointsGiveTheirValues) {
  // Between two breakpoints the LFO period falls evenly: from 7500 at 1 to 5000 at 10 is 2500 over
  // nine steps, or 278 rounded, and 7500 - 4 * 278 gives the 6388 expected at 5.
  const Case cases[] = {
      {0, 1, 0, 0},        {4, 32, 4, -1},     {3, 32, 3, 100000}, {1, 32, 1, 2000},   {7, 2, 7, 150},
      {35, 0, 19, 16},     {35, 120, 19, 20000}, {35, 13, 19, 37},  {36, 57, 20, 57},   {10, 1, 15, 7500},
      {10, 10, 15, 5000},  {10, 15, 15, 4050}, {10, 5, 15, 6388},  {10, 120, 15, 50},  {11, 98, 16, 6236},
      {11, 99, 16, 6300},  {11, 0, 16, 0},     {12, 15, 17, 100},  {40, 15, 34, 187},  {42, 1, 27, 6},
      {42, 63, 27, 7670},  {42, 62, 27, 7153}, {17, -48, 26, -48}, {43, 46, 25, 46},   {21, 15, 36, 65},
      {24, -16, 41, -69},  {19, 7, 37, 30},    {23, 15, 38, 65},   {18, 1, 39, 4},     {22, 2, 40, 8},
      {20, 3, 42, 13},
  };
  for (const Case& c : cases) {
    BankVoice e;
    e.params[static_cast<std::size_t>(c.emaxIndex)] = c.emaxValue;
    const InternalVoice v = Convert(e);
    EXPECT_EQ(v.parameters[static_cast<std::size_t>(c.internalIndex)], c.expected)
        << "Emax " << c.emaxIndex << " = " << c.emaxValue;
  }
}

TEST_F(EmaxVoiceParamsTest, TheAuxiliaryEnvelopeIsAbsentAndTheLfoATriangle) {
  BankVoice e;
  e.params[10] = 0; // below the first breakpoint: the default period stays
  const InternalVoice v = Convert(e);
  // The value -1 in all five parameters marks the envelope as absent.
  for (int i = 10; i <= 14; ++i) EXPECT_EQ(v.parameters[static_cast<std::size_t>(i)], -1);
  EXPECT_EQ(v.parameters[58], 0);
  EXPECT_EQ(v.parameters[18], 3);
  EXPECT_EQ(v.parameters[15], 280);
  EXPECT_EQ(v.parameters[35], 0);
  EXPECT_EQ(v.parameters[43], 0);
}

TEST_F(EmaxVoiceParamsTest, TheDelayLadderFillsThirdsBetweenItsFixedSteps) {
  const std::array<std::int32_t, 7> begin{0, 6, 13, 20, 28, 36, 45};
  for (std::size_t i = 0; i < begin.size(); ++i) EXPECT_EQ(kEmaxDelayLadder[i], begin[i]);
  // Steps 60 and 63 stand for 6120 and 7670, which are 1550 apart. A third of that is 516.67, so
  // step 61 is 6636 and step 62 is 7153, both rounded down. In the same way 0 to 20 is filled with
  // 6 and 13.
  EXPECT_EQ(kEmaxDelayLadder[60], 6120);
  EXPECT_EQ(kEmaxDelayLadder[61], 6636);
  EXPECT_EQ(kEmaxCutoffLadder[120], 20000);
  // The period 50 belongs to Emax value 120 but sits at index 119, whereas the cutoff for value
  // 120 sits at index 120.
  EXPECT_EQ(kEmaxLfoPeriodLadder[119], 50);
}

} // namespace
} // namespace qorv
