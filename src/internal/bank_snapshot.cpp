/*
 * Copies a bank into arrays with number-to-slot maps and reverse user lists, and works out from
 * them how a sample is used and what splitting stereo samples would add. BuildBankIndex copies the
 * items first and links them afterwards, so a count can walk from a sample to its voices and on to
 * their presets without searching the lists. CollectItemUsage does that walk for one sample,
 * CountSampleStereoUses turns its counts into extras, and CountStereoSplitExtras sums those over a
 * bank or one preset. The index is a copy, so changes made to the bank afterwards do not show in
 * it.
 */
#include "internal/bank_snapshot.h"

#include <algorithm>

#include "base/format.h"
#include "base/helpers.h"
#include "internal/bank_fields.h"

namespace qorv {

namespace {

// The largest number of a list (-1 when none is 0 or more); a number above
// the index's bound fails, since the map would take that many entries.
template <typename List, typename NumberOf>
ResultRecord LargestNumber(const List& list, NumberOf numberOf, const char* kind, std::int32_t* largest) {
  *largest = -1;
  for (const auto& item : list) {
    const std::int32_t n = numberOf(item);
    // The bound itself is still accepted: 100000 passes and 100001 fails. The test comes before
    // any map is sized, so a stray huge number cannot cause a huge allocation.
    if (n > kLargestIndexedNumber)
      return MakeResult(2568, 'F', Format("Inconsistency error. %s number %d is out of range. Reasoncode is %d. "
                                          "QORV can not continue",
                                          kind, n, kLargestIndexedNumber));
    *largest = std::max(*largest, n);
  }
  return InitResultRecord();
}

// Inverts a slot-to-number list into a number-to-slot map. Numbers 3, 0, 3 with largest 3 give a
// map of four entries, {1, -1, -1, 2}: gaps stay -1, and of two items with the same number the
// later slot wins. Negative numbers get no entry. The largest must come from the same list, or the
// writes would run past the map's end.
void FillMap(std::vector<std::int32_t>& map, std::int32_t* mapSize, std::int32_t largest,
             const std::vector<std::int32_t>& numbers) {
  *mapSize = largest + 1;
  map.assign(static_cast<std::size_t>(*mapSize), -1);
  for (std::size_t slot = 0; slot < numbers.size(); ++slot)
    if (numbers[slot] >= 0) map[static_cast<std::size_t>(numbers[slot])] = static_cast<std::int32_t>(slot);
}

// Gives -1 alike for a negative number, one past the map's end and a gap inside it, so callers
// need a single test. An empty map answers -1 to every number.
std::int32_t SlotOf(const std::vector<std::int32_t>& map, std::int32_t number) {
  if (number < 0 || number >= static_cast<std::int32_t>(map.size())) return -1;
  return map[static_cast<std::size_t>(number)];
}

// A scope that singles out a preset makes no sense without one, so a negative preset number falls
// back to the whole bank, as does a scope outside 0 to 2. Scope 2 with preset -1 thus counts
// everything.
int NormalScope(int scope, std::int32_t presetNumber) {
  if (presetNumber < 0 || scope < kScopeAll || scope > kScopeOnly) return kScopeAll;
  return scope;
}

} // namespace

BankIndex NewBankIndex(CallContext&) { return BankIndex{}; }

// Assigning a fresh index also resets the counts and map sizes, so the same object can be filled
// again.
void FreeBankIndex(CallContext&, BankIndex* index) {
  if (index != nullptr) *index = BankIndex{};
}

// A given index is used as it is and the bank is then not looked at. Otherwise index_ points into
// this same object, which is why the class cannot be copied. When building fails, get() still
// returns the partly filled index, so result() has to be tested first; without a bank the result
// is a success and get() is null.
IndexInUse::IndexInUse(CallContext& ctx, const InternalBank* bank, const BankIndex* given) : index_(given) {
  if (index_ != nullptr || bank == nullptr) return;
  own_ = NewBankIndex(ctx);
  result_ = BuildBankIndex(ctx, bank, &own_);
  index_ = &own_;
}

// Works in two passes: the three item lists with their maps, then the user lists, which need those
// maps to turn numbers into slots. Items are appended while the maps count slots from 0, so the
// index must start out empty.
ResultRecord BuildBankIndex(CallContext&, const InternalBank* bank, BankIndex* index) {
  if (bank == nullptr || index == nullptr) return InitResultRecord();
  index->header = BankHeaderOf(*bank);
  std::int32_t largest = -1;

  ResultRecord r = LargestNumber(bank->samples, [](const InternalSample& s) { return s.number; }, "Sample", &largest);
  if (!r.ok()) return r;
  std::vector<std::int32_t> sampleNumbers;
  for (const InternalSample& sample : bank->samples) {
    index->samples.push_back(sample);
    sampleNumbers.push_back(sample.number);
  }
  index->sampleCount = static_cast<std::int32_t>(index->samples.size());
  // With no samples the map stays empty and its size 0, which SlotOf answers with -1.
  if (index->sampleCount > 0) FillMap(index->sampleSlotByNumber, &index->sampleMapSize, largest, sampleNumbers);

  r = LargestNumber(bank->voices, [](const InternalVoice& v) { return v.number; }, "Voice", &largest);
  if (!r.ok()) return r;
  std::vector<std::int32_t> voiceNumbers;
  for (const InternalVoice& voice : bank->voices) {
    index->voices.push_back(voice);
    voiceNumbers.push_back(voice.number);
  }
  index->voiceCount = static_cast<std::int32_t>(index->voices.size());
  if (index->voiceCount > 0) FillMap(index->voiceSlotByNumber, &index->voiceMapSize, largest, voiceNumbers);

  // Empty preset nodes have nothing to index.
  r = LargestNumber(
      bank->presets, [](const PresetNode& n) { return n.preset ? n.preset->number : -1; }, "Preset", &largest);
  if (!r.ok()) return r;
  std::vector<std::int32_t> presetNumbers;
  for (const PresetNode& node : bank->presets) {
    // Skipping empty nodes means that a preset slot is a position among the filled nodes, not in
    // the bank's own list.
    if (!node.preset) continue;
    index->presets.push_back(*node.preset);
    presetNumbers.push_back(node.preset->number);
  }
  index->presetCount = static_cast<std::int32_t>(index->presets.size());
  if (index->presetCount > 0) FillMap(index->presetSlotByNumber, &index->presetMapSize, largest, presetNumbers);

  // Without samples this step is skipped and sampleUsers stays empty, so readers have to check its
  // size before using a slot.
  if (index->sampleCount > 0) {
    index->sampleUsers.assign(static_cast<std::size_t>(index->sampleCount), SlotList{});
    for (std::int32_t slot = 0; slot < index->voiceCount; ++slot) {
      const std::int32_t number = VoiceSample(index->voices[static_cast<std::size_t>(slot)]);
      // Only -1 stands for no sample; another negative number finds no slot and ends in the error
      // below.
      if (number == -1) continue;
      const std::int32_t sampleSlot = SlotOf(index->sampleSlotByNumber, number);
      if (sampleSlot < 0)
        return MakeResult(2557, 'F', Format("Inconsistency error. Sample not found. Reasoncode is %d/%d. "
                                            "QORV can not continue",
                                            number, index->sampleMapSize));
      // Voices are visited in slot order and each names one sample, so every list comes out
      // ascending and without repeats.
      index->sampleUsers[static_cast<std::size_t>(sampleSlot)].push_back(slot);
    }
  }

  if (index->voiceCount > 0) {
    index->voiceUsers.assign(static_cast<std::size_t>(index->voiceCount), SlotList{});
    // Tallies the current preset's uses of each voice, so that a preset enters a voice's list once
    // however many of its voicegroups play it. If two groups play voice slot 5, uses[5] reaches 2
    // but the preset slot is added once.
    std::vector<int> uses(static_cast<std::size_t>(index->voiceCount));
    for (std::int32_t presetSlot = 0; presetSlot < index->presetCount; ++presetSlot) {
      std::fill(uses.begin(), uses.end(), 0);
      for (const InternalVoicegroup& group : index->presets[static_cast<std::size_t>(presetSlot)].voicegroups) {
        for (const std::int32_t number : {group.priVoice, group.secVoice}) {
          if (number == -1) continue;
          const std::int32_t voiceSlot = SlotOf(index->voiceSlotByNumber, number);
          if (voiceSlot < 0)
            return MakeResult(2558, 'F', Format("Inconsistency error. Voice not found. Reasoncode is %d/%d. "
                                                "QORV can not continue",
                                                number, index->voiceMapSize));
          ++uses[static_cast<std::size_t>(voiceSlot)];
        }
      }
      for (std::size_t v = 0; v < uses.size(); ++v)
        if (uses[v] > 0) index->voiceUsers[v].push_back(presetSlot);
    }
  }
  return InitResultRecord();
}

// Finds the presets that reach the sample through its voices, then looks at their voicegroups
// again to tell one-voice from two-voice uses. A missing bank, a negative number or an unknown
// sample gives zero counts and a success, even where an index was given.
ResultRecord CollectItemUsage(CallContext& ctx, int scope, int singleUseMode, int statusFilter,
                              const InternalBank* bank, const BankIndex* index, std::int32_t sampleNumber,
                              std::int32_t presetNumber, std::int32_t voicegroupNumber, ItemUsageCounts& counts) {
  counts = {};
  if (bank == nullptr || sampleNumber < 0) return InitResultRecord();
  const IndexInUse use(ctx, bank, index);
  if (!use.result().ok()) return use.result();
  const BankIndex& ix = *use.get();
  const std::int32_t sampleSlot = SlotOf(ix.sampleSlotByNumber, sampleNumber);
  if (sampleSlot < 0 || static_cast<std::size_t>(sampleSlot) >= ix.sampleUsers.size()) return InitResultRecord();
  scope = NormalScope(scope, presetNumber);

  // Presets in the order first met, each with the voices that reach it.
  std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> reached;
  for (const std::int32_t voiceSlot : ix.sampleUsers[static_cast<std::size_t>(sampleSlot)]) {
    if (static_cast<std::size_t>(voiceSlot) >= ix.voiceUsers.size()) continue;
    for (const std::int32_t presetSlot : ix.voiceUsers[static_cast<std::size_t>(voiceSlot)]) {
      auto it = std::find_if(reached.begin(), reached.end(), [&](const auto& e) { return e.first == presetSlot; });
      if (it == reached.end()) it = reached.insert(reached.end(), {presetSlot, {}});
      // Keeps a voice once per preset, since every listed voice makes the loop below go through
      // all the preset's groups again.
      if (std::find(it->second.begin(), it->second.end(), voiceSlot) == it->second.end())
        it->second.push_back(voiceSlot);
    }
  }

  std::int32_t single = 0, dual = 0, singleOnly = 0, dualPresets = 0;
  for (const auto& [presetSlot, voiceSlots] : reached) {
    const InternalPreset& preset = ix.presets[static_cast<std::size_t>(presetSlot)];
    const bool same = preset.number == presetNumber;
    // To leave out others' counterpart, a whole preset is skipped here only when no voicegroup is
    // singled out; with a voicegroup number the preset stays in and just that group is passed over
    // further down.
    if ((scope == kScopeOthers && same && voicegroupNumber < 0) || (scope == kScopeOnly && !same)) continue;
    if (!StatusAdmitted(statusFilter, preset.status)) continue;
    std::int32_t s = 0, d = 0;
    for (const std::int32_t voiceSlot : voiceSlots) {
      const std::int32_t voiceNumber = ix.voices[static_cast<std::size_t>(voiceSlot)].number;
      for (const InternalVoicegroup& group : preset.voicegroups) {
        if (same && voicegroupNumber >= 0) {
          if (scope == kScopeOthers && group.number == voicegroupNumber) continue;
          if (scope == kScopeOnly && group.number != voicegroupNumber) continue;
        }
        if (!StatusAdmitted(statusFilter, group.status)) continue;
        if (group.priVoice != voiceNumber && group.secVoice != voiceNumber) continue;
        // Both voices set makes a two-voice use, whichever of them plays the sample. The count
        // runs per voice, so a group whose two different voices both play the sample adds 2 to d.
        if (group.priVoice != -1 && group.secVoice != -1)
          ++d;
        else
          ++s;
      }
    }
    // Outside mode 1, a preset that has any two-voice use contributes none of its one-voice uses.
    // With preset A at s=2, d=0 and preset B at s=1, d=1, single becomes 2, or 3 in mode 1; dual,
    // singleOnly and dualPresets are 1 in both.
    if (singleUseMode == 1 || d == 0) single += s;
    dual += d;
    if (d > 0) ++dualPresets;
    if (d == 0 && s > 0) ++singleOnly;
  }
  counts = {.singleUses = single, .doubleUses = dual, .singleOnlyPresets = singleOnly, .doublePresets = dualPresets};
  return InitResultRecord();
}

ResultRecord CountSampleStereoUses(CallContext& ctx, const SampleStereoUseQuery& query,
                                   const SampleStereoUseCounts& outputs) {
  ItemUsageCounts counts;
  std::int32_t extraS = 0, extraV = 0;
  const bool anyOut = outputs.singleUses || outputs.doubleUses || outputs.singleOnlyPresets || outputs.doublePresets ||
                      outputs.extraSamples || outputs.extraVoices;
  ResultRecord r = InitResultRecord();
  // A mono sample, or one the status filter rejects, is not looked up at all and leaves every
  // count 0.
  if (query.splitFlag != 0 && query.bank != nullptr && query.sample.channels >= 2 && anyOut &&
      StatusAdmitted(query.statusFilter, query.sample.status)) {
    r = CollectItemUsage(ctx, query.scope, 0, query.statusFilter, query.bank, query.index, query.sample.number,
                         query.presetNumber, query.voicegroupNumber, counts);
    // Extras arise only from presets with nothing but one-voice uses. One extra sample makes two
    // in all; if other presets have two-voice uses of the same sample, two are added, three in
    // all. Each counted one-voice use adds one voice: 3 such uses in two presets, with no
    // two-voice preset, give 1 extra sample and 3 extra voices.
    if (r.ok() && counts.singleOnlyPresets > 0) {
      extraS = counts.doublePresets > 0 ? 2 : 1;
      extraV = counts.singleUses;
    }
  }
  // The outputs are written on every path, so after a failure they hold zeros and not old values.
  SetOut(outputs.singleUses, counts.singleUses);
  SetOut(outputs.doubleUses, counts.doubleUses);
  SetOut(outputs.singleOnlyPresets, counts.singleOnlyPresets);
  SetOut(outputs.doublePresets, counts.doublePresets);
  SetOut(outputs.extraSamples, extraS);
  SetOut(outputs.extraVoices, extraV);
  return r;
}

ResultRecord CountStereoSplitExtras(CallContext& ctx, int mode, int statusFilter, int splitFlag,
                                    const InternalBank* bank, const BankIndex* index, std::int32_t presetNumber,
                                    std::int32_t* extraSamples, std::int32_t* extraVoices) {
  SetOut(extraSamples, 0);
  SetOut(extraVoices, 0);
  if (splitFlag == 0 || bank == nullptr || (extraSamples == nullptr && extraVoices == nullptr))
    return InitResultRecord();
  // Any mode but 1, and also mode 1 with preset -1, means the whole bank.
  if (presetNumber == -1 || mode != 1) mode = 0;
  // One index serves all the per-sample calls below; without it each of them would build its own.
  const IndexInUse use(ctx, bank, index);
  if (!use.result().ok()) return use.result();
  const BankIndex& ix = *use.get();
  if (ix.sampleCount == 0) return InitResultRecord();

  std::int32_t totalS = 0, totalV = 0;
  ResultRecord r = InitResultRecord();
  // Adds one sample's extras to the totals and leaves the outcome in r; false tells the calling
  // loop to stop.
  const auto add = [&](const SampleInfo& sample, int scope, std::int32_t preset) {
    std::int32_t s = 0, v = 0;
    r = CountSampleStereoUses(ctx,
                              {.scope = scope,
                               .statusFilter = statusFilter,
                               .splitFlag = splitFlag,
                               .bank = bank,
                               .index = &ix,
                               .sample = sample,
                               .presetNumber = preset},
                              {.extraSamples = &s, .extraVoices = &v});
    totalS += s;
    totalV += v;
    return r.ok();
  };
  if (mode == 0) {
    for (const SampleInfo& sample : ix.samples)
      if (StatusAdmitted(statusFilter, sample.status) && !add(sample, kScopeAll, -1)) break;
  } else {
    // A preset number that the bank does not have gives zero extras and no failure.
    const std::int32_t presetSlot = SlotOf(ix.presetSlotByNumber, presetNumber);
    if (presetSlot >= 0) {
      const InternalPreset& preset = ix.presets[static_cast<std::size_t>(presetSlot)];
      // Sample slots already added. One call to add covers all uses of a sample within the preset,
      // so a second call would count them twice.
      std::vector<std::int32_t> met;
      if (StatusAdmitted(statusFilter, preset.status)) {
        for (const InternalVoicegroup& group : preset.voicegroups) {
          if (!StatusAdmitted(statusFilter, group.status)) continue;
          for (const std::int32_t voiceNumber : {group.priVoice, group.secVoice}) {
            if (voiceNumber == -1) continue;
            const std::int32_t voiceSlot = SlotOf(ix.voiceSlotByNumber, voiceNumber);
            // A bank without voices reaches this even with a freshly built index, because the
            // build checks voice numbers only when there are voices.
            if (voiceSlot < 0) {
              r = MakeResult(2569, 'F', Format("Inconsistency error. Voice not found. Reasoncode is %d/%d/%d. "
                                               "QORV can not continue",
                                               voiceNumber, presetNumber, group.number));
              break;
            }
            const std::int32_t sampleNumber = VoiceSample(ix.voices[static_cast<std::size_t>(voiceSlot)]);
            if (sampleNumber == -1) continue;
            const std::int32_t sampleSlot = SlotOf(ix.sampleSlotByNumber, sampleNumber);
            if (sampleSlot < 0) {
              r = MakeResult(2570, 'F', Format("Inconsistency error. Sample not found. Reasoncode is %d/%d/%d/%d. "
                                               "QORV can not continue",
                                               sampleNumber, voiceNumber, presetNumber, group.number));
              break;
            }
            if (std::find(met.begin(), met.end(), sampleSlot) != met.end()) continue;
            met.push_back(sampleSlot);
            if (!add(ix.samples[static_cast<std::size_t>(sampleSlot)], kScopeOnly, preset.number)) break;
          }
          // The breaks above leave only the loop over the group's two voices; this one ends the
          // walk over the groups.
          if (!r.ok()) break;
        }
      }
    }
  }
  // After a failure the totals hold what was summed up to then, so the result has to be read
  // before them.
  SetOut(extraSamples, totalS);
  SetOut(extraVoices, totalV);
  return r;
}

} // namespace qorv
