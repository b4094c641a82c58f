#include "filesys/emu2/emu2_fs_reading.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_area.h"
#include "filesys/emu2/emu2_clusters.h"
#include "filesys/emu2/emu2_detection.h"
#include "filesys/emu2/emu2_meta_parse.h"
#include "filesys/emu2/emu2_os_area.h"
#include "filesys/medium_reading.h"
#include "media/location_text.h"
#include "media/open_location.h"
#include "platform/files.h"
#include "prefs/physical_formats.h"

namespace qorv {

namespace {

ResultRecord FsReadFailure(std::int32_t code, const char* what, const DetailTextRecord& words,
                           const MediumHandle& medium) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. Reasoncode is %u.%s", what, words.noun.c_str(), words.taggedName.c_str(),
                           static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                           medium.lastResult.text.c_str()));
}

bool IsHardDiskKind(int kind) { return kind == kKindHardDisk || kind == kKindHardDiskImage; }

} // namespace

ResultRecord ReadAdditionalCylinderBlocks(CallContext& ctx, const LocationRecord& location, std::uint64_t imageSize,
                                          plat::HANDLE os, MediumHandle* medium, std::int32_t* flags,
                                          std::uint8_t* blocks) {
  if (flags == nullptr || blocks == nullptr) return InitResultRecord();
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  if (location.imageType != kImageTypeEmuIIHardDiskImage)
    return MakeResult(2438, 'F',
                      Format("Internal error. Getting additional file system data is not supported. Reasoncode is "
                             "%d. QORV can not continue",
                             location.imageType.value()));
  if (os == 0 || os == plat::INVALID_HANDLE_VALUE || medium == nullptr)
    return MakeResult(2437, 'F',
                      Format("Internal error. Input data for getting additional file system from %s %s is missing. "
                             "QORV can not continue",
                             words.noun.c_str(), words.taggedName.c_str()));
  std::array<PhysicalFormat, kEiiCandidatePlaces> formats{};
  ResultRecord r = LoadEiiCandidateFormats(ctx, &formats, nullptr);
  if (!r.ok()) return r;
  struct Noted {
    int place;
    std::uint64_t offset;
    // The place as a defect-list entry, so that places sort as defect addresses do.
    ErrorLogEntry Entry() const {
      return {place, 0, static_cast<std::int32_t>(offset & 0xFFFFFFFFu), static_cast<std::int32_t>(offset >> 32)};
    }
  };
  std::vector<Noted> noted;
  for (int p = 0; p < kEiiCandidatePlaces; ++p) {
    const PhysicalFormat& f = formats[static_cast<std::size_t>(p)];
    flags[p] = 0;
    if (f.enabled != 1 || f.cylinders <= 0 || f.tracks <= 0 || f.sectors <= 0 || f.sectorSize <= 0) continue;
    const std::uint64_t cylinder = static_cast<std::uint64_t>(f.tracks) * static_cast<std::uint64_t>(f.sectors) *
                                   static_cast<std::uint64_t>(f.sectorSize);
    const std::uint64_t disk = cylinder * static_cast<std::uint64_t>(f.cylinders);
    if (imageSize == disk + cylinder) noted.push_back({p, disk});
  }
  std::stable_sort(noted.begin(), noted.end(),
                   [](const Noted& a, const Noted& b) { return CompareDefectAddresses(a.Entry(), b.Entry()) < 0; });
  std::array<std::uint8_t, kEiiCylinderBlockSize> sector{};
  std::uint64_t position = 0;
  for (std::size_t i = 0; i < noted.size(); ++i) {
    const Noted& n = noted[i];
    if (i == 0 || n.offset != noted[i - 1].offset) {
      const bool first = i == 0;
      const std::int64_t distance = first ? static_cast<std::int64_t>(n.offset)
                                          : static_cast<std::int64_t>(n.offset) - static_cast<std::int64_t>(position);
      if (SeekMedium(ctx, os, distance, nullptr, first ? plat::FILE_BEGIN : plat::FILE_CURRENT, medium) == plat::FALSE)
        return MakeResult(2439, 'E',
                          Format("Problem reading %s %s. Error is %u.%s", words.noun.c_str(), words.taggedName.c_str(),
                                 static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                                 medium->lastResult.text.c_str()));
      plat::DWORD got = 0;
      sector.fill(0);
      if (ReadMedium(ctx, os, sector.data(), static_cast<plat::DWORD>(sector.size()), &got, nullptr, medium) ==
          plat::FALSE)
        return FsReadFailure(2440, "reading", words, *medium);
      if (got != sector.size())
        return MakeResult(2441, 'E',
                          Format("Problem reading %s %s. Reasoncode is %u.%u.%s", words.noun.c_str(),
                                 words.taggedName.c_str(), static_cast<unsigned>(got),
                                 static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                                 medium->lastResult.text.c_str()));
      position = n.offset + got;
    }
    BadSectorBlockList list;
    r = ParseBadSectorBlock(ctx, 2, formats[static_cast<std::size_t>(n.place)], sector.data(), &list);
    if (!r.ok()) return r;
    flags[n.place] = list.valid == 1 ? 1 : 0;
    if (list.valid == 1)
      std::copy(sector.begin(), sector.end(), blocks + static_cast<std::size_t>(n.place) * kEiiCylinderBlockSize);
  }
  return r;
}

ResultRecord ReadSamplerFileSystem(CallContext& ctx, const LocationRecord& location, const SamplerFileSystemRead& q,
                                   const SamplerFileSystemOutputs& out) {
  MediumHandle own;
  InitMediumHandle(ctx, &own);
  own.imageType = location.imageType;
  own.addressScheme = location.addressScheme;
  int osMode = q.osMode >= 0 && q.osMode <= 2 ? q.osMode : 0;
  if (q.os == nullptr) osMode = 0;
  int bankCount = q.bankCount;
  if (bankCount < 23 || bankCount > 46) {
    OsInfo hdos;
    BuildEiiHardDiskOsRecord(ctx, &hdos);
    bankCount = GetEiiOsBankCapacity(ctx, hdos);
  }
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  int openMode = q.openMode == 2 && q.handle != 0 && q.handle != plat::INVALID_HANDLE_VALUE ? 2 : 0;
  MediumHandle* medium = openMode == 2 && q.medium != nullptr ? q.medium : &own;
  int sizeSource = q.sizeSource;
  if (q.size == nullptr && sizeSource == 0) sizeSource = IsHardDiskKind(kind) ? 1 : 2;
  if (q.geometry == nullptr && kind == kKindHardDisk) sizeSource = 1;
  if (sizeSource == 1 && !IsHardDiskKind(kind)) sizeSource = 2;
  if (sizeSource < 0 || sizeSource > 2) sizeSource = IsHardDiskKind(kind) ? 1 : 2;
  std::uint64_t size = q.size != nullptr ? *q.size : 0;
  plat::DiskGeometry geometry{};
  if (q.geometry != nullptr && (kind == kKindFloppyDisk || kind == kKindHardDisk)) geometry = *q.geometry;

  const bool hdMedium = IsHardDiskKind(kind);
  const ImageType fsType = hdMedium ? location.imageType : kImageTypeEmuIIHardDisk;
  const std::uint32_t sectorSize = hdMedium ? LocationSectorSize(location) : 512;
  EiiFileSystemValues v{};
  r = GetEiiFileSystemInfo(ctx, fsType, &v);
  if (!r.ok()) return r;
  std::uint32_t start = 0, length = 0, lead = 0;
  if (kind == kKindFloppyImage || kind == kKindHxcImage) {
    // A floppy image carries the hard disk's meta area at the hard disk's place.
    start = v[0];
    length = v[1];
  } else {
    r = GetEiiFileSystemArea(ctx, location.imageType, 0, sectorSize, &start, &length, &lead);
    if (!r.ok()) return r;
  }
  if (out.meta == nullptr) return r;

  plat::HANDLE os = q.handle;
  if (openMode == 0) {
    r = OpenMediumForReading(ctx, location, kind, words, 2359, medium, &os);
    if (!r.ok()) return r;
  }
  int extent = 1;
  // The read buffer of a thread is kept between reads: a fresh one of a hard
  // disk's 70 KB for every read cost more than the reading of it. Its room
  // is cut to the bytes of each read.
  thread_local std::vector<std::uint8_t> kept;
  std::vector<std::uint8_t>& buffer = kept;
  buffer.clear();
  std::vector<std::int32_t> flags;
  std::vector<std::uint8_t> blocks;
  if (sizeSource == 1 || sizeSource == 2) {
    r = OpenLocationWithMessages(ctx, 0, os, medium, location, &size, nullptr, sizeSource == 1 ? &geometry : nullptr,
                                 nullptr);
  }
  if (r.ok() && sizeSource == 2) {
    if (size < v[14]) {
      r = MakeResult(2451, 'E',
                     Format("Filesystem can not be read because %s %s is too small. Reasoncode is %u",
                            words.noun.c_str(), words.taggedName.c_str(), static_cast<unsigned>(size & 0xFFFFFFFFu)));
    } else {
      // Only the hard disk's own area is judged on such media: their table
      // and what follows it are their own.
      extent = 2;
      if (size < static_cast<std::uint64_t>(v[0]) + v[1]) length = v[14] - v[0];
      else if (size < static_cast<std::uint64_t>(start) + length) length = static_cast<std::uint32_t>(size - start);
    }
  }
  if (r.ok()) {
    buffer.assign(std::max<std::size_t>(length, static_cast<std::size_t>(v[1]) + lead), 0);
    buffer.shrink_to_fit(); // no room behind the bytes that a read past them could reach unnoticed
    if (location.imageType == kImageTypeEmuIIHardDiskImage) {
      flags.assign(kEiiCandidatePlaces, 0);
      blocks.assign(kEiiCandidatePlaces * kEiiCylinderBlockSize, 0xFF);
    }
    plat::LONG high = 0;
    plat::SetLastError(0);
    const plat::DWORD low = SetMediumPointer(ctx, os, static_cast<plat::LONG>(start), &high, plat::FILE_BEGIN, medium);
    plat::DWORD got = 0;
    if (low == 0xFFFFFFFFu && plat::GetLastError() != 0) {
      r = FsReadFailure(2360, "initializing", words, *medium);
    } else if (ReadMedium(ctx, os, buffer.data(), length, &got, nullptr, medium) == plat::FALSE) {
      r = FsReadFailure(2361, "reading", words, *medium);
    } else if (got != length) {
      r = FsReadFailure(2363, "reading", words, *medium);
    } else if (!flags.empty()) {
      r = ReadAdditionalCylinderBlocks(ctx, location, size, os, medium, flags.data(), blocks.data());
    }
  }
  if (openMode == 0 && CloseMedium(ctx, os, medium) == plat::FALSE)
    AppendSecondaryFailure(r, FsReadFailure(2362, "closing", words, *medium));
  if (!r.ok()) return r;

  EiiFileSystemMeta meta;
  InitFileSystemInfo(ctx, &meta);
  // Detection hands back the area it chose; without a candidate the area as
  // it was read.
  std::vector<std::uint8_t> area(buffer.begin() + lead, buffer.begin() + lead + v[1]);
  // A hard disk is read in whole sectors: what the last sector holds beyond
  // the area is not part of it.
  std::size_t detected = buffer.size() - lead;
  if (hdMedium)
    detected = std::min<std::size_t>(detected, GetEiiImageClassFlag(ctx, location.imageType) == 1 ? v[16] : v[1]);
  std::int32_t found = 0, status = 0, generationKind = 0;
  r = DetectEiiFileSystem(ctx, location,
                          {.imageType = location.imageType,
                           .methodOverride = osMode != 0 ? 1 : 0,
                           .geometry = &geometry,
                           .data = buffer.data() + lead,
                           .length = detected,
                           .cylinderFlags = flags.empty() ? nullptr : flags.data(),
                           .cylinderBlocks = blocks.empty() ? nullptr : blocks.data()},
                          {.metaArea = area.data(), .meta = &meta, .found = &found, .status = &status});
  if (!r.ok()) return r;
  if (found != 1 && osMode != 0) {
    r = ParseEiiMetaArea(ctx, {.extent = extent, .generationMode = osMode, .bankCount = bankCount, .data = area.data(),
                               .length = area.size()},
                         {.meta = &meta, .validity = &status, .generationKind = &generationKind});
    if (!r.ok()) return r;
  }
  if (status != 1) InitFileSystemInfo(ctx, &meta);
  std::uint64_t formatted = 0;
  if (status == 1) {
    r = DeriveFormattedSize(ctx, 0, 0, meta, size, &formatted, nullptr);
    if (!r.ok()) return r;
  }
  *out.meta = meta;
  if (out.status != nullptr) *out.status = status;
  if (out.formattedSize != nullptr) *out.formattedSize = formatted;
  if (out.generationKind != nullptr) *out.generationKind = generationKind;
  return r;
}

} // namespace qorv
