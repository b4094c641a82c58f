#include "reports/sample_rate_loss.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

#include "internal/bank_fields.h"
#include "wav/wav_frames.h"

namespace qorv {

namespace {

using RateLossKey = std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>;

// The sample a voice plays (its own, else the bank's), or none.
const SampleInfo* PlayedSample(const InternalBank& bank, const InternalVoice& v) {
  const SampleInfo* s = HasOwnSample(v) ? &v.ownSample : nullptr;
  if (s == nullptr)
    for (const InternalSample& each : bank.samples)
      if (each.number == VoiceSample(v) && each.status == kItemValid) s = &each;
  return s;
}

// What a sample's points are measured as: points the conversion resampled
// already, from before. False where nothing is measured.
bool RateLossKeyOf(const SampleInfo& s, std::int32_t rate, bool deltaCoded, RateLossKey* key) {
  const bool before = !s.resampledFrom.empty() && s.resampledFromRate > 0;
  const std::string& path = before ? s.resampledFrom : s.wavPath;
  const std::int32_t from = before ? s.resampledFromRate : s.sampleRate;
  if (path.empty() || rate <= 0 || from <= 0 || (from <= rate && !deltaCoded)) return false;
  *key = {path, s.start, s.length, from};
  return true;
}

} // namespace

VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate, bool deltaCoded) {
  auto losses = std::make_shared<std::map<RateLossKey, std::pair<double, double>>>();
  auto measured = std::make_shared<bool>(false);
  return [&ctx, &bank, rate, deltaCoded, losses, measured](const InternalVoice& v) -> std::vector<std::string> {
    if (deltaCoded && !*measured) {
      // The coded measure is the costly one: every sample the bank's voices
      // play, measured together at the first call, so that the measures
      // overlap. (A caller of one rate's voices alone measures as it asks.)
      *measured = true;
      std::vector<RateLossKey> keys;
      std::set<RateLossKey> seen;
      for (const InternalVoice& each : bank.voices) {
        const SampleInfo* s = each.status == kItemValid ? PlayedSample(bank, each) : nullptr;
        RateLossKey key;
        if (s != nullptr && RateLossKeyOf(*s, rate, deltaCoded, &key) && seen.insert(key).second) keys.push_back(key);
      }
      std::vector<WavRateLossItem> items(keys.size());
      for (std::size_t i = 0; i < keys.size(); ++i)
        items[i] = {.path = std::get<0>(keys[i]), .first = std::get<1>(keys[i]), .count = std::get<2>(keys[i]),
                    .fromRate = std::get<3>(keys[i]), .decibels = 0, .codedDecibels = 0, .result = InitResultRecord()};
      GetWavRateLosses(ctx, items, rate, deltaCoded);
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const bool ok = items[i].result.ok();
        losses->emplace(keys[i], std::pair{ok ? items[i].decibels : 0.0, ok ? items[i].codedDecibels : 0.0});
      }
    }
    const SampleInfo* s = PlayedSample(bank, v);
    RateLossKey key;
    if (s == nullptr || !RateLossKeyOf(*s, rate, deltaCoded, &key)) return {};
    auto found = losses->find(key);
    if (found == losses->end()) {
      double loss = 0, coded = 0;
      if (!GetWavRateLoss(ctx, std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key), rate, &loss,
                          deltaCoded ? &coded : nullptr)
               .ok())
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
