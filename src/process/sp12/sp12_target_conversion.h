// The SP-12's phases of a conversion from the internal bank: its banks
// translated, written and reported.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/target_conversion.h"

namespace qorv {

ResultRecord TranslateToSp12Target(CallContext& ctx, TargetConversionWork& w);
ResultRecord WriteSp12TargetBanks(CallContext& ctx, TargetConversionWork& w);
ResultRecord ReportSp12TargetTranslation(CallContext& ctx, TargetConversionWork& w);

} // namespace qorv
