// The preset operations of the bank under construction: removing a preset
// with its links and what only it used, free numbers, the keys a preset
// plays, counts inside the key range, the WAV files a preset plays, and the
// items behind one key and layer. Keys are 0..87; layer 0 PRI, 1 SEC.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/display_names.h"
#include "catalogue/type_kinds.h"
#include "records/internal_bank.h"

namespace qorv {

// What RemoveConstructionPreset passes on to the voice removal and reports.
struct PresetRemoval {
  int renumberMode = 2; // 2: no renumbering
  int passed1 = 0, passed2 = 0;
};

ResultRecord RemoveConstructionPreset(CallContext& ctx, InternalBank* bank, std::int32_t number,
                                      const PresetRemoval& how, std::int32_t* voicesRemoved,
                                      std::int32_t* samplesRemoved);

ResultRecord GetFreePresetNumbers(CallContext& ctx, const InternalBank& bank, std::int32_t* freeNumber,
                                  std::int32_t* nextSourceNumber);

struct PresetKeySpan {
  int count = 0;
  int first = -1, last = -1;
  int hasPri = 0, hasSec = 0;
};

ResultRecord GetPresetKeySpan(CallContext& ctx, const InternalPreset& preset, PresetKeySpan* span);

// Valid key areas that a key of the range (0..87, or the target sampler
// type's keys) names.
ResultRecord CountKeyRangeVoicegroups(CallContext& ctx, const InternalPreset& preset, SamplerType targetSamplerType,
                                      int* count);
// Distinct samples the valid voices of those key areas play.
ResultRecord CountKeyRangeSamples(CallContext& ctx, const InternalPreset& preset, const InternalBank& bank,
                                  SamplerType targetSamplerType, int* count);

// The distinct WAV file names (without folder) that the preset plays, in
// key and layer order; each node's owner values hold its index and sample.
ResultRecord CollectPresetWavNames(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber,
                                   std::vector<DisplayNameNode>* names, int* count);

struct KeyLayerItems {
  int voicegroupFound = 0, voiceFound = 0, sampleFound = 0;
  InternalVoicegroup voicegroup;
  InternalVoice voice;
  InternalSample sample;
};

ResultRecord GetKeyLayerItems(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber, int layer,
                              int key, KeyLayerItems* items);

} // namespace qorv
