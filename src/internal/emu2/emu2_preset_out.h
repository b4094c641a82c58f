// Internal presets as Emulator II preset records: the 44 preset values, the
// key range and one voice group per run of keys of the 61-key keyboard, with
// key areas that reach more than 12 keys from their root moved by octaves
// or split. Also the bytes such a record takes in parameter memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/item_lookup.h"
#include "internal/multibank_clusters.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"

namespace qorv {

using EiiKeyMap = std::array<std::int32_t, kPresetKeyCount>;

// The voice groups of a preset's key runs (a run of keys no voicegroup plays
// makes none and stays unassigned). *validCount counts the groups of valid
// voicegroups, *count all groups; both grow with every part split off.
struct EiiVoiceGroupOutputs {
  std::vector<BankVoiceGroup>* groups = nullptr;
  EiiKeyMap* keyMap = nullptr;
  std::int32_t* validCount = nullptr;
  std::int32_t* count = nullptr;
};

// The preset (status 1) that the cluster preset names; `voices` is the
// bank's voice list (the preset's own list stays empty). 647 'F' when the
// bank has no such preset. `places`, when given, finds the bank's presets
// and voices by number (the bank's lists as they were when it was made).
ResultRecord TranslatePresetToEii(CallContext& ctx, const ClusterPreset& clusterPreset, const InternalBank& bank,
                                  BankPreset* out, const std::vector<BankVoice>* voices,
                                  const ItemsByNumber* places = nullptr);

ResultRecord BuildEiiVoiceGroups(CallContext& ctx, InternalPreset preset, std::int32_t resolution,
                                 const std::vector<InternalVoicegroup>& voicegroups, EiiKeyMap keyMap,
                                 const EiiVoiceGroupOutputs& out);

// Mode 0 the preset that the cluster preset names, 1 the preset numbered
// presetNumber; `places`, the bank's items by number, for a caller that
// sizes many presets of one bank.
ResultRecord ComputeEiiPresetParameterSize(CallContext& ctx, int mode, const ClusterPreset* clusterPreset,
                                           std::int32_t presetNumber, const InternalBank& bank, std::int32_t* size,
                                           const ItemsByNumber* places = nullptr);

// How far a voice plays from its pitch on the Emulator II, in cents (sharp
// above 0): its points before its loop by the fine tuning it asks beyond
// the tuning's reach (less what the nearest tuning step takes back) where
// they hold a few periods, its loop by that and by the loop cut to whole points at the bank's rate; the
// further of the two. The parts add: a loop cut sharp takes back some of a
// tuning held flat, and each alone may stay within a key's tolerance where
// together they pass it. A sample whose voices play loops of several
// lengths takes the rate of one of them.
// `places`, where given, finds the bank's samples by number.
double EiiVoiceCentsOff(CallContext& ctx, const InternalBank& bank, const InternalVoice& v, const ItemsByNumber* places = nullptr);

} // namespace qorv
