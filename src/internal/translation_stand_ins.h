// Services of later subsystems that the translations of this folder call and
// that are not built yet. Each fails through NotAvailableYet; the work that
// builds one removes it from here.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// The numbered-name record of a single-preset item: bank name, head and number.
ResultRecord ComposeNumberedName(CallContext& ctx, std::int32_t number, const std::string& head,
                                 const std::string& bankName, std::string* out);


} // namespace qorv
