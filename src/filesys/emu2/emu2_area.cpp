/*
 * Turns the start and length values of an Emulator II image type into the byte range to read,
 * widened to whole sectors for a raw hard disk. Results go out only through the pointers that are
 * not null.
 */
#include "filesys/emu2/emu2_area.h"

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_type_groups.h"
#include "prefs/physical_formats.h"

namespace qorv {

ResultRecord GetEiiFileSystemArea(CallContext& ctx, ImageType imageType, int typeFlag, std::int64_t sectorSize,
                                  std::uint32_t* start, std::uint32_t* size, std::uint32_t* skip) {
  ImageType t = imageType;
  if (typeFlag == 1 && !IsEmuIIHardDiskType(t)) t = kImageTypeEmuIIHardDisk;
  if (!IsEmuIIFloppyType(t) && t != kImageTypeEmuIIOs && !IsEmuIIHardDiskType(t))
    return MakeResult(2497, 'F',
                      Format("Internal error. Impossible to derive file system size due to wrong image type. "
                             "Reasoncode is %d. QORV can not continue",
                             imageType.value()));
  // The operating-system file carries the meta area of the hard disk.
  EiiFileSystemValues v{};
  (void)GetEiiFileSystemInfo(ctx, t == kImageTypeEmuIIOs ? kImageTypeEmuIIHardDisk : t, &v); // never fails
  std::uint64_t first = v[0];
  std::uint64_t length = v[1];
  // Order matters: the operating-system file takes its values from the hard disk, and its length
  // then runs from v[0] up to v[14].
  if (IsEmuIIHardDiskType(t) && GetEiiImageClassFlag(ctx, t) == 1) length = v[16];
  if (t == kImageTypeEmuIIOs) length = v[14] - v[0];
  std::uint64_t lead = 0;
  if (t == kImageTypeEmuIIHardDisk && sectorSize > 0) {
    const auto sector = static_cast<std::uint64_t>(sectorSize);
    // With 512-byte sectors, start 1000 and length 100 become start 512, lead 488 and length 1024,
    // which still covers bytes 1000 to 1099.
    lead = first % sector;
    first -= lead;
    length = (length + lead + sector - 1) / sector * sector;
  }
  if (start != nullptr) *start = static_cast<std::uint32_t>(first);
  if (size != nullptr) *size = static_cast<std::uint32_t>(length);
  if (skip != nullptr) *skip = static_cast<std::uint32_t>(lead);
  return InitResultRecord();
}

} // namespace qorv
