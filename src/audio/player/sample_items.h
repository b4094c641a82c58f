// One sample of an item extracted to a WAV file or prepared for play, with
// what became of it, and the list operations on such records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "wav/wav_records.h"

namespace qorv {

// Values of SampleItem::status.
inline constexpr std::int32_t kSampleItemPending = 0;
inline constexpr std::int32_t kSampleItemConverted = 1;
inline constexpr std::int32_t kSampleItemRetrieved = 2;
inline constexpr std::int32_t kSampleItemInvalid = 3;
inline constexpr std::int32_t kSampleItemPartnerInvalid = 4;
inline constexpr std::int32_t kSampleItemPartnerMissing = 5;
inline constexpr std::int32_t kSampleItemCancelled = 6;
inline constexpr std::int32_t kSampleItemCancelledAuto = 7;
inline constexpr std::int32_t kSampleItemFailed = 8;
inline constexpr std::int32_t kSampleItemRom = 9;

struct SampleItem {
  std::int32_t ordinal = 0;
  std::int32_t sampleNumber = 0;
  std::string name;
  std::int32_t partnerNumber = -1;
  std::string partnerName;
  std::int32_t status = kSampleItemPending;
  std::int32_t reasonCode = -1;
  ResultRecord result = InitResultRecord();
  std::int32_t heldByOrdinal = -1; // status 2: the record whose stereo file holds this sample
  WavFileRecord wav;
  std::int32_t loopsConverted = 0;
  std::int32_t sampleKind = 0; // 2 cut out of a voice-specific sample
};

using SampleItemList = std::vector<SampleItem>;

SampleItem NewSampleItem(CallContext& ctx);
void InitSampleItem(CallContext& ctx, SampleItem* item);
void FreeSampleItemList(CallContext& ctx, SampleItemList& list);
SampleItemList CopySampleItemList(CallContext& ctx, const SampleItemList& list);
// Key kind 0 ordinal, 1 sample number, 2 partner number; the first match,
// nullptr (found 0) for none or another kind.
const SampleItem* FindSampleItem(CallContext& ctx, int keyKind, std::int32_t value, const SampleItemList& list,
                                 int* found);
// The WAV file sizes of the converted records.
std::uint32_t SumConvertedSampleSizes(CallContext& ctx, const SampleItemList& list);
// Copies of the converted records; mode 0 keeps their ordinals, 2 numbers
// them from 1, any other mode from 0.
SampleItemList CopyConvertedSampleItems(CallContext& ctx, int mode, const SampleItemList& list, int* count);

} // namespace qorv
