#include "filesys/index_summary.h"
#include "catalogue/sampler_types.h"
#include "filesys/akai/akai_volume_services.h"

#include <array>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/index_layouts.h"
#include "filesys/emu2/emu2_clusters.h"
#include "filesys/emu2/emu2_sectors.h"
#include "filesys/medium_reading.h"
#include "media/open_location.h"

namespace qorv {

namespace {

constexpr std::uint32_t kFloppySize = 819200;

// Own code of the checks of sector 0 of a hard disk.
constexpr std::int32_t kBadLayoutCode = 4701;

// Types whose summary needs bytes of the medium even when its size is known.
bool NeedsReading(const IndexLayoutTraits& row) {
  return row.modelOnMedium || row.layout == IndexLayout::kStoredMap || row.layout == IndexLayout::kEmaxIDisk;
}

// The whole medium behind an optional header is one cluster.
void SetSingleCluster(DiskIndexData& d, std::uint64_t size, std::uint32_t header, std::uint32_t osArea,
                      std::int32_t slots) {
  // A file shorter than its header holds no data (rather than a wrapped size).
  const std::uint64_t data = size > header ? size - header : 0;
  d.dataSizeLow = static_cast<std::uint32_t>(data);
  d.dataSizeHigh = static_cast<std::uint32_t>(data >> 32);
  d.dataStart = header;
  d.clusterSize = static_cast<std::uint32_t>(data);
  d.clusterCount = 1;
  d.osAreaSize = osArea;
  d.bankSlots = slots;
}

struct Reading {
  CallContext& ctx;
  const LocationRecord& location;
  const DetailTextRecord& words;
  plat::HANDLE os;
  MediumHandle& medium;
  std::uint32_t reportedSectorSize; // by the opening of a raw disk, 0 when not asked
};

// The model byte of an Emax bank at `position` + `offset`: 0xAC Emax-I, else
// Emax II.
ResultRecord ReadEmaxModel(Reading& in, std::uint64_t position, std::uint32_t offset,
                           std::int32_t seekCode, std::int32_t readCode, std::uint8_t& model) {
  std::array<std::uint8_t, 512> block{};
  const ReadAt got = ReadMediumAt(in.ctx, in.os, &in.medium, position, block);
  if (got == ReadAt::SeekFailed)
    return IndexMediumFailure(seekCode, MediumStep::Initialize, in.words, in.medium);
  if (got == ReadAt::ReadFailed)
    return IndexMediumFailure(readCode, MediumStep::ReadType, in.words, in.medium);
  ByteReader bytes(block.data(), block.size());
  model = bytes.GetU8(offset) == kEmaxIMark ? kModelEmaxI : kModelEmaxII;
  return InitResultRecord();
}

ResultRecord LayoutFailure(const DetailTextRecord& words, int reason) {
  return FileSystemLayoutFailure(words, reason);
}

// Sector 0 of an Emax II or Emulator III hard disk. Every value that later
// sizes a buffer or bounds a walk is checked here, once.
ResultRecord DecodeHardDiskHeader(Reading& in, std::uint32_t sectorSize, DiskIndexData& d) {
  std::vector<std::uint8_t> sector(std::max<std::uint32_t>(sectorSize, 512));
  if (ReadMediumAt(in.ctx, in.os, &in.medium, 0, sector) != ReadAt::Done)
    return IndexMediumFailure(18, MediumStep::ReadType, in.words, in.medium);
  ByteReader b(sector);
  const std::string signature = b.GetText(0, 4);
  d.mediumModel = signature == "EMX2" ? kModelEmaxII : signature == "EMU3" ? kModelEmuIII : kModelEmaxI;
  const std::uint64_t total = b.GetLe32(4);
  const std::uint64_t nameTable = b.GetLe32(8);
  const std::uint64_t bankIndex = b.GetLe32(16);
  const std::uint64_t clusterMap = b.GetLe32(24);
  const std::uint64_t dataSector = b.GetLe32(32);
  const std::uint32_t clusters = b.GetLe32(36);
  const std::uint8_t sizeCode = b.GetU8(40);
  if (dataSector * 512 > 0xFFFFFFFFull)
    return MakeResult(1741, 'E',
                      Format("The logical formatted size of %s %s is too large and not supported by QORV.",
                             in.words.noun.c_str(), in.words.taggedName.c_str()));
  if (sizeCode > 8) return LayoutFailure(in.words, 1);
  if (clusters == 0 || clusters > kMaxMapClusters) return LayoutFailure(in.words, 2);
  if (clusterMap < 1 || clusterMap >= nameTable || nameTable >= bankIndex || bankIndex >= dataSector)
    return LayoutFailure(in.words, 3);
  if (2ull * clusters + 2 > (nameTable - clusterMap) * 512) return LayoutFailure(in.words, 4);
  if (total < dataSector) return LayoutFailure(in.words, 5);
  if (dataSector * 512 > d.mediumSize) return LayoutFailure(in.words, 6);
  // The name table names bank-index sectors in 16 bits: an index, and so the
  // data area behind it, can begin no later than sector 65536.
  if (dataSector > kMaxIndexSectors) return LayoutFailure(in.words, 7);

  const std::uint64_t dataSize = (total - dataSector) * 512;
  d.dataSizeLow = static_cast<std::uint32_t>(dataSize);
  d.dataSizeHigh = static_cast<std::uint32_t>(dataSize >> 32);
  d.nameTableStart = static_cast<std::uint32_t>(nameTable * 512);
  d.bankIndexStart = static_cast<std::uint32_t>(bankIndex * 512);
  d.clusterMapStart = static_cast<std::uint32_t>(clusterMap * 512);
  d.dataStart = static_cast<std::uint32_t>(dataSector * 512);
  d.clusterSize = 65536u << (sizeCode > 1 ? sizeCode - 1 : 0);
  d.clusterCount = clusters;
  d.osAreaSize = d.mediumModel == kModelEmuIII ? 2 * d.clusterSize : d.clusterSize;
  d.bankSlots = 100;
  return InitResultRecord();
}

ResultRecord FillEmaxIDisk(Reading& in, std::uint32_t sectorSize, DiskIndexData& d) {
  std::vector<std::uint8_t> sector(std::max<std::uint32_t>(sectorSize, 512));
  if (ReadMediumAt(in.ctx, in.os, &in.medium, 0, sector) != ReadAt::Done)
    return IndexMediumFailure(355, MediumStep::ReadType, in.words, in.medium);
  ByteReader b(sector);
  d.mediumModel = b.GetText(0, 4) == "EMX2" ? kModelEmaxII : kModelEmaxI;
  d.dataSizeLow = kEmaxIDiskSize;
  d.nameTableStart = 512;
  d.bankIndexStart = 1024;
  d.clusterMapStart = 0;
  d.clusterSize = kEmaxIClusterSize;
  d.clusterCount = kEmaxIClusters;
  d.dataStart = kEmaxIDataStart;
  d.osAreaSize = kEmaxOsArea;
  d.bankSlots = 35;
  return InitResultRecord();
}

ResultRecord FillEiiDisk(Reading& in, EiiFileSystemMeta* given, int eiiMode, DiskIndexData& d) {
  EiiFileSystemMeta record;
  InitFileSystemInfo(in.ctx, &record);
  std::uint64_t formatted = 0;
  ResultRecord r = InitResultRecord();
  if (eiiMode == 2) {
    record = *given;
    r = DeriveFormattedSize(in.ctx, 0, 0, record, d.mediumSize, &formatted, nullptr);
    if (!r.ok()) return r;
  } else {
    std::int32_t validity = 0;
    r = ReadSamplerFileSystem(in.ctx, in.location, {.openMode = 2, .handle = in.os, .medium = &in.medium},
                              {.meta = &record, .status = &validity, .formattedSize = &formatted});
    if (!r.ok()) return r;
    if (validity != 1)
      return MakeResult(2364, 'E',
                        Format("The file system of %s %s is invalid. Reasoncode is %d",
                               in.words.noun.c_str(), in.words.taggedName.c_str(), validity));
  }
  EiiFileSystemValues values{};
  r = DerivePhysicalFileSystemValues(in.ctx, 0, in.location.imageType, &in.location, record, &values);
  if (!r.ok()) return r;
  r = EncodeEiiFileSystemMeta(in.ctx, record, &d.eiiSystemBlock);
  if (!r.ok()) return r;
  d.mediumModel = kModelEmuII;
  d.dataSizeLow = static_cast<std::uint32_t>(formatted);
  d.dataSizeHigh = static_cast<std::uint32_t>(formatted >> 32);
  // Cluster 1 starts with the operating system; the meta area, the bank
  // index and the bank entries are the three areas.
  d.dataStart = values[2];
  d.osAreaSize = values[4];
  d.clusterMapStart = values[0];
  d.nameTableStart = values[8];
  d.bankIndexStart = values[9];
  d.clusterSize = values[11];
  d.clusterCount = values[11] == 0 ? 0 : static_cast<std::uint32_t>(formatted / values[11]);
  d.bankSlots = record.SlotCount;
  d.bankSlotsSecond = record.UsedBankCount;
  if (eiiMode == 1) *given = record;
  return r;
}

// The values of a medium that is one cluster, from its row; reads the model
// of an Emax medium.
ResultRecord FillOneCluster(Reading& in, const IndexLayoutTraits& row, DiskIndexData& d) {
  const std::uint64_t size = d.mediumSize;
  SetSingleCluster(d, size, row.header, row.osAreaWhole ? static_cast<std::uint32_t>(size) : row.osArea, row.slots);
  if (row.clusterStart != 0) d.dataStart = row.clusterStart;
  if (!row.modelOnMedium) {
    d.mediumModel = row.model;
    return InitResultRecord();
  }
  // A medium that ends before the model's block holds an Emax-I bank.
  if (size < row.modelBlock) {
    d.mediumModel = kModelEmaxI;
    return InitResultRecord();
  }
  return ReadEmaxModel(in, row.modelBlock, row.header, row.modelSeekCode, row.modelReadCode, d.mediumModel);
}

// The summary values by the type's layout; reads the medium where the model
// or the layout lies on it.
ResultRecord FillByLayout(Reading& in, int objectKind, EiiFileSystemMeta* eiiRecord, int eiiMode,
                          DiskIndexData& d) {
  const IndexLayoutTraits& row = IndexLayoutOf(in.location.imageType);
  // Raw disks are read in whole sectors of the size they report.
  const std::uint32_t sectorSize =
      objectKind == kKindHardDisk && in.reportedSectorSize != 0 ? in.reportedSectorSize
                                                                : LocationSectorSize(in.location);
  switch (row.layout) {
  case IndexLayout::kOneCluster: return FillOneCluster(in, row, d);
  case IndexLayout::kStoredMap: return DecodeHardDiskHeader(in, sectorSize, d);
  case IndexLayout::kEmaxIDisk: return FillEmaxIDisk(in, sectorSize, d);
  case IndexLayout::kAkaiVolume:
  case IndexLayout::kAkaiFile: return CallReadAkaiFileIndexMap(in.ctx, in.location, &d);
  case IndexLayout::kEmuIIDisk: return FillEiiDisk(in, eiiRecord, eiiMode, d);
  default: return InitResultRecord();
  }
}

} // namespace

ResultRecord FileSystemLayoutFailure(const DetailTextRecord& words, int reason) {
  return MakeResult(kBadLayoutCode, 'E',
                    Format("The file system of %s %s is invalid. Reasoncode is %d", words.noun.c_str(),
                           words.taggedName.c_str(), reason));
}

ResultRecord AkaiHardDiskRefusal(const DetailTextRecord& words) {
  return MakeResult(1016, 'E',
                    Format("The volumes of %s %s can not be read. QORV reads Akai S1000 floppy volumes and volume "
                           "images only.",
                           words.noun.c_str(), words.taggedName.c_str()));
}

int IsSingleObjectType(ImageType t) { return IndexLayoutOf(t).singleObject ? 1 : 0; }

int HasBankIndex(ImageType t) { return HoldsBankIndex(IndexLayoutOf(t).layout) ? 1 : 0; }

ResultRecord ReadDiskIndexData(CallContext& ctx, const LocationRecord& location, DiskIndexData* out,
                               const std::uint64_t* knownSize, const plat::DiskGeometry* knownGeometry,
                               EiiFileSystemMeta* eiiRecord, int eiiMode) {
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  const ImageType type = location.imageType;
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, type, kind);
  if (!r.ok()) return r;
  int samplerType{};
  r = GetImageTypeSamplerType(ctx, type, samplerType);
  if (!r.ok()) return r;
  if (eiiMode < 0 || eiiMode > 2 || (eiiMode != 0 && eiiRecord == nullptr)) eiiMode = 0;
  const IndexLayoutTraits& row = IndexLayoutOf(type);
  if (row.layout == IndexLayout::kAkaiHardDisk) return AkaiHardDiskRefusal(words);
  if (row.layout == IndexLayout::kNoIndex)
    return MakeResult(2112, 'F',
                      Format("Internal error. Index information can not be obtained for %s %s. "
                             "Reasoncode is %d. QORV can not continue.",
                             words.noun.c_str(), words.taggedName.c_str(), type));

  DiskIndexData d;
  d.location = location;
  const bool physical = IsPhysicalDiskKind(kind) == 1;
  const bool given = physical ? knownGeometry != nullptr : knownSize != nullptr;
  bool open = samplerType != kSamplerAkai; // Akai volumes are opened by their own reader
  if (open && given) open = NeedsReading(row) || (IsEmuIIHardDiskType(type) && eiiMode != 2);
  if (given) {
    if (physical) {
      plat::EncodeDiskGeometry(*knownGeometry, d.driveGeometry.data());
      d.mediumSize = knownSize != nullptr
                         ? *knownSize
                         : static_cast<std::uint64_t>(knownGeometry->Cylinders) *
                               knownGeometry->TracksPerCylinder * knownGeometry->SectorsPerTrack *
                               knownGeometry->BytesPerSector;
    } else {
      d.mediumSize = *knownSize;
    }
  }

  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  std::uint32_t bytesPerSector = 0;
  if (open) {
    r = OpenMediumForReading(ctx, location, kind, words, 2076, &medium, &os);
    if (!r.ok()) return r;
    if (!given && kind != kKindFloppyDisk) {
      std::uint64_t size = 0;
      plat::DiskGeometry geometry;
      r = OpenLocationWithMessages(ctx, 0, os, &medium, location, &size, &bytesPerSector,
                                   kind == kKindHardDisk ? &geometry : nullptr, nullptr);
      d.mediumSize = size;
      if (kind == kKindHardDisk) plat::EncodeDiskGeometry(geometry, d.driveGeometry.data());
    }
  }
  if (kind == kKindFloppyDisk) d.mediumSize = kFloppySize; // floppies are not sized
  if (r.ok()) {
    Reading in{ctx, location, words, os, medium, bytesPerSector};
    r = FillByLayout(in, kind, eiiRecord, eiiMode, d);
  }
  // Closed on every path, after a failure too.
  if (open) CloseMediumForReading(ctx, os, &medium, words, 2075, r);
  if (r.ok() && out != nullptr) *out = d;
  return r;
}

} // namespace qorv
