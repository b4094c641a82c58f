// The outer structure of a SoundFont 2 file: the RIFF "sfbk" form with its
// INFO, sdta and pdta lists, read into an Sf2InfoHeader. Sample data and
// the pdta records are not loaded here.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// Files of this many bytes and more can be SoundFont files, up to the largest.
inline constexpr std::uint32_t kSf2MinFileSize = 48;
inline constexpr std::uint32_t kSf2MaxFileSize = 2147483646u;
// A pdta sub-chunk holds at most this many records: its indexes are 16-bit.
inline constexpr std::uint32_t kSf2MaxChunkRecords = 65536;

// What the rename needs to know of an image.
struct Sf2RenameFacts {
  std::int32_t inamPresent = 0;
  std::uint32_t inamOffset = 0; // of the sub-chunk's id
  std::uint32_t inamLength = 0; // its size + 8, and its pad byte
  std::uint32_t riffSizeOffset = 4;
  std::uint32_t riffSize = 0;
  std::uint32_t infoSizeOffset = 16;
  std::uint32_t infoSize = 0;
};

// Reads from `image` (fileSize bytes) when given, else from the location's
// file. On a reason (796, 797, 798 'E') neither output is written.
ResultRecord ReadSf2File(CallContext& ctx, const LocationRecord* location, const std::uint8_t* image,
                         std::uint32_t fileSize, Sf2InfoHeader* header, Sf2RenameFacts* facts);
ResultRecord ReadSf2FileHeader(CallContext& ctx, LocationRecord location, std::uint32_t fileSize,
                               Sf2InfoHeader& header);

// The reasons' result codes: 796 version, 797 sizes, 798 structure.
int Sf2ReasonResultCode(int reason);

} // namespace qorv
