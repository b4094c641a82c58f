#include "filesys/fs_details.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "filesys/bank_index.h"
#include "filesys/cluster_chains.h"
#include "filesys/fs_validation.h"
#include "filesys/index_summary.h"
#include "media/address_scheme.h"
#include "media/disk_access.h"
#include "media/location_text.h"

namespace qorv {

namespace {

constexpr std::int64_t kEmaxIReserved = 283648;
constexpr const char* kNoBank = "(no bank)";

// The location status of a validation outcome; 0 for an outcome that is a failure.
std::int32_t StatusOfVerdict(std::int32_t code) {
  if (code == 0) return 1;
  if (code >= 228 && code <= 234) return code - 210;
  if (code == 482) return 25;
  if (code >= 2378 && code <= 2381) return code - 2312;
  if (code == 2382) return 37;
  return 0;
}

} // namespace

std::uint64_t ComputeByteAddress(CallContext&, const DiskIndexData& d) {
  const std::int64_t clusters = Calc64('D', 'D', '*', d.clusterSize, static_cast<std::int32_t>(d.clusterSize),
                                       d.clusterCount, static_cast<std::int32_t>(d.clusterCount));
  return static_cast<std::uint64_t>(clusters) + d.dataStart;
}

ResultRecord ComputeBankAddressRange(CallContext& ctx, const DiskIndexData& indexData, const ClusterChain* chain,
                                     const DiskIndexEntryList* entries, std::int32_t bankNumber, std::int64_t* lowestOut,
                                     std::int64_t* highestOut, std::int32_t* fitsOut) {
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, indexData.location, &words);
  std::int64_t lowest = 0, highest = 0;
  std::int32_t fits = 0;
  auto finish = [&](ResultRecord r) {
    if (lowestOut != nullptr) *lowestOut = lowest;
    if (highestOut != nullptr) *highestOut = highest;
    if (fitsOut != nullptr) *fitsOut = fits;
    return r;
  };
  if (chain == nullptr || entries == nullptr)
    return finish(MakeResult(2388, 'F',
                             Format("Internal error. Input data is missing for deriving address ranges on %s %s. QORV "
                                    "can not continue",
                                    words.noun.c_str(), words.taggedName.c_str())));
  DiskIndexEntry entry;
  ResultRecord r = FindDiskIndexEntry(ctx, bankNumber, *entries, &entry);
  if (!r.ok()) return finish(r);
  const std::int64_t size = indexData.clusterSize;
  const std::int64_t count = static_cast<std::int64_t>(chain->size());
  const std::int64_t first = entry.firstCluster;
  const std::uint32_t wanted = entry.clusterCount;
  auto exists = [&](std::int64_t node) { return node >= 1 && node <= count; };
  bool broken = !exists(first);
  std::uint32_t visited = 1;
  lowest = first == 0 ? 0 : (first - 1) * size;
  highest = first * size;
  // A chain that comes back to a cluster it passed would never end.
  std::vector<bool> seen(chain->size(), false);
  std::int64_t current = first;
  bool ended = broken || (*chain)[static_cast<std::size_t>(first - 1)].value == kChainEnd;
  if (!broken) seen[static_cast<std::size_t>(first - 1)] = true;
  while (visited < wanted && !broken && !ended) {
    const std::int64_t next = (*chain)[static_cast<std::size_t>(current - 1)].value;
    if (!exists(next) || seen[static_cast<std::size_t>(next - 1)]) {
      broken = true;
      break;
    }
    seen[static_cast<std::size_t>(next - 1)] = true;
    current = next;
    ++visited;
    lowest = std::min(lowest, next == 0 ? 0 : (next - 1) * size);
    highest = std::max(highest, next * size);
    ended = (*chain)[static_cast<std::size_t>(current - 1)].value == kChainEnd;
  }
  if (broken || visited != wanted)
    return finish(MakeResult(kAddressingInvalid,
                             Format(kAddressingInvalidText,
                                    words.preposition.c_str(), words.noun.c_str(), words.taggedName.c_str(),
                                    bankNumber, broken ? 1 : 0, visited, wanted)));
  fits = highest <= static_cast<std::int64_t>(indexData.mediumSize) ? 1 : 0;
  return finish(r);
}

ResultRecord GetFileSystemDetails(CallContext& ctx, int adoptFamily, ImageDetails* details) {
  if (details == nullptr)
    return MakeResult(2222, 'F',
                      "Internal error. Getting file system details is not possible due to missing input data. QORV "
                      "can not continue");
  std::int32_t usage = 0, firstNumber = 0, bankCount = 0;
  std::string firstName = kNoBank;
  EiiFileSystemMeta meta; // as InitFileSystemInfo leaves it
  std::int64_t mediumSize = 0;
  LocationRecord& location = details->location;

  int kind = -2;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  if (kind != kKindHardDiskImage && kind != kKindHardDisk)
    return MakeResult(2223, 'F',
                      Format("Internal error. Getting file system details is not possible for %s %s. Reasoncode is "
                             "%d. QORV can not continue",
                             words.nounRef.c_str(), words.taggedName.c_str(), location.imageType.value()));
  std::int64_t reserved = 0;
  if (IsEmuIIHardDiskType(location.imageType)) {
    EiiFileSystemValues values{};
    r = GetEiiFileSystemInfo(ctx, location.imageType, &values);
    if (!r.ok()) return r;
    reserved = values[0];
  }
  if (kind == kKindHardDiskImage) {
    r = ValidateFileSystem(ctx, adoptFamily, &location, &mediumSize, &meta);
    const std::int32_t status = StatusOfVerdict(r.code);
    if (status == 0) return r;
    location.status = status;
    r = InitResultRecord();
  } else {
    location.status = 1;
  }

  DiskIndexData indexData;
  DiskIndexEntryList entries;
  ClusterChain clusters;
  bool read = false;
  int found = 0;
  if (location.status == 1 || location.status == 25) {
    const bool image = kind == kKindHardDiskImage;
    const std::uint64_t known = static_cast<std::uint64_t>(mediumSize);
    r = ReadDiskIndexData(ctx, location, &indexData, image ? &known : nullptr, nullptr, &meta, image ? 2 : 1);
    if (r.ok()) r = ReadBankIndex(ctx, indexData, entries, &found, 0, &meta, 1);
    if (r.ok()) r = ReadClusterChains(ctx, clusters, location, indexData, &meta, 1);
    read = r.ok();
  }
  if (read) {
    if (found != 0) {
      const DiskAccessContext access = MakeDiskAccessContext(ctx, indexData);
      const std::int64_t free = ComputeDiskUsage(ctx, indexData, clusters, entries);
      std::int64_t capacity = static_cast<std::int64_t>(access.dataSize);
      if (IsEmaxIHardDiskType(location.imageType))
        capacity -= kEmaxIReserved;
      if (IsEmuIIHardDiskType(location.imageType)) capacity -= reserved;
      // A capacity below 100 bytes has no percentage; a free size beyond
      // the capacity is no negative usage.
      if (capacity >= 100) {
        const std::int64_t percent = 100 - free / (capacity / 100);
        usage = static_cast<std::int32_t>(std::clamp<std::int64_t>(percent, 0, 100));
      }
    }
    for (const DiskIndexEntry& e : entries) {
      if (e.number >= 100 || e.state == kSlotFree || e.state == kSlotUnavailable) continue;
      if (bankCount++ == 0) {
        firstNumber = e.number;
        firstName = e.name;
      }
    }
  } else {
    bankCount = found;
  }
  details->indexEntries.clear();
  details->usedPercent = usage;
  details->bank.bankNumber = firstNumber;
  details->bank.name = firstName;
  details->bankCount = bankCount;
  if (read) {
    details->indexData = indexData;
    details->indexEntries = entries;
  }
  return r;
}

} // namespace qorv
