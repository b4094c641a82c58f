/*
 * Gathers the Akai samples a caller will work on from one of three sources. A screen comes first
 * and yields its selected sample lines; without one, the image type decides between all sample
 * entries of a floppy volume's index and one parsed sample file. The first two end as source kind
 * 0 and fill outIndex, the last as kind 1 and fills outSample. A source without an index, or of
 * another image type, ends in a fatal result.
 */
#include "browse/akai/akai_sample_items.h"

#include "base/format.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "media/location_text.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

constexpr int kAkaiSampleKind = kAkaiKindSample;

std::string AkaiItemsPlace(CallContext& ctx, const LocationRecord& location) {
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  return Format("%s %s", words.nounRef.c_str(), words.name.c_str());
}

ResultRecord MissingAkaiIndex(CallContext& ctx, const LocationRecord& location) {
  return MakeResult(1613, 'F',
                    Format("QORV is missing the file allocation table of %s. QORV can not continue.",
                           AkaiItemsPlace(ctx, location).c_str()));
}

} // namespace

ResultRecord CollectAkaiSampleItems(CallContext& ctx, int mode, LocationRecord location, std::int32_t number,
                                    const DiskIndexRecord* index, EventObject* screen, AkaiSample* outSample,
                                    DiskIndexRecord* outIndex, AkaiSampleCounts& counts) {
  counts = {};

  DiskIndexEntryList chosen;
  const DiskIndexRecord* from = nullptr;
  AkaiSample parsed = NewAkaiSample(ctx);
  std::int32_t kind = 0, bad = -1, good = -1;
  if (screen != nullptr) {
    from = index;
    // The screen's own index wins over the one passed in, because its lines were listed from it
    // and are matched by position below.
    if (screen->source.contexts && screen->source.contexts->akaiIndex) from = screen->source.contexts->akaiIndex.get();
    // The list needs an index to stand for: one held by the screen or given.
    if (from == nullptr) return MissingAkaiIndex(ctx, location);
    // Only sample entries advance the line number. With entries program, sample, sample and the
    // second line selected, the third entry is taken. Nothing selected gives count 0 and still
    // succeeds.
    std::size_t line = 0;
    for (const DiskIndexEntry& e : from->entries) {
      if (e.typeCode != kAkaiSampleKind) continue;
      if (line < screen->lines.size() && screen->lines[line].selected == 1) chosen.push_back(e);
      ++line;
    }
  } else if (IsAkaiFloppyType(location.imageType)) {
    if (index == nullptr) return MissingAkaiIndex(ctx, location);
    from = index;
    for (const DiskIndexEntry& e : from->entries)
      if (e.typeCode == kAkaiSampleKind) chosen.push_back(e);
  } else if (location.imageType == kImageTypeAkaiSample) {
    int isUsable = 0;
    ResultRecord r = GetAkaiSampleDetails(ctx, mode, location, number, &parsed, &isUsable);
    if (!r.ok()) return r;
    kind = 1;
    bad = isUsable == 1 ? 0 : 1;
    good = isUsable == 1 ? 1 : 0;
  } else {
    return MakeResult(1612, 'F',
                      Format("QORV can not derive sample information from %s. QORV can not continue.",
                             AkaiItemsPlace(ctx, location).c_str()));
  }
  // Kind 0 is reached only with an index in hand, so from is not null here.
  if (kind == 0) {
    if (outIndex != nullptr) {
      outIndex->entries = chosen;
      outIndex->clusters = from->clusters;
      outIndex->indexData = from->indexData;
    }
  } else if (outSample != nullptr) {
    *outSample = parsed;
  }
  counts = {.sourceKind = kind,
            .count = kind == 0 ? static_cast<std::int32_t>(chosen.size()) : 1,
            .unusable = bad,
            .usable = good};
  return InitResultRecord();
}

} // namespace qorv
