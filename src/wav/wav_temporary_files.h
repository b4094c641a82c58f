// The files that WAV operations make for a while and delete again.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "wav/wav_records.h"

namespace qorv {

// Deletes a file the WAV operations made: DeleteFileChecked, a failure with code 162.
ResultRecord DeleteTemporaryFile(CallContext& ctx, const std::string& path);
// Deletes the file of every record with id -1; each is tried; the result is
// the last deletion's (success when there is none).
ResultRecord DeleteTemporaryWavFiles(CallContext& ctx, const WavRecordList& list);

} // namespace qorv
