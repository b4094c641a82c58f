/*
 * Creates, searches, sums and copies the records kept per sample, with the converted status
 * deciding which of them count in the size sum and the filtered copy.
 */
#include "audio/player/sample_items.h"

namespace qorv {

SampleItem NewSampleItem(CallContext& ctx) {
  SampleItem item;
  InitSampleItem(ctx, &item);
  return item;
}

void InitSampleItem(CallContext& ctx, SampleItem* item) {
  if (item == nullptr) return;
  *item = SampleItem{};
  // Has to follow the assignment above, which would overwrite what this sets in the WAV part.
  InitWavRecord(ctx, &item->wav);
}

void FreeSampleItemList(CallContext&, SampleItemList& list) { list.clear(); }

SampleItemList CopySampleItemList(CallContext&, const SampleItemList& list) { return list; }

const SampleItem* FindSampleItem(CallContext&, int keyKind, std::int32_t value, const SampleItemList& list,
                                 int* found) {
  if (found) *found = 0;
  if (keyKind < 0 || keyKind > 2) return nullptr;
  for (const SampleItem& item : list) {
    const std::int32_t key = keyKind == 0 ? item.ordinal : keyKind == 1 ? item.sampleNumber : item.partnerNumber;
    if (key == value) {
      if (found) *found = 1;
      // The pointer leads into the caller's list and is good only while that list is not changed.
      return &item;
    }
  }
  return nullptr;
}

std::uint32_t SumConvertedSampleSizes(CallContext&, const SampleItemList& list) {
  std::uint32_t sum = 0;
  for (const SampleItem& item : list)
    if (item.status == kSampleItemConverted) sum += item.wav.fileSize;
  return sum;
}

SampleItemList CopyConvertedSampleItems(CallContext&, int mode, const SampleItemList& list, int* count) {
  SampleItemList out;
  // Numbering counts the copied records only: of three records with the middle one unconverted,
  // mode 2 gives 1 and 2.
  std::int32_t next = mode == 2 ? 1 : 0;
  for (const SampleItem& item : list) {
    if (item.status != kSampleItemConverted) continue;
    out.push_back(item);
    if (mode != 0) out.back().ordinal = next++;
  }
  if (count) *count = static_cast<int>(out.size());
  return out;
}

} // namespace qorv
