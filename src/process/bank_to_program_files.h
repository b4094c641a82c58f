// A whole Emax-I or Emax II bank as Akai S1000 sample and program files in a
// folder of the computer, read again from the medium the bank lies on; and
// the run over the selected banks of a bank list, in the frame of the
// conversions into Akai files (process/akai/akai_conversion_frame). It reads
// one family's banks and writes another's files, so it lies in the shared
// folder, which may include both families' folders.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/akai/akai_conversion_frame.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// The files "<base>_<n>" (samples) and "<base>_P<p>_<name>" (programs) go
// into the target folder (empty: the Akai working folder). `written` gets one
// location per written file in the order of writing, its first node reused
// when the caller gave one; it and *count describe what was written also
// after a failure. The temporary WAV files and the temporary bank file are
// gone afterwards on every path.
ResultRecord ConvertEmaxBankToAkai(CallContext& ctx, BankHeader bank, const std::string& baseName,
                                   const std::string& targetFolder, const std::string& prefix, int chorusFlag,
                                   LocationList& written, std::int32_t* count);

// The selected Emax-I and Emax II banks of a bank list as Akai program and
// sample files. *state: 1 the run went through, 0 the user went back out of
// the set-up or cancelled the remaining items, 2 after a failure. Returns the
// screen current afterwards.
EventObject* RunEmaxToAkaiConversion(CallContext& ctx, EventObject* current, int* depth, int* state);
EventObject* RunEmaxToAkaiConversionWith(CallContext& ctx, EventObject* current, int* depth, int* state,
                                         const AkaiConversionCalls& calls);

} // namespace qorv
