// The Emulator I's phases of a conversion from the internal bank: its banks
// translated, written and reported.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/target_conversion.h"

namespace qorv {

ResultRecord TranslateToEmuITarget(CallContext& ctx, TargetConversionWork& w);
ResultRecord WriteEmuITargetBanks(CallContext& ctx, TargetConversionWork& w);
ResultRecord ReportEmuITargetTranslation(CallContext& ctx, TargetConversionWork& w);

} // namespace qorv
