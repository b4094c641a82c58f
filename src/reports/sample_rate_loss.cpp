#include "reports/sample_rate_loss.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "internal/bank_fields.h"
#include "wav/wav_frames.h"

namespace qorv {

VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate) {
  using Key = std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>;
  auto losses = std::make_shared<std::map<Key, double>>();
  return [&ctx, &bank, rate, losses](const InternalVoice& v) -> std::vector<std::string> {
    const SampleInfo* s = HasOwnSample(v) ? &v.ownSample : nullptr;
    if (s == nullptr)
      for (const InternalSample& each : bank.samples)
        if (each.number == VoiceSample(v) && each.status == kItemValid) s = &each;
    if (s == nullptr) return {};
    // Points the conversion resampled already are measured from before.
    const bool before = !s->resampledFrom.empty() && s->resampledFromRate > 0;
    const std::string& path = before ? s->resampledFrom : s->wavPath;
    const std::int32_t from = before ? s->resampledFromRate : s->sampleRate;
    if (path.empty() || rate <= 0 || from <= rate) return {};
    const Key key{path, s->start, s->length, from};
    auto found = losses->find(key);
    if (found == losses->end()) {
      double loss = 0;
      if (!GetWavRateLoss(ctx, path, s->start, s->length, from, rate, &loss).ok()) loss = 0;
      found = losses->emplace(key, loss).first;
    }
    if (found->second <= kRateLossNamed) return {};
    return {"sample rate"};
  };
}

std::vector<std::string> FixedLevelVelocityReason(const InternalVoice& v) {
  if (v.parameters[kVoiceVelocityToLevel] == 0) return {};
  return {"velocity to level"};
}

VoiceLevelReason BothLevelReasons(VoiceLevelReason first, VoiceLevelReason second) {
  return [first = std::move(first), second = std::move(second)](const InternalVoice& v) {
    std::vector<std::string> why = first ? first(v) : std::vector<std::string>{};
    if (second)
      for (std::string& part : second(v))
        if (std::find(why.begin(), why.end(), part) == why.end()) why.push_back(std::move(part));
    return why;
  };
}

} // namespace qorv
