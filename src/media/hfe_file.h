// HFE image files: the header area (header block and track-list block) and
// its codec, the state an open HFE image carries in its medium handle, and the
// reading and writing of an image file's header area.
//
// File layout (little-endian): block 0 the 26-byte header, the rest 0xFF;
// block `trackListBlock` the track list, 4 bytes per track (block offset,
// length of both sides), the rest 0xFF; then each track from its block on, in
// 512-byte blocks of 256 bytes of side 0 and 256 bytes of side 1. In the file
// the earliest cell of a byte is bit 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "base/result_record.h"
#include "records/location.h"
#include "media/hfe_geometry.h"
#include "platform/base.h"

namespace qorv {

struct MediumHandle;

// Header status codes, shared by the builder, the parser and the comparison.
enum HfeHeaderStatus : std::int32_t {
  kHfeHeaderMissing = 0,
  kHfeHeaderValid = 1,
  kHfeHeaderShort = 2,
  kHfeHeaderSignature = 3,
  kHfeHeaderTracks = 4,
  kHfeHeaderSides = 5,
  kHfeHeaderBitRate = 6,
  kHfeHeaderTrackListBlock = 7,
  kHfeHeaderSingleStep = 8,
  kHfeHeaderSide0Alt = 9,
  kHfeHeaderSide1Alt = 10,
  kHfeHeaderTrackList = 11,
  kHfeHeaderRevision = 12,
  kHfeHeaderEncoding = 13,
  kHfeHeaderInterfaceMode = 14,
  kHfeHeaderTrackEntry = 15,
  kHfeHeaderTotal = 16,
};

// geometryReason values beside the header status codes.
inline constexpr std::int32_t kHfeReasonEmptyFile = 97;
inline constexpr std::int32_t kHfeReasonFileTooLarge = 98;

// Modes of the functions below, by name at the call sites.
// createMeta of InitHfeImageState and NewHfeImageState:
inline constexpr int kHfeWithoutMeta = 0;
inline constexpr int kHfeWithMeta = 1; // the standard geometry of the variant
// IdentifyHfeVariant:
inline constexpr int kHfeStateVariant = 0;
inline constexpr int kHfeEveryVariant = 1;
// ReadHfeImage and WriteHfeImage:
inline constexpr int kHfeOpenLocation = 0;
inline constexpr int kHfeHeaderBytes = 1;   // read: the header bytes given
inline constexpr int kHfeCreateLocation = 1; // write: the location's file anew
inline constexpr int kHfeThroughHandle = 2;
// sizeFlag of ReadHfeImage:
inline constexpr int kHfeVariantFromHeader = 0;
inline constexpr int kHfeVariantBySize = 1;

// What an open HFE image carries; made by InitHfeImageState.
struct HfeImageState {
  ImageType imageType = kImageTypeNone;
  std::int32_t variant = 0;
  // The reserved value given (1 for -1); after a header was read its format
  // revision, 0 once it equals a standard geometry.
  std::int32_t revision = 1;
  std::int32_t isHfe = 0;
  // 0 not identified, 1 the standard geometry of `variant`, 2 a valid header
  // of another geometry.
  std::int32_t geometryStatus = 0;
  // -1 no header; 0 none; with status 0 a header status, 97 or 98; with
  // status 2 the comparison code of the last variant tried.
  std::int32_t geometryReason = -1;
  HfeTypeParams params;
  std::unique_ptr<HfeMeta> meta; // empty when none
  // 0, or 200 + the outcome of the last data problem met while decoding the
  // image's tracks (300 to 304).
  std::int32_t decodeStatus = 0;
  // Work buffers of the track decoder, kept from read to read so that each is
  // sized once; a copy of the state starts without them.
  struct DecodeBuffers {
    std::unique_ptr<std::uint8_t[]> blocks; // the track blocks a read takes from the file
    std::size_t blockRoom = 0;
    std::vector<std::uint8_t> cells;     // one side's packed cells
    std::vector<std::uint8_t> decoded;   // one side's data
  };
  DecodeBuffers buffers;
};

// Writes the header and the track list into the buffer (filled with 0xFF
// first). The outcome is the status; the record stays empty.
ResultRecord BuildHfeHeader(CallContext& ctx, std::uint8_t* buffer, std::int32_t length,
                            const HfeMeta* meta, std::int32_t* status);
// Reads the header area into the record with the derived track entries and a
// variant hint (-1 when none).
ResultRecord ParseHfeHeader(CallContext& ctx, ImageType imageType, const std::uint8_t* buffer,
                            std::int32_t bytes, HfeMeta* meta, std::int32_t* variantHint,
                            std::int32_t* status);
// The first difference as a header status code; 1 when both describe the
// same file layout.
std::int32_t CompareHfeMeta(CallContext& ctx, const HfeMeta* a, const HfeMeta* b);

void InitHfeImageState(CallContext& ctx, int createMeta, ImageType imageType, std::int32_t variant,
                       std::int32_t reserved, HfeImageState* state);
std::unique_ptr<HfeImageState> NewHfeImageState(CallContext& ctx, int createMeta,
                                                ImageType imageType, std::int32_t variant,
                                                std::int32_t reserved);
void FreeHfeImageState(CallContext& ctx, std::unique_ptr<HfeImageState>& state);

// Finds the variant whose standard geometry equals the state's meta: mode 1
// tries every variant of the type, mode 0 only the state's.
ResultRecord IdentifyHfeVariant(CallContext& ctx, int mode, HfeImageState* state);

// Reads the header area of an image file into the state. Mode 0 opens the
// location's file; mode 2 reads through an open file with the caller's plain
// medium handle; mode 1 parses the given header bytes. With sizeFlag 1 the
// variant is first chosen by the file size. A file that is no usable HFE image
// is no failure: the state tells it.
ResultRecord ReadHfeImage(CallContext& ctx, int mode, int sizeFlag, ImageType imageType,
                          const LocationRecord* location, plat::HANDLE file, MediumHandle* handle,
                          const std::uint8_t* headerBytes, std::int32_t headerLength,
                          HfeImageState* state);
// Writes the header area of the state's meta. Mode 2 through an open file
// with a plain medium handle; mode 1 creates the location's file anew, mode 0
// opens it; both close it again.
ResultRecord WriteHfeImage(CallContext& ctx, int mode, int layoutFlag, const LocationRecord* location,
                           plat::HANDLE file, MediumHandle* handle, const HfeImageState* state);

} // namespace qorv
