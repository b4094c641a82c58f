/*
 * Works out the layout of a new sampler file system: where the cluster map, name table, bank index
 * and data begin, how large the clusters are, and which clusters the operating-system parts take.
 * ComputeFileSystemGeometry fills one FileSystemGeometry in steps: size groups, the group chosen
 * by the size code, the geometry, then the reservations. The order matters, since selection reads
 * the groups, the geometry depends on the selection, and reservations need the final cluster size
 * and count. Hard-disk layouts come from a table or from ComputeLayout, Emulator II layouts from a
 * physical configuration. The caller's output is written only on success.
 */
#include "filesys/fs_geometry.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/emu2/emu2_bank_area_extent.h"
#include "catalogue/image_geometry_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/os_parts.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/cluster_runs.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "filesys/emu2/emu2_sectors.h"
#include "media/location_text.h"
#include "prefs/physical_formats.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// One predefined geometry.
struct ModelGeometry {
  // Sector positions that must stay chained: nameStart = 2 + mapSize, indexStart = nameStart +
  // nameSize, d = indexStart + indexSize. In kG1 that is 2 + 6 = 8, 8 + 1 = 9 and 9 + 111 = 120.
  // The n clusters fill the end of t, and d has to fit into what they leave: 196352 - 1533 * 128 =
  // 128 sectors, enough for 120.
  std::uint32_t t, mapSize, nameStart, nameSize, indexStart, indexSize, d, n;
  // Cluster size as a power of two: 128 << (k - 1) sectors, so 64 KiB for 1 and 8 MiB for 8.
  std::int32_t k;
};

// The kG rows equal what ComputeLayout yields for the same t, which makes them a check on any
// change to that function. The kE rows follow the same formulas without the e3 term: kE7 has an
// index of 150 sectors where kG7 has 153, and its data starts 3 sectors earlier.
constexpr ModelGeometry kG1{196352, 6, 8, 1, 9, 111, 120, 1533, 1};
constexpr ModelGeometry kG2{489472, 4, 6, 2, 8, 90, 98, 955, 3};
constexpr ModelGeometry kG3{984576, 4, 6, 3, 9, 106, 115, 961, 4};
constexpr ModelGeometry kG4{1027328, 4, 6, 4, 10, 123, 133, 1003, 4};
constexpr ModelGeometry kG5{1660160, 7, 9, 6, 15, 192, 207, 1621, 4};
constexpr ModelGeometry kG6{1969408, 4, 6, 6, 12, 151, 163, 961, 5};
constexpr ModelGeometry kG7{3902720, 4, 6, 6, 12, 153, 165, 952, 6};
constexpr ModelGeometry kE7{3902720, 4, 6, 6, 12, 150, 162, 952, 6};
constexpr ModelGeometry kE8{7421874, 4, 6, 6, 12, 147, 159, 905, 7};
constexpr ModelGeometry kE9{14843749, 4, 6, 6, 12, 147, 159, 905, 8};
constexpr ModelGeometry kE10{23437499, 6, 8, 6, 14, 180, 194, 1430, 8};
constexpr ModelGeometry kE11{29360128, 7, 9, 6, 15, 202, 217, 1791, 8};
constexpr ModelGeometry kG12{1296384, 5, 7, 4, 11, 140, 151, 1265, 4};

// A row is found by using the size code as the array index, so the order of the rows is part of
// the interface; inserting one in the middle renumbers the codes after it.
struct SizeModel {
  const ModelGeometry* geometry;
  // Physical sectors, a little above the geometry's t. Up to kG7 and kE7, and for kG12, t is p
  // rounded down to a multiple of 256 (0x2FFFF = 196607 gives 196352); for kE8 to kE11 it is p -
  // 1.
  std::uint32_t p;
  // Not just a label: TakeModel derives the medium class from this number.
  std::int32_t megabytes;
  std::uint16_t revision;
};

// Image type 20, codes 0 to 23.
constexpr SizeModel kEiiiModels[] = {
    {&kG1, 0x2FFFF, 100, 0x0D02},     {&kG2, 0x7783B, 250, 0x0D02},     {&kG3, 0xF06EF, 512, 0x0D02},
    {&kG4, 0xFADDB, 526, 0x0D01},     {&kG5, 0x19558A, 850, 0x0D01},    {&kG6, 0x1E0DDE, 1024, 0x0D01},
    {&kG1, 0x2FFFF, 100, 0x0D01},     {&kG2, 0x7783B, 250, 0x0D01},     {&kG3, 0xF06EF, 512, 0x0D01},
    {&kG4, 0xFADDB, 526, 0x0D01},     {&kG5, 0x19558A, 850, 0x0D01},    {&kG6, 0x1E0DDE, 1024, 0x0D01},
    {&kG7, 0x3B8DFE, 2048, 0x0D01},   {&kG1, 0x2FFFF, 100, 0x0D01},     {&kG2, 0x7783B, 250, 0x0D01},
    {&kG3, 0xF06EF, 512, 0x0D01},     {&kG4, 0xFADDB, 526, 0x0D01},     {&kG5, 0x19558A, 850, 0x0D01},
    {&kG6, 0x1E0DDE, 1024, 0x0D01},   {&kE7, 0x3B8DFE, 2048, 0x0D01},   {&kE8, 0x713FB3, 4096, 0x0D01},
    {&kE9, 0xE27F66, 8192, 0x0D01},   {&kE10, 0x165A0BC, 12288, 0x0D01}, {&kE11, 0x1C00001, 16384, 0x0D01},
};

// Image type 4, codes 0 to 4.
constexpr SizeModel kEmaxIIModels[] = {
    {&kG1, 0x2FFFF, 100, 0x0D02},  {&kG2, 0x7783B, 250, 0x0D02},   {&kG3, 0xF06EE, 512, 0x0D02},
    {&kG12, 0x13C87F, 650, 0x0D02}, {&kG6, 0x1E0DDE, 1024, 0x0D02},
};

constexpr std::uint32_t kEmaxIHeaderBytes = 1536;
constexpr std::uint32_t kEmaxIDataBytes = 19914240;
constexpr std::uint32_t kAkaiBlockSize = 1024;

using cluster_runs::CeilDiv;

// Appends a group; groupCount must still be below kSizeModelGroupSlots. modelCount grows by the
// group's count and later serves as the exclusive upper limit for model codes in SizeCodeRefused,
// which fits groups that follow each other from code 0.
void AddGroup(FileSystemGeometry& g, int start, int count, SamplerType samplerType) {
  const std::size_t i = static_cast<std::size_t>(g.groupCount);
  g.groupStarts[i] = start;
  g.groupCounts[i] = count;
  g.groupSamplerTypes[i] = samplerType;
  ++g.groupCount;
  g.modelCount += count;
}

void TakeModel(FileSystemGeometry& g, const SizeModel& m) {
  const ModelGeometry& x = *m.geometry;
  g.totalSectors = x.t;
  g.physicalSectors = m.p;
  g.clusterMapStart = 2;
  g.clusterMapSize = x.mapSize;
  g.nameTableStart = x.nameStart;
  g.nameTableSize = x.nameSize;
  g.bankIndexStart = x.indexStart;
  g.bankIndexSize = x.indexSize;
  g.dataStart = x.d;
  g.clusterCount = x.n;
  g.clusterSizeCode = x.k;
  // The same size as 128 << (k - 1) sectors in ComputeLayout, in bytes: k = 3 gives 262144 bytes,
  // or 512 sectors.
  g.clusterSize = 65536u << (x.k - 1);
  g.revision = m.revision;
  // Models carry 0 here, custom sizes 1 (set in HardDiskGeometry).
  g.computeChecksum = 0;
  g.nominalSize = m.megabytes;
  g.mediumClass = m.megabytes == 100 || m.megabytes == 250 ? 2 : m.megabytes == 650 ? 1 : 0;
  // Assumes that an operating-system part will be reserved; ReserveOsParts moves it back to the
  // first index sector when there is none.
  g.nextBankIndexSector = x.indexStart + 1;
}

ResultRecord TooSmall(CallContext& ctx, const LocationRecord& location, ImageType imageType, int a, int b) {
  DetailTextRecord w;
  DescribeLocation(ctx, location, &w);
  return MakeResult(kMediumTooSmallToGenerate,
                    Format(kMediumTooSmallToGenerateText,
                           w.capNounRef.c_str(), w.taggedName.c_str(), imageType.value(), a, b));
}

// Derives the geometry from a drive's physical configuration instead of a table. Code 0 takes the
// smaller bank count and its defaults, other codes the larger. The file system values are built
// first, then the disk size is computed from the same configuration, and the cluster count follows
// from the two.
ResultRecord EmulatorIIGeometry(CallContext& ctx, int sizeCode, int eiiOption, ImageType diskImageType,
                                const PhysicalConfiguration* given, int isPartition, FileSystemGeometry& g) {
  const HardDiskPreferences hd = GetHardDiskPreferences(ctx);
  const bool first = sizeCode == 0;
  g.bankSlots = first ? hd.smallSlots : hd.largeSlots;
  g.nominalSize = g.bankSlots;
  g.mediumClass = first ? 6 : 5;
  const int configIndex = first ? DefaultConfig23Banks() : DefaultConfig46Banks();
  const int formatIndex = first ? DefaultFormat23Banks() : DefaultFormat46Banks();
  PhysicalConfiguration config;
  ResultRecord r = InitResultRecord();
  // Without a configuration from the caller the default is loaded whole. A given one is kept, but
  // if its format is disabled or has a zero dimension, just the format part is replaced by the
  // default.
  if (given == nullptr) {
    r = GetPhysicalConfig(ctx, configIndex, &config);
    if (!r.ok()) return r;
  } else {
    config = *given;
    const PhysicalFormat& f = config.format;
    if (f.enabled == 0 || f.cylinders == 0 || f.tracks == 0 || f.sectors == 0 || f.sectorSize == 0) {
      r = GetPhysicalFormat(ctx, formatIndex, &config.format);
      if (!r.ok()) return r;
    }
  }
  // The offsets themselves are not used; the two calls matter for their result, which ends the
  // computation before anything is built if either fails.
  EiiBankOffsets unused;
  r = GetEiiBankOffsets(ctx, first ? 0 : 1, 1, 0, unused);
  if (r.ok()) r = GetEiiBankOffsets(ctx, first ? 0 : 1, 1, 1, unused);
  if (!r.ok()) return r;
  // The extra cylinder needs three things at once: an image type that supports it, the preference
  // switched on, and a target that is not a partition. The flag must be settled here because both
  // the file system build and the disk size below take it.
  g.additionalCylinder =
      ImageGeometryTraitsOf(diskImageType).additionalCylinder && Prefs().AddExtraCylinder == 1 && isPartition == 0
          ? 1
          : 0;
  // Fills g.fileSystemMeta, which DerivePhysicalFileSystemValues reads next, so these two calls
  // can't change places.
  r = BuildEiiFileSystemFromConfig(ctx,
                                   {.buffersFlag = 0, .bankMode = 0, .additionalCylinder = g.additionalCylinder,
                                    .preferenceFlag = eiiOption == 1 ? 1 : 0, .bankCount = g.bankSlots},
                                   config, &g.fileSystemMeta, {}, {});
  if (!r.ok()) return r;
  EiiFileSystemValues physical{};
  r = DerivePhysicalFileSystemValues(ctx, 0, diskImageType, nullptr, g.fileSystemMeta, &physical);
  if (!r.ok()) return r;
  // Both values are in bytes. The data start is divided by 512 below because dataStart counts
  // sectors, while clusterSize stays in bytes.
  const struct {
    std::uint32_t dataStart;
    std::uint32_t clusterSize;
  } values{physical[2], physical[11]};
  EiiFileSystemValues info{};
  r = GetEiiFileSystemInfo(ctx, kImageTypeEmuIIHardDiskImage, &info);
  if (!r.ok()) return r;
  PhysicalDiskSize sized;
  r = ComputePhysicalDiskSize(ctx, {.bankSlots = g.bankSlots, .imageType = diskImageType,
                                    .additionalCylinder = g.additionalCylinder},
                              config, &sized);
  if (!r.ok()) return r;
  const std::uint64_t z = sized.size;
  // The extra cylinder begins where the regular disk ends, so the size without it is its offset.
  g.additionalCylinderOffset = sized.sizeWithoutCylinder;
  // The lower limit keeps the unsigned subtraction z - dataStart from wrapping in the cluster
  // count; the upper one holds the size below 4 GiB. The message shows the high and low 32 bits of
  // z, then the data start.
  if (z < values.dataStart || z >= (1ull << 32))
    return MakeResult(2464, 'F',
                      Format("Internal error. Calculated hard disk size is out of range. Reasoncode is %d/%u/%u. "
                             "QORV can not continue",
                             static_cast<int>(z >> 32), static_cast<unsigned>(z & 0xFFFFFFFFu),
                             static_cast<unsigned>(values.dataStart)));
  g.physicalConfiguration = config;
  g.clusterSize = values.clusterSize;
  g.dataStart = values.dataStart / 512;
  // A remainder smaller than a cluster is dropped; a cluster size of 0 gives no clusters instead
  // of a division by zero.
  g.clusterCount = values.clusterSize == 0 ? 0 : static_cast<std::uint32_t>((z - values.dataStart) / values.clusterSize);
  g.totalSectors = g.physicalSectors = z / 512;
  g.headerOffset = info[0];
  g.headerLength = info[0] + info[1];
  g.headerUnit = static_cast<std::int32_t>(values.clusterSize);
  return r;
}

// The layout of a requested size. The repetition lowers N by X each round
// until the data start fits in front of the clusters.
void ComputeLayout(std::uint64_t sectors, FileSystemGeometry& g) {
  // Rounds down to 256 sectors, so up to 255 sectors at the end stay outside the file system;
  // physicalSectors keeps the full number. For 196607 sectors t is 196352.
  const std::uint64_t t = sectors / 256 * 256;
  g.physicalSectors = sectors;
  g.totalSectors = t;
  // Tries cluster sizes from 64 KiB upwards, doubling each time, and keeps the first that needs
  // fewer than 1792 clusters. For t = 489472, k = 1 gives 3823 and k = 2 gives 1911, both too
  // many; k = 3 gives 955 and is taken.
  for (std::int32_t k = 1;; ++k) {
    const std::uint64_t c = 128ull << (k - 1);
    // Starts one cluster short of covering t, which leaves between 1 and c sectors in front for
    // the header. With t above 0, n * c therefore stays below t and the divisor of x is never 0; n
    // only falls from here.
    std::uint64_t n = cluster_runs::CeilDiv(t, c) - 1;
    std::uint64_t mapSize = 0, nameSize = 0, indexSize = 0, nameStart = 0, indexStart = 0, d = 0;
    for (;;) {
      mapSize = cluster_runs::CeilDiv(n + 1, 256);
      nameStart = 2 + mapSize;
      // One sector up to 20224 sectors, then one for each started 327680 beyond that, at most 6.
      // The cap is reached when t exceeds 1658624.
      nameSize = t <= 20224 ? 1 : std::min<std::uint64_t>(cluster_runs::CeilDiv(t - 20224, 327680), 6);
      indexStart = nameStart + nameSize;
      const std::uint64_t e1 = n < 16 ? 1 : 0;
      // Feeds only into e3, so a cluster count divisible by 16 matters just for disks of 1986560
      // sectors or more, where it takes one sector off the extra three.
      const std::uint64_t e2 = n % 16 == 0 ? 1 : 0;
      const std::uint64_t e3 = t >= 1986560 ? 3 - e2 : 0;
      indexSize = 15 * nameSize + e1 + e3 + cluster_runs::CeilDiv(t, 2048ull << (k - 1));
      d = indexStart + indexSize;
      // Whole multiples of the free front space that the header needs; 0 means it fits. For t =
      // 218112 and k = 1, n starts at 1703 and leaves 128 sectors, but d is 132, so x is 1. With n
      // = 1702 the gap is 256 and the loop ends. The header sizes are recomputed each round
      // because they depend on n.
      const std::uint64_t x = d / (t - n * c);
      if (x == 0) break;
      n = x >= n ? 0 : n - x;
      if (n == 0) break;
    }
    // Below 1792 clusters the map, with 256 entries to a sector and one entry more than there are
    // clusters, takes at most 7 sectors.
    if (n < 1792) {
      g.clusterMapStart = 2;
      g.clusterMapSize = static_cast<std::uint32_t>(mapSize);
      g.nameTableStart = static_cast<std::uint32_t>(nameStart);
      g.nameTableSize = static_cast<std::uint32_t>(nameSize);
      g.bankIndexStart = static_cast<std::uint32_t>(indexStart);
      g.bankIndexSize = static_cast<std::uint32_t>(indexSize);
      g.dataStart = static_cast<std::uint32_t>(d);
      g.clusterCount = static_cast<std::uint32_t>(n);
      g.clusterSizeCode = k;
      g.clusterSize = static_cast<std::uint32_t>(c * 512);
      g.nextBankIndexSector = static_cast<std::uint32_t>(indexStart + 1);
      return;
    }
  }
}

// Both ranges include their last cluster. The third test catches a candidate that encloses the
// other range, where neither of its ends lies inside: 2 to 9 against 4 to 5.
bool ReservationOverlaps(std::uint64_t c, std::uint64_t last, std::uint64_t first2, std::uint64_t last2) {
  return (c >= first2 && c <= last2) || (last >= first2 && last <= last2) || (c < first2 && last > last2);
}

// Collects the parts of the given sampler types, checks the fixed ones against the cluster range,
// then places the others by first fit. Needs clusterSize and clusterCount to be final. Afterwards
// fixedStart holds the first cluster of movable parts as well, although their fixed flag stays 0.
ResultRecord ReserveOsParts(CallContext& ctx, ImageType imageType, const std::vector<SamplerType>& samplerTypes,
                            FileSystemGeometry& g) {
  OsPartSlots codes{}, kinds{};
  int count = 0;
  ResultRecord r = GetOsImageParts(ctx, imageType, &codes, &kinds, nullptr, &count, nullptr, nullptr);
  if (!r.ok()) return r;
  for (const SamplerType type : samplerTypes) {
    for (int p = 0; p < count && p < 3; ++p) {
      const std::size_t ip = static_cast<std::size_t>(p);
      if (kinds[ip] != type) continue;
      OsFileKindInfo info;
      r = GetOsFileKindName(ctx, 1, codes[ip], type, 0xFFFFFFFFu, 1, &info);
      if (!r.ok()) return r;
      // A part without a reserved size takes no clusters; skipping it also keeps clusters at 1 or
      // more, which the arithmetic on the last cluster relies on.
      if (info.ReservedSize <= 0) continue;
      OsReservation res;
      res.code = codes[ip];
      res.fixed = info.FixedPlace;
      res.fixedStart = static_cast<std::uint32_t>(std::max(info.FirstCluster, 0));
      res.size = static_cast<std::uint32_t>(info.ReservedSize);
      res.wholeLastCluster = info.MainCodeFlag;
      res.clusters = static_cast<std::uint32_t>(cluster_runs::CeilDiv(res.size, g.clusterSize));
      // With 65536-byte clusters, a part of 300000 bytes takes 5 clusters and uses 300000 - 4 *
      // 65536 = 37856 bytes of the last. With the flag set, the last one counts as full.
      res.bytesInLastCluster = res.wholeLastCluster == 1 ? g.clusterSize : res.size - (res.clusters - 1) * g.clusterSize;
      res.name = FitTextToWidth(ctx, info.Name, type == kSamplerEmaxII ? 14 : 16, 0, 1);
      g.reservations.push_back(res);
    }
  }
  const ResultRecord noRoom = MakeResult(
      2322, 'E', "Cluster initialization error. It's not possible to initialize the clusters for storing an operating system.");
  // A fixed part must lie within the clusters too.
  for (const OsReservation& res : g.reservations)
    if (res.fixed == 1 && (res.fixedStart < 1 || res.fixedStart + res.clusters - 1 > g.clusterCount)) return noRoom;
  for (std::size_t i = 0; i < g.reservations.size(); ++i) {
    OsReservation& res = g.reservations[i];
    if (res.fixed == 1) continue;
    bool placed = false;
    // Cluster numbers start at 1. If a fixed part holds 1 to 3, a movable part of 2 clusters fails
    // at 1, 2 and 3 and lands on 4 to 5.
    for (std::uint64_t c = 1; !placed && c + res.clusters - 1 <= g.clusterCount; ++c) {
      const std::uint64_t last = c + res.clusters - 1;
      bool free = true;
      for (std::size_t j = 0; j < g.reservations.size() && free; ++j) {
        const OsReservation& o = g.reservations[j];
        // Movable parts later in the list have no place yet, so their fixedStart must not block
        // anything. Fixed parts count wherever they stand in the list, which keeps movable ones
        // from settling on a place needed further on.
        if (j == i || (o.fixed == 0 && j > i)) continue;
        if (ReservationOverlaps(c, last, o.fixedStart, o.fixedStart + o.clusters - 1)) free = false;
      }
      if (free) {
        res.fixedStart = static_cast<std::uint32_t>(c);
        placed = true;
      }
    }
    if (!placed) return noRoom;
  }
  // With no part reserved, the next bank index sector is the first one instead of the second: 9
  // rather than 10 for kG1.
  if (ImageGeometryTraitsOf(imageType).kind == FileSystemGeometryKind::kModels && g.reservations.empty())
    g.nextBankIndexSector = g.bankIndexStart;
  return InitResultRecord();
}

// The size groups of the image type and, for the Akai floppy and the
// Emax I image, their fixed geometry.
void AddModelGroups(CallContext& ctx, ImageType imageType, int sizeCode, bool compatible, FileSystemGeometry& g) {
  // Runs before the size code has been checked. The hard-disk and Emulator II kinds get only their
  // groups here; their geometry follows once a group is selected.
  const ImageGeometryTraits& traits = ImageGeometryTraitsOf(imageType);
  if (traits.kind == FileSystemGeometryKind::kModels || traits.kind == FileSystemGeometryKind::kEmuIIConfig) {
    for (const SizeCodeGroup& group : traits.sizeGroups)
      AddGroup(g, group.start, compatible ? group.compatibleCount : group.count, group.samplerType);
  } else if (traits.kind == FileSystemGeometryKind::kAkaiFloppy) {
    // Code 0 selects the first density, other codes the second. Codes outside the group are turned
    // down later by SelectSizeGroup.
    const int density = sizeCode == 0 ? 0 : 1;
    AkaiFloppyParameters floppy;
    const int codes = GetAkaiFloppyParameters(ctx, imageType, density, floppy);
    AddGroup(g, 0, codes, kSamplerAkai);
    g.akaiVolumeSize = static_cast<std::uint32_t>(floppy.totalSize);
    g.akaiHeaderSize = static_cast<std::uint32_t>(floppy.volumeHeaderSize);
    g.akaiBlockSize = kAkaiBlockSize;
    // Rounded up to whole 1024-byte blocks, so the header area can be longer than akaiHeaderSize.
    g.headerLength = static_cast<std::uint32_t>(cluster_runs::CeilDiv(g.akaiHeaderSize, kAkaiBlockSize) * kAkaiBlockSize);
    g.totalSectors = g.physicalSectors = g.akaiVolumeSize / 512;
    g.nominalSize = static_cast<std::int32_t>(cluster_runs::CeilDiv(g.akaiVolumeSize, 1024));
    g.mediumClass = density == 0 ? 3 : 4;
    g.headerUnit = 1024;
    g.bankSlots = 64;
    g.writeGranularity = g.imageWriteBlock = kAkaiBlockSize;
  } else {
    // The data area is a single cluster of kEmaxIDataBytes, starting at sector 3 (1536 / 512).
    AddGroup(g, 0, 1, kSamplerEmaxI);
    g.totalSectors = g.physicalSectors = 38895;
    g.headerLength = kEmaxIHeaderBytes;
    g.clusterCount = 1;
    g.clusterSize = kEmaxIDataBytes;
    g.dataStart = kEmaxIHeaderBytes / 512;
    g.headerUnit = 65536;
    g.bankSlots = 35;
    g.writeGranularity = 512;
  }
}

// The group the size code falls in (a custom code names its group), and
// its sampler type; -1 when none.
int SelectSizeGroup(const ImageTypeInfo& info, int sizeCode, FileSystemGeometry& g) {
  const auto isGroupType = [&](int type) {
    for (int i = 0; i < g.groupCount; ++i)
      if (g.groupSamplerTypes[static_cast<std::size_t>(i)] == type) return true;
    return false;
  };
  int selection = -1;
  if (sizeCode < 1000) {
    for (int i = 0; i < g.groupCount && selection < 0; ++i) {
      const std::size_t s = static_cast<std::size_t>(i);
      if (sizeCode >= g.groupStarts[s] && sizeCode < g.groupStarts[s] + g.groupCounts[s]) selection = i;
    }
    if (selection >= 0) g.samplerType = SamplerType{g.groupSamplerTypes[static_cast<std::size_t>(selection)]};
  } else {
    // Codes 1000 and 1001 name the first sampler type, 2000 and 2001 the second. The index refers
    // to the image type's sampler list, and the type found there must also appear among the
    // groups.
    const int i = sizeCode / 1000 - 1;
    if (i < info.SamplerTypeCount && isGroupType(info.SamplerTypes[static_cast<std::size_t>(i)])) {
      selection = i;
      g.samplerType = info.SamplerTypes[static_cast<std::size_t>(i)];
    }
  }
  return selection;
}

// Whether a code names no model or custom size.
bool SizeCodeRefused(int sizeCode, const FileSystemGeometry& g) {
  // modelCount is the sum of the group counts, so 24 models allow codes 0 to 23. From 1000 on,
  // only two codes per group pass: 1000 and 1001 for the first, 2000 and 2001 for the second.
  if (sizeCode < 1000) return sizeCode < 0 || sizeCode >= g.modelCount;
  for (int i = 0; i < g.groupCount; ++i)
    if (sizeCode == 1000 * (i + 1) || sizeCode == 1000 * (i + 1) + 1) return false;
  return true;
}

// An Emax II or Emulator III hard-disk image: a model's geometry, or a
// custom size within the sampler's limits.
ResultRecord HardDiskGeometry(CallContext& ctx, const FileSystemGeometryRequest& req, const ImageTypeInfo& info,
                              const LocationRecord& location, FileSystemGeometry& g) {
  const ImageType imageType = req.imageType;
  g.bankSlots = 100;
  // The index isn't checked here: the caller has already matched the code to a size group, so the
  // groups in the image traits must not reach past the end of the model tables.
  if (req.sizeCode < 1000) {
    const SizeModel& m =
        ImageGeometryTraitsOf(imageType).models == HardDiskModels::kEmulatorIII ? kEiiiModels[req.sizeCode]
                                                                                 : kEmaxIIModels[req.sizeCode];
    TakeModel(g, m);
  } else {
    // a is the chosen group and appears only in messages; b decides whose size limits apply. They
    // differ only for the compatible variant, where b is always 1.
    const int a = g.selection, b = g.secondSelection;
    if (a + 1 > info.SamplerTypeCount || b + 1 > info.SamplerTypeCount)
      return MakeResult(2291, 'F', Format("Internal error. Wrong sampler meta data. Reasoncode is %d/%d/%d",
                                          imageType.value(), a, b));
    SamplerTypeInfo st;
    ResultRecord r = GetSamplerTypeInfo(ctx, info.SamplerTypes[static_cast<std::size_t>(b)], -1, &st);
    if (!r.ok()) return r;
    // -1 marks a sampler type without limits. The test has to precede the casts below, which would
    // turn -1 into a huge unsigned number.
    if (st.MinDiskSectors == -1 || st.MaxDiskSectors == -1)
      return MakeResult(2292, 'F', Format("Internal error. Wrong sampler meta data. Reasoncode is %d/%d/%d",
                                          imageType.value(), a, b));
    const std::uint64_t minimum = (static_cast<std::uint64_t>(st.MinDiskSectors) - 1) * 512;
    const std::uint64_t maximum = (static_cast<std::uint64_t>(st.MaxDiskSectors) - 1) * 512;
    if (req.requestedSize < minimum) return TooSmall(ctx, location, imageType, a, b);
    // A size above the maximum is cut down to it without an error, while one below the minimum is
    // refused above.
    ComputeLayout(std::min(req.requestedSize, maximum) / 512, g);
    // Codes of the first group get revision 0x0D02, those of later groups 0x0D01.
    g.revision = req.sizeCode < 2000 ? 0x0D02 : 0x0D01;
    g.computeChecksum = 1;
    g.mediumClass = -2;
    g.nominalSize = 0;
  }
  // The header area is everything in front of the first cluster: for kG1, 120 * 512 = 61440 bytes.
  g.headerLength = g.dataStart * 512;
  g.headerUnit = static_cast<std::int32_t>(g.clusterSize);
  return InitResultRecord();
}

} // namespace

ResultRecord ComputeFileSystemGeometry(CallContext& ctx, const FileSystemGeometryRequest& request,
                                       const LocationRecord& location, FileSystemGeometry* out) {
  FileSystemGeometryRequest req = request;
  const ImageType imageType = req.imageType;
  FileSystemGeometry g;
  bool compatible = false;
  const ImageGeometryTraits& traits = ImageGeometryTraitsOf(imageType);
  if (!traits.keepsVariantFlag) req.variantFlag = 0;
  // The compatible variant is remembered in a local flag and the request's flag cleared. From then
  // on the flag decides the group counts, the limits of custom sizes and whether the
  // operating-system list is filtered.
  if (traits.compatibleVariant && req.variantFlag == 1) {
    compatible = true;
    req.variantFlag = 0;
  }
  const int sizeCode = req.sizeCode;
  const bool hardDisk = traits.kind == FileSystemGeometryKind::kModels;
  const bool emuIIConfig = traits.kind == FileSystemGeometryKind::kEmuIIConfig;
  AddModelGroups(ctx, imageType, sizeCode, compatible, g);

  DetailTextRecord w;
  DescribeLocation(ctx, location, &w);
  ImageTypeInfo info, osInfo;
  int present = 0, osPresent = 0;
  ResultRecord r = GetImageTypeInfo(ctx, imageType, info, present);
  if (!r.ok()) return r;
  if (present == 0)
    return MakeResult(2290, 'F', Format("Internal error. No sampler meta data found for %s %s. Reasoncode is %d",
                                        w.nounRef.c_str(), w.taggedName.c_str(), imageType.value()));
  r = GetImageTypeOsInfo(ctx, imageType, osInfo, osPresent);
  if (!r.ok()) return r;

  const int selection = SelectSizeGroup(info, sizeCode, g);
  if (selection < 0)
    return MakeResult(2542, 'F', Format("Internal error. Wrong sampler meta data for %s %s. Reasoncode is %d/%d",
                                        w.nounRef.c_str(), w.taggedName.c_str(), imageType.value(), sizeCode));
  std::vector<SamplerType> osSamplerTypes;
  // Takes the sampler types up to and including the selected one, so a disk for the third type
  // also gets room for the parts of the first two.
  for (int i = 0; i <= selection && i < info.SamplerTypeCount; ++i)
    osSamplerTypes.push_back(info.SamplerTypes[static_cast<std::size_t>(i)]);
  // Outside the compatible variant, no room is reserved unless the operating-system information
  // lists the selected sampler type; the whole list is dropped, including the earlier types.
  if (!compatible) {
    bool listed = false;
    for (int i = 0; i < osInfo.SamplerTypeCount && osPresent == 1; ++i)
      if (osInfo.SamplerTypes[static_cast<std::size_t>(i)] == g.samplerType) listed = true;
    if (!listed) osSamplerTypes.clear();
  }
  g.selection = selection;
  g.secondSelection = compatible ? 1 : selection;
  g.esiAttributes = traits.compatibleVariant && !compatible && g.samplerType == kSamplerEsi ? 1 : 0;

  // Code check of the modes that measure, build or write.
  if (req.checkCode == 1 && SizeCodeRefused(sizeCode, g))
    return MakeResult(1686, 'F',
                      Format("Internal error. Requested image size not supported. Reason code is %d/%d. QORV can "
                             "not continue.",
                             sizeCode, imageType.value()));

  if (hardDisk) {
    r = HardDiskGeometry(ctx, req, info, location, g);
    if (!r.ok()) return r;
  } else if (emuIIConfig) {
    r = EmulatorIIGeometry(ctx, sizeCode, req.eiiOption, req.diskImageType, req.physicalConfiguration,
                           req.isPartition, g);
    if (!r.ok()) return r;
  }

  if (hardDisk || emuIIConfig) {
    r = ReserveOsParts(ctx, imageType, osSamplerTypes, g);
    if (!r.ok()) return r;
  }
  // Reached only after every step succeeded, so on an error the caller's structure keeps its old
  // content. A null out just checks the request.
  if (out != nullptr) *out = std::move(g);
  return r;
}

} // namespace qorv
