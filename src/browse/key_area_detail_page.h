// The lines of a key area's detail page; the voice lines differ for the
// Emulator II (sampler code 5).
#pragma once

#include "base/call_context.h"

namespace qorv {

struct BankVoiceGroup;
struct EventObject;

// Fills the page from line 1: 11 lines, or 11, 13 or 15 for the Emulator II.
void BuildKeyAreaDetailPage(CallContext& ctx, EventObject& page, const BankVoiceGroup& area, int samplerCode);

} // namespace qorv
