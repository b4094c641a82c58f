#include "filesys/cluster_chains.h"
#include "filesys/akai/akai_volume_services.h"

#include <span>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/index_layouts.h"
#include "filesys/index_summary.h"
#include "filesys/emu2/emu2_clusters.h"
#include "filesys/emu2/emu2_sectors.h"
#include "filesys/medium_reading.h"
#include "media/location_text.h"

namespace qorv {

namespace {

constexpr std::uint32_t kEmaxISlotBytes = 561152; // 137 clusters of 4096 bytes
constexpr std::uint32_t kEiiDefaultBankSize = 485888;
constexpr std::uint16_t kMapChainEnd = 0x7FFF;

// The map of an Emax-I disk is not stored: the operating system and every
// bank slot always lie on the same clusters.
void BuildEmaxIMap(ClusterChain& clusters) {
  clusters.assign(kEmaxIClusters, ClusterChainNode{});
  auto set = [&](std::uint32_t cluster, std::int32_t next) { clusters[cluster - 1].value = next; };
  auto run = [&](std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t c = from; c <= to; ++c) set(c, static_cast<std::int32_t>(c + 1));
  };
  run(1, 45);
  set(46, 54);
  set(54, 55);
  set(55, 184);
  run(184, 199);
  set(200, kChainEnd);
  run(47, 52);
  set(53, 56);
  run(56, 182);
  set(183, kChainEnd);
  for (std::uint32_t k = 2; k <= 35; ++k) {
    const std::uint32_t f = 201 + 137 * (k - 2);
    run(f, f + 5);
    set(f + 6, static_cast<std::int32_t>(f + 9));
    set(f + 7, kChainEnd);
    set(f + 8, kChainEnd);
    run(f + 9, f + 135);
    set(f + 136, kChainEnd);
  }
}

ResultRecord ReadStoredMap(CallContext& ctx, ClusterChain& clusters, const LocationRecord& location,
                           const DiskIndexData& s, int kind, const DetailTextRecord& words) {
  // The count sizes the read: only a count the map can hold is taken.
  if (s.clusterCount == 0 || s.clusterCount > kMaxMapClusters) return FileSystemLayoutFailure(words, 2);
  MediumHandle medium;
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  ResultRecord r = OpenMediumForReading(ctx, location, kind, words, 53, &medium, &os);
  if (!r.ok()) return r;
  const std::uint64_t sector = LocationSectorSize(s.location);
  const std::uint64_t start = s.clusterMapStart / sector * sector;
  const std::uint64_t skip = s.clusterMapStart - start;
  const std::uint64_t wanted = skip + 2ull * s.clusterCount + 2;
  std::vector<std::uint8_t> bytes((wanted + sector - 1) / sector * sector);
  std::int64_t reached = -1;
  if (SeekMedium(ctx, os, static_cast<std::int64_t>(start), &reached, plat::FILE_BEGIN, &medium) ==
          plat::FALSE ||
      reached != static_cast<std::int64_t>(start)) {
    const unsigned error = SplitAppErrorValue(plat::GetLastError());
    r = MakeResult(54, 'E',
                   Format("Problem initializing %s %s. Reasoncode is %d/%u.%s", words.noun.c_str(),
                          words.taggedName.c_str(), static_cast<int>(reached), error,
                          medium.lastResult.text.c_str()));
  } else {
    plat::DWORD got = 0;
    if (ReadMedium(ctx, os, bytes.data(), static_cast<plat::DWORD>(bytes.size()), &got, nullptr, &medium) ==
        plat::FALSE) {
      r = IndexMediumFailure(55, MediumStep::ReadClusters, words, medium);
    } else {
      // The buffer was sized for the whole map: a map cut short leaves no
      // entries at all.
      ByteReader b(bytes);
      ByteReader map = b.SubReader(static_cast<std::size_t>(skip) + 2, 2ull * s.clusterCount);
      clusters.assign(s.clusterCount, ClusterChainNode{});
      for (std::size_t k = 0; k < map.size() / 2; ++k) {
        const std::uint16_t v = map.GetLe16(2 * k);
        clusters[k].value = v == kMapChainEnd ? kChainEnd : v;
      }
    }
  }
  CloseMediumForReading(ctx, os, &medium, words, 2078, r);
  return r;
}

} // namespace

ResultRecord ReadClusterChains(CallContext& ctx, ClusterChain& clusters, const LocationRecord& location,
                               const DiskIndexData& summary, EiiFileSystemMeta* eiiRecord, int eiiMode) {
  clusters.clear();
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  const ImageType t = location.imageType;
  const IndexLayoutTraits& row = IndexLayoutOf(t);
  if (row.singleObject) {
    clusters.push_back(ClusterChainNode{kChainEnd});
    return r;
  }
  switch (row.layout) {
  case IndexLayout::kStoredMap: return ReadStoredMap(ctx, clusters, location, summary, kind, words);
  case IndexLayout::kEmaxIDisk: BuildEmaxIMap(clusters); return r;
  case IndexLayout::kAkaiVolume: return CallReadAkaiClusters(ctx, clusters, location, summary);
  case IndexLayout::kEmuIIDisk: {
    EiiFileSystemMeta record;
    InitFileSystemInfo(ctx, &record);
    if (eiiMode == 1 && eiiRecord != nullptr) {
      record = *eiiRecord;
    } else {
      std::int32_t validity = 0;
      std::uint64_t formatted = 0;
      r = ReadSamplerFileSystem(ctx, location, {},
                                {.meta = &record, .status = &validity, .formattedSize = &formatted});
      if (!r.ok()) return r;
      if (validity != 1)
        return MakeResult(2373, 'E',
                          Format("The file system of %s %s is invalid. Reasoncode is %d", words.noun.c_str(),
                                 words.taggedName.c_str(), validity));
    }
    return ComputeFormattedSize(ctx, location, summary, record, clusters, nullptr);
  }
  case IndexLayout::kAkaiHardDisk: return AkaiHardDiskRefusal(words);
  default:
    return MakeResult(2119, 'F',
                      Format("Internal error. Cluster information can not be obtained for %s %s. "
                             "Reasoncode is %d. QORV can not continue.",
                             words.noun.c_str(), words.taggedName.c_str(), t));
  }
}

std::int64_t ComputeDiskUsage(CallContext& ctx, const DiskIndexData& summary, const ClusterChain& clusters,
                              const DiskIndexEntryList& entries) {
  const std::uint8_t model = summary.mediumModel;
  if (model == kModelEmaxII || model == kModelEmuIII) {
    std::int64_t free = 0;
    for (const ClusterChainNode& node : clusters)
      if (node.value == 0) ++free;
    return free * static_cast<std::int64_t>(summary.clusterSize);
  }
  const std::int32_t os = model == kModelEmaxI ? kEntryEmaxOs : kEntryEiiOs;
  std::int64_t used = 0;
  for (const DiskIndexEntry& e : entries)
    if (e.state != 0 && e.number != os && e.number != kEntryPlaceholder) ++used;
  const std::int64_t freeSlots = summary.bankSlots - used;
  if (model == kModelEmaxI) return freeSlots * kEmaxISlotBytes;
  EiiFileSystemValues values;
  std::int64_t bankSize = kEiiDefaultBankSize;
  // Without the image type's values the usual bank size serves.
  if (GetEiiFileSystemInfo(ctx, summary.location.imageType, &values).ok()) bankSize = values[6];
  return freeSlots * bankSize;
}

} // namespace qorv
