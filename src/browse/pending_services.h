// Services of work not merged yet that the overviews call. Each fails
// through NotAvailableYet until the work that builds it replaces it here.
#pragma once

#include <cstdint>
#include <span>

#include "bank/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/neighbour_services.h"
#include "records/location.h"

namespace qorv {

// The banks of the location, of one sampler type (-2: any).
ResultRecord FindBanks(CallContext& ctx, LocationRecord location, int samplerTypeFilter, BankList* banks, int* count,
                       std::span<const std::uint8_t> floppyData, EiiiBankLayoutList* layouts);

} // namespace qorv
