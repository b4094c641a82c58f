/*
 * Cuts a list of image details or drives, where one medium may appear both as itself and as its
 * partitions, down to the entries to keep. A first pass copies plain entries and checks runs of
 * partitions that belong to one medium; with mergeMedia 1 a second pass chooses per medium between
 * the plain entry and the partitions. One template serves both entry types through small overloads
 * that hide their differences. In a generic list some address scheme fields carry borrowed values
 * between the passes, which Run resets before handing back. Results gather in work_ and move into
 * the caller's lists at the end.
 */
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

// Marks an entry of a generic list that is no intact partitioned medium: a plain entry or a group
// whose check failed. Run finds the address schemes it must reset by this status.
constexpr std::int32_t kStatusUnfolded = 28;

LocationRecord& Loc(ImageDetails& e) { return e.location; }
const LocationRecord& Loc(const ImageDetails& e) { return e.location; }
LocationRecord& Loc(DriveInfo& e) { return e.location; }
const LocationRecord& Loc(const DriveInfo& e) { return e.location; }

// Both statuses count as usable in the whole scan. A partition with another status is tested for
// lying inside another one.
bool IsValid(const LocationRecord& l) { return l.status == 1 || l.status == 25; }
bool IsScheme(const LocationRecord& l) { return l.addressScheme.partitioned == kMarkerYes; }
std::int64_t FileSystemSize(CallContext& ctx, const ImageDetails& e) {
  return static_cast<std::int64_t>(ComputeByteAddress(ctx, e.indexData));
}
// A drive without valid sizes gives 0, which the fit test takes as unknown and lets pass.
std::int64_t FileSystemSize(CallContext&, const DriveInfo& e) { return e.sizesValid == 1 ? e.declaredSize : 0; }
std::int64_t ReservedSize(const ImageDetails& e) { return e.indexData.dataStart; }
std::int64_t ReservedSize(const DriveInfo&) { return 0; }

// The extent of a file-system volume the system reads on the drive.
std::int64_t VolumeExtent(const ImageDetails&) { return 0; }
// The total bytes come first, and the disk size steps in when they give 0. A result of 0 means
// that no extent is known, and it can not make a partition too big.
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

// The lists run in step: groups[k] holds the members behind entries[k]. layouts is filled only
// when bank layouts are carried along, and stays empty otherwise.
template <class T> struct Work {
  std::vector<T> entries;
  std::vector<std::vector<T>> groups;
  std::vector<EiiiBankLayout> layouts;
};

// Looks the partition up by number in the profile that the location itself carries. A whole-medium
// entry has the number -1 and no profile entry, so callers must sort it out first.
template <class T>
ResultRecord EntryOf(CallContext& ctx, const T& e, PartitionEntry* entry) {
  const AddressScheme& s = Loc(e).addressScheme;
  std::uint32_t index = 0;
  return GetPartitionEntryByNumber(ctx, s.profile, s.partitionNumber, entry, &index);
}

// A result of 0 switches the fit test off for this partition, and 1 has the file system's own size
// compared.
template <class T>
int MaxLogicalRule(CallContext& ctx, const T& e) {
  const PartitionProfile& p = Loc(e).addressScheme.profile;
  return GetPartitionSizeCheckA(ctx, p.partitionType, &p);
}

// What a scan is asked for, beside the list it works on.
struct PartitionScanSetup {
  bool driveMode = false;
  int partitionedList = 0;
  ImageType imageType = kImageTypeNone;
  int mergeMedia = 0;
  int count = 0;
};

// What the first pass found of one medium's partitions.
struct PartitionGroupCheck {
  // The defaults stand for a group that is not checked because its profile has a freeId other than
  // 0. It counts as intact, and validCount -1 sets it apart from a checked group with no valid
  // member.
  bool intact = true;
  std::int32_t validCount = -1;
  int base = -1;
};

// One scan of a list: the first pass takes plain entries as they are and
// checks each medium's group of partitions, the second keeps per medium its
// own entry or its partitions, each a step.
template <class T> class PartitionScan {
public:
  PartitionScan(CallContext& ctx, const PartitionScanSetup& setup, std::vector<T>& list, EiiiBankLayoutList* layouts)
      : ctx_(ctx), setup_(setup), list_(list), layouts_(layouts),
        generic_(IsPartitionedType(setup.imageType) && setup.partitionedList == 1),
        partitioned_(setup.partitionedList == 1), n_(std::min<int>(setup.count, static_cast<int>(list.size()))),
        parallel_(!generic_ && layouts != nullptr && static_cast<int>(layouts->size()) >= setup.count) {}

  ResultRecord Run(std::vector<std::vector<T>>* groupsOut, int* outCount, int* outPartitionEntries) {
    ResultRecord r = FirstPass();
    if (!r.ok()) return r;
    if (setup_.mergeMedia == 1 && partitioned_ && !work_.entries.empty()) {
      r = KeepEntriesPerMedium();
      if (!r.ok()) return r;
    }
    if (generic_) {
      // Takes back what was borrowed for the second pass: the status and scan reference parked in
      // unfolded entries, and the valid count kept in the partition index of a folded medium.
      for (T& e : work_.entries) {
        LocationRecord& l = Loc(e);
        if (l.status == kStatusUnfolded) InitAddressScheme(ctx_, &l.addressScheme);
        if (IsScheme(l) && l.addressScheme.partitionNumber == -1) l.addressScheme.partitionIndex = 0;
      }
    }
    HandBack(groupsOut, outCount, outPartitionEntries);
    return InitResultRecord();
  }

private:
  T& At(int k) { return list_[static_cast<std::size_t>(k)]; }

  // Each call must be matched by one push to work_.groups, or the entries and their groups fall
  // out of step.
  void Append(const T& e, int from) {
    work_.entries.push_back(e);
    if (parallel_) work_.layouts.push_back((*layouts_)[static_cast<std::size_t>(from)]);
  }

  // First pass: plain entries as they are, medium groups checked.
  ResultRecord FirstPass() {
    int i = 0;
    while (i < n_) {
      if (!partitioned_ || !IsScheme(Loc(At(i)))) {
        TakePlain(i);
        ++i;
        continue;
      }
      // The end is settled before the check, because CheckGroup may clear the partitioned marker
      // that GroupEnd goes by.
      const int end = GroupEnd(i);
      PartitionGroupCheck check;
      if (Loc(At(i)).addressScheme.profile.freeId == 0) {
        ResultRecord r = CheckGroup(i, end, check);
        if (!r.ok()) return r;
      }
      TakeGroup(i, end, check);
      // Forgets the plain entry, so that only a group directly behind one is compared with it.
      remembered_ = -2;
      i = end;
    }
    return InitResultRecord();
  }

  void TakePlain(int i) {
    const T& first = At(i);
    remembered_ = Loc(first).addressScheme.scanReference;
    Append(first, i);
    // The group keeps the entry as it came; only the copy in work_.entries is changed below.
    work_.groups.push_back({first});
    if (!generic_) return;
    T& c = work_.entries.back();
    LocationRecord& l = Loc(c);
    const std::int32_t keptRef = l.addressScheme.scanReference;
    const std::int32_t keptStatus = l.status;
    InitAddressScheme(ctx_, &l.addressScheme);
    l.status = kStatusUnfolded;
    // The copies are brought in step before the status is parked, which keeps the parked values
    // out of them.
    SyncLocation(c);
    ClearMedium(c);
    if (setup_.mergeMedia == 1) {
      // The status is kept aside for the second pass.
      l.addressScheme.partitionIndex = static_cast<std::uint32_t>(keptStatus);
      l.addressScheme.scanReference = keptRef;
    }
  }

  // The end of the group of partitions of one medium and profile.
  int GroupEnd(int i) {
    // Members must be neighbours and agree with the first in scan reference, profile id and
    // freeId, so two profiles used on one medium form two groups.
    const AddressScheme& head = Loc(At(i)).addressScheme;
    int end = i + 1;
    while (end < n_) {
      const LocationRecord& l = Loc(At(end));
      if (!IsScheme(l) || l.addressScheme.scanReference != head.scanReference ||
          l.addressScheme.profile.id != head.profile.id || l.addressScheme.profile.freeId != head.profile.freeId)
        break;
      ++end;
    }
    return end;
  }

  // Each partition's file system must fit it and an unusable one must not
  // lie in another; one that does is no longer a partition.
  ResultRecord CheckGroup(int i, int end, PartitionGroupCheck& check) {
    check.validCount = 0;
    // Stays set for the rest of the group: after one file system that is too big, the later
    // partitions lose their marker as well, even those that fit.
    bool tooBig = false;
    for (int k = i; k < end; ++k) {
      T& x = At(k);
      if (IsValid(Loc(x))) ++check.validCount;
      // A whole-medium entry counts towards validCount above but has no extent in the profile that
      // could be tested.
      if (Loc(x).addressScheme.partitionNumber == -1) continue;
      PartitionEntry p;
      ResultRecord r = EntryOf(ctx_, x, &p);
      if (!r.ok()) return r;
      // The partition at address 0 can stand for the medium if the group breaks up. With several
      // of them, the last one counts.
      if (p.startAddress == 0) check.base = k;
      const int rule = MaxLogicalRule(ctx_, x);
      if (!tooBig && rule != 0) {
        std::int64_t f = 0;
        if (IsValid(Loc(x)) && rule == 1)
          f = FileSystemSize(ctx_, x);
        else if (setup_.driveMode && p.startAddress == 0)
          f = VolumeExtent(x);
        // Equal sizes still fit: a file system of 500,000 bytes passes in a partition of 500,000,
        // one of 500,001 does not.
        if (f > 0 && static_cast<std::uint64_t>(f) > p.sizeBytes) tooBig = true;
      }
      bool overlap = false;
      if (!IsValid(Loc(x))) {
        r = FindOverlap(i, end, k, p, overlap);
        if (!r.ok()) return r;
      }
      // The loop goes on after a failed member, so that the later ones are still counted and
      // marked and the base is still found.
      if (overlap || tooBig) {
        // No longer a partition: marked in the caller's list at once.
        Loc(x).addressScheme.partitioned = 0;
        check.intact = false;
      }
    }
    return InitResultRecord();
  }

  // Whether partition k starts inside another partition of the group.
  ResultRecord FindOverlap(int i, int end, int k, const PartitionEntry& p, bool& overlap) {
    for (int y = i; y < end && !overlap; ++y) {
      if (y == k) continue;
      const T& other = At(y);
      if (Loc(other).addressScheme.partitionNumber == -1) continue;
      PartitionEntry q;
      ResultRecord r = EntryOf(ctx_, other, &q);
      if (!r.ok()) return r;
      const int s = MaxLogicalRule(ctx_, other);
      // How far past its start the other partition is taken to reach. It stays 0 when nothing is
      // known, and then only an equal start is an overlap.
      std::int64_t g = 0;
      if (IsValid(Loc(other))) {
        if (s == 1) {
          g = FileSystemSize(ctx_, other);
          // Turns a size into the offset of the last byte, as the comparison below includes both
          // ends. A size of 1000 at start 0 reaches 999, so a partition starting at 1000 lies
          // outside.
          if (g > 0) g -= 1;
        } else {
          g = ReservedSize(other);
        }
      } else if (setup_.driveMode && q.startAddress == 0 && s != 0) {
        g = VolumeExtent(other);
      }
      overlap = q.startAddress <= p.startAddress && p.startAddress <= q.startAddress + static_cast<std::uint64_t>(g);
    }
    return InitResultRecord();
  }

  // The group's members taken: folded into one medium entry in a generic
  // list, else each as an entry.
  void TakeGroup(int i, int end, const PartitionGroupCheck& check) {
    int medium = i;
    bool hasWhole = false;
    for (int k = i; k < end; ++k)
      if (Loc(At(k)).addressScheme.partitionNumber == -1) {
        medium = k;
        hasWhole = true;
        break;
      }
    std::vector<int> members;
    // A broken group shrinks to its partition at address 0. Even that is left out when the plain
    // entry just before it has the same scan reference, since the medium is then listed already; a
    // reference of -1 does not count as the same. Without members the group adds no entry.
    if (check.intact) {
      for (int k = i; k < end; ++k) members.push_back(k);
    } else if (check.base != -1 &&
               !(Loc(At(check.base)).addressScheme.scanReference == remembered_ && remembered_ != -1)) {
      members.push_back(check.base);
      if (!hasWhole) medium = check.base;
    }
    if (members.empty()) return;
    if (generic_) {
      FoldGroup(medium, members, check);
      return;
    }
    for (int k : members) {
      Append(At(k), k);
      T& c = work_.entries.back();
      LocationRecord& l = Loc(c);
      // The base may still be marked as a partition if a later member broke the group, so its
      // scheme is reset in either case. The scan reference is put back because the second pass
      // groups by it.
      if (!check.intact && l.addressScheme.partitionNumber != -1) {
        const std::int32_t ref = l.addressScheme.scanReference;
        InitAddressScheme(ctx_, &l.addressScheme);
        l.addressScheme.scanReference = ref;
        SyncLocation(c);
      }
      work_.groups.push_back({c});
    }
    // An intact group counts with its whole-medium entry, while a broken one adds nothing.
    if (check.intact) partitionEntries_ += static_cast<int>(members.size());
  }

  void FoldGroup(int medium, const std::vector<int>& members, const PartitionGroupCheck& check) {
    const T& m = At(medium);
    const std::int32_t formerRef = Loc(m).addressScheme.scanReference;
    Append(m, medium);
    T& c = work_.entries.back();
    LocationRecord& l = Loc(c);
    if (!check.intact) {
      InitAddressScheme(ctx_, &l.addressScheme);
      l.status = kStatusUnfolded;
    } else {
      l.addressScheme.partitionNumber = -1;
      // When media are merged, the valid count travels in this field to ChooseMediumEntries. The
      // -1 of an unchecked group becomes 4294967295 here and is turned back into -1 there.
      l.addressScheme.partitionIndex = setup_.mergeMedia == 1 ? static_cast<std::uint32_t>(check.validCount) : 0;
      l.status = 1;
    }
    l.imageType = setup_.imageType;
    SyncLocation(c);
    MarkFolded(c, setup_.imageType);
    // Set after SyncLocation, so the synced copies do not carry these marks. They let the second
    // pass see a partitioned entry of the right medium, and Run resets them afterwards by the
    // status.
    if (!check.intact) {
      ClearMedium(c);
      l.addressScheme.partitioned = kMarkerYes;
      l.addressScheme.scanReference = formerRef;
    }
    std::vector<T> group;
    for (int k : members) group.push_back(At(k));
    work_.groups.push_back(std::move(group));
  }

  // Second pass: per medium its own entry or its partitions.
  ResultRecord KeepEntriesPerMedium() {
    Work<T> kept;
    // Counted anew, since only the partitions that are kept should count.
    partitionEntries_ = 0;
    std::size_t start = 0;
    while (start < work_.entries.size()) {
      // Entries of one medium are found as neighbours with the same scan reference, so the first
      // pass must keep the list's order.
      const std::int32_t ref = Loc(work_.entries[start]).addressScheme.scanReference;
      std::size_t stop = start + 1;
      while (stop < work_.entries.size() && Loc(work_.entries[stop]).addressScheme.scanReference == ref) ++stop;
      // Unless ChooseMediumEntries moves these bounds, the medium's first entry stays and its
      // others go.
      std::size_t from = start, to = start + 1;
      ResultRecord r = ChooseMediumEntries(start, stop, from, to);
      if (!r.ok()) return r;
      for (std::size_t k = from; k < to; ++k) {
        kept.entries.push_back(work_.entries[k]);
        kept.groups.push_back(work_.groups[k]);
        if (parallel_) kept.layouts.push_back(work_.layouts[k]);
      }
      start = stop;
    }
    work_ = std::move(kept);
    return InitResultRecord();
  }

  // The entries of one medium that stay: its plain entry, unless its
  // partitions hold what it holds.
  ResultRecord ChooseMediumEntries(std::size_t start, std::size_t stop, std::size_t& from, std::size_t& to) {
    int validPartitions = 0, validPlain = 0;
    std::int64_t validSum = 0;
    std::optional<std::size_t> lastPlain;
    for (std::size_t k = start; k < stop; ++k) {
      const T& e = work_.entries[k];
      const LocationRecord& l = Loc(e);
      const bool scheme = IsScheme(l);
      // A plain entry of a generic list has its own status parked in the partition index, because
      // l.status was overwritten with 28.
      const std::int32_t status =
          !scheme && generic_ ? static_cast<std::int32_t>(l.addressScheme.partitionIndex) : l.status;
      const bool valid = status == 1 || status == 25;
      if (!scheme) lastPlain = k;
      if (scheme && generic_) validSum += static_cast<std::int32_t>(l.addressScheme.partitionIndex);
      if (scheme && valid) {
        ++validPartitions;
      } else if (!scheme && valid) {
        ++validPlain;
      } else if (setup_.driveMode && IsNumberedPartition(l.addressScheme) && HoldsVolume(e)) {
        // A drive partition without a usable status still counts as valid if the system reads a
        // volume on the drive and the partition starts at address 0.
        PartitionEntry p;
        ResultRecord r = EntryOf(ctx_, e, &p);
        if (!r.ok()) return r;
        if (p.startAddress == 0) ++validPartitions;
      }
    }
    std::optional<std::size_t> marked;
    // Only partitions behind the last plain entry are considered, so the run from marked to stop
    // holds no plain one.
    for (std::size_t k = lastPlain ? *lastPlain + 1 : start; k < stop; ++k)
      if (IsScheme(Loc(work_.entries[k]))) {
        marked = k;
        break;
      }
    // Take one valid plain entry followed by three partitions: if none of them is valid the plain
    // entry stays, and if one is, all three replace it. A folded intact medium has status 1
    // whatever its members are, so in a generic list a sum of 0 valid members also keeps the plain
    // entry.
    if (!(((validPartitions == 0 || (generic_ && validSum == 0)) && validPlain == 1) || !marked)) {
      from = *marked;
      to = stop;
      partitionEntries_ += static_cast<int>(to - from);
    }
    return InitResultRecord();
  }

  // Handing back: the caller's first entry stays in place.
  void HandBack(std::vector<std::vector<T>>* groupsOut, int* outCount, int* outPartitionEntries) {
    const int resultCount = static_cast<int>(work_.entries.size());
    // The lists keep one entry here, so an empty result shows only in the count of 0.
    if (resultCount == 0) {
      list_.resize(1);
      if (parallel_ && !layouts_->empty()) layouts_->resize(1);
      if (groupsOut != nullptr) groupsOut->clear();
    } else {
      list_ = std::move(work_.entries);
      if (parallel_) *layouts_ = std::move(work_.layouts);
      if (groupsOut != nullptr) *groupsOut = std::move(work_.groups);
    }
    if (outCount != nullptr) *outCount = resultCount;
    if (outPartitionEntries != nullptr) *outPartitionEntries = partitionEntries_;
  }

  CallContext& ctx_;
  const PartitionScanSetup setup_;
  std::vector<T>& list_;
  EiiiBankLayoutList* layouts_;
  // Members are initialised in the order they are declared, and parallel_ reads generic_, so
  // generic_ must stay ahead of it.
  const bool generic_;
  const bool partitioned_;
  const int n_;
  const bool parallel_;
  Work<T> work_;
  int partitionEntries_ = 0;
  // The scan reference of the plain entry just taken, or -2 at the start and after a group.
  std::int32_t remembered_ = -2;
};

template <class T>
ResultRecord Scan(CallContext& ctx, const PartitionScanSetup& setup, std::vector<T>& list,
                  EiiiBankLayoutList* layouts, std::vector<std::vector<T>>* groupsOut, int* outCount,
                  int* outPartitionEntries) {
  return PartitionScan<T>(ctx, setup, list, layouts).Run(groupsOut, outCount, outPartitionEntries);
}

} // namespace

ImageDetailListNode NewImageDetailListNode(CallContext&) { return {}; }

void FreeImageDetailListNodes(CallContext&, ImageDetailListNodes& list) { list.clear(); }

ImageDetailListNodes CopyImageDetailListNodes(CallContext&, const ImageDetailListNodes& list) { return list; }

// Works on the drives if that list is given, else on the image details. Until a scan succeeds
// outCount holds the count passed in and outPartitionEntries holds 0, so a caller sees these after
// a failure or an early return.
ResultRecord ScanPartitions(CallContext& ctx, int partitionedList, int partitionType, ImageType imageType,
                            int mergeMedia, const PartitionScanLists& lists, int count, int* outCount,
                            int* outPartitionEntries) {
  ImageDetailsList* const details = lists.details;
  DriveInfoList* const drives = lists.drives;
  DriveGroupList* const driveGroups = lists.driveGroups;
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
    // A partitioned list needs an image type of kind 2 or 4; another kind is a failure here,
    // whereas OpenPartitionOfLocation just leaves its list alone.
    if (kind != 2 && kind != 4)
      return MakeResult(kPartitioningUnsupported,
                        Format(kPartitioningUnsupportedText,
                               imageType.value(), kind));
  }
  int found = count, entries = 0;
  if (driveMode) {
    std::vector<DriveInfoList> groups;
    r = Scan(ctx, {.driveMode = true, .partitionedList = partitionedList, .imageType = imageType,
                   .mergeMedia = mergeMedia, .count = count},
             *drives, nullptr, &groups, &found, &entries);
    // The caller's former groups are replaced only after a good scan and so outlast a failure.
    if (r.ok() && driveGroups != nullptr) {
      driveGroups->clear();
      for (DriveInfoList& g : groups) driveGroups->push_back(DriveGroupNode{std::move(g)});
    }
  } else {
    ImageDetailListNodes groups;
    ImageDetailListNodes* const detailGroups = lists.detailGroups;
    r = Scan(ctx, {.partitionedList = partitionedList, .imageType = imageType, .mergeMedia = mergeMedia, .count = count},
             *details, lists.layouts, detailGroups != nullptr ? &groups : nullptr, &found, &entries);
    if (r.ok() && detailGroups != nullptr) {
      FreeImageDetailListNodes(ctx, *detailGroups);
      *detailGroups = std::move(groups);
    }
  }
  if (!r.ok()) return r;
  if (outCount != nullptr) *outCount = found;
  if (outPartitionEntries != nullptr) *outPartitionEntries = entries;
  return r;
}

} // namespace qorv
