// The one process behind every action that formats a sampler floppy disk,
// hard disk or partition, or creates a new, empty image file: the questions
// (drive, kind, sampler, file, size, operating system, volume name, Emulator
// II configuration, DREM file, confirmation), the work, the report and the
// offer to do the same for another medium.
#pragma once

#include "base/call_context.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// target (may be null): a location the caller chose; targetConfirmed 1 then
// skips the final confirmation. *status 1 done, 0 left with ESC at the first
// question, 2 failed (shown). Returns the current screen, its key cleared.
EventObject* RunFormatOrCreate(CallContext& ctx, EventObject* current, int* depth, int imageType, int highDensity,
                               int refresh, const LocationRecord* target, int targetConfirmed, int progress,
                               int completion, int* status);

} // namespace qorv
