// The Emulator III family's phases of a conversion from the internal bank:
// its banks translated, generated and reported.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/target_conversion.h"

namespace qorv {

ResultRecord TranslateToEmuIIITarget(CallContext& ctx, TargetConversionWork& w);
ResultRecord WriteEmuIIITargetBanks(CallContext& ctx, TargetConversionWork& w);
ResultRecord ReportEmuIIITargetTranslation(CallContext& ctx, TargetConversionWork& w);

} // namespace qorv
