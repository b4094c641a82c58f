// The internal bank's samples and their WAV files: the list of the files of
// the valid samples, copies of them for the generation of a target bank, and
// mono mixes of stereo voicegroups for targets that play no two-voice key
// areas.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "files/name_availability.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "wav/wav_records.h"

namespace qorv {

// One record per valid sample (the list's first record serves the first;
// it is made when the list is empty). With readFlag 1 the headers are read,
// with refreshFlag 1 as well the samples' loops are refreshed from them.
ResultRecord BuildSampleWavList(CallContext& ctx, int readFlag, int refreshFlag, InternalBank& bank,
                                WavRecordList& list, std::int32_t* count);

// Copies every file of the list to a new file in the temporary folder and
// points the valid samples of each file at its first copy. After a failure
// the list names only the copies made (which the caller deletes) and the
// samples name their files as before.
ResultRecord CopyWavFilesForGeneration(CallContext& ctx, InternalBank& bank, WavRecordList& list,
                                       const ProgressPart& progress);

// Every usable stereo voicegroup becomes a one-voice voicegroup playing a
// mono mix of its two WAV files; what no longer has a user gets 514. The WAV
// records of the mixes are appended to the list.
ResultRecord ConvertStereoVoicesToMono(CallContext& ctx, InternalBank& bank, WavRecordList* list);

// A free name for a WAV file in the temporary folder, free also of the files
// of `taken` when given; *found 0 when none could be made.
ResultRecord FindTemporaryWavName(CallContext& ctx, const std::string& base, const WavRecordList* taken,
                                  std::string* name, std::string* path, int* found);
// The same with the taken files' paths: a pass that names many files keeps
// them as it goes instead of copying its lists for every name.
ResultRecord FindTemporaryWavName(CallContext& ctx, const std::string& base, const TakenPathSet& taken,
                                  std::string* name, std::string* path, int* found);
// The paths of the files of a list, for the names made next to it.
TakenPathSet TakenWavPaths(CallContext& ctx, const WavRecordList& list);

// The WAV files that the translation of a sampler's bank writes of its
// samples to the temporary folder, named <bank>_<n>.<extension>, with the
// files written so far, which a failed translation deletes again.
struct BankSampleWavFiles {
  std::string folder;
  std::string base;
  std::string extension;
  WavRecordList written;
};

// The temporary folder, the bank's name made safe for file names and the
// WAV extension.
ResultRecord BeginBankSampleWavFiles(CallContext& ctx, const std::string& bankName, BankSampleWavFiles& files);
// The name of file n and the path of a name.
std::string BankSampleWavName(const BankSampleWavFiles& files, std::int32_t n);
std::string BankSampleWavPath(const BankSampleWavFiles& files, const std::string& name);
// Writes `sample` of `bank` as file `id` (one channel of 16 bits at `rate`)
// and adds it to the files written.
ResultRecord WriteBankSampleWav(CallContext& ctx, BankSampleWavFiles& files, const BankRecord& bank,
                                const BankSample& sample, std::int32_t id, const std::string& name,
                                const std::string& path, std::int32_t rate);
// Deletes the files written: the caller releases the list of a failed
// translation without deleting its files.
void DeleteBankSampleWavs(CallContext& ctx, const BankSampleWavFiles& files);

} // namespace qorv
