/*
 * Converts between cents, 10-bit pitch values and the 16-bit tuning words of a multi-sample sound,
 * and works out which tunings a key area can take. The pitch scale is logarithmic below a fixed
 * top, so each semitone divides the distance to the top by the same factor. Root keys and wanted
 * tunings are first restated as cents on the area's original key, then held to the limits of the
 * key-area count. WriteEmuIKeyTuning spreads that one tuning over the area's keys, and the
 * cents-off functions repeat its arithmetic to measure the rounding.
 */
#include "samplers/emu1/emu1_tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/helpers.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "samplers/emu1/emu1_layout.h"

namespace qorv {

namespace {

// The scale's constants, as the sampler's own tables were made.
constexpr double kTop = 1023.31;
// The distance from the top to the sample's own pitch: 1023.31 - 608 = 415.31, so value 608 plays
// 0 cents.
constexpr double kSpan = 415.31;
constexpr double kSemitone = 1.059463;

// Group code by key-area count and key group (key - 15) / 4.
int GroupCode(int count, int group) {
  static const int kOne[7] = {5, 4, 3, 2, 1, 0, 0};
  static const int kTwo[7] = {2, 1, 0, 2, 1, 0, 0};
  static const int kThree[7] = {1, 0, 1, 0, 1, 0, 0};
  if (group < 0 || group > 6) return 0;
  switch (count) {
  case 1: return kOne[group];
  case 2: return kTwo[group];
  case 3: return kThree[group];
  default: return 0;
  }
}

void SetTuningOut(int* out, int value) {
  if (out != nullptr) *out = value;
}

// The cents a pitch value plays, unrounded (EmuICentsOfPitch).
double ExactCentsOfPitch(int value) { return -1200.0 * std::log2((kTop - static_cast<double>(value)) / kSpan); }

// The pitch value of key k of an area whose original key plays `base`.
int KeyPitchValue(int base, int k, int original) {
  return k == original ? base : ComputeEmuITuningValue(base, k - original);
}

} // namespace

// The value must stay below 1023.31 for the logarithm to exist; a 10-bit value, 1023 at most,
// does.
int EmuICentsOfPitch(int value) {
  return RoundHalfAway(-1200.0 * std::log2((kTop - static_cast<double>(value)) / kSpan));
}

// One semitone above 608 leaves 415.31 / 1.059463 = 392.00 to the top, which gives 631; twelve
// semitones halve the distance and give 816.
int ComputeEmuITuningValue(int value, double semitones) {
  return RoundHalfAway(kTop - (kTop - static_cast<double>(value)) / std::pow(kSemitone, semitones));
}

void GetEmuITuningLimits(int count, int* lowest, int* highest) {
  int lo = 0, hi = 0;
  switch (count) {
  case 1: lo = -118, hi = 117; break;
  case 2: lo = -164, hi = 153; break;
  case 3: lo = -194, hi = 181; break;
  case 4: lo = -201, hi = 195; break;
  case 6: lo = -213, hi = 209; break;
  default: break;
  }
  SetTuningOut(lowest, lo);
  SetTuningOut(highest, hi);
}

ResultRecord GetEmuIKeyTuning(CallContext& ctx, int mode, int key, int count, std::span<const std::uint8_t> table,
                              EmuIKeyTuning& tuning) {
  GetEmuITuningLimits(count, &tuning.lowest, &tuning.highest);
  if (mode != 1) return InitResultRecord();
  int area = 0;
  for (int a = 1; a <= count && area == 0; ++a)
    if (key >= GetEmuIKeyArea(ctx, count, a, kEmuIFieldLowKey) && key <= GetEmuIKeyArea(ctx, count, a, kEmuIFieldHighKey))
      area = a;
  // The areas end one key below the table's last word, so that key is assigned to the last area by
  // hand.
  if (area == 0 && key == kEmuIKeyAboveLastArea) area = count;
  const int original = GetEmuIKeyArea(ctx, count, area, kEmuIFieldOriginalKey);
  // A count without a table row has no original key: nothing to read.
  if (area == 0 || original < kEmuILowestKey)
    return MakeResult(1136, 'F', Format("Key number for getting tuning information is out of range (%d)", key));
  ByteReader in(table);
  // The table starts at the lowest key with two bytes a key, so original key 25 is read from byte
  // 20. The mask below drops the group code and the other high bits.
  const int word = in.GetLe16(static_cast<std::size_t>(2 * (original - kEmuILowestKey)));
  tuning.cents = EmuICentsOfPitch(word & 0x3FF);
  return InitResultRecord();
}

// Whole semitones of the limit move the key and the rest stays as the limit. With one area, lowest
// -118 in mode 1 gives one key down and -18, while in mode 2 highest 117 gives one key up and 17;
// the other limit is left as it is.
ResultRecord GetEmuIKeyAreaTuning(CallContext& ctx, int area, int count, int mode, EmuIKeyAreaTuning& tuning) {
  int k = GetEmuIKeyArea(ctx, count, area, kEmuIFieldOriginalKey);
  int lo = 0, hi = 0;
  GetEmuITuningLimits(count, &lo, &hi);
  if (mode == 1) {
    k -= std::abs(lo) / 100;
    lo = -(std::abs(lo) % 100);
  } else if (mode == 2) {
    k += hi / 100;
    hi = hi % 100;
  }
  tuning = {.key = k, .lowest = lo, .highest = hi};
  return InitResultRecord();
}

ResultRecord GetEmuITuningRange(CallContext& ctx, int limitFlag, int lowKey, int highKey, int rootKey,
                                FamilyTuningRange& range) {
  range.defaultTuning = 0;
  range.step = 1;
  EmuIKeyAreaSplit split;
  (void)FindEmuIKeyAreaSplit(ctx, lowKey, highKey, split); // never fails
  if (split.found == 0)
    return MakeResult(1276, 'F', Format("Key area %d - %d not allowed in Emulator-I", lowKey, highKey));
  // The semitones from the area's original key up to the root key, after an upper sound's keys are
  // brought down to the lower sound's numbers. Each one takes 100 cents off both limits: with four
  // areas and a root 2 above, -201..195 becomes -401..-5, and limitFlag 1 narrows that to -50..-5.
  const int d =
      rootKey - kEmuIUpperShift * split.upper - GetEmuIKeyArea(ctx, split.count, split.area, kEmuIFieldOriginalKey);
  int lo = 0, hi = 0;
  GetEmuITuningLimits(split.count, &lo, &hi);
  lo -= 100 * d;
  hi -= 100 * d;
  if (limitFlag == 1) {
    lo = std::clamp(lo, -50, 50);
    hi = std::clamp(hi, -50, 50);
  }
  range.lowest = lo;
  range.highest = hi;
  return InitResultRecord();
}

ResultRecord CheckEmuIKeyAreaForTarget(CallContext& ctx, int lowKey, int highKey, EmuIKeyAreaReach& reach) {
  EmuIKeyAreaSplit split;
  (void)FindEmuIKeyAreaSplit(ctx, lowKey, highKey, split); // never fails
  if (split.found == 0)
    return MakeResult(1283, 'F', Format("Key area %d - %d not allowed in Emulator-I", lowKey, highKey));
  EmuIKeyAreaTuning down, up, original;
  (void)GetEmuIKeyAreaTuning(ctx, split.area, split.count, 1, down); // never fails
  (void)GetEmuIKeyAreaTuning(ctx, split.area, split.count, 2, up);
  (void)GetEmuIKeyAreaTuning(ctx, split.area, split.count, 0, original);
  // The areas are worked out in the lower sound's key numbers; the shift is added back so that all
  // three keys are in the caller's range.
  const int shift = kEmuIUpperShift * split.upper;
  reach = {.lowestReach = down.key + shift, .highestReach = up.key + shift, .originalKey = original.key + shift};
  return InitResultRecord();
}

ResultRecord FitEmuIKeyTuning(CallContext& ctx, int count, int area, int upper, int rootKey, int wanted,
                              EmuIKeyTuningFit& fit) {
  const int original = GetEmuIKeyArea(ctx, count, area, kEmuIFieldOriginalKey);
  // A root key one semitone above the original with a wanted tuning of 0 gives -100, since the
  // original key must then play a semitone lower.
  const int r = wanted - 100 * (rootKey - kEmuIUpperShift * upper - original);
  int lo = 0, hi = 0;
  GetEmuITuningLimits(count, &lo, &hi);
  fit = {.originalKey = original,
         .fitted = std::clamp(r, lo, hi),
         .raw = r,
         .inRange = r >= lo && r <= hi ? 1 : 0};
  return InitResultRecord();
}

// Division truncates towards zero, so the remainder has the sign of cents and both sides need a
// correction. 270 splits into 2 and 70, then becomes 3 and -30, giving shift -3; 150 keeps its
// remainder of 50.
ResultRecord SplitCentsToSemitones(CallContext&, int cents, int* remainder, int* shift) {
  int s = cents / 100;
  int r = cents % 100;
  if (r < -50) {
    r += 100;
    s -= 1;
  } else if (r > 50) {
    r -= 100;
    s += 1;
  }
  SetTuningOut(remainder, r);
  SetTuningOut(shift, -s);
  return InitResultRecord();
}

// The upper flag is passed as 0, so rootKey must already be in the lower sound's key numbers. The
// held result is stored first and replaced only when resampling is allowed and needed.
ResultRecord FitEmuIAreaPitch(CallContext& ctx, int count, int area, int rootKey, int wanted, int resample,
                              EmuIAreaPitch& pitch) {
  EmuIKeyTuningFit fit;
  ResultRecord r = FitEmuIKeyTuning(ctx, count, area, 0, rootKey, wanted, fit);
  pitch = {.originalKey = fit.originalKey, .semitones = 0, .fitted = fit.fitted, .inRange = fit.inRange};
  if (!r.ok() || fit.inRange == 1 || resample != 1) return r;
  int remainder = 0, shift = 0;
  r = SplitCentsToSemitones(ctx, fit.raw, &remainder, &shift);
  // With one area a raw tuning of 270 exceeds 117, so the sample is raised 3 semitones and the
  // words keep -30. A remainder of -50..50 fits the limits of every count that has a row, hence
  // inRange 1.
  if (r.ok()) pitch = {.originalKey = fit.originalKey, .semitones = -shift, .fitted = remainder, .inRange = 1};
  return r;
}

ResultRecord WriteEmuIKeyTuning(CallContext& ctx, int count, int area, int cents, std::span<std::uint8_t> out,
                                int* bytesWritten) {
  // Set first, so an area that does not exist and a buffer that is too small both report 0 bytes.
  SetTuningOut(bytesWritten, 0);
  const int low = GetEmuIKeyArea(ctx, count, area, kEmuIFieldLowKey);
  int high = GetEmuIKeyArea(ctx, count, area, kEmuIFieldHighKey);
  const int original = GetEmuIKeyArea(ctx, count, area, kEmuIFieldOriginalKey);
  // The last area also fills the word of the key above it, which GetEmuIKeyTuning assigns to that
  // area.
  if (area == count) ++high;
  if (low < kEmuILowestKey) return InitResultRecord(); // no such area: no words
  int lo = 0, hi = 0;
  GetEmuITuningLimits(count, &lo, &hi);
  const int t = std::clamp(cents, lo, hi);
  const int base = ComputeEmuITuningValue(kEmuIPitchOwn, t / 100.0);
  ByteWriter w(out);
  for (int k = low; k <= high; ++k) {
    const int v = KeyPitchValue(base, k, original);
    // The pitch takes the low ten bits, 2048 is set in every word and the group code starts at bit
    // 13. Pitch 608 on key 27 of a one-area sound has code 2: 608 + 2048 + 16384 = 19040.
    const int word = (v & 0x3FF) + 2048 + 8192 * GroupCode(count, (k - kEmuILowestKey) / 4);
    // Positions count from the area's own lowest key, not from key 15, so the caller must pass the
    // buffer from that key's word on.
    w.PutLe16(static_cast<std::size_t>(2 * (k - low)), static_cast<std::uint16_t>(word));
  }
  if (w.overrun())
    return MakeResult(kEmuITuningWordsDoNotFit, Format(kEmuITuningWordsDoNotFitText, area));
  SetTuningOut(bytesWritten, 2 * (high - low + 1));
  return InitResultRecord();
}

// The span starts at 0 and 0, so below is never positive and above never negative, and an area
// that does not exist gives both as 0. The keys must be the same as those WriteEmuIKeyTuning
// writes, the extra last one included.
EmuIKeyCentsSpan EmuIAreaKeysCentsOff(CallContext& ctx, int count, int area, int cents) {
  EmuIKeyCentsSpan span;
  const int low = GetEmuIKeyArea(ctx, count, area, kEmuIFieldLowKey);
  int high = GetEmuIKeyArea(ctx, count, area, kEmuIFieldHighKey);
  if (area == count) ++high;
  if (low < kEmuILowestKey) return span;
  for (int k = low; k <= high; ++k) {
    const double off = EmuIAreaKeyCentsOff(ctx, count, area, cents, k);
    span.below = std::min(span.below, off);
    span.above = std::max(span.above, off);
  }
  return span;
}

double EmuIAreaKeyCentsOff(CallContext& ctx, int count, int area, int cents, int key) {
  const int original = GetEmuIKeyArea(ctx, count, area, kEmuIFieldOriginalKey);
  int lo = 0, hi = 0;
  GetEmuITuningLimits(count, &lo, &hi);
  const int t = std::clamp(cents, lo, hi);
  const int base = ComputeEmuITuningValue(kEmuIPitchOwn, t / 100.0);
  return ExactCentsOfPitch(KeyPitchValue(base, key, original)) - t - 100.0 * (key - original);
}

} // namespace qorv
