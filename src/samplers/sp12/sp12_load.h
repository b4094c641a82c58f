// Loading an SP-12 sound or sequence file, or a memory image received from
// the drum machine, into a loaded bank.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

// Loads a file (fromMemory 0, the location given) or an image in memory.
// The out reason: 1..9 from the file's sections, 6/7 from the size check; a
// reason with report 1 is 1770 'E', otherwise a clean result. The out bank is
// filled only by a valid load. The bank's status: 99, or 2..6, 10, and 11
// when an item lies outside the image.
ResultRecord LoadSp12Image(CallContext& ctx, int withNames, int fromMemory, ImageType imageType,
                           const LocationRecord* location, std::span<const std::uint8_t> image,
                           std::span<const std::uint8_t> names, BankRecord* out, int report, std::int32_t* reason);

// The light load of file overviews: the fixed head, the bank record and the
// size check. A reason with report 1 is 1819 'E'.
ResultRecord ReadSp12FileItems(CallContext& ctx, const LocationRecord& location, int report, BankRecord* out,
                               std::int32_t* reason);

// The bank record's sizes, counts, address tables and status from the
// image head and the decoded lists (any may be null). nameLength -1: the
// length of the section the names would make.
ResultRecord FillSp12BankRecord(CallContext& ctx, ImageType imageType, int skipSongs, const LocationRecord* location,
                                std::span<const std::uint8_t> head, const std::vector<BankSample>* samples,
                                const std::vector<BankVoice>* voices, const std::vector<BankPreset>* presets,
                                std::int32_t nameLength, BankRecord* out);

// Load status 11: a segment or song lies outside the image.
inline constexpr int kSp12StatusItemOutside = 11;

} // namespace qorv
