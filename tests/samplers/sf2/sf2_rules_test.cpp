/*
 * Checks the SF2 generator rules (parse, default, limits, clamp) and the conversions between raw
 * generator amounts and units. Expected results come from tables of worked cases, from formulas
 * written out again here, or from a second route through the library that must agree with the
 * first. Sweeps run past both ends of the operator numbers and of the 16-bit amounts, so unknown
 * operators and out-of-range values are covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "catalogue/text_utils.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_units.h"

namespace qorv {
namespace {

TEST(Sf2Rules, OneTableOverOperatorsActionsAndLevels) {
  struct Case {
    int op;
    std::uint8_t lo, hi; // raw bytes for the parse actions
    int action;
    // 0 applies the preset's rules, 1 the instrument's; the same operator and bytes can pass at
    // one and fail at the other, as 700 does for operator 17.
    int level;
    int amount; // before the action, for the others
    // In the parse rows 99 goes with a value inside its bounds, 2 with one outside them, and 3
    // with an operator that does not belong at that level, such as 53 in a preset or 41 in an
    // instrument.
    int status;
    int out;
    int out2;
  };
  // Raw bytes are low byte first: 0x10, 0x27 is 0x2710 = 10000, and 0xA0, 0xF6 is 0xF6A0, read
  // signed as -2400. Operator 43 instead takes its bytes as two separate numbers, 36 and 96. A
  // checked parse keeps an out-of-range value and marks it; the clamped parse turns the same -1
  // into 0.
  const Case cases[] = {
      {8, 0x10, 0x27, RuleParseChecked, 1, 0, 99, 10000, 0},
      {8, 0xE8, 0x03, RuleParseChecked, 1, 0, 2, 1000, 0},
      {8, 0xA0, 0xF6, RuleParseChecked, 0, 0, 99, -2400, 0},   // a preset offset, read signed
      {48, 0x38, 0xFF, RuleParseChecked, 0, 0, 99, -200, 0},   // preset attenuation may lower
      {17, 0xBC, 0x02, RuleParseChecked, 0, 0, 99, 700, 0},    // preset pan within its bound
      {17, 0xBC, 0x02, RuleParseChecked, 1, 0, 2, 700, 0},
      {53, 0, 0, RuleParseChecked, 0, 0, 3, 0, 0},
      {41, 0, 0, RuleParseChecked, 1, 0, 3, 0, 0},
      {14, 5, 0, RuleParseChecked, 1, 0, 1, 5, 0},
      {60, 5, 0, RuleParseChecked, 1, 0, 1, 0, 0},
      {43, 0x24, 0x60, RuleParseChecked, 1, 0, 99, 36, 96},
      {43, 0x60, 0x24, RuleParseChecked, 1, 0, 99, 96, 36},
      {43, 0x24, 0x80, RuleParseChecked, 1, 0, 2, 36, 128},
      {0, 0xFF, 0xFF, RuleParseChecked, 1, 0, 2, -1, 0},
      {0, 0xFF, 0xFF, RuleParseClamped, 1, 0, 99, 0, 0},
      {17, 0, 0, RuleRelativeClamp, 1, 700, 99, 700, 0},
      {48, 0, 0, RuleRelativeClamp, 1, 2000, 99, 1440, 0},
      {0, 0, 0, RuleRelativeClamp, 1, -5, 99, 0, 0},
      {8, 0, 0, RuleDefault, 1, 0, 99, 13500, 0},
      {34, 0, 0, RuleDefault, 1, 0, 99, -12000, 0},
      {56, 0, 0, RuleDefault, 1, 0, 99, 100, 0},
      {46, 0, 0, RuleDefault, 1, 0, 99, -1, 0},
      {44, 0, 0, RuleDefault, 1, 0, 99, 0, 127},
      {0, 0, 0, RuleDefault, 0, 0, 3, 0, 0},
      {58, 0, 0, RuleDefault, 0, 0, 3, -1, 0},
      {43, 0, 0, RuleDefault, 0, 0, 99, 0, 127},
      {41, 0, 0, RuleDefault, 0, 0, 99, 0, 0},
      {46, 0, 0, RuleMinimum, 1, 0, 99, 0, 0},
      {1, 0, 0, RuleMaximum, 1, 0, 99, 0, 0},
      {1, 0, 0, RuleMinimum, 1, 0, 99, -32768, 0},
      {8, 0, 0, RuleClamp, 1, 63136, 99, 13500, 0},
      {8, 0, 0, RuleClamp, 0, -2400, 99, -2400, 0},
      {48, 0, 0, RuleClamp, 0, -200, 99, -200, 0},
      {2, 0, 0, RuleClamp, 1, 99999, 99, 99999, 0},
      {54, 0, 0, RuleClamp, 1, 7, 99, 3, 0},
  };
  CallContext ctx;
  for (const Case& c : cases) {
    Sf2Generator g;
    g.op = c.op;
    g.amount = c.amount;
    const std::uint8_t raw[2] = {c.lo, c.hi};
    // The call succeeds even for rows that expect status 1, 2 or 3: the verdict on an entry is in
    // its status, not in the returned result.
    ASSERT_TRUE(ApplySf2GeneratorRules(ctx, g, raw, c.action, c.level).ok());
    EXPECT_EQ(g.status, c.status) << "op " << c.op << " action " << c.action << " level " << c.level;
    EXPECT_EQ(g.amount, c.out) << "op " << c.op << " action " << c.action << " level " << c.level;
    EXPECT_EQ(g.amount2, c.out2) << "op " << c.op << " action " << c.action << " level " << c.level;
  }
}

TEST(Sf2Rules, ATableIsClampedAsEachEntryOnItsOwn) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Values sit on or just past limits: 13501 is one above the maximum of operator 8, 1441 one
  // above that of operator 48, and the 32767/32768 pair straddles the signed 16-bit end.
  const int amounts[] = {kMin, -70000, -32769, -32768, -12001, -961, -128, -1, 0, 1, 99, 127, 128, 960, 1441,
                         5001, 13501, 32767, 32768, 65536, kMax};
  Sf2GeneratorList table;
  for (int op = -2; op <= kSf2OperatorCount + 1; ++op)
    for (const int amount : amounts)
      for (const int amount2 : {-5, 127, 128})
        for (const int status : {2, 3, 99}) {
          Sf2Generator g;
          // Number and value are filled so that the comparison below also notices a table clamp
          // that disturbs them or moves entries.
          g.number = op * 7;
          g.op = op;
          g.amount = amount;
          g.amount2 = amount2;
          g.status = status;
          g.value = 0.5;
          table.push_back(g);
        }
  for (const int level : {0, 1, 2}) {
    // Both routes work on copies, so the untouched table can still supply the input amounts for
    // the failure message.
    Sf2GeneratorList each = table, whole = table;
    for (Sf2Generator& g : each) ClampSf2Generator(g, level);
    ClampSf2Generators(whole, level);
    ASSERT_EQ(each.size(), whole.size());
    for (std::size_t i = 0; i < each.size(); ++i) {
      const Sf2Generator &w = whole[i], &e = each[i];
      if (w.number != e.number || w.op != e.op || w.status != e.status || w.amount != e.amount ||
          w.amount2 != e.amount2 || w.value != e.value) {
        ADD_FAILURE() << "level " << level << " operator " << table[i].op << " amount " << table[i].amount
                      << " amount2 " << table[i].amount2 << " status " << table[i].status << ": got " << w.status
                      << "/" << w.amount << "/" << w.amount2 << ", one at a time " << e.status << "/" << e.amount
                      << "/" << e.amount2;
        // One differing entry per level is enough; the next level is still compared.
        break;
      }
    }
  }
}

// The instrument level's conversions are kept as they are made: amounts
// asked in turn and again, and every amount of a generator's 16 bits (inside
// the clamped ranges and out), convert as worked out.
TEST(Sf2Units, KeptConversionsAreTheConversions) {
  CallContext ctx;
  // Operator 8 gives Hz (amount 6900 is 440), operator 22 thousandths of a Hz (0 gives 8176), and
  // the others milliseconds from timecents (0 gives 1000, 1200 gives 2000).
  const auto worked = [](int op, int amount) {
    const double c = amount;
    if (op == 8) return RoundToNearest(440.0 * std::pow(2.0, (c / 100.0 - 69.0) / 12.0));
    if (op == 22) return RoundToNearest(440000.0 * std::pow(2.0, (c / 100.0 - 69.0) / 12.0));
    return RoundToNearest(1000.0 * std::pow(2.0, c / 1200.0));
  };
  // The first two passes step by 256 and by 1000 from -12000 and so share some amounts; the third
  // walks all 65536 values, asking the earlier ones again.
  for (int pass = 0; pass < 3; ++pass)
    for (const int op : {8, 21, 22, 34})
      for (int amount = pass == 2 ? -32768 : -12000; amount <= (pass == 2 ? 32767 : 12000);
           amount += pass == 0 ? 256 : pass == 1 ? 1000 : 1) {
        Sf2Generator g;
        g.op = op;
        g.amount = amount;
        ConvertSf2GeneratorToUnits(ctx, g, 'I');
        EXPECT_EQ(g.amount, worked(op, amount)) << "operator " << op << " amount " << amount;
      }
}

// The conversion of an operator's amount that the voices read (found by the
// operator alone) is the entry's: every operator, and numbers past them,
// over a generator's 16 bits, inside the kept tables and out.
TEST(Sf2Units, AnOperatorsAmountConvertsAsItsEntry) {
  CallContext ctx;
  int differing = 0;
  // Amounts go by 97 outside -13000 to 13000 and one by one inside. Starting at -32768, the coarse
  // steps go from -13077 to -12980, where the single steps begin.
  for (int op = -2; op < kSf2OperatorCount + 2; ++op)
    for (int amount = -32768; amount <= 32767; amount += amount < -13000 || amount > 13000 ? 97 : 1) {
      Sf2Generator g;
      g.op = op;
      g.amount = amount;
      ConvertSf2GeneratorToUnits(ctx, g, 'I');
      // The count rises only on a mismatch, because && skips it otherwise; the first five are
      // printed and the total is checked at the end.
      if (Sf2InstrumentUnitsOf(op, amount) != g.amount && ++differing <= 5)
        ADD_FAILURE() << "operator " << op << " amount " << amount << ": " << Sf2InstrumentUnitsOf(op, amount)
                      << " against " << g.amount;
    }
  EXPECT_EQ(differing, 0);
}

TEST(Sf2Units, ForwardAndBack) {
  struct Case {
    int op;
    char level;
    int amount;
    int shown;
    double value; // NAN: not looked at
    int back;
  };
  // Instrument amounts return from the rounded figure, so some precision is lost: 1500 is 19.4 Hz,
  // shown as 19, which goes back to 1460. A preset amount is a factor held in value: -2400 is 2^-2
  // = 0.25, shown as 0, yet it returns exactly.
  const Case cases[] = {
      {8, 'I', 13500, 19912, NAN, 13500},
      {8, 'I', 1500, 19, NAN, 1460},
      {34, 'I', -12000, 1, NAN, -11959},
      {34, 'I', 0, 1000, NAN, 0},
      {22, 'I', 0, 8176, NAN, 0},
      {8, 'P', -2400, 0, 0.25, -2400},
      {22, 'P', 1200, 2000, 2000.0, 1200},
      {48, 'I', 250, 250, NAN, 250},
  };
  CallContext ctx;
  for (const Case& c : cases) {
    Sf2Generator g;
    g.op = c.op;
    g.amount = c.amount;
    ConvertSf2GeneratorToUnits(ctx, g, c.level);
    EXPECT_EQ(g.amount, c.shown) << c.op << c.level << c.amount;
    // NAN equals nothing, itself included, so rows that do not look at value must be skipped.
    if (!std::isnan(c.value)) {
      EXPECT_DOUBLE_EQ(g.value, c.value);
    }
    ConvertSf2GeneratorFromUnits(ctx, g, c.level);
    EXPECT_EQ(g.amount, c.back) << c.op << c.level << c.amount;
  }
  // No logarithm of 0 or less: the operator's minimum, never a NaN cast.
  for (char level : {'I', 'P'}) {
    Sf2Generator g;
    g.op = 26;
    // Amount and value are both non-positive, so either level meets an impossible logarithm
    // whichever of the two it reads.
    g.amount = 0;
    g.value = -1.0;
    ConvertSf2GeneratorFromUnits(ctx, g, level);
    EXPECT_EQ(g.amount, -12000) << level;
  }
}

TEST(Sf2Units, ModulatorSourcesAndRecords) {
  CallContext ctx;
  Sf2ModSource s;
  s.index = 7;
  s.midiCc = 1;
  s.curve = 1;
  s.direction = 1;
  std::uint8_t low = 0, high = 0;
  EncodeSf2ModulatorSource(ctx, s, &low, &high);
  // 0x87 is index 7 plus 0x80 for the MIDI controller flag; 0x05 is curve 1 shifted left by two,
  // plus 1 for the direction.
  EXPECT_EQ(low, 0x87);
  EXPECT_EQ(high, 0x05);
  Sf2Modulator m;
  // Built from plain numbers, the source must encode to the same two bytes as above, while the
  // amount source and transform stay 0.
  BuildSf2Modulator(ctx, m, 4, 48, 960, 7, 1, 0, 1, 1);
  EXPECT_EQ(m.number, 4);
  EXPECT_EQ(m.source.rawLow, 0x87);
  EXPECT_EQ(m.source.rawHigh, 0x05);
  EXPECT_EQ(m.amountSource.rawLow, 0);
  EXPECT_EQ(m.transform.index, 0);
}

} // namespace
} // namespace qorv
