// The files that WAV operations make for a while and delete again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "wav/wav_records.h"

namespace qorv {

// Deletes a file the WAV operations made: DeleteFileChecked, a failure with code 162.
ResultRecord DeleteTemporaryFile(CallContext& ctx, const std::string& path);
// Deletes the file of every record with id -1; each is tried; the result is
// the last deletion's (success when there is none).
ResultRecord DeleteTemporaryWavFiles(CallContext& ctx, const WavRecordList& list);
// Deletes the file of every record (or path) after a failure, together; a
// file that cannot be deleted is left to the temporary folder's clean-up.
void DropTemporaryFiles(CallContext& ctx, const WavRecordList& list);
void DropTemporaryFiles(CallContext& ctx, const std::vector<std::string>& paths);

// Temporary WAV files of a target's banks that a translation only planned:
// their records are as the making fills them and their names are kept free,
// but a file is made only when the bank that reads it is written, and goes
// again once that bank is, so that a conversion holds one bank's files at a
// time, however large its source.
class PlannedWavFiles {
public:
  virtual ~PlannedWavFiles() = default;
  // Makes the files of the records given (planned ones, in their order),
  // each record then the made file's; after a failure none of them stands.
  virtual ResultRecord Make(CallContext& ctx, WavRecordList& files) const = 0;
  // The same files' data chunks, made in memory for a writer that takes
  // them from there: each record is as Make fills it, but no file is made.
  virtual ResultRecord MakeData(CallContext& ctx, WavRecordList& files,
                                std::vector<std::vector<std::uint8_t>>& data) const = 0;
  // One planned file's data chunk made straight into `into`, which holds
  // exactly its planned data: the record is then as Make fills it, but
  // neither a file nor a buffer of its own is made.
  virtual ResultRecord MakeDataInto(CallContext& ctx, WavFileRecord& file, std::span<std::uint8_t> into) const = 0;
  // The file a planned one is made of (none: not known).
  virtual const WavFileRecord* SourceOf(const std::string& /*path*/) const { return nullptr; }
};

} // namespace qorv
