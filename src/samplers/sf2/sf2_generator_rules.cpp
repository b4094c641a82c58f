/*
 * Keeps one rule per SF2 generator operator and applies it to entries at level 0 (preset) or level
 * 1 (instrument). RuleOf is the one source: kRules feeds ApplyRules, which reads, defaults, checks
 * or clamps a single entry as the action says, while kClampSteps holds the clamp alone, boiled
 * down to bounds for whole tables. Both are built at compile time and nothing here changes them
 * afterwards. The outcome for an entry lands in its status, so callers look there for a bad
 * operator, level or amount.
 */
#include "samplers/sf2/sf2_generator_rules.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/byte_access.h"

namespace qorv {
namespace {

// How an operator's amount behaves; see the cases in Rule().
enum class RuleKind {
  Value,       // a plain signed range
  StartOffset, // 0, 4: only negative amounts are out of range
  EndOffset,   // 1, 12: only positive amounts are out of range
  LoopOffset,  // 2, 3, 45, 50: never out of range
  Index,       // 41, 53, 54: unsigned, unchecked when read
  Range,       // 43, 44: two bytes
  Unused,
};

// Where an operator may stand; an entry at the other level is still worked out, then marked
// kSf2GeneratorWrongLevel.
enum class Level { Both, Instrument, Preset, Unused };

// lo and hi bound an absolute amount, relLo and relHi an offset. A Rule left at its initial values
// is that of an unused operator.
struct Rule {
  RuleKind kind = RuleKind::Unused;
  Level level = Level::Unused;
  int lo = 0;
  int hi = 0;
  int def = 0;
  int relLo = 0;
  int relHi = 0;
  int minimum = 0; // RuleMinimum's result (differs from lo for 46, 47, 58)
};

// `rel` becomes a symmetric offset range: V(-12000, 5000, -12000, 17000) allows offsets of -17000
// to 17000, enough to cross the whole absolute range either way.
constexpr Rule V(int lo, int hi, int def, int rel) {
  return {RuleKind::Value, Level::Both, lo, hi, def, -rel, rel, lo};
}
// The minimum is given apart from lo because -1 can be a legal amount meaning no lowest value: 46
// accepts -1 to 127, yet RuleMinimum yields 0.
constexpr Rule IV(int lo, int hi, int def, int rel, int minimum) {
  return {RuleKind::Value, Level::Instrument, lo, hi, def, -rel, rel, minimum};
}

constexpr Rule RuleOf(int op) {
  switch (op) {
    case 0: case 4: return {RuleKind::StartOffset, Level::Instrument, 0, 32767, 0, 0, 32767, 0};
    case 1: return {RuleKind::EndOffset, Level::Instrument, -32768, 0, 0, -32768, 32768, -32768};
    case 12: return {RuleKind::EndOffset, Level::Instrument, -32768, 0, 0, -32768, 32767, -32768};
    case 2: case 3: case 45: case 50:
      return {RuleKind::LoopOffset, Level::Instrument, -32768, 32767, 0, -32768, 32767, -32768};
    case 5: case 6: case 7: case 10: case 11: return V(-12000, 12000, 0, 12000);
    case 8: return V(1500, 13500, 13500, 13500);
    case 9: return V(0, 960, 0, 960);
    case 13: return V(-960, 960, 0, 960);
    case 15: case 16: return V(0, 1000, 0, 1000);
    case 17: return V(-500, 500, 0, 1000);
    case 21: case 23: case 25: case 27: case 33: case 35: return V(-12000, 5000, -12000, 17000);
    case 22: case 24: return V(-16000, 4500, 0, 20500);
    case 26: case 28: case 30: case 34: case 36: case 38: return V(-12000, 8000, -12000, 20000);
    case 29: return V(0, 1000, 0, 1000);
    case 31: case 32: case 39: case 40: return V(-1200, 1200, 0, 2400);
    case 37: return V(0, 1440, 0, 1440);
    case 41: return {RuleKind::Index, Level::Preset, 0, 65535, 0, -65536, 65536, 0};
    case 43: case 44: return {RuleKind::Range, Level::Both, 0, 127, 0, -127, 127, 0};
    case 46: case 47: case 58: return IV(-1, 127, -1, 127, 0);
    case 48: return V(0, 1440, 0, 1440);
    case 51: return V(-120, 120, 0, 120);
    case 52: return V(-99, 99, 0, 12700);
    case 53: return {RuleKind::Index, Level::Instrument, 0, 65535, 0, -65536, 65536, 0};
    case 54: return {RuleKind::Index, Level::Instrument, 0, 3, 0, -3, 3, 0};
    case 56: return V(0, 1200, 100, 1200);
    case 57: return IV(0, 127, 0, 127, 0);
    default: return {}; // 14, 18-20, 42, 49, 55: unused
  }
}

// Looked up once per operator: the rules run for every entry of every table.
constexpr std::array<Rule, kSf2OperatorCount> kRules = [] {
  std::array<Rule, kSf2OperatorCount> rules{};
  for (int op = 0; op < kSf2OperatorCount; ++op) rules[static_cast<std::size_t>(op)] = RuleOf(op);
  return rules;
}();

// At the preset level a value operator's amount is an offset: its bounds
// are the relative ones.
void Bounds(const Rule& rule, int level, int& lo, int& hi) {
  lo = rule.lo;
  hi = rule.hi;
  // Operator 8 is held to 1500..13500 at level 1 but to -13500..13500 at level 0, so an offset of
  // -2000 passes. Instrument-only operators such as 57 keep their absolute bounds at either level.
  if (level == 0 && rule.kind == RuleKind::Value && rule.level == Level::Both) {
    lo = rule.relLo;
    hi = rule.relHi;
  }
}

void Read(const Rule& rule, Sf2Generator& g, const std::uint8_t* raw) {
  // Without raw bytes the entry keeps what it holds: 0 after a checked parse has cleared it, the
  // caller's amount in a clamped one.
  if (raw == nullptr) return;
  ByteReader amount(raw, 2);
  if (rule.kind == RuleKind::Range) {
    g.amount = amount.GetU8(0);
    g.amount2 = amount.GetU8(1);
  } else if (rule.kind == RuleKind::Index) {
    // Unsigned, so the bytes FF FF give index 65535; the signed read below would give -1.
    g.amount = amount.GetLe16(0);
  } else {
    g.amount = amount.GetLeI16(0);
  }
}

// lo and hi matter to Value alone. Range needs no lower test, as its two amounts come from
// unsigned bytes.
bool OutOfRange(const Rule& rule, const Sf2Generator& g, int lo, int hi) {
  switch (rule.kind) {
    case RuleKind::StartOffset: return g.amount < 0;
    case RuleKind::EndOffset: return g.amount > 0;
    case RuleKind::LoopOffset: case RuleKind::Index: case RuleKind::Unused: return false;
    case RuleKind::Range: return g.amount > 127 || g.amount2 > 127;
    case RuleKind::Value: return g.amount < lo || g.amount > hi;
  }
  return false;
}

void Clamp(const Rule& rule, Sf2Generator& g, int lo, int hi) {
  switch (rule.kind) {
    case RuleKind::StartOffset: g.amount = std::max(g.amount, 0); break;
    case RuleKind::EndOffset: g.amount = std::min(g.amount, 0); break;
    case RuleKind::LoopOffset: case RuleKind::Unused: break;
    case RuleKind::Range:
      g.amount = std::min(g.amount, 127);
      g.amount2 = std::min(g.amount2, 127);
      break;
    // An index is clamped here although OutOfRange accepts it: for 54 an amount of 7 becomes 3.
    case RuleKind::Index: case RuleKind::Value: g.amount = std::clamp(g.amount, lo, hi); break;
  }
}

// The preset level's defaults: offsets of 0 where the level may add, the
// instrument-only operators marked not allowed.
void PresetDefault(int op, Sf2Generator& g) {
  // Expects the entry already valid with both amounts 0, and writes just what differs from that.
  switch (op) {
    case 0: case 1: case 2: case 3: case 4: case 12: case 45: case 50: case 54: case 57:
      g.status = kSf2GeneratorWrongLevel;
      break;
    case 46: case 47: case 58:
      g.amount = -1;
      g.status = kSf2GeneratorWrongLevel;
      break;
    case 43: case 44: g.amount2 = 127; break;
    default: break;
  }
}

} // namespace

namespace {

inline void ApplyRules(Sf2Generator& g, const std::uint8_t* raw, int action, int level) {
  const int op = g.op;
  // Must come before the table is indexed; g.op is the one field the caller has to set for every
  // action.
  if (op < 0 || op >= kSf2OperatorCount) {
    g.status = kSf2GeneratorUnknown;
    g.amount = 0;
    g.amount2 = 0;
    return;
  }
  const Rule& rule = kRules[static_cast<std::size_t>(op)];
  int lo = 0;
  int hi = 0;
  Bounds(rule, level, lo, hi);
  // An offset's default is 0, not the operator's own: 8 starts at 13500 at level 1 and at 0 here.
  // The return skips the level marks at the end.
  if (action == RuleDefault && level == 0) {
    g.status = kSf2Valid;
    g.amount = 0;
    g.amount2 = 0;
    PresetDefault(op, g);
    return;
  }
  switch (action) {
    case RuleParseChecked:
      g.status = kSf2Valid;
      g.amount = 0;
      g.amount2 = 0;
      Read(rule, g, raw);
      // The amount stays as read, so the caller can see it: 9 with 1000 at level 1 keeps 1000 and
      // is marked, where RuleParseClamped gives 960.
      if (OutOfRange(rule, g, lo, hi)) g.status = kSf2GeneratorOutOfRange;
      break;
    case RuleDefault:
      g.status = kSf2Valid;
      g.amount = rule.def;
      g.amount2 = rule.kind == RuleKind::Range ? 127 : 0;
      break;
    case RuleParseClamped:
      Read(rule, g, raw);
      if (rule.kind != RuleKind::Index) Clamp(rule, g, lo, hi); // indexes are read unchecked
      g.status = kSf2Valid;
      break;
    case RuleClamp:
      Clamp(rule, g, lo, hi);
      g.status = kSf2Valid;
      break;
    case RuleMaximum:
      // Takes the absolute hi at both levels, not the bounds worked out above.
      g.amount = rule.kind == RuleKind::Range ? 0 : rule.hi;
      if (rule.kind == RuleKind::StartOffset) g.amount = 32767;
      g.amount2 = 0;
      g.status = kSf2Valid;
      break;
    case RuleMinimum:
      g.amount = rule.minimum;
      g.amount2 = 0;
      g.status = kSf2Valid;
      break;
    case RuleRelativeClamp:
      // Uses the offset bounds whatever the level: for 8 at level 1, -2000 stays, where RuleClamp
      // would raise it to 1500.
      g.amount = std::clamp(g.amount, rule.relLo, rule.relHi);
      g.amount2 = 0;
      g.status = kSf2Valid;
      break;
    default: break;
  }
  // These marks come last and override the status set above: a negative amount for 0 parsed at
  // level 0 ends as wrong level, not out of range. A checked parse keeps an unused operator's raw
  // amount.
  if (rule.level == Level::Unused) {
    g.status = kSf2GeneratorUnknown;
    if (action != RuleParseChecked) g.amount = 0;
  } else if (rule.level == Level::Instrument && level == 0) {
    g.status = kSf2GeneratorWrongLevel;
  } else if (rule.level == Level::Preset && level == 1) {
    g.status = kSf2GeneratorWrongLevel;
  }
}

} // namespace

ResultRecord ApplySf2GeneratorRules(CallContext&, Sf2Generator& g, const std::uint8_t* raw, int action,
                                    int level) {
  ApplyRules(g, raw, action, level);
  return InitResultRecord();
}

void ClampSf2Generator(Sf2Generator& generator, int level) { ApplyRules(generator, nullptr, RuleClamp, level); }

namespace {

// What RuleClamp does to an operator's entry at one level, worked out once
// as bounds: the merges clamp every entry of every table they make. An
// unused operator's amount is clamped to 0; the bounds a rule leaves open
// are the type's.
using ClampStep = Sf2ClampBounds;

// Has to match ApplyRules with RuleClamp, amounts and status alike; a change to Clamp, Bounds or
// the level marks there belongs here too.
constexpr ClampStep StepOf(int op, int level) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const Rule rule = RuleOf(op);
  int lo = rule.lo, hi = rule.hi;
  if (level == 0 && rule.kind == RuleKind::Value && rule.level == Level::Both) {
    lo = rule.relLo;
    hi = rule.relHi;
  }
  // Starts open on every side, so an amount2 outside the Range kind passes unchanged.
  ClampStep step{kMin, kMax, kMax, kSf2Valid};
  switch (rule.kind) {
    case RuleKind::StartOffset: step.lo = 0; break;
    case RuleKind::EndOffset: step.hi = 0; break;
    case RuleKind::LoopOffset: case RuleKind::Unused: break;
    case RuleKind::Range: step.hi = step.hi2 = 127; break;
    case RuleKind::Index: case RuleKind::Value: step.lo = lo; step.hi = hi; break;
  }
  if (rule.level == Level::Unused) {
    // Equal bounds force any amount to 0 without a branch of its own in the loop.
    step.lo = step.hi = 0;
    step.status = kSf2GeneratorUnknown;
  } else if ((rule.level == Level::Instrument && level == 0) || (rule.level == Level::Preset && level == 1)) {
    step.status = kSf2GeneratorWrongLevel;
  }
  return step;
}

template <int kLevel>
constexpr std::array<ClampStep, kSf2OperatorCount> kClampSteps = [] {
  std::array<ClampStep, kSf2OperatorCount> steps{};
  for (int op = 0; op < kSf2OperatorCount; ++op) steps[static_cast<std::size_t>(op)] = StepOf(op, kLevel);
  return steps;
}();

void ClampWith(std::span<Sf2Generator> generators, const std::array<ClampStep, kSf2OperatorCount>& steps) {
  for (Sf2Generator& g : generators) {
    if (g.op < 0 || g.op >= kSf2OperatorCount) {
      g.status = kSf2GeneratorUnknown;
      g.amount = 0;
      g.amount2 = 0;
      continue;
    }
    const ClampStep& step = steps[static_cast<std::size_t>(g.op)];
    g.amount = step.Amount(g.amount);
    g.amount2 = step.Amount2(g.amount2);
    g.status = step.status;
  }
}

} // namespace

void ClampSf2Generators(std::span<Sf2Generator> generators, int level) {
  if (level == 0) {
    ClampWith(generators, kClampSteps<0>);
  } else if (level == 1) {
    ClampWith(generators, kClampSteps<1>);
  } else {
    // Any other level has no table; ApplyRules then uses the absolute bounds and marks no wrong
    // level.
    for (Sf2Generator& g : generators) ClampSf2Generator(g, level);
  }
}

// `op` is not checked and must lie in 0..kSf2OperatorCount - 1; a level other than 0 is taken as
// the instrument's.
Sf2ClampBounds Sf2ClampBoundsOf(int op, int level) {
  return (level == 0 ? kClampSteps<0> : kClampSteps<1>)[static_cast<std::size_t>(op)];
}

} // namespace qorv
