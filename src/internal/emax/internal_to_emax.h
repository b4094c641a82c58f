// An internal bank as one or more Emax-I or Emax II bank records: the passes
// that leave out what an Emax can not take (each item keeps its reason),
// the choice of how stereo samples are carried, the split over banks, the
// WAV files of every bank and the assembly of the records.
#pragma once

#include <cstdint>
#include <string>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "internal/emax/emax_assembly.h"
#include "internal/multibank_clusters.h"
#include "internal/stereo_passes.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

inline constexpr std::int32_t kItemTooManySamples = 510;

// The translation's outcome besides the bank records.
struct EmaxTranslationOutcome {
  std::int32_t clusterCount = 0;
  std::int32_t clusterWavCount = 0;
  int assembledFlag = 0;  // 1 unless a voice's tuning had to be held
  int singleBank = 0;     // 1 when the bank became one Emax bank
  int status = -1;        // 0 on success
  int stereoResult = 3;   // 0 mono mixes, 1 stereo pairs, 2 both, 3 neither
};

// The Emax target of a translation: rates, memory, stereo handling and naming.
struct EmaxTranslationRequest {
  std::int32_t minRate = 0;
  std::int32_t maxRate = 0;
  int memoryOption = 0;
  int materialiseSetting = 0;
  int stereoMode = 0;
  std::int32_t reserveA = 0;
  std::int32_t reserveB = 0;
  TargetNamingRecord naming{.targetImageType = kImageTypeEmaxIIBank};
  ProgressPart progress{};
  // Where given, the files of the target banks are only planned here
  // (PlanClusterWavFiles): their writer makes each bank's files.
  ClusterWavPlan* plan = nullptr;
};

// Memory option 0 the Emax-I, 1..8 an Emax II; stereo mode 1 keeps stereo
// samples as left and right voices where the limits allow. The bank's WAV
// list receives the working files made on the way, clusterWavs the files of
// the target banks; their owner deletes both.
ResultRecord TranslateInternalToEmax(CallContext& ctx, InternalBank& bank, const EmaxTranslationRequest& req,
                                     BankPointerList* banks, WavRecordList& clusterWavs, WavRecordList& wavList,
                                     EmaxTranslationOutcome* outcome);

ResultRecord MarkSamplesExceedingEmaxMemory(CallContext& ctx, InternalBank& bank, std::int32_t minRate,
                                            int memoryOption, std::int32_t reserveA, std::int32_t reserveB);
ResultRecord MarkPresetsWithTooManySamples(CallContext& ctx, InternalBank& bank, std::int32_t reserveB);
ResultRecord MarkPresetsExceedingEmaxMemory(CallContext& ctx, InternalBank& bank, std::int32_t minRate,
                                            int memoryOption, std::int32_t reserveA, std::int32_t reserveB);
ResultRecord MarkPresetsExceedingParameterSpace(CallContext& ctx, InternalBank& bank);

// The stereo handling of the request's stereo mode, memory option,
// reserves and lowest rate; the progress stands for the request's, with a
// share of its own.
ResultRecord PrepareEmaxStereoSamples(CallContext& ctx, InternalBank& bank, const EmaxTranslationRequest& req,
                                      WavRecordList& wavList, const ProgressPart& progress, int* stereoResult);
ResultRecord ChooseStereoHandlingPerPreset(CallContext& ctx, InternalBank& bank, const StereoSplitList& splits,
                                           const VoiceSplitList& voiceSplits, const EmaxTranslationRequest& req,
                                           const ProgressPart& progress, int* result);

} // namespace qorv
