// WAV files assigned to the primary or secondary voice of the key areas
// that cover a range of keys of a preset, and the queries that show what a
// key range holds. Keys are 0..87; a slot 0 PRI, 1 SEC.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/bank_snapshot.h"
#include "internal/preset_operations.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// Where a WAV file goes and what the assignment passes on. A WAV record of
// id -1 empties the slot.
struct WavKeyAssignment {
  SamplerType samplerType{};
  int unused = 0;
  std::int32_t presetNumber = 0;
  int slot = 0;
  int lowKey = 0, highKey = 0;
  int renumberMode = 2;   // as for the removals; 2 none
  int passed1 = 0, passed2 = 0; // handed to RemoveVoice
  int reuse = 0;          // 1: reuse a sample of the same file, keep what others need
};

// Net counts (removals negative) and whether anything changed.
struct WavAssignmentCounts {
  std::int32_t voicesAdded = 0;
  std::int32_t samplesAdded = 0;
  int changed = 0;
};

// The preset's key areas in the range afterwards play the WAV file through
// one voice. The counts are handed back after a failure too.
ResultRecord AssignWavToPresetKeys(CallContext& ctx, InternalBank& bank, const WavKeyAssignment& how,
                                   WavFileRecord wav, WavAssignmentCounts* counts);

// The slot's key areas in the range take the pitch the WAV file names (its
// unity note) as their original key, held within the original keys the
// family allows for the range at the data selector; a file that names no
// pitch changes nothing. *changed 1 when a key area changed.
ResultRecord SetRangeOriginalKeyFromWav(CallContext& ctx, InternalBank& bank, const WavKeyAssignment& how,
                                        int dataSelector, const WavFileRecord& wav, int* changed);

// One key area's part: *voiceNumber -1 on the first key area of a range
// carries the voice chosen there to the next ones. newSample 1 gives the
// slot's voice a new sample instead of refilling its own.
ResultRecord AssignWavToVoicegroupSlot(CallContext& ctx, InternalBank& bank, const WavKeyAssignment& how,
                                       InternalPreset& preset, InternalVoicegroup& voicegroup, WavFileRecord wav,
                                       int newSample, std::int32_t* voiceNumber, WavAssignmentCounts* counts);

// Rebuilds the sample's settings from the WAV file (whole file, no loops);
// *changed 1 when what the sample plays differs. A record whose format was
// not read, or with 2147483647 sample words or more, is refused and the
// sample stays.
ResultRecord RefillSampleFromWav(CallContext& ctx, SamplerType samplerType, int unused, InternalBank& bank,
                                 WavFileRecord wav, InternalSample& sample, int unused1, int unused2, int* changed);

// Whether the sample is needed outside the keys and slot of the preset.
ResultRecord IsSampleUsedOutsideRange(CallContext& ctx, const BankIndex* index, std::int32_t sampleNumber,
                                      std::int32_t presetNumber, int slot, int lowKey, int highKey, int* used);

// The items of the range: runs of keys on one key area (with merge 1,
// neighbours playing the same voice in the slot count as one). Item index
// -1 only counts; else that item's key area, voice and sample are copied.
ResultRecord FindKeyRangeItems(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber, int slot,
                               int lowKey, int highKey, int merge, int itemIndex, int* itemCount,
                               KeyLayerItems* items);

struct KeyRangeSummary {
  int itemCount = 0;
  int allEmpty = 0;
  int severalVoices = 0;
  int mixed = 0;
  int emptyCount = 0;
  int firstWithVoice = -1;
};

ResultRecord CollectKeyRangeVoicegroups(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber,
                                        int slot, int lowKey, int highKey, int merge, KeyRangeSummary* summary);

} // namespace qorv
