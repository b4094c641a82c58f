// Emulator II operating systems: recognised from their first 3072 bytes by
// the name text at 544 and the signatures at 2560 and 3068, read into the
// operating-system record, and the software revision a connected sampler
// reports turned into a version code.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/os_info.h"

namespace qorv {

inline constexpr std::size_t kEiiOsBlockSize = 3072;
inline constexpr std::size_t kEiiOsNameOffset = 544;

// Recognition states.
inline constexpr int kEiiOsKnown = 0;
inline constexpr int kEiiOsUnverified = 1;
inline constexpr int kEiiOsNone = 2;

// Never fails; a block shorter than 3072 bytes reads as zeros past its end.
ResultRecord DecodeEiiOsName(CallContext& ctx, std::span<const std::uint8_t> system, std::string* version,
                             std::string* name, int* hardDisk, int* state);
// Reads the system of the medium that the record's location names (or the
// bytes given with fromMemory 1). On success the record is replaced by the
// filled one: name, model in `status` (0 none, 1 known, 2 unverified), the
// version bytes in `modelIndex` and `osType`, the version text and the size.
ResultRecord ReadEiiOperatingSystem(CallContext& ctx, OsInfo* info, int fromMemory,
                                    std::span<const std::uint8_t> data);
// Never fails; code -1 and "N/A" when no version can be read.
ResultRecord ParseEiiSoftwareRevision(CallContext& ctx, std::span<const std::uint8_t> text, std::int32_t* code,
                                      std::string* display, int* found);

} // namespace qorv
