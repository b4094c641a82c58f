// The data areas of a sampler floppy or image of one kind of data, and the
// record by which a family gives them: each family states its record beside
// its own code (filesys/<family>/<family>_image_areas), and filesys/image_areas
// lists them by the source of the sampler type (catalogue/image_area_sources.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_area_sources.h"
#include "catalogue/image_types.h"

namespace qorv {

inline constexpr int kMaxImageAreas = 10;

// Up to ten areas: first and last byte (inclusive), the size of the first
// read in each, one chunk size for every further read.
struct ImageDataAreas {
  std::array<std::int64_t, kMaxImageAreas> starts{};
  std::array<std::int64_t, kMaxImageAreas> ends{};
  std::array<std::int32_t, kMaxImageAreas> firstChunks{};
  std::int32_t chunkSize = 10240;
  std::int32_t count = 0;
};

inline void AddImageArea(ImageDataAreas& a, std::int64_t first, std::int64_t last, std::int32_t firstChunk) {
  const auto i = static_cast<std::size_t>(a.count++);
  a.starts[i] = first;
  a.ends[i] = last;
  a.firstChunks[i] = firstChunk;
}

// One area of a family whose tables give a single range.
inline ImageDataAreas SingleImageArea(std::int32_t first, std::int32_t last, std::int32_t chunk,
                                      std::int32_t firstChunk) {
  ImageDataAreas a;
  a.chunkSize = chunk;
  if (last >= first) AddImageArea(a, first, last, firstChunk);
  return a;
}

inline ImageDataAreas SingleImageArea(const ImageBlockRange& part) {
  return SingleImageArea(part.first, part.last, part.blockSize, part.firstBlockSize);
}

struct ImageAreaOps {
  ImageAreaSource source = ImageAreaSource::kNone;
  // The areas of a data kind of the image type (at the density, where the
  // family has several).
  ResultRecord (*areas)(CallContext& ctx, ImageType imageType, int kind, int density, ImageDataAreas& a) = nullptr;
};

} // namespace qorv
