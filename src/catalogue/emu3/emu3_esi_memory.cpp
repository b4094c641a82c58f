/*
 * Translates between the three ways to name a memory configuration: subtype, rank by size and size
 * in bytes. Everything goes through one table whose row number k is also the subtype's offset from
 * its type's base. GetEsiMemoryConfiguration pairs subtype with size,
 * GetMemoryConfigurationByOrder pairs rank with size, and FindLargestMemoryConfiguration walks
 * down the ranks through the latter. Input is checked before the caller's record is written, so a
 * failed lookup changes nothing in it.
 */
#include "catalogue/emu3/emu3_esi_memory.h"

#include <algorithm>
#include <string>

#include "base/format.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kBytesAMegabyte = 1048576;

// One table row: a size and, for each model, 1 where that size is available. A row's position is
// part of the subtype, so moving or inserting rows changes what existing subtypes mean; the rows
// are therefore not in order of size.
struct MemoryConfiguration {
  int megabytes;
  int onEiiix;
  int onEsi32;
  int onEsi4000;
};

// Configuration k of the Emulator IIIX and ESI (subtype kEsiSubtypesPerType x type + k).
constexpr MemoryConfiguration kConfigurations[kEsiConfigurationCount] = {
    {8, 1, 1, 1},  {16, 1, 0, 1}, {24, 1, 0, 0}, {32, 1, 1, 1}, {2, 0, 1, 0},   {4, 0, 1, 1},
    {18, 0, 0, 1}, {64, 0, 0, 1}, {66, 0, 0, 1}, {72, 0, 0, 1}, {128, 0, 0, 1},
};

// The configurations in ascending order of size.
constexpr int kAscendingOrder[kEsiConfigurationCount] = {4, 5, 0, 1, 6, 2, 3, 7, 8, 9, 10};

// Writes three entries, so flags must have room for them; null skips the copy.
// FindLargestMemoryConfiguration reads entries 0 and 2 by position, which ties it to this order.
void CopyFlags(const MemoryConfiguration& c, int* flags) {
  if (flags == nullptr) return;
  flags[0] = c.onEiiix;
  flags[1] = c.onEsi32;
  flags[2] = c.onEsi4000;
}

ResultRecord MemorySizeInvalid(int code, const std::string& text) {
  return MakeResult(code, 'F', text);
}

} // namespace

ResultRecord GetEsiMemoryConfiguration(CallContext&, SamplerType samplerType, int direction, int rounding,
                                       EsiMemoryConfiguration& config) {
  // Rounding is only checked for direction 1; direction 0 does not use it and accepts any value.
  const bool requestOk =
      IsEsiFamily(samplerType) && (direction == 0 || (direction == 1 && rounding >= 0 && rounding <= 2));
  if (!requestOk)
    return MemorySizeInvalid(
        2525, Format("Internal error. Input data for determining sampler memory size is invalid. "
                     "Reasoncode is 1/%d/%d/%d. QORV can not continue",
                     direction, rounding, samplerType.value()));

  if (direction == 0) {
    // A subtype belonging to another type usually falls outside 0..10 here and must be refused
    // before k indexes the table.
    const int k = config.subtype - EsiSubtypeBase(samplerType);
    if (k < 0 || k >= kEsiConfigurationCount)
      return MemorySizeInvalid(
          2525, Format("Internal error. Input data for determining sampler memory size is "
                       "invalid. Reasoncode is 2/%d/%d/%d. QORV can not continue",
                       0, samplerType.value(), config.subtype));
    config.memoryBytes = kConfigurations[k].megabytes * kBytesAMegabyte;
    CopyFlags(kConfigurations[k], config.flags.data());
    return InitResultRecord();
  }

  const int memory = config.memoryBytes;
  // These bounds are the smallest and largest sizes in the table. They guarantee that the first
  // entry of the ascending order fits, and that an inexact size has a larger neighbour.
  if (memory > 128 * kBytesAMegabyte || memory < 2 * kBytesAMegabyte)
    return MemorySizeInvalid(
        2525, Format("Internal error. Input data for determining sampler memory size is invalid. "
                     "Reasoncode is 3/%d/%d/%d/%d. QORV can not continue",
                     direction, rounding, samplerType.value(), memory));
  // Advances to the last size that does not exceed the request. For 20 MB it stops at position 4,
  // which is row 6 with 18 MB; rounding 0 keeps that, rounding 1 moves on to row 2 with 24 MB, and
  // rounding 2 fails.
  int pos = 0;
  while (pos + 1 < kEsiConfigurationCount &&
         kConfigurations[kAscendingOrder[pos + 1]].megabytes * kBytesAMegabyte <= memory)
    ++pos;
  int k = kAscendingOrder[pos];
  const bool exact = kConfigurations[k].megabytes * kBytesAMegabyte == memory;
  if (!exact && rounding == 1) k = kAscendingOrder[pos + 1]; // below 128 MB, so a next exists
  if (!exact && rounding == 2)
    return MemorySizeInvalid(
        2525, Format("Internal error. Input data for determining sampler memory size is invalid. "
                     "Reasoncode is 4/%d/%d/%d/%d. QORV can not continue",
                     direction, 2, samplerType.value(), memory));
  // memoryBytes keeps the requested size even after rounding, so a caller who needs the
  // configuration's real size must look it up again by subtype with direction 0.
  config.subtype = EsiSubtypeOf(samplerType, k);
  CopyFlags(kConfigurations[k], config.flags.data());
  return InitResultRecord();
}

ResultRecord GetMemoryConfigurationByOrder(CallContext&, SamplerType samplerType, int direction,
                                           int count, EsiMemoryConfiguration& config) {
  const bool requestOk = IsEsiFamily(samplerType) && (direction == 0 || direction == 1);
  if (!requestOk)
    return MemorySizeInvalid(
        2526, Format("Internal error. Input data for determining sampler memory size is invalid. "
                     "Reasoncode is 1/%d/%d. QORV can not continue",
                     direction, samplerType.value()));
  // Every Emulator IIIX and ESI family offers all configurations.
  if (count == -1) count = kEsiConfigurationCount;
  // Keeps the sort below within its array. A count of 0 leaves nothing to find, so either
  // direction then ends in an error.
  count = std::clamp(count, 0, kEsiConfigurationCount);
  if (direction == 0 && (config.rank < 0 || config.rank >= count))
    return MemorySizeInvalid(
        2526, Format("Internal error. Input data for determining sampler memory size is invalid. "
                     "Reasoncode is 2/%d/%d/%d. QORV can not continue",
                     0, samplerType.value(), config.rank));

  // Configurations 0..count-1 by size.
  int sorted[kEsiConfigurationCount];
  // A smaller count takes the first rows of the table, not the smallest sizes. With count 4, rank
  // 0 is 8 MB; with all 11 it is 2 MB. A rank therefore only has meaning together with the count
  // it was made with.
  for (int k = 0; k < count; ++k) sorted[k] = k;
  std::stable_sort(sorted, sorted + count, [](int a, int b) {
    return kConfigurations[a].megabytes < kConfigurations[b].megabytes;
  });

  int found = -1;
  if (direction == 0) {
    found = config.rank;
  } else {
    // Only an exact size matches here; unlike GetEsiMemoryConfiguration there is no rounding.
    for (int i = 0; i < count && found < 0; ++i)
      if (kConfigurations[sorted[i]].megabytes * kBytesAMegabyte == config.memoryBytes) found = i;
    if (found < 0)
      return MemorySizeInvalid(
          2526, Format("Internal error. Input data for determining sampler memory size is "
                       "invalid. Reasoncode is 3/%d/%d/%d. QORV can not continue",
                       direction, samplerType.value(), config.memoryBytes));
  }
  // Turns the rank back into a table row, because the subtype is built from the row: with all 11,
  // rank 0 is row 4.
  const int k = sorted[found];
  if (direction == 0) config.memoryBytes = kConfigurations[k].megabytes * kBytesAMegabyte;
  if (direction == 1) config.rank = found;
  CopyFlags(kConfigurations[k], config.flags.data());
  config.subtype = EsiSubtypeOf(samplerType, k);
  return InitResultRecord();
}

ResultRecord FindLargestMemoryConfiguration(CallContext& ctx, int selection, SamplerType samplerType,
                                            int count, EsiMemoryConfiguration& largest) {
  if (!IsEsiFamily(samplerType))
    return MakeResult(kMemorySizeInputInvalid,
                      Format(kMemorySizeInputInvalidText, 1,
                             selection, samplerType.value()));
  // Every Emulator IIIX and ESI family offers all configurations.
  if (count == -1) count = kEsiConfigurationCount;
  count = std::clamp(count, 0, kEsiConfigurationCount);
  const bool availabilityCounts =
      selection == 0 ? Prefs().EiiixMemorySwitch != 0 : selection != 2;

  // Starting at the top rank makes the first accepted configuration the largest. The same count is
  // passed on so that the ranks agree.
  for (int r = count - 1; r >= 0; --r) {
    EsiMemoryConfiguration config{.rank = r};
    ResultRecord res = GetMemoryConfigurationByOrder(ctx, samplerType, 0, count, config);
    if (!res.ok()) return res;
    // The ESI goes by the third flag; the ESI-32 flag plays no part. With all rows and
    // availability counting, the Emulator IIIX ends at 32 MB, rank 6, and the ESI at 128 MB, rank
    // 10.
    const bool available = samplerType == kSamplerEmulatorIIIX ? config.flags[0] == 1 : config.flags[2] == 1;
    if (availabilityCounts && !available) continue;
    largest.subtype = config.subtype;
    largest.rank = r;
    largest.memoryBytes = config.memoryBytes;
    return InitResultRecord();
  }
  // Row 0 is available on all models, so only a count clamped to 0 gets here.
  return MakeResult(kMemorySizeInputInvalid,
                    Format(kMemorySizeInputInvalidText, 2,
                           selection, samplerType.value()));
}

} // namespace qorv
