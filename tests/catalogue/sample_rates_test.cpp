/*
 * Checks that the sample rate tables convert both ways, code to rate and rate to code, and fall
 * back to one default entry on input they do not hold. Function pointers let one loop drive the
 * families.
 */
#include "catalogue/sample_rates.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv {
namespace {

CallContext ratesCtx;

struct Ladder {
  const char* family;
  int (*rateOf)(CallContext&, int);
  int (*codeOf)(CallContext&, int);
  std::vector<int> rates; // by code
  // An index into rates, not a rate: 4 means 27778 for the Emax, 11 means 44100 for the other two.
  int defaultCode;
};

TEST(SampleRates, LaddersReadBothWaysAndFallBackToTheDefault) {
  // The position is the code, so the rates must not be sorted: the Emax has 39063 after 44100, at
  // code 8.
  const Ladder ladders[] = {
      {"Emax", GetEmaxRate, GetEmaxRateCode, {10000, 15625, 20000, 22050, 27778, 31250, 41667, 44100, 39063}, 4},
      {"Emulator III", GetEiiiRate, GetEiiiRateCode,
       {7000, 10000, 12000, 15250, 18000, 22050, 25000, 27778, 31250, 33333, 39033, 44100, 48000, 50000}, 11},
      {"Akai", GetAkaiRate, GetAkaiRateCode,
       {8000, 10000, 12000, 15250, 18000, 22050, 25000, 27778, 31250, 33333, 39033, 44100, 48000, 50000, 53000,
        57000, 60000, 65540},
       11},
  };
  for (const Ladder& l : ladders) {
    for (int code = 0; code < static_cast<int>(l.rates.size()); ++code) {
      EXPECT_EQ(l.rateOf(ratesCtx, code), l.rates[static_cast<std::size_t>(code)]) << l.family << " " << code;
      EXPECT_EQ(l.codeOf(ratesCtx, l.rates[static_cast<std::size_t>(code)]), code) << l.family << " " << code;
    }
    const int defaultRate = l.rates[static_cast<std::size_t>(l.defaultCode)];
    for (int code : {-1, static_cast<int>(l.rates.size()), 1000})
      EXPECT_EQ(l.rateOf(ratesCtx, code), defaultRate) << l.family << " " << code;
    for (int rate : {0, 12345, -44100}) EXPECT_EQ(l.codeOf(ratesCtx, rate), l.defaultCode) << l.family << " " << rate;
  }
  // The table rate of code 8 is 39063; without this extra match 39000 would fall back to code 4.
  EXPECT_EQ(GetEmaxRateCode(ratesCtx, 39000), 8); // older files round the rate down
}

} // namespace
} // namespace qorv
