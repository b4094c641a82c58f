/*
 * Turns clusters of an internal bank into Emulator III, IIIX or ESI bank records.
 * AssembleEiiiBanks drives the work: for each cluster it translates the member samples, then the
 * member presets with their key layout and voices, adding up byte offsets as it goes, and then
 * builds the name, header and file location. Until then the records refer to each other by the
 * internal bank's numbers; RenumberEiiiBank replaces these last, in every place that holds one. A
 * failure ends the assembly, with the bank in hand still added to the list.
 */
#include "internal/emu3/internal_to_emu3.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <unordered_map>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/labels.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/emu3/esi_output_channels.h"
#include "catalogue/conversion_catalogue.h"
#include "internal/family_tuning_ranges.h"
#include "internal/item_lookup.h"
#include "internal/key_area_rules.h"
#include "internal/octave_copies.h"
#include "internal/preset_controls.h"
#include "internal/target_names.h"
#include "records/bank_record.h"
#include "samplers/emu3/emu3_bank_generation.h"
#include "samplers/emu3/emu3_value_converters.h"
#include "settings/preferences.h"
#include "wav/rate_fitting.h"

namespace qorv {

namespace {

// A name of the characters 32..127 only: the bank's reader refuses a sample
// whose name holds another.
std::string TranslatedEiiiName(const std::string& name) {
  // The cut and the padding count bytes, so a character stored in two bytes uses two of the 16
  // places and turns into two spaces.
  std::string out = name.substr(0, std::min<std::size_t>(name.size(), 16));
  // The cast matters where char is signed: bytes above 127 would otherwise be negative.
  for (char& c : out)
    if (static_cast<unsigned char>(c) > 127 || static_cast<unsigned char>(c) < 32) c = ' ';
  out.resize(16, ' ');
  return out;
}

// An unset value (-1) counts as off here, unlike the loop and channel settings of a voice, where
// it counts as on.
std::int32_t OnFlag(std::int32_t v) { return v > 0 ? 1 : 0; }

} // namespace

// The voice, preset, sample and bank translations all take their type from here, so one model code
// selects the same rules throughout a bank.
SamplerType GetEiiiTargetSamplerType(CallContext& ctx, int modelCode) {
  return SamplerType{GetModelCodeSamplerType(ctx, kSamplerEmulatorIII, modelCode)};
}

// The voice comes by value because its level parameter is replaced before the converters run; the
// bank's own voice stays as it was. *out is filled step by step, so after a failure it holds a
// partly translated voice. The voice must sit in a slot of one of the given voicegroups, or the
// result is 763.
ResultRecord TranslateVoiceToEiii(CallContext& ctx, InternalVoice voice, const InternalPreset& preset,
                                  std::int32_t channelCount, const std::vector<InternalVoicegroup>& voicegroups,
                                  const std::vector<InternalSample>& samples, int modelCode, EiiiVoice* out,
                                  int* tuningCompatible) {
  const SamplerType type = GetEiiiTargetSamplerType(ctx, modelCode);
  const int code = TranslateSamplerCode(ctx, type, 1);
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, type, modelCode, &info);
  if (!r.ok()) return r;
  EiiiVoice& v = *out;
  v.number = voice.number;
  v.status = kEiiiValid;
  v.sourceId = voice.sourcePresetNumber;
  v.sourceNumber = voice.sourceVoiceNumber;
  const bool turbo = Prefs().AssumeTurboOption == 1;
  // Highest submix the target takes: the turbo count for the IIIX and for an ESI assumed to have
  // the turbo option, the plain count for other ESIs, and 0 for the Emulator III.
  const std::int32_t submixLimit = type == kSamplerEmulatorIIIX || (type == kSamplerEsi && turbo)
                                       ? info.SubmixChannelsTurbo
                                       : (type == kSamplerEsi ? info.SubmixChannels : 0);

  // The level converter works on the sampler's scale.
  voice.parameters[25] = EiiiLevelHeld(ctx, voice);
  const char L = 'L';
  // The converters run as a chain on one result: each starts only if those before it succeeded, so
  // the first failure is the one returned.
  for (int e = 0; e < 3 && r.ok(); ++e) r = ConvertEnvelope(ctx, voice, &v, {}, L, e, code);
  if (r.ok()) r = ConvertLfo(ctx, voice, &v, {}, L, code);
  if (r.ok()) r = ConvertFilter(ctx, voice, &v, {}, L, code);
  if (r.ok()) r = ConvertLfoRouting(ctx, voice, &v, {}, L, code);
  if (r.ok()) r = ConvertLevelTuningDelayPan(ctx, voice, &v, {}, L, code, tuningCompatible);
  if (!r.ok()) return r;
  const auto& p = voice.parameters;
  v.chorus = OnFlag(p[29]);
  r = ConvertEnvelopeAmount(ctx, voice, &v, {}, L, 'F', code);
  if (!r.ok()) return r;
  v.auxEnvelopeRouting = p[32] == -1 ? 0 : p[32];
  r = ConvertEnvelopeAmount(ctx, voice, &v, {}, L, 'A', code);
  if (r.ok()) r = ConvertFilterTrack(ctx, voice, &v, {}, L, code);
  if (r.ok()) r = ConvertVelocityRouting(ctx, voice, &v, {}, L, code);
  if (!r.ok()) return r;
  for (std::size_t i = 0; i < 8; ++i) v.controllerEnable[i] = OnFlag(p[44 + i]);
  v.keyboardSolo = OnFlag(p[52]);
  v.keyboardMode = OnFlag(p[53]);
  // Still the internal sample number; RenumberEiiiBank later maps it to the sample's place in the
  // bank.
  v.sampleNumber = p[54];
  // Unset means on: a voice that says nothing about its loop or channels plays both channels and
  // loops.
  auto setting = [](std::int32_t x) { return x == -1 ? 1 : x; };
  v.loopEnabled = setting(p[55]);
  v.leftEnabled = setting(p[56]);
  v.rightEnabled = setting(p[57]);
  // Both channels off is a voice the sampler cannot hold: play what the
  // sample has.
  if (v.leftEnabled == 0 && v.rightEnabled == 0) {
    // A sample that cannot be found counts as mono, so only the left side is switched on.
    const auto s = std::find_if(samples.begin(), samples.end(), [&](const InternalSample& x) { return x.number == v.sampleNumber; });
    const bool stereo = s != samples.end() && s->channels == 2;
    v.leftEnabled = 1;
    v.rightEnabled = stereo ? 1 : 0;
  }

  // The internal bank keeps original key, submix, transposition, arpeggiator and output range per
  // voicegroup slot, while the target keeps them per voice. The first voicegroup in list order
  // that names the voice decides, its primary slot before its secondary one; further uses of the
  // same voice have no say.
  const std::array<std::int32_t, kVoiceSlotWords>* slot = nullptr;
  std::int32_t slotSubmix = 0;
  for (const InternalVoicegroup& g : voicegroups) {
    if (g.priVoice == voice.number) {
      slot = &g.priSlot;
      slotSubmix = g.priSubmix;
    } else if (g.secVoice == voice.number) {
      slot = &g.secSlot;
      slotSubmix = g.secSubmix;
    }
    if (slot != nullptr) break;
  }
  if (slot == nullptr)
    return MakeResult(763, 'F', Format("Inconsistency error. Voice %d not found during translation to EmuIII.", voice.number));
  v.originalKey = (*slot)[1];
  // An unset submix becomes 0. The inner max keeps the upper bound from falling below the lower
  // one, which std::clamp does not allow.
  v.submix = std::clamp(slotSubmix, 0, std::max(submixLimit, 0));
  v.keyboardNontranspose = OnFlag((*slot)[0]);
  v.arpeggiator = OnFlag((*slot)[4]);

  const bool hasEffects = type == kSamplerEsi && turbo;
  // Targets without effects can carry some of the preset's effect in the voice itself, if the
  // preference asks for it. Only settings that are still zero are filled, so a chorus or LFO
  // amount the voice already has is kept.
  if (!hasEffects && Prefs().FxToVoiceConversion == 1) {
    std::int32_t amount = 0;
    if (v.chorus == 0 && GetPresetControlAmount(ctx, 0, v.submix, 100, preset, &amount) == 1) v.chorus = 1;
    if (v.lfoAmount[3] == 0 && GetPresetControlAmount(ctx, 2, v.submix, 100, preset, &amount) == 1)
      v.lfoAmount[3] = std::clamp(amount, 0, 100);
  }
  ConvertRangeScale(ctx, 1, channelCount, info.TargetPolyphony, (*slot)[2], (*slot)[3], &v.outputFirst, &v.outputLast);
  if (type == kSamplerEsi) {
    // For the ESI the two output fields change meaning: the first ends up with the channel code
    // and the last with an on/off flag from parameter 62. The scaled range must therefore be
    // copied out before they are overwritten.
    EsiOutputChannels channels{.code = 0, .first = v.outputFirst, .last = v.outputLast};
    r = DeriveOutputChannels(ctx, 1, nullptr, &voicegroups, channelCount, channels);
    if (!r.ok()) return r;
    v.outputFirst = channels.code;
    v.outputLast = OnFlag(p[62]);
    v.arpeggiator = 0; // the ESI has no arpeggiator
  } else if (v.outputFirst > v.outputLast) {
    v.outputFirst = v.outputLast;
  }
  return InitResultRecord();
}

namespace {

// The preset's controls, MIDI, effects and arpeggiator settings, wheel,
// velocity and attack.
void TranslateEiiiPresetSettings(CallContext& ctx, const InternalPreset& P, bool esi, EiiiPreset& e) {
  // Parameters are read by position, and -1 means unset throughout, so every group below needs its
  // own default.
  const auto& q = P.parameters;
  // Controls 0..8: real-time targets, spare target, footswitches.
  std::array<std::int32_t, 9> controls{};
  // Unset controls become 0. The footswitches (7 and 8) also lose the values 7 and 11, and the
  // targets 0 to 6 keep values above 9 only on the ESI.
  for (std::size_t i = 0; i < 9; ++i) {
    std::int32_t x = q[i];
    if (x == -1) x = 0;
    if ((i == 7 || i == 8) && (x == 7 || x == 11)) x = 0;
    if (i <= 6 && x > 9 && !esi) x = 0;
    controls[i] = x;
  }
  // A target may be used by one control only; the earlier one keeps it. Controls 3, 5, 3 become 3,
  // 5, 0, while repeated zeros are left alone.
  for (std::size_t i = 0; i < 6; ++i) {
    for (std::size_t j = 0; j < i; ++j)
      if (controls[i] != 0 && controls[i] == controls[j]) controls[i] = 0;
    e.realtimeTarget[i] = controls[i];
  }
  e.spareTarget = -1;
  // The second footswitch is cleared when it repeats the first one's function.
  e.footswitchFunction = {controls[7], controls[8] != 0 && controls[8] == controls[7] ? 0 : controls[8]};

  // The 21 values from parameter 9 on, in record order.
  std::array<std::int32_t*, 21> run{&e.midiBasicChannel, &e.sendPresetChange, &e.receivePresetChange,
                                    &e.sendClockOnly, &e.receiveClockOnly, &e.sendSeqOnOff, &e.receiveSeqOnOff,
                                    &e.localControl, &e.overflow, &e.fxBFeedback, &e.midiMode, &e.fxBDelayTime,
                                    &e.controllerNumber[0], &e.controllerNumber[1], &e.controllerNumber[2],
                                    &e.controllerNumber[3], &e.controllerNumber[4], &e.controllerNumber[5],
                                    &e.secondaryVelocityLow, &e.footswitchController[0],
                                    &e.footswitchController[1]};
  // Parameters 30 to 44 in record order; the position in this list is what ties a field to its
  // parameter.
  std::array<std::int32_t*, 15> arp{&e.arpTempo, &e.arpOn, &e.arpCruise, &e.arpGlissando, &e.arpEchoCount,
                                    &e.arpEchoAmount, &e.arpResolution, &e.arpLatch, &e.arpMode, &e.arpInterval,
                                    &e.arpExtensions, &e.arpVelocity, &e.arpHarmony[0], &e.arpHarmony[1],
                                    &e.arpClock};
  if (!esi) {
    // Unset values default by parameter number: 1 for 9 to 18, 0 for 19 and -1 for 20 to 29.
    // Reordering the pointer list would shift both the sources and these defaults.
    for (std::size_t i = 0; i < run.size(); ++i) {
      const std::size_t n = 9 + i;
      *run[i] = q[n] != -1 ? q[n] : (n <= 18 ? 1 : (n == 19 ? 0 : -1));
    }
    // The internal mode counts one higher than the target's: 1 becomes 0 and 2 becomes 1, and an
    // unset mode, defaulted to 0 above, stays 0.
    e.midiMode = std::max(e.midiMode - 1, 0);
    // Unset arpeggiator values become 12000 for the tempo, -1 for the two harmony values and 0 for
    // the rest. The limits below run afterwards and so also act on the defaults: an unset echo
    // count goes from 0 to 1.
    for (std::size_t i = 0; i < arp.size(); ++i) {
      const std::size_t n = 30 + i;
      *arp[i] = q[n] != -1 ? q[n] : (n == 30 ? 12000 : (n == 42 || n == 43 ? -1 : 0));
    }
    e.arpTempo = std::clamp(e.arpTempo, 4000, 24099);
    e.arpExtensions = std::min(e.arpExtensions, 15);
    if (e.arpResolution == 9 || e.arpResolution == 11) e.arpResolution = 10;
    e.arpEchoAmount = std::min(e.arpEchoAmount, 100);
    e.arpEchoCount = std::clamp(e.arpEchoCount, 1, 100);
  } else {
    // On the ESI the same 21 fields hold other data: two groups of eight effect values in the
    // first 16, then two low and high pairs, then a zero. The field names do not describe the
    // contents in this branch.
    std::array<std::int32_t, 16> fx{};
    // Without the turbo option the 16 effect values all stay zero.
    if (Prefs().AssumeTurboOption == 1) {
      ControlTable a{}, b{};
      UnpackPresetControlTable(ctx, P, &a, &b);
      static constexpr std::array<std::array<int, 8>, 2> kHigh{{{44, 90, 127, 127, 100, 100, 100, 100},
                                                                {32, 127, 127, 127, 100, 100, 100, 100}}};
      for (std::size_t g = 0; g < 2; ++g) {
        const ControlTable& t = g == 0 ? a : b;
        // The first value decides over its whole group: 45 in the first group is above 44, so all
        // eight values stay zero. A later value out of its limits is zeroed alone.
        if (t[0] < 1 || t[0] > kHigh[g][0]) continue;
        for (std::size_t i = 0; i < 8; ++i)
          fx[8 * g + i] = t[i] >= 0 && t[i] <= kHigh[g][i] ? t[i] : 0;
      }
    }
    for (std::size_t i = 0; i < 16; ++i) *run[i] = fx[i];
    // Low and high are judged as a pair. If either is unset, beyond 127 or they are reversed, both
    // take the defaults: 80 and 40 for the first pair give 0 and 63, not a mix of given and
    // default values.
    auto range = [&](int low, int high, std::int32_t dlow, std::int32_t dhigh, std::int32_t* lo, std::int32_t* hi) {
      const bool bad = low < 0 || low > 127 || high < 0 || high > 127 || high < low;
      *lo = bad ? dlow : low;
      *hi = bad ? dhigh : high;
    };
    range(q[58], q[59], 0, 63, &e.controllerNumber[4], &e.controllerNumber[5]);
    range(q[60], q[61], 64, 127, &e.secondaryVelocityLow, &e.footswitchController[0]);
    e.footswitchController[1] = 0;
    for (std::int32_t* a : arp) *a = 0;
  }
  const std::int32_t wheelLimit = esi ? 12 : 7;
  // Unset gives 6; anything else is held between 1 and the target's limit, so a wheel range of 0
  // becomes 1.
  e.pitchWheelRange = q[45] == -1 ? 6 : std::clamp(q[45], 1, wheelLimit);
  e.velocityCurve = q[46] == -1 ? 0 : q[46];
  // Outside the ESI the level can be replaced by one derived from the preset's crossfade settings;
  // a level still unset after that becomes 64.
  std::int32_t level = q[47];
  if (!esi) DeriveCrossfadeMode(ctx, 0, P, nullptr, &level, nullptr);
  e.veloSwitchLevel = level == -1 ? 64 : level;
  e.linkedPreset = -1;
  e.attackTrajectory = {q[54] == -1 ? 0 : q[54], q[56] == -1 ? 0 : q[56]};
}

// The voicegroups that keys play, the key ranges and the key map.
ResultRecord TranslateEiiiKeyLayout(CallContext& ctx, const InternalPreset& P, bool esi, EiiiPreset& e) {
  // A voicegroup without voices plays nothing: its keys are written as keys
  // without a voicegroup, as the family stores them, and a bank of the
  // family comes back with the key map it had.
  auto silent = [&](std::int32_t n) {
    // Only a valid voicegroup with neither voice counts as silent. A key on a voicegroup that is
    // not valid keeps its number and makes the range building below fail with 749.
    return std::any_of(P.voicegroups.begin(), P.voicegroups.end(), [&](const InternalVoicegroup& g) {
      return g.number == n && g.status == kItemValid && g.priVoice == -1 && g.secVoice == -1;
    });
  };
  std::array<std::int32_t, kEiiiKeyCount> keys{};
  for (std::size_t k = 0; k < kEiiiKeyCount; ++k) keys[k] = P.keyMap[k] < 0 || silent(P.keyMap[k]) ? -1 : P.keyMap[k];
  // Voicegroups that keys play, in list order.
  auto played = [&](std::int32_t g) { return std::find(keys.begin(), keys.end(), g) != keys.end(); };
  // A voicegroup that no key reaches is left out, and with it any voice that only it plays, since
  // the voices are later chosen from this list.
  e.voicegroups.clear();
  for (const InternalVoicegroup& g : P.voicegroups) {
    if (g.status != kItemValid || !played(g.number)) continue;
    EiiiVoicegroup v;
    v.number = g.number;
    v.status = kEiiiValid;
    std::int32_t direction = g.crossfadeDirection, crossfade = g.crossfadeType;
    // Outside the ESI, direction and type are derived by DeriveCrossfadeMode into a copy, so the
    // internal voicegroup is not changed.
    if (!esi) {
      InternalVoicegroup derived = g;
      DeriveCrossfadeMode(ctx, 1, P, &g, nullptr, &derived);
      direction = derived.crossfadeDirection;
      crossfade = derived.crossfadeType;
    }
    v.secondaryDirection = direction == -1 ? 0 : direction;
    v.crossfadeType = crossfade == -1 ? 0 : crossfade;
    v.primaryVoice = g.priVoice;
    v.secondaryVoice = g.secVoice;
    e.voicegroups.push_back(v);
  }
  e.voicegroupCount = static_cast<std::int32_t>(e.voicegroups.size());
  e.keyRanges.clear();
  // Each pass takes the longest run of keys with the same voicegroup. If keys 0-11 play voicegroup
  // 4, 12-23 play 7 and 24-35 play 4 again, three ranges result, two of them for voicegroup 4.
  // Runs of keys without a voicegroup make no range.
  for (int k = 0; k < kEiiiKeyCount;) {
    const std::int32_t g = keys[static_cast<std::size_t>(k)];
    int last = k;
    while (last + 1 < kEiiiKeyCount && keys[static_cast<std::size_t>(last + 1)] == g) ++last;
    if (g >= 0) {
      const auto v = std::find_if(e.voicegroups.begin(), e.voicegroups.end(), [&](const EiiiVoicegroup& x) { return x.number == g; });
      if (v == e.voicegroups.end())
        return MakeResult(749, 'F', Format("Inconsistency error. Voicegroup %d not found during conversion of preset %d.",
                                           g, P.number));
      // The range repeats the voicegroup's voices and crossfade, so a later change to a voice
      // number has to be made in both places, as RenumberEiiiBank does.
      EiiiKeyRange kr = NewEiiiKeyRange(ctx);
      kr.rangeIndex = static_cast<std::int32_t>(e.keyRanges.size());
      kr.voicegroupNumber = g;
      kr.voicegroupStatus = kEiiiValid;
      kr.secondaryDirection = v->secondaryDirection;
      kr.crossfadeType = v->crossfadeType;
      kr.primaryVoice = v->primaryVoice;
      kr.secondaryVoice = v->secondaryVoice;
      kr.firstKey = k;
      kr.lastKey = last;
      e.keyRanges.push_back(kr);
    }
    k = last + 1;
  }
  e.keyRangeCount = static_cast<std::int32_t>(e.keyRanges.size());
  for (std::size_t k = 0; k < kEiiiKeyCount; ++k) e.keyMap[k] = keys[k];
  return InitResultRecord();
}

} // namespace

namespace {

// The last valid preset of the number.
const InternalPreset* LastValidPreset(const InternalBank& bank, std::int32_t number, const ItemsByNumber* items) {
  // With duplicate numbers the last valid preset wins on both paths; the indexed one relies on its
  // places coming in bank order.
  const InternalPreset* found = nullptr;
  if (items != nullptr) {
    for (const std::size_t i : items->Presets(number))
      if (const PresetNode& n = bank.presets[i]; n.preset && n.preset->status == kItemValid) found = &*n.preset;
    return found;
  }
  for (const PresetNode& n : bank.presets)
    if (n.preset && n.preset->status == kItemValid && n.preset->number == number) found = &*n.preset;
  return found;
}

// The valid voices that the voicegroups play, in bank order.
std::vector<const InternalVoice*> PlayedVoices(const InternalBank& bank, const std::vector<EiiiVoicegroup>& groups,
                                               const ItemsByNumber* items) {
  std::vector<const InternalVoice*> played;
  if (items == nullptr) {
    for (const InternalVoice& voice : bank.voices) {
      if (voice.status != kItemValid) continue;
      if (std::any_of(groups.begin(), groups.end(), [&](const EiiiVoicegroup& g) {
            return g.primaryVoice == voice.number || g.secondaryVoice == voice.number;
          }))
        played.push_back(&voice);
    }
    return played;
  }
  // Two voicegroups can play the same voice, so places are collected, sorted and made unique. This
  // gives the same voices in the same order as the walk above, each once.
  std::vector<std::size_t> places;
  for (const EiiiVoicegroup& g : groups)
    for (const std::int32_t number : {g.primaryVoice, g.secondaryVoice})
      for (const std::size_t i : items->Voices(number))
        if (bank.voices[i].status == kItemValid) places.push_back(i);
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  for (const std::size_t i : places) played.push_back(&bank.voices[i]);
  return played;
}

} // namespace

ResultRecord TranslatePresetToEiii(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                                   std::int32_t, int modelCode, EiiiPreset* out,
                                   EiiiPresetTranslation& translation, const ItemsByNumber* items) {
  // The index is optional and must have been built from this same bank, because its places are
  // used directly as positions in the bank's lists.
  const InternalPreset* found = LastValidPreset(bank, entry.number, items);
  if (found == nullptr)
    return MakeResult(747, 'F', Format("Inconsistency error. Could not find preset %d during preset conversion.", entry.number));
  const InternalPreset& P = *found;
  const int type = GetEiiiTargetSamplerType(ctx, modelCode);
  const bool esi = type == kSamplerEsi;
  const int code = TranslateSamplerCode(ctx, type, 1);
  const auto& q = P.parameters;
  EiiiPreset& e = *out;
  e.number = entry.number;
  e.name = TranslatedEiiiName(P.name);
  e.status = kEiiiValid;
  e.sourceNumber = P.sourceNumber;

  TranslateEiiiPresetSettings(ctx, P, esi, e);
  ResultRecord r = ConvertPortamento(ctx, P, &e, {}, 'L', 0, code);
  if (!r.ok()) return r;

  // Has to come before the tuning check and the voices: the first walks the key ranges built here,
  // the second takes its voices from the voicegroups kept here.
  r = TranslateEiiiKeyLayout(ctx, P, esi, e);
  if (!r.ok()) return r;
  std::optional<FamilyTuningRange> tuningRange; // asked once, when a voice is first met
  for (EiiiKeyRange& range : e.keyRanges)
    for (const std::int32_t voice : {range.primaryVoice, range.secondaryVoice}) {
      // Its tuning ladder may play a bound up to a step further off.
      int held = 0;
      // Both branches answer the same question. With the index, the family's tuning range is
      // fetched once for the preset and applied to the first voice of the number; without it, each
      // voice is looked up in the bank afresh.
      if (items == nullptr) {
        r = IsVoiceTuningHeld(ctx, bank, SamplerType{type}, voice, &held, kTuningStepCents);
      } else if (const std::span<const std::size_t> at = items->Voices(voice); !at.empty() && voice != -1) {
        if (!tuningRange) {
          tuningRange.emplace();
          r = GetTuningRangeForFamily(ctx, SamplerType{type}, -1, 0, kPresetKeyCount - 1, 0, 1, *tuningRange);
          if (!r.ok()) tuningRange.reset();
        }
        held = r.ok() ? PlaysOffItsKeys(bank.voices[at.front()], *tuningRange, kTuningStepCents) : 0;
      }
      if (!r.ok()) return r;
      // Off (1) above near the line (2): only a range off notes its bank.
      if (held == kTuningHeldOff || (held == kTuningHeldNear && range.tuningHeld != kTuningHeldOff)) range.tuningHeld = held;
    }

  // The voices of the written voicegroups, in bank order.
  e.voices.clear();
  // The voices get the internal preset's voicegroups, not the translated ones, because only the
  // internal ones have the slots with key, submix and channels. Parameter 71 is the channel count
  // those slots are scaled from.
  for (const InternalVoice* voice : PlayedVoices(bank, e.voicegroups, items)) {
    EiiiVoice v = NewEiiiVoice(ctx);
    r = TranslateVoiceToEiii(ctx, *voice, P, q[71], P.voicegroups, bank.samples, modelCode, &v,
                             &translation.tuningCompatible);
    if (!r.ok()) return r;
    e.voices.push_back(v);
  }
  e.voiceCount = static_cast<std::int32_t>(e.voices.size());
  // Bytes the preset takes in the bank, which the assembly adds up into offsets: 2 voicegroups and
  // 3 voices give 142 + 8 + 144 = 294. Key ranges add nothing.
  translation.size = 142 + 4 * e.voicegroupCount + 48 * e.voiceCount;
  translation.voiceCount = e.voiceCount;
  return InitResultRecord();
}

// Finds the valid sample and its cluster file, rescales the points to the target rate and lays the
// channels out in bytes. *out and *size are written only at the end, so a failure leaves both as
// they were.
ResultRecord TranslateSampleToEiii(CallContext& ctx, const ClusterSample& entry, const ClusterWavLookup& lookup,
                                   const InternalBank& bank, std::int32_t, int modelCode, EiiiSample* out,
                                   std::int32_t* size) {
  const InternalSample* s = nullptr;
  // The map and the walk both give the first valid sample of the number, as the map is filled
  // without replacing earlier entries.
  if (lookup.validSamples != nullptr) {
    if (const auto found = lookup.validSamples->find(entry.number); found != lookup.validSamples->end())
      s = found->second;
  } else {
    const auto at = std::find_if(bank.samples.begin(), bank.samples.end(), [&](const InternalSample& x) {
      return x.status == kItemValid && x.number == entry.number;
    });
    if (at != bank.samples.end()) s = &*at;
  }
  if (s == nullptr)
    return MakeResult(746, 'F', Format("Inconsistency error. Could not find sample %d during sample conversion.", entry.number));
  const WavFileRecord* wav = nullptr;
  // A file is looked for only when cluster, position and file list are all given; once asked for,
  // it must exist. Otherwise the sample is translated with an empty path.
  if (lookup.clusterNumber != -1 && lookup.position != -1 && lookup.wavs != nullptr) {
    const std::int32_t id = ComposeNumber(ctx, lookup.numberBase, lookup.clusterNumber, lookup.position);
    if (lookup.wavsById != nullptr) {
      if (const auto found = lookup.wavsById->find(id); found != lookup.wavsById->end()) wav = found->second;
    } else {
      // No early exit: the last file with the id wins, the same as in the map, where later files
      // replace earlier ones.
      for (const WavFileRecord& w : *lookup.wavs)
        if (w.id == id) wav = &w;
    }
    if (wav == nullptr) {
      std::string typeName;
      int named = 0;
      GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &typeName, &named);
      if (named != 1 || typeName.empty()) typeName = "WAV";
      return MakeResult(1878, 'F',
                        Format("Inconsistency error. Could not find %s file corresponding to sample %d during sample "
                               "conversion.",
                               typeName.c_str(), entry.number));
    }
  }
  const int type = GetEiiiTargetSamplerType(ctx, modelCode);
  // A positive rate in the cluster entry replaces the sample's own; length and loop are then
  // rescaled to it so that they fit the file's points.
  const std::int32_t rate = entry.rate > 0 ? entry.rate : s->sampleRate;
  auto scaled = [&](std::int32_t points) { return RescaleBySampleRate(ctx, points, s->sampleRate, rate); };
  const std::int32_t length = scaled(s->length);
  // The loop ends inside the sample, which its reader refuses otherwise: a
  // loop rescaled a point past the end, or one that ran past it, is moved
  // back to end there, as long as it was (its length is its pitch), and
  // cut only where the sample holds fewer points.
  const std::int32_t loopLength =
      std::clamp(RescaleLoopLength(ctx, s->loopLength, s->sampleRate, rate), 0, std::max(length, 0));
  // Moves the loop back rather than shortening it: with 500 points and a loop of 200, a start at
  // 350 becomes 300, so the loop ends exactly at 500.
  const std::int32_t loopStart = std::clamp(scaled(s->loopStart), 0, std::max(length, 0) - loopLength);
  EiiiSample e = NewEiiiSample(ctx);
  e.number = entry.number;
  e.sourceNumber = s->sourceNumber;
  e.name = TranslatedEiiiName(s->name);
  e.status = kEiiiSampleValid;
  const int channels = s->channels == 2 ? 2 : 1;
  // Bytes used by the channels already laid out; it places the second channel behind the first.
  std::int32_t running = 0;
  for (int c = 0; c < 2; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (c >= channels) {
      e.start[i] = e.end[i] = e.loopStart[i] = e.loopEnd[i] = e.channelPresent[i] = 0;
      continue;
    }
    // Two bytes per point and three extra points per channel, behind 92 bytes. For 500 points the
    // left channel runs from 92 to 1098, running grows by 1008, and the right one runs from 1100
    // to 2106.
    e.start[i] = running + 92;
    e.end[i] = e.start[i] + 2 * (length + 3);
    // Loop positions do not include the channel's start, so both channels get the same ones: a
    // loop of 200 points from point 300 gives 604 and 1004.
    e.loopStart[i] = 2 * (loopStart + 2);
    e.loopEnd[i] = e.loopStart[i] + 2 * loopLength;
    e.channelPresent[i] = 1;
    running += 2 + 2 * (length + 3);
  }
  e.sampleRate = rate;
  auto flag = [](std::int32_t x) { return x == -1 ? 0 : x; };
  e.forwardLoop = flag(s->loopOn);
  e.releaseLoop = flag(s->releaseLoopOn);
  // Play modes the target does not take are dropped: backward play on the ESI, and the
  // forward-backward loop on all but the Emulator III.
  e.backwardPlay = type == kSamplerEsi ? 0 : flag(s->backwardPlay);
  e.forwardBackwardLoop = type == kSamplerEmulatorIII ? flag(s->forwardBackwardLoop) : 0;
  e.loopEndFlag = 1;
  e.wavPath = wav != nullptr ? wav->path : std::string();
  *out = e;
  // Must match the layout above, since the next sample's offset is built on it: stereo with 500
  // points gives 4 + 92 + 2012 = 2108, two bytes past the right channel's end.
  if (size != nullptr) *size = 2 * channels + 92 + 2 * channels * (length + 3);
  return InitResultRecord();
}

// Gives presets, voices and voicegroups numbers from 0 and samples numbers from 1, in list order,
// with voices and voicegroups counted anew in each preset. It works in three steps: shield the
// "none" markers, replace old numbers by negative ones, then turn those into the final numbers.
ResultRecord RenumberEiiiBank(CallContext&, EiiiBank* bank) {
  // Stands in for "none" while negative numbers are in use. Without it a voicegroup's missing
  // voice, -1, would look like the first temporary number and come out as voice 0. No real number
  // may equal it.
  constexpr std::int32_t kGuard = 99999;
  for (EiiiPreset& p : bank->presets) {
    for (std::int32_t& k : p.keyMap)
      if (k == -1 || k == kEiiiNoVoicegroup) k = kGuard;
    for (EiiiVoicegroup& g : p.voicegroups) {
      if (g.primaryVoice == -1) g.primaryVoice = kGuard;
      if (g.secondaryVoice == -1) g.secondaryVoice = kGuard;
    }
    for (EiiiKeyRange& r : p.keyRanges) {
      if (r.primaryVoice == -1) r.primaryVoice = kGuard;
      if (r.secondaryVoice == -1) r.secondaryVoice = kGuard;
    }
  }
  // Each item takes -k first, so an old number can never be met again.
  // The closing nodes of the offset lists keep their numbers.
  std::span<EiiiPresetOffset> presetOffsets;
  std::span<EiiiSampleOffset> sampleOffsets;
  if (bank->layout) {
    auto& po = bank->layout->presets;
    auto& so = bank->layout->samples;
    // The closing node is skipped only when the list is longer than the presets or samples it
    // describes; a list without one is renumbered whole.
    presetOffsets = std::span<EiiiPresetOffset>(po).first(po.size() > bank->presets.size() ? po.size() - 1 : po.size());
    sampleOffsets = std::span<EiiiSampleOffset>(so).first(so.size() > bank->samples.size() ? so.size() - 1 : so.size());
  }
  std::int32_t k = 0;
  for (EiiiPreset& p : bank->presets) {
    --k;
    for (EiiiPresetOffset& o : presetOffsets)
      if (o.presetNumber == p.number) o.presetNumber = k;
    p.number = k;
  }
  // Voice numbers are known only within their preset, so the search for references stays inside
  // it: its voicegroups and its key ranges.
  for (EiiiPreset& p : bank->presets) {
    std::int32_t v = 0;
    for (EiiiVoice& voice : p.voices) {
      --v;
      for (EiiiVoicegroup& g : p.voicegroups) {
        if (g.primaryVoice == voice.number) g.primaryVoice = v;
        if (g.secondaryVoice == voice.number) g.secondaryVoice = v;
      }
      for (EiiiKeyRange& r : p.keyRanges) {
        if (r.primaryVoice == voice.number) r.primaryVoice = v;
        if (r.secondaryVoice == voice.number) r.secondaryVoice = v;
      }
      voice.number = v;
    }
  }
  std::int32_t n = 0;
  const bool numbersOfTheirOwn = std::all_of(bank->samples.begin(), bank->samples.end(),
                                             [](const EiiiSample& s) { return s.number >= 0; });
  if (numbersOfTheirOwn) {
    // No old number is a new one: each takes the new number of the first
    // sample of that number, found in one map instead of a walk per sample.
    std::unordered_map<std::int32_t, std::int32_t> renumbered;
    for (EiiiSample& s : bank->samples) {
      // For a duplicate number the map keeps the first entry, but n still counts on. The second
      // sample therefore gets a number of its own, while voices asking for the old number go to
      // the first.
      renumbered.emplace(s.number, --n);
      s.number = n;
    }
    const auto take = [&](std::int32_t& number) {
      const auto it = renumbered.find(number);
      if (it != renumbered.end()) number = it->second;
    };
    for (EiiiPreset& p : bank->presets)
      for (EiiiVoice& voice : p.voices) take(voice.sampleNumber);
    for (EiiiSampleOffset& o : sampleOffsets) take(o.sampleNumber);
  } else {
    // With a negative number among the old ones, a temporary number could equal an old one, and
    // one lookup per voice need not give what replacing sample by sample in list order gives.
    for (EiiiSample& s : bank->samples) {
      --n;
      for (EiiiPreset& p : bank->presets)
        for (EiiiVoice& voice : p.voices)
          if (voice.sampleNumber == s.number) voice.sampleNumber = n;
      for (EiiiSampleOffset& o : sampleOffsets)
        if (o.sampleNumber == s.number) o.sampleNumber = n;
      s.number = n;
    }
  }
  for (EiiiPreset& p : bank->presets) {
    std::int32_t g = 0;
    for (EiiiVoicegroup& group : p.voicegroups) {
      --g;
      // Key ranges and key map both name the voicegroup and must change together. Keys without one
      // hold the guard by now and match nothing.
      for (EiiiKeyRange& r : p.keyRanges)
        if (r.voicegroupNumber == group.number) r.voicegroupNumber = g;
      for (std::int32_t& key : p.keyMap)
        if (key == group.number) key = g;
      group.number = g;
    }
  }
  // Turns the temporary -1, -2, -3 into 0, 1, 2. Guards are positive and pass through untouched.
  auto back = [&](std::int32_t& x) {
    if (x < 0) x = -x - 1;
  };
  for (EiiiPreset& p : bank->presets) {
    back(p.number);
    for (EiiiVoicegroup& g : p.voicegroups) {
      back(g.number);
      back(g.primaryVoice);
      back(g.secondaryVoice);
    }
    for (EiiiKeyRange& r : p.keyRanges) {
      back(r.voicegroupNumber);
      back(r.primaryVoice);
      back(r.secondaryVoice);
    }
    for (std::int32_t& key : p.keyMap) back(key);
    for (EiiiVoice& v : p.voices) {
      back(v.number);
      // Samples only lose their sign, so the first is 1 and not 0; the voices, the sample list and
      // the sample offsets must all follow this same rule.
      if (v.sampleNumber < 0) v.sampleNumber = -v.sampleNumber;
    }
    // The markers return only after the numbers are final. Every key without a voicegroup now
    // holds kEiiiNoVoicegroup, also where it came in as -1.
    for (std::int32_t& key : p.keyMap)
      if (key == kGuard) key = kEiiiNoVoicegroup;
    for (EiiiVoicegroup& g : p.voicegroups) {
      if (g.primaryVoice == kGuard) g.primaryVoice = -1;
      if (g.secondaryVoice == kGuard) g.secondaryVoice = -1;
    }
    for (EiiiKeyRange& r : p.keyRanges) {
      if (r.primaryVoice == kGuard) r.primaryVoice = -1;
      if (r.secondaryVoice == kGuard) r.secondaryVoice = -1;
    }
  }
  for (EiiiSample& s : bank->samples)
    if (s.number < 0) s.number = -s.number;
  for (EiiiPresetOffset& o : presetOffsets) back(o.presetNumber);
  for (EiiiSampleOffset& o : sampleOffsets)
    if (o.sampleNumber < 0) o.sampleNumber = -o.sampleNumber;
  return InitResultRecord();
}

// Appends one bank per cluster to *banks. When a step inside a cluster fails, the banks before it
// and the partly built one are in the list too, so the result must be checked before the list is
// used.
ResultRecord AssembleEiiiBanks(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                               const WavRecordList* clusterWavs, const TargetNamingRecord& target,
                               std::vector<EiiiBank>* banks, int modelCode, int modelPreference, int* tuningCompatible,
                               const WavRecordList* inPlaceWavs) {
  const ImageType targetImageType = target.targetImageType;
  const SamplerType type = GetEiiiTargetSamplerType(ctx, modelCode);
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, type, modelCode, &info);
  if (!r.ok()) return r;
  const int code = TranslateSamplerCode(ctx, type, 1);
  const bool three = type == kSamplerEmulatorIII;
  // Cluster files are found by an id composed of this base, the cluster's number and the sample's
  // position in it; whoever numbers the files has to compose the ids the same way.
  const std::int32_t idBase = GetClusterNumberBase(ctx, clusters);
  // Every member sample of every cluster asks for its sample and its file.
  std::unordered_map<std::int32_t, const WavFileRecord*> wavsById;
  if (clusterWavs != nullptr)
    for (const WavFileRecord& w : *clusterWavs) wavsById[w.id] = &w;
  std::unordered_map<std::int32_t, const WavFileRecord*> inPlaceById;
  // Added after the cluster files, so on an equal id the in-place file is the one used.
  if (inPlaceWavs != nullptr)
    for (const WavFileRecord& w : *inPlaceWavs) inPlaceById[w.id] = wavsById[w.id] = &w;
  // The index and the maps are built once and serve all clusters. They hold places and pointers
  // into the bank and the file lists, which must therefore not change while the assembly runs.
  const ItemsByNumber items(bank);
  std::unordered_map<std::int32_t, const InternalSample*> validSamples;
  for (const InternalSample& x : bank.samples)
    if (x.status == kItemValid) validSamples.emplace(x.number, &x);
  for (std::size_t k = 0; k < clusters.size(); ++k) {
    const BankCluster& cluster = clusters[k];
    EiiiBank out = NewEiiiBank(ctx);
    EiiiBankLayout layout = NewEiiiBankLayout(ctx);
    layout.bankNumber = cluster.number;
    layout.presetAreaStart = three ? kEiiiPresetAreaStart : kEiiiXPresetAreaStart;
    std::int32_t sampleBytes = 0, stereo = 0;
    for (std::size_t i = 0; i < cluster.samples.size() && r.ok(); ++i) {
      const ClusterSample& cs = cluster.samples[i];
      // Entries that are not members are passed over, but i still counts them: the position in the
      // file id is the place in the whole list, not among the members.
      if (cs.member == 0) continue;
      EiiiSample s;
      std::int32_t size = 0;
      const ClusterWavLookup wav{.wavs = clusterWavs,
                                 .numberBase = idBase,
                                 .clusterNumber = cluster.number,
                                 .position = static_cast<std::int32_t>(i),
                                 .wavsById = &wavsById,
                                 .validSamples = &validSamples};
      r = TranslateSampleToEiii(ctx, cs, wav, bank, sampleBytes, modelCode, &s, &size);
      if (!r.ok()) break;
      const auto given = inPlaceById.find(ComposeNumber(ctx, idBase, cluster.number, static_cast<std::int32_t>(i)));
      // A file used in place also hands over where its sample data starts and ends and its channel
      // count.
      if (given != inPlaceById.end())
        s.wavArea = EiiiWavArea{given->second->dataStart, given->second->dataEnd, given->second->channels};
      // The offset is the sum before this sample: after a first sample of 2108 bytes, the second
      // one is entered at 2108.
      layout.samples.push_back({s.number, sampleBytes});
      sampleBytes += size;
      stereo += s.channelPresent[0] == 1 && s.channelPresent[1] == 1 ? 1 : 0;
      out.samples.push_back(std::move(s));
    }
    // The closing node carries the total as the end of the last sample. A bank without samples
    // gets none.
    if (r.ok() && !out.samples.empty()) layout.samples.push_back({three ? 100 : 1000, sampleBytes});
    std::int32_t presetBytes = 0, voices = 0;
    for (const ClusterPreset& cp : cluster.presets) {
      if (!r.ok()) break;
      if (cp.member == 0) continue;
      EiiiPreset p = NewEiiiPreset(ctx);
      // The flag goes into each preset with the value the last one left, so a finding for one
      // preset carries over to the following presets and clusters.
      EiiiPresetTranslation translated{.tuningCompatible = tuningCompatible != nullptr ? *tuningCompatible : 1};
      r = TranslatePresetToEiii(ctx, cp, bank, presetBytes, modelCode, &p, translated, &items);
      if (tuningCompatible != nullptr) *tuningCompatible = translated.tuningCompatible;
      if (!r.ok()) break;
      layout.presets.push_back({p.number, presetBytes});
      presetBytes += translated.size;
      voices += translated.voiceCount;
      out.presets.push_back(std::move(p));
    }
    if (!r.ok()) {
      out.layout = layout;
      banks->push_back(std::move(out));
      return r;
    }
    // The closing node also for a bank of samples alone: it gives the table
    // the end of an empty preset area.
    layout.presets.push_back({three ? 100 : 256, presetBytes});
    // Follows from the preset total, so it can be set only after the last preset has been added.
    layout.sampleAreaStart = layout.presetAreaStart + presetBytes + 1;

    const BankNamingPreset first = FirstPresetForBankName(out.presets, &EiiiPreset::sourceNumber);
    std::string name;
    r = MakeTargetPresetName(ctx,
                             {.targetSamplerType = type,
                              .targetImageType = targetImageType,
                              .sourceBankName = &bank.name,
                              .sourcePresetName = &first.name,
                              .sourcePresetNumber = first.number,
                              .bankSequence = cluster.number,
                              .bankCount = static_cast<std::int32_t>(clusters.size()),
                              .position16Rule = modelPreference,
                              .ruleCode = target.ruleCode,
                              .useCurrentPreset = target.useCurrentPreset,
                              .bankSuffixStyle = target.bankSuffixStyle,
                              .sourceKind = target.sourceKind},
                             {.name = &name});
    if (!r.ok()) {
      out.layout = layout;
      banks->push_back(std::move(out));
      return r;
    }
    BankRecord h;
    h.bankNumber = cluster.number;
    // The bank and preset name fields take at most 16 bytes of the generated name.
    h.name = name.substr(0, std::min<std::size_t>(name.size(), 16));
    h.presetName = h.name;
    h.presetNameStatus = kStatusValid;
    h.samplerCode = static_cast<std::int8_t>(code);
    h.presetAddress.fill(-1);
    h.sequenceAddress.fill(-1);
    h.voiceAddress.fill(-1);
    h.sequenceAddress[50] = info.MaxSamplePoints; // the model's sample memory in words
    h.sampleParameterAddress = layout.sampleAreaStart;
    h.sampleDataEnd = layout.sampleAreaStart + sampleBytes;
    const std::int32_t count = static_cast<std::int32_t>(out.samples.size());
    // Takes off the 92 bytes per sample and two bytes per stereo pair. A stereo sample of 2108
    // bytes counts 2014, a mono one of 1100 counts 1008.
    h.totalSampleBytes = sampleBytes - 92 * count - 2 * stereo;
    h.bankSize = h.sampleDataEnd + 76;
    h.diskNumber = 1;
    h.startupPreset = 0;
    h.startupSequence = 1;
    h.familyValue = 0;
    h.sampleCount = count;
    h.presetCount = static_cast<std::int32_t>(out.presets.size());
    h.voiceCount = voices;
    h.sequenceCount = 0;
    h.requiredDisks = 1;
    // Without a first number the file takes the cluster's own; otherwise it counts on by list
    // position, so with a first number of 5 the third cluster gets 7.
    const std::int32_t number =
        target.firstNumber == -1 ? cluster.number : target.firstNumber + static_cast<std::int32_t>(k);
    // A single bank gets a plain file name unless numbering is demanded; several banks need the
    // number to keep their names apart.
    const std::string fileName =
        clusters.size() > 1 || target.alwaysNumber == 1
            ? Format("%s_%d.%s", target.baseName.c_str(), number, target.extension.c_str())
            : Format("%s.%s", target.baseName.c_str(), target.extension.c_str());
    LocationRecord location = NewLocation(ctx);
    location.slot = cluster.number;
    location.name = fileName;
    // Nothing is put between folder and file name, so the folder must already end with its
    // separator.
    location.fullPath = Format("%s%s", target.folder.c_str(), fileName.c_str());
    location.status = 99;
    location.imageType = GetSamplerBankImageType(ctx, type);
    location.sizeLow = static_cast<std::uint32_t>(h.bankSize);
    location.device.sectorSize = 512;
    location.device.path = "HD_PC";
    h.locations = {location};
    // The header is moved away here; everything that reads h, such as the location's size, has to
    // come before.
    out.header.Set(std::move(h));
    out.layout = layout;
    std::int32_t disks = 1;
    // Needs the header and the layout in place, and replaces the single disk assumed above by the
    // computed count.
    r = ComputeEiiiBankSize(ctx, out, code, nullptr, nullptr, &disks);
    if (r.ok()) {
      out.header.get()->requiredDisks = disks;
      // Comes last because the steps before it still work with the internal numbers, and the
      // offsets in the layout have to be renumbered together with the presets and samples.
      r = RenumberEiiiBank(ctx, &out);
    }
    // Added before the result is looked at, so a bank that failed in sizing or renumbering is
    // handed over as well.
    banks->push_back(std::move(out));
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

} // namespace qorv
