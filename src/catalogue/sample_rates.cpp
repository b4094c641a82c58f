#include "catalogue/sample_rates.h"

#include <cstddef>
#include <span>

namespace qorv {

namespace {

// One ladder per family, read both ways: rate of a code and code of a rate.
// A code or rate outside the ladder gives the family's default entry.
struct RateLadder {
  std::span<const int> rates; // indexed by code; 0 marks a code without a rate
  int defaultCode;
};

constexpr int kEmaxRates[] = {10000, 15625, 20000, 22050, 27778, 31250, 41667, 44100, 39063};
constexpr int kEiiiRates[] = {7000,  10000, 12000, 15250, 18000, 22050, 25000,
                              27778, 31250, 33333, 39033, 44100, 48000, 50000};
constexpr int kAkaiRates[] = {8000,  10000, 12000, 15250, 18000, 22050, 25000, 27778, 31250,
                              33333, 39033, 44100, 48000, 50000, 53000, 57000, 60000, 65540};

constexpr RateLadder kEmax{kEmaxRates, 4};
constexpr RateLadder kEiii{kEiiiRates, 11};
constexpr RateLadder kAkai{kAkaiRates, 11};

int RateOfCode(const RateLadder& ladder, int code) {
  if (code < 0 || code >= static_cast<int>(ladder.rates.size())) code = ladder.defaultCode;
  return ladder.rates[static_cast<std::size_t>(code)];
}

int CodeOfRate(const RateLadder& ladder, int rate) {
  for (std::size_t code = 0; code < ladder.rates.size(); ++code)
    if (ladder.rates[code] == rate) return static_cast<int>(code);
  return ladder.defaultCode;
}

} // namespace

int GetEmaxRate(CallContext&, int code) { return RateOfCode(kEmax, code); }

int GetEmaxRateCode(CallContext&, int rate) {
  // Older files round the highest rate down.
  if (rate == 39000) rate = 39063;
  return CodeOfRate(kEmax, rate);
}

int GetEiiiRate(CallContext&, int code) { return RateOfCode(kEiii, code); }
int GetEiiiRateCode(CallContext&, int rate) { return CodeOfRate(kEiii, rate); }

int GetAkaiRate(CallContext&, int code) { return RateOfCode(kAkai, code); }
int GetAkaiRateCode(CallContext&, int rate) { return CodeOfRate(kAkai, rate); }

int GetEiiRate(CallContext&, int) { return 27778; }
int GetEiiRateCode(CallContext&, int) { return 0; }
int GetEiRate(CallContext&, int) { return 27778; }
int GetEiRateCode(CallContext&, int) { return 0; }

int GetSf2Rate(CallContext&, int) { return -1; }
int GetSf2RateCode(CallContext&, int) { return -1; }

int GetSp12RateOfCode(CallContext&, int) { return 26040; }
int GetSp12CodeOfRate(CallContext&, int) { return 0; }

} // namespace qorv
