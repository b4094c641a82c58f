// The warning that a target disk, partition or image may be too small for
// the file system or the contents about to be written to it.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

struct PhysicalFormatCheck {
  int operation = 0;     // a DiskCopyOperation; 0 formatting
  int noQuestion = 0;    // other than 0: no warning, status 0
  int entireMedium = 0;  // 1: all partitions of a partitioned medium are written
  int partitionType = -1; // required with entireMedium
  int verdict = 0;       // of CheckImageSizeRange
  const LocationRecord* source = nullptr; // required unless the operation is 0
  std::uint64_t requestedSize = 0;        // bytes to format or to copy
  LocationRecord target{};
  std::int64_t physicalSize = 0;          // 0 or less: not known
  const char* samplerName = nullptr;
  const char* sourceNoun = nullptr;
  const char* targetNoun = nullptr;
};

// *status 1 go on (no warning needed, or Y), 0 do not, 2 failed (shown).
// Returns the current screen with its key cleared.
EventObject* WarnPhysicalFormat(CallContext& ctx, EventObject* current, int* depth, const PhysicalFormatCheck& check,
                                int* status);

} // namespace qorv
