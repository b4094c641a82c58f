// Entering a small value with a proposal that Enter on an empty field
// accepts: a whole number, or a single character.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// Signed mode: returns the number (beyond the 32-bit range the nearest
// limit), signAllowed 1 lets a leading '+' or '-' be typed. Unsigned mode
// (flag 1 and both pointers given): the number goes to *unsignedOut (beyond
// 4294967295 that limit) and the result is 0. *unsignedOut, when given, is
// written in every case. The question's key receives 'D' or 'Z' (ESC: the
// proposal).
std::int32_t EnterNumber(CallContext& ctx, EventObject* question, const std::string& title, std::int32_t proposal,
                         int maxLength, int signAllowed, int unsignedMode, const std::uint32_t* unsignedProposal,
                         std::uint32_t* unsignedOut);

// A one-character field; Enter on an empty field or ESC gives the proposal.
char EnterCharacter(CallContext& ctx, EventObject* question, const std::string& title, char proposal);

} // namespace qorv
