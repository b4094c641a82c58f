// The data areas of sampler floppy disks and images by kind of data, with the
// chunk sizes in which they are read: reading them from a disk or file into
// memory, splitting a whole floppy image into its bank and operating-system
// parts and joining them, the recording density of a floppy, and judging a
// requested image size against a target's limits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/emax/emax_image_areas.h"
#include "filesys/emu3/emu3_image_areas.h"
#include "filesys/image_data_areas.h"
#include "media/medium.h"
#include "records/location.h"

namespace qorv {

// The areas of a data kind by the family of the image type's sampler type
// (the record of its area source): the Emax layout, the Emulator II,
// Emulator III and Emulator I ranges, the whole Akai volume of the density;
// no area for other families.
ResultRecord AreasBySampler(CallContext& ctx, SamplerType samplerType, ImageType t, int kind, int density, ImageDataAreas& a);

// direction 0 splits the whole image into its operating-system and bank parts
// (either may be null); any other joins them into the image.
ResultRecord PrepareFloppyImageBuffers(CallContext& ctx, int direction, ImageType imageType, std::uint8_t* image,
                                       std::uint8_t* osBuffer, std::uint8_t* bankBuffer);

// Which areas ReadImageToBuffers reads, from where, and how it lays them out.
struct ImageAreaRead {
  int selector = 0;
  int placement = 0;
  int useOpenHandle = 0;
  LocationRecord location{};
  std::int64_t lengthLimit = 0;
  plat::HANDLE osHandle{};
  int progressShare = 0;
  int progressFlag = 0;
  int progressLevel = 0;
  int progressStep = 0;
  int redraw = 0;
  // The room of the destination: what is read past it is not kept.
  std::size_t destinationLength = SIZE_MAX;
};

// selector 0 start area, 1 operating system, 2 bank, 3 whole disk; placement
// 1 puts each area at its own offset, 0 packs them. With useOpenHandle 1 the
// caller's handles are used and handed back. lengthLimit bounds an operating
// system that fills the whole floppy.
ResultRecord ReadImageToBuffers(CallContext& ctx, const ImageAreaRead& req, MediumHandle* medium,
                                std::uint8_t* destination, std::int32_t* density);

// 0 or 1, -1 for types without a density (a failure with mustDerive 1).
ResultRecord GetDiskDensity(CallContext& ctx, int mustDerive, int useOpenHandle, const LocationRecord& location,
                            plat::HANDLE osHandle, MediumHandle* medium, std::int32_t* density);

// 0 when the first limit is chosen, 1 the second.
int ChooseSizeLimit(CallContext& ctx, int mode, int smaller, std::int64_t first, std::int64_t second,
                    std::int64_t* chosen);
// 0 reaches the limit, 1 below it, 2 only half is below (disks, mode 0), 3
// nothing requested, 4 below the current size (mode 0), 5 for image types 3
// and 19 in place of 0, 2 and 3.
int CheckImageSizeRange(CallContext& ctx, ImageType imageType, int mode, int smaller, std::int64_t requested,
                        std::int64_t current, std::int64_t first, std::int64_t second, std::int32_t* chosen);

// Mapping kind 2 translates an index through the table of the direction (0
// forward, 1 backward); an index beyond the table gives the default.
std::int32_t MapIndexThroughTable(CallContext& ctx, int direction, int mappingKind, std::uint32_t index,
                                  const std::int32_t* forward, std::int32_t forwardCount,
                                  const std::int32_t* backward, std::int32_t backwardCount, std::int32_t fallback);

} // namespace qorv
