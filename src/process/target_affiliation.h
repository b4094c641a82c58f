// The target of a copy or conversion resolved once, where it is chosen: the
// members of an affiliated choice, the image type and family of every target
// sampler type, and a copy's sampler type.
#pragma once

#include "base/call_context.h"
#include "records/target_choice.h"

namespace qorv {

// The target of the image type taken (affiliated 1: with the members of its
// affiliation) for the sampler type the items go to.
TargetChoice ResolveTargetChoice(CallContext& ctx, ImageType imageType, SamplerType samplerType, int affiliated);

// The same for a copy, whose items keep their sampler types: its sampler type
// is the one that the image type and its members hold, when they hold one
// only and are all known, else kSamplerNone.
TargetChoice ResolveCopyTarget(CallContext& ctx, ImageType imageType, int affiliated);

} // namespace qorv
