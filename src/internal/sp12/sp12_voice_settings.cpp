/*
 * Turns an SP-12 sound's volume and decay into voice parameters by looking both up in catalogue
 * tables. The two functions write separate parameters and share no state, so either may run first;
 * a null voice is accepted and nothing is done.
 */
#include "internal/sp12/sp12_voice_settings.h"

#include <algorithm>
#include <array>

#include "catalogue/sampler_types.h"
#include "catalogue/sp12/sp12_tuning_ranges.h"
#include "settings/preferences.h"

namespace qorv {

ResultRecord SetVoiceVolumeFromSp12(CallContext& ctx, int volume, InternalVoice* voice) {
  if (voice == nullptr) return InitResultRecord();
  std::array<std::int32_t, 16> table{};
  GetSp12VolumeTable(ctx, &table);
  voice->parameters[25] = table[static_cast<std::size_t>(std::clamp(volume, 0, 15))];
  return InitResultRecord();
}

ResultRecord SetVoiceEnvelopesFromSp12(CallContext& ctx, int targetType, int decayed, int decay, int defaultDecay,
                                       int outputChannel, InternalVoice* voice) {
  if (voice == nullptr) return InitResultRecord();
  std::array<std::int32_t, 32> table{};
  GetSp12DecayTimeTable(ctx, &table);
  // A decayed sound with decay 40 reads entry 31; a sound whose flag is not 1 ignores its own
  // decay.
  const int index = std::clamp(decayed == 1 ? decay : defaultDecay, 0, 31);
  const std::int32_t t = table[static_cast<std::size_t>(index)];
  auto& p = voice->parameters;
  p[0] = 0, p[1] = t, p[2] = 0, p[3] = 0, p[4] = t;
  // With emulation on and another target, channel 1 takes the fixed values; channel 2 takes those
  // built from the decay time.
  if ((outputChannel == 0 || outputChannel == 1) && Prefs().EmulateOutputFilters == 1 &&
      targetType != kSamplerSp12) {
    p[5] = 20, p[6] = 0, p[7] = 450, p[8] = 0, p[9] = 500;
    p[31] = 100;
  } else {
    p[5] = 0, p[6] = t, p[7] = 0, p[8] = -1, p[9] = t;
    p[31] = 0;
  }
  for (int i = 10; i <= 14; ++i) p[static_cast<std::size_t>(i)] = -1;
  p[32] = p[33] = p[58] = 0;
  return InitResultRecord();
}

} // namespace qorv
