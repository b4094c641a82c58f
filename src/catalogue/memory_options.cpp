/*
 * Translates between the menu index, subtype code and size in KB of a sampler family's memory
 * options, picks the smallest option that holds a given bank, and answers related questions about
 * rates, key areas and loops. The conversions switch on the sampler type and take their limits
 * from its SamplerTypeInfo record or, for kSamplerEmulatorIIIX and kSamplerEsi, from the memory
 * configuration lookups. Both searches for a smallest option run through one shared walk that
 * differs only in its test. Nothing is stored between calls; the loop order alone depends on the
 * user's preferences.
 */
#include "catalogue/memory_options.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/sample_rates.h"
#include "catalogue/code_maps.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/sampler_types.h"
#include "settings/preferences.h"
#include "catalogue/emu3/emu3_key_zones.h"
#include "catalogue/sp12/sp12_tuning_ranges.h"

namespace qorv {

namespace {

// MemoryOptionCount of a family, read without resolving the default
// configuration; `fallback` when the record cannot be had.
int MemoryOptionCountOf(CallContext& ctx, SamplerType samplerType, int fallback) {
  SamplerTypeInfo info;
  const int subtype = IsEsiFamily(samplerType) ? EsiSubtypeBase(samplerType) : -1;
  if (!GetSamplerTypeInfo(ctx, samplerType, subtype, &info).ok()) return fallback;
  return info.MemoryOptionCount;
}

} // namespace

// Undoes GetSamplerSubtypeOfIndex for valid codes. An unknown code is not an error here: it falls
// to the last option of the menu, so a subtype of -1 gives 8 for kSamplerEmaxII. The result 0 lies
// outside every menu, since menus count from 1, and marks a family without one.
int GetSamplerSubtypeIndex(CallContext& ctx, SamplerType samplerType, int subtype) {
  switch (samplerType) {
    case kSamplerEmaxII: return (subtype >= 1 && subtype <= 8) ? subtype : 8;
    case kSamplerEmulatorIII: return subtype == 30 ? 1 : 2;
    case kSamplerEmulatorIIIX:
    case kSamplerEsi: {
      const int count = MemoryOptionCountOf(ctx, samplerType, kEsiConfigurationCount);
      const int base = EsiSubtypeBase(samplerType);
      // With a base of 100 and a count of 11, subtype 103 gives 103 - 100 + 1 = 4, while 111 lies
      // past the last code 110 and gives 11.
      return (subtype >= base && subtype <= base + count - 1) ? subtype - base + 1 : count;
    }
    case kSamplerSp12: return (subtype == 1 || subtype == 2) ? subtype : 2;
    default: return 0;
  }
}

int GetSamplerSubtypeOfIndex(CallContext& ctx, SamplerType samplerType, int optionIndex) {
  switch (samplerType) {
    case kSamplerEmaxII: return (optionIndex >= 1 && optionIndex <= 8) ? optionIndex : 8;
    case kSamplerEmulatorIII: return optionIndex == 1 ? 30 : 31;
    case kSamplerEmulatorIIIX:
    case kSamplerEsi: {
      const int count = MemoryOptionCountOf(ctx, samplerType, kEsiConfigurationCount);
      // The menu counts from 1 and EsiSubtypeOf from 0, hence the - 1. An index outside the menu
      // asks for the largest configuration by size, which need not be the last code; the last code
      // serves only when that lookup fails.
      if (optionIndex >= 1 && optionIndex <= count) return EsiSubtypeOf(samplerType, optionIndex - 1);
      EsiMemoryConfiguration largest;
      if (FindLargestMemoryConfiguration(ctx, 0, samplerType, count, largest).ok()) return largest.subtype;
      return EsiSubtypeOf(samplerType, count - 1);
    }
    case kSamplerSp12: return (optionIndex == 1 || optionIndex == 2) ? optionIndex : 2;
    default: return 0;
  }
}

int GetSubtypeForMemorySize(CallContext& ctx, SamplerType samplerType, int kilobytes) {
  switch (samplerType) {
    case kSamplerEmaxII: {
      // Whole megabytes are counted, rounding down: 3500 KB gives 3, 512 KB gives 0 and is raised
      // to 1, and 10240 KB gives 10, which is past the list and becomes 8.
      const int n = kilobytes / 1024;
      if (n < 0 || n > 8) return 8;
      return n == 0 ? 1 : n;
    }
    case kSamplerEmulatorIII: {
      // 4096 KB gives k = 0 and subtype 30, 8192 KB gives k = 1 and subtype 31. A k outside 0..1
      // is replaced by 1, so 16384 KB also ends at 31.
      const int k = kilobytes / 4096 - 1;
      return 30 + ((k < 0 || k > 1) ? 1 : k);
    }
    case kSamplerEmulatorIIIX:
    case kSamplerEsi: {
      // Holds the answer for every way this branch can miss: the size -1, a size that does not fit
      // an int, or a failed lookup. It starts as the eleventh code, so that there is an answer
      // even when the largest configuration cannot be had.
      int largest = EsiSubtypeOf(samplerType, 10);
      EsiMemoryConfiguration found;
      if (FindLargestMemoryConfiguration(ctx, 0, samplerType, -1, found).ok()) largest = found.subtype;
      if (kilobytes == -1) return largest;
      // The product is formed in 64 bits because 2097152 KB already makes 2^31 bytes; the range
      // test must come before the cast to the int field memoryBytes.
      const std::int64_t bytes = static_cast<std::int64_t>(kilobytes) * 1024;
      if (bytes < 0 || bytes > 0x7FFFFFFF) return largest;
      EsiMemoryConfiguration config{.memoryBytes = static_cast<int>(bytes)};
      if (GetMemoryConfigurationByOrder(ctx, samplerType, 1, -1, config).ok()) return config.subtype;
      return largest;
    }
    case kSamplerSp12: {
      const int n = kilobytes / 48;
      return n <= 1 ? 1 : 2;
    }
    default: return 0;
  }
}

int GetSamplerMemorySize(CallContext& ctx, SamplerType samplerType, int optionIndex) {
  SamplerTypeInfo info;
  if (!GetSamplerTypeInfo(ctx, samplerType, -1, &info).ok()) return -2;
  const int count = info.MemoryOptionCount;
  if (optionIndex == -1) return count;
  // With a count of 0 or 1 the index is not tested, so such a family answers with its fixed value
  // whatever index is passed.
  if (count > 1 && (optionIndex < 1 || optionIndex > count)) return -2;
  switch (samplerType) {
    case kSamplerEmaxI:
    case kSamplerEmulatorII: return 512;
    case kSamplerEmaxII: return optionIndex * 1024;
    case kSamplerEmulatorIII: return optionIndex * 4096;
    case kSamplerEmulatorIIIX:
    case kSamplerEsi: {
      EsiMemoryConfiguration config{.subtype = GetSamplerSubtypeOfIndex(ctx, samplerType, optionIndex)};
      if (!GetEsiMemoryConfiguration(ctx, samplerType, 0, 2, config).ok()) return -2;
      return config.memoryBytes / 1024;
    }
    case kSamplerSoundFont:
    case kSamplerAkai: return -1;
    case kSamplerEmulatorI: return 128;
    case kSamplerSp12: {
      // Index 1 gives 48 and stays 48; index 2 gives 96 and is reported as 192, because the second
      // size is four times the first and not twice.
      const int kb = optionIndex * 48;
      return kb >= 49 ? 192 : 48;
    }
    default: return -1;
  }
}

int GetModelCodeSamplerType(CallContext&, SamplerType samplerType, int subtype) {
  switch (samplerType) {
    case kSamplerEmaxI:
    case kSamplerEmaxII: return subtype >= 1 ? 1 : 0;
    case kSamplerEmulatorIII:
    case kSamplerEmulatorIIIX:
    case kSamplerEsi: {
      // The tens of the code carry the model. A range of eleven codes spills into the next ten, so
      // 50 gives 5 and is brought back to 4, and 110 gives 11 and is brought back to 10; 43 gives
      // 4 directly.
      const int model = subtype / 10;
      if (model == 5) return 4;
      if (model == 11) return 10;
      return model;
    }
    default: return samplerType;
  }
}

int GetDefaultSamplerSubtype(CallContext&, SamplerType samplerType, ImageType imageType) {
  switch (samplerType) {
    case kSamplerEmaxII: return 8;
    case kSamplerEmulatorIII: return 31;
    case kSamplerEmulatorIIIX: return 43;
    case kSamplerEsi: return 103;
    case kSamplerSp12: return 2;
    case kSamplerEmulatorI:
      // The half bank is tested before the floppy types, so it keeps subtype 1 whatever
      // IsEmuIFloppyType says of it.
      if (imageType == kImageTypeEmuIHalfBank) return 1;
      if (IsEmuIFloppyType(imageType)) return 2;
      return 0;
    default: return 0;
  }
}

namespace {

// Walks the options of Emax II, the Emulator III family and the SP-12 from
// the smallest up; the first whose record `holds` wins, else the largest.
template <typename Holds>
ResultRecord WalkOptionsSmallestFirst(CallContext& ctx, SamplerType samplerType, int* subtype,
                                      Holds holds) {
  // The array is filled by three other families too, so kEsiConfigurationCount must not drop below
  // the eight entries of kSamplerEmaxII.
  int options[kEsiConfigurationCount];
  int count = 0;
  switch (samplerType) {
    case kSamplerEmaxII:
      for (int n = 1; n <= 8; ++n) options[count++] = n;
      break;
    case kSamplerEmulatorIII:
      options[count++] = 30;
      options[count++] = 31;
      break;
    case kSamplerEmulatorIIIX:
    case kSamplerEsi:
      for (int r = 0; r < kEsiConfigurationCount; ++r) {
        // The configurations are fetched by rank instead of by rising subtype code, so the order
        // of the walk does not rest on how the codes are numbered.
        EsiMemoryConfiguration config{.rank = r};
        ResultRecord res = GetMemoryConfigurationByOrder(ctx, samplerType, 0, kEsiConfigurationCount, config);
        if (!res.ok()) return res;
        options[count++] = config.subtype;
      }
      break;
    case kSamplerSp12:
      options[count++] = 1;
      options[count++] = 2;
      break;
    default:
      if (subtype != nullptr) *subtype = 0;
      return InitResultRecord();
  }
  // The last entry is preset as the answer. When no option holds the bank, the result is still a
  // success with the largest subtype, so a caller that must know whether the bank fits has to
  // check that itself.
  int chosen = options[count - 1];
  for (int i = 0; i < count; ++i) {
    SamplerTypeInfo info;
    ResultRecord res = GetSamplerTypeInfo(ctx, samplerType, options[i], &info);
    if (!res.ok()) return res;
    if (holds(info)) {
      chosen = options[i];
      break;
    }
  }
  if (subtype != nullptr) *subtype = chosen;
  return InitResultRecord();
}

} // namespace

ResultRecord FindSmallestSubtypeForBankSize(CallContext& ctx, SamplerType samplerType, int bankBytes,
                                            int samplePoints, ImageType imageType, int* subtype) {
  switch (samplerType) {
    case kSamplerEmulatorI:
      // The codes do not rise with the size: up to 57344 bytes give the half bank 1, up to 118272
      // the bank 0, and anything larger the floppy image 2.
      if (subtype != nullptr) *subtype = bankBytes < 57345 ? 1 : bankBytes < 118273 ? 0 : 2;
      return InitResultRecord();
    case kSamplerSp12:
      return FindSmallestSubtypeForSamplePoints(ctx, samplerType, samplePoints, subtype);
    default: break;
  }
  // The Emulator III family keeps a small header beside the parameters; on
  // floppy images and disks it takes a whole 512-byte block.
  std::int64_t header = 0;
  if (samplerType == kSamplerEmulatorIII || samplerType == kSamplerEmulatorIIIX || samplerType == kSamplerEsi) {
    int kind = -2;
    // An image type not chosen skips the lookup; that case and a failed lookup both count with the
    // small header of 76 bytes.
    const bool known = imageType != kImageTypeNotChosen && GetImageTypeObjectKind(ctx, imageType, kind).ok();
    header = (known && (kind == 1 || kind == 3 || kind == 19)) ? 512 : 76;
  }
  return WalkOptionsSmallestFirst(ctx, samplerType, subtype, [&](const SamplerTypeInfo& info) {
    // What is left after parameters and header is compared with the option's sample memory, in 64
    // bits, since 134217728 points of 16 bits already pass an int. The bits are multiplied before
    // the division by 8, so 1000 points of 12 bits count as 1500 bytes. A bank smaller than its
    // parameters gives a negative rest and fits the first option.
    const std::int64_t sampleBytes = static_cast<std::int64_t>(bankBytes) -
                                     info.MaxParameterBytes - header;
    return sampleBytes <=
           static_cast<std::int64_t>(info.MaxSamplePoints) * info.BitsPerSample / 8;
  });
}

ResultRecord FindSmallestSubtypeForSamplePoints(CallContext& ctx, SamplerType samplerType,
                                                int samplePoints, int* subtype) {
  return WalkOptionsSmallestFirst(ctx, samplerType, subtype, [&](const SamplerTypeInfo& info) {
    return samplePoints <= info.MaxSamplePoints;
  });
}

// Rate codes count from 0 and indexes from 1, which leaves 0 free to say that there is no ladder;
// GetSamplerRateOfIndex takes the 1 off again.
int GetSamplerRateIndex(CallContext& ctx, SamplerType samplerType, int rate) {
  switch (samplerType) {
    case kSamplerEmaxI:
    case kSamplerEmaxII: return GetEmaxRateCode(ctx, rate) + 1;
    case kSamplerEmulatorII: return GetEiiRateCode(ctx, rate) + 1;
    case kSamplerEmulatorIII:
    case kSamplerEmulatorIIIX:
    case kSamplerEsi: return GetEiiiRateCode(ctx, rate) + 1;
    case kSamplerEmulatorI: return GetEiRateCode(ctx, rate) + 1;
    case kSamplerAkai: return GetAkaiRateCode(ctx, rate) + 1;
    case kSamplerSp12: return GetSp12CodeOfRate(ctx, rate) + 1;
    case kSamplerSoundFont: return GetSf2RateCode(ctx, rate) + 1; // no ladder: its rates stay as they are
    default: return 0; // others have no ladder
  }
}

int GetSamplerRateOfIndex(CallContext& ctx, SamplerType samplerType, int index) {
  SamplerTypeInfo info;
  if (!GetSamplerTypeInfo(ctx, samplerType, -1, &info).ok()) return -2;
  if (index == -1) return info.SampleRateCount;
  const int code = index - 1;
  switch (samplerType) {
    case kSamplerEmaxI:
    case kSamplerEmaxII: return GetEmaxRate(ctx, code);
    case kSamplerEmulatorII: return GetEiiRate(ctx, code);
    case kSamplerEmulatorIII:
    case kSamplerEmulatorIIIX:
    case kSamplerEsi: return GetEiiiRate(ctx, code);
    case kSamplerSoundFont: return GetSf2Rate(ctx, code);
    case kSamplerEmulatorI: return GetEiRate(ctx, code);
    case kSamplerAkai: return GetAkaiRate(ctx, code);
    case kSamplerSp12: return GetSp12RateOfCode(ctx, code);
    default: return -1;
  }
}

ResultRecord CheckKeyAreaRange(CallContext& ctx, SamplerType samplerType, int lowKey, int highKey,
                               int* ok) {
  if (samplerType == kSamplerEmulatorI) {
    if (ok != nullptr) *ok = 0;
    return MakeResult(1367, 'F', "Generic key area validation is not supported for Emulator-I");
  }
  // *ok is 1 before the record is read, so when the record cannot be had it is the returned
  // result, not *ok, that tells of the failure.
  if (ok != nullptr) *ok = 1;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  const bool inRange = lowKey >= info.LowestKey && lowKey <= info.HighestKey &&
                       highKey >= info.LowestKey && highKey <= info.HighestKey;
  // MaxKeySpan counts keys, both ends included: with a limit of 12, keys 36 to 47 differ by 11 and
  // pass, while 36 to 48 differ by 12 and do not.
  if (ok != nullptr) *ok = (inRange && highKey - lowKey < info.MaxKeySpan) ? 1 : 0;
  return r;
}

int GetMinSamplePoints(CallContext&, SamplerType samplerType, int what) {
  if (what < 0 || what > 3) return 0;
  // In each of these tables the last entry, the whole sample, is the sum of the first three: 8 + 8
  // + 32 = 48, or 2 + 4 + 1 = 7. A change to one part needs the same change to the total.
  static constexpr int kGeneric[4] = {8, 8, 32, 48};
  static constexpr int kEmaxI[4] = {0, 4, 6, 10};
  static constexpr int kEmaxII[4] = {1, 4, 6, 11};
  static constexpr int kEmulatorII[4] = {2, 4, 1, 7};
  static constexpr int kEmulatorIII[4] = {0, 0, 1, 1};
  static constexpr int kEmulatorI[4] = {1, 0, 2, 3};
  static constexpr int kSp12[4] = {0, 0, 3, 3};
  switch (samplerType) {
    case kSamplerNone:
    case kSamplerSoundFont: return kGeneric[what];
    case kSamplerEmaxI: return kEmaxI[what];
    case kSamplerEmaxII: return kEmaxII[what];
    case kSamplerEmulatorII: return kEmulatorII[what];
    case kSamplerEmulatorIII:
    case kSamplerEmulatorIIIX:
    case kSamplerAkai:
    case kSamplerEsi: return kEmulatorIII[what];
    case kSamplerEmulatorI: return kEmulatorI[what];
    case kSamplerSp12: return kSp12[what];
    default: return 0;
  }
}

void GetLoopTypePriority(CallContext&, int* order) {
  if (order == nullptr) return;
  // Writes three entries, so the caller's array must have room for them. Position 0 receives the
  // loop type preferred most.
  const auto set = [order](int a, int b, int c) {
    order[0] = a;
    order[1] = b;
    order[2] = c;
  };
  switch (Prefs().LoopTypePriority) {
    case 0: set(0, 2, 1); break;
    case 1: set(0, 1, 2); break;
    case 2: set(2, 0, 1); break;
    case 3: set(2, 1, 0); break;
    case 4: set(1, 0, 2); break;
    case 5: set(1, 2, 0); break;
    default: break;
  }
}

} // namespace qorv
