#include "internal/key_area_runs.h"

#include "base/format.h"
#include "internal/bank_fields.h"
#include "internal/item_lookup.h"

namespace qorv {

ResultRecord GetKeyAreaRuns(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber,
                            KeyAreaRunTable* runs, std::int32_t* count) {
  const PresetNode* node = FindPreset(ctx, bank, presetNumber, -1);
  const InternalPreset* preset = node != nullptr ? PresetOf(*node) : nullptr;
  if (preset == nullptr) return MakeResult(1360, 'E', Format("Preset %d can not be found in the bank.", presetNumber));
  if (preset->status != kItemValid)
    return MakeResult(1361, 'E',
                      Format("Preset %d is invalid. It's impossible to retrieve voice groups within preset.", presetNumber));
  KeyAreaRunTable table{};
  std::int32_t n = 0;
  std::int32_t current = preset->keyMap[0];
  int start = 0;
  for (int k = 1; k <= kPresetKeyCount; ++k) {
    if (k < kPresetKeyCount && preset->keyMap[static_cast<std::size_t>(k)] == current) continue;
    KeyAreaRun run;
    run.voicegroup = current;
    run.lowKey = start;
    run.highKey = k - 1;
    if (current != -1) {
      const InternalVoicegroup* g = FindVoicegroup(ctx, *preset, current);
      if (g == nullptr)
        return MakeResult(1358, 'F', Format("Voicegroup %d not found in preset %d.", current, presetNumber));
      run.priVoice = g->priVoice;
      run.secVoice = g->secVoice;
      run.priOriginalKey = g->priSlot[1];
      run.secOriginalKey = g->secSlot[1];
    }
    table[static_cast<std::size_t>(n++)] = run;
    if (k < kPresetKeyCount) {
      start = k;
      current = preset->keyMap[static_cast<std::size_t>(k)];
    }
  }
  if (runs != nullptr) *runs = table;
  if (count != nullptr) *count = n;
  return InitResultRecord();
}

} // namespace qorv
