// Reading Akai S1000 volumes and single Akai files into the file systems'
// in-memory forms: the index data, the used directory entries, the chain of
// the data blocks; the check of single files, the summary of an image for
// the overview lists, and the kept index of a volume.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/disk_index.h"
#include "records/image_details_record.h"
#include "records/location.h"

namespace qorv {

// Entry states of Akai indexes.
inline constexpr std::uint8_t kAkaiEntryPresent = 0x81;
inline constexpr std::uint8_t kAkaiEntrySingleFile = 0x80;

// With a copy of the medium's start (length above 0) nothing is opened and
// the size is `imageSize`. Image types that are no Akai volume or file leave
// *out untouched.
ResultRecord ReadAkaiFileIndexMap(CallContext& ctx, const LocationRecord& location, DiskIndexData* out,
                                  const std::uint8_t* copy, std::size_t copyLength, std::uint64_t imageSize);
// The used directory entries in slot order; *count (may be null) their number.
ResultRecord ReadAkaiFileIndex(CallContext& ctx, const DiskIndexData& summary, DiskIndexEntryList& entries,
                               int* count, const std::uint8_t* copy, std::size_t copyLength);
// One node per data block from cluster 1.
ResultRecord ReadAkaiClusters(CallContext& ctx, ClusterChain& clusters, const LocationRecord& location,
                              const DiskIndexData& summary, const std::uint8_t* copy, std::size_t copyLength);
// A single program, sample or drum file (types 13, 14, 17).
ResultRecord CheckAkaiFileCharacteristics(CallContext& ctx, const LocationRecord& location, DiskIndexEntry* out);
// The image details of a listed Akai image (status 1).
ResultRecord ReadAkaiImageIndex(CallContext& ctx, ImageDetails* details);
// The index of a volume (types 11, 48) into *out; null does nothing.
ResultRecord GetAkaiVolumeMetaData(CallContext& ctx, const LocationRecord& location, DiskIndexRecord* out);
// Kinds 1..4 give the image types 13, 14, 17, 16; another gives -1 and 1421 'F'.
ResultRecord GetAkaiFileImageType(CallContext& ctx, int kind, ImageType* imageType);

// The entry of a directory slot's 24 bytes (H header blocks).
DiskIndexEntry DecodeAkaiDirectoryEntry(const std::uint8_t* bytes, std::uint32_t slot, std::uint32_t headerBlocks);

} // namespace qorv
