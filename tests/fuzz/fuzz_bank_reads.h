// The first bytes of the first banks of a disk whose index was read: the
// first bank is read on its own, as a single read does (index, map and
// medium read anew); the others through the index already read and one
// open medium, as a reader of several banks does. Reading each bank on its
// own read the whole index and cluster map again for every bank.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "catalogue/image_types.h"
#include "filesys/bank_clusters.h"
#include "filesys/medium_reading.h"
#include "fuzz/fuzz_target.h"
#include "media/disk_access.h"
#include "media/location_text.h"
#include "records/location.h"

namespace qorv::fuzz {

inline void ReadFirstBanks(CallContext& ctx, const LocationRecord& location, BankReadingContext& context) {
  std::vector<std::uint8_t> buffer(256);
  int tried = 0;
  for (const DiskIndexEntry& e : context.entries) {
    if (++tried > 4) break;
    if (tried == 2) {
      int kind = 0;
      DetailTextRecord words;
      DescribeLocation(ctx, location, &words);
      if (!GetImageTypeObjectKind(ctx, location.imageType, kind).ok() ||
          !OpenMediumForReading(ctx, location, kind, words, 53, &context.medium, &context.osHandle).ok())
        break;
      context.indexLoaded = 1;
    }
    const std::uint32_t last = std::min<std::uint32_t>(e.size == 0 ? 0 : e.size - 1, 255);
    const ResultRecord r =
        ReadBankClusters(ctx, e.number, location, {.last = last, .buffer = buffer}, tried == 1 ? nullptr : &context);
    QORV_FUZZ_CHECK(r.ok() || r.code != 0);
  }
}

} // namespace qorv::fuzz
