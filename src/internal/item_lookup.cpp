/*
 * Answers questions about a bank's items by number and rewrites those numbers. Single lookups scan
 * the lists from the front, so the first item of a number wins; ItemsByNumber prepares the places
 * once for passes with many lookups. Sorting changes the order and keeps the numbers, while
 * renumbering keeps the order and changes the numbers, carrying the references along through a
 * NumberMap. A pass that wants numbers to follow number order therefore sorts first and renumbers
 * afterwards.
 */
#include "internal/item_lookup.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "base/format.h"
#include "internal/bank_fields.h"

namespace qorv {

namespace {

// Empty items, marked ones and those with a reason do not count as users. FindVoicePresets is
// wider and leaves out only the empty ones.
bool CountsForUsage(std::int32_t status) { return status == kItemValid || status == kItemInvalid; }

// One body serves the const and the changeable bank. Both conditions are tried on a node before
// the next node is looked at, so an earlier preset that matches by source number wins over a later
// one that matches by number. With -1 for both, nothing is found.
template <typename Bank, typename Node>
Node* FindPresetIn(Bank& bank, std::int32_t number, std::int32_t alternateNumber) {
  for (Node& node : bank.presets) {
    if (!node.preset) continue;
    if ((number != -1 && node.preset->number == number) ||
        (alternateNumber != -1 && node.preset->sourceNumber == alternateNumber))
      return &node;
  }
  return nullptr;
}

// No number is special here: -1 is compared like any other.
template <typename Preset, typename Group>
Group* FindVoicegroupIn(Preset& preset, std::int32_t number) {
  for (Group& group : preset.voicegroups)
    if (group.number == number) return &group;
  return nullptr;
}

// As with presets, the order of the list decides between a match by number and one by source. A
// sourcePart of -1 accepts the first voice of the source preset.
template <typename Bank, typename Voice>
Voice* FindVoiceIn(Bank& bank, std::int32_t number, std::int32_t sourceNumber, std::int32_t sourcePart) {
  for (Voice& voice : bank.voices) {
    if (number != -1 && voice.number == number) return &voice;
    if (sourceNumber != -1 && voice.sourcePresetNumber == sourceNumber &&
        (sourcePart == -1 || voice.sourceVoiceNumber == sourcePart))
      return &voice;
  }
  return nullptr;
}

template <typename Bank, typename Sample>
Sample* FindSampleIn(Bank& bank, std::int32_t number) {
  for (Sample& sample : bank.samples)
    if (sample.number == number) return &sample;
  return nullptr;
}

// Numbers 0, 1 and 3 give 2, and an empty list gives 0. A list of n items can fill at most n
// candidates, so the search ends by n.
template <typename List>
std::int32_t FirstFreeNumber(const List& list) {
  std::int32_t candidate = 0;
  // Each candidate rescans the list: the lists are short and carry no index.
  while (std::any_of(list.begin(), list.end(), [&](const auto& item) { return item.number == candidate; }))
    ++candidate;
  return candidate;
}

// Ascending number order of a list whose numbers are distinct and lie in
// 0..100000; false (the list unchanged) otherwise.
template <typename List, typename NumberOf>
bool SortByNumber(List& list, NumberOf numberOf) {
  if (list.empty()) return true;
  // The copy is sorted and checked, and replaces the list only at the end; that is how a failure
  // leaves the list as it was.
  List sorted = list;
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return numberOf(a) < numberOf(b); });
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const std::int32_t n = numberOf(sorted[i]);
    if (n < 0 || n > 100000) return false;
    // After sorting, equal numbers are neighbours, so one comparison with the item before finds a
    // duplicate.
    if (i > 0 && numberOf(sorted[i - 1]) == n) return false;
  }
  list = std::move(sorted);
  return true;
}

// Old number to new number in list order; the first item of a number owns
// the references to it.
class NumberMap {
public:
  // emplace leaves an existing entry alone: when two items carry 5 and become 0 and 1, references
  // to 5 go to 0.
  void Add(std::int32_t oldNumber, std::int32_t newNumber) { map_.emplace(oldNumber, newNumber); }
  // -1 stays -1; a number that names no item becomes -1 too, since after
  // renumbering it would name whichever item took it.
  std::int32_t operator()(std::int32_t oldNumber) const {
    if (oldNumber == -1) return -1;
    const auto it = map_.find(oldNumber);
    return it == map_.end() ? -1 : it->second;
  }

private:
  std::unordered_map<std::int32_t, std::int32_t> map_;
};

// Numbers 4, 7, 2 become 0, 1, 2, and a reference to 7 becomes 1 through the returned map. The old
// numbers are gone from the list afterwards, so the map is the only way to carry the references
// over.
template <typename List>
NumberMap RenumberList(List& list) {
  NumberMap map;
  std::int32_t next = 0;
  for (auto& item : list) {
    map.Add(item.number, next);
    item.number = next++;
  }
  return map;
}

} // namespace

// The result points into the bank's own list, so it must not be kept across an append or a removal
// there. The same holds for the other lookups below.
PresetNode* FindPreset(CallContext&, InternalBank& bank, std::int32_t number, std::int32_t alternateNumber) {
  return FindPresetIn<InternalBank, PresetNode>(bank, number, alternateNumber);
}
const PresetNode* FindPreset(CallContext&, const InternalBank& bank, std::int32_t number,
                             std::int32_t alternateNumber) {
  return FindPresetIn<const InternalBank, const PresetNode>(bank, number, alternateNumber);
}
InternalVoicegroup* FindVoicegroup(CallContext&, InternalPreset& preset, std::int32_t number) {
  return FindVoicegroupIn<InternalPreset, InternalVoicegroup>(preset, number);
}
const InternalVoicegroup* FindVoicegroup(CallContext&, const InternalPreset& preset, std::int32_t number) {
  return FindVoicegroupIn<const InternalPreset, const InternalVoicegroup>(preset, number);
}
InternalVoice* FindVoice(CallContext&, InternalBank& bank, std::int32_t number, std::int32_t sourceNumber,
                         std::int32_t sourcePart) {
  return FindVoiceIn<InternalBank, InternalVoice>(bank, number, sourceNumber, sourcePart);
}
const InternalVoice* FindVoice(CallContext&, const InternalBank& bank, std::int32_t number,
                               std::int32_t sourceNumber, std::int32_t sourcePart) {
  return FindVoiceIn<const InternalBank, const InternalVoice>(bank, number, sourceNumber, sourcePart);
}
InternalSample* FindSample(CallContext&, InternalBank& bank, std::int32_t number) {
  return FindSampleIn<InternalBank, InternalSample>(bank, number);
}
const InternalSample* FindSample(CallContext&, const InternalBank& bank, std::int32_t number) {
  return FindSampleIn<const InternalBank, const InternalSample>(bank, number);
}

// Chooses one of two forms. Close numbers get a table in starts and numbers is emptied; scattered
// ones keep numbers sorted beside places and leave starts empty. Of tells the forms apart by
// starts.
void ItemsByNumber::Places::Sort() {
  // Without items there would be no lowest and highest number to read.
  if (numbers.empty()) return;
  const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
  // In 64 bits, as the distance between two 32-bit numbers may not fit in 32.
  const std::int64_t range = std::int64_t{*high} - *low + 1;
  if (range <= 4 * static_cast<std::int64_t>(numbers.size()) + 64) {
    // Each number's places counted, then laid out in list order behind its start.
    lowest = *low;
    // One entry more than there are numbers, so that the last number also has an end behind its
    // start.
    starts.assign(static_cast<std::size_t>(range) + 1, 0);
    // Counts go one slot up, so that summing turns them into starts. Numbers 5, 3, 5 at places 0,
    // 1, 2 have lowest 3 and count to 0, 1, 0, 2, which sums to 0, 1, 1, 3. The places are then
    // laid out as 1, 0, 2: number 3 owns entry 0, number 4 none, number 5 entries 1 and 2.
    for (const std::int32_t n : numbers) ++starts[static_cast<std::size_t>(n - lowest) + 1];
    for (std::size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
    // A separate write position for each number, since starts itself must stay as it is for Of.
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    std::vector<std::size_t> laid(places.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
      laid[next[static_cast<std::size_t>(numbers[i] - lowest)]++] = places[i];
    places = std::move(laid);
    // The swap gives the memory back, which clear would not promise; the table has made the
    // numbers needless.
    std::vector<std::int32_t>().swap(numbers);
    return;
  }
  // Lists are mostly in number order already: then nothing moves.
  if (std::is_sorted(numbers.begin(), numbers.end())) return;
  // Number and place are sorted together, or the two lists would no longer match entry by entry.
  std::vector<std::pair<std::int32_t, std::size_t>> pairs(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) pairs[i] = {numbers[i], places[i]};
  // The places of a number ascend, as the list holds them.
  std::sort(pairs.begin(), pairs.end());
  for (std::size_t i = 0; i < pairs.size(); ++i) numbers[i] = pairs[i].first, places[i] = pairs[i].second;
}

// The span looks into places, so it is good only while this object lives and is not sorted again.
// A number that is not there gives an empty span.
std::span<const std::size_t> ItemsByNumber::Places::Of(std::int32_t number) const {
  if (!starts.empty()) {
    const std::int64_t k = std::int64_t{number} - lowest;
    // The last entry of starts is only an end. With starts 0, 1, 1, 3 from lowest 3, the numbers 3
    // to 5 pass and 6 is turned away.
    if (k < 0 || k + 1 >= static_cast<std::int64_t>(starts.size())) return {};
    const std::uint32_t first = starts[static_cast<std::size_t>(k)], last = starts[static_cast<std::size_t>(k) + 1];
    return std::span<const std::size_t>(places).subspan(first, last - first);
  }
  // Needs the ascending order that Sort leaves. An unlisted number, or an empty list, gives two
  // equal ends and so no places.
  const auto [first, last] = std::equal_range(numbers.begin(), numbers.end(), number);
  return std::span<const std::size_t>(places).subspan(static_cast<std::size_t>(first - numbers.begin()),
                                                      static_cast<std::size_t>(last - first));
}

ItemsByNumber::ItemsByNumber(const InternalBank& bank) {
  presets_.numbers.reserve(bank.presets.size()), presets_.places.reserve(bank.presets.size());
  voices_.numbers.reserve(bank.voices.size()), voices_.places.reserve(bank.voices.size());
  samples_.numbers.reserve(bank.samples.size()), samples_.places.reserve(bank.samples.size());
  // The place is the index in bank.presets with empty nodes counted, so it can be used on that
  // list directly.
  for (std::size_t i = 0; i < bank.presets.size(); ++i)
    if (bank.presets[i].preset) presets_.Add(bank.presets[i].preset->number, i);
  for (std::size_t i = 0; i < bank.voices.size(); ++i) voices_.Add(bank.voices[i].number, i);
  for (std::size_t i = 0; i < bank.samples.size(); ++i) samples_.Add(bank.samples[i].number, i);
  // Of relies on this step; nothing may be added afterwards.
  presets_.Sort();
  voices_.Sort();
  samples_.Sort();
}

// The answer starts at none, rises to excepted-only when just the excepted voice uses the sample,
// and is settled by the first other user. If voices 1 and 4 use the sample and 1 is excepted, the
// answer is other; without voice 4 it is excepted-only.
ResultRecord GetSampleUsage(CallContext&, const InternalBank& bank, std::int32_t sampleNumber,
                            std::int32_t exceptedVoice, int* usage) {
  int answer = kUsageNone;
  for (const InternalVoice& voice : bank.voices) {
    if (!CountsForUsage(voice.status) || VoiceSample(voice) != sampleNumber) continue;
    if (exceptedVoice == -1 || voice.number != exceptedVoice) {
      answer = kUsageOther;
      break;
    }
    answer = kUsageExceptedOnly;
  }
  if (usage != nullptr) *usage = answer;
  return InitResultRecord();
}

// The exception is one voicegroup of one preset, so another voicegroup of the same preset counts
// as another user. The preset's own status is not looked at, only that of its voicegroups.
ResultRecord GetVoiceUsage(CallContext&, const InternalBank& bank, std::int32_t voiceNumber,
                           std::int32_t exceptedPreset, std::int32_t exceptedVoicegroup, int* usage) {
  int answer = kUsageNone;
  for (const PresetNode& node : bank.presets) {
    const InternalPreset* preset = PresetOf(node);
    if (preset == nullptr) continue;
    for (const InternalVoicegroup& group : preset->voicegroups) {
      if (!CountsForUsage(group.status) || (group.priVoice != voiceNumber && group.secVoice != voiceNumber))
        continue;
      if (exceptedPreset != -1 && preset->number == exceptedPreset && group.number == exceptedVoicegroup) {
        answer = kUsageExceptedOnly;
        continue;
      }
      if (usage != nullptr) *usage = kUsageOther;
      return InitResultRecord();
    }
  }
  if (usage != nullptr) *usage = answer;
  return InitResultRecord();
}

ResultRecord FindVoicePresets(CallContext&, const std::vector<PresetNode>& presets, std::int32_t voice,
                              std::int32_t* first, int* several) {
  std::int32_t found = -1;
  int more = 0;
  for (const PresetNode& node : presets) {
    if (!node.preset || node.preset->status == kItemEmpty) continue;
    // Asked once for the whole preset, so two of its voicegroups with the same voice do not make
    // it several.
    const bool uses = std::any_of(node.preset->voicegroups.begin(), node.preset->voicegroups.end(),
                                  [&](const InternalVoicegroup& g) {
                                    return g.status != kItemEmpty && (g.priVoice == voice || g.secVoice == voice);
                                  });
    if (!uses) continue;
    // One further user settles the answer; first keeps the preset that stands earlier in the list.
    if (found != -1) {
      more = 1;
      break;
    }
    found = node.preset->number;
  }
  if (first != nullptr) *first = found;
  if (several != nullptr) *several = more;
  return InitResultRecord();
}

ResultRecord FindFreeSampleNumber(CallContext&, const InternalBank& bank, std::int32_t* number) {
  if (number != nullptr) *number = FirstFreeNumber(bank.samples);
  return InitResultRecord();
}

ResultRecord FindFreeVoiceNumber(CallContext&, const InternalBank& bank, std::int32_t* number) {
  if (number != nullptr) *number = FirstFreeNumber(bank.voices);
  return InitResultRecord();
}

ResultRecord SortBankItems(CallContext&, InternalBank& bank) {
  // An empty node sorts as number -1, which no sorted list may hold.
  if (!SortByNumber(bank.presets, [](const PresetNode& n) { return n.preset ? n.preset->number : -1; }))
    return MakeResult(1232, 'F', "Internal preset numbering problem");
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    // Voicegroups of other presets keep their order, and bad numbers among them do not fail the
    // sort.
    if (preset == nullptr || preset->status != kItemValid) continue;
    if (!SortByNumber(preset->voicegroups, [](const InternalVoicegroup& g) { return g.number; }))
      return MakeResult(1234, 'F', "Internal VoiceGroup numbering problem");
  }
  if (!SortByNumber(bank.voices, [](const InternalVoice& v) { return v.number; }))
    return MakeResult(1235, 'F', "Internal Voice numbering problem");
  if (!SortByNumber(bank.samples, [](const InternalSample& s) { return s.number; }))
    return MakeResult(1236, 'F', "Internal Sample numbering problem");
  return InitResultRecord();
}

// The renumbering mode of the removals comes in unchanged: 0 renumbers the presets, 1 keeps them.
// For each kind of item the whole list is numbered before its references are rewritten, because
// the old numbers are found only through the finished map.
ResultRecord RenumberBank(CallContext&, InternalBank& bank, int keepPresetNumbers) {
  if (keepPresetNumbers == 0) {
    NumberMap map;
    std::int32_t next = 0;
    for (PresetNode& node : bank.presets) {
      // An empty node takes no number, so the presets around it are numbered without a gap.
      if (!node.preset) continue;
      map.Add(node.preset->number, next);
      node.preset->number = next++;
    }
    // A second pass, as a link may name a preset further down the list that the first pass had not
    // yet reached.
    for (PresetNode& node : bank.presets) {
      InternalPreset* preset = PresetOf(node);
      if (preset == nullptr || preset->status == kItemEmpty) continue;
      for (int i = 0; i < PresetLinkCount(*preset); ++i)
        preset->parameters[kPresetFirstLink + i] = map(preset->parameters[kPresetFirstLink + i]);
    }
    bank.currentPreset = map(bank.currentPreset);
  }

  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status == kItemEmpty) continue;
    // Each preset needs a map of its own: voicegroup numbers count within the preset, and its key
    // map refers to them alone.
    const NumberMap map = RenumberList(preset->voicegroups);
    for (std::int32_t& entry : preset->keyMap) entry = map(entry);
  }

  const NumberMap voiceMap = RenumberList(bank.voices);
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status == kItemEmpty) continue;
    for (InternalVoicegroup& group : preset->voicegroups) {
      // Empty voicegroups keep their old voice numbers, which name nothing reliable after this.
      if (group.status == kItemEmpty) continue;
      group.priVoice = voiceMap(group.priVoice);
      group.secVoice = voiceMap(group.secVoice);
    }
  }
  bank.currentVoice = voiceMap(bank.currentVoice);

  const NumberMap sampleMap = RenumberList(bank.samples);
  for (InternalVoice& voice : bank.voices) {
    if (voice.status == kItemEmpty || VoiceSample(voice) == -1) continue;
    VoiceSample(voice) = sampleMap(VoiceSample(voice));
    // A voice with its own sample record holds the number a second time, and both must agree.
    if (HasOwnSample(voice)) voice.ownSample.number = VoiceSample(voice);
  }
  CurrentSample(bank) = sampleMap(CurrentSample(bank));
  return InitResultRecord();
}

ResultRecord MovePreset(CallContext&, std::vector<PresetNode>& presets, std::int32_t number,
                        std::int32_t target) {
  // Returns before any numbering, so existing gaps in the numbers stay.
  if (presets.empty() || number == target) return InitResultRecord();
  const auto carries = [&](std::int32_t n) {
    return std::any_of(presets.begin(), presets.end(),
                       [&](const PresetNode& node) { return node.preset && node.preset->number == n; });
  };
  // A target that no preset carries would leave no place for the moved one.
  if (!carries(number) || !carries(target))
    return MakeResult(1237, 'F', Format("Move of preset %d can not be done. Preset not found.",
                                        carries(number) ? target : number));
  const auto moved = std::find_if(presets.begin(), presets.end(),
                                  [&](const PresetNode& node) { return node.preset && node.preset->number == number; });
  // Taken before the new list is built, as it is put in at the target and skipped at its old
  // place.
  const PresetNode movedNode = *moved;
  std::vector<PresetNode> work;
  work.reserve(presets.size());
  for (const PresetNode& node : presets) {
    if (&node == &*moved) continue;
    // Toward the end the moved preset follows the target; toward the front
    // it takes the target's place before it.
    const bool atTarget = node.preset && node.preset->number == target;
    // The nodes lie in one vector, so comparing addresses compares positions. From 0, 1, 2, 3,
    // moving 1 to 3 gives 0, 2, 3, 1, and moving 3 to 1 gives 0, 3, 1, 2.
    const bool movingBack = &node > &*moved;
    if (atTarget && !movingBack) work.push_back(movedNode);
    work.push_back(node);
    if (atTarget && movingBack) work.push_back(movedNode);
  }
  // The number is the position, so an empty node uses one up, unlike in RenumberBank. Links
  // between presets are not rewritten here.
  for (std::size_t i = 0; i < work.size(); ++i)
    if (work[i].preset) work[i].preset->number = static_cast<std::int32_t>(i);
  presets = std::move(work);
  return InitResultRecord();
}

} // namespace qorv
