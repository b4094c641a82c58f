// Changing the index of an Akai S1000 volume on a floppy, a floppy image or
// an HxC image: a new empty volume, removing and adding files in a context's
// index, the free space, the check that a medium has not changed since it
// was shown, and deleting files. The header is written last, in one piece.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/akai/akai_volume_services.h"
#include "media/disk_access.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// Directory lengths are 24 bits: a file of this size or more does not fit.
inline constexpr std::uint32_t kAkaiMaxFileSize = 1u << 24;

// One run of consecutive free data blocks.
struct BlockRun {
  std::int32_t firstCluster = 0;
  std::int32_t clusterCount = 0;
};
using BlockRunList = std::vector<BlockRun>;

// The maximal runs of free blocks of a chain list in block order; blocks
// whose numbers the block map can not hold are never free.
BlockRunList ListAkaiFreeRuns(const ClusterChain& clusters, std::uint32_t headerBlocks);

// mode 0 writes an empty volume to the location's medium, mode 1 builds its
// header into `buffer` (header-size bytes). Without a name the name is
// twelve zero bytes. A null context is made and freed here.
ResultRecord InitAkaiVolume(CallContext& ctx, int mode, LocationRecord location, int density,
                            const std::string* volumeName, BankReadingContext* context,
                            std::span<std::uint8_t> buffer);

// operation 0 remove, 1 add; writeFlag 0 with no buffer updates the index,
// writeFlag 1 writes the header to the context's open medium, a buffer
// receives the header. An addition gives every listed file its number and
// first cluster.
ResultRecord UpdateAkaiFileIndex(CallContext& ctx, int operation, int writeFlag, DiskIndexEntryList* files,
                                 BankReadingContext* context, std::span<std::uint8_t> buffer);

// Stores both free counts; 409 with too few blocks, 412 with too few entries.
ResultRecord CheckAkaiFreeSpace(CallContext& ctx, DiskIndexData indexData, const DiskIndexEntryList& entries,
                                const ClusterChain& clusters, std::uint32_t blocksNeeded,
                                std::uint32_t entriesNeeded, std::uint32_t* freeBlocks,
                                std::uint32_t* freeEntries);

// 399 with the reason of the first difference between the shown index and
// the one read now.
ResultRecord CheckAkaiVolumeUnchanged(CallContext& ctx, const BankReadingContext& shown,
                                      const BankReadingContext& now);

// Deletes the listed files (matched by number) from the shown volume, after
// reading it again and checking that it is unchanged. `shown` is kept.
ResultRecord DeleteAkaiVolumeFiles(CallContext& ctx, const DiskIndexEntryList& files,
                                   const BankReadingContext* shown);

// A volume's medium opened for a change. A disk in a drive is written in
// place. An image file (plain or HxC) is changed in a copy of its bytes held
// here, which replaces the file whole only when the change is complete: a
// failure at any step leaves the file as it was.
struct AkaiVolumeWriting {
  bool inMemory = false;
  std::vector<std::uint8_t> image;
};

// Opens the location's volume for reading and writing (others may only read
// a file while it is opened): a drive through its device, an image file
// checked writable as the direct write would open it, read whole into
// `writing` and opened there. INVALID_HANDLE_VALUE with the error in the
// last error on a failure; CloseMedium closes the handle.
plat::HANDLE OpenAkaiVolumeForWriting(CallContext& ctx, const LocationRecord& location, MediumHandle* medium,
                                      AkaiVolumeWriting& writing);
// Puts a changed copy in place of the image file (nothing to do for a
// drive). `code` 'E' "Problem writing to <noun> <name>. Reasoncode is <n>."
// when a step of the replacement fails; the file is then as it was.
ResultRecord ReplaceAkaiVolumeImage(CallContext& ctx, const LocationRecord& location,
                                    const AkaiVolumeWriting& writing, std::int32_t code);

// The header of the context's index: directory, block map, name, parameters.
std::vector<std::uint8_t> BuildAkaiVolumeHeader(CallContext& ctx, const BankReadingContext& context);

// The volume readers as the file systems call them.
AkaiVolumeServices MakeAkaiVolumeServices();

} // namespace qorv
