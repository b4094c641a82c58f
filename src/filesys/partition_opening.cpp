#include "filesys/partition_opening.h"

#include <string>
#include <vector>

#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "media/address_scheme.h"
#include "media/location_compare.h"
#include "media/open_location.h"
#include "prefs/extension_prefs.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"

namespace qorv {

namespace {

constexpr int kSortByNumber = 1;
constexpr int kSortByScsiId = 2;
constexpr int kSortByStart = 0;
constexpr std::int32_t kMarkerRejected = 98;
constexpr std::int32_t kStatusMisaligned = 27;

int CountTakingPart(const PartitionProfile& p) {
  int n = 0;
  const int count = p.entryCount < 0 ? 0 : p.entryCount > kProfileEntrySlots ? kProfileEntrySlots : p.entryCount;
  for (int i = 0; i < count; ++i)
    if (TakesPart(p.entries[static_cast<std::size_t>(i)])) ++n;
  return n;
}

// The upper-case ".EXT" texts of the generic partitioned image type that are
// not excluded.
ResultRecord PartitionExtensions(CallContext& ctx, std::vector<std::string>& out) {
  constexpr int kGenericImage = 49;
  ExtensionEnableFlags excluded{};
  GetExtensionEnableFlags(ctx, kGenericImage, &excluded, nullptr);
  const int n = GetFileExtensionCount(ctx, kGenericImage);
  for (int v = 0; v < n && v < kExtensionFlagCount && out.size() < 7; ++v) {
    if (excluded[static_cast<std::size_t>(v)] != 0) continue;
    std::string ext;
    ResultRecord r = GetFileExtensions(ctx, kGenericImage, -2, v, ext);
    if (!r.ok()) return r;
    out.push_back(UpperCaseCopy("." + ext));
  }
  return InitResultRecord();
}

} // namespace

ResultRecord OpenPartitionOfLocation(CallContext& ctx, const PartitionOpening& request, LocationList& locations,
                                     int* outCount, int* outExpanded) {
  // A working copy: the steps below settle some of its values.
  PartitionOpening req = request;
  if (outExpanded != nullptr) *outExpanded = 0;
  if (outCount != nullptr) *outCount = req.count;
  if (req.partitionImageType == -1) req.partitionImageType = req.imageType;
  int kind = -2;
  ResultRecord r = GetImageTypeObjectKind(ctx, req.imageType, kind);
  if (!r.ok()) return r;
  if ((kind != 2 && kind != 4) || req.count < 1 || req.partitionedList != 1 || locations.empty()) return r;

  PartitionTypeInfo typeInfo;
  r = GetPartitionTypeInfo(ctx, req.partitionType, typeInfo);
  if (!r.ok()) return r;
  const int idKind = req.partitionType >= 0 && req.partitionType < kPartitionTypeCount
                         ? PrefTables().PartitionIdKind[static_cast<std::size_t>(req.partitionType)]
                         : 0;
  const int orderKey = idKind == 0 ? kSortByScsiId : kSortByNumber;
  if (req.keepMode == 2 || req.extraEntry < 0 || req.extraEntry > 3) req.extraEntry = 0;

  r = ValidatePartitionData(ctx, 1, 1, 1, 1, nullptr, kKeepSchemeValue, req.partitionType, req.profileId,
                            kKeepSchemeValue, -2);
  if (!r.ok()) return r;
  PartitionProfile saved;
  int savedSlot = 0;
  r = GetPartitionProfileForType(ctx, req.partitionType, req.profileId, &saved, &savedSlot);
  if (!r.ok()) return r;
  const int roomRule = GetSizeCheckPref(ctx, req.partitionType, &saved);
  const int sizeRule = GetPartitionSizeCheckB(ctx, req.partitionType, &saved);
  std::vector<std::string> extensions;
  if (kind == 2) {
    r = PartitionExtensions(ctx, extensions);
    if (!r.ok()) return r;
  }
  if (outExpanded != nullptr) *outExpanded = 1;

  LocationList result;
  bool matched = false;
  const int walk = std::min<int>(req.count, static_cast<int>(locations.size()));
  for (int i = 0; i < walk; ++i) {
    const LocationRecord& l = locations[static_cast<std::size_t>(i)];
    bool selected = true;
    if (req.matchLocation != nullptr) {
      int same = 0;
      if (!matched) {
        r = IsSameLocation(ctx, *req.matchLocation, l, &same);
        if (!r.ok()) return r;
      }
      selected = same == 1;
      if (selected) matched = true;
    }
    if (selected && kind == 2) {
      bool any = false;
      for (const std::string& e : extensions)
        if (CompareTextEnd(l.fullPath, e) == 0) any = true;
      selected = any;
    }

    bool expanded = false;
    bool wholeOnly = false;
    std::vector<LocationRecord> partitions;
    PartitionProfile adjusted;
    if (selected) {
      std::uint64_t size = 0;
      std::uint32_t bytesPerSector = 0;
      bool measured = true;
      if (req.mediumSizes != nullptr && req.sectorSizes != nullptr) {
        size = req.mediumSizes[i];
        bytesPerSector = req.sectorSizes[i];
      } else {
        std::int32_t problem = 0;
        ResultRecord m = OpenLocationWithMessages(ctx, 0, 0, nullptr, l, &size, &bytesPerSector, nullptr, &problem);
        if (!m.ok()) {
          // A medium that can not be opened or measured is simply not expanded.
          if (problem != 1) return m;
          measured = false;
        }
      }
      if (measured) {
        PartitionProfile work = saved;
        SortPartitionEntries(ctx, 1, kSortByStart, work, &work);
        const int n = CountTakingPart(work);
        int rejected = 0;
        for (int k = 0; k < n; ++k) {
          PartitionEntry e;
          r = GetPartitionEntryAt(ctx, work, k, &e);
          if (!r.ok()) return r;
          std::int64_t present = 0;
          std::int32_t complete = 0;
          GetPartitionSizeOnMedium(ctx, e, static_cast<std::int64_t>(size), &present, &complete);
          const bool accepted =
              complete == 1 || (present >= static_cast<std::int64_t>(e.sectorSize) && sizeRule == 1);
          if (accepted && complete != 1) {
            const auto sectors = static_cast<std::uint32_t>(static_cast<std::uint64_t>(present) / e.sectorSize);
            r = UpdatePartitionEntryField(ctx, k, 2, 0, sectors, &work);
            if (!r.ok()) return r;
            ComputeEntrySize(ctx, &work.entries[static_cast<std::size_t>(k)]);
          } else if (!accepted) {
            r = UpdatePartitionEntryField(ctx, k, 0, kMarkerRejected, 0, &work);
            if (r.ok()) r = UpdatePartitionEntryField(ctx, k, 1, kMarkerRejected, 0, &work);
            if (!r.ok()) return r;
            ++rejected;
          }
        }
        SortPartitionEntries(ctx, 1, orderKey, work, &work);
        const int m = CountTakingPart(work);
        for (int k = m; k < work.entryCount && k < kProfileEntrySlots; ++k) {
          PartitionEntry& e = work.entries[static_cast<std::size_t>(k)];
          if (e.validMarker == kMarkerRejected && e.enabled == kMarkerRejected) e.validMarker = kMarkerYes;
          e.enabled = 0;
        }
        SortPartitionEntries(ctx, 0, kSortByNumber, work, &adjusted);
        std::uint32_t lastIndex = 0;
        for (int k = 0; k < m; ++k) {
          const PartitionEntry& e = work.entries[static_cast<std::size_t>(k)];
          PartitionEntry found;
          std::uint32_t index = 0;
          r = GetPartitionEntryByNumber(ctx, adjusted, e.number, &found, &index);
          if (!r.ok()) return r;
          LocationRecord p = l;
          p.imageType = req.partitionImageType;
          p.addressScheme.partitioned = kMarkerYes;
          p.addressScheme.profile = adjusted;
          p.addressScheme.partitionNumber = e.number;
          p.addressScheme.partitionIndex = index;
          if (kind == 4 && (bytesPerSector == 0 || e.startAddress % bytesPerSector != 0)) p.status = kStatusMisaligned;
          partitions.push_back(p);
          lastIndex = index;
        }
        const bool startsAtZero =
            m == 1 && adjusted.entries[static_cast<std::size_t>(lastIndex % kProfileEntrySlots)].startAddress == 0;
        if (m == 0 || (rejected > 0 && roomRule == 0)) {
          expanded = false;
        } else if (req.keepMode == 2) {
          expanded = true;
          wholeOnly = true;
        } else if (m == 1 && saved.freeId == 0 && rejected > 0 && startsAtZero) {
          // A plain disk or image whose start happens to match the first partition.
          expanded = false;
        } else {
          expanded = true;
        }
      }
    }

    LocationRecord whole = l;
    whole.addressScheme.partitioned = kMarkerYes;
    whole.addressScheme.profile = adjusted;
    whole.addressScheme.partitionNumber = -1;
    whole.addressScheme.partitionIndex = 0;
    LocationRecord kept = l;
    if (req.extraEntry == 3) kept.imageType = req.partitionImageType;
    std::vector<LocationRecord> entries;
    if (req.extraEntry == 2 || req.extraEntry == 3 || (!expanded && req.keepMode == 0)) {
      entries.push_back(kept);
    } else if (expanded && (wholeOnly || req.extraEntry == 1)) {
      entries.push_back(whole);
    }
    if (expanded && !wholeOnly) entries.insert(entries.end(), partitions.begin(), partitions.end());
    for (LocationRecord& e : entries) {
      e.addressScheme.scanReference = l.slot;
      result.push_back(e);
    }
  }

  if (result.empty()) {
    locations.resize(1);
    if (outCount != nullptr) *outCount = 0;
    return r;
  }
  for (std::size_t k = 0; k < result.size(); ++k) result[k].slot = req.firstSlot + static_cast<std::int32_t>(k);
  locations = std::move(result);
  if (outCount != nullptr) *outCount = static_cast<int>(locations.size());
  return r;
}

} // namespace qorv
