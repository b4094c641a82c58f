// Texts that the steps of an extraction or play preparation share: family,
// WAV and kind names, and file names shortened in the middle as the display
// preferences say.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// The long name of a sampler type (-1 the WAV format) in capitals, as the
// messages write it, punctuation kept; family 1 the name the siblings share.
// The upper argument is kept for the callers that ask for capitals.
ResultRecord GetExtractSamplerName(CallContext& ctx, SamplerType samplerType, int upper, int family, std::string* out);
// The long label of an image type without the sampler name.
ResultRecord GetExtractKindLabel(CallContext& ctx, ImageType imageType, std::string* out);
// The text shortened in the middle to the width with the file-name display
// preferences (head = width x their lead percentage / 100).
std::string ShortenExtractFileName(CallContext& ctx, const std::string& text, int width);
// "in drive %s" for a disk, else the file name.
std::string DescribeExtractLocation(CallContext& ctx, const LocationRecord& location, int disk);
// "s" unless the count is 1.
const char* ExtractPlural(int count);

} // namespace qorv
