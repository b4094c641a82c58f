/*
 * Translates sampler family numbers through fixed tables and switches, and adds integer helpers
 * and the search for a zone's root key. The lookups keep no state; input without a counterpart
 * gives -1 or comes back unchanged, and several report this through an optional found or ok
 * pointer. ChooseZoneRootKey first searches outward from the middle of the zone, then modes 1 and
 * 2 may replace that key by the lowest or highest fitting one.
 */
#include "catalogue/code_maps.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/sampler_types.h"


namespace qorv {

ResultRecord MapImageSubtype(CallContext&, int direction, SamplerType samplerType, int subtype, int* out) {
  int mapped = subtype;
  if (samplerType == kSamplerEmulatorI) {
    // Direction 0 folds 1, 2 and 3 into 1, so the way back cannot restore them: 3 becomes 1 and
    // returns as 1.
    if (direction == 0)
      mapped = subtype == 0 ? 0 : (subtype >= 1 && subtype <= 3) ? 1 : subtype == 4 ? 2 : -1;
    else
      mapped = subtype == 0 ? 0 : subtype == 1 ? 1 : subtype == 2 ? 4 : -1;
  }
  // Written before the check, so a failed call leaves -1 in *out.
  if (out != nullptr) *out = mapped;
  if (mapped == -1)
    return MakeResult(kImageSubTypeUnsupported,
                      Format(kImageSubTypeUnsupportedText, subtype,
                             samplerType.value()));
  return InitResultRecord();
}

namespace {

void SetFound(int* found, int value) {
  if (found != nullptr) *found = value;
}

// The entry of a table by partition type; the default outside 0..3.

// (bank sampler code, sampler type)
constexpr int kSamplerCodePairs[][2] = {{0, 0}, {1, 1}, {2, 7}, {3, 3}, {4, 4},
                                        {5, 2}, {6, 6}, {7, 5}, {8, 9}, {9, 10}};

// Menu order of the sampler families.
constexpr int kMenuSamplerTypes[] = {kSamplerEmaxI,      kSamplerEmaxII,      kSamplerAkai,        kSamplerEmulatorI,
                                      kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX};

} // namespace

int TranslateSamplerCode(CallContext&, int value, int direction) {
  // Neither column repeats a value, so the directions undo each other for listed numbers: code 2
  // gives type 7, and type 7 gives code 2. A direction other than 0 or 1 matches nothing and
  // returns the value.
  for (const auto& pair : kSamplerCodePairs) {
    if (direction == 0 && pair[0] == value) return pair[1];
    if (direction == 1 && pair[1] == value) return pair[0];
  }
  return value;
}

SamplerType SamplerTypeOfCode(CallContext& ctx, int code) { return SamplerType{TranslateSamplerCode(ctx, code, 0)}; }

SamplerType MapBankKindToSamplerType(CallContext&, int value, int direction, int subIndex, int* found) {
  // Assumed found, so that each matching case can return directly; only the fall-through at the
  // end takes it back.
  SetFound(found, 1);
  if (direction == 0) {
    switch (value) {
      case 0: return subIndex == 1 ? kSamplerEmaxII : kSamplerEmaxI;
      case 1:
      case 2:
      case 3:
      case 4: return kSamplerAkai;
      case 5: return kSamplerEmulatorIII;
      case 6: return kSamplerEmulatorIIIX;
      case 7: return kSamplerEmulatorII;
      case 8: return kSamplerEsi;
      default: break;
    }
  } else if (direction == 1) {
    // This way the answer is a disk bank kind, carried in the same return.
    switch (value) {
      // Types 0 and 1 share kind 0; direction 0 needs subIndex 1 to tell them apart again.
      case 0:
      case 1: return SamplerType{0};
      case 2: return SamplerType{7};
      case 3: return SamplerType{5};
      case 4: return SamplerType{6};
      case 10: return SamplerType{8};
      // Kinds 1 to 4 read as one type, so subIndex picks among them: 2 gives kind 3, while 9 falls
      // back to kind 1.
      case 7: return SamplerType{(subIndex >= 0 && subIndex <= 3) ? 1 + subIndex : 1};
      default: break;
    }
  }
  SetFound(found, 0);
  return SamplerType{-1};
}

int ConvertSamplerMenuIndex(CallContext&, int value, int reverse, int* found) {
  // The position in the table is the menu index, so reordering its entries changes what an index
  // means.
  constexpr int count = static_cast<int>(sizeof kMenuSamplerTypes / sizeof kMenuSamplerTypes[0]);
  SetFound(found, 1);
  if (reverse == 1) {
    for (int i = 0; i < count; ++i)
      if (kMenuSamplerTypes[i] == value) return i;
  } else if (value >= 0 && value < count) {
    return kMenuSamplerTypes[value];
  }
  SetFound(found, 0);
  return -1;
}

SamplerType GetFamilyBaseSamplerType(CallContext&, SamplerType samplerType, int* found) {
  switch (samplerType) {
    case kSamplerEmaxI:
    case kSamplerEmaxII: SetFound(found, 1); return kSamplerEmaxI;
    case kSamplerEmulatorIII:
    case kSamplerEmulatorIIIX:
    case kSamplerEsi: SetFound(found, 1); return kSamplerEmulatorIII;
    default: SetFound(found, 0); return samplerType;
  }
}

SamplerType GetSiblingSamplerType(CallContext&, SamplerType samplerType, int mode, int* found) {
  switch (samplerType) {
    case kSamplerEmaxI: SetFound(found, 1); return kSamplerEmaxII;
    case kSamplerEmaxII: SetFound(found, 1); return kSamplerEmaxI;
    case kSamplerEmulatorIII:
    case kSamplerEmulatorIIIX:
    case kSamplerEsi:
      if (mode > 1) break; // no sibling of that kind
      SetFound(found, 1);
      // Not its own inverse: the III goes to the ESI, but the ESI goes back to the IIIX.
      if (mode == 1) return samplerType == kSamplerEsi ? kSamplerEmulatorIIIX : kSamplerEsi;
      return samplerType == kSamplerEmulatorIII ? kSamplerEmulatorIIIX : kSamplerEmulatorIII;
    default: break;
  }
  SetFound(found, 0);
  return samplerType;
}

std::int64_t ToInt64(std::uint32_t value) { return static_cast<std::int64_t>(value); }

std::int32_t IntegerPower(std::int32_t base, std::int32_t exponent) {
  std::uint32_t result = 1;
  // Unsigned multiplication wraps where signed overflow would be undefined: 2 to the power 32
  // gives 0.
  for (std::int32_t i = 0; i < exponent; ++i) result *= static_cast<std::uint32_t>(base);
  return static_cast<std::int32_t>(result);
}

std::uint32_t GreatestCommonDivisor(CallContext&, std::uint32_t a, std::uint32_t b) {
  // A smaller a is swapped on the first turn: 12 and 18 become 18 and 12, then 12 and 6, then 6
  // and 0, giving 6. With b 0 the answer is a, so two zeros give 0.
  while (b != 0) {
    const std::uint32_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

std::uint32_t LeastCommonMultiple(CallContext& ctx, std::uint32_t a, std::uint32_t b) {
  // Also keeps the division below from a divisor of 0, which two zeros would give.
  if (a == 0 || b == 0) return 0;
  // Dividing first keeps the intermediate value small: 12 / 6 * 18 = 36. A multiple beyond 32 bits
  // still wraps.
  return a / GreatestCommonDivisor(ctx, a, b) * b;
}

std::uint64_t BytesToMegabytesRoundedUp(std::uint64_t count) {
  return count / 1048576u + (count % 1048576u != 0 ? 1 : 0);
}

std::uint64_t BytesToKilobytesRoundedUp(std::uint64_t count) {
  return count / 1024u + (count % 1024u != 0 ? 1 : 0);
}

std::uint32_t BytesToKilobytesRoundedUp32(std::uint32_t count) {
  // Testing the remainder avoids adding 1023 first, which would wrap near the 32-bit limit. 1024
  // gives 1 and 1025 gives 2.
  return count / 1024u + (count % 1024u != 0 ? 1 : 0);
}

int IsSameWordPair(CallContext&, std::int32_t a1, std::int32_t a2, std::int32_t b1,
                   std::int32_t b2) {
  return (a1 == b1 && a2 == b2) ? 1 : 0;
}

void ClearWordPair(CallContext&, std::int32_t* pair) {
  if (pair == nullptr) return;
  pair[0] = 0;
  pair[1] = 0;
}

namespace {

// The low key may lie above the root by at most `above` or below it by at most
// `below`; likewise the high key.
bool RootFitsZone(int key, int lowKey, int highKey, int above, int below) {
  // The root may lie outside the zone: with above 24 and below 12, root 40 fits 48..60, whose ends
  // lie 8 and 20 above it.
  const bool lowFits = (key <= lowKey && lowKey - key <= above) ||
                       (key >= lowKey && key - lowKey <= below);
  const bool highFits = (key >= highKey && key - highKey <= below) ||
                        (key <= highKey && highKey - key <= above);
  return lowFits && highFits;
}

bool MiddleCandidateAccepted(int key, int lowestKey, int highestKey, int lo, int hi) {
  if (key < lowestKey || key > highestKey) return false;
  // lo..hi holds every root that satisfies both limits; a single key counts.
  if (hi >= lo) return key >= lo && key <= hi;
  // With hi below lo no root meets both limits, so one that meets either is accepted: up to hi the
  // low key is in reach, from lo on the high key is.
  return !(key > hi && key < lo);
}

} // namespace

ResultRecord ChooseZoneRootKey(CallContext&, int mode, int lowKey, int highKey, int lowestKey,
                               int highestKey, int limitAbove, int limitBelow, int* key,
                               int* fits) {
  // Rounds down: 48..59 gives 53.
  const int middle = (highKey - lowKey) / 2 + lowKey;
  const int lo = highKey - limitAbove;
  const int hi = lowKey + limitBelow;
  const int range = highestKey - lowestKey;

  int result = middle;
  // When highestKey is not above lowestKey, nothing is accepted and the loop does not run, so the
  // plain middle stands.
  bool accepted = highestKey > lowestKey &&
                  MiddleCandidateAccepted(middle, lowestKey, highestKey, lo, hi);
  // At equal distance the key above is tried before the one below. For zone 36..96 on keys 0..127
  // with limits 24 above and 48 below, lo is 72, hi is 84 and the middle 66; the search rejects 67
  // to 71 and 65 to 61, then takes 72.
  for (int i = 1; !accepted && i <= range; ++i) {
    if (MiddleCandidateAccepted(middle + i, lowestKey, highestKey, lo, hi)) {
      result = middle + i;
      accepted = true;
    } else if (i <= range - 1 &&
               MiddleCandidateAccepted(middle - i, lowestKey, highestKey, lo, hi)) {
      result = middle - i;
      accepted = true;
    }
  }

  // The searches stay on the keyboard: a root outside lowestKey..highestKey
  // could not be stored.
  if (mode == 1) {
    const int last = std::min(highKey + limitBelow, highestKey);
    // Without a fitting key the outward result stays. In the zone 36..96 example this scan starts
    // at 12 and stops at 72, while mode 2 comes down from 127 and stops at 84.
    for (int k = std::max(lowKey - limitAbove, lowestKey); k <= last; ++k) {
      if (RootFitsZone(k, lowKey, highKey, limitAbove, limitBelow)) {
        result = k;
        break;
      }
    }
  } else if (mode == 2) {
    const int last = std::max(lowKey - limitAbove, lowestKey);
    for (int k = std::min(highKey + limitBelow, highestKey); k >= last; --k) {
      if (RootFitsZone(k, lowKey, highKey, limitAbove, limitBelow)) {
        result = k;
        break;
      }
    }
  }

  if (key != nullptr) *key = result;
  // Tested afresh, since the outward search may have settled for a key that meets one limit or
  // none.
  if (fits != nullptr)
    *fits = RootFitsZone(result, lowKey, highKey, limitAbove, limitBelow) ? 1 : 0;
  return InitResultRecord();
}

int MapBankKindCode(int kind, int emaxII, int* ok) {
  static constexpr int kCodes[] = {0, 2, 2, 2, 2, 3, 4, 5, 9};
  const bool known = kind >= 0 && kind <= 8;
  if (ok != nullptr) *ok = known ? 1 : 0;
  if (!known) return -1;
  // emaxII matters for kind 0 only; with any other kind it is ignored.
  return kind == 0 && emaxII == 1 ? 1 : kCodes[kind];
}

int GetOsBankSamplerCode(int value, int direction, int* ok) {
  static constexpr int kCodes[] = {0, 1, 2, 6, 5, 3, 4};
  int found = -1;
  if (direction == 0) {
    if (value >= 0 && value <= 6) found = kCodes[value];
  } else {
    // Each code stands once in the table, so the scan needs no early exit: code 6 gives index 3.
    for (int i = 0; i <= 6; ++i)
      if (kCodes[i] == value) found = i;
  }
  if (ok != nullptr) *ok = found >= 0 ? 1 : 0;
  return found;
}

} // namespace qorv
