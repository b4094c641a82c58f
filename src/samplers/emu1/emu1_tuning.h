// The tuning words of an Emulator I multi-sample sound: one per key 15..39,
// a 10-bit pitch value (608 the sample's own pitch) and a group code; the
// tuning limits of each key-area count and what a key area can reach.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/tuning_ranges.h"

namespace qorv {

inline constexpr int kEmuIPitchOwn = 608;

// Cents of a pitch value, rounded halves away from zero.
int EmuICentsOfPitch(int value);
// The pitch value `semitones` above `value`.
int ComputeEmuITuningValue(int value, double semitones);
// The limits in cents of a key-area count (0 and 0 for counts without a table row).
void GetEmuITuningLimits(int count, int* lowest, int* highest);

// A key's tuning in cents and the limits of its key-area count.
struct EmuIKeyTuning {
  int cents = 0;
  int lowest = 0;
  int highest = 0;
};
// Always sets the limits of the count; mode 1 also reads the cents of the
// key's area from the table (the word of the area's original key), and only
// then and when it succeeds sets cents. Key 39 belongs to the last area; any
// other key outside the areas is 1136 'F'.
ResultRecord GetEmuIKeyTuning(CallContext& ctx, int mode, int key, int count, std::span<const std::uint8_t> table,
                              EmuIKeyTuning& tuning);
// A key of an area with the limits in cents around it.
struct EmuIKeyAreaTuning {
  int key = 0;
  int lowest = 0;
  int highest = 0;
};
// Mode 0 the area's original key and the limits; 1 the key moved down by the
// lowest limit's whole hundreds; 2 up by the highest's. Always sets the whole
// tuning.
ResultRecord GetEmuIKeyAreaTuning(CallContext& ctx, int area, int count, int mode, EmuIKeyAreaTuning& tuning);
// What a key area allows when its sample's root key is given: 1276 'F' for a
// range that is no Emulator I key area. Always sets the default tuning 0 and
// step 1; lowest and highest only when it succeeds.
ResultRecord GetEmuITuningRange(CallContext& ctx, int limitFlag, int lowKey, int highKey, int rootKey,
                                FamilyTuningRange& range);
// The reachable keys and the original key of a key area (upper sound's keys
// raised by 24).
struct EmuIKeyAreaReach {
  int lowestReach = 0;
  int highestReach = 0;
  int originalKey = 0;
};
// Sets the whole reach unless it fails: 1283 'F' for a range that is no
// Emulator I key area.
ResultRecord CheckEmuIKeyAreaForTarget(CallContext& ctx, int lowKey, int highKey, EmuIKeyAreaReach& reach);
// The wanted tuning of a root key seen from the area's original key (raw)
// and held to the limits (fitted); inRange 1 when it needed no holding.
struct EmuIKeyTuningFit {
  int originalKey = 0;
  int fitted = 0;
  int raw = 0;
  int inRange = 0;
};
// Always sets the whole fit.
ResultRecord FitEmuIKeyTuning(CallContext& ctx, int count, int area, int upper, int rootKey, int wanted,
                              EmuIKeyTuningFit& fit);
// What an area's original key plays for a root key's tuning: with resample
// 1, a tuning beyond the area's limits is reached by resampling its sample by
// whole semitones (semitones above its own pitch), leaving -50..50 cents to
// the tuning words; with resample 0, or within the limits, the tuning is held
// to the limits as FitEmuIKeyTuning holds it. inRange 0 when it was held.
struct EmuIAreaPitch {
  int originalKey = 0;
  int semitones = 0;
  int fitted = 0;
  int inRange = 0;
};
// Always sets the whole pitch.
ResultRecord FitEmuIAreaPitch(CallContext& ctx, int count, int area, int rootKey, int wanted, int resample,
                              EmuIAreaPitch& pitch);
// cents = 100 * -shift + remainder with the remainder in -50..50.
ResultRecord SplitCentsToSemitones(CallContext& ctx, int cents, int* remainder, int* shift);
// The words of area `area` of `count` areas for a tuning in cents, from the
// area's lowest key (the last area up to key 39) into the buffer.
ResultRecord WriteEmuIKeyTuning(CallContext& ctx, int count, int area, int cents, std::span<std::uint8_t> out,
                                int* bytesWritten);
// How far the words WriteEmuIKeyTuning writes for the tuning play the
// area's keys from the tuning a semitone a key, in cents, the most below
// (negative) and above: the steps of the pitch values.
struct EmuIKeyCentsSpan {
  double below = 0, above = 0;
};
EmuIKeyCentsSpan EmuIAreaKeysCentsOff(CallContext& ctx, int count, int area, int cents);
// The same for one key of the area.
double EmuIAreaKeyCentsOff(CallContext& ctx, int count, int area, int cents, int key);

} // namespace qorv
