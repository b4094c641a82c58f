#include "samplers/sf2/sf2_units.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "catalogue/text_utils.h"
#include "samplers/sf2/sf2_generator_rules.h"

namespace qorv {
namespace {

enum class Unit { None, Cutoff, Time, LfoFrequency };

Unit UnitOf(int op) {
  switch (op) {
    case 8: return Unit::Cutoff;
    case 21: case 23: case 25: case 26: case 27: case 28: case 30: case 33: case 34: case 35: case 36: case 38:
      return Unit::Time;
    case 22: case 24: return Unit::LfoFrequency;
    default: return Unit::None;
  }
}

int InstrumentUnits(Unit unit, double c) {
  switch (unit) {
    case Unit::Cutoff: return RoundToNearest(440.0 * std::pow(2.0, (c / 100.0 - 69.0) / 12.0));
    case Unit::Time: return RoundToNearest(1000.0 * std::pow(2.0, c / 1200.0));
    case Unit::LfoFrequency: return RoundToNearest(440000.0 * std::pow(2.0, (c / 100.0 - 69.0) / 12.0));
    case Unit::None: break;
  }
  return static_cast<int>(c);
}

// The instrument level's conversions of a unit's amounts from the lowest to
// the highest its operators are clamped to, worked out once: a translation
// converts a dozen entries of every voice, and each conversion is a power.
struct UnitTable {
  int lowest = 0;
  std::vector<std::int32_t> units; // by amount - lowest
};

const std::array<UnitTable, 4>& UnitTables() {
  static const std::array<UnitTable, 4> kTables = [] {
    std::array<UnitTable, 4> tables{};
    std::array<std::pair<int, int>, 4> spans{};
    spans.fill({std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
    for (int op = 0; op < kSf2OperatorCount; ++op) {
      const Unit unit = UnitOf(op);
      if (unit == Unit::None) continue;
      const Sf2ClampBounds b = Sf2ClampBoundsOf(op, 1);
      auto& [lo, hi] = spans[static_cast<std::size_t>(unit)];
      lo = std::min(lo, b.lo);
      hi = std::max(hi, b.hi);
    }
    for (std::size_t u = 0; u < tables.size(); ++u) {
      const auto [lo, hi] = spans[u];
      if (lo > hi) continue;
      tables[u].lowest = lo;
      for (int amount = lo; amount <= hi; ++amount)
        tables[u].units.push_back(InstrumentUnits(static_cast<Unit>(u), amount));
    }
    return tables;
  }();
  return kTables;
}

// An amount outside its unit's table (of a table that was not clamped) is
// worked out on its own.
int TableInstrumentUnits(Unit unit, int amount) {
  const UnitTable& table = UnitTables()[static_cast<std::size_t>(unit)];
  const std::int64_t at = std::int64_t{amount} - table.lowest;
  if (at >= 0 && at < static_cast<std::int64_t>(table.units.size())) return table.units[static_cast<std::size_t>(at)];
  return InstrumentUnits(unit, amount);
}

// Each operator's unit with its table, found by the operator alone: the
// voices of a large bank convert about a million entries, and finding the
// unit by a switch and then its table cost more than the conversion.
struct OperatorUnits {
  Unit unit = Unit::None;
  int lowest = 0;
  const std::int32_t* units = nullptr;
  std::int64_t count = 0;
};

[[gnu::noinline, gnu::cold]] const OperatorUnits* MakeOperatorUnitTables() {
  static const std::array<OperatorUnits, kSf2OperatorCount> kOperators = [] {
    std::array<OperatorUnits, kSf2OperatorCount> operators{};
    for (int op = 0; op < kSf2OperatorCount; ++op) {
      const Unit unit = UnitOf(op);
      const UnitTable& table = UnitTables()[static_cast<std::size_t>(unit)];
      operators[static_cast<std::size_t>(op)] = {unit, table.lowest, table.units.data(),
                                                 static_cast<std::int64_t>(table.units.size())};
    }
    return operators;
  }();
  return kOperators.data();
}

// The tables once made: read without a guard, so that a conversion calls
// nothing and saves no register (the guarded static made every conversion
// save and restore those its first call needs).
std::atomic<const OperatorUnits*> g_operatorUnits{nullptr};

const OperatorUnits* OperatorUnitTables() {
  const OperatorUnits* tables = g_operatorUnits.load(std::memory_order_acquire);
  if (tables == nullptr) [[unlikely]] {
    tables = MakeOperatorUnitTables();
    g_operatorUnits.store(tables, std::memory_order_release);
  }
  return tables;
}

} // namespace

ResultRecord ConvertSf2GeneratorToUnits(CallContext&, Sf2Generator& e, char level) {
  const Unit unit = UnitOf(e.op);
  if (unit == Unit::None) return InitResultRecord();
  const double c = e.amount;
  if (level == 'I') {
    e.amount = TableInstrumentUnits(unit, e.amount);
    return InitResultRecord();
  }
  const double ratio = std::pow(2.0, c / 1200.0);
  e.value = unit == Unit::LfoFrequency ? 1000.0 * ratio : ratio;
  e.amount = RoundToNearest(e.value);
  return InitResultRecord();
}

std::int32_t Sf2InstrumentAmountInUnits(const Sf2Generator& entry) { return Sf2InstrumentUnitsOf(entry.op, entry.amount); }

namespace {
[[gnu::noinline, gnu::cold]] std::int32_t UnitsPastTable(Unit unit, std::int32_t amount) {
  return InstrumentUnits(unit, amount);
}
} // namespace

std::int32_t Sf2InstrumentUnitsOf(std::int32_t op, std::int32_t amount) {
  if (op < 0 || op >= kSf2OperatorCount) return amount; // of no unit
  const OperatorUnits& o = OperatorUnitTables()[op];
  if (o.unit == Unit::None) return amount;
  const std::int64_t at = std::int64_t{amount} - o.lowest;
  if (at >= 0 && at < o.count) [[likely]]
    return o.units[at];
  return UnitsPastTable(o.unit, amount);
}

ResultRecord ConvertSf2GeneratorFromUnits(CallContext& ctx, Sf2Generator& e, char level) {
  const Unit unit = UnitOf(e.op);
  if (unit == Unit::None) return InitResultRecord();
  const double x = level == 'I' ? static_cast<double>(e.amount) : e.value;
  if (!(x > 0.0)) {
    Sf2Generator lowest = e;
    (void)ApplySf2GeneratorRules(ctx, lowest, nullptr, RuleMinimum, 1); // never fails
    e.amount = lowest.amount;
    return InitResultRecord();
  }
  if (level == 'I') {
    switch (unit) {
      case Unit::Cutoff: e.amount = RoundToNearest((std::log2(x / 440.0) * 12.0 + 69.0) * 100.0); break;
      case Unit::Time: e.amount = RoundToNearest(std::log2(x / 1000.0) * 1200.0); break;
      case Unit::LfoFrequency: e.amount = RoundToNearest((std::log2(x / 440000.0) * 12.0 + 69.0) * 100.0); break;
      case Unit::None: break;
    }
    return InitResultRecord();
  }
  e.amount = RoundToNearest(std::log2(unit == Unit::LfoFrequency ? x / 1000.0 : x) * 1200.0);
  return InitResultRecord();
}

ResultRecord EncodeSf2ModulatorSource(CallContext&, const Sf2ModSource& s, std::uint8_t* low, std::uint8_t* high) {
  if (low != nullptr) *low = static_cast<std::uint8_t>(s.midiCc * 128 + s.index);
  if (high != nullptr) *high = static_cast<std::uint8_t>(s.curve * 4 + s.polarity * 2 + s.direction);
  return InitResultRecord();
}

ResultRecord BuildSf2Modulator(CallContext& ctx, Sf2Modulator& m, int number, int destination, int amount,
                               int index, int curve, int polarity, int direction, int midiCc) {
  m.number = number;
  m.status = kSf2Valid;
  m.source = Sf2ModSource{};
  m.source.index = index;
  m.source.curve = curve;
  m.source.polarity = polarity;
  m.source.direction = direction;
  m.source.midiCc = midiCc;
  std::uint8_t low = 0;
  std::uint8_t high = 0;
  (void)EncodeSf2ModulatorSource(ctx, m.source, &low, &high); // never fails
  m.source.rawLow = low;
  m.source.rawHigh = high;
  m.destination = static_cast<std::uint16_t>(destination);
  m.amount = amount;
  m.amountSource = Sf2ModSource{};
  m.transform = Sf2ModSource{};
  return InitResultRecord();
}

} // namespace qorv
