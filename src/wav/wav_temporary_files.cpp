/*
 * Deletes temporary files singly or as lists, where one DeletionsTogether object per list spans
 * its deletions and a failure on one file does not stop the rest.
 */
#include "wav/wav_temporary_files.h"

#include "files/file_ops.h"
#include "platform/files.h"

namespace qorv {

ResultRecord DeleteTemporaryFile(CallContext& ctx, const std::string& path) {
  ResultRecord r = DeleteFileChecked(ctx, path);
  // The code is replaced, while the rest of the record stays as DeleteFileChecked filled it.
  if (!r.ok()) r.code = 162;
  return r;
}

ResultRecord DeleteTemporaryWavFiles(CallContext& ctx, const WavRecordList& list) {
  ResultRecord r = InitResultRecord();
  const plat::DeletionsTogether together;
  for (const WavFileRecord& record : list)
    if (record.id == -1) r = DeleteTemporaryFile(ctx, record.path);
  return r;
}

void DropTemporaryFiles(CallContext& ctx, const WavRecordList& list) {
  const plat::DeletionsTogether together;
  for (const WavFileRecord& record : list) (void)DeleteTemporaryFile(ctx, record.path);
}

void DropTemporaryFiles(CallContext& ctx, const std::vector<std::string>& paths) {
  const plat::DeletionsTogether together;
  for (const std::string& path : paths) (void)DeleteTemporaryFile(ctx, path);
}

} // namespace qorv
