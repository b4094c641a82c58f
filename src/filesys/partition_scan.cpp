#include "filesys/partition_scan.h"

#include <optional>
#include <vector>

#include "base/format.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/sampler_types.h"
#include "filesys/fs_details.h"
#include "media/address_scheme.h"
#include "prefs/partition_prefs.h"

namespace qorv {

namespace {

constexpr std::int32_t kStatusUnfolded = 28;

LocationRecord& Loc(ImageDetails& e) { return e.location; }
const LocationRecord& Loc(const ImageDetails& e) { return e.location; }
LocationRecord& Loc(DriveInfo& e) { return e.location; }
const LocationRecord& Loc(const DriveInfo& e) { return e.location; }

bool IsValid(const LocationRecord& l) { return l.status == 1 || l.status == 25; }
bool IsScheme(const LocationRecord& l) { return l.addressScheme.partitioned == kMarkerYes; }
std::int64_t FileSystemSize(CallContext& ctx, const ImageDetails& e) {
  return static_cast<std::int64_t>(ComputeByteAddress(ctx, e.indexData));
}
std::int64_t FileSystemSize(CallContext&, const DriveInfo& e) { return e.sizesValid == 1 ? e.declaredSize : 0; }
std::int64_t ReservedSize(const ImageDetails& e) { return e.indexData.dataStart; }
std::int64_t ReservedSize(const DriveInfo&) { return 0; }

// The extent of a file-system volume the system reads on the drive.
std::int64_t VolumeExtent(const ImageDetails&) { return 0; }
std::int64_t VolumeExtent(const DriveInfo& e) {
  if (e.diskInfoDone != 1 || e.volumeState != 0) return 0;
  std::int64_t extent = e.sizeSource == 1 ? e.totalBytes : 0;
  if (extent == 0 && e.diskSizeKind == 2) extent = e.diskSize;
  return extent;
}
bool HoldsVolume(const ImageDetails&) { return false; }
bool HoldsVolume(const DriveInfo& e) { return e.diskInfoDone == 1 && e.volumeState == 0; }

// The copies of a location that an image entry keeps in step with it.
void SyncLocation(ImageDetails& e) { e.indexData.location = e.location; }
void SyncLocation(DriveInfo&) {}
void ClearMedium(ImageDetails&) {}
void ClearMedium(DriveInfo& e) { e.mediaPresent = 0; }
void MarkFolded(ImageDetails&, ImageType) {}
void MarkFolded(DriveInfo& e, ImageType imageType) {
  e.foundImageType = imageType;
  e.foundSamplerType = kSamplerNone;
  e.foundVariant = -2;
}

template <class T> struct Work {
  std::vector<T> entries;
  std::vector<std::vector<T>> groups;
  std::vector<EiiiBankLayout> layouts;
};

template <class T>
ResultRecord EntryOf(CallContext& ctx, const T& e, PartitionEntry* entry) {
  const AddressScheme& s = Loc(e).addressScheme;
  std::uint32_t index = 0;
  return GetPartitionEntryByNumber(ctx, s.profile, s.partitionNumber, entry, &index);
}

template <class T>
int MaxLogicalRule(CallContext& ctx, const T& e) {
  const PartitionProfile& p = Loc(e).addressScheme.profile;
  return GetPartitionSizeCheckA(ctx, p.partitionType, &p);
}

template <class T>
ResultRecord Scan(CallContext& ctx, bool driveMode, int partitionedList, ImageType imageType, int mergeMedia,
                  std::vector<T>& list, EiiiBankLayoutList* layouts, std::vector<std::vector<T>>* groupsOut,
                  int count, int* outCount, int* outPartitionEntries) {
  const bool generic = IsPartitionedType(imageType) && partitionedList == 1;
  const bool partitioned = partitionedList == 1;
  const int n = std::min<int>(count, static_cast<int>(list.size()));
  const bool parallel = !generic && layouts != nullptr && static_cast<int>(layouts->size()) >= count;
  Work<T> work;
  int partitionEntries = 0;
  std::int32_t remembered = -2;
  auto append = [&](const T& e, int from) {
    work.entries.push_back(e);
    if (parallel) work.layouts.push_back((*layouts)[static_cast<std::size_t>(from)]);
  };

  // First pass: plain entries as they are, medium groups checked.
  int i = 0;
  while (i < n) {
    T& first = list[static_cast<std::size_t>(i)];
    if (!partitioned || !IsScheme(Loc(first))) {
      remembered = Loc(first).addressScheme.scanReference;
      append(first, i);
      work.groups.push_back({first});
      if (generic) {
        T& c = work.entries.back();
        LocationRecord& l = Loc(c);
        const std::int32_t keptRef = l.addressScheme.scanReference;
        const std::int32_t keptStatus = l.status;
        InitAddressScheme(ctx, &l.addressScheme);
        l.status = kStatusUnfolded;
        SyncLocation(c);
        ClearMedium(c);
        if (mergeMedia == 1) {
          // The status is kept aside for the second pass.
          l.addressScheme.partitionIndex = static_cast<std::uint32_t>(keptStatus);
          l.addressScheme.scanReference = keptRef;
        }
      }
      ++i;
      continue;
    }

    const AddressScheme& head = Loc(first).addressScheme;
    int end = i + 1;
    while (end < n) {
      const LocationRecord& l = Loc(list[static_cast<std::size_t>(end)]);
      if (!IsScheme(l) || l.addressScheme.scanReference != head.scanReference ||
          l.addressScheme.profile.id != head.profile.id || l.addressScheme.profile.freeId != head.profile.freeId)
        break;
      ++end;
    }
    int medium = i;
    bool hasWhole = false;
    for (int k = i; k < end; ++k)
      if (Loc(list[static_cast<std::size_t>(k)]).addressScheme.partitionNumber == -1) {
        medium = k;
        hasWhole = true;
        break;
      }
    bool intact = true;
    std::int32_t validCount = -1;
    int base = -1;
    if (head.profile.freeId == 0) {
      validCount = 0;
      bool tooBig = false;
      for (int k = i; k < end; ++k) {
        T& x = list[static_cast<std::size_t>(k)];
        if (IsValid(Loc(x))) ++validCount;
        if (Loc(x).addressScheme.partitionNumber == -1) continue;
        PartitionEntry p;
        ResultRecord r = EntryOf(ctx, x, &p);
        if (!r.ok()) return r;
        if (p.startAddress == 0) base = k;
        const int rule = MaxLogicalRule(ctx, x);
        if (!tooBig && rule != 0) {
          std::int64_t f = 0;
          if (IsValid(Loc(x)) && rule == 1)
            f = FileSystemSize(ctx, x);
          else if (driveMode && p.startAddress == 0)
            f = VolumeExtent(x);
          if (f > 0 && static_cast<std::uint64_t>(f) > p.sizeBytes) tooBig = true;
        }
        bool overlap = false;
        if (!IsValid(Loc(x))) {
          for (int y = i; y < end && !overlap; ++y) {
            if (y == k) continue;
            const T& other = list[static_cast<std::size_t>(y)];
            if (Loc(other).addressScheme.partitionNumber == -1) continue;
            PartitionEntry q;
            r = EntryOf(ctx, other, &q);
            if (!r.ok()) return r;
            const int s = MaxLogicalRule(ctx, other);
            std::int64_t g = 0;
            if (IsValid(Loc(other))) {
              if (s == 1) {
                g = FileSystemSize(ctx, other);
                if (g > 0) g -= 1;
              } else {
                g = ReservedSize(other);
              }
            } else if (driveMode && q.startAddress == 0 && s != 0) {
              g = VolumeExtent(other);
            }
            overlap = q.startAddress <= p.startAddress && p.startAddress <= q.startAddress + static_cast<std::uint64_t>(g);
          }
        }
        if (overlap || tooBig) {
          // No longer a partition: marked in the caller's list at once.
          Loc(x).addressScheme.partitioned = 0;
          intact = false;
        }
      }
    }

    std::vector<int> members;
    if (intact) {
      for (int k = i; k < end; ++k) members.push_back(k);
    } else if (base != -1 && !(Loc(list[static_cast<std::size_t>(base)]).addressScheme.scanReference == remembered &&
                               remembered != -1)) {
      members.push_back(base);
      if (!hasWhole) medium = base;
    }
    if (!members.empty()) {
      if (generic) {
        const T& m = list[static_cast<std::size_t>(medium)];
        const std::int32_t formerRef = Loc(m).addressScheme.scanReference;
        append(m, medium);
        T& c = work.entries.back();
        LocationRecord& l = Loc(c);
        if (!intact) {
          InitAddressScheme(ctx, &l.addressScheme);
          l.status = kStatusUnfolded;
        } else {
          l.addressScheme.partitionNumber = -1;
          l.addressScheme.partitionIndex = mergeMedia == 1 ? static_cast<std::uint32_t>(validCount) : 0;
          l.status = 1;
        }
        l.imageType = imageType;
        SyncLocation(c);
        MarkFolded(c, imageType);
        if (!intact) {
          ClearMedium(c);
          l.addressScheme.partitioned = kMarkerYes;
          l.addressScheme.scanReference = formerRef;
        }
        std::vector<T> group;
        for (int k : members) group.push_back(list[static_cast<std::size_t>(k)]);
        work.groups.push_back(std::move(group));
      } else {
        for (int k : members) {
          append(list[static_cast<std::size_t>(k)], k);
          T& c = work.entries.back();
          LocationRecord& l = Loc(c);
          if (!intact && l.addressScheme.partitionNumber != -1) {
            const std::int32_t ref = l.addressScheme.scanReference;
            InitAddressScheme(ctx, &l.addressScheme);
            l.addressScheme.scanReference = ref;
            SyncLocation(c);
          }
          work.groups.push_back({c});
        }
        if (intact) partitionEntries += static_cast<int>(members.size());
      }
    }
    remembered = -2;
    i = end;
  }

  // Second pass: per medium its own entry or its partitions.
  if (mergeMedia == 1 && partitioned && !work.entries.empty()) {
    Work<T> kept;
    partitionEntries = 0;
    std::size_t start = 0;
    while (start < work.entries.size()) {
      const std::int32_t ref = Loc(work.entries[start]).addressScheme.scanReference;
      std::size_t stop = start + 1;
      while (stop < work.entries.size() && Loc(work.entries[stop]).addressScheme.scanReference == ref) ++stop;
      int validPartitions = 0, validPlain = 0;
      std::int64_t validSum = 0;
      std::optional<std::size_t> lastPlain;
      for (std::size_t k = start; k < stop; ++k) {
        const T& e = work.entries[k];
        const LocationRecord& l = Loc(e);
        const bool scheme = IsScheme(l);
        const std::int32_t status = !scheme && generic ? static_cast<std::int32_t>(l.addressScheme.partitionIndex)
                                                       : l.status;
        const bool valid = status == 1 || status == 25;
        if (!scheme) lastPlain = k;
        if (scheme && generic) validSum += static_cast<std::int32_t>(l.addressScheme.partitionIndex);
        if (scheme && valid) {
          ++validPartitions;
        } else if (!scheme && valid) {
          ++validPlain;
        } else if (driveMode && IsNumberedPartition(l.addressScheme) && HoldsVolume(e)) {
          PartitionEntry p;
          ResultRecord r = EntryOf(ctx, e, &p);
          if (!r.ok()) return r;
          if (p.startAddress == 0) ++validPartitions;
        }
      }
      std::optional<std::size_t> marked;
      for (std::size_t k = lastPlain ? *lastPlain + 1 : start; k < stop; ++k)
        if (IsScheme(Loc(work.entries[k]))) {
          marked = k;
          break;
        }
      std::size_t from = start, to = start + 1;
      if (!(((validPartitions == 0 || (generic && validSum == 0)) && validPlain == 1) || !marked)) {
        from = *marked;
        to = stop;
        partitionEntries += static_cast<int>(to - from);
      }
      for (std::size_t k = from; k < to; ++k) {
        kept.entries.push_back(work.entries[k]);
        kept.groups.push_back(work.groups[k]);
        if (parallel) kept.layouts.push_back(work.layouts[k]);
      }
      start = stop;
    }
    work = std::move(kept);
  }
  if (generic) {
    for (T& e : work.entries) {
      LocationRecord& l = Loc(e);
      if (l.status == kStatusUnfolded) InitAddressScheme(ctx, &l.addressScheme);
      if (IsScheme(l) && l.addressScheme.partitionNumber == -1) l.addressScheme.partitionIndex = 0;
    }
  }

  // Handing back: the caller's first entry stays in place.
  const int resultCount = static_cast<int>(work.entries.size());
  if (resultCount == 0) {
    list.resize(1);
    if (parallel && !layouts->empty()) layouts->resize(1);
    if (groupsOut != nullptr) groupsOut->clear();
  } else {
    list = std::move(work.entries);
    if (parallel) *layouts = std::move(work.layouts);
    if (groupsOut != nullptr) *groupsOut = std::move(work.groups);
  }
  if (outCount != nullptr) *outCount = resultCount;
  if (outPartitionEntries != nullptr) *outPartitionEntries = partitionEntries;
  return InitResultRecord();
}

} // namespace

ImageDetailListNode NewImageDetailListNode(CallContext&) { return {}; }

void FreeImageDetailListNodes(CallContext&, ImageDetailListNodes& list) { list.clear(); }

ImageDetailListNodes CopyImageDetailListNodes(CallContext&, const ImageDetailListNodes& list) { return list; }

ResultRecord ScanPartitions(CallContext& ctx, int partitionedList, int partitionType, ImageType imageType,
                            int mergeMedia, ImageDetailsList* details, EiiiBankLayoutList* layouts,
                            ImageDetailListNodes* detailGroups, DriveInfoList* drives, DriveGroupList* driveGroups,
                            int count, int* outCount, int* outPartitionEntries) {
  if (outCount != nullptr) *outCount = count;
  if (outPartitionEntries != nullptr) *outPartitionEntries = 0;
  ResultRecord r = InitResultRecord();
  if (partitionedList == 1) {
    PartitionTypeInfo info;
    r = GetPartitionTypeInfo(ctx, partitionType, info);
    if (!r.ok()) return r;
  }
  const bool driveMode = drives != nullptr;
  if (count < 1 || (driveMode ? drives->empty() : details == nullptr || details->empty())) return r;
  if (partitionedList == 1) {
    int kind = -2;
    r = GetImageTypeObjectKind(ctx, imageType, kind);
    if (!r.ok()) return r;
    if (kind != 2 && kind != 4)
      return MakeResult(2226, 'F',
                        Format("Internal error. Partitioning is not supported for input image type. "
                               "Reasoncode is %d/%d. QORV can not continue",
                               imageType, kind));
  }
  int found = count, entries = 0;
  if (driveMode) {
    std::vector<DriveInfoList> groups;
    r = Scan(ctx, true, partitionedList, imageType, mergeMedia, *drives, nullptr, &groups, count, &found, &entries);
    if (r.ok() && driveGroups != nullptr) {
      driveGroups->clear();
      for (DriveInfoList& g : groups) driveGroups->push_back(DriveGroupNode{std::move(g)});
    }
  } else {
    r = Scan(ctx, false, partitionedList, imageType, mergeMedia, *details, layouts, detailGroups, count, &found,
             &entries);
  }
  if (!r.ok()) return r;
  if (outCount != nullptr) *outCount = found;
  if (outPartitionEntries != nullptr) *outPartitionEntries = entries;
  return r;
}

} // namespace qorv
