// Whether loops taken from WAV files were converted with the samples of a
// generated bank, for the notes under the translation reports.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"

namespace qorv {

// *loopConverted 1 for a sample of state 'c' or 'b' whose loop came from its
// file; *playThrough 1 when it also plays through once first. Outs may be null.
ResultRecord GetSampleLoopNotes(CallContext& ctx, BankSample sample, int* loopConverted, int* playThrough);

// Over the voices with a loop reference and an embedded sample that is not
// skipped: *any 1 when one sample's loop was converted, *playThrough 1 when
// one of those plays through first, *plain 1 when one does not. Outs may be
// null and are written only on success.
ResultRecord ScanBankLoopNotes(CallContext& ctx, const std::vector<BankVoice>& voices, int* any, int* playThrough,
                               int* plain);

} // namespace qorv
