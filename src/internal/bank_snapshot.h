// A snapshot of one internal bank for passes that ask many usage questions:
// its items in arrays, number-to-slot maps, and the users of every sample
// and voice; and the usage counts of stereo samples computed from it. A
// slot is a 0-based position in one of the arrays, in list order.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Slots in ascending order.
using SlotList = std::vector<std::int32_t>;

// Item numbers above this are refused: the maps are sized by the largest.
inline constexpr std::int32_t kLargestIndexedNumber = 100000;

struct BankIndex {
  InternalBank header;                  // the bank's header, its lists left empty
  std::vector<InternalPreset> presets;  // each with its own voicegroups
  std::vector<InternalVoice> voices;
  std::vector<SampleInfo> samples;
  std::vector<std::int32_t> presetSlotByNumber; // -1 where no item has the number
  std::vector<std::int32_t> voiceSlotByNumber;
  std::vector<std::int32_t> sampleSlotByNumber;
  std::int32_t presetMapSize = 0;
  std::int32_t voiceMapSize = 0;
  std::int32_t sampleMapSize = 0;
  std::int32_t presetCount = 0;
  std::int32_t voiceCount = 0;
  std::int32_t sampleCount = 0;
  std::vector<SlotList> sampleUsers; // per sample slot: the voice slots naming it
  std::vector<SlotList> voiceUsers;  // per voice slot: the preset slots playing it
};

BankIndex NewBankIndex(CallContext& ctx);
// Fills an empty index; a missing bank or index is no failure. A voice
// naming an absent sample is 2557 'F', a voicegroup naming an absent voice
// 2558 'F', a number above 100000 2568 'F'; the index then holds what was
// filled.
ResultRecord BuildBankIndex(CallContext& ctx, const InternalBank* bank, BankIndex* index);
void FreeBankIndex(CallContext& ctx, BankIndex* index);

// The index a call works on: the given one, else one built from the bank for
// the call (none without a bank). result() is the building's outcome.
class IndexInUse {
public:
  IndexInUse(CallContext& ctx, const InternalBank* bank, const BankIndex* given);
  IndexInUse(const IndexInUse&) = delete;
  IndexInUse& operator=(const IndexInUse&) = delete;
  const ResultRecord& result() const { return result_; }
  const BankIndex* get() const { return index_; }

private:
  const BankIndex* index_;
  BankIndex own_;
  ResultRecord result_ = InitResultRecord();
};

// Scopes of the usage counts.
inline constexpr int kScopeAll = 0;
inline constexpr int kScopeOthers = 1; // leave out the preset (or only its voicegroup)
inline constexpr int kScopeOnly = 2;   // only the preset (or only its voicegroup)

// Uses of one sample: by one-voice and two-voice voicegroups, presets with
// one-voice uses only, presets with two-voice uses.
struct ItemUsageCounts {
  std::int32_t singleUses = 0;
  std::int32_t doubleUses = 0;
  std::int32_t singleOnlyPresets = 0;
  std::int32_t doublePresets = 0;
};

// Without an index one is built for the call.
ResultRecord CollectItemUsage(CallContext& ctx, int scope, int singleUseMode, int statusFilter,
                              const InternalBank* bank, const BankIndex* index, std::int32_t sampleNumber,
                              std::int32_t presetNumber, std::int32_t voicegroupNumber, ItemUsageCounts& counts);

// Which uses of a sample CountSampleStereoUses counts; a negative preset or
// voice group number singles out none.
struct SampleStereoUseQuery {
  int scope = 0;
  int statusFilter = 0;
  int splitFlag = 0;
  const InternalBank* bank = nullptr;
  const BankIndex* index = nullptr;
  SampleInfo sample{};
  std::int32_t presetNumber = -1;
  std::int32_t voicegroupNumber = -1;
};

// Where CountSampleStereoUses puts its counts; each may be null.
struct SampleStereoUseCounts {
  std::int32_t* singleUses = nullptr;
  std::int32_t* doubleUses = nullptr;
  std::int32_t* singleOnlyPresets = nullptr;
  std::int32_t* doublePresets = nullptr;
  std::int32_t* extraSamples = nullptr;
  std::int32_t* extraVoices = nullptr;
};

// The counts above for a stereo sample, then the extra samples and voices
// its split into left and right needs (nothing without the split flag).
ResultRecord CountSampleStereoUses(CallContext& ctx, const SampleStereoUseQuery& query,
                                   const SampleStereoUseCounts& outputs = {});

// Mode 0 over the whole bank, 1 over one preset (each sample once).
ResultRecord CountStereoSplitExtras(CallContext& ctx, int mode, int statusFilter, int splitFlag,
                                    const InternalBank* bank, const BankIndex* index, std::int32_t presetNumber,
                                    std::int32_t* extraSamples, std::int32_t* extraVoices);

} // namespace qorv
