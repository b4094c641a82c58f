// Writing the Emax banks that a conversion produced into their bank files:
// parameter data, sample data from the WAV files, SE areas and sequences.
#pragma once

#include <string>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/location.h"
#include "wav/wav_records.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

// Each bank to its first location, in order; the first failure stops the list.
// With `planned`, the files of `wavs` are only planned: as each bank is
// written, the plan makes their data where the bank's sound goes, and no
// file is made for them.
ResultRecord WriteEmaxBanks(CallContext& ctx, const BankPointerList& banks, const WavRecordList& wavs,
                            const ProgressPart& progress, const PlannedWavFiles* planned = nullptr);
// An empty sequence or SE file name leaves those areas zero.
ResultRecord WriteEmaxBank(CallContext& ctx, const BankRecord* bank, LocationRecord target,
                           const WavRecordList& wavs, const std::string& sequenceFile, const std::string& seFile);

} // namespace qorv
