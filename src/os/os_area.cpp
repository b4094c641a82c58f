#include "os/os_area.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/os_parts.h"
#include "catalogue/sampler_types.h"
#include "filesys/bank_index.h"
#include "filesys/cluster_runs.h"
#include "filesys/emu2/emu2_meta.h"
#include "filesys/emu2/emu2_sectors.h"
#include "filesys/image_areas.h"
#include "media/location_text.h"

namespace qorv {

namespace {

struct OsAreaPart {
  int code = 0;
  OsFileKindInfo info;
  std::uint64_t amount = 0;
  std::uint64_t need = 0;
  std::uint64_t nominal = 1;
  std::uint32_t start = 0;
  std::uint32_t marked = 0;
};

struct ReservedArea {
  int code = 0;
  int family = 0;
  std::uint64_t first = 0;
  std::uint64_t count = 0;
};


// The positions the placing visits, in order. The Emax-I OS area is clusters
// 1 to 46, 54 to 55 and 184 to 200.
std::vector<std::uint32_t> OsScanPositions(bool emaxIArea, std::uint32_t clusters) {
  std::vector<std::uint32_t> positions;
  if (emaxIArea) {
    for (std::uint32_t k = 1; k <= 46; ++k) positions.push_back(k);
    positions.push_back(54);
    positions.push_back(55);
    for (std::uint32_t k = 184; k <= 200; ++k) positions.push_back(k);
    std::erase_if(positions, [&](std::uint32_t k) { return k > clusters; });
  } else {
    for (std::uint32_t k = 1; k <= clusters; ++k) positions.push_back(k);
  }
  return positions;
}

// The clusters of a chain, or none when it leaves the map or runs longer than
// the map has clusters (a cycle).
std::vector<std::uint32_t> OwnedClusters(const ClusterChain& map, std::uint32_t first) {
  std::vector<std::uint32_t> owned;
  std::uint32_t k = first;
  while (true) {
    if (k < 1 || k > map.size() || owned.size() >= map.size()) return {};
    owned.push_back(k);
    const std::int32_t next = map[k - 1].value;
    if (next == kChainEnd) return owned;
    if (next <= 0) return {};
    k = static_cast<std::uint32_t>(next);
  }
}

} // namespace

ResultRecord CheckOsAreaBanks(CallContext& ctx, int bankNumber, std::uint32_t osSize,
                              const BankReadingContext& context, int* canPlace, std::uint32_t* startCluster,
                              OsAreaFindings* findings) {
  OsAreaFindings found;
  int placeable = 0;
  std::uint32_t start = 0;
  ResultRecord r = InitResultRecord();
  auto finish = [&]() {
    if (canPlace != nullptr) *canPlace = placeable;
    if (startCluster != nullptr) *startCluster = placeable == 1 ? start : 0;
    if (placeable != 1) found.clusterCount = 0;
    if (findings != nullptr) *findings = found;
    return r;
  };
  const std::uint8_t model = context.indexData.mediumModel;
  int samplerType = -1;
  std::vector<int> codes;
  switch (bankNumber) {
  case 107: samplerType = kSamplerEmulatorIIIX, codes = {107}; break;
  case 108:
  case 109: samplerType = kSamplerEmulatorIII, codes = {109, 108}; break;
  case 121: samplerType = kSamplerEmulatorII, codes = {121}; break;
  case 120: {
    int ok = 0;
    const int type = MapSamplerTypeToOsModel(ctx, model, 0, &ok);
    if (ok == 1 && (type == kSamplerEmaxI || type == kSamplerEmaxII)) samplerType = type;
    codes = {120};
    break;
  }
  default: break;
  }
  if (codes.empty() || samplerType < 0) {
    r = MakeResult(2309, 'F',
                   Format("Internal error. Bank number can not be used for operating systems. Reasoncode is %d/%d. "
                          "QORV can not continue",
                          bankNumber, codes.empty() ? 2 : 0));
    return finish();
  }
  // On an Emulator II disk the cluster numbers skip the clusters with bad
  // sectors, so they differ from the positions in the cluster map: the
  // fixed starts and the runs are counted in cluster numbers, the map is
  // looked at by position.
  EiiClusterMap eiiMap;
  const bool eii = samplerType == kSamplerEmulatorII;
  if (eii) {
    EiiFileSystemMeta meta;
    r = DecodeEiiFileSystemMeta(ctx, &meta, context.indexData.eiiSystemBlock);
    if (r.ok())
      r = GetEiiClusterMap(ctx, context.indexData.location.imageType, 0, 1, meta, context.clusters,
                           context.indexData.clusterSize, &eiiMap);
    if (!r.ok()) return finish();
  }
  const std::uint32_t mapSize = static_cast<std::uint32_t>(context.clusters.size());
  const auto beyond = static_cast<std::int32_t>(mapSize + 1);
  auto positionOf = [&](std::uint64_t cluster) -> std::uint32_t {
    if (!eii) return static_cast<std::uint32_t>(std::min<std::uint64_t>(cluster, 0xFFFFFFFFu));
    const std::int32_t p = MapIndexThroughTable(
        ctx, 0, 2, static_cast<std::uint32_t>(std::min<std::uint64_t>(cluster, 0xFFFFFFFFu)),
        eiiMap.logicalToPhysical.data(), static_cast<std::int32_t>(eiiMap.logicalToPhysical.size()),
        eiiMap.physicalToLogical.data(), static_cast<std::int32_t>(eiiMap.physicalToLogical.size()), beyond);
    return static_cast<std::uint32_t>(p <= 0 ? beyond : p);
  };
  // The map's table of cluster numbers is kept by position - 1.
  auto clusterOf = [&](std::uint32_t position) -> std::uint64_t {
    if (!eii || position == 0) return position;
    const std::int32_t c = MapIndexThroughTable(
        ctx, 1, 2, position - 1, eiiMap.logicalToPhysical.data(),
        static_cast<std::int32_t>(eiiMap.logicalToPhysical.size()), eiiMap.physicalToLogical.data(),
        static_cast<std::int32_t>(eiiMap.physicalToLogical.size()), beyond);
    return static_cast<std::uint64_t>(c <= 0 ? beyond : c);
  };

  const std::uint64_t C = context.indexData.clusterSize;
  std::vector<OsAreaPart> parts;
  std::uint64_t left = osSize;
  for (int code : codes) {
    OsAreaPart p;
    p.code = code;
    r = GetOsFileKindName(ctx, 1, code, samplerType, osSize, 1, &p.info);
    if (!r.ok()) return finish();
    p.amount = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(std::max(p.info.MaximumSize, 0)));
    left -= p.amount;
    p.need = cluster_runs::CeilDiv(p.amount, C);
    p.nominal = std::max<std::uint64_t>(1, cluster_runs::CeilDiv(static_cast<std::uint64_t>(std::max(p.info.UsedSize, 0)), C));
    parts.push_back(p);
  }
  std::vector<ReservedArea> reserved;
  for (const OsAreaPart& p : parts)
    if (p.info.FixedPlace == 1)
      reserved.push_back({p.code, p.info.SamplerType, static_cast<std::uint64_t>(p.info.FirstCluster), p.nominal});
  const OsFileKindInfo& last = parts.back().info;
  for (int i = 0; i < last.RelatedCount && i < 2; ++i) {
    const int code = last.RelatedCodes[static_cast<std::size_t>(i)];
    const int kind = last.RelatedKinds[static_cast<std::size_t>(i)];
    const bool own = std::any_of(parts.begin(), parts.end(),
                                 [&](const OsAreaPart& p) { return p.code == code && p.info.SamplerType == kind; });
    if (own) continue;
    OsFileKindInfo related;
    r = GetOsFileKindName(ctx, 1, code, kind, osSize, 1, &related);
    if (!r.ok()) return finish();
    if (related.FixedPlace == 1)
      reserved.push_back({code, kind, static_cast<std::uint64_t>(related.FirstCluster),
                          std::max<std::uint64_t>(1, cluster_runs::CeilDiv(static_cast<std::uint64_t>(
                                                                 std::max(related.UsedSize, 0)),
                                                             C))});
  }

  // The system now on the disk is room the new one may take.
  ClusterChain work = context.clusters;
  const std::uint32_t clusters = static_cast<std::uint32_t>(work.size());
  const bool emaxI = model == kModelEmaxI;
  for (const OsAreaPart& p : parts) {
    DiskIndexEntry e;
    ResultRecord look = FindDiskIndexEntry(ctx, p.code, context.entries, &e);
    if (look.code == 26) continue;
    if (!look.ok()) {
      r = look;
      return finish();
    }
    const bool counts = e.state != 0 || (p.code == 120 && emaxI) || (p.code == 121 && model == kModelEmuII);
    if (!counts) continue;
    found.currentSize += e.size;
    std::uint32_t k = e.firstCluster;
    for (std::uint32_t n = 0; n < e.clusterCount && k >= 1 && k <= clusters; ++n) {
      const std::int32_t next = work[k - 1].value;
      work[k - 1].value = 0;
      if (next == kChainEnd || next <= 0) break;
      k = static_cast<std::uint32_t>(next);
    }
  }

  std::vector<std::size_t> order(parts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto group = [&](const OsAreaPart& p) { return p.info.FixedPlace == 1 ? 0 : p.info.SizeGiven == 1 ? 1 : 2; };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const OsAreaPart &x = parts[a], &y = parts[b];
    if (group(x) != group(y)) return group(x) < group(y);
    if (group(x) == 0) return x.info.FirstCluster < y.info.FirstCluster;
    if (group(x) == 1) return x.nominal > y.nominal;
    return x.need > y.need;
  });

  int reason = kOsAreaFits;
  for (std::size_t index : order) {
    OsAreaPart& p = parts[index];
    const bool fixed = p.info.FixedPlace == 1;
    const std::uint32_t fixedStart = positionOf(static_cast<std::uint64_t>(std::max(p.info.FirstCluster, 0)));
    std::vector<std::uint32_t> positions;
    if (eii) {
      for (int k = 1; k < eiiMap.logicalCount; ++k) {
        const std::uint32_t at = positionOf(static_cast<std::uint64_t>(k));
        if (at >= 1 && at <= clusters) positions.push_back(at);
      }
    } else {
      positions = OsScanPositions(p.code == 120 && emaxI, clusters);
    }
    std::uint64_t freeCount = 0, runLength = 0, longest = 0;
    std::uint32_t runStart = 0, wholeFit = 0, nominalFit = 0, longestStart = 0;
    // The fixed area another system keeps is not this part's room: a run
    // that began there would bar every free cluster behind it, and a disk
    // with its first clusters free could never take an Emulator IIIX system.
    auto reservedForOther = [&](std::uint32_t k) {
      return std::any_of(reserved.begin(), reserved.end(), [&](const ReservedArea& a) {
        const std::uint64_t c = clusterOf(k);
        return (a.code != p.code || a.family != p.info.SamplerType) && c >= a.first && c < a.first + a.count;
      });
    };
    auto eligible = [&]() { return !fixed || runStart == fixedStart; };
    auto endRun = [&]() {
      if (runLength > 0 && eligible() && runLength > longest) {
        longest = runLength;
        longestStart = runStart;
      }
      runLength = 0;
    };
    for (std::uint32_t k : positions) {
      if (work[k - 1].value != 0 || reservedForOther(k)) {
        endRun();
        continue;
      }
      ++freeCount;
      if (runLength == 0) runStart = k;
      ++runLength;
      if (runLength == p.need && wholeFit == 0 && eligible()) wholeFit = runStart;
      if (runLength == p.nominal && nominalFit == 0 && eligible()) nominalFit = runStart;
    }
    endRun();
    if (freeCount < p.need)
      reason = kOsAreaTooFewClusters;
    else if (fixed && nominalFit != fixedStart)
      reason = kOsAreaFixedStartTaken;
    else if (nominalFit == 0)
      reason = kOsAreaNoNominalRun;
    if (reason != kOsAreaFits) break;
    p.start = fixed ? fixedStart : wholeFit != 0 ? wholeFit : longest >= p.nominal ? longestStart : nominalFit;
    bool begun = false;
    for (std::uint32_t k : positions) {
      if (p.marked >= p.need) break;
      if (k == p.start) begun = true;
      if (!begun || work[k - 1].value != 0 || reservedForOther(k)) continue;
      work[k - 1].value = kChainEnd;
      ++p.marked;
    }
    if (p.code == bankNumber || (bankNumber == 108 && p.code == 108) || (bankNumber == 109 && p.code == 109)) {
      start = p.start;
      found.clusterCount = p.marked;
    }
  }
  found.reason = reason;
  if (reason == kOsAreaFits) {
    placeable = 1;
  } else {
    start = 0;
    found.clusterCount = 0;
  }

  if (reason == kOsAreaFixedStartTaken) {
    const ClusterChain& map = context.clusters;
    DiskIndexEntryList occupying;
    std::vector<std::pair<const DiskIndexEntry*, std::vector<std::uint32_t>>> owners;
    for (const DiskIndexEntry& e : context.entries)
      if (e.state != 0) owners.emplace_back(&e, OwnedClusters(map, e.firstCluster));
    for (const OsAreaPart& p : parts) {
      if (p.info.FixedPlace != 1) continue;
      const std::uint64_t from = static_cast<std::uint64_t>(std::max(p.info.FirstCluster, 0));
      for (std::uint64_t c = from; c < from + p.nominal && r.ok(); ++c) {
        const std::uint64_t k = positionOf(c);
        if (k < 1 || k > map.size() || map[k - 1].value == 0) continue;
        const DiskIndexEntry* owner = nullptr;
        for (const auto& [entry, owned] : owners)
          if (std::find(owned.begin(), owned.end(), static_cast<std::uint32_t>(k)) != owned.end()) {
            owner = entry;
            break;
          }
        if (owner == nullptr) {
          DetailTextRecord words;
          InitDetailTextRecord(ctx, &words);
          DescribeLocation(ctx, context.indexData.location, &words);
          r = MakeResult(202, 'E',
                         Format("The HD catalog of %s %s is invalid. ", words.noun.c_str(), words.taggedName.c_str()));
          occupying.clear();
          break;
        }
        if (owner->number == p.code) continue;
        const bool seen = std::any_of(occupying.begin(), occupying.end(),
                                      [&](const DiskIndexEntry& e) { return e.number == owner->number; });
        if (!seen) occupying.push_back(*owner);
      }
      if (!r.ok()) break;
    }
    found.occupying = std::move(occupying);
  }
  return finish();
}

} // namespace qorv
