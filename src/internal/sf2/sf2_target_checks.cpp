/*
 * Counts a bank's valid stereo samples and the valid voices that play one, and stops with an error
 * at a valid voice whose sample is not found.
 */
#include "internal/sf2/sf2_target_checks.h"

#include "base/format.h"
#include "internal/item_lookup.h"

namespace qorv {

ResultRecord CountStereoSamplesAndVoices(CallContext& ctx, const InternalBank& bank, std::int32_t* stereoSamples,
                                         std::int32_t* stereoVoices) {
  std::int32_t samples = 0, voices = 0;
  // Also runs before the error return, where samples is still 0 because the voices are walked
  // first.
  auto give = [&] {
    if (stereoSamples != nullptr) *stereoSamples = samples;
    if (stereoVoices != nullptr) *stereoVoices = voices;
  };
  for (const InternalVoice& v : bank.voices) {
    const std::int32_t number = v.parameters[kVoiceSampleNumber];
    // A number of -1 means no sample and must not reach the lookup, whose failure ends the count.
    if (v.status != kItemValid || number == -1) continue;
    const InternalSample* s = FindSample(ctx, bank, number);
    if (s == nullptr) {
      give();
      return MakeResult(1372, 'F',
                        Format("Sample %d can not be found in the internal emu bank. QORV can not continue.", number));
    }
    if (s->status == kItemValid && s->channels == 2) ++voices;
  }
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid && s.channels == 2) ++samples;
  give();
  return InitResultRecord();
}

} // namespace qorv
