// The records of an Emulator III, IIIX or ESI bank made from the internal
// bank: a voice from its voicegroup slot and preset, a preset with its
// voicegroups, key ranges and voices, a sample laid out for its cluster's
// rate, and the consecutive numbering the family's banks require. Every
// value is snapped to what the target sampler allows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "internal/multibank_clusters.h"
#include "internal/target_names.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// The sampler type (3, 4 or 10) of a target model code.
SamplerType GetEiiiTargetSamplerType(CallContext& ctx, int modelCode);

// `channelCount` is the internal bank's output channel scale. A voice both
// channels of which are off gets the channels its sample has.
ResultRecord TranslateVoiceToEiii(CallContext& ctx, InternalVoice voice, const InternalPreset& preset,
                                  std::int32_t channelCount, const std::vector<InternalVoicegroup>& voicegroups,
                                  const std::vector<InternalSample>& samples, int modelCode, EiiiVoice* out,
                                  int* tuningCompatible);

// What a preset's translation found besides the preset: the bytes it takes
// in the preset area and its voices (set on success only), and
// tuningCompatible, which comes in as the bank's so far and is set to 0 when
// a voice's tuning is out of reach.
struct EiiiPresetTranslation {
  std::int32_t size = 0;
  int tuningCompatible = 1;
  std::int32_t voiceCount = 0;
};

class ItemsByNumber; // internal/item_lookup.h

// Only the voicegroups that keys play are written, and only their voices
// are translated. With an index of the bank the preset and its voices are
// found without walking the bank's lists.
ResultRecord TranslatePresetToEiii(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                                   std::int32_t offset, int modelCode, EiiiPreset* out,
                                   EiiiPresetTranslation& translation, const ItemsByNumber* items = nullptr);

// The WAV file of the sample is the one with id base x cluster + index when
// both are not -1 and a list is given. *size is its bytes in the sample area.
ResultRecord TranslateSampleToEiii(CallContext& ctx, const ClusterSample& entry, const ClusterWavLookup& lookup,
                                   const InternalBank& bank, std::int32_t offset, int modelCode, EiiiSample* out,
                                   std::int32_t* size);

// One bank per cluster, in cluster order, appended to *banks, each with its
// records, layout, header and the location of the file to write. The banks
// made before a failure stay for the caller. A sample whose file is one of
// `inPlaceWavs` (ids as in clusterWavs) keeps where its points lie in it.
ResultRecord AssembleEiiiBanks(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                               const WavRecordList* clusterWavs, const TargetNamingRecord& target,
                               std::vector<EiiiBank>* banks, int modelCode, int modelPreference,
                               int* tuningCompatible, const WavRecordList* inPlaceWavs = nullptr);

// Presets, voicegroups and voices from 0, samples from 1, in list order,
// every reference following; keys without voicegroup become 255.
ResultRecord RenumberEiiiBank(CallContext& ctx, EiiiBank* bank);

} // namespace qorv
