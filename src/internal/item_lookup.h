// Finding the items of an internal bank by number, asking who uses a sample
// or a voice, free numbers, number order, renumbering from 0 with every
// reference following, and moving a preset within the preset list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Answers of the usage checks.
inline constexpr int kUsageExceptedOnly = 0;
inline constexpr int kUsageOther = 1;
inline constexpr int kUsageNone = 2;

// The first preset whose number (when not -1) or alternate (source) number
// (when not -1) matches; nullptr when none.
PresetNode* FindPreset(CallContext& ctx, InternalBank& bank, std::int32_t number, std::int32_t alternateNumber);
const PresetNode* FindPreset(CallContext& ctx, const InternalBank& bank, std::int32_t number,
                             std::int32_t alternateNumber);
InternalVoicegroup* FindVoicegroup(CallContext& ctx, InternalPreset& preset, std::int32_t number);
const InternalVoicegroup* FindVoicegroup(CallContext& ctx, const InternalPreset& preset, std::int32_t number);
// By number (when not -1), or by source preset number (when not -1) and,
// unless sourcePart is -1, source voice number.
InternalVoice* FindVoice(CallContext& ctx, InternalBank& bank, std::int32_t number, std::int32_t sourceNumber,
                         std::int32_t sourcePart);
const InternalVoice* FindVoice(CallContext& ctx, const InternalBank& bank, std::int32_t number,
                               std::int32_t sourceNumber, std::int32_t sourcePart);
InternalSample* FindSample(CallContext& ctx, InternalBank& bank, std::int32_t number);
const InternalSample* FindSample(CallContext& ctx, const InternalBank& bank, std::int32_t number);

// The places of a bank's presets, voices and samples in their lists by
// number, each number's in list order, for passes that look up many numbers.
// The places hold while the lists keep their items (states may change).
class ItemsByNumber {
public:
  explicit ItemsByNumber(const InternalBank& bank);
  std::span<const std::size_t> Presets(std::int32_t number) const { return presets_.Of(number); }
  std::span<const std::size_t> Voices(std::int32_t number) const { return voices_.Of(number); }
  std::span<const std::size_t> Samples(std::int32_t number) const { return samples_.Of(number); }
  // The first sample of the number, as FindSample finds it.
  template <typename Bank>
  auto* Sample(Bank& bank, std::int32_t number) const {
    const std::span<const std::size_t> at = samples_.Of(number);
    return !at.empty() ? &bank.samples[at.front()] : nullptr;
  }

private:
  // The places sorted by number, each number's in list order: a few
  // allocations for a list, not two for every item. Numbers that lie close
  // together (the usual lists) find their places by where each number's
  // start, the others by a search of the sorted numbers.
  struct Places {
    std::vector<std::int32_t> numbers;
    std::vector<std::size_t> places;
    std::vector<std::uint32_t> starts; // of number lowest + k at k, when close together
    std::int32_t lowest = 0;
    void Add(std::int32_t number, std::size_t place) { numbers.push_back(number), places.push_back(place); }
    void Sort();
    std::span<const std::size_t> Of(std::int32_t number) const;
  };
  Places presets_, voices_, samples_;
};

// Usage among voices (voicegroups) of status 1 or 2; -1 excepts nothing.
ResultRecord GetSampleUsage(CallContext& ctx, const InternalBank& bank, std::int32_t sampleNumber,
                            std::int32_t exceptedVoice, int* usage);
ResultRecord GetVoiceUsage(CallContext& ctx, const InternalBank& bank, std::int32_t voiceNumber,
                           std::int32_t exceptedPreset, std::int32_t exceptedVoicegroup, int* usage);

// The smallest number from 0 up that no sample (voice) carries.
// The first preset (status not 0) with a voicegroup (status not 0) that
// plays the voice as PRI or SEC, -1 when none; *several 1 as soon as a
// second preset plays it.
ResultRecord FindVoicePresets(CallContext& ctx, const std::vector<PresetNode>& presets, std::int32_t voice,
                              std::int32_t* first, int* several);
ResultRecord FindFreeSampleNumber(CallContext& ctx, const InternalBank& bank, std::int32_t* number);
ResultRecord FindFreeVoiceNumber(CallContext& ctx, const InternalBank& bank, std::int32_t* number);

// Presets, the voicegroups of valid presets, voices and samples in ascending
// number order. A list with a number below 0, above 100000 or twice keeps its
// order and fails (1232, 1234, 1235, 1236 'F'); lists sorted before stay.
ResultRecord SortBankItems(CallContext& ctx, InternalBank& bank);

// Numbers the items from 0 in list order (the presets only with
// keepPresetNumbers 0) and rewrites every reference; a reference that names
// no item becomes -1. Never fails.
ResultRecord RenumberBank(CallContext& ctx, InternalBank& bank, int keepPresetNumbers);

// Moves the preset to the place of the preset with the target number and
// numbers all presets 0, 1, ... in list order. 1237 'F' when either preset
// is not in the list; the list is then unchanged.
ResultRecord MovePreset(CallContext& ctx, std::vector<PresetNode>& presets, std::int32_t number,
                        std::int32_t target);

} // namespace qorv
