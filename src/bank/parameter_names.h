// Bank, preset and voice name characters (the parameter-name tables of the
// bank records live beside them).
#pragma once

#include <string>
#include <string_view>

#include "base/call_context.h"

namespace qorv {

// 1 when the character may stand in bank, preset and voice names.
int IsBankNameChar(unsigned char c);
// The character when names allow it, else a blank.
char FilterBankNameChar(unsigned char c);
// Every character of the text through FilterBankNameChar; returns the length.
int FilterNameText(CallContext& ctx, std::string_view text, std::string& out);

} // namespace qorv
