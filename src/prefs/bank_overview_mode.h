// The bank overview mode per sampler type: whether the bank overview also
// counts sequences.
#pragma once

#include <string>

#include "base/call_context.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// Stores the value for the type when it lies in the type's range, else the
// type's default; 1 when the stored value changed. Only types 0..29 are kept.
int SetBankOverviewModePref(CallContext& ctx, SamplerType samplerType, int value);

// The text of a mode: textKind 1 the column list, else the short name;
// caseMode 1 upper case. 1 for a valid value and type (0 to 2); invalid
// input gives 0 with the text of mode 0.
int GetBankOverviewModeName(CallContext& ctx, int value, int textKind, int caseMode, SamplerType samplerType,
                            std::string* out);

} // namespace qorv
