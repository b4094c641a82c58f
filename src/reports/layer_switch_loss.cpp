#include "reports/layer_switch_loss.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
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

namespace {

// What a key area plays off: at the top velocity, and the velocities at
// which it plays further from its level there than the source.
struct AreaOff {
  bool top = false;
  VelocitySet velocities;
};

struct LayerLevels {
  LayerLevels(CallContext& ctx, const InternalBank& bank, KeyAreaVelocities played)
      : ctx(ctx), bank(bank), played(std::move(played)) {}

  // A voice's level at the top velocity, as a power; its attenuation alone
  // where its points cannot be read.
  double PowerOf(const InternalVoice& v) {
    const double db = CentibelsStandFor(v.attenuationCentibels, v.parameters[25]) ? v.attenuationCentibels / 10.0
                                                                                  : v.parameters[25];
    const auto at = samples.find(VoiceSample(v));
    const SampleInfo* s = HasOwnSample(v) && !v.ownSample.wavPath.empty() ? &v.ownSample
                          : at != samples.end()                            ? at->second
                                                                           : nullptr;
    double power = 1;
    if (s != nullptr) {
      const std::string key = s->wavPath + "|" + std::to_string(s->start) + "|" + std::to_string(s->length) + "|" +
                              std::to_string(s->loopOn == 1 ? s->loopStart : -1) + "|" + std::to_string(s->loopLength);
      auto found = powers.find(key);
      if (found == powers.end()) {
        double p = 0;
        found = powers.emplace(key, WavLoudestPower(ctx, s->wavPath, *s, &p) ? p : kUnknownPower).first;
      }
      if (found->second >= 0) power = found->second;
    }
    return power * std::pow(10.0, -db / 10);
  }

  AreaOff Of(const InternalVoicegroup& g, const InternalPreset& p) {
    AreaOff off;
    if (!played || g.priVoice == -1 || g.secVoice == -1) return off;
    const auto done = known.find({&p, g.number});
    if (done != known.end()) return done->second;
    AreaOff& out = known[{&p, g.number}];
    if (!made) {
      for (const InternalVoice& v : bank.voices)
        if (v.status == kItemValid) voices.emplace(v.number, &v);
      for (const InternalSample& s : bank.samples)
        if (s.status == kItemValid) samples.insert_or_assign(s.number, &s);
      made = true;
    }
    const auto a = voices.find(g.priVoice), b = voices.find(g.secVoice);
    if (a == voices.end() || b == voices.end()) return out;
    const InternalVoice& pri = *a->second;
    const InternalVoice& sec = *b->second;
    if (pri.sourceVelocityLow < 0 || sec.sourceVelocityLow < 0) return out;
    VelocitySet toPri, toSec;
    if (!played(p, g, &toPri, &toSec)) return out;
    const VelocitySet fromPri = Between(pri.sourceVelocityLow, pri.sourceVelocityHigh);
    const VelocitySet fromSec = Between(sec.sourceVelocityLow, sec.sourceVelocityHigh);
    if (fromPri == toPri && fromSec == toSec) return out;
    const double priPower = PowerOf(pri), secPower = PowerOf(sec);
    const auto level = [&](const VelocitySet& a1, const VelocitySet& b1, std::size_t v) {
      return (a1.test(v) ? priPower : 0) + (b1.test(v) ? secPower : 0);
    };
    // How far the area plays from the source at a velocity, in dB.
    const auto apart = [&](std::size_t v) { return 10 * std::log10(level(toPri, toSec, v) / level(fromPri, fromSec, v)); };
    const double fromTop = level(fromPri, fromSec, 127), toTop = level(toPri, toSec, 127);
    if (fromTop > 0) out.top = toTop <= 0 || std::abs(apart(127)) >= kLevelNamedDb;
    const double top = fromTop > 0 && toTop > 0 ? apart(127) : 0;
    for (std::size_t v = 1; v < 127; ++v) {
      if (level(fromPri, fromSec, v) <= 0) continue;
      if (level(toPri, toSec, v) <= 0 || std::abs(apart(v) - top) >= kLevelNamedDb) out.velocities.set(v);
    }
    return out;
  }

  CallContext& ctx;
  const InternalBank& bank;
  KeyAreaVelocities played;
  bool made = false;
  std::unordered_map<std::int32_t, const InternalVoice*> voices;
  std::unordered_map<std::int32_t, const InternalSample*> samples;
  std::unordered_map<std::string, double> powers; // of each file and range
  std::map<std::pair<const InternalPreset*, std::int32_t>, AreaOff> known;
};

} // namespace

KeyAreaReasons LayerSwitchReasons(CallContext& ctx, const InternalBank& bank, KeyAreaVelocities played) {
  auto levels = std::make_shared<LayerLevels>(ctx, bank, std::move(played));
  KeyAreaReasons out;
  out.level = [levels](const InternalVoicegroup& g, const InternalPreset& p) {
    return levels->Of(g, p).top ? std::string("velocity layers") : std::string();
  };
  out.velocity = [levels](const InternalVoicegroup& g, const InternalPreset& p) { return levels->Of(g, p).velocities; };
  return out;
}

} // namespace qorv
