// Which model and release an operating system is, told from the name text in
// its data (and for two Emulator III releases a date text).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// Revision codes below 0: -1 nothing recognised, -2 an earlier release of the
// basic model, -3 another release of it, -4 an earlier release of the second
// model, -5 another release of it.
struct OsRevision {
  int revision = -1;
  std::string version = "N/A";
  std::string modelName;
  int recognised = 0;
};

// family: a sampler type; 0 and 1 the Emax family, any other the Emulator III
// family. `data` may be empty. Always succeeds.
ResultRecord IdentifyOsRevision(CallContext& ctx, int family, std::string_view name,
                                std::span<const std::uint8_t> data, OsRevision* out);

// The OS type of a revision code of the family of the sampler type.
int MapOsRevisionToOsType(CallContext& ctx, SamplerType samplerType, int revision);

} // namespace qorv
