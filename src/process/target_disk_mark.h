// What tells one target floppy from another in a drive: the header of the
// bank it holds, read through the target family. A run keeps the marks of
// the disks it wrote, so that it never offers one of them for replacement,
// and the mark of the disk a user agreed to overwrite, so that a disk put
// in after the answer is asked about again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "records/location.h"

namespace qorv {

// The mark of the disk at `disk` read as a disk of the image type and
// sampler type: 0 when it holds no bank the family reads (a blank disk).
// *bankName (may be null) receives the bank's name.
std::uint64_t ReadTargetDiskMark(CallContext& ctx, SamplerType samplerType, ImageType imageType,
                                 const LocationRecord& disk, std::string* bankName = nullptr);

// Whether the mark is one of a disk the run wrote.
bool IsDiskOfRun(const std::vector<std::uint64_t>* written, std::uint64_t mark);

} // namespace qorv
