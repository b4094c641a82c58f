// Which model and release an operating system is, told from its name text
// (and, for two Emulator III releases, from a date text in its data).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// The family selector is a sampler type: 0 and 1 the Emax family, any other
// the Emulator III family. Revision codes: 0 and above a known release; -1
// nothing recognised; -2 an earlier basic-model release; -3 another basic
// model release; -4 an earlier second-model release; -5 another one. Each
// output is written when given. Always succeeds.
ResultRecord IdentifyOsRevision(CallContext& ctx, int familySelector, std::string_view name,
                                std::span<const std::uint8_t> data, int* revision, std::string* version,
                                std::string* modelName, int* recognised);

// The OsType of a revision code: -1 when none.
int MapOsRevisionToOsType(int samplerType, int revision);

} // namespace qorv
