// A SoundFont 2 file's bank name rewritten in a memory image of the file,
// with the RIFF and INFO sizes kept right.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// mode 1 builds the renamed image into `out` (which may be `image` itself
// when the length does not change); any other mode only reports the length.
ResultRecord RenameSf2Bank(CallContext& ctx, int mode, const char* name, const std::uint8_t* image,
                           std::uint32_t length, std::uint8_t* out, std::uint32_t* newLength);
void InitSf2InfoHeader(CallContext& ctx, Sf2InfoHeader* header);

} // namespace qorv
