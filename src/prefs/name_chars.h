// Bank, preset and voice name characters, as the name character-set
// preference allows them.
#pragma once

#include <string>
#include <string_view>

#include "base/call_context.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// 1 when the character may stand in bank, preset and voice names: with the
// preference at 0 letters, digits, the blank and '#', at 1 any of 32..126.
int IsBankNameChar(unsigned char c);
// The character when names allow it, else a blank.
char FilterBankNameChar(unsigned char c);
// Every character of the text through FilterBankNameChar; returns the length.
int FilterNameText(CallContext& ctx, std::string_view text, std::string& out);

// A name that the sampler type can hold.
std::string MakeSamplerSafeName(CallContext& ctx, std::string_view name, SamplerType samplerType);

} // namespace qorv
