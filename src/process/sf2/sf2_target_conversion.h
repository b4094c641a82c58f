// The SoundFont's phases of a conversion from the internal bank: its file
// translated, written and reported.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/target_conversion.h"

namespace qorv {

ResultRecord TranslateToSf2Target(CallContext& ctx, TargetConversionWork& w);
ResultRecord WriteSf2TargetFile(CallContext& ctx, TargetConversionWork& w);
ResultRecord ReportSf2TargetTranslation(CallContext& ctx, TargetConversionWork& w);

} // namespace qorv
