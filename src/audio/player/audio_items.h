// What a play of several items leaves behind: the format index (source rate
// and channels to the format the device needs), the prepared items with
// their sample items, the per-item play table with its navigation, and the
// disk cache of the items' temporary WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/player/sample_items.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "records/internal_bank.h"

namespace qorv {

struct EventObject;

// One source format and what the device was found to need for it.
struct AudioIndexNode {
  std::int32_t sourceRate = 0;
  std::int32_t sourceChannels = 0;
  std::int32_t rateChanged = 0;
  std::int32_t channelsChanged = 0;
  std::int32_t outputRate = 0;
  std::int32_t outputChannels = 0;
};

// Sorted by (sourceRate, sourceChannels).
using AudioIndexList = std::vector<AudioIndexNode>;

// One prepared item; it owns its lists and its preparation report.
struct AudioItem {
  std::int32_t itemNumber = 0;
  std::int32_t itemPosition = 0;
  std::int32_t itemCount = 0;
  std::int32_t sampleCount = 0;
  SamplerType samplerType = kSamplerNone;
  ImageType imageType = kImageTypeNotChosen;
  std::int32_t objectKind = -1;
  std::string bankName;
  std::string bankLabel;
  std::string familyName;
  std::string itemText;
  std::string itemKindLabel;
  std::string shortLabel;
  std::string locationText;
  std::string locationSuffix;
  SampleItemList sampleItems;
  std::vector<InternalSample> internalSamples;
  EventObject* preparationReport = nullptr;
};

using AudioItemList = std::vector<AudioItem>;

// States of a play table entry.
inline constexpr std::int32_t kPlayEntryNotPrepared = 0;
inline constexpr std::int32_t kPlayEntryPrepared = 1;
inline constexpr std::int32_t kPlayEntryCleaned = 2;
inline constexpr std::int32_t kPlayEntrySkipped = 3;
inline constexpr std::int32_t kPlayEntryNothingPlayable = 4;

struct AudioPlayEntry {
  std::int32_t itemNumber = 0;
  std::int32_t playRound = 0;
  std::int32_t state = kPlayEntryNotPrepared;
  std::int32_t convertedCount = 0;
  std::int32_t wavBytes = 0;
  std::int32_t sampleCount = 0;
  std::int32_t convertedTotal = 0;
  std::int32_t filesTotal = 0;
  std::int32_t coveredCount = 0;
  std::int32_t hasTemporaryFiles = 0;
};

const AudioIndexNode* FindAudioIndexNode(CallContext& ctx, const AudioIndexList& index, std::int32_t rate,
                                         std::int32_t channels);
// Replaces the values of an equal key or inserts the key in order.
const AudioIndexNode& StoreAudioIndexNode(CallContext& ctx, AudioIndexList& index, std::int32_t rate,
                                          std::int32_t channels, std::int32_t rateChanged,
                                          std::int32_t channelsChanged, std::int32_t outputRate,
                                          std::int32_t outputChannels);
AudioIndexNode NewAudioIndexNode(CallContext& ctx);
void ClearAudioIndexNode(CallContext& ctx, AudioIndexNode* node);
void FreeAudioIndexList(CallContext& ctx, AudioIndexList& index);

AudioItem NewAudioItem(CallContext& ctx);
void InitAudioItem(CallContext& ctx, AudioItem* item);
// Frees the lists and the report and initialises the item again (its number stays).
void FreeAudioItemBody(CallContext& ctx, AudioItem* item);
void FreeAudioItemList(CallContext& ctx, AudioItemList& items);

// The answer of a move over the play table.
struct PlayEntryChoice {
  std::int32_t itemNumber = 0;
  int index = 0;
  int steps = 0;
  int outcome = 2; // 0 found, 1 found after turning round, 2 none
};

// Moves `steps` playable entries from the current item, not past index 0 or
// rangeEnd; 1891 'F' when the current item is not in the table.
ResultRecord SelectAudioPlayEntry(CallContext& ctx, const std::vector<AudioPlayEntry>& entries, int entryCount,
                                  std::int32_t currentItem, int rangeEnd, int steps, PlayEntryChoice* choice);
// Mode 1 deletes the oldest items' temporary files while the cache is full;
// any other mode deletes them all.
ResultRecord TrimAudioDiskCache(CallContext& ctx, int mode, std::vector<AudioPlayEntry>& entries, int entryCount,
                                const AudioItemList& items, int* cleanedCount, std::int64_t* cleanedBytes);
ResultRecord CleanAudioPlayEntry(CallContext& ctx, AudioPlayEntry& entry, const AudioItemList& items, int* cleaned);
int CompareEntriesByItem(const AudioPlayEntry& a, const AudioPlayEntry& b);
int CompareEntriesByPlayRound(const AudioPlayEntry& a, const AudioPlayEntry& b);

} // namespace qorv
