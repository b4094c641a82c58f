// Small sampler-type and name operations beside the preference accessors:
// naming capabilities, sampler-kind compatibility, the sampler code written
// into bank clusters, a lower-case copy, the ordering of number pairs and the
// image-type sizes as a result record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"

namespace qorv {

// Capability 0..2 of a sampler type (-1, 999, 0..29); 0 for anything else.
int HasNamingCapability(int capability, SamplerType samplerType);
// How many of -1, 999, 0, 1, ..., 29 have the capability; they are appended
// in that order to list when it is given.
int ListNamingCapableTypes(int capability, std::vector<int>* list);

// Kinds 0, 1, 2, 3, 4, 7 match only themselves; 5, 6 and 8 match each other;
// any other kind matches nothing.
int AreSamplerKindsCompatible(int kindA, int kindB);

// The sampler code written into the data clusters of a bank, for the bank's
// code 0..9: 0 0, 1 0, 3 5, 4 6, 5 7, 9 8; -1 for 2, 6, 7, 8 and any other
// code. *found (may be null) is 1 when the answer is not -1.
int MapBankSamplerCode(int code, int* found);

// The text with A-Z turned into a-z.
std::string LowerCaseCopy(std::string_view text);

// Orders records that begin with two 32-bit integers: -1 when a comes first
// (smaller first integer, or equal and smaller second), 1 when after, 0 equal.
int ComparePairs(const std::int32_t* a, const std::int32_t* b);

// The layout lookup with the same arguments. Nothing is set when the lookup
// fails before its layout; a type without fixed size but a bank-side record
// with HardDiskType 0 and HoldsBanks 1 leaves bankHeaderOffset as handed in.
ResultRecord GetImageTypeSizes(CallContext& ctx, ImageType imageType, int reportFlag, FixedImageLayout& out);

} // namespace qorv
