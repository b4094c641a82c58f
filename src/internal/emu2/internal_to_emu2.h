// An internal bank as one or more Emulator II bank records: the passes that
// leave out what an Emulator II bank can not take (each item keeps its
// reason), the split over banks, the WAV files of every bank and the
// assembly of the records.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/emu2/emu2_assembly.h"
#include "internal/emu2/emu2_bank_split.h"
#include "internal/multibank_clusters.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

inline constexpr std::int32_t kItemEiiSampleData = 502;
inline constexpr std::int32_t kItemEiiTooManyVoices = 503;
inline constexpr std::int32_t kItemEiiParameters = 504;
inline constexpr std::int32_t kItemEiiTotalSize = 505;

// The Emulator II target of a translation.
struct EiiTranslationRequest {
  std::int32_t rate = 27778;
  int chorus = 0; // 1 adds the chorus layers
  TargetNamingRecord naming{.targetImageType = kImageTypeEmuIIBank};
  ProgressPart progress{};
  // Where given, the files of the target banks are only planned here
  // (PlanClusterWavFiles): their writer makes each bank's files.
  ClusterWavPlan* plan = nullptr;
};

// The translation's outcome besides the bank records. chorusComplete is
// left as given when no chorus layers are asked for.
struct EiiTranslationOutcome {
  std::int32_t bankCount = 0;
  std::int32_t clusterWavCount = 0;
  int chorusComplete = 1;
  int tuningsKept = 1;
};

// The bank's WAV list receives the mono mixes made on the way, clusterWavs
// the files of the target banks; their owner deletes both.
ResultRecord TranslateInternalToEmuII(CallContext& ctx, InternalBank& bank, const EiiTranslationRequest& req,
                                      BankPointerList* banks, WavRecordList& wavList, WavRecordList& clusterWavs,
                                      EiiTranslationOutcome* outcome);

// An Emulator II voice plays at most 12 keys from its root. Keys further
// away are given key areas of their own whose roots lie whole octaves
// nearer and whose voices play copies of their samples transposed by those
// octaves, so every key keeps its pitch. The copies' WAV files join the
// bank's WAV list, whose owner deletes them. Key areas that do not
// transpose stay as they are; copies counts the samples added. A preset
// takes only the copies that still let it fit one bank (samples at the
// rate, voices); its other distant keys take the nearest copy taken on
// their way, else the sample itself, and keep the octave fitting for the
// octaves left, which the translation report notes.
ResultRecord TransposeEiiDistantKeys(CallContext& ctx, InternalBank& bank, WavRecordList& wavList,
                                     std::int32_t* copies, std::int32_t rate = 27778);

// A loop resampled to the Emulator II's rate keeps whole points: a loop of
// L points at S Hz would hold L x rate / S there, and cut to whole points it
// plays sharp. Such a sample is replaced by a copy of its points declared at
// the rate that makes the loop the nearest whole number of points, whose
// voices carry the difference in their tuning, so that the loop and the rest
// of the sample keep their pitch. A sample played only once of a few dozen
// points there is declared so for its whole length. The copies join the WAV
// list.
ResultRecord KeepEiiLoopPitches(CallContext& ctx, InternalBank& bank, WavRecordList& wavList, std::int32_t rate);

// 502 on presets whose distinct samples need more than 484599 points.
ResultRecord MarkEiiPresetsWithTooMuchSampleData(CallContext& ctx, InternalBank& bank, std::int32_t rate);
// 503 on presets with more than 99 distinct voices.
ResultRecord MarkEiiPresetsWithTooManyVoices(CallContext& ctx, InternalBank& bank);
// 504 on presets whose parameters alone overflow a bank, 505 on those whose
// parameters and samples do.
ResultRecord MarkEiiOversizedPresets(CallContext& ctx, InternalBank& bank, std::int32_t rate);

} // namespace qorv
