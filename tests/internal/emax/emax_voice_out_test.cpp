/*
 * Turns single internal voices into Emax voices and compares the parameters that come out. A voice
 * is converted together with its preset, whose effects settings can reach it, and with the
 * voicegroups, which decide its outputs and must hold the voice at all. The preferences are global
 * and steer the conversion as well, so they are set back to their defaults around each test.
 */
#include "internal/emax/emax_voice_out.h"

#include <gtest/gtest.h>

#include "settings/preferences.h"

namespace qorv {
namespace {

class EmaxVoiceOutTest : public ::testing::Test {
protected:
  void SetUp() override { Prefs() = Preferences{}; }
  void TearDown() override { Prefs() = Preferences{}; }
  CallContext ctx;
  InternalPreset preset;
  // A voice held by the PRI slot of a valid key area spanning all outputs.
  BankVoice Convert(const InternalVoice& v, int emaxII = 0, int* flag = nullptr,
                    const std::vector<InternalVoicegroup>* groups = nullptr) {
    // The conversion fails with code 687 when no valid voicegroup holds the voice, so a default
    // one is made to hold it under its own number. The flag starts at 1 because the conversion
    // reports by clearing it.
    std::vector<InternalVoicegroup> own(1);
    own[0].priVoice = v.number;
    BankVoice out;
    int local = 1;
    const ResultRecord r = TranslatePresetVoicesToEmax(ctx, v, preset, groups != nullptr ? *groups : own, emaxII, 128,
                                                       &out, flag != nullptr ? flag : &local);
    EXPECT_TRUE(r.ok()) << r.text;
    return out;
  }
};

TEST_F(EmaxVoiceOutTest, ValuesTakeTheNearestStep) {
  // Many cases come in pairs around the point where the result changes. The delay steps 0 and 1
  // stand for 0 and 6: the value 3 lies halfway and takes the lower step, 4 takes step 1. Steps 61
  // and 62 stand for 6636 and 7153, so 6894 goes down (258 against 259 away) and 6895 goes up.
  struct Case {
    int internalIndex;
    std::int32_t value;
    int emaxIndex;
    std::int32_t expected;
  };
  const Case cases[] = {
      {0, 15, 0, 2},        {0, 16, 0, 3},         {0, 0, 0, 1},          {0, 10500, 0, 32},     {4, -1, 4, 32},
      {4, 270000, 4, 31},   {4, 300000, 4, 31},    {4, 190000, 4, 30},    {4, 190001, 4, 31},    {3, 100000, 3, 32},
      {3, 50000, 3, 25},    {15, 280, 10, 77},     {15, 7150, 10, 2},     {15, 7151, 10, 1},     {15, 51, 10, 120},
      {15, 52, 10, 119},    {15, 5000, 10, 8},     {16, 31, 11, 0},       {16, 32, 11, 1},       {16, 6300, 11, 99},
      {17, 50, 12, 8},      {17, 100, 12, 15},     {19, 16, 35, 0},       {19, 17, 35, 1},       {19, 280, 35, 53},
      {19, 19990, 35, 119}, {19, 19991, 35, 120},  {19, 39, 35, 14},      {19, 36, 35, 11},      {19, 37, 35, 11},
      {19, 38, 35, 12},     {34, 6, 40, 0},        {34, 7, 40, 1},        {34, 186, 40, 15},     {27, 3, 42, 0},
      {27, 4, 42, 1},       {27, 6894, 42, 61},    {27, 6895, 42, 62},    {26, 11, 17, 12},      {26, -2, 17, -3},
      {26, 44, 17, 45},     {26, -47, 17, -48},    {36, 50, 21, 12},      {36, -50, 21, 0},      {41, -50, 24, -12},
      {41, -100, 24, -16},  {36, 100, 21, 15},     {30, 0, 33, 7},        {30, 16, 33, 6},       {30, 20, 33, 8},
      {30, 50, 33, 20},     {28, 50, 41, 4},       {28, -50, 41, -4},     {28, 100, 41, 7},      {31, -1, 37, -1},
      {31, 3, 37, 2},       {21, 100, 13, 10},     {25, 60, 43, 46},      {20, 150, 36, 99},     {29, -2, 34, 0},
  };
  for (const Case& c : cases) {
    InternalVoice v;
    (void)InitVoice(ctx, 3, &v);
    // One parameter departs from the defaults in each case, so a failure points to a single
    // conversion.
    v.parameters[static_cast<std::size_t>(c.internalIndex)] = c.value;
    const BankVoice e = Convert(v);
    EXPECT_EQ(e.params[static_cast<std::size_t>(c.emaxIndex)], c.expected)
        << "internal " << c.internalIndex << " = " << c.value;
  }
}

TEST_F(EmaxVoiceOutTest, TuningIsHeldAndCompanionsDetuned) {
  struct Case {
    // The depth shifts the tuning before it is rounded to 3 cents and held between -48 and 45.
    // With tuning 40, chorus -2 and depth 20 the sum is 20, which rounds to 21. Depth 100 gives
    // -60, held to -48: 12 cents off, so the flag stays. Depth 120 gives -80, 32 cents off, and
    // clears it. Likewise 60 is 15 cents over the bound and passes, while 61 is 16 over and does
    // not.
    std::int32_t tuning, chorus, depth, expected;
    int flag;
  };
  // A tuning held so far that the voice plays out of tune (16 cents or
  // more, with the rounding to 3-cent steps more than 20) clears the flag;
  // one at a bound, a few cents beyond it, or rounding onto it keeps it.
  const Case cases[] = {{11, 0, 0, 12, 1},     {46, 0, 0, 45, 1},    {-50, 0, 0, -48, 1},  {45, 0, 0, 45, 1},
                        {-48, 0, 0, -48, 1},   {44, 0, 0, 45, 1},    {-47, 0, 0, -48, 1},  {60, 0, 0, 45, 1},
                        {61, 0, 0, 45, 0},     {-63, 0, 0, -48, 1},  {-64, 0, 0, -48, 0},  {0, -2, 20, -21, 1},
                        {40, -2, 20, 21, 1},   {40, -2, 100, -48, 1}, {40, -2, 120, -48, 0}, {0, -2, 48, -48, 1}};
  for (const Case& c : cases) {
    InternalVoice v;
    (void)InitVoice(ctx, 0, &v);
    v.parameters[26] = c.tuning;
    v.parameters[29] = c.chorus;
    v.parameters[30] = c.depth;
    int flag = 1;
    const BankVoice e = Convert(v, 0, &flag);
    EXPECT_EQ(e.params[17], c.expected) << c.tuning << " " << c.depth;
    EXPECT_EQ(flag, c.flag) << c.tuning << " " << c.depth;
  }
}

TEST_F(EmaxVoiceOutTest, OutputsFollowTheBankKindAndTheSubmixPreference) {
  InternalVoice v;
  (void)InitVoice(ctx, 0, &v);
  BankVoice e = Convert(v);
  EXPECT_EQ(e.params[47], 0);
  EXPECT_EQ(e.params[46], 7);
  struct Case {
    std::int32_t low, high, expected;
  };
  // Channels 2-3, 6-7 and 1-8 of 8 on a 128-step scale.
  for (const Case& c : {Case{17, 48, 4}, Case{81, 112, 5}, Case{1, 128, 7}}) {
    // Each of the eight channels takes 128 / 8 = 16 steps, so channel 2 begins at 17 and channel 3
    // ends at 48. The full span from 1 to 128 gives 7, the same as a voice with no output of its
    // own.
    std::vector<InternalVoicegroup> groups(1);
    groups[0].priVoice = 0;
    groups[0].priSlot[2] = c.low;
    groups[0].priSlot[3] = c.high;
    e = Convert(v, 1, nullptr, &groups);
    EXPECT_EQ(e.params[46], c.expected) << c.low;
    EXPECT_EQ(e.params[47], 0);
  }
  // Submix 2 becomes output 5. The second voice has no submix and so stays on 7, although the bank
  // uses submixes elsewhere.
  std::vector<InternalVoicegroup> groups(2);
  groups[0].priVoice = 0;
  groups[0].priSubmix = 2;
  groups[1].priVoice = 1;
  e = Convert(v, 1, nullptr, &groups);
  EXPECT_EQ(e.params[46], 5) << "a source with submixes keeps them";
  InternalVoice other = v;
  other.number = 1;
  e = Convert(other, 1, nullptr, &groups);
  EXPECT_EQ(e.params[46], 7);

  // A voice that no valid key area holds.
  std::vector<InternalVoicegroup> none(1);
  // The voicegroup does name the voice, but an invalid one does not count. The call is made
  // directly because Convert expects success.
  none[0].priVoice = 0;
  none[0].status = kItemInvalid;
  int flag = 1;
  const ResultRecord r = TranslatePresetVoicesToEmax(ctx, v, preset, none, 0, 128, &e, &flag);
  EXPECT_EQ(r.code, 687);
  EXPECT_EQ(r.text, "Inconsistency error. Voice 0 not found in voicegroups during Emax translation.");
}

TEST_F(EmaxVoiceOutTest, EffectsSettingsBecomeChorusWithinItsRange) {
  auto& p = preset.parameters;
  p[62] = 1;
  p[63] = 1 | 4;
  p[64] = 1;
  p[67] = 200; // a large main amount
  InternalVoice v;
  (void)InitVoice(ctx, 0, &v);
  BankVoice e = Convert(v);
  EXPECT_EQ(e.params[34], 1);
  EXPECT_EQ(e.params[33], 20) << "held to the Emax's chorus range";
  EXPECT_EQ(e.params[16], 15) << "held to the LFO amount range";
  // With the same preset and voice but the preference off, the effects no longer switch on the
  // chorus.
  Prefs().FxToVoiceConversion = 0;
  e = Convert(v);
  EXPECT_EQ(e.params[34], 0);
  // The seven characters of the name are filled up with spaces to twelve.
  EXPECT_EQ(e.name, "VOICE 0     ");
}

} // namespace
} // namespace qorv
