// Loading an SP-12 file, or a memory image just received, together with the
// tables of where its sounds, or its segments and songs, lie in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "samplers/sp12/sp12_records.h"

namespace qorv {

// What LoadSp12ItemSpans loads: a file (fromMemory 0, location given) or the
// image and name section in memory.
struct Sp12ItemSpanLoad {
  int fromMemory = 0;
  int what = 1;      // the sound table's items: 1 sounds, 0 samples
  int ownRegion = 0;
  int allowRom = 0;
  ImageType imageType = kImageTypeSp12SoundBank; // 40 sound bank, 41 sequences
  const LocationRecord* location = nullptr;
  std::span<const std::uint8_t> image;
  std::span<const std::uint8_t> names;
};

// The loaded bank and its span tables: the sounds in the first table, or the
// segments in the first and the songs in the second. Every out may be null.
ResultRecord LoadSp12ItemSpans(CallContext& ctx, const Sp12ItemSpanLoad& load, BankRecord* bank,
                               std::vector<Sp12ItemSpan>* first, std::vector<Sp12ItemSpan>* second);

} // namespace qorv
