// The geometries of the HFE floppy-emulator image types: header values and
// track list written for each type and variant, encoding parameters, variant
// lists, the sector layout of a track side, the plain counterpart of each HFE
// type, and the fixed data size of an image type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"

namespace qorv {

// 0 double-sided (image type 48: double density), 1 high density (48 only),
// 2 single-sided (44 only).
using HfeVariant = std::int32_t;

// Track encodings of the header.
inline constexpr std::int32_t kHfeEncodingMfm = 0;
inline constexpr std::int32_t kHfeEncodingEmuFm = 3;

// One track of the track list; only blockOffset and length are stored in the file.
struct HfeTrackEntry {
  std::int32_t blockOffset = 0;     // file position in 512-byte blocks
  std::int32_t length = 0;          // track bytes of both sides together
  std::int32_t dataBytes = 0;       // decoded sector bytes of the track
  std::int32_t firstDataOffset = 0; // of the track's first decoded byte in the image's data
  std::int32_t lastDataOffset = 0;  // of its last decoded byte, inclusive
};

// An HFE header and its track list. Defaults equal the empty geometry.
struct HfeMeta {
  std::string signature; // "HXCPICFE" or empty
  std::int32_t revision = 0;
  std::int32_t trackCount = 0;
  std::int32_t sideCount = 0;
  std::int32_t trackEncoding = -1; // 0 MFM, 3 E-mu FM
  std::int32_t interfaceMode = -1;
  std::int32_t bitRate = 0;        // kbit/s
  std::int32_t rpm = 0;
  std::int32_t writeProtected = 0;
  std::int32_t doubleStep = 0;
  std::int32_t track0Side0AltEncoding = 0;
  std::int32_t track0Side0Encoding = -1;
  std::int32_t track0Side1AltEncoding = 0;
  std::int32_t track0Side1Encoding = -1;
  std::int32_t spareByte = 0;
  std::int32_t trackListBlock = 0;
  std::vector<HfeTrackEntry> trackList; // trackCount entries
  std::int32_t totalCellBytes = 0;
};

struct HfeTypeParams {
  ImageType imageType{};
  std::int32_t isHfe = 0;
  std::int32_t variant = 0;
  std::int32_t valid = 0;
  std::int32_t fileSize = 0;
  std::int32_t headerOffset = 0;
  std::int32_t headerSize = 0;
  std::int32_t dataBytesPerSide = 0;
  std::int32_t cellBytesPerSide = 0;
  std::int32_t sectorSize = 0;
  std::int32_t uniformTracks = 0;
  std::int32_t sectorsPerSide = 0;
};

// createFlag of InitHfeGeometry and NewHfeMeta.
inline constexpr int kHfeEmptyGeometry = 0;
inline constexpr int kHfeStandardGeometry = 1;

// The geometry of an HFE image type and variant; createFlag 0 (or another
// type) gives the empty record.
void InitHfeGeometry(CallContext& ctx, int createFlag, ImageType imageType, HfeVariant variant,
                     int reserved, HfeMeta* out);
std::unique_ptr<HfeMeta> NewHfeMeta(CallContext& ctx, int createFlag, ImageType imageType,
                                    HfeVariant variant, int reserved);
void FreeHfeMeta(CallContext& ctx, std::unique_ptr<HfeMeta>& meta);

void GetHfeTypeParams(CallContext& ctx, ImageType imageType, HfeVariant variant, int reserved,
                      HfeTypeParams* out);
// 1 for 44, 45, 46, 47, 48 and 54.
int IsHfeImageType(CallContext& ctx, ImageType imageType);
// The variant at a position of the type's variant list; count the list's length.
HfeVariant GetHfeVariant(CallContext& ctx, ImageType imageType, int index, std::int32_t* count);
// The sectors of one track side: a size and an offset each, and the decoded
// bytes per side. No sectors for a type without HFE shape.
struct HfeSectorLayout {
  int count = 0;
  std::vector<std::int32_t> sizes;
  std::vector<std::int32_t> offsets;
  std::int32_t bytes = 0;
};

HfeSectorLayout GetHfeSectorLayout(CallContext& ctx, ImageType imageType, HfeVariant variant);
// Counterparts 11/48, 29/44, 32/45, 42/46, 43/47, 53/54. direction 0 plain to
// HFE, 1 HFE to plain, -1 either; selector 1 or -1. mode 1 returns the
// counterpart, other modes the wanted type when it is the counterpart; else -2.
ImageType GetHfeImageType(CallContext& ctx, int mode, int direction, int selector, ImageType imageType,
                    int wantedType);
// Size of the sector data of an image type (Akai floppies by density). A type
// without a fixed size sets noFixedSize and, with reportFlag, fails with 2133.
ResultRecord GetFixedImageSize(CallContext& ctx, ImageType imageType, HfeVariant variant,
                               int reportFlag, std::int32_t* size, std::int32_t* noFixedSize);

} // namespace qorv
