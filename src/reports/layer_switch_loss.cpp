#include "reports/layer_switch_loss.h"

#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

#include "internal/bank_fields.h"
#include "internal/preset_controls.h"
#include "reports/resampled_copy_loss.h"

namespace qorv {

namespace {

constexpr double kUnknownPower = -1;

VelocitySet Between(std::int32_t low, std::int32_t high) {
  VelocitySet set;
  for (std::int32_t v = std::max(low, 1); v <= std::min(high, 127); ++v) set.set(static_cast<std::size_t>(v));
  return set;
}

} // namespace

void SwitchedVelocities(const InternalVoicegroup& g, std::int32_t level, VelocitySet* primary, VelocitySet* secondary) {
  const VelocitySet upper = Between(level, 127), lower = Between(1, level - 1);
  const bool secondaryUp = g.crossfadeDirection == 1;
  *primary = secondaryUp ? lower : upper;
  *secondary = secondaryUp ? upper : lower;
}

KeyAreaVelocities VelocitiesSwitchedAt64(CallContext& ctx) {
  return [&ctx](const InternalPreset& p, const InternalVoicegroup& g, VelocitySet* primary, VelocitySet* secondary) {
    InternalVoicegroup held = g;
    DeriveCrossfadeMode(ctx, 1, p, &g, nullptr, &held);
    if (held.crossfadeType == 0) {
      *primary = *secondary = Between(1, 127);
      return true;
    }
    if (held.crossfadeType != 1 && held.crossfadeType != 2) return false;
    SwitchedVelocities(held, 64, primary, secondary);
    return true;
  };
}

KeyAreaVelocityReason LayerSwitchReason(CallContext& ctx, const InternalBank& bank, KeyAreaVelocities played) {
  struct Known {
    std::unordered_map<std::int32_t, const InternalVoice*> voices;
    std::unordered_map<std::int32_t, const InternalSample*> samples;
    std::unordered_map<std::string, double> power; // of each file and range
    bool made = false;
  };
  auto known = std::make_shared<Known>();
  // A voice's level at the top velocity, as a power; its attenuation alone
  // where its points cannot be read.
  const auto powerOf = [&ctx, known](const InternalVoice& v) {
    double db = CentibelsStandFor(v.attenuationCentibels, v.parameters[25]) ? v.attenuationCentibels / 10.0
                                                                            : v.parameters[25];
    const auto at = known->samples.find(VoiceSample(v));
    const SampleInfo* s = HasOwnSample(v) && !v.ownSample.wavPath.empty() ? &v.ownSample
                          : at != known->samples.end()                     ? at->second
                                                                           : nullptr;
    double power = 1;
    if (s != nullptr) {
      // A held loop's points after it are not heard.
      const std::int32_t heard =
          s->loopOn == 1 && s->loopLength > 0 ? std::min(s->length, s->loopStart + s->loopLength) : s->length;
      const std::string key = s->wavPath + "|" + std::to_string(s->start) + "|" + std::to_string(heard);
      auto found = known->power.find(key);
      if (found == known->power.end()) {
        double p = 0;
        found = known->power.emplace(key, WavMeanPower(ctx, s->wavPath, s->start, heard, &p) ? p : kUnknownPower).first;
      }
      if (found->second >= 0) power = found->second;
    }
    return power * std::pow(10.0, -db / 10);
  };
  return [&bank, known, played, powerOf](const InternalVoicegroup& g, const InternalPreset& p) -> VelocitySet {
    VelocitySet off;
    if (!played || g.priVoice == -1 || g.secVoice == -1) return off;
    if (!known->made) {
      for (const InternalVoice& v : bank.voices)
        if (v.status == kItemValid) known->voices.emplace(v.number, &v);
      for (const InternalSample& s : bank.samples)
        if (s.status == kItemValid) known->samples.insert_or_assign(s.number, &s);
      known->made = true;
    }
    const auto a = known->voices.find(g.priVoice), b = known->voices.find(g.secVoice);
    if (a == known->voices.end() || b == known->voices.end()) return off;
    const InternalVoice& pri = *a->second;
    const InternalVoice& sec = *b->second;
    if (pri.sourceVelocityLow < 0 || sec.sourceVelocityLow < 0) return off;
    VelocitySet toPri, toSec;
    if (!played(p, g, &toPri, &toSec)) return off;
    const VelocitySet fromPri = Between(pri.sourceVelocityLow, pri.sourceVelocityHigh);
    const VelocitySet fromSec = Between(sec.sourceVelocityLow, sec.sourceVelocityHigh);
    if (fromPri == toPri && fromSec == toSec) return off;
    const double priPower = powerOf(pri), secPower = powerOf(sec);
    for (std::size_t v = 1; v < 128; ++v) {
      const double from = (fromPri.test(v) ? priPower : 0) + (fromSec.test(v) ? secPower : 0);
      const double to = (toPri.test(v) ? priPower : 0) + (toSec.test(v) ? secPower : 0);
      if (from <= 0) continue;
      if (to <= 0 || std::abs(10 * std::log10(to / from)) >= kLevelNamedDb) off.set(v);
    }
    return off;
  };
}

} // namespace qorv
