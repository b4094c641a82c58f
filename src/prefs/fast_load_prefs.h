// The Emulator II fast-load rule for floppy images the program wrote, read
// and written through clamps that fall back to the defaults.
#pragma once

#include "base/call_context.h"

namespace qorv {

// FastLoadMode (0 never, 1 NULL PRESET banks, 2 unless sequences), or 1 when
// the stored value is out of range.
int GetFastLoadMode(CallContext& ctx);
// Stores a value 0..2, anything else as 1.
void SetFastLoadMode(CallContext& ctx, int value);
// FastLoadCopyRule (1: also when whole images are copied), or 0 when out of
// range.
int GetFastLoadCopyRule(CallContext& ctx);
// Stores a value 0..1, anything else as 0.
void SetFastLoadCopyRule(CallContext& ctx, int value);

} // namespace qorv
