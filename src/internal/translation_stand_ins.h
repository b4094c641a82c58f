// Services of other subsystems that the translations of this folder call.
// Each answers 4991 'E' (not available yet).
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
