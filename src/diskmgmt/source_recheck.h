// The check, just before a source is read, that the disk or image is still
// the one the user selected; when it is not, the user may put it back and
// check again, ignore the warning or go back.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// Sizes as measured when the source was selected (each with its known flag);
// inputData is the source's BankReadingContext or null. *status 1 go on, 0
// back, 2 failed (shown); *retarget 1 asks for another target. Every out
// pointer may be null.
EventObject* VerifySourceUnchanged(CallContext& ctx, EventObject* current, int* depth, int imageType,
                                   LocationRecord original, const void* inputData, std::uint32_t sizeLow,
                                   std::uint32_t sizeHigh, int sizeKnown, std::uint32_t formattedLow,
                                   std::uint32_t formattedHigh, int formattedKnown, std::uint32_t sectorSize,
                                   LocationRecord currentSource, const LocationRecord* target, int* retarget,
                                   const char* titlePrefix, int progress, int level, int* comparisonShown,
                                   ResultRecord* result, int* status);

} // namespace qorv
