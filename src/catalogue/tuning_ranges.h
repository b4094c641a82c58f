// Tuning limits of the families whose tuning depends on the key range, and
// the roots a family allows a key area.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// A family's tuning range in cents with its default and step (1 any cents,
// 100 whole semitones).
struct FamilyTuningRange {
  int lowest = 0;
  int highest = 0;
  int defaultTuning = 0;
  int step = 1;
};

// The roots a family allows a key area: the lowest, the highest and the
// middle one, which is preferred; found 0 when a mode finds none.
struct FamilyKeyAreaRoots {
  int lowestRoot = 0;
  int highestRoot = 0;
  int middleRoot = 0;
  int found = 0;
};

// A family's original key for a key area by mode, with the tuning range left
// at that key; found 0 when no key fits. A choice sets the whole record
// unless it fails before it has a key.
struct FamilyOriginalKey {
  int originalKey = 0;
  int lowestTuning = 0;
  int highestTuning = 0;
  int found = 0;
};

// Narrows a key area's tuning range (cents) so that transposition stays within
// what the family plays (Emulator III and SP-12); other types keep the given
// limits.
ResultRecord ClampTuningRange(CallContext& ctx, SamplerType samplerType, int lowKey, int highKey,
                              int originalKey, int sampleRate, int lowestTuning, int highestTuning,
                              int* lowestOut, int* highestOut);

// 1 for the families whose tuning range depends on the original key (3, 6, 9).
int IsTuningRangeFamily(CallContext& ctx, SamplerType samplerType);

// Tuning limits in cents: -1600, 1500, default 0, step 100. With keyAreaFlag 1
// the limits are narrowed so that the area's keys stay within the span from
// the root. Sets the whole range, also when the narrowing fails (then the
// plain limits).
ResultRecord GetSp12TuningRange(CallContext& ctx, int keyAreaFlag, int lowKey, int highKey,
                                int rootKey, FamilyTuningRange& range);

// The root key of the area lowKey..highKey in root mode 0 (nearest the
// middle), 1 (lowest) or 2 (highest), and the tuning limits (cents) left at
// that root; found 0 when no root keeps the keys within the transposition
// span.
ResultRecord ChooseSp12KeyAreaRoot(CallContext& ctx, int lowKey, int highKey, int rootMode, FamilyOriginalKey& root);

// The lowest, highest and middle possible roots of an area; found 0 when any
// mode finds none. On failure only found is set, the roots stay as given.
ResultRecord CheckSp12KeyArea(CallContext& ctx, int lowKey, int highKey, FamilyKeyAreaRoots& roots);

} // namespace qorv
