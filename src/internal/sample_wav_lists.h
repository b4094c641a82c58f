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

// The WAV files that the translation of a sampler's bank (the Emax's, the
// Emulator II's) writes of its samples to the temporary folder, named
// <bank>_<n>.<extension>, for the caller's list and count: they become the
// list when the samples are done. The caller releases the list of a failed
// translation without deleting its files, so a failure deletes the files
// written and puts the list and count back as they were given.
class BankSampleWavFiles {
public:
  BankSampleWavFiles(CallContext& ctx, WavRecordList& list, std::int32_t* count)
      : ctx_(ctx), list_(list), count_(count) {}

  // The temporary folder, the bank's name made safe for file names and the
  // WAV extension; the list as given is kept.
  ResultRecord Begin(const std::string& bankName);
  // The path of file n.
  std::string Path(std::int32_t n) const;
  // Writes `sample` of `bank` as file n (one channel of 16 bits at `rate`).
  ResultRecord Write(const BankRecord& bank, const BankSample& sample, std::int32_t n, std::int32_t rate);
  // The files written become the list (one written at least) and its count.
  void HandOver();
  // Deletes the files written, puts the list back as given and the count at
  // 0, and returns the failure.
  ResultRecord Fail(const ResultRecord& failure);

private:
  std::string Name(std::int32_t n) const;

  CallContext& ctx_;
  WavRecordList& list_;
  std::int32_t* count_;
  WavRecordList given_;
  std::string folder_, base_, extension_;
  WavRecordList written_;
};

} // namespace qorv
