// The FM and MFM track codec of HFE images: whole track sides are assembled
// from their layout (gaps, syncs, marks, ID and data fields, CRCs), encoded in
// MFM or E-mu FM, placed in the HFE block structure, and found and checked
// again on the way back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "base/result_record.h"
#include "media/hfe_file.h"

namespace qorv {

// Outcomes of coding one track side.
inline constexpr std::int32_t kHfeSideFailed = 0;
inline constexpr std::int32_t kHfeSideDone = 1;
inline constexpr std::int32_t kHfeHeaderNotFound = 100; // encoding: wrong count of bytes
inline constexpr std::int32_t kHfeDataMarkNotFound = 101;
inline constexpr std::int32_t kHfeDataNotFound = 102;
inline constexpr std::int32_t kHfeDataCrcError = 103;
// Not a failure: a sector or ID was accepted with only one of its two CRC
// bytes matching. Recorded in the decode status after a successful decode.
inline constexpr std::int32_t kHfeWeakCrc = 104;

// One side of one track while it is coded. Sector indexes run from 0; the
// sector number in an ID field is index + 1.
struct HfeTrackSide {
  ImageType imageType = kImageTypeNone;
  std::int32_t variant = 0;
  std::int32_t revision = 0;
  std::int32_t track = 0;
  std::int32_t side = 0;
  std::int32_t linearIndex = 0; // track * side count + side
  std::int32_t encoding = -1;   // 0 MFM, 3 E-mu FM; -1 not an HFE type
  std::int32_t sectorCount = 0;
  std::int32_t dataBytes = 0;
  std::vector<std::int32_t> sectorOffsets; // in the side's decoded data, by index
  std::vector<std::int32_t> sectorSizes;
  std::int32_t cellBytes = 0;   // the track's length / 2
  std::int32_t bufferBytes = 0; // cellBytes rounded up to a multiple of 256
  std::vector<std::uint8_t> cells; // packed, earliest cell in bit 7
  std::int32_t weakCrcCount = 0;   // sectors and IDs accepted on one CRC byte
};

// flag of InitHfeTrackSide and NewHfeTrackSideArray: 1 sets up the side's
// encoding, sectors and cell buffer from the geometry; 0 only its place.
inline constexpr int kHfeSidePlaceOnly = 0;
inline constexpr int kHfeSideWithCells = 1;

void InitHfeTrackSide(CallContext& ctx, int flag, ImageType imageType, std::int32_t variant,
                      std::int32_t reserved, std::int32_t track, std::int32_t side,
                      std::int32_t sideCount, const HfeMeta* meta, HfeTrackSide* record);
// Track count * side count records in track order, sides inner; empty for a
// track count below 1. Without a meta the standard geometry is used.
std::vector<HfeTrackSide> NewHfeTrackSideArray(CallContext& ctx, int flag, ImageType imageType,
                                               std::int32_t variant, std::int32_t reserved,
                                               std::int32_t firstTrack, std::int32_t trackCount,
                                               const HfeMeta* meta);

// The order of the sectors on a track side: slotOfSector[k] and sectorAtSlot[s].
void BuildSectorOrder(CallContext& ctx, int interleave, int skew, int skewMode, int sideCount,
                      int sectorCount, int track, int side, std::int32_t* slotOfSector,
                      std::int32_t* sectorAtSlot);

// Encodes one track side from its decoded data into the record's cells.
ResultRecord EncodeHfeTrack(CallContext& ctx, const HfeImageState* state, HfeTrackSide* record,
                            const std::uint8_t* sideData, std::int32_t dataLength,
                            std::int32_t* encodedBytes, std::int32_t* outcome, std::string* errorText);
// Encodes whole tracks of sector data from `firstTrack` into HFE block form
// (at most `hfeCapacity` bytes).
ResultRecord EncodeHfeTrackRange(CallContext& ctx, const HfeImageState* state, const std::uint8_t* data,
                                 std::uint32_t dataLength, std::uint32_t firstTrack, std::uint8_t* hfe,
                                 std::uint32_t hfeCapacity, std::uint32_t* hfeWritten,
                                 std::uint32_t* dataEncoded, std::int32_t* reason);

// Decodes the record's cells into `out` (room for the side's dataBytes).
ResultRecord DecodeHfeTrackSide(CallContext& ctx, const HfeImageState* state, HfeTrackSide* record,
                                std::uint8_t* out, std::int32_t* decodedBytes, std::int32_t* outcome,
                                std::string* text);
// Decodes whole tracks of HFE bytes from `firstTrack` and copies `count`
// bytes of their decoded data from `offset` on; data problems land in the
// state's decode status.
ResultRecord DecodeHfeTrack(CallContext& ctx, HfeImageState* state, const std::uint8_t* hfe,
                            std::uint32_t hfeLength, std::uint32_t firstTrack, std::uint32_t offset,
                            std::uint32_t count, std::uint8_t* out, std::uint32_t* copied,
                            std::int32_t* reason);

// The decode status of an image (its state's decodeStatus): 0, or 200 + the
// outcome of the last data problem met while decoding (300 to 304). A null
// state is ignored and reads as 0.
inline constexpr int kHfeStatusClear = 0; // flag of SetHfeDecodeStatus
inline constexpr int kHfeStatusSet = 1;
inline constexpr int kHfeStatusKeep = 0; // clearFlag of GetHfeDecodeStatus
inline constexpr int kHfeStatusTake = 1;
void ClearHfeDecodeStatus(CallContext& ctx, HfeImageState* state);
void SetHfeDecodeStatus(CallContext& ctx, HfeImageState* state, int flag, std::int32_t outcome);
std::int32_t PeekHfeDecodeStatus(CallContext& ctx, const HfeImageState* state);
std::int32_t GetHfeDecodeStatus(CallContext& ctx, HfeImageState* state, int clearFlag);

} // namespace qorv
