// Copying one part of an Emulator I file (whole disk, bank, lower or upper
// sound, operating system area) into a part of another, without conversion.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// freshTarget 1 makes the target anew (all other bytes 0); 0 keeps what a
// usable target holds outside the part. The source is read first and the
// new target written once: a failure leaves an existing target as it was.
ResultRecord CopyEmuIImagePart(CallContext& ctx, LocationRecord source, int sourcePart, LocationRecord target,
                               int targetPart, int freshTarget);

} // namespace qorv
