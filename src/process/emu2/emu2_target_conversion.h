// The Emulator II's phases of a conversion from the internal bank: its
// banks translated, written and reported.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/target_conversion.h"

namespace qorv {

ResultRecord TranslateToEmuIITarget(CallContext& ctx, TargetConversionWork& w);
ResultRecord WriteEmuIITargetBanks(CallContext& ctx, TargetConversionWork& w);
ResultRecord ReportEmuIITargetTranslation(CallContext& ctx, TargetConversionWork& w);

} // namespace qorv
