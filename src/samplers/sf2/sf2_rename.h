// A SoundFont 2 file's bank name rewritten in a memory image of the file,
// with the RIFF and INFO sizes kept right.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// mode 1 builds the renamed image into `out` (which may be `image` itself
// when the length does not change); any other mode only reports the length.
ResultRecord RenameSf2Bank(CallContext& ctx, int mode, const char* name, const std::uint8_t* image,
                           std::uint32_t length, std::uint8_t* out, std::uint32_t* newLength);
// The same rename for an image that is streamed rather than held: the
// renamed image begins with `start` and goes on with the image's own bytes
// from *rest to its end, read from the file of `location` (`length` bytes).
// Without a rename (no name, or a name that would make the image too long)
// `start` is empty and *rest 0.
ResultRecord RenameSf2BankStart(CallContext& ctx, const char* name, const LocationRecord& location,
                                std::uint32_t length, std::vector<std::uint8_t>& start, std::uint32_t* rest);
void InitSf2InfoHeader(CallContext& ctx, Sf2InfoHeader* header);

} // namespace qorv
