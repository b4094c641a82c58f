/*
 * Cuts a bank down, or rearranges it, to presets an SP-12 can hold. LimitKeyAreasToSp12 keeps the
 * presets: CollectKeySamples lists and weighs the samples under the keys, FitSamplesIntoSp12Memory
 * chooses among them, and voicegroups that drop out get a status saying why. RegroupSamplesForSp12
 * instead builds new presets, one per round of fitting, out of samples or existing voices, and
 * sets the old presets aside. Nothing is deleted here: exclusion is by status, and both paths,
 * when they succeed, end in MarkUnusedVoicesAndSamples, once the presets have their final state.
 */
#include "internal/sp12/sp12_regrouping.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/natural_keys.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "internal/item_lookup.h"
#include "internal/marking_passes.h"
#include "internal/sp12/sp12_memory_fit.h"
#include "samplers/sp12/sp12_sample_refs.h"

namespace qorv {

namespace {

constexpr int kRegroupFirstKey = 15;

bool RegroupUsable(std::int32_t status) { return status < kItemUnused; }

ResultRecord RegroupFatal(int code, const std::string& text) { return MakeResult(code, 'F', text); }

ResultRecord RegroupSampleMissing(int code, std::int32_t sample) {
  return RegroupFatal(code, Format("Inconsistency error. Sample %d not found in internal memory. QORV can not "
                                   "continue.",
                                   sample));
}

ResultRecord RegroupVoiceMissing(int code, std::int32_t voice) {
  return RegroupFatal(code, Format("Inconsistency error. Voice %d is not found in internal memory. QORV can not "
                                   "continue.",
                                   voice));
}

// The voice a voicegroup plays for a sound: its primary, else its secondary.
std::int32_t SoundVoiceOf(const InternalVoicegroup& g) { return g.priVoice != -1 ? g.priVoice : g.secVoice; }

} // namespace

int Sp12SoundLimit(int userOnly) { return userOnly == 1 ? 8 : 32; }

// Walks the keys from low to high and lists each sample once, in the order first met. A voicegroup
// counts for one sample only, that of its primary voice or, without one, its secondary. Groups,
// voices or samples that are not usable add nothing for their keys, but a number that leads to no
// item is a fatal result.
ResultRecord CollectKeySamples(CallContext& ctx, const InternalBank& bank, const InternalPreset* preset,
                               int soundsMode, int whiteKeysOnly, int weightRule, int lowKey, int highKey,
                               Sp12KeySamples& samples) {
  std::vector<std::int32_t> found, weight;
  // Every return goes through here, so after a failure the caller still gets the samples found up
  // to then, with count matching both lists.
  const auto finish = [&](ResultRecord r) {
    samples.count = static_cast<std::int32_t>(found.size());
    samples.numbers = std::move(found);
    samples.weights = std::move(weight);
    return r;
  };
  if (preset == nullptr)
    return finish(RegroupFatal(1839, "Internal error. The preset in memory is not found and can not be processed. "
                                     "Reasoncode is 1. QORV can not continue."));
  if (preset->status != kItemValid)
    return finish(RegroupFatal(1839, Format("Internal error. The preset in memory is invalid and can not be "
                                            "processed. Reasoncode is %d-%d-2. QORV can not continue.",
                                            preset->status, preset->number)));
  // A bound of 88 means no keys at all: empty lists and success, not a range to clamp.
  if (lowKey == 88 || highKey == 88) return finish(InitResultRecord());
  const int first = std::max(lowKey, 0), last = std::min(highKey, kPresetKeyCount - 1);
  std::int32_t previousGroup = -2, sample = -1;
  for (int key = first; key <= last; ++key) {
    if (soundsMode == 1 && whiteKeysOnly == 1) {
      int natural = 1;
      IsNaturalKey(ctx, key, &natural);
      if (natural != 1) continue;
    }
    const std::int32_t group = preset->keyMap[static_cast<std::size_t>(key)];
    // A group is looked up only where it differs from that of the last key taken, and its sample
    // is kept for the keys that follow. Keys skipped above leave previousGroup alone, so one group
    // on two white keys stays a single run even if another group lies on the black key between
    // them.
    const bool newGroup = group != previousGroup;
    if (newGroup) {
      previousGroup = group;
      sample = -1;
      const InternalVoicegroup* g = group < 0 ? nullptr : FindVoicegroup(ctx, *preset, group);
      if (group >= 0 && g == nullptr)
        return finish(RegroupFatal(1840, Format("Inconsistency error. Voicegroup %d of preset %d is not found in "
                                                "internal memory. QORV can not continue.",
                                                group, preset->number)));
      if (g != nullptr && RegroupUsable(g->status) && SoundVoiceOf(*g) != -1) {
        const InternalVoice* v = FindVoice(ctx, bank, SoundVoiceOf(*g), -1, -1);
        if (v == nullptr) return finish(RegroupVoiceMissing(1841, SoundVoiceOf(*g)));
        if (RegroupUsable(v->status) && VoiceSample(*v) != -1) {
          const InternalSample* s = FindSample(ctx, bank, VoiceSample(*v));
          if (s == nullptr) return finish(RegroupSampleMissing(1842, VoiceSample(*v)));
          if (RegroupUsable(s->status)) sample = s->number;
        }
      }
    }
    if (sample == -1) continue;
    // Rule 0 counts keys, rule 1 runs of keys, and other rules leave the weight at 1. With one
    // group on keys 15 to 17 and 19, and another group with a different sample on key 18, the
    // first group's sample weighs 4, 2 or 1.
    const auto at = std::find(found.begin(), found.end(), sample);
    if (at == found.end()) {
      found.push_back(sample);
      weight.push_back(1);
    } else if (weightRule == 0 || (weightRule == 1 && newGroup)) {
      ++weight[static_cast<std::size_t>(at - found.begin())];
    }
  }
  return finish(InitResultRecord());
}

// Each valid preset is fitted into a memory of its own. The priority serves twice: as the weight
// rule of CollectKeySamples and, when it is 3, as the choice of equal weights, which makes a
// second fitting attempt go in key order.
ResultRecord LimitKeyAreasToSp12(CallContext& ctx, InternalBank& bank, int model, int soundsMode,
                                 int whiteKeysOnly, int priority, int userOnly, int lowKey, int highKey) {
  const std::size_t limit = static_cast<std::size_t>(Sp12SoundLimit(userOnly));
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status != kItemValid) continue;
    std::vector<std::int32_t> accepted, segments;
    std::int32_t acceptedCount = 0;
    Sp12KeySamples samples;
    ResultRecord r = CollectKeySamples(ctx, bank, preset, soundsMode, whiteKeysOnly, priority, lowKey, highKey, samples);
    if (!r.ok()) return r;
    r = FitSamplesIntoSp12Memory(ctx, model, priority == 3 ? 1 : 0, bank, samples.numbers, samples.weights,
                                 samples.count, &accepted, &segments, &acceptedCount);
    if (!r.ok()) return r;
    accepted.resize(static_cast<std::size_t>(std::max(acceptedCount, 0)));
    for (InternalVoicegroup& g : preset->voicegroups) {
      if (!RegroupUsable(g.status)) continue;
      if (acceptedCount <= 0) {
        g.status = kItemSp12SampleSize;
        continue;
      }
      const InternalVoice* v = SoundVoiceOf(g) == -1 ? nullptr : FindVoice(ctx, bank, SoundVoiceOf(g), -1, -1);
      const InternalSample* s = v == nullptr ? nullptr : FindSample(ctx, bank, VoiceSample(*v));
      if (s == nullptr) {
        g.status = kItemSp12EmptyObject;
        continue;
      }
      if (s->status >= kItemUnused) {
        g.status = s->status;
        continue;
      }
      // The position in accepted decides who stays, in the order the fit tried the samples. With
      // 40 accepted and a limit of 32, groups whose samples are at positions 32 to 39 are too
      // many. A sample that no counted key plays was never offered to the fit and so gets the size
      // status too.
      const auto at = std::find(accepted.begin(), accepted.end(), s->number);
      if (at == accepted.end()) g.status = kItemSp12SampleSize;
      else if (static_cast<std::size_t>(at - accepted.begin()) >= limit) g.status = kItemSp12TooManyVoices;
    }
  }
  return MarkUnusedVoicesAndSamples(ctx, bank, kItemSp12Unconvertible);
}

// With perVoice 1 each valid voice can become one sound, keeping its voicegroup and a key from the
// first preset. With 0 each valid sample can become one sound with a new voice, on keys counted up
// from kRegroupFirstKey.
ResultRecord RegroupSamplesForSp12(CallContext& ctx, int perVoice, InternalBank& bank, int sourceIsSp12,
                                   int model, int userOnly) {
  // New numbers start one past the highest in use, so they meet no existing preset or voice.
  std::int32_t nextPreset = 0, nextVoice = 0;
  for (const PresetNode& node : bank.presets)
    if (const InternalPreset* p = PresetOf(node)) nextPreset = std::max(nextPreset, p->number + 1);
  for (const InternalVoice& v : bank.voices) nextVoice = std::max(nextVoice, v.number + 1);
  const InternalPreset* firstPreset = bank.presets.empty() ? nullptr : PresetOf(bank.presets.front());
  const std::int32_t carriedDecay =
      sourceIsSp12 == 1 && firstPreset != nullptr ? firstPreset->sp12DefaultDecay : -1;
  const int limit = Sp12SoundLimit(userOnly);

  // Gathered aside and appended at the end, so the searches and fits in the loop see only the bank
  // as it came in.
  std::vector<PresetNode> madePresets;
  std::vector<InternalVoice> madeVoices;
  // Per-voice mode takes groups and keys from the first preset, so without a valid one no presets
  // are made; the old ones are still set aside below.
  const bool regroup = perVoice != 1 || (firstPreset != nullptr && firstPreset->status == kItemValid);
  if (regroup) {
    std::vector<std::int32_t> numbers, uses;
    for (const InternalSample& s : bank.samples) {
      if (s.status != kItemValid) continue;
      std::int32_t n = 1;
      if (perVoice == 1)
        n = static_cast<std::int32_t>(std::count_if(bank.voices.begin(), bank.voices.end(), [&](const InternalVoice& v) {
          return v.status == kItemValid && VoiceSample(v) == s.number;
        }));
      if (n <= 0) continue;
      numbers.push_back(s.number);
      uses.push_back(n);
    }
    std::vector<std::int32_t> taken; // voices already placed (per-voice mode)
    // Each round makes one preset and uses up at least one sound, so the loop ends. With 70
    // samples that all fit together and a limit of 32, the presets get 32, 32 and 6 sounds; what
    // size or limit leaves over is offered again in the next round.
    while (std::any_of(uses.begin(), uses.end(), [](std::int32_t u) { return u > 0; })) {
      std::vector<std::int32_t> left, leftUses;
      for (std::size_t i = 0; i < numbers.size(); ++i)
        if (uses[i] > 0) left.push_back(numbers[i]), leftUses.push_back(uses[i]);
      std::vector<std::int32_t> accepted, segments;
      std::int32_t acceptedCount = 0;
      ResultRecord r = FitSamplesIntoSp12Memory(ctx, model, 0, bank, left, leftUses,
                                                static_cast<int>(left.size()), &accepted, &segments, &acceptedCount);
      if (!r.ok()) return r;
      // What fits in no group stays unconverted; an empty preset is never made.
      if (acceptedCount <= 0) break;

      InternalPreset preset;
      r = InitPreset(ctx, 0, nextPreset++, &preset);
      if (!r.ok()) return r;
      preset.name = "EMPTY";
      preset.sourceNumber = -1;
      preset.sp12DefaultDecay = carriedDecay;
      int sounds = 0;
      int key = kRegroupFirstKey;
      for (std::int32_t a = 0; a < acceptedCount && sounds < limit; ++a) {
        const std::int32_t number = accepted[static_cast<std::size_t>(a)];
        const std::size_t at = static_cast<std::size_t>(std::find(numbers.begin(), numbers.end(), number) -
                                                        numbers.begin());
        const InternalSample* s = FindSample(ctx, bank, number);
        if (s == nullptr || at >= numbers.size()) return RegroupSampleMissing(perVoice == 1 ? 1849 : 1845, number);
        // uses holds the sounds still owed for the sample. If 40 voices play the first accepted
        // sample and the limit is 32, 32 of them fill this preset and 8 wait for the next.
        while (uses[at] > 0 && sounds < limit) {
          const std::int32_t groupNumber = static_cast<std::int32_t>(preset.voicegroups.size()) + 1;
          if (perVoice == 0) {
            InternalVoice v;
            r = InitVoice(ctx, nextVoice++, &v);
            if (!r.ok()) return r;
            v.name = FitTextToWidth(ctx, s->name, 30, 0, 0);
            v.sourcePresetNumber = -1;
            v.sourceVoiceNumber = CodeSampleVoiceRef(ctx, 0, s->sourceNumber);
            VoiceSample(v) = s->number;
            v.ownSample = *s;
            v.parameters[kVoiceOwnSampleUsed] = 1;
            InternalVoicegroup g;
            r = InitVoicegroup(ctx, groupNumber, &g);
            if (!r.ok()) return r;
            g.name = FitTextToWidth(ctx, v.name, 16, 0, 0);
            g.priVoice = v.number;
            g.priSlot[kVoiceSlotOriginalKey] = key;
            preset.voicegroups.push_back(g);
            preset.keyMap[static_cast<std::size_t>(key)] = groupNumber;
            ++key;
            // Moved only now, because the group above still needed the voice's name and number.
            madeVoices.push_back(std::move(v));
          } else {
            // taken spans all presets of this call, so no voice is placed twice. uses was counted
            // with the same status and sample test, so a free voice should be left for each sound
            // owed.
            const InternalVoice* voice = nullptr;
            for (const InternalVoice& v : bank.voices)
              if (v.status == kItemValid && VoiceSample(v) == number &&
                  std::find(taken.begin(), taken.end(), v.number) == taken.end()) {
                voice = &v;
                break;
              }
            if (voice == nullptr)
              return RegroupFatal(1846, Format("Inconsistency error. No more sound found which is using sample %d. "
                                               "QORV can not continue.",
                                               number));
            taken.push_back(voice->number);
            // The first valid group with this primary voice is used, and below only the first key
            // that plays it; further keys of the group are not carried over.
            const InternalVoicegroup* source = nullptr;
            for (const InternalVoicegroup& g : firstPreset->voicegroups)
              if (g.status == kItemValid && g.priVoice == voice->number) {
                source = &g;
                break;
              }
            if (source == nullptr)
              return RegroupFatal(1847, Format("Inconsistency error. No voicegroup found which is using sound %d. "
                                               "QORV can not continue.",
                                               voice->number));
            const auto keyAt = std::find(firstPreset->keyMap.begin(), firstPreset->keyMap.end(), source->number);
            if (keyAt == firstPreset->keyMap.end())
              return RegroupFatal(1848, Format("Inconsistency error. No key found which is using sound %d. QORV "
                                               "can not continue.",
                                               voice->number));
            InternalVoicegroup g = *source;
            g.number = groupNumber;
            preset.voicegroups.push_back(g);
            preset.keyMap[static_cast<std::size_t>(keyAt - firstPreset->keyMap.begin())] = groupNumber;
          }
          if (sounds == 0) preset.name = s->name;
          --uses[at];
          ++sounds;
        }
      }
      if (sounds > 1) preset.name = Format("%s+", preset.name.c_str());
      preset.name = FitTextToWidth(ctx, preset.name, 20, 0, 0);
      PresetNode node = NewPresetNode(ctx);
      node.preset = std::move(preset);
      madePresets.push_back(std::move(node));
    }
    // A single preset made from an SP-12 source takes the bank's name in place of its first
    // sample's.
    if (sourceIsSp12 == 1 && madePresets.size() == 1)
      madePresets.front().preset->name = FitTextToWidth(ctx, bank.name, 20, 0, 0);
  }

  // The old presets are set aside before the new ones join the list, or this loop would reach
  // those too.
  for (PresetNode& node : bank.presets)
    if (InternalPreset* p = PresetOf(node); p != nullptr && p->status < kItemUnused) p->status = kItemSp12OnlySamples;
  // The numbers are read before the moves below, which empty the gathered items.
  const std::int32_t firstNewPreset = madePresets.empty() ? -1 : madePresets.front().preset->number;
  const std::int32_t firstNewVoice = madeVoices.empty() ? -1 : madeVoices.front().number;
  bank.presetCount += static_cast<std::int32_t>(madePresets.size());
  bank.voiceCount += static_cast<std::int32_t>(madeVoices.size());
  for (PresetNode& node : madePresets) bank.presets.push_back(std::move(node));
  for (InternalVoice& v : madeVoices) bank.voices.push_back(std::move(v));
  if (firstNewPreset != -1) bank.currentPreset = firstNewPreset;
  if (firstNewVoice != -1) bank.currentVoice = firstNewVoice;
  return MarkUnusedVoicesAndSamples(ctx, bank, kItemSp12SampleSize);
}

} // namespace qorv
