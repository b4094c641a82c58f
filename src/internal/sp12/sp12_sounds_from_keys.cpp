/*
 * Turns the keys of one internal preset into the 32 sound slots of an SP-12 bank.
 * BuildSp12SoundsFromPreset lays down the factory sounds, walks the key range, and follows the key
 * map to voicegroup, voice and sample; ConvertVoiceToSp12Sound then fills the record of a usable
 * voice. Two things outlive a single voice and are held by the caller: the channel counts that
 * spread the sounds over the outputs, and the decays of tuned sounds. From those decays
 * ChooseSp12DefaultDecay picks the bank's one default decay, so it can only run after the walk.
 */
#include "internal/sp12/sp12_sounds_from_keys.h"

#include "internal/sp12/sp12_bank_records.h"

#include <algorithm>
#include <cstdlib>

#include "bank/sustain_levels.h"
#include "base/format.h"
#include "catalogue/natural_keys.h"
#include "catalogue/sampler_types.h"
#include "catalogue/sp12/sp12_tuning_ranges.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "internal/item_lookup.h"
#include "internal/key_area_rules.h"
#include "internal/level_scale.h"
#include "internal/preset_controls.h"
#include "internal/sp12/sp12_bank_records.h"
#include "internal/sp12/sp12_to_internal.h"
#include "prefs/name_chars.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"
#include "samplers/sp12/sp12_sounds.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kSourceBank = 0;
constexpr int kSourceWav = 2;

// A voice with its own sample settings is judged by them alone; the shared sample's loop flag then
// plays no part.
bool IsLoopedVoice(const InternalVoice& voice, const InternalSample& sample) {
  return (HasOwnSample(voice) ? voice.ownSample.loopOn : sample.loopOn) == 1;
}

// Tuned (0) or decayed (1) by the source and the rules of the preferences.
int ChooseDecayed(const Sp12VoiceConversion& how, const InternalVoice& voice, const std::array<std::int32_t, 5>& side,
                  bool looped) {
  if (how.sourceKind == kSourceWav) {
    const int rule = Prefs().WavTuneOrDecay;
    return rule == 2 || (rule == 0 && looped) ? 1 : 0;
  }
  // For an SP-12 source VoiceTuning holds a flag, not cents: BuildInternalVoiceFromSp12Sound
  // writes 1 for a tuned sound and 0 for a decayed one, and this test reads it back.
  if (how.sourceIsSp12 == 1) return VoiceTuning(voice) == 1 ? 0 : 1;
  const int rule = Prefs().DecaySource;
  if (rule == 3) return 0;
  if (rule == 4) return 1;
  if (rule == 2) return looped ? 1 : 0;
  // The remaining rules ask whether the pitch has to move at all: through the key, when the slot
  // transposes and the key is not the original one, or through a detuning of 50 cents or more, the
  // point where rounding gives a semitone.
  const bool transposed = how.keyAreasMode != 1 && side[kVoiceSlotTransposition] == 0 &&
                          how.key != side[kVoiceSlotOriginalKey];
  const bool detuned = std::abs(VoiceTuning(voice)) >= 50;
  // A voice at its own pitch loses nothing without tuning, so it is decayed. One that must move is
  // tuned, except a looped voice under rule 1.
  if (!transposed && !detuned) return 1;
  return rule == 1 && looped ? 1 : 0;
}

// The bank's decay of tuned sounds: the source SP-12's own, else by the
// preferences from the decays the tuned sounds asked for (their mean
// rounded up or the commonest), else the preferred default; 31 when out of range.
std::int32_t ChooseSp12DefaultDecay(const Sp12ConversionOptions& options, const InternalPreset& preset,
                                    const std::vector<std::int32_t>& tunedDecays) {
  std::int32_t decay = 31;
  const int rule = Prefs().SoundTuneOrDecay;
  if (options.sourceIsSp12 == 1 && options.sourceKind == kSourceBank) {
    decay = preset.sp12DefaultDecay;
  } else if (options.sourceKind == kSourceBank && !tunedDecays.empty() && (rule == 2 || rule == 3)) {
    // Adding n - 1 before the division rounds up: decays 10 and 13 give (23 + 1) / 2 = 12 for a
    // mean of 11.5.
    if (rule == 2) {
      std::int32_t sum = 0;
      for (std::int32_t d : tunedDecays) sum += d;
      const std::int32_t n = static_cast<std::int32_t>(tunedDecays.size());
      decay = (sum + n - 1) / n;
    } else {
      int best = -1, bestCount = 0;
      for (std::int32_t d : tunedDecays) {
        const int c = static_cast<int>(std::count(tunedDecays.begin(), tunedDecays.end(), d));
        // Equal counts go to the larger decay: 5, 5, 9, 9 gives 9. Starting bestCount at 0 lets
        // the first decay always win a place.
        if (c > bestCount || (c == bestCount && d > best)) best = d, bestCount = c;
      }
      decay = best;
    }
  } else if ((options.sourceKind == kSourceBank && rule == 1) ||
             (options.sourceKind != kSourceBank && Prefs().DecayFromWav == 1)) {
    decay = Prefs().DefaultDecay;
  }
  // Also catches the -1 that BuildInternalPresetFromSp12 stores as default decay when the target
  // is not an SP-12.
  if (decay < 0 || decay > 31) decay = 31;
  return decay;
}

} // namespace

Sp12Volume Sp12VolumeOf(CallContext& ctx, const InternalVoice& voice) {
  std::array<std::int32_t, 16> volumes{};
  GetSp12VolumeTable(ctx, &volumes);
  Sp12Volume out;
  // The scan stops at the first entry that fits, so the result depends on the order of the table.
  // When no entry fits, the volume 15 preset in Sp12Volume stays.
  for (int i = 0; i < 16; ++i)
    if (volumes[static_cast<std::size_t>(i)] <= voice.parameters[25]) {
      out.volume = i;
      break;
    }
  out.asked = voice.parameters[25];
  // A level the source sets finer than whole dB takes the nearest volume.
  if (const std::int32_t cb = voice.attenuationCentibels; CentibelsStandFor(cb, voice.parameters[25])) {
    out.asked = cb / 10.0;
    // The comparison is in tenths of a dB and starts from the volume found above. If the table
    // held 4 and 6 dB, 47 centibels would be 7 away from the first and 13 from the second, so 4 dB
    // wins. The strict comparison leaves the volume unchanged on a tie.
    for (int i = 0; i < 16; ++i)
      if (std::abs(10 * volumes[static_cast<std::size_t>(i)] - cb) <
          std::abs(10 * volumes[static_cast<std::size_t>(out.volume)] - cb))
        out.volume = i;
  }
  out.played = volumes[static_cast<std::size_t>(out.volume)];
  return out;
}

ResultRecord ConvertVoiceToSp12Sound(CallContext& ctx, const Sp12VoiceConversion& how, const InternalVoice& voice,
                                     const InternalVoicegroup& voicegroup, const InternalSample& sample,
                                     BankVoice* sound, int* tuningRounded, std::int32_t* tunedDecay,
                                     std::array<std::int32_t, 8>& channelCounts) {
  BankVoice& s = *sound;
  ResultRecord r = InitVoiceRecord(ctx, how.soundNumber, &s);
  if (!r.ok()) return r;
  // Slots that are not written further down must read as 0, such as the two pitch slots of an
  // SP-12 source.
  s.params.fill(0);
  AltNumber1(s) = voice.sourcePresetNumber;
  AltNumber2(s) = voice.sourceVoiceNumber;
  s.params[kSp12SlotKind] = kSp12KindSound;
  s.sourceLowKey = how.lowKey;
  s.sourceHighKey = how.endKey;
  s.params[10] = how.lowKey;
  s.params[11] = how.endKey;

  std::string defaultName;
  r = GetSp12ItemName(ctx, 2, how.soundNumber, 0, &defaultName);
  if (!r.ok()) return r;
  if (how.sourceKind == kSourceBank) {
    s.name = StripCharacter(ctx, MakeSamplerSafeName(ctx, FitTextToWidth(ctx, voice.name, 30, 0, 0), kSamplerSp12),
                            ' ', 1);
    // The comparison uses the shortened and cleaned name, because that is the form the sound
    // keeps.
    s.params[kSp12SlotUserNamed] = s.name != defaultName ? 1 : 0;
  } else {
    s.name = defaultName;
    s.params[kSp12SlotUserNamed] = 0;
  }
  r = GetSp12ItemName(ctx, 3, how.soundNumber, 0, &SecondName(s));
  if (!r.ok()) return r;

  // The voicegroup must be the one that holds the voice: any voice that is not its primary one is
  // read with the secondary slot's values.
  const std::array<std::int32_t, 5>& side = voicegroup.priVoice == voice.number ? voicegroup.priSlot : voicegroup.secSlot;
  const bool looped = IsLoopedVoice(voice, sample);
  const int decayed = ChooseDecayed(how, voice, side, looped);
  s.params[kSp12SlotDecayed] = decayed;

  int rounded = 0;
  // 16 is the unshifted tuning; a decayed sound keeps it.
  std::int32_t tuning = 16;
  if (decayed == 0) {
    // Key 62 with original key 60 gives 2 semitones and thus tuning 18. In key areas mode, or when
    // the slot does not transpose, the key adds nothing.
    std::int32_t semitones = how.keyAreasMode != 1 && side[kVoiceSlotTransposition] == 0
                                 ? how.key - side[kVoiceSlotOriginalKey]
                                 : 0;
    // The flag an SP-12 source keeps in VoiceTuning must not be read as cents here.
    if (how.sourceIsSp12 != 1) {
      const std::int32_t cents = VoiceTuning(voice);
      // Division truncates toward zero, so the rest has the sign of the cents and both directions
      // round alike: 150 gives 1 + 1 = 2, -150 gives -1 - 1 = -2, and 149 gives 1. Any rest marks
      // the sound as rounded.
      const std::int32_t whole = cents / 100, rest = cents % 100;
      semitones += whole + (rest >= 50 ? 1 : rest <= -50 ? -1 : 0);
      if (rest != 0) rounded = 1;
    }
    // The limits -16 and 15 keep the stored tuning within 0 to 31. The rounded mark is already set
    // above 12 semitones, so 13 to 15 are stored as they are but marked.
    if (semitones < -16) semitones = -16, rounded = 1;
    if (semitones > 12) rounded = 1;
    if (semitones > 15) semitones = 15;
    tuning = semitones + 16;
  }
  s.params[kSp12SlotTuning] = tuning;
  s.params[kSp12SlotTuningRounded] = rounded;
  // An SP-12 source skips this block and keeps both pitch slots at 0, which is why the caller lets
  // its rounded mark count without asking for the pitch slot.
  if (how.sourceIsSp12 != 1) {
    const std::int32_t transposed = how.keyAreasMode != 1 && side[kVoiceSlotTransposition] == 0
                                        ? how.key - side[kVoiceSlotOriginalKey]
                                        : 0;
    // Key 62, original key 60 and 30 cents ask for 230 cents; tuning 18 plays 200, so the slot
    // records -30. A decayed sound plays 0 cents, so its whole wanted shift counts as off.
    const std::int32_t wanted = 100 * transposed + VoiceTuning(voice);
    const std::int32_t played = decayed == 0 ? 100 * (tuning - 16) : 0;
    s.params[kSp12SlotPitchOff] = std::abs(wanted - played) >= kSp12PitchOffCents || voice.keyScaledPitch != 0 ? 1 : 0;
    s.params[kSp12SlotTuningCentsOff] = played - wanted;
  }

  std::array<std::int32_t, 32> times{};
  GetSp12DecayTimeTable(ctx, &times);
  // The loop runs to the end, so the last entry not above the time wins; in a table of rising
  // times that is the longest decay that does not outlast it. A time below all entries gives index
  // 0.
  const auto indexOf = [&](std::int32_t time) {
    int best = 0;
    for (int i = 0; i < 32; ++i)
      if (times[static_cast<std::size_t>(i)] <= time) best = i;
    return best;
  };
  // A sustain that stays within 60 dB of the peak sounds as long as the key
  // is held: the SP-12's longest decay comes nearest.
  const std::int32_t sustain = voice.parameters[kVoiceVcaSustain];
  const bool held = sustain < 0 || SustainSoundsOn(sustain);
  // When the sound is not held, the largest of the three indexes decides, so one long stage is
  // enough for a long decay.
  const int index = held ? 31
                         : std::max({indexOf(voice.parameters[1]), indexOf(voice.parameters[2]), indexOf(voice.parameters[4])});
  // A tuned sound stores 0 here, since its index goes out through tunedDecay and only feeds the
  // bank's default decay. Sources other than a sampler bank get a fixed 16.
  s.params[kSp12SlotDecay] = decayed == 1 ? (how.sourceKind == kSourceBank ? index : 16) : 0;
  if (tunedDecay != nullptr) *tunedDecay = decayed == 0 ? index : -1;

  s.params[kSp12SlotVolume] = Sp12VolumeOf(ctx, voice).volume;

  // The range starts as all eight channels in case the conversion leaves it alone. High is limited
  // first and low then held to it, so the range is never empty; the last step moves from channels
  // 1 to 8 to indexes 0 to 7.
  std::int32_t low = 1, high = 8;
  ConvertRangeScale(ctx, 1, how.rangeScale, 8, side[2], side[3], &low, &high);
  high = std::clamp(high, 1, 8);
  low = std::clamp(std::min(low, high), 1, 8);
  low -= 1, high -= 1;
  const int rule = Prefs().OutputChannelAssignment;
  if (how.sourceKind == kSourceBank && (how.sourceIsSp12 == 1 || rule == 0)) {
    // the source's own range
  } else if (rule == 2 || how.sourceKind != kSourceBank) {
    low = 6, high = 7;
  } else {
    const auto& p = voice.parameters;
    std::int32_t cutoff = p[19];
    // The condition reclassifies a voice as dark: with p[31] at 30 or more either way and p[5] to
    // p[8] under their limits, a cutoff of 4000 counts as 250 and lands on channels 0 and 1
    // instead of 2 and 3.
    if (std::abs(p[31]) >= 30 && p[8] < 30000 && p[7] < 800 && p[6] < 800 && p[5] < 300 && cutoff < 5000)
      cutoff = 250;
    // The bands match the cutoffs BuildInternalVoiceFromSp12Sound assigns: 20000, 8000, 3500 and
    // 250 return to the channel pairs they came from.
    if (cutoff >= 10000) low = 6, high = 7;
    else if (cutoff >= 5500) low = 4, high = 5;
    else if (cutoff >= 1500) low = 2, high = 3;
    else low = 0, high = 1;
  }
  // The least used channel of the range wins and a tie goes to the lower one. With two sounds on
  // channel 6 and one on 7, the next goes to 7. The counts must persist between calls for one
  // preset.
  int channel = low;
  for (int c = low; c <= high; ++c)
    if (channelCounts[static_cast<std::size_t>(c)] < channelCounts[static_cast<std::size_t>(channel)]) channel = c;
  ++channelCounts[static_cast<std::size_t>(channel)];
  s.params[kSp12SlotOutputChannel] = s.params[kSp12SlotOutputChannelCopy] = channel;

  // The slot refers to the internal sample, while the embedded sample record is numbered after the
  // voice. Rom 0 marks it as a RAM sample.
  s.params[kSp12SlotSampleNumber] = sample.number;
  s.sample.number = voice.number;
  Rom(s.sample) = 0;
  if (tuningRounded != nullptr) *tuningRounded = rounded;
  return r;
}

ResultRecord BuildSp12SoundsFromPreset(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                                       const Sp12ConversionOptions& options, Sp12PresetSounds* out) {
  Sp12PresetSounds result;
  std::array<BankVoice, 32> sounds;
  ResultRecord r = BuildSp12FactorySounds(ctx, &sounds);
  // Returns go through this step so that the sounds made so far reach the caller on failure too.
  // It moves the result away, so nothing may use it afterwards.
  const auto finish = [&](ResultRecord rr) {
    result.sounds.assign(sounds.begin(), sounds.end());
    if (out != nullptr) *out = std::move(result);
    return rr;
  };
  if (!r.ok()) return finish(r);
  std::array<std::int32_t, kSp12KeyCount> order{};
  GetSp12KeyOrder(ctx, kSp12MidiSpecOrder, &order);
  std::array<bool, 32> made{};
  std::array<std::int32_t, 8> channels{};
  std::vector<std::int32_t> tunedDecays;
  const int limit = options.userOnly == 1 ? 8 : 32;
  // Starting at 24 fills the User sounds 24 to 31 first; without userOnly the number then wraps to
  // 0.
  std::int32_t number = options.startAtUser == 1 ? 24 : 0;
  int selected = -1;
  bool selectedFromSample = false;
  const std::int32_t scale = preset.parameters[kPresetRangeScale] > 0 ? preset.parameters[kPresetRangeScale] : 128;
  // Key areas mode rules out the MIDI order, because that order derives a sound from a single
  // key's distance to lowKey.
  const int midi = options.midiSpec == 1 && options.keyAreasMode != 1 ? 1 : 0;

  const int first = std::max(options.lowKey, 0), last = std::min(options.highKey, kPresetKeyCount - 1);
  // Group numbers looked up below start at 0, so a mapped first key always opens a new area.
  std::int32_t previousGroup = -2;
  for (int key = first; key <= last && result.soundsMade < limit; ++key) {
    const std::int32_t group = preset.keyMap[static_cast<std::size_t>(key)];
    const bool sameArea = group == previousGroup;
    previousGroup = group;
    // Only neighbouring keys are compared: a group on keys 20 to 22 and again on 30 to 32 gives
    // two sounds.
    if (options.keyAreasMode == 1 && sameArea) continue;
    if (options.keyAreasMode != 1 && options.whiteKeysOnly == 1) {
      int natural = 1;
      IsNaturalKey(ctx, key, &natural);
      if (natural != 1) continue;
    }
    const InternalVoicegroup* g = nullptr;
    const InternalVoice* v = nullptr;
    const InternalSample* s = nullptr;
    if (group >= 0) {
      g = FindVoicegroup(ctx, preset, group);
      if (g == nullptr)
        return finish(MakeResult(1851, 'F',
                                 Format("Inconsistency error. Voicegroup not found in internal bank memory. "
                                        "Reasoncode is %d-%d. QORV can not continue.",
                                        preset.number, group)));
    }
    // The secondary voice is used only when there is no primary one. It does not stand in for a
    // primary voice that is invalid or has no sample.
    if (g != nullptr && g->status == kItemValid && (g->priVoice != -1 || g->secVoice != -1)) {
      const std::int32_t voiceNumber = g->priVoice != -1 ? g->priVoice : g->secVoice;
      v = FindVoice(ctx, bank, voiceNumber, -1, -1);
      if (v == nullptr)
        return finish(MakeResult(1852, 'F',
                                 Format("Inconsistency error. Voice not found in internal bank memory. Reasoncode is "
                                        "%d. QORV can not continue.",
                                        voiceNumber)));
      if (v->status == kItemValid && VoiceSample(*v) != -1) {
        s = FindSample(ctx, bank, VoiceSample(*v));
        if (s == nullptr)
          return finish(MakeResult(1853, 'F',
                                   Format("Inconsistency error. Sample not found in internal bank memory. Reasoncode "
                                          "is %d. QORV can not continue.",
                                          VoiceSample(*v))));
      }
    }
    const bool usable = v != nullptr && v->status == kItemValid && s != nullptr && s->status == kItemValid;
    if (!usable) {
      // An unusable key normally takes no sound number, so the sounds close up. With keepRelative
      // it falls through to the count below and leaves the factory sound in that place.
      if (options.keyAreasMode == 1 || options.keepRelative != 1) continue;
    } else {
      if (midi == 1) {
        // With lowKey 36, key 38 has offset 2 and takes the third sound of the order.
        const int offset = key - options.lowKey;
        if (offset < 0 || offset >= kSp12KeyCount)
          return finish(MakeResult(1854, 'F',
                                   Format("Inconsistency error. Derived target sound number is out of range. "
                                          "Reasoncode is %d-%d. QORV can not continue.",
                                          key, options.lowKey)));
        number = order[static_cast<std::size_t>(offset)];
      }
      Sp12VoiceConversion how;
      how.soundNumber = number;
      how.key = key;
      how.keyAreasMode = options.keyAreasMode;
      how.sourceIsSp12 = options.sourceIsSp12;
      how.sourceKind = options.sourceKind;
      how.rangeScale = scale;
      // In samples-only mode both keys stay -1, so the sound records no key range.
      if (options.samplesOnly != 1) {
        how.lowKey = key;
        how.endKey = key;
        if (options.keyAreasMode == 1) {
          int end = key + 1;
          while (end <= last && preset.keyMap[static_cast<std::size_t>(end)] == group) ++end;
          how.endKey = end;
        }
      }
      BankVoice sound;
      int rounded = 0;
      std::int32_t tunedDecay = -1;
      r = ConvertVoiceToSp12Sound(ctx, how, *v, *g, *s, &sound, &rounded, &tunedDecay, channels);
      if (!r.ok()) return finish(r);
      sounds[static_cast<std::size_t>(number)] = std::move(sound);
      // With gaps kept, the number can come round to a slot already filled. The later voice
      // replaces the earlier one, and the slot is not counted twice.
      if (!made[static_cast<std::size_t>(number)]) ++result.soundsMade;
      made[static_cast<std::size_t>(number)] = true;
      // A tuning rounded to the SP-12's semitones by a few cents plays in
      // tune: only a sound whose key plays off counts.
      if (rounded == 1 && (options.sourceIsSp12 == 1 || sounds[static_cast<std::size_t>(number)].params[kSp12SlotPitchOff] == 1))
        result.exactTuning = 0;
      if (tunedDecay >= 0 && tunedDecays.size() < 32) tunedDecays.push_back(tunedDecay);
      // The bank's current voice takes precedence over its current sample: a sample match is
      // provisional and the first voice match replaces it for good.
      if ((selected < 0 || selectedFromSample) && v->number == bank.currentVoice) {
        selected = number;
        selectedFromSample = false;
      }
      if (selected < 0 && s->number == CurrentSample(bank)) {
        selected = number;
        selectedFromSample = true;
      }
    }
    if (midi != 1) {
      ++number;
      if (number >= 32) {
        // The User sounds are the last: a gap past sound 31 never reaches the factory slots.
        if (options.userOnly == 1) break;
        number = 0;
      }
    }
  }

  result.defaultDecay = ChooseSp12DefaultDecay(options, preset, tunedDecays);

  std::int32_t factory = 0;
  // Factory sounds still in place count as having a sample when their sample number is below -1;
  // -1 itself means none.
  for (std::size_t i = 0; i < sounds.size(); ++i)
    if (!made[i] && sounds[i].params[kSp12SlotSampleNumber] < -1) ++factory;
  result.soundsWithSample = result.soundsMade + factory;
  result.selectedSound = selected < 0 ? 0 : selected;
  return finish(InitResultRecord());
}

} // namespace qorv
