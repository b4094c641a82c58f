// The memory configurations of the Emulator IIIX and the ESI family.
#pragma once

#include <array>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {

// Configurations of the Emulator IIIX and ESI (subtype kEsiSubtypesPerType x
// type + k).
inline constexpr int kEsiConfigurationCount = 11;
inline constexpr int kEsiSubtypesPerType = 10;

// The first subtype of a type of the Emulator III family (the Emulator III's
// own options are 30 and 31 the same way); configuration k is base + k.
constexpr int EsiSubtypeBase(SamplerType samplerType) { return samplerType * kEsiSubtypesPerType; }
constexpr int EsiSubtypeOf(SamplerType samplerType, int k) { return EsiSubtypeBase(samplerType) + k; }

// The families with these configurations: kSamplerEmulatorIIIX and kSamplerEsi.
constexpr bool IsEsiFamily(SamplerType samplerType) {
  return samplerType == kSamplerEmulatorIIIX || samplerType == kSamplerEsi;
}

// One Emulator IIIX or ESI memory configuration: its subtype, its rank by
// size (0 the smallest), its size, and where it is available (on the
// Emulator IIIX, on the ESI-32, on the ESI-2000/4000). Each lookup tells
// which fields it reads and which it sets.
struct EsiMemoryConfiguration {
  int subtype = 0;
  int rank = 0;
  int memoryBytes = 0;
  std::array<int, 3> flags{};
};

// Emulator IIIX and ESI configurations k = subtype - kEsiSubtypesPerType x type.
// Direction 0: the subtype in, size and flags set. Direction 1: the size in,
// subtype and flags set; rounding 2 asks for an exact size, 0 rounds down, 1
// up. The rank is not read nor set; a failure leaves the configuration as
// given.
ResultRecord GetEsiMemoryConfiguration(CallContext& ctx, SamplerType samplerType, int direction,
                                       int rounding, EsiMemoryConfiguration& config);

// The configurations ranked by size (rank 0 the smallest). Direction 0: the
// rank in, size, flags and subtype set; direction 1: the size in, rank,
// flags and subtype set. count -1 takes MemoryOptionCount. A failure leaves
// the configuration as given.
ResultRecord GetMemoryConfigurationByOrder(CallContext& ctx, SamplerType samplerType, int direction,
                                           int count, EsiMemoryConfiguration& config);

// The largest configuration; selection 0 lets the preference
// EiiixMemorySwitch decide whether availability on the model counts (0: it
// does not), 2 ignores availability, any other selection uses it. Sets the
// subtype, rank and size when it finds one; the flags stay as given.
ResultRecord FindLargestMemoryConfiguration(CallContext& ctx, int selection, SamplerType samplerType,
                                            int count, EsiMemoryConfiguration& largest);

} // namespace qorv
