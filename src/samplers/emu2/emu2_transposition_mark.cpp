/*
 * Scans the voice groups of a preset for the marks in values[2]; the flag answers to both marks,
 * the key range to kEiiTransposedMark alone.
 */
#include "samplers/emu2/emu2_transposition_mark.h"

#include <algorithm>

namespace qorv {

ResultRecord HasTransposedEiiVoiceGroup(CallContext&, const BankPreset& preset, int* flag) {
  *flag = 0;
  for (const BankVoiceGroup& g : preset.voiceGroups)
    if (IsMarkedEiiGroup(g)) *flag = 1;
  return InitResultRecord();
}

void FindTransposedEiiKeys(const BankPreset& preset, int* first, int* last) {
  *first = *last = -1;
  for (const BankVoiceGroup& g : preset.voiceGroups) {
    // A nearly-off group is passed over here, though it sets the flag above.
    if (g.values[2] != kEiiTransposedMark) continue;
    *first = *first == -1 ? g.values[0] : std::min(*first, g.values[0]);
    *last = std::max(*last, g.values[1]);
  }
}

} // namespace qorv
