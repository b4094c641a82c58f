#include "reports/sample_rate_loss.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "internal/bank_fields.h"
#include "wav/wav_frames.h"

namespace qorv {

VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate, bool deltaCoded) {
  using Key = std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>;
  auto losses = std::make_shared<std::map<Key, std::pair<double, double>>>();
  return [&ctx, &bank, rate, deltaCoded, losses](const InternalVoice& v) -> std::vector<std::string> {
    const SampleInfo* s = HasOwnSample(v) ? &v.ownSample : nullptr;
    if (s == nullptr)
      for (const InternalSample& each : bank.samples)
        if (each.number == VoiceSample(v) && each.status == kItemValid) s = &each;
    if (s == nullptr) return {};
    // Points the conversion resampled already are measured from before.
    const bool before = !s->resampledFrom.empty() && s->resampledFromRate > 0;
    const std::string& path = before ? s->resampledFrom : s->wavPath;
    const std::int32_t from = before ? s->resampledFromRate : s->sampleRate;
    if (path.empty() || rate <= 0 || from <= 0 || (from <= rate && !deltaCoded)) return {};
    const Key key{path, s->start, s->length, from};
    auto found = losses->find(key);
    if (found == losses->end()) {
      double loss = 0, coded = 0;
      if (!GetWavRateLoss(ctx, path, s->start, s->length, from, rate, &loss, deltaCoded ? &coded : nullptr).ok())
        loss = coded = 0;
      found = losses->emplace(key, std::pair{loss, coded}).first;
    }
    const auto [loss, coded] = found->second;
    if (loss > kRateLossNamed) return {"sample rate"};
    if (coded > kRateLossNamed) return {"8-bit points"};
    return {};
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
