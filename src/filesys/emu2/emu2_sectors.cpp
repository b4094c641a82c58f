#include "filesys/emu2/emu2_sectors.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "media/location_text.h"
#include "prefs/physical_formats.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::uint64_t kNoFormatSectorSize = 512;

struct UsedArea {
  std::uint64_t firstBank = 0; // L
  std::uint64_t end = 0;       // U
  std::uint64_t sectorSize = 0;
};

ResultRecord GetUsedArea(CallContext& ctx, const EiiFileSystemMeta& m, UsedArea* a) {
  EiiFileSystemValues v{};
  ResultRecord r = GetEiiFileSystemInfo(ctx, kImageTypeEmuIIHardDisk, &v);
  if (!r.ok()) return r;
  const PhysicalFormat& f = m.Format;
  std::uint64_t disk = 0;
  a->sectorSize = kNoFormatSectorSize;
  if (f.enabled == 1) {
    a->sectorSize = static_cast<std::uint64_t>(std::max(f.sectorSize, 0));
    disk = static_cast<std::uint64_t>(std::max(f.cylinders, 0)) * static_cast<std::uint64_t>(std::max(f.tracks, 0)) *
           static_cast<std::uint64_t>(std::max(f.sectors, 0)) * a->sectorSize;
  }
  a->firstBank = v[5];
  const std::uint64_t slots = static_cast<std::uint64_t>(std::max(m.SlotCount, 0));
  const std::uint64_t used = static_cast<std::uint64_t>(GetEiiSpareSectorCount()) * a->sectorSize + slots * v[6] + v[5];
  // Without a geometry the disk's size is unknown, not 0: the used area ends
  // where the spare sectors end.
  a->end = f.enabled == 1 ? std::min(disk, used) : used;
  return r;
}

// Keeps the address unless it is known already or the filter drops it.
void KeepAddress(std::uint64_t address, std::int32_t defect, int filter, const UsedArea& area, EiiBadSectorList& l) {
  for (int i = 0; i < l.count; ++i)
    if (l.addresses[static_cast<std::size_t>(i)] == address) return;
  if ((filter == 1 || filter == 3) && address >= area.end) {
    ++l.dropped;
    return;
  }
  if ((filter == 2 || filter == 3) && address < area.firstBank) {
    ++l.dropped;
    return;
  }
  if (l.count >= kEiiDefectSlots) return;
  l.addresses[static_cast<std::size_t>(l.count)] = address;
  l.defects[static_cast<std::size_t>(l.count)] = defect;
  ++l.count;
}

void SortKept(EiiBadSectorList& l) {
  std::vector<std::pair<std::uint64_t, std::int32_t>> kept;
  for (int i = 0; i < l.count; ++i)
    kept.emplace_back(l.addresses[static_cast<std::size_t>(i)], l.defects[static_cast<std::size_t>(i)]);
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < kept.size(); ++i) {
    l.addresses[i] = kept[i].first;
    l.defects[i] = kept[i].second;
  }
}

bool StoredListApplies(CallContext& ctx, int source, const EiiFileSystemMeta& m) {
  if (source < 0 || source > 3) source = 2;
  switch (source) {
  case 0: return m.AdditionalCylinder == 1;
  case 1: return m.AdditionalCylinder == 1 && UseAdditionalCylinderErrorList(ctx) == 1;
  case 2: return m.AdditionalCylinder != 0;
  default: return false;
  }
}

std::string LocationWords(CallContext& ctx, const LocationRecord* location) {
  if (location == nullptr) return std::string();
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, *location, &words);
  return words.noun + " " + words.taggedName;
}

ResultRecord SystemSectorCount(CallContext& ctx, ImageType imageType, std::uint32_t sectorSize, std::uint32_t* n,
                               std::uint32_t* metaSector) {
  EiiFileSystemValues v{};
  ResultRecord r = GetEiiFileSystemInfo(ctx, imageType, &v);
  if (!r.ok()) return r;
  *n = (v[5] + sectorSize - 1) / sectorSize + 1;
  if (metaSector != nullptr) *metaSector = v[0] / sectorSize;
  return r;
}

} // namespace

int UseAdditionalCylinderErrorList(CallContext&) { return Prefs().FormatErrorListSource == 1 ? 1 : 0; }

ResultRecord ComputeEiiBadSectorAddresses(CallContext& ctx, int filter, int mediumClass, int sortFlag,
                                          const EiiFileSystemMeta& m, EiiBadSectorList* out) {
  EiiBadSectorList l;
  UsedArea area;
  ResultRecord r = GetUsedArea(ctx, m, &area);
  if (!r.ok()) return r;
  ErrorLog log{};
  const int count = std::clamp(m.DefectCount, 0, kEiiDefectSlots);
  for (int i = 0; i < count; ++i) {
    const EiiDefectEntry& d = m.Defects[static_cast<std::size_t>(i)];
    log[static_cast<std::size_t>(i)] = {d.inUse, d.cylinder, d.head, d.bytesFromIndex};
  }
  for (int i = 0; i < count; ++i) {
    if (m.Defects[static_cast<std::size_t>(i)].inUse != 1) continue;
    std::int64_t address = 0;
    r = ComputeDefectAddress(ctx, mediumClass, m.Format, log, count, i, &address);
    if (!r.ok()) return r;
    KeepAddress(static_cast<std::uint64_t>(address), i, filter, area, l);
  }
  if (sortFlag == 1) SortKept(l);
  if (out != nullptr) *out = l;
  return r;
}

ResultRecord GetEiiBadSectorAddresses(CallContext& ctx, int source, int mediumClass, int filter, int sortFlag,
                                      const EiiFileSystemMeta& m, EiiBadSectorList* out) {
  if (!StoredListApplies(ctx, source, m)) return ComputeEiiBadSectorAddresses(ctx, filter, mediumClass, sortFlag, m, out);
  EiiBadSectorList l;
  UsedArea area;
  ResultRecord r = GetUsedArea(ctx, m, &area);
  if (!r.ok()) return r;
  const int count = std::clamp(m.BadSectorCount, 0, kEiiDefectSlots);
  for (int i = 0; i < count; ++i) KeepAddress(m.BadSectors[static_cast<std::size_t>(i)], -1, filter, area, l);
  if (sortFlag == 1) SortKept(l);
  if (out != nullptr) *out = l;
  return r;
}

ResultRecord MapLogicalSectorsAroundDefects(CallContext& ctx, int byteAddressFlag, ImageType imageType,
                                            const LocationRecord* location, std::uint32_t sectorSize,
                                            const std::vector<std::uint64_t>& bad, EiiSectorTable* table) {
  if (table == nullptr) return InitResultRecord();
  if (sectorSize < 1)
    return MakeResult(kSectorSizeInvalid,
                      Format(kSectorSizeInvalidText,
                             static_cast<int>(sectorSize)));
  std::uint32_t n = 0, metaSector = 0;
  ResultRecord r = SystemSectorCount(ctx, imageType, sectorSize, &n, &metaSector);
  if (!r.ok()) return r;
  EiiSectorTable t;
  t.sectorSize = sectorSize;
  t.entries.reserve(n); // the detection maps many candidates per medium
  std::size_t next = 0;
  for (std::uint64_t p = 0; t.entries.size() + 1 < n && p < n + 125; ++p) {
    const std::uint64_t a = p * sectorSize;
    while (next < bad.size() && bad[next] < a) ++next;
    const bool isBad = next < bad.size() && bad[next] < a + sectorSize;
    if (!isBad) {
      t.entries.push_back(static_cast<std::uint32_t>(p));
    } else if (p < metaSector) {
      ++t.badBelow;
    } else {
      ++t.badFrom;
    }
  }
  if (t.entries.size() + 1 < n) {
    const int placed = static_cast<int>(t.entries.size());
    const std::string where = LocationWords(ctx, location);
    return MakeResult(2493, 'E',
                      location != nullptr
                          ? Format("It's not possible to derive the sector addresses for the file system of %s. "
                                   "Reasoncode is %d",
                                   where.c_str(), placed)
                          : Format("It's not possible to derive the sector addresses for file system. "
                                   "Reasoncode is %d",
                                   placed));
  }
  t.entries.push_back(t.entries.empty() ? 0 : t.entries.back() + 1);
  if (byteAddressFlag == 1)
    for (std::uint32_t& e : t.entries) e *= sectorSize;
  *table = std::move(t);
  return r;
}

ResultRecord BuildEiiSystemSectorTable(CallContext& ctx, int buildFlag, int source, int mediumClass,
                                       int byteAddressFlag, ImageType imageType, const EiiFileSystemMeta& m,
                                       EiiSectorTable* table) {
  if (m.Format.enabled != 1)
    return MakeResult(kPhysicalFormatDataInvalid);
  const std::uint32_t s = static_cast<std::uint32_t>(std::max(m.Format.sectorSize, 0));
  if (buildFlag != 1) {
    std::uint32_t n = 0;
    ResultRecord r = s == 0 ? InitResultRecord() : SystemSectorCount(ctx, imageType, s, &n, nullptr);
    if (table != nullptr) {
      table->sectorSize = s;
      table->entries.assign(n, 0);
    }
    return r;
  }
  std::vector<std::uint64_t> bad;
  const bool stored = m.AdditionalCylinder == 1 &&
                      (source == 0 || UseAdditionalCylinderErrorList(ctx) == 1);
  if (stored) {
    for (int i = 0; i < std::clamp(m.BadSectorCount, 0, kEiiDefectSlots); ++i)
      bad.push_back(m.BadSectors[static_cast<std::size_t>(i)]);
    std::sort(bad.begin(), bad.end());
  } else {
    EiiBadSectorList l;
    ResultRecord r = ComputeEiiBadSectorAddresses(ctx, 1, mediumClass, 1, m, &l);
    if (!r.ok()) return r;
    bad.assign(l.addresses.begin(), l.addresses.begin() + l.count);
  }
  return MapLogicalSectorsAroundDefects(ctx, byteAddressFlag, imageType, nullptr, s, bad, table);
}

ResultRecord DerivePhysicalFileSystemValues(CallContext& ctx, int source, ImageType imageType,
                                            const LocationRecord* location, const EiiFileSystemMeta& m,
                                            EiiFileSystemValues* values) {
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!r.ok()) return r;
  int mediumClass = 0;
  bool mapped = false;
  ImageType valuesType = imageType;
  if (kind == kKindHardDisk || kind == kKindHardDiskImage) {
    mediumClass = kind == kKindHardDisk ? 0 : m.AdditionalCylinder == 0 ? 1 : 2;
    mapped = GetEiiImageClassFlag(ctx, imageType) == 1;
  } else if (m.Kind == 0) {
    valuesType = kImageTypeEmuIIHardDisk;
  }
  EiiFileSystemValues v{};
  r = GetEiiFileSystemInfo(ctx, valuesType, &v);
  if (!r.ok()) return r;
  if (mapped) {
    const std::uint32_t s = static_cast<std::uint32_t>(std::max(m.Format.sectorSize, 0));
    if (m.Format.enabled != 1 || s == 0) {
      const std::string where = LocationWords(ctx, location);
      return MakeResult(2498, 'F',
                        location != nullptr
                            ? Format("Internal error. Invalid physical format in file system of %s. "
                                     "Reasoncode is %d/%d. QORV can not continue",
                                     where.c_str(), m.Format.enabled, static_cast<int>(s))
                            : Format("Internal error. Invalid physical format in file system. Reasoncode is %d/%d. "
                                     "QORV can not continue",
                                     m.Format.enabled, static_cast<int>(s)));
    }
    EiiSectorTable t;
    r = BuildEiiSystemSectorTable(ctx, 1, source, mediumClass, 0, imageType, m, &t);
    if (!r.ok()) return r;
    const auto T = [&](std::uint32_t x) -> std::uint32_t {
      const std::size_t i = std::min<std::size_t>(x / s, t.entries.size() - 1);
      return t.entries[i] * s + x % s;
    };
    const EiiFileSystemValues l = v;
    for (int i : {0, 2, 5, 8, 9, 10, 13, 14}) v[static_cast<std::size_t>(i)] = T(l[static_cast<std::size_t>(i)]);
    v[1] = T(l[0] + l[1]) - T(l[0]);
    v[3] = T(l[2] + l[3]) - T(l[2]);
    v[4] = T(l[2] + l[4]) - T(l[2]);
    v[15] = (l[15] + s - 1) / s * s;
    v[16] = T(l[0] + l[1]);
    v[11] = s;
  }
  if (values != nullptr) *values = v;
  return r;
}

ResultRecord GetEiiClusterMap(CallContext& ctx, ImageType imageType, int source, int classChoice,
                              const EiiFileSystemMeta& m, const ClusterChain& chain, std::uint32_t clusterSize,
                              EiiClusterMap* out) {
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!r.ok()) return r;
  if (kind != kKindHardDisk && kind != kKindHardDiskImage)
    return MakeResult(2501, 'F',
                      Format("Internal error. Wrong image type for retrieving cluster map. Reasoncode is %d. "
                             "QORV can not continue",
                             imageType.value()));
  const int n = static_cast<int>(chain.size());
  if (n == 0 || out == nullptr || clusterSize == 0) return r;
  std::vector<std::int64_t> badClusters;
  if (GetEiiImageClassFlag(ctx, imageType) == 1) {
    const int mediumClass =
        kind == kKindHardDisk ? 0 : (classChoice == 1 && StoredListApplies(ctx, source, m)) ? 2 : 1;
    EiiBadSectorList l;
    r = GetEiiBadSectorAddresses(ctx, source, mediumClass, 1, 1, m, &l);
    if (!r.ok()) return r;
    for (int i = 0; i < l.count; ++i)
      badClusters.push_back(static_cast<std::int64_t>(l.addresses[static_cast<std::size_t>(i)] / clusterSize) + 1);
  }
  EiiClusterMap map;
  map.physicalToLogical.assign(static_cast<std::size_t>(n), 0);
  map.logicalToPhysical.assign(static_cast<std::size_t>(n) + 1, 0);
  int k = 1;
  for (int c = 1; c <= n; ++c) {
    const bool endMark = chain[static_cast<std::size_t>(c - 1)].value == kChainEnd;
    if (endMark && std::find(badClusters.begin(), badClusters.end(), c) != badClusters.end()) continue;
    map.physicalToLogical[static_cast<std::size_t>(c - 1)] = k;
    map.logicalToPhysical[static_cast<std::size_t>(k)] = c;
    ++k;
  }
  map.logicalToPhysical.resize(static_cast<std::size_t>(k));
  map.logicalCount = k;
  map.clusterCount = n;
  *out = std::move(map);
  return r;
}

} // namespace qorv
