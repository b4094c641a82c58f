/*
 * Answers how far a sample can be moved down and up from its own pitch, in semitones or cents. The
 * range query first fetches the sampler type's record and returns its error with the outputs
 * untouched. For the Emulator III it then holds the rate to the ends of a table or interpolates
 * between two rows; other types use the width of their keyboard. The playback reach uses neither
 * table nor record and computes its limits with logarithms.
 */
#include "catalogue/emu3/emu3_key_zones.h"

#include <cmath>

#include "catalogue/sampler_types.h"

namespace qorv {

namespace {

struct TranspositionRow {
  int rate;
  int up;   // cents
  int down; // cents
};

// The playback rate spans about 4885 Hz to 121940 Hz.
constexpr double kEiiiSlowestPlayback = 4885, kEiiiFastestPlayback = 121940;

// Rates must stay strictly ascending: the row search relies on it, and Interpolate divides by the
// difference of two neighbouring rates.
constexpr TranspositionRow kEiiiTranspositionTable[] = {
    {7000, 4947, 623},   {8000, 4716, 854},   {9000, 4512, 1058},  {10000, 4330, 1241},
    {11000, 4165, 1406}, {12000, 4014, 1556}, {13000, 3875, 1695}, {14000, 3747, 1823},
    {15000, 3628, 1942}, {16000, 3516, 2054}, {17000, 3411, 2159}, {18000, 3312, 2258},
    {19000, 3218, 2352}, {20000, 3130, 2440}, {21000, 3045, 2525}, {22000, 2965, 2605},
    {23000, 2888, 2682}, {24000, 2814, 2756}, {25000, 2743, 2827}, {26000, 2675, 2895},
    {27000, 2610, 2960}, {28000, 2547, 3023}, {29000, 2486, 3084}, {30000, 2428, 3142},
    {31000, 2371, 3199}, {32000, 2316, 3254}, {33000, 2263, 3307}, {33100, 2258, 3313},
    {34000, 2211, 3359}, {35000, 2161, 3409}, {36000, 2112, 3458}, {37000, 2065, 3505},
    {38000, 2019, 3552}, {39000, 1974, 3597}, {40000, 1930, 3640}, {41000, 1887, 3683},
    {42000, 1845, 3725}, {43000, 1805, 3766}, {44000, 1765, 3805}, {44100, 1761, 3809},
    {45000, 1726, 3844}, {46000, 1688, 3882}, {47000, 1651, 3920}, {48000, 1614, 3956},
    {49000, 1578, 3992}, {50000, 1543, 4027},
};

// The cast cuts the fraction off instead of rounding. For 22050 Hz between the rows 22000 and
// 23000, t is 0.05: up is 2961.15 and becomes 2961, down is 2608.85 and becomes 2608.
int Interpolate(int rate, int rate1, int rate2, int value1, int value2) {
  const double t = static_cast<double>(rate - rate1) / static_cast<double>(rate2 - rate1);
  return static_cast<int>(value1 + (value2 - value1) * t);
}

} // namespace

ResultRecord GetEiiiTranspositionRange(CallContext& ctx, SamplerType samplerType, int unit, int sampleRate,
                                       int* downRange, int* upRange) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  const int rate = sampleRate == -1 ? 22050 : sampleRate;

  int up = 0;
  int down = 0;
  if (samplerType == kSamplerEmulatorIII) {
    constexpr int rows = static_cast<int>(sizeof kEiiiTranspositionTable /
                                          sizeof kEiiiTranspositionTable[0]);
    const TranspositionRow& first = kEiiiTranspositionTable[0];
    const TranspositionRow& last = kEiiiTranspositionTable[rows - 1];
    // In whole numbers this is rate <= first.rate; the loop's strict lower bound would miss the
    // first row's own rate.
    if (rate < first.rate + 1) {
      up = first.up;
      down = first.down;
    } else if (rate >= last.rate) {
      up = last.up;
      down = last.down;
    } else {
      for (int i = 1; i < rows; ++i) {
        const TranspositionRow& a = kEiiiTranspositionTable[i - 1];
        const TranspositionRow& b = kEiiiTranspositionTable[i];
        if (rate > a.rate && rate <= b.rate) {
          up = Interpolate(rate, a.rate, b.rate, a.up, b.up);
          down = Interpolate(rate, a.rate, b.rate, a.down, b.down);
          break;
        }
      }
    }
    // Part semitones are dropped, so 2961 cents give 29 and the range is not overstated.
    if (unit == 0) {
      up /= 100;
      down /= 100;
    }
  } else {
    up = info.HighestKey - info.LowestKey;
    if (unit == 1) up *= 100;
    down = up;
  }
  if (downRange != nullptr) *downRange = down;
  if (upRange != nullptr) *upRange = up;
  return r;
}

// A rate of 0 or less, -1 included, gives 0 both ways, as it has no logarithm. Nothing is clamped:
// a rate below 4885 Hz gives a negative down.
EiiiPlaybackReach GetEiiiPlaybackReach(int sampleRate) {
  if (sampleRate <= 0) return {};
  const double rate = sampleRate;
  return {.down = 1200 * std::log2(rate / kEiiiSlowestPlayback), .up = 1200 * std::log2(kEiiiFastestPlayback / rate)};
}

} // namespace qorv
