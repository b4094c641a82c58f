// The lines of a sample's detail page: its general and loop parameters by
// the family of the bank that holds it.
#pragma once

#include <cstdint>

#include "base/call_context.h"

namespace qorv {

struct BankSample;
struct EventObject;

// Fills the page from line 1 (18 lines; 17 for an SP-12 sample, code 8).
void BuildSampleDetailPage(CallContext& ctx, EventObject& page, const BankSample& sample, int samplerCode);

} // namespace qorv
