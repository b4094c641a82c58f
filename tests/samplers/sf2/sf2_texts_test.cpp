/*
 * Checks the three texts given for a SoundFont generator or modulator source: a label or name in
 * first, then value and unit, or curve and polarity. The tests go through tables of cases, filling
 * a record from a row and comparing the texts with those the row expects. One sweep also asks
 * types 0 to 60 at instrument level 'I' and preset level 'P' and compares the two answers. The
 * rows differ in one field at a time where a field's effect on the text matters.
 */
#include "samplers/sf2/sf2_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bank/parameter_encodings.h"

namespace qorv {
namespace {

std::string Note(CallContext& ctx, int midiKey) {
  std::string t;
  FormatNoteName(ctx, midiKey - 21, &t);
  return t;
}

// The decimals shrink as the value grows: 1.0 shows five, 1234.5678 rounds to two and 12345.67 to
// one. One decimal is the least, so 100000 shows seven digits. The count can change without a new
// leading digit: 12.5 keeps four decimals but 99.5 three.
TEST(Sf2TextsTest, FactorsKeepAboutSixDigits) {
  CallContext ctx;
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.5, "0.50000"}, {1.0, "1.00000"},   {-2.0, "-2.00000"},    {9.0, "9.00000"},     {12.5, "12.5000"},
               {99.5, "99.500"}, {123.4, "123.400"}, {1234.5678, "1234.57"}, {12345.67, "12345.7"}, {100000, "100000.0"}};
  for (const auto& c : cases) EXPECT_EQ(FormatSf2Factor(ctx, c.value), c.text) << c.value;
}

TEST(Sf2TextsTest, EveryGeneratorTypeAtBothLevels) {
  CallContext ctx;
  // Types with a factor at preset level; the others read the same at both.
  const int factorTypes[] = {8, 21, 22, 23, 24, 25, 26, 27, 28, 30, 33, 34, 35, 36, 38};
  // Types whose three texts are blank at instrument level. They leave the loop early, because the
  // later checks ask for a label.
  const int emptyTypes[] = {14, 18, 19, 20, 42, 49, 55, 59, 60};
  for (int type = 0; type <= 60; ++type) {
    Sf2Generator g;
    g.op = type;
    // The three numbers differ so that a text tells which field it was read from: a factor type
    // must show amount (7) for an instrument and value (0.50000) for a preset.
    g.amount = 7;
    g.amount2 = 9;
    g.value = 0.5;
    const Sf2RowTexts inst = DescribeSf2Generator(ctx, g, 'I');
    const Sf2RowTexts preset = DescribeSf2Generator(ctx, g, 'P');
    const bool empty = std::find(std::begin(emptyTypes), std::end(emptyTypes), type) != std::end(emptyTypes);
    const bool factor = std::find(std::begin(factorTypes), std::end(factorTypes), type) != std::end(factorTypes);
    if (empty) {
      EXPECT_TRUE(inst.first.empty() && inst.second.empty() && inst.third.empty()) << type;
      EXPECT_TRUE(preset.first.empty()) << type;
      continue;
    }
    EXPECT_FALSE(inst.first.empty()) << type;
    EXPECT_EQ(inst.first, preset.first) << type;
    if (factor) {
      EXPECT_EQ(preset.second, "0.50000") << type;
      EXPECT_EQ(preset.third, "X times") << type;
      EXPECT_EQ(inst.second, "7") << type;
      EXPECT_NE(inst.third, "X times") << type;
    } else {
      EXPECT_EQ(inst.second, preset.second) << type;
      EXPECT_EQ(inst.third, preset.third) << type;
    }
  }
}

TEST(Sf2TextsTest, ValuesAndUnitsOfTheSpecialTypes) {
  CallContext ctx;
  const struct {
    int type, amount, amount2;
    std::string label, value, unit;
  } cases[] = {
      {15, 100, 0, "Chorus Effects Send:", "100", "0.1 %"},
      {29, 5, 0, "Sustain MOD ENV:", "5", "-0.1 %"},
      {8, 4000, 0, "Initial Filter Cutoff:", "4000", "Hertz"},
      {41, 7, 0, "Instrument:", "I007", ""},
      {41, 1234, 0, "Instrument:", "I1234", ""},
      {53, 3, 0, "Sample:", "S003", ""},
      {43, 36, 96, "Key Range:", Note(ctx, 36) + "->" + Note(ctx, 96), "MIDI 36->96"},
      {44, 0, 127, "Velocity Range:", "0->127", "MIDI Veloc"},
      {46, -1, 0, "Key Number:", "None", ""},
      {46, 60, 0, "Key Number:", Note(ctx, 60), "MIDI 60"},
      {47, -1, 0, "Velocity:", "None", ""},
      {47, 100, 0, "Velocity:", "100", "MIDI Veloc"},
      {54, 1, 0, "Loop Type:", "Continuous", ""},
      {54, 3, 0, "Loop Type:", "Sustain", ""},
      {54, 2, 0, "Loop Type:", "No loop", ""},
      {57, 0, 0, "Exclusive Class:", "None", ""},
      {57, 5, 0, "Exclusive Class:", "5", ""},
      {58, -1, 0, "Overriding Root Key:", "None", ""},
      {58, 61, 0, "Overriding Root Key:", Note(ctx, 61), "MIDI 61"},
      {51, -2, 0, "Coarse Tuning:", "-2", "Semitones"},
  };
  for (const auto& c : cases) {
    Sf2Generator g;
    g.op = c.type;
    g.amount = c.amount;
    g.amount2 = c.amount2;
    const Sf2RowTexts t = DescribeSf2Generator(ctx, g, 'I');
    EXPECT_EQ(t.first, c.label) << c.type;
    EXPECT_EQ(t.second, c.value) << c.type << " " << c.amount;
    EXPECT_EQ(t.third, c.unit) << c.type << " " << c.amount;
  }
}

// A status of 0 or 5 must win over the other fields: those rows set valid ones and still expect
// only the corrupt text. Curve 9, which is past the four named curves, reads as Linear.
TEST(Sf2TextsTest, ModulatorSources) {
  CallContext ctx;
  const struct {
    // The meaning of index depends on cc and kind: 2 is Note-On Velocity for kind 0 without cc,
    // but Absolute Value for kind 2, which has neither curve nor polarity text. Polarity picks
    // Unipolar or Bipolar and direction the sign, so 0 and 1 give -Unipolar.
    int status, index, curve, polarity, direction, cc, kind;
    const char* name;
    const char* curveText;
    const char* polarityText;
  } cases[] = {
      {99, 17, 0, 0, 0, 1, 0, "MIDI 17: General Purp 2", "Linear", "+Unipolar"},
      {99, 82, 1, 1, 1, 1, 0, "MIDI 82: General Purp 7", "Concave", "-Bipolar"},
      {99, 3, 2, 0, 1, 1, 1, "MIDI 3: Undefined", "Convex", "-Unipolar"},
      {99, 130, 3, 1, 0, 1, 0, "MIDI 130: Undefined", "Switch", "+Bipolar"},
      {99, 7, 9, 0, 0, 1, 0, "MIDI 7: Main Volume", "Linear", "+Unipolar"},
      {99, 1, 0, 0, 0, 0, 0, "Unknown Controller", "Linear", "+Unipolar"},
      {99, 2, 0, 0, 0, 0, 0, "Note-On Velocity", "Linear", "+Unipolar"},
      {99, 127, 0, 0, 0, 0, 1, "Link", "Linear", "+Unipolar"},
      {99, 2, 0, 0, 0, 0, 2, "Absolute Value", "", ""},
      {99, 1, 0, 0, 0, 0, 2, "Linear", "", ""},
      {0, 2, 1, 1, 1, 1, 0, "--Corrupt--", "", ""},
      {5, 2, 0, 0, 0, 0, 2, "--Corrupt--", "", ""},
  };
  for (const auto& c : cases) {
    Sf2ModSource s;
    s.status = c.status;
    s.index = c.index;
    s.curve = c.curve;
    s.polarity = c.polarity;
    s.direction = c.direction;
    s.midiCc = c.cc;
    const Sf2RowTexts t = DescribeSf2ModulatorSource(ctx, s, c.kind);
    EXPECT_EQ(t.first, c.name) << c.index;
    EXPECT_EQ(t.second, c.curveText) << c.index;
    EXPECT_EQ(t.third, c.polarityText) << c.index;
  }
}

} // namespace
} // namespace qorv
