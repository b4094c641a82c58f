// The Akai S1000 samples that playback and extraction work on: the sample
// entries of a volume, those selected on an Akai file list, or the one
// sample of a sample file.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/disk_index.h"
#include "records/location.h"
#include "samplers/akai/akai_sample.h"

namespace qorv {

struct EventObject;

// What was collected: its source kind and how many samples, and of them
// how many cannot and can be used.
struct AkaiSampleCounts {
  std::int32_t sourceKind = -1;
  std::int32_t count = 0;
  std::int32_t unusable = 0;
  std::int32_t usable = 0;
};

// Source kind 0: *outIndex gets the chosen sample entries with the volume's
// chains and index data; 1: *outSample the parsed sample file. Mode 1 counts
// empty samples as usable. Until success `counts` is as first set; the
// unusable and usable counts are -1 for a volume (not counted).
ResultRecord CollectAkaiSampleItems(CallContext& ctx, int mode, LocationRecord location, std::int32_t number,
                                    const DiskIndexRecord* index, EventObject* screen, AkaiSample* outSample,
                                    DiskIndexRecord* outIndex, AkaiSampleCounts& counts);

} // namespace qorv
