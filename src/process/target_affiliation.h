// Finding the members of a chosen target's affiliation, once, where the
// target is chosen.
#pragma once

#include "base/call_context.h"
#include "records/target_choice.h"

namespace qorv {

// Fills in the members of the choice's image type's affiliation for the
// sampler types 0..samplerTypes-1.
void FindAffiliatedTypes(CallContext& ctx, int samplerTypes, TargetChoice& target);

} // namespace qorv
