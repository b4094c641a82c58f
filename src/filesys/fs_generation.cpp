#include "filesys/fs_generation.h"
#include "filesys/akai/akai_volume_services.h"

#include <algorithm>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/text_utils.h"
#include "catalogue/type_checks.h"
#include "filesys/fs_check.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_preset_banks.h"
#include "filesys/emu2/emu2_fs_transfer.h"
#include "filesys/neighbour_services.h"
#include "records/bank_record.h"
#include "records/disk_index.h"
#include "records/os_info.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/safe_replace.h"
#include "records/partition_records.h"
#include "base/progress_sink.h"

namespace qorv {

namespace {

constexpr plat::DWORD kFileWriteShareMode = 1;

template <class T> void PutOutput(T* out, T value) {
  if (out != nullptr) *out = value;
}

std::uint64_t RoundUpToUnit(std::uint64_t v, std::uint64_t unit) { return unit == 0 ? v : (v + unit - 1) / unit * unit; }

// The header area of an Emax II or Emulator III family file system.
void BuildHardDiskHeader(CallContext& ctx, ImageType imageType, const FileSystemGeometry& g,
                         std::span<std::uint8_t> area) {
  ByteWriter out(area);
  out.PutText(0, 4, imageType == kImageTypeEmaxIIHardDiskImage ? "EMX2" : "EMU3");
  out.PutLe32(4, static_cast<std::uint32_t>(g.totalSectors));
  out.PutLe32(8, g.nameTableStart);
  out.PutLe32(12, g.nameTableSize);
  out.PutLe32(16, g.bankIndexStart);
  out.PutLe32(20, g.bankIndexSize);
  out.PutLe32(24, g.clusterMapStart);
  out.PutLe32(28, g.clusterMapSize);
  out.PutLe32(32, g.dataStart);
  out.PutLe32(36, g.clusterCount);
  out.PutU8(40, static_cast<std::uint32_t>(g.clusterSizeCode));
  out.PutU8(41, 0x01);
  out.PutLe32(42, g.esiAttributes == 1 ? 0x08000000u : static_cast<std::uint32_t>(g.physicalSectors));
  out.PutLe16(50, g.revision);
  if (area.size() >= 512) {
    std::uint8_t sum[2] = {0, 0};
    CheckBlockChecksum(ctx, area.data(), sum, nullptr);
    out.PutU8(510, sum[0]);
    out.PutU8(511, sum[1]);
  }

  out.PutLe32(512, g.nextBankIndexSector);
  const std::size_t mapStart = std::size_t{g.clusterMapStart} * 512;
  out.Fill(516, mapStart - 516, 0x80);

  const std::size_t nameStart = std::size_t{g.nameTableStart} * 512;
  out.PutLe16(mapStart, 0x8000);
  for (std::size_t e = std::size_t{g.clusterCount} + 1; mapStart + 2 * e < nameStart; ++e)
    out.PutLe16(mapStart + 2 * e, 0x8000);
  for (const OsReservation& res : g.reservations)
    for (std::uint32_t i = 0; i < res.clusters; ++i) {
      const std::uint32_t c = res.fixedStart + i;
      out.PutLe16(mapStart + 2 * std::size_t{c}, i + 1 < res.clusters ? c + 1 : 0x7FFF);
    }

  out.PutText(nameStart, 16, g.esiAttributes == 1 ? "Default Folder  " : "Designed by K&T.");
  out.PutU8(nameStart + 17, 0x40);
  out.PutLe16(nameStart + 18, g.nextBankIndexSector - 1);
  const std::size_t indexStart = std::size_t{g.bankIndexStart} * 512;
  out.Fill(nameStart + 20, indexStart - (nameStart + 20), 0xFF);

  std::size_t at = indexStart;
  for (const OsReservation& res : g.reservations) {
    out.PutText(at, 16, res.name);
    out.PutU8(at + 17, static_cast<std::uint32_t>(res.code) & 0xFF);
    out.PutLe16(at + 18, res.fixedStart);
    out.PutLe16(at + 20, res.clusters);
    out.PutLe16(at + 22, (res.bytesInLastCluster + 511) / 512);
    out.PutLe16(at + 24, res.bytesInLastCluster % 512 == 0 ? 512 : res.bytesInLastCluster % 512);
    out.PutU8(at + 26, res.state);
    at += 32;
  }
  const std::size_t end = std::size_t{g.dataStart} * 512;
  if (end > indexStart + 512) out.Fill(indexStart + 512, end - (indexStart + 512), 0x42);
}

void BuildEmaxIHeader(std::span<std::uint8_t> area) {
  ByteWriter out(area);
  out.PutText(0, 12, "QORVfieldkit");
  out.PutU8(512, 0x01);
  out.PutText(1024, 6, "Floppy");
  for (std::size_t i = 0; i < 35; ++i) out.PutText(1037 + 13 * i, 13, std::string(12, ' '));
}

ResultRecord MediumFailure(std::int32_t code, const char* verb, const DetailTextRecord& w, const MediumHandle& m) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. Reasoncode is %u.%s", verb, w.mediumNoun.c_str(),
                           w.taggedShortName.c_str(), static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                           m.lastResult.text.c_str()));
}

} // namespace

ResultRecord GenerateFileSystem(CallContext& ctx, const FileSystemGenerationRequest& req,
                                const FileSystemGenerationOutputs& outputs) {
  ResultRecord r = InitResultRecord();
  int mode = req.mode;
  const bool copyCase = mode == kGenerateCopyImage;
  if (copyCase) mode = kGenerateCreateImage;
  const bool sizes = mode == kGenerateCreateImage || mode == kGenerateMeasure || mode == kGenerateBuildHeader;

  // Outputs start from their initial values.
  PutOutput(outputs.modelCount, 0);
  if (outputs.groupCounts != nullptr) outputs.groupCounts->fill(0);
  if (outputs.groupStarts != nullptr) outputs.groupStarts->fill(0);
  if (outputs.groupSamplerTypes != nullptr) outputs.groupSamplerTypes->fill(-2);
  PutOutput(outputs.groupCount, 0);
  PutOutput(outputs.selection, 0);
  if (sizes) {
    PutOutput(outputs.fileSystemBytes, std::uint64_t{0});
    PutOutput(outputs.unit, 0);
    PutOutput(outputs.headerBufferSize, 0);
    PutOutput(outputs.physicalBytes, std::uint64_t{0});
    PutOutput(outputs.mediumClass, -2);
    PutOutput(outputs.nominalSize, 0);
    PutOutput(outputs.bankSlots, 0);
  }

  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = req.location.imageType;
  medium.addressScheme = req.location.addressScheme;
  const std::uint64_t knownSize = req.mediumSize != nullptr ? *req.mediumSize : 0;
  const std::uint8_t fill = static_cast<std::uint8_t>(GetImageTypeLetterTag(ctx, req.location.imageType));
  DetailTextRecord w;
  DescribeLocation(ctx, req.location, &w);
  const bool partition = req.location.addressScheme.partitioned == kMarkerYes;
  const ImageType type = req.location.imageType;
  const bool akai = IsAkaiFloppyImageType(type);

  // Only these are generated; any other type would get the Emax-I layout.
  if (mode != kGenerateListModels && type != kImageTypeEmaxIIHardDiskImage && type != kImageTypeEmaxIHardDiskImage &&
      type != kImageTypeEmuIIIHardDiskImage && type != kImageTypeEmuIIHardDiskImage && !akai)
    return MakeResult(2242, 'F',
                      Format("Internal error. Requested image type not supported. Reason code is %d. QORV can not "
                             "continue.",
                             type));

  FileSystemGeometry g;
  r = ComputeFileSystemGeometry(ctx, type, req.variantFlag, req.eiiOption, req.diskImageType, req.sizeCode,
                                req.requestedSize, req.physicalConfiguration, partition ? 1 : 0, copyCase ? 1 : 0,
                                sizes ? 1 : 0, req.location, &g);
  if (!r.ok()) return r;
  PutOutput(outputs.modelCount, g.modelCount);
  if (outputs.groupCounts != nullptr) *outputs.groupCounts = g.groupCounts;
  if (outputs.groupStarts != nullptr) *outputs.groupStarts = g.groupStarts;
  if (outputs.groupSamplerTypes != nullptr) *outputs.groupSamplerTypes = g.groupSamplerTypes;
  PutOutput(outputs.groupCount, g.groupCount);
  PutOutput(outputs.selection, g.selection);

  int kind = 0;
  r = GetImageTypeObjectKind(ctx, type, kind);
  if (!r.ok()) return r;
  if (kind == kKindFloppyDisk || kind == kKindHardDisk)
    return MakeResult(2242, 'F',
                      Format("Internal error. Requested image type not supported. Reason code is %d. QORV can not "
                             "continue.",
                             type));

  const std::uint32_t unit = static_cast<std::uint32_t>(std::max(g.headerUnit, 1));
  std::uint32_t headerBufferSize = 0;
  if (akai) headerBufferSize = g.akaiHeaderSize;
  else if (g.headerLength >= unit) headerBufferSize = static_cast<std::uint32_t>(RoundUpToUnit(g.headerLength, unit));
  else headerBufferSize = unit;
  int writeShare = req.progressShare;
  if (type == kImageTypeEmuIIHardDiskImage)
    writeShare = partition ? 0 : copyCase ? req.progressShare : req.progressShare * 2 / 3;

  if (sizes) {
    PutOutput(outputs.fileSystemBytes, g.totalSectors * 512);
    PutOutput(outputs.unit, g.headerUnit);
    PutOutput(outputs.headerBufferSize, static_cast<std::int32_t>(headerBufferSize));
    PutOutput(outputs.physicalBytes, g.physicalSectors * 512);
    PutOutput(outputs.mediumClass, g.mediumClass);
    PutOutput(outputs.nominalSize, g.nominalSize);
    PutOutput(outputs.bankSlots, g.bankSlots);
  }
  if (mode != kGenerateCreateImage && mode != kGenerateBuildHeader) {
    PutOutput(outputs.physicalConfiguration, g.physicalConfiguration);
    PutOutput(outputs.fileSystemMeta, g.fileSystemMeta);
    return r;
  }

  // The header area, in the caller's buffer or in one of its own.
  std::vector<std::uint8_t> own;
  std::span<std::uint8_t> header;
  if (!req.buffer.empty()) {
    if (req.buffer.size() < headerBufferSize)
      return MakeResult(1967, 'F',
                        Format("Internal error. Missing memory buffer for image type %d. QORV can not continue.", type));
    std::fill(req.buffer.begin(), req.buffer.begin() + headerBufferSize, std::uint8_t{0});
    header = req.buffer.first(
        std::max<std::size_t>(headerBufferSize, std::min<std::size_t>(req.buffer.size(), g.headerLength)));
  } else {
    own.assign(std::max<std::size_t>(g.headerLength, headerBufferSize), 0);
    header = own;
  }
  std::size_t generated = g.headerLength;
  std::vector<std::uint8_t> cylinder;
  if (type == kImageTypeEmaxIIHardDiskImage || type == kImageTypeEmuIIIHardDiskImage) {
    BuildHardDiskHeader(ctx, type, g, header.first(g.headerLength));
  } else if (akai) {
    const std::string name = FitTextToWidth(ctx, req.volumeName != nullptr ? req.volumeName : "NOT NAMED", 12, 0, 1);
    r = CallInitAkaiVolume(ctx, 1, req.location, req.sizeCode == 0 ? 0 : 1, name, nullptr, header.first(g.akaiHeaderSize));
    if (!r.ok()) return r;
    generated = g.akaiHeaderSize;
  } else if (type == kImageTypeEmuIIHardDiskImage) {
    if (g.additionalCylinder == 1 && !partition) cylinder.assign(g.additionalCylinderSize, 0);
    const int second = mode == kGenerateCreateImage ? (copyCase ? 0 : 1) : req.variantFlag;
    r = BuildEiiFileSystemFromConfig(ctx,
                                     {.buffersFlag = 1, .bankMode = second, .additionalCylinder = g.additionalCylinder,
                                      .preferenceFlag = req.eiiOption == 1 ? 1 : 0, .bankCount = g.bankSlots},
                                     g.physicalConfiguration, &g.fileSystemMeta,
                                     header.subspan(std::min<std::size_t>(g.headerOffset, header.size())), cylinder);
    if (!r.ok()) return r;
  } else {
    BuildEmaxIHeader(header.first(g.headerLength));
  }
  if (mode == kGenerateBuildHeader) {
    PutOutput(outputs.physicalConfiguration, g.physicalConfiguration);
    PutOutput(outputs.fileSystemMeta, g.fileSystemMeta);
    return r;
  }

  // Creating the image file.
  if (knownSize > 0 && knownSize < g.headerLength)
    return MakeResult(2468, 'E',
                      Format("It's not possible to write a file system to %s %s, because the %s is too small",
                             w.mediumNoun.c_str(), w.taggedShortName.c_str(), w.mediumNoun.c_str()));
  // Bytes of a pre-filled image file.
  const auto preFillTotal = [&]() {
    std::uint64_t data = std::uint64_t{g.clusterSize} * g.clusterCount;
    std::uint64_t head = g.headerLength;
    if (akai) data = g.akaiVolumeSize - g.headerLength;
    else if (type == kImageTypeEmuIIHardDiskImage)
      head = g.clusterSize == 0 ? g.dataStart * 512ull : g.dataStart * 512ull / g.clusterSize * g.clusterSize;
    std::uint64_t total = RoundUpToUnit(data + head, g.writeGranularity);
    if (knownSize > 0 && total > knownSize) total = knownSize / g.writeGranularity * g.writeGranularity;
    // The Emax-I image keeps its fixed size, which is no multiple of 2048.
    if (g.writeGranularity % 2048 == 0) total = RoundUpToUnit(total, 2048);
    return total;
  };
  if (!partition && type != kImageTypeEmuIIHardDiskImage) {
    // A new image file takes the place of an existing one only when it is
    // complete: a failure (a host disk that runs full) leaves the old file.
    const std::uint64_t total = preFillTotal();
    const std::uint64_t block = g.imageWriteBlock;
    const std::uint64_t blocks = (total + block - 1) / block;
    if (req.progressOn != 0)
      BeginProgressStep(ctx, req.progressLevel, req.progressStep + 1, static_cast<double>(blocks), req.progressShare);
    plat::FileReplacement out;
    if (out.Open(req.location.fullPath) == plat::FALSE) return MediumFailure(562, "opening", w, medium);
    std::vector<std::uint8_t> area(g.headerLength, fill);
    std::copy_n(header.begin(), std::min(generated, area.size()), area.begin());
    if (out.Write(area.data(), area.size()) == plat::FALSE) return MediumFailure(563, "writing", w, medium);
    const std::uint64_t rest = total > area.size() ? total - area.size() : 0;
    const std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(block, std::max<std::uint64_t>(rest, 1))),
                                          fill);
    for (std::uint64_t at = 0, b = 0; at < rest; at += block, ++b) {
      const std::uint64_t n = std::min(block, rest - at);
      if (out.Write(chunk.data(), static_cast<std::size_t>(n)) == plat::FALSE)
        return MediumFailure(564, "writing", w, medium);
      if (req.progressOn != 0)
        AdvanceProgress(ctx, 0, req.progressLevel, req.progressStep + 1, static_cast<double>(b + 1));
    }
    if (out.Commit(nullptr) == plat::FALSE) return MediumFailure(2083, "closing", w, medium);
    if (req.progressOn != 0)
      AdvanceProgress(ctx, 0, req.progressLevel, req.progressStep + 1, static_cast<double>(blocks));
    PutOutput(outputs.physicalConfiguration, g.physicalConfiguration);
    PutOutput(outputs.fileSystemMeta, g.fileSystemMeta);
    return r;
  }

  // A new Emulator II image is built beside an existing file, preset banks
  // and all, and takes its place only when complete; a partition is written
  // where it lies.
  plat::FileReplacement replacement;
  LocationRecord place = req.location;
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  if (!partition) {
    if (replacement.Open(req.location.fullPath) == plat::FALSE) return MediumFailure(562, "opening", w, medium);
    os = replacement.handle();
    place.fullPath = replacement.temporary();
  } else {
    os = OpenMedium(ctx, req.location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, kFileWriteShareMode, nullptr,
                    plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
    if (os == plat::INVALID_HANDLE_VALUE) return MediumFailure(562, "opening", w, medium);
  }

  const auto write = [&](const std::uint8_t* data, std::size_t n) {
    plat::DWORD done = 0;
    return WriteMedium(ctx, os, data, static_cast<plat::DWORD>(n), &done, nullptr, &medium) != plat::FALSE &&
           done == n;
  };
  std::uint64_t total = 0;
  if (!partition) {
    total = preFillTotal();
    const std::uint64_t block = g.imageWriteBlock;
    const std::uint64_t blocks = (total + block - 1) / block;
    const bool eiiPresets = type == kImageTypeEmuIIHardDiskImage && !copyCase;
    if (req.progressOn != 0)
      BeginProgressStep(ctx, req.progressLevel, req.progressStep + 1,
                        static_cast<double>(eiiPresets ? blocks * 3 / 2 : blocks), req.progressShare);
    const std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(block, total)), fill);
    for (std::uint64_t b = 0; b < blocks && r.ok(); ++b) {
      const std::uint64_t n = std::min(block, total - b * block);
      if (!write(chunk.data(), static_cast<std::size_t>(n))) r = MediumFailure(564, "writing", w, medium);
      else if (req.progressOn != 0)
        AdvanceProgress(ctx, 0, req.progressLevel, req.progressStep + 1, static_cast<double>(b + 1));
    }
    if (r.ok() && SeekMedium(ctx, os, 0, nullptr, plat::FILE_BEGIN, &medium) == plat::FALSE)
      r = MediumFailure(2486, "writing", w, medium);
  } else if (req.progressOn != 0) {
    BeginProgressStep(ctx, req.progressLevel, req.progressStep + 1, req.progressShare, req.progressShare);
    AdvanceProgress(ctx, 0, req.progressLevel, req.progressStep + 1, writeShare);
  }

  if (r.ok()) {
    if (type == kImageTypeEmuIIHardDiskImage) {
      r = TransferEiiFileSystem(ctx, {.direction = 1, .part = 2, .badSectorSource = 1}, req.location, os, &medium,
                                g.fileSystemMeta, header.first(g.headerLength));
    } else {
      std::vector<std::uint8_t> area(g.headerLength, fill);
      std::copy_n(header.begin(), std::min(generated, area.size()), area.begin());
      if (!write(area.data(), area.size())) r = MediumFailure(563, "writing", w, medium);
    }
  }
  if (r.ok() && type == kImageTypeEmuIIHardDiskImage && !cylinder.empty()) {
    const std::uint64_t bytes = total > g.additionalCylinderOffset ? total - g.additionalCylinderOffset : 0;
    if (bytes >= (1ull << 32)) {
      r = MakeResult(2487, 'E', Format("Problem writing additional cylinder %s %s %s. The size of the cylinder is too large.",
                                       w.preposition.c_str(), w.mediumNoun.c_str(), w.taggedShortName.c_str()));
    } else {
      std::vector<std::uint8_t> tail(static_cast<std::size_t>(bytes), 0);
      std::copy_n(cylinder.begin(), std::min(cylinder.size(), tail.size()), tail.begin());
      if (SeekMedium(ctx, os, static_cast<std::int64_t>(g.additionalCylinderOffset), nullptr, plat::FILE_BEGIN,
                     &medium) == plat::FALSE)
        r = MediumFailure(2465, "writing", w, medium);
      else if (!write(tail.data(), tail.size()))
        r = MediumFailure(2466, "writing", w, medium);
    }
  }
  if (partition) {
    if (CloseMedium(ctx, os, &medium) == plat::FALSE)
      AppendSecondaryFailure(r, MediumFailure(2083, "closing", w, medium));
  } else if (r.ok() && replacement.Keep() == plat::FALSE) {
    r = MediumFailure(2083, "closing", w, medium);
  }
  if (!r.ok()) return r;

  if (type == kImageTypeEmuIIHardDiskImage && !copyCase) {
    int after = 0;
    r = AddInitPresetBanks(ctx, place, g.bankSlots, g.physicalConfiguration, nullptr,
                           {.reinitOnly = 1, .progressTotal = req.progressShare - writeShare,
                            .progressStart = req.progressStart + writeShare, .progressFlag = req.progressOn,
                            .progressLevel = req.progressLevel, .progressStep = req.progressStep + 1},
                           &after, nullptr);
    if (!r.ok()) return r;
    std::vector<std::uint8_t> again(g.headerLength, 0);
    r = BuildEiiFileSystemFromConfig(
        ctx,
        {.buffersFlag = 1, .bankMode = 0, .additionalCylinder = g.additionalCylinder,
         .preferenceFlag = req.eiiOption == 1 ? 1 : 0, .bankCount = g.bankSlots},
        g.physicalConfiguration, &g.fileSystemMeta, std::span<std::uint8_t>(again).subspan(std::min<std::size_t>(g.headerOffset, again.size())),
        {});
    if (!r.ok()) return r;
    MediumHandle reopened;
    InitMediumHandle(ctx, &reopened);
    reopened.imageType = type;
    reopened.addressScheme = req.location.addressScheme;
    const plat::HANDLE os2 =
        OpenMedium(ctx, place.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, kFileWriteShareMode, nullptr,
                   plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &reopened);
    if (os2 == plat::INVALID_HANDLE_VALUE) return MediumFailure(562, "opening", w, reopened);
    r = TransferEiiFileSystem(ctx, {.direction = 1, .part = 2, .badSectorSource = 1}, place, os2, &reopened,
                              g.fileSystemMeta, again);
    if (CloseMedium(ctx, os2, &reopened) == plat::FALSE)
      AppendSecondaryFailure(r, MediumFailure(2083, "closing", w, reopened));
    if (!r.ok()) return r;
  }
  if (!partition && replacement.Commit(nullptr) == plat::FALSE) return MediumFailure(2083, "closing", w, medium);
  if (req.progressOn != 0)
    AdvanceProgress(ctx, 0, req.progressLevel, req.progressStep + 1,
                    partition ? req.progressShare
                              : static_cast<double>((total + g.imageWriteBlock - 1) / g.imageWriteBlock));
  PutOutput(outputs.physicalConfiguration, g.physicalConfiguration);
  PutOutput(outputs.fileSystemMeta, g.fileSystemMeta);
  return r;
}

} // namespace qorv
