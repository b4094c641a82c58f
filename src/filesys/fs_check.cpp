#include "filesys/fs_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_disk_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/type_checks.h"
#include "filesys/emu2/emu2_area.h"
#include "filesys/emu2/emu2_clusters.h"
#include "filesys/emax/emax_i_disk_layout.h"
#include "filesys/emu2/emu2_detection.h"
#include "filesys/emu2/emu2_disk_layout.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "media/location_text.h"
#include "platform/files.h"
#include "prefs/physical_formats.h"

namespace qorv {

namespace {

constexpr std::uint64_t k4G = 0x100000000ull;
// Cluster size codes above this make 65536 x 2^(S-1) leave 32 bits.
constexpr std::uint8_t kMaxSizeCode = 16;

bool HandleMissing(plat::HANDLE os, const MediumHandle* medium) {
  return os == 0 || os == plat::INVALID_HANDLE_VALUE || medium == nullptr;
}

ImageType RequiredFamily(ImageType t) {
  const ImageType image = ImageDiskTraitsOf(t).bankHardDiskImage;
  return image == kImageTypeNone ? ImageType{-1} : image;
}

ImageType DiskTypeOfFamily(ImageType family) { return BankHardDiskOfImage(family); }

// The Emulator II detection's refusal codes in the check's groups.
std::int32_t GroupDetectionCode(std::int32_t code) {
  switch (code) {
  case 4:
  case 7:
  case 10: return 100;
  case 5:
  case 6:
  case 8:
  case 9:
  case 11:
  case 12: return 101;
  case 16: return 102;
  case 3:
  case 17: return 103;
  case 13:
  case 14:
  case 15:
  case 18: return 104;
  default: return kCheckNoFileSystem;
  }
}

bool Settles(std::int32_t code) { return code == kCheckConsistent || (code >= 100 && code <= 104); }

ResultRecord AreaFailure(std::int32_t code, const char* area, const FoundLayoutCheck& c) {
  return MakeResult(code, 'E',
                    Format("%s area %s %s %s can not be read. Reasoncode is %u.%s", area, c.words.preposition.c_str(),
                           c.words.noun.c_str(), c.words.taggedName.c_str(), plat::LastErrorReason(),
                           c.medium->lastResult.text.c_str()));
}

// Reads `size` bytes at a 64-bit offset into the (zeroed) buffer; the count
// read is not compared: what is missing reads as zero.
ResultRecord ReadAreaAt(const FoundLayoutCheck& c, std::uint64_t offset, std::vector<std::uint8_t>& data, std::uint32_t size,
                        std::int32_t seekCode, std::int32_t readCode, const char* area) {
  std::fill(data.begin(), data.end(), std::uint8_t{0});
  if (SeekMedium(c.ctx, c.os, static_cast<std::int64_t>(offset), nullptr, plat::FILE_BEGIN, c.medium) == plat::FALSE)
    return AreaFailure(seekCode, area, c);
  plat::DWORD got = 0;
  if (ReadMedium(c.ctx, c.os, data.data(), size, &got, nullptr, c.medium) == plat::FALSE)
    return AreaFailure(readCode, area, c);
  return InitResultRecord();
}

// The signature-area checks of an Emax II or Emulator III file system.
ResultRecord CheckEmuLayout(FoundLayoutCheck& c) {
  std::vector<std::uint8_t>& data = c.data;
  const std::uint32_t sigSize = c.sigSize;
  std::int32_t& code = c.code;
  std::uint64_t& declared = c.declared;
  std::uint64_t& formatted = c.formatted;
  std::int32_t ok = 0;
  CheckBlockChecksum(c.ctx, data.data(), nullptr, &ok);
  if (ok != 1) {
    code = kCheckBadChecksum;
    return InitResultRecord();
  }
  ByteReader in(data);
  const std::uint64_t t = in.GetLe32(4);
  const std::uint64_t a = in.GetLe32(8);
  const std::uint64_t cBlock = in.GetLe32(16);
  const std::uint64_t e = in.GetLe32(24);
  const std::uint64_t d = in.GetLe32(32);
  const std::uint64_t n = in.GetLe32(36);
  const std::uint8_t s = in.GetU8(40);
  declared = t >= d ? (t - d) * 512 : 0;
  if (d * 512 >= k4G) {
    code = kCheckDataBeyond4G;
    return InitResultRecord();
  }
  if (t * 512 < d * 512 || n == 0 || s > kMaxSizeCode) {
    code = kCheckInconsistent;
    return InitResultRecord();
  }
  const std::uint64_t cluster = 65536ull << (s > 1 ? s - 1 : 0);
  const std::uint64_t q = (t * 512 - d * 512) / n;
  std::uint64_t p = 1;
  while (p <= q / 2) p *= 2;
  if (p != cluster) {
    code = kCheckInconsistent;
    return InitResultRecord();
  }
  formatted = d * 512 + n * cluster;
  c.sizeFlag = c.mediumSize < formatted ? 1 : 0;

  const std::uint64_t dataStart = d * 512;
  const std::uint64_t alignedA = a * 512 / c.sectorSize * c.sectorSize;
  const std::uint64_t alignedC = cBlock * 512 / c.sectorSize * c.sectorSize;
  const std::uint64_t alignedE = e * 512 / c.sectorSize * c.sectorSize;
  const std::uint64_t mapAt = e * 512 - alignedE;
  if (alignedA >= k4G || alignedC >= k4G || alignedE >= k4G || alignedA >= dataStart || alignedE >= dataStart ||
      alignedA + sigSize >= dataStart || alignedE + sigSize >= dataStart) {
    code = kCheckInconsistent;
    return InitResultRecord();
  }
  ResultRecord r = ReadAreaAt(c, alignedA, data, sigSize, 98, 99, "Signature");
  if (!r.ok()) return r;
  r = ReadAreaAt(c, alignedE, data, sigSize, 100, 101, "Cluster map");
  if (!r.ok()) return r;
  ByteReader map(data);
  if (map.GetU8(mapAt) != 0x00 || map.GetU8(mapAt + 1) != 0x80) code = kCheckBadClusterMap;
  return InitResultRecord();
}

constexpr FoundLayoutCheckOps kSignatureLayoutCheck{.check = HardDiskLayoutCheck::kSignatureLayout,
                                                    .run = CheckEmuLayout};

constexpr const FoundLayoutCheckOps* kFoundLayoutChecks[] = {&kEmaxIMapCheck, &kSignatureLayoutCheck,
                                                            &kEiiFileSystemSizeCheck};

// The check that the family's recognised file system gets: its verdict and
// its declared and formatted sizes. A family without one is consistent.
ResultRecord CheckFoundLayout(FoundLayoutCheck& c, ImageType family) {
  const HardDiskLayoutCheck check = ImageDiskTraitsOf(family).layoutCheck;
  for (const FoundLayoutCheckOps* ops : kFoundLayoutChecks)
    if (ops->check == check) return ops->run(c);
  return InitResultRecord();
}

} // namespace

bool MediumSeekFailed(CallContext& ctx, plat::HANDLE os, MediumHandle* medium, std::uint64_t offset) {
  plat::LONG high = static_cast<plat::LONG>(offset >> 32);
  const plat::DWORD low = SetMediumPointer(ctx, os, static_cast<plat::LONG>(offset & 0xFFFFFFFFu), &high,
                                           plat::FILE_BEGIN, medium);
  return low == 0xFFFFFFFFu && plat::GetLastError() != 0;
}

std::int32_t CheckCodeToReasonCode(std::int32_t checkCode) {
  switch (checkCode) {
  case 0: return 0;
  case 1: return 7;
  case 2: return -1;
  case 3: return 9;
  case 4: return 10;
  case 6: return 13;
  default: return checkCode; // 17 and 100 to 104 keep their number
  }
}

void CheckBlockChecksum(CallContext&, const std::uint8_t* block, std::uint8_t* computed, std::int32_t* ok) {
  std::uint32_t total = 0;
  bool match = false;
  if (block != nullptr) {
    ByteReader in(block, 512);
    for (std::size_t i = 0; i < 510; i += 2) total += in.GetLe16(i);
    match = in.GetU8(510) == (total & 0xFF) && in.GetU8(511) == ((total >> 8) & 0xFF);
  }
  if (computed != nullptr) ByteWriter(computed, 2).PutLe16(0, total);
  if (ok != nullptr) *ok = match ? 1 : 0;
}

ResultRecord ReadHardDiskArea(CallContext& ctx, int passNumber, int objectKind, const HardDiskArea& area,
                              std::int32_t sectorSize, plat::HANDLE osHandle, MediumHandle* medium,
                              const LocationRecord& location, std::uint8_t* buffer) {
  const std::uint32_t offset = area.offset, size = area.size, skip = area.skip;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  const ImageType eiiType = objectKind == kKindHardDisk ? kImageTypeEmuIIHardDisk : kImageTypeEmuIIHardDiskImage;
  std::vector<std::uint8_t> work(size, 0);
  if (HandleMissing(osHandle, medium))
    return MakeResult(2488, 'F',
                      Format("Internal error. Input meta data is missing for reading %s %s. QORV can not continue",
                             words.capNoun.c_str(), words.taggedName.c_str()));
  EiiFileSystemValues values{};
  ResultRecord r = GetEiiFileSystemInfo(ctx, eiiType, &values);
  if (!r.ok()) return r;
  const bool retry = objectKind == kKindHardDisk && passNumber == 1 && sectorSize > 0 &&
                     static_cast<std::uint32_t>(sectorSize) == values[11] && GetEiiImageClassFlag(ctx, kImageTypeEmuIIHardDisk) == 1;

  if (MediumSeekFailed(ctx, osHandle, medium, offset)) {
    r = MakeResult(272, 'E',
                   Format("The file system %s %s %s can not be checked. Reasoncode = %d.%u.%s",
                          words.preposition.c_str(), words.capNoun.c_str(), words.taggedName.c_str(), passNumber,
                          plat::LastErrorReason(), medium->lastResult.text.c_str()));
  } else {
    plat::DWORD got = 0;
    if (ReadMedium(ctx, osHandle, work.data(), size, &got, nullptr, medium) == plat::FALSE)
      r = MakeResult(94, 'E',
                     Format("Problem reading %s %s. Reasoncode is %d.%u.%s", words.noun.c_str(),
                            words.taggedName.c_str(), passNumber, plat::LastErrorReason(),
                            medium->lastResult.text.c_str()));
  }
  if (!r.ok() && retry) {
    // The disk keeps its bad sectors: read around them.
    r = InitResultRecord();
    const auto sector = static_cast<std::uint32_t>(sectorSize);
    const char tag = GetImageTypeLetterTag(ctx, eiiType);
    bool seekNext = true;
    for (std::uint32_t i = 0; i < size / sector; ++i) {
      bool good = !(seekNext && MediumSeekFailed(ctx, osHandle, medium, static_cast<std::uint64_t>(offset) + i * sector));
      if (good) {
        plat::DWORD got = 0;
        good = ReadMedium(ctx, osHandle, work.data() + static_cast<std::size_t>(i) * sector, sector, &got, nullptr,
                          medium) != plat::FALSE &&
               got == sector;
      }
      if (!good) std::fill_n(work.begin() + static_cast<std::ptrdiff_t>(i) * sector, sector, static_cast<std::uint8_t>(tag));
      seekNext = !good;
    }
  }
  if (r.ok() && buffer != nullptr && skip < size) std::copy(work.begin() + skip, work.end(), buffer);
  return r;
}

ResultRecord CheckHardDiskFileSystem(CallContext& ctx, const HardDiskFileSystemCheck& check, plat::HANDLE osHandle,
                                     MediumHandle* medium, const LocationRecord& location,
                                     const HardDiskFileSystemCheckOutputs& outputs) {
  std::int32_t code = kCheckConsistent;
  ImageType family = kImageTypeNotChosen;
  std::int32_t sizeFlag = 0;
  std::uint64_t declared = 0, formatted = 0;
  int objectKind = -2;
  EiiFileSystemMeta meta; // as InitFileSystemInfo leaves it

  auto run = [&]() -> ResultRecord {
    if (HandleMissing(osHandle, medium))
      return MakeResult(2218, 'F',
                        "Internal error. Input data for checking file system is missing or invalid. QORV can not "
                        "continue");
    DetailTextRecord words;
    InitDetailTextRecord(ctx, &words);
    DescribeLocation(ctx, location, &words);
    ResultRecord r = GetImageTypeObjectKind(ctx, check.imageType, objectKind);
    if (!r.ok()) return r;
    const bool raw = objectKind == kKindHardDisk;
    if (raw && check.sectorSize <= 0)
      return MakeResult(2220, 'E',
                        Format("The sector size of %s %s is not supported by QORV. Reasoncode is %d",
                               words.nounRef.c_str(), words.taggedName.c_str(), check.sectorSize));
    const std::uint64_t sector = raw ? static_cast<std::uint64_t>(check.sectorSize) : 1;
    const ImageType eiiType = raw ? kImageTypeEmuIIHardDisk : kImageTypeEmuIIHardDiskImage;
    EiiFileSystemValues values{};
    r = GetEiiFileSystemInfo(ctx, eiiType, &values);
    if (!r.ok()) return r;
    std::uint32_t eiiStart = 0, eiiSize = 0, eiiSkip = 0;
    r = GetEiiFileSystemArea(ctx, eiiType, 1, static_cast<std::int64_t>(sector), &eiiStart, &eiiSize, &eiiSkip);
    if (!r.ok()) return r;
    auto sigSize = static_cast<std::uint32_t>((kSignatureAreaSize + sector - 1) / sector * sector);
    // Room for the Emulator II area is taken only when its pass comes: the
    // signature settles most disks, and the bytes past it read as zero.
    std::vector<std::uint8_t> data(sigSize, 0);
    const ImageType required = RequiredFamily(check.imageType);
    if (required < 0)
      return MakeResult(2219, 'F',
                        Format("Internal error. The input %s %s is not a sampler hard disk or hard disk image. "
                               "Reasoncode is %d. QORV can not continue",
                               words.noun.c_str(), words.taggedName.c_str(), check.imageType.value()));
    std::vector<std::int32_t> cylinderFlags;
    std::vector<std::uint8_t> cylinderBlocks;
    const bool eiiImage = ImageDiskTraitsOf(check.imageType).layoutCheck == HardDiskLayoutCheck::kEmuIIFileSystem;
    if (eiiImage) {
      cylinderFlags.assign(12, 0);
      cylinderBlocks.assign(12 * 512, 0xFF);
    }

    bool settled = false;
    for (int pass = 0; pass < 2 && !settled; ++pass) {
      const std::uint64_t offset = pass == 0 ? 0 : eiiStart;
      const std::uint32_t size = pass == 0 ? sigSize : eiiSize;
      const std::uint32_t skip = pass == 0 ? 0 : eiiSkip;
      code = kCheckConsistent;
      if (offset + size > static_cast<std::uint64_t>(std::max<std::int64_t>(check.mediumSize, 0))) {
        code = kCheckNoFileSystem;
        continue;
      }
      data.assign(std::max<std::size_t>(data.size(), size), 0);
      r = ReadHardDiskArea(ctx, pass, objectKind,
                           {.offset = static_cast<std::uint32_t>(offset), .size = size, .skip = skip},
                           check.sectorSize, osHandle, medium, location, data.data());
      if (!r.ok()) return r;
      if (pass == 0) {
        ByteReader in(data);
        const std::string signature = in.GetText(0, 4);
        if (signature == "EMX2") family = kImageTypeEmaxIIHardDiskImage;
        else if (signature == "EMU3") family = kImageTypeEmuIIIHardDiskImage;
        else if (signature.compare(0, 3, "EMX") == 0) family = kImageTypeEmaxIHardDiskImage;
        else code = kCheckNoFileSystem;
      } else {
        if (objectKind == kKindHardDiskImage && eiiImage) {
          std::fill(cylinderFlags.begin(), cylinderFlags.end(), 0);
          std::fill(cylinderBlocks.begin(), cylinderBlocks.end(), std::uint8_t{0xFF});
          LocationRecord typed = location;
          typed.imageType = check.imageType;
          r = ReadAdditionalCylinderBlocks(ctx, typed, static_cast<std::uint64_t>(std::max<std::int64_t>(check.mediumSize, 0)),
                                           osHandle, medium, cylinderFlags.data(), cylinderBlocks.data());
          if (!r.ok()) return r;
        }
        std::vector<std::uint8_t> work(values[1], 0);
        std::int32_t found = 0, detection = 0;
        r = DetectEiiFileSystem(ctx, location,
                                {.imageType = eiiType,
                                 .geometry = &check.geometry,
                                 .data = data.data(),
                                 // Whole sectors were read; the area ends within the last one.
                                 .length = std::min<std::size_t>(size - skip, GetEiiImageClassFlag(ctx, eiiType) == 1
                                                                                  ? values[16]
                                                                                  : values[1]),
                                 .cylinderFlags = cylinderFlags.empty() ? nullptr : cylinderFlags.data(),
                                 .cylinderBlocks = cylinderBlocks.empty() ? nullptr : cylinderBlocks.data()},
                                {.metaArea = work.data(), .meta = &meta, .found = &found, .status = &detection});
        if (!r.ok()) return r;
        if (found == 1) {
          family = kImageTypeEmuIIHardDiskImage;
        } else {
          code = GroupDetectionCode(detection);
          if (code != kCheckNoFileSystem) family = kImageTypeEmuIIHardDiskImage;
        }
      }
      settled = Settles(code);
    }
    if (!settled) code = kCheckNoFileSystem;
    if (code == kCheckConsistent && check.requireSameFamily == 1 && family != required) code = kCheckNoFileSystem;
    if (code != kCheckConsistent) return InitResultRecord();

    const auto mediumSize = static_cast<std::uint64_t>(std::max<std::int64_t>(check.mediumSize, 0));
    FoundLayoutCheck c{ctx,        osHandle, medium, words,    sector,   data,     sigSize,
                       mediumSize, meta,     code,   sizeFlag, declared, formatted};
    return CheckFoundLayout(c, family);
  };

  const ResultRecord r = run();
  if (code != kCheckConsistent || !r.ok()) declared = formatted = 0;
  if (outputs.checkCode != nullptr) *outputs.checkCode = code;
  if (outputs.reasonCode != nullptr) *outputs.reasonCode = CheckCodeToReasonCode(code);
  if (outputs.detectedType != nullptr)
    *outputs.detectedType = objectKind == kKindHardDisk ? DiskTypeOfFamily(family) : family;
  if (outputs.sizeFlag != nullptr) *outputs.sizeFlag = sizeFlag;
  if (outputs.declaredSize != nullptr) *outputs.declaredSize = static_cast<std::int64_t>(declared);
  if (outputs.formattedSize != nullptr) *outputs.formattedSize = static_cast<std::int64_t>(formatted);
  if (outputs.fileSystemMeta != nullptr) {
    // Assigned directly: the record is large, a conditional would copy it first.
    if (ImageDiskTraitsOf(family).layoutCheck == HardDiskLayoutCheck::kEmuIIFileSystem) *outputs.fileSystemMeta = meta;
    else *outputs.fileSystemMeta = EiiFileSystemMeta{};
  }
  return r;
}

} // namespace qorv
