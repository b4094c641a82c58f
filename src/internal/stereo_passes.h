// Stereo samples and the temporary WAV files of a translation: a working
// sample (and file) per distinct use of a sample, the mono, left and right
// parts of stereo samples with their voices, and mono mixes. Every file a
// pass writes is named by a record it adds to the translation's WAV list,
// whose owner deletes the files.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "files/name_availability.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "wav/wav_records.h"

namespace qorv {

struct StereoSplitRecord {
  std::int32_t stereoSample = -1;
  std::int32_t monoSample = -1;
  std::int32_t leftSample = -1;
  std::int32_t rightSample = -1;
  std::int32_t stereoWav = -1;
  std::int32_t monoWav = -1;
  std::int32_t leftWav = -1;
  std::int32_t rightWav = -1;
};
using StereoSplitList = std::vector<StereoSplitRecord>;

struct VoiceSplitRecord {
  std::int32_t voice = -1;
  std::int32_t monoVoice = -1;
  std::int32_t leftVoice = -1;
  std::int32_t rightVoice = -1;
};
using VoiceSplitList = std::vector<VoiceSplitRecord>;

StereoSplitRecord NewStereoSplitRecord(CallContext& ctx);
VoiceSplitRecord NewVoiceSplitRecord(CallContext& ctx);
void FreeStereoSplitList(CallContext& ctx, StereoSplitList& list);
void FreeVoiceSplitList(CallContext& ctx, VoiceSplitList& list);
StereoSplitList CopyStereoSplitList(CallContext& ctx, const StereoSplitList& list);
VoiceSplitList CopyVoiceSplitList(CallContext& ctx, const VoiceSplitList& list);

// For every usable stereo sample a mono, a left and a right sample (status
// 600) with WAV records of their own names, and for every usable voice of it
// three voices. No file is written; after a failure the bank is unchanged.
ResultRecord NameSplitStereoSamples(CallContext& ctx, InternalBank& bank, StereoSplitList* splits,
                                    VoiceSplitList* voiceSplits, WavRecordList& wavList, std::int32_t* voiceUses,
                                    std::int32_t* stereoCount, const ProgressPart& progress);
// The splits by the length of their stereo sample, shortest first.
ResultRecord SortStereoSplitsBySampleLength(CallContext& ctx, const InternalBank& bank, const StereoSplitList& splits,
                                            StereoSplitList* sorted);
// The files of the split samples of status 1: mode 1 only the mono mixes.
ResultRecord WriteStereoSplitWavFiles(CallContext& ctx, const InternalBank& bank, const StereoSplitList& splits,
                                      WavRecordList& wavList, int mode);
// Every valid stereo sample becomes its mono mix. The records of the mixes
// made stay in the list also after a failure (their samples use them).
ResultRecord MixStereoSamplesToMono(CallContext& ctx, InternalBank& bank, WavRecordList& wavList);
// A working sample and a "T" file per distinct use of a sample by the voices
// (target family 0 Emax, 3 Emulator III, 9 SP-12); the old samples stay at
// status 0. After a failure the files made here are deleted.
ResultRecord MaterialiseSamplesAsWav(CallContext& ctx, InternalBank& bank, int unused, int targetFamily,
                                     WavRecordList& wavList);

// A free name for a WAV file in the temporary folder, free also of the files
// of `taken`; *found 0 when none could be made.
ResultRecord MakeTemporaryWavName(CallContext& ctx, const std::string& base, const WavRecordList* taken,
                                  std::string* name, std::string* path, int* found);
// The same with the taken files' locations (see FindTemporaryWavName).
ResultRecord MakeTemporaryWavName(CallContext& ctx, const std::string& base, const TakenPathSet& taken,
                                  std::string* name, std::string* path, int* found);

} // namespace qorv
