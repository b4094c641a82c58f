// The bank overview of one disk, partition, image or bank file: one line per
// bank, corrupt banks kept with their reason.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"
#include "screen/screen_lines.h"

namespace qorv {

struct BankHeader;
struct EventObject;

// Columns 1 and 2 of a bank's line, by the overview mode of its family:
// "#Pres: %d" and "#Samp: %d", or the counts with sequences.
void ComposeBankCountColumns(CallContext& ctx, const BankHeader& bank, SamplerType samplerType, std::string* presets,
                             std::string* samples);

// The line of bank `number` (1-based) of a location of the image type.
ResultRecord ComposeBankOverviewLine(CallContext& ctx, const BankHeader& bank, ImageType imageType, int number,
                                     std::int32_t ownerType, ScreenLine* line);

// Finds the banks of the location and fills the screen's lines and bank
// list; the sampler type filter is -2 for none. Banks whose check is still to
// come are listed unchecked, and the result is that warning (4991 'W').
ResultRecord BuildBankOverviewList(CallContext& ctx, EventObject* screen, LocationRecord location,
                                   SamplerType samplerTypeFilter, std::span<const std::uint8_t> floppyData);

} // namespace qorv
