// What is remembered per screen type: sort order, view, mode and list
// options, each checked and reset as a table.
#pragma once

#include "base/call_context.h"

namespace qorv {

// Setters store only a type in 0..499 with every argument in range.
void SetScreenSortState(int type, int value, int flag);

void SetScreenViewState(int type, int value);

void SetScreenModeState(int type, int value);

void SetScreenListOptions(int type, int legendSet, int value);

// Getters answer the empty value outside 0..499 (sort: -1 with flag 0;
// others 0). `flag` may be null.
int GetScreenSortState(int type, int* flag);

int GetScreenViewState(int type);

int GetScreenModeState(int type);

int GetScreenListOptions(int type, int legendSet);

// Validators reset every entry out of range (a pair as a whole); resetters
// reset the whole table.
void ValidateScreenSortState(CallContext& ctx);

void ValidateScreenViewState(CallContext& ctx);

void ValidateScreenModeState(CallContext& ctx);

void ValidateScreenListOptions(CallContext& ctx);

void ResetScreenSortState(CallContext& ctx);

void ResetScreenViewState(CallContext& ctx);

void ResetScreenModeState(CallContext& ctx);

void ResetScreenListOptions(CallContext& ctx);

// The four validators, or the four resetters, at once.
void ValidateScreenTables(CallContext& ctx);

void ResetScreenTables(CallContext& ctx);

} // namespace qorv
