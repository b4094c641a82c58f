#include "samplers/emu2/emu2_transposition_mark.h"

namespace qorv {

ResultRecord HasTransposedEiiVoiceGroup(CallContext&, const BankPreset& preset, int* flag) {
  *flag = 0;
  for (const BankVoiceGroup& g : preset.voiceGroups)
    if (g.values[2] == kEiiTransposedMark) *flag = 1;
  return InitResultRecord();
}

} // namespace qorv
