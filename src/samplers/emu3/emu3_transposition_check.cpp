#include "samplers/emu3/emu3_transposition_check.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/emu3/emu3_key_zones.h"
#include "catalogue/sampler_types.h"

namespace qorv {

ResultRecord CheckEiiiTransposition(CallContext& ctx, const EiiiPreset& preset, const std::vector<EiiiSample>& samples,
                                    EiiiTranspositionProblem& problem) {
  int hit = 0, first = 0, last = 0;
  ResultRecord r;
  for (const EiiiKeyRange& range : preset.keyRanges) {
    if (hit == 1 || !r.ok()) break;
    if (range.voicegroupStatus != kEiiiValid) continue;
    for (const std::int32_t number : {range.primaryVoice, range.secondaryVoice}) {
      if (number == -1) continue;
      const auto v = std::find_if(preset.voices.begin(), preset.voices.end(),
                                  [&](const EiiiVoice& x) { return x.number == number; });
      if (v == preset.voices.end()) {
        r = MakeResult(778, 'F', Format("Inconsistency error. Voice %d not found during EmuIII transposition check.", number));
        break;
      }
      if (v->keyboardNontranspose != 0) continue;
      const auto s = std::find_if(samples.begin(), samples.end(),
                                  [&](const EiiiSample& x) { return x.number == v->sampleNumber; });
      if (s == samples.end()) {
        r = MakeResult(779, 'F',
                       Format("Inconsistency error. Sample %d not found during EmuIII transposition check.", v->sampleNumber));
        break;
      }
      const int below = (v->originalKey - range.firstKey) * 100;
      const int above = (range.lastKey - v->originalKey) * 100;
      int down = 0, up = 0;
      r = GetEiiiTranspositionRange(ctx, kSamplerEmulatorIII, 1, s->sampleRate, &down, &up);
      if (!r.ok()) break;
      if (up < above || down < below) {
        hit = 1;
        first = range.firstKey;
        last = range.lastKey;
        break;
      }
    }
  }
  if (!r.ok()) return r;
  problem = {.found = hit, .firstKey = first, .lastKey = last};
  return r;
}

} // namespace qorv
