// The translation of one internal bank into Emulator III, IIIX or ESI banks:
// the shared validity passes, the family's limit passes, the stereo
// handling, the clustering with sample-rate lowering, the clusters' WAV
// files and the assembly of the banks, in that order. Every pass changes
// only statuses and lists; the first failure ends the translation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "internal/emu3/emu3_bank_clusters.h"
#include "internal/emu3/internal_to_emu3.h"
#include "internal/stereo_passes.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

struct EiiiTranslationRequest {
  std::int32_t minRate = 22050;
  std::int32_t maxRate = 50000;
  int modelCode = 31;
  int stereoMode = 0; // 0 mix to mono, 1 keep stereo where memory allows
  int modelPreference = 0;
  TargetNamingRecord naming{.targetImageType = kImageTypeEmuIIIBank};
  ProgressPart progress; // the stereo handling's share of it, then the clustering's
};

struct EiiiTranslationOutcome {
  std::int32_t bankCount = 0;
  std::int32_t clusterWavCount = 0;
  int tuningCompatible = 1;
  int stereoOutcome = 3; // 0 none kept, 1 all, 2 some, 3 nothing to report
};

// The progress share of the stereo handling for a bank of `samples`
// samples; the clustering gets the rest.
int GetEiiiStereoProgressShare(CallContext& ctx, std::int32_t samples, int share);

// Mode 0 mixes every stereo sample to mono (outcome 3); mode 1 keeps them
// where each preset still fits the sample memory (0 when there is none).
// The split of the stereo samples takes half the progress share when there
// are any, the restoring the rest; other modes fill the share at once.
ResultRecord HandleEiiiStereoSamples(CallContext& ctx, InternalBank& bank, int mode, int modelCode,
                                     std::int32_t minRate, WavRecordList& temporaryWavs, int* outcome,
                                     const ProgressPart& progress);

// Per preset in list order, the stereo samples put back where the preset
// still fits the sample memory; *outcome as for the stereo handling. Its
// progress step counts one unit per usable preset and sample pair.
ResultRecord RestoreStereoSamplesPerPreset(CallContext& ctx, InternalBank& bank, int modelCode, int mode,
                                           std::int32_t minRate, const StereoSplitList& sorted,
                                           const VoiceSplitList& voiceSplits, int* outcome,
                                           const ProgressPart& progress);

// The banks go to *banks, their samples' files to clusterWavs; *outcome is
// written only on success.
ResultRecord TranslateInternalToEmuIII(CallContext& ctx, InternalBank& bank, const EiiiTranslationRequest& request,
                                       std::vector<EiiiBank>* banks, WavRecordList& temporaryWavs,
                                       WavRecordList& clusterWavs, EiiiTranslationOutcome* outcome);

} // namespace qorv
