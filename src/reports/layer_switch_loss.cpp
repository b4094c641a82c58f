#include "reports/layer_switch_loss.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <unordered_map>

#include "base/format.h"
#include "internal/bank_fields.h"
#include "internal/preset_controls.h"
#include "reports/resampled_copy_loss.h"

namespace qorv {

namespace {

constexpr double kUnknownPower = -1;
// How near the mark a key's figures from the half octaves about its pace
// lie where its layers are heard again at its own pace.
constexpr double kLayerLevelNear = 0.5;
// The longest sample whose loudest window at a key's own pace is sought from
// every start: a long one (13 M points) cost seconds for each key. A longer
// one is sought about the loudest windows of the half-octave paces beside it.
constexpr std::int32_t kKeyPaceFrames = 1 << 16;

VelocitySet Between(std::int32_t low, std::int32_t high) {
  const std::int32_t from = std::max(low, 1), to = std::min(high, 127);
  if (from > to) return {};
  const VelocitySet all = ~VelocitySet();
  return (all >> static_cast<std::size_t>(127 - to)) & (all << static_cast<std::size_t>(from));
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
  // The velocities at which the key plays kLevelNamedDb or more from the
  // source's level, where neither the top's figure nor the velocity's step
  // does alone: its voices' losses at the top and the layers' step together.
  VelocitySet whole;
  // Velocities below the top at which the target stacks the voices and the
  // source plays neither: it sounds there through a layer the area lacks.
  VelocitySet unheld;
};

// The figures of a key's estimate that, near the mark, have its layers
// heard again at its own pace: the velocity note's steps from the top, or,
// for AreaOff::whole alone, the steps and whole figures at the velocities
// where the two sides play other layers. The others decide neither, and
// lie near the mark on hundreds of a bank's keys.
enum class NearFigures { kSteps, kSwitched };

struct LayerLevels {
  LayerLevels(CallContext& ctx, const InternalBank& bank, KeyAreaVelocities played, VoiceVelocityCurves curves,
              VoiceLevelLosses losses, bool lossesOfSides)
      : ctx(ctx), bank(bank), played(std::move(played)), curves(std::move(curves)), losses(std::move(losses)),
        lossesOfSides(lossesOfSides) {}

  // A voice's level at the top velocity, as a power, on a key that plays
  // its points `factor` times as fast as their rate (a short sound played
  // high is heard as less of the 50 ms measured); its attenuation alone
  // where its points cannot be read. The sample is measured at paces half
  // an octave apart, the key's level found between the two beside it;
  // `exact`: at the key's own pace, over its own 50 ms. With `sides`, a
  // mono mix of a stereo pair is heard as its sides' powers added, as
  // the source plays the pair: a mix of sides apart in phase plays some dB
  // below them.
  double PowerOf(const InternalVoice& v, double factor, bool exact = false, bool sides = false) {
    const double db = CentibelsStandFor(v.attenuationCentibels, v.parameters[25]) ? v.attenuationCentibels / 10.0
                                                                                  : v.parameters[25];
    const auto at = samples.find(VoiceSample(v));
    const SampleInfo* s = HasOwnSample(v) && !v.ownSample.wavPath.empty() ? &v.ownSample
                          : at != samples.end()                            ? at->second
                                                                           : nullptr;
    // A voice may turn its sample's loop off (the Emulator III's are the
    // samples'): it plays the points once.
    constexpr std::size_t kVoiceLoopEnabled = 55;
    const bool once = v.parameters[kVoiceLoopEnabled] == 0;
    double power = s == nullptr ? kUnknownPower : SamplePower(*s, once, factor, exact);
    if (s != nullptr && sides && !s->mixedFrom.empty()) {
      // Each side over the mix's frames: a file of each, or a stereo file
      // of both.
      double sum = 0;
      for (const std::string& path : s->mixedFrom) {
        SampleInfo side = *s;
        side.wavPath = path;
        side.mixedFrom.clear();
        const double p = SamplePower(side, once, factor, exact);
        sum = p < 0 || sum < 0 ? kUnknownPower : sum + p;
      }
      // A pair plays at its sides' powers added, the reference the rate-loss
      // measure tells a mix's losses against (SidesPower), so the two agree.
      if (sum >= 0) power = sum;
    }
    return (power < 0 ? 1 : power) * std::pow(10.0, -db / 10);
  }
  // The sample's power of PowerOf; kUnknownPower where it cannot be read.
  double SamplePower(const SampleInfo& s, bool once, double factor, bool exact) {
    if (exact) return PowerAtPace(s, once, factor);
    const double step = std::clamp(2 * std::log2(std::max(factor, 1e-9)), -16.0, 16.0);
    const double below = std::floor(step), part = step - below;
    const double low = PowerAtStep(s, once, static_cast<int>(below));
    const double high = part > 0 ? PowerAtStep(s, once, static_cast<int>(below) + 1) : low;
    if (low > 0 && high > 0) return std::pow(10.0, (1 - part) * std::log10(low) + part * std::log10(high));
    if (low >= 0 && high >= 0) return part < 0.5 ? low : high;
    return kUnknownPower;
  }
  // The sample's power at a pace of 2^(step/2) its rate, its loop off where
  // `once`; kUnknownPower where its points cannot be read. `where` (may be
  // null): where its loudest window lies.
  double PowerAtStep(const SampleInfo& s, bool once, int step, LoudestWindow* where = nullptr) {
    const bool loops = s.loopOn == 1 && !once;
    std::map<RangeAtStep, MeasuredPower>& ofFile = powers[s.wavPath];
    const auto [at, added] = ofFile.try_emplace({s.start, s.length, loops ? s.loopStart : -1, s.loopLength, step});
    if (!added) {
      if (where != nullptr) *where = at->second.where;
      return at->second.power;
    }
    // A voice is measured at the paces of its area's keys (its own rate's
    // too, step 0, a factor of exactly 1), key by key beside the area's
    // other voice: the two files last read are kept, each read once, the
    // sums of a range once for its paces.
    KeptFile& file = FileOf(s.wavPath);
    SampleInfo heardOnce;
    if (s.loopOn == 1 && once) {
      heardOnce = s;
      heardOnce.loopOn = 0;
    }
    double p = 0;
    const bool read = file.read && WavLoudestPowerAt(file.points, s.loopOn == 1 && once ? heardOnce : s,
                                                     std::exp2(step / 2.0), &p, false, &at->second.where);
    at->second.power = read ? p * std::max(file.points.channels, 1) : kUnknownPower;
    if (where != nullptr) *where = at->second.where;
    return at->second.power;
  }

  // The sample's power (its loop off where `once`) over exactly the 50 ms a
  // key plays at `factor` times its rate; kUnknownPower where its points
  // cannot be read. A long sample is heard only about the loudest windows
  // of the half-octave paces beside the key's.
  double PowerAtPace(const SampleInfo& s, bool once, double factor) {
    SampleInfo heardOnce;
    if (s.loopOn == 1 && once) {
      heardOnce = s;
      heardOnce.loopOn = 0;
    }
    const SampleInfo& heard = s.loopOn == 1 && once ? heardOnce : s;
    std::map<RangeAtPace, double>& ofFile = paced[heard.wavPath];
    const auto [at, added] =
        ofFile.try_emplace({heard.start, heard.length, heard.loopOn == 1 ? heard.loopStart : -1, heard.loopLength, factor}, 0.0);
    if (!added) return at->second;
    double p = 0;
    bool read = false;
    if (s.length <= kKeyPaceFrames) {
      KeptFile& file = FileOf(heard.wavPath);
      read = file.read && WavKeyPowerAt(file.points, heard, factor, &p);
    } else {
      // The paces the key's estimate was made of, each measured already;
      // the file is read here only where the key's windows lie, the two
      // kept for the other keys left as they are.
      const double step = std::clamp(2 * std::log2(factor), -16.0, 16.0);
      const int below = static_cast<int>(std::floor(step));
      std::array<LoudestWindow, 2> near;
      const bool between = step > below;
      const bool measured = PowerAtStep(s, once, below, &near[0]) >= 0 && (!between || PowerAtStep(s, once, below + 1, &near[1]) >= 0);
      if (keyWindows[0].path != heard.wavPath) std::swap(keyWindows[0], keyWindows[1]);
      read = measured && WavKeyPowerNear(ctx, heard.wavPath, heard, factor, std::span(near.data(), between ? 2 : 1), &p,
                                         &keyWindows[0]);
    }
    at->second = read ? p * ChannelsOf(heard.wavPath) : kUnknownPower;
    return at->second;
  }

  struct KeptFile {
    std::string path;
    bool read = false;
    WavPoints points;
  };
  std::map<std::string, int> channelsOf;
  // The file of `path` among the two kept, read in place of the one used
  // less lately where it is neither.
  KeptFile& FileOf(const std::string& path) {
    if (files[0].path != path) {
      std::swap(files[0], files[1]);
      if (files[0].path != path) {
        files[0].path = path;
        files[0].read = ReadWavPoints(ctx, path, &files[0].points);
        channelsOf[path] = std::max(files[0].points.channels, 1);
      }
    }
    return files[0];
  }

  // A file's channels, each heard on its own side: a stereo file plays at
  // its channels' powers added, as a pair's sides do.
  int ChannelsOf(const std::string& path) {
    const auto at = channelsOf.find(path);
    return at != channelsOf.end() ? at->second : std::max(FileOf(path).points.channels, 1);
  }

  // How many times as fast as its rate the voice of a slot plays its points
  // on a key (0 the lowest); -1: as the rate plays them. `source`: as the
  // source plays them, by its zone's own step from key to key: a sample
  // heard at another pace has its loudest 50 ms elsewhere.
  static double FactorAt(const InternalVoice& v, const std::array<std::int32_t, kVoiceSlotWords>& slot, int key,
                         bool source = false) {
    if (key < 0) return 1;
    const bool follows = slot[kVoiceSlotTransposition] == 0;
    double semitones = VoiceTuning(v) / 100.0;
    if (follows) semitones += key - slot[kVoiceSlotOriginalKey];
    if (source) semitones += KeyScaleCentsOff(v, key + 21, follows) / 100.0;
    return std::pow(2.0, std::clamp(semitones, -96.0, 96.0) / 12);
  }

  // The area's voices at the pace of each of its keys, while their files are
  // the two read: the velocity note asks its keys after every other area's,
  // and read each file again.
  void MeasureKeys(const InternalVoicegroup& g, const InternalPreset& p, const InternalVoice& pri,
                   const InternalVoice& sec) {
    for (const auto& [v, slot] : {std::pair{&pri, &g.priSlot}, std::pair{&sec, &g.secSlot}})
      for (int key = 0; key < static_cast<int>(p.keyMap.size()); ++key)
        if (p.keyMap[static_cast<std::size_t>(key)] == g.number) {
          const double at = FactorAt(*v, *slot, key), from = FactorAt(*v, *slot, key, true);
          PowerOf(*v, at);
          if (from != at) PowerOf(*v, from);
        }
  }

  // What the key area plays off on a key (-1: measured at the samples' own
  // rates, for the area as a whole).
  AreaOff Of(const InternalVoicegroup& g, const InternalPreset& p, int key = -1) {
    AreaOff off;
    if (!played || g.priVoice == -1 || g.secVoice == -1) return off;
    const auto done = known.find({&p, g.number, key});
    if (done != known.end()) return done->second;
    AreaOff& out = known[{&p, g.number, key}];
    return OfLayers(g, p, key, out, NearFigures::kSteps);
  }

  // AreaOff::whole of a key: the level note asks it of every key of an
  // area whose sides play other layers, and the figures of its other
  // velocities need not be heard again.
  VelocitySet WholeOf(const InternalVoicegroup& g, const InternalPreset& p, int key) {
    if (!played || g.priVoice == -1 || g.secVoice == -1) return {};
    const auto [at, added] = wholeKnown.try_emplace({&p, g.number, key});
    if (added) {
      AreaOff out;
      at->second = OfLayers(g, p, key, out, NearFigures::kSwitched).whole;
    }
    return at->second;
  }

  void MakeIndexes() {
    if (!made) {
      for (const InternalVoice& v : bank.voices)
        if (v.status == kItemValid) voices.emplace(v.number, &v);
      for (const InternalSample& s : bank.samples)
        if (s.status == kItemValid) samples.insert_or_assign(s.number, &s);
      made = true;
    }
  }

  // The area's two voices and the velocities each plays in the source and
  // here; false where it has not two such voices, or crossfades them.
  struct Layers {
    const InternalVoice* pri = nullptr;
    const InternalVoice* sec = nullptr;
    VelocitySet fromPri, fromSec, toPri, toSec;
  };
  // Asked for each key of the area: found once for the area (as `known`, by
  // its preset and number).
  bool LayersOf(const InternalVoicegroup& g, const InternalPreset& p, Layers* out) {
    if (!played || g.priVoice == -1 || g.secVoice == -1) return false;
    const auto [at, added] = layers.try_emplace({&p, g.number});
    if (added) {
      Layers found;
      if (FindLayers(g, p, &found)) at->second = found;
    }
    if (!at->second) return false;
    *out = *at->second;
    return true;
  }
  bool FindLayers(const InternalVoicegroup& g, const InternalPreset& p, Layers* out) {
    MakeIndexes();
    const auto a = voices.find(g.priVoice), b = voices.find(g.secVoice);
    if (a == voices.end() || b == voices.end()) return false;
    out->pri = a->second;
    out->sec = b->second;
    if (out->pri->sourceVelocityLow < 0 || out->sec->sourceVelocityLow < 0) return false;
    if (!played(p, g, &out->toPri, &out->toSec)) return false;
    out->fromPri = Between(out->pri->sourceVelocityLow, out->pri->sourceVelocityHigh);
    out->fromSec = Between(out->sec->sourceVelocityLow, out->sec->sourceVelocityHigh);
    return true;
  }

  // A voice's curve on a side, as a share of its power at each velocity.
  // Voices share a few curves: the shares of each curve's bits are made once.
  const std::array<double, 128>& GainsOf(const InternalVoice& v, const InternalPreset& p, bool onTarget) {
    auto [at, added] = gains.try_emplace({&v, &p, onTarget}, nullptr);
    if (added) {
      static const std::array<double, 128> kFlat = [] {
        std::array<double, 128> flat;
        flat.fill(1);
        return flat;
      }();
      at->second = &kFlat;
      if (curves) {
        const VoiceVelocityCurve db = curves(v, p, onTarget);
        auto [shares, made] = curveGains.try_emplace(std::string(reinterpret_cast<const char*>(db.data()), sizeof db));
        if (made)
          for (std::size_t i = 0; i < 128; ++i) shares->second[i] = std::pow(10.0, -db[i] / 10);
        at->second = &shares->second;
      }
    }
    return *at->second;
  }

  // Whether the velocity note weighs the area's voices here: where each
  // velocity plays one of them alone on both sides, or the source plays
  // either voice at every velocity the target plays them. A key of two
  // voices stacked at one velocity moves as their powers together do: a
  // loud still voice beside one whose curve is off leaves the key within
  // the mark. Where the target plays its voices at velocities the source
  // plays neither at (a stereo pair's lower layer kept for both), their
  // ranges tell nothing of what the key plays there; nor where the source
  // plays neither voice's sound at a velocity the target stacks them (a
  // silent voice's range over a layer the area lacks).
  bool Weighs(const InternalVoicegroup& g, const InternalPreset& p) {
    Layers l;
    if (!curves || !LayersOf(g, p, &l)) return false;
    const bool alone = (l.fromPri & l.fromSec).none() && (l.toPri & l.toSec).none();
    return alone || (((l.toPri | l.toSec) & ~(l.fromPri | l.fromSec)).none() && Of(g, p).unheld.none());
  }

  // Whether the two sides play other layers at any velocity of the area:
  // nowhere else can its voices' losses and the step pass the mark together.
  bool Switches(const InternalVoicegroup& g, const InternalPreset& p) {
    Layers l;
    return LayersOf(g, p, &l) && ((l.fromPri ^ l.toPri) | (l.fromSec ^ l.toSec)).any();
  }

  AreaOff OfLayers(const InternalVoicegroup& g, const InternalPreset& p, int key, AreaOff& out, NearFigures figures) {
    Layers l;
    if (!LayersOf(g, p, &l)) return out;
    const InternalVoice& pri = *l.pri;
    const InternalVoice& sec = *l.sec;
    const VelocitySet &fromPri = l.fromPri, &fromSec = l.fromSec, &toPri = l.toPri, &toSec = l.toSec;
    const bool same = fromPri == toPri && fromSec == toSec;
    if (same && !curves) return out;
    // Where each velocity plays the same one voice on both sides, its power
    // is the same on both: only the curves differ.
    const bool powersCancel = same && (fromPri & fromSec).none();
    if (key == -1 && !powersCancel) MeasureKeys(g, p, pri, sec);
    // The source plays a mix's pair at its sides' power; the target its
    // points, as its losses are told against (the sides', or the mix's).
    const auto powers = [&](bool exact) -> Powers {
      if (powersCancel) return {1, 1, 1, 1};
      const double priFactor = FactorAt(pri, g.priSlot, key), secFactor = FactorAt(sec, g.secSlot, key);
      const double priFrom = FactorAt(pri, g.priSlot, key, true), secFrom = FactorAt(sec, g.secSlot, key, true);
      return {PowerOf(pri, priFrom, exact, true), PowerOf(sec, secFrom, exact, true),
              PowerOf(pri, priFactor, exact, lossesOfSides), PowerOf(sec, secFactor, exact, lossesOfSides)};
    };
    const bool near = Weigh(l, p, powers(false), out, figures);
    // Between two half octaves a key's level is an estimate: near the mark
    // the key's layers are heard again at its own pace (a loop's 23 frames
    // read 0.08 dB quieter than its own 50 ms, so that a key 1.51 dB off
    // read 1.43 dB).
    if (near && key >= 0 && !powersCancel) {
      out = AreaOff{};
      (void)Weigh(l, p, powers(true), out, figures);
    }
    return out;
  }

  // How many dB quieter the target plays a voice at the top velocity, the
  // most and the least; none where the family tells nothing of it.
  VoiceLevelLoss LossOf(const InternalVoice& v) {
    if (!losses) return {};
    const auto [at, added] = lost.try_emplace(&v);
    if (added) at->second = losses(v);
    return at->second;
  }

  // The area's voices' powers, as the source plays them and as the target.
  struct Powers {
    double priFrom = 1, secFrom = 1, priTo = 1, secTo = 1;
  };
  // What the area's layers play off at the voices' powers into `out`;
  // whether any of `figures` lies within kLayerLevelNear of the mark. The target
  // plays each voice at its power less what it loses at the top velocity
  // (its points as held, its settings' steps): a key is off at a velocity
  // by that loss and the layers' step together.
  bool Weigh(const Layers& l, const InternalPreset& p, const Powers& powers, AreaOff& out, NearFigures figures) {
    const InternalVoice& pri = *l.pri;
    const InternalVoice& sec = *l.sec;
    const VelocitySet &fromPri = l.fromPri, &fromSec = l.fromSec, &toPri = l.toPri, &toSec = l.toSec;
    const auto& fromPriGain = GainsOf(pri, p, false);
    const auto& fromSecGain = GainsOf(sec, p, false);
    const auto& toPriGain = GainsOf(pri, p, true);
    const auto& toSecGain = GainsOf(sec, p, true);
    const auto level = [&](const VelocitySet& a1, const VelocitySet& b1, std::size_t v, double priShare = 1,
                           double secShare = 1) {
      const bool target = &a1 == &toPri;
      return (a1.test(v) ? (target ? powers.priTo : powers.priFrom) * priShare * (target ? toPriGain : fromPriGain)[v] : 0) +
             (b1.test(v) ? (target ? powers.secTo : powers.secFrom) * secShare * (target ? toSecGain : fromSecGain)[v] : 0);
    };
    // How far the area plays from the source at a velocity, in dB.
    const auto apart = [](double to, double from) { return 10 * std::log10(to / from); };
    const auto nearMark = [](double decibels) { return std::abs(std::abs(decibels) - kLevelNamedDb) <= kLayerLevelNear; };
    const double fromTop = level(fromPri, fromSec, 127), toTop = level(toPri, toSec, 127);
    // The layers' own figure at the top, as the source's powers give it.
    if (fromTop > 0) out.top = toTop <= 0 || std::abs(apart(toTop, fromTop)) >= kLevelNamedDb;
    // The voices at the most and at the least they lose.
    const VoiceLevelLoss priLoss = LossOf(pri), secLoss = LossOf(sec);
    const auto share = [](double decibels) { return std::pow(10.0, -decibels / 10); };
    const std::array<std::pair<double, double>, 2> shares{std::pair{share(priLoss.most), share(secLoss.most)},
                                                          std::pair{share(priLoss.least), share(secLoss.least)}};
    std::array<double, 2> top{};
    for (std::size_t i = 0; i < 2; ++i) {
      const double heldTop = level(toPri, toSec, 127, shares[i].first, shares[i].second);
      top[i] = fromTop > 0 && heldTop > 0 ? apart(heldTop, fromTop) : 0;
    }
    const bool steps = figures == NearFigures::kSteps;
    // The ratios of the target's level to the source's at which a figure
    // lies closer to one told from (the top's, or the source's level) than
    // the nearest mark asked below (kLevelNamedDb less kLayerLevelNear), or
    // further than the farthest (kLevelNamedDb and kLayerLevelNear): such a
    // figure passes no mark, or every one, and lies near none, and its
    // logarithm (most of the weighing) is not needed.
    const auto ratiosAbout = [](double decibels) {
      return FigureRatiosAbout(decibels, kLevelNamedDb - kLayerLevelNear, kLevelNamedDb + kLayerLevelNear);
    };
    const std::array<FigureRatios, 2> fromTopRatios{ratiosAbout(top[0]), ratiosAbout(top[1])};
    const FigureRatios fromLevel = ratiosAbout(0);
    bool near = false;
    VelocitySet whole;
    for (std::size_t v = 1; v < 128; ++v) {
      const double from = level(fromPri, fromSec, v);
      if (from <= 0) {
        if (v < 127 && (toPri & toSec).test(v) && level(toPri, toSec, v) > 0) out.unheld.set(v);
        continue;
      }
      if (level(toPri, toSec, v) <= 0) {
        if (v < 127) out.velocities.set(v);
        continue;
      }
      // The velocity note's step from the top where it passes the mark at
      // both ends of the losses; the whole figure where either does.
      bool stepOff = v < 127;
      // The whole figure only where the two sides play other layers: where
      // both play one, its curves alone move it, as the velocity note
      // weighs them.
      const bool switched = fromPri.test(v) != toPri.test(v) || fromSec.test(v) != toSec.test(v);
      for (std::size_t i = 0; i < 2; ++i) {
        const double held = level(toPri, toSec, v, shares[i].first, shares[i].second);
        const double ratio = held / from;
        if (fromTopRatios[i].Within(ratio) && (!switched || fromLevel.Within(ratio))) {
          stepOff = false;
          continue;
        }
        if (fromTopRatios[i].Beyond(ratio) && (!switched || fromLevel.Beyond(ratio))) {
          if (switched) whole.set(v);
          continue;
        }
        const double to = apart(held, from);
        if (switched && std::abs(to) >= kLevelNamedDb) whole.set(v);
        stepOff = stepOff && std::abs(to - top[i]) >= kLevelNamedDb;
        if (steps) near = near || (v < 127 && nearMark(to - top[i]));
        else if (switched) near = near || (v < 127 && nearMark(to - top[i])) || nearMark(to);
      }
      if (stepOff) out.velocities.set(v);
    }
    out.whole = whole & ~out.velocities;
    return near;
  }

  CallContext& ctx;
  const InternalBank& bank;
  KeyAreaVelocities played;
  VoiceVelocityCurves curves;
  VoiceLevelLosses losses;
  bool lossesOfSides = false;
  std::map<const InternalVoice*, VoiceLevelLoss> lost;
  bool made = false;
  std::map<std::tuple<const InternalVoice*, const InternalPreset*, bool>, const std::array<double, 128>*> gains;
  std::unordered_map<std::string, std::array<double, 128>> curveGains; // by the curve's bytes
  std::unordered_map<std::int32_t, const InternalVoice*> voices;
  std::unordered_map<std::int32_t, const InternalSample*> samples;
  // A range's start, length, loop start (-1: no loop) and loop length, and a pace step.
  using RangeAtStep = std::array<std::int32_t, 5>;
  struct MeasuredPower {
    double power = 0;
    LoudestWindow where;
  };
  std::unordered_map<std::string, std::map<RangeAtStep, MeasuredPower>> powers; // of each file
  // The same range at a key's own pace.
  using RangeAtPace = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, double>;
  std::unordered_map<std::string, std::map<RangeAtPace, double>> paced; // of each file
  std::map<std::tuple<const InternalPreset*, std::int32_t, int>, AreaOff> known;
  std::map<std::tuple<const InternalPreset*, std::int32_t, int>, VelocitySet> wholeKnown; // by key, as `known`
  std::map<std::pair<const InternalPreset*, std::int32_t>, std::optional<Layers>> layers; // of each area
  std::array<KeptFile, 2> files; // the last read first
  std::array<KeyWindowSums, 2> keyWindows; // of the two files whose keys' windows were read last, the last first
};

} // namespace

FigureRatios FigureRatiosAbout(double decibels, double closer, double further) {
  FigureRatios r;
  if (!(std::abs(decibels) < 100)) return r;
  const double inner = closer - 1e-6, outer = further + 1e-6;
  r.near = {std::pow(10.0, (decibels - inner) / 10), std::pow(10.0, (decibels + inner) / 10)};
  // Told from the near ends: their rounding lies far within the margin.
  const double spread = std::pow(10.0, (outer - inner) / 10);
  r.far = {r.near.first / spread, r.near.second * spread};
  return r;
}

KeyAreaReasons LayerSwitchReasons(CallContext& ctx, const InternalBank& bank, KeyAreaVelocities played,
                                  VoiceVelocityCurves curves, VoiceLevelLosses losses, VoiceLevelReason named,
                                  bool lossesOfSides) {
  const bool weighs = static_cast<bool>(curves);
  auto levels = std::make_shared<LayerLevels>(ctx, bank, std::move(played), std::move(curves), std::move(losses), lossesOfSides);
  KeyAreaReasons out;
  out.level = [levels](const InternalVoicegroup& g, const InternalPreset& p) {
    return levels->Of(g, p).top ? std::string("velocity layers") : std::string();
  };
  // On each key, at the pace it plays the voices' points.
  out.velocity = [levels](const InternalVoicegroup& g, const InternalPreset& p, int key) {
    return levels->Of(g, p, key).velocities;
  };
  if (weighs)
    out.weighsVoices = [levels](const InternalVoicegroup& g, const InternalPreset& p) { return levels->Weighs(g, p); };
  // The keys whose voices' losses at the top and the layers' step pass the
  // mark together: the level note names them, where no reason of their
  // voices does already.
  out.keyLevel = [levels, named = std::move(named)](const InternalPreset& p) {
    std::map<int, std::vector<std::string>> off;
    levels->MakeIndexes();
    const auto voiceNamed = [&](std::int32_t number) {
      const auto v = levels->voices.find(number);
      return named && v != levels->voices.end() && !named(*v->second).empty();
    };
    for (const InternalVoicegroup& g : p.voicegroups) {
      if (g.status != kItemValid || g.priVoice == -1 || g.secVoice == -1) continue;
      if (!levels->Switches(g, p) || voiceNamed(g.priVoice) || voiceNamed(g.secVoice)) continue;
      (void)levels->Of(g, p); // the area's keys measured together first
      for (int key = 0; key < static_cast<int>(p.keyMap.size()); ++key)
        if (p.keyMap[static_cast<std::size_t>(key)] == g.number && levels->WholeOf(g, p, key).any())
          off[key].push_back("velocity layers");
    }
    return off;
  };
  return out;
}

VoiceVelocityCurves VelocityCurvesHeldAlike(CallContext& ctx) {
  return [&ctx](const InternalVoice& v, const InternalPreset& p, bool) {
    return VelocityLevelDbs(ctx, v.parameters[kVoiceVelocityToLevel], p.parameters[kPresetVelocityCurve]);
  };
}

} // namespace qorv
