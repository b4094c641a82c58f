// Whether loops taken from WAV files were converted with the sounds of a
// generated SP-12 bank, for the marks and notes of the translation reports.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"

namespace qorv {

// The embedded sample of an SP-12 sound: *loopConverted 1 when it is usable
// and its loop (taken from its WAV file) is on; *playThrough 1 when its loop
// also ends before the sound does, so that the sound plays through once
// first. Outs may be null; never fails.
ResultRecord GetSampleLoopNotes(CallContext& ctx, BankSample sample, int* loopConverted, int* playThrough);

// Over the usable sounds that have a RAM sample: any 1 when one's loop was
// converted, playThrough 1 when one of those plays through first, plain 1
// when one does not.
struct BankLoopNotes {
  int any = 0;
  int playThrough = 0;
  int plain = 0;
};

// `notes` is written only on success.
ResultRecord ScanBankLoopNotes(CallContext& ctx, const std::vector<BankVoice>& voices, BankLoopNotes& notes);

} // namespace qorv
