/*
 * Turns a list of media into a list of their partitions by fitting one saved profile to the size
 * of each medium. A run object settles the request once, then takes the locations one by one
 * through selection, expansion and the adding of entries. A step that returns false has left the
 * failure in r_, which Run hands back. New entries gather in a separate list that replaces the
 * caller's only after the whole walk. Settle must run first, because the later steps read the
 * profile, size rules, sort key and extensions it stores.
 */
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

// Sort keys for SortPartitionEntries: start order while fitting, number order for the profile
// handed on, and number or SCSI id order for the partitions listed.
constexpr int kSortByNumber = 1;
constexpr int kSortByScsiId = 2;
constexpr int kSortByStart = 0;
// Written into two fields of an entry the medium has no room for, so that Expand can tell it from
// one that was already switched off.
constexpr std::int32_t kMarkerRejected = 98;
constexpr std::int32_t kStatusMisaligned = 27;

// The count is clamped first, so a negative one gives 0 and a large one can not read past the
// slots. Callers use the result as the end of a leading run, which needs the entries that take
// part sorted to the front.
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
  constexpr ImageType kGenericImage = kImageTypePartitionedHardDiskImage;
  ExtensionEnableFlags excluded{};
  GetExtensionEnableFlags(ctx, kGenericImage, &excluded, nullptr);
  const int n = GetFileExtensionCount(ctx, kGenericImage);
  // At most seven texts are gathered. v also indexes the exclusion flags, so it has to stay below
  // kExtensionFlagCount.
  for (int v = 0; v < n && v < kExtensionFlagCount && out.size() < 7; ++v) {
    if (excluded[static_cast<std::size_t>(v)] != 0) continue;
    std::string ext;
    ResultRecord r = GetFileExtensions(ctx, kGenericImage, -2, v, ext);
    if (!r.ok()) return r;
    out.push_back(UpperCaseCopy("." + ext));
  }
  return InitResultRecord();
}

// What the expansion of one medium found.
struct MediumExpansion {
  bool expanded = false;
  bool wholeOnly = false;
  // May be filled although expanded is false; AddEntries then ignores it.
  std::vector<LocationRecord> partitions;
  PartitionProfile adjusted;
};

// One opening of the partitions of a list's media: the request settled, then
// per location the selection, the profile fitted to the medium, its
// partitions and the entries that stand for it, each a step.
class PartitionOpeningRun {
public:
  PartitionOpeningRun(CallContext& ctx, const PartitionOpening& request) : ctx_(ctx), req_(request) {}

  ResultRecord Run(LocationList& locations, int* outCount, int* outExpanded) {
    if (outExpanded != nullptr) *outExpanded = 0;
    if (outCount != nullptr) *outCount = req_.count;
    if (req_.partitionImageType == kImageTypeNotChosen) req_.partitionImageType = req_.imageType;
    r_ = GetImageTypeObjectKind(ctx_, req_.imageType, kind_);
    if (!r_.ok()) return r_;
    // Having nothing to expand is no failure: r_ is good here, the list stays as it is and
    // outExpanded stays 0.
    if ((kind_ != 2 && kind_ != 4) || req_.count < 1 || req_.partitionedList != 1 || locations.empty()) return r_;
    if (!Settle()) return r_;
    if (outExpanded != nullptr) *outExpanded = 1;

    LocationList result;
    // Locations beyond the count are not walked and so are missing from the new list: with a count
    // of 3 and five locations, the last two go.
    const int walk = std::min<int>(req_.count, static_cast<int>(locations.size()));
    for (int i = 0; i < walk; ++i) {
      const LocationRecord& l = locations[static_cast<std::size_t>(i)];
      bool selected = false;
      if (!IsSelected(l, selected)) return r_;
      MediumExpansion x;
      if (selected && !Expand(i, l, x)) return r_;
      AddEntries(l, x, result);
    }
    // Every medium may have been dropped. One former entry then stays in the list, so callers must
    // go by outCount 0 and not by the list's size.
    if (result.empty()) {
      locations.resize(1);
      if (outCount != nullptr) *outCount = 0;
      return r_;
    }
    // New slots are given only after the walk, since AddEntries stores the former ones as scan
    // references. A first slot of 5 and three entries give 5, 6 and 7.
    for (std::size_t k = 0; k < result.size(); ++k) result[k].slot = req_.firstSlot + static_cast<std::int32_t>(k);
    locations = std::move(result);
    if (outCount != nullptr) *outCount = static_cast<int>(locations.size());
    return r_;
  }

private:
  // The partition type's order and rules, the saved profile and the file
  // extensions of partitioned images; false after a failure.
  bool Settle() {
    PartitionTypeInfo typeInfo;
    r_ = GetPartitionTypeInfo(ctx_, req_.partitionType, typeInfo);
    if (!r_.ok()) return false;
    // A type outside the table gets 0 and with it the SCSI id order.
    const int idKind = req_.partitionType >= 0 && req_.partitionType < kPartitionTypeCount
                           ? PrefTables().PartitionIdKind[static_cast<std::size_t>(req_.partitionType)]
                           : 0;
    orderKey_ = idKind == 0 ? kSortByScsiId : kSortByNumber;
    // Under keepMode 2 an expanded medium is one entry alone, so extra entries are switched off; a
    // value outside 0 to 3 also counts as 0.
    if (req_.keepMode == 2 || req_.extraEntry < 0 || req_.extraEntry > 3) req_.extraEntry = 0;
    r_ =
        ValidatePartitionData(ctx_, 1, 1, 1, 1, nullptr, {.type = req_.partitionType, .profileId = req_.profileId}, -2);
    if (!r_.ok()) return false;
    int savedSlot = 0;
    r_ = GetPartitionProfileForType(ctx_, req_.partitionType, req_.profileId, &saved_, &savedSlot);
    if (!r_.ok()) return false;
    roomRule_ = GetSizeCheckPref(ctx_, req_.partitionType, &saved_);
    sizeRule_ = GetPartitionSizeCheckB(ctx_, req_.partitionType, &saved_);
    if (kind_ == 2) {
      r_ = PartitionExtensions(ctx_, extensions_);
      if (!r_.ok()) return false;
    }
    return true;
  }

  // The location asked for (only the first match), and for images one with
  // a partitioned image's extension; false after a failure.
  bool IsSelected(const LocationRecord& l, bool& selected) {
    selected = true;
    if (req_.matchLocation != nullptr) {
      int same = 0;
      // After the first match the comparison is skipped and same stays 0, which leaves all later
      // locations unselected. The match is used up even if the extension test below turns that
      // location down.
      if (!matched_) {
        r_ = IsSameLocation(ctx_, *req_.matchLocation, l, &same);
        if (!r_.ok()) return false;
      }
      selected = same == 1;
      if (selected) matched_ = true;
    }
    if (selected && kind_ == 2) {
      bool any = false;
      for (const std::string& e : extensions_)
        if (CompareTextEnd(l.fullPath, e) == 0) any = true;
      selected = any;
    }
    return true;
  }

  // The medium measured, the profile fitted to it and its partitions made;
  // false after a failure.
  bool Expand(int i, const LocationRecord& l, MediumExpansion& x) {
    std::uint64_t size = 0;
    std::uint32_t bytesPerSector = 0;
    // Both arrays are read at the location's position in the list, so they need an element for
    // each location walked.
    if (req_.mediumSizes != nullptr && req_.sectorSizes != nullptr) {
      size = req_.mediumSizes[i];
      bytesPerSector = req_.sectorSizes[i];
    } else {
      std::int32_t problem = 0;
      ResultRecord m = OpenLocationWithMessages(ctx_, 0, 0, nullptr, l, &size, &bytesPerSector, nullptr, &problem);
      if (!m.ok()) {
        // A medium that can not be opened or measured is simply not expanded.
        if (problem != 1) {
          r_ = m;
          return false;
        }
        return true;
      }
    }
    // Each medium starts from a fresh copy, because the cuts and rejections made for one size must
    // not carry over to the next medium.
    PartitionProfile work = saved_;
    int rejected = 0;
    if (!FitProfile(size, work, rejected)) return false;
    const int m = CountTakingPart(work);
    // These entries do not take part. One rejected for its size gets its valid marker back, so the
    // profile handed on shows it as valid but switched off.
    for (int k = m; k < work.entryCount && k < kProfileEntrySlots; ++k) {
      PartitionEntry& e = work.entries[static_cast<std::size_t>(k)];
      if (e.validMarker == kMarkerRejected && e.enabled == kMarkerRejected) e.validMarker = kMarkerYes;
      e.enabled = 0;
    }
    // work keeps the order in which the partitions are listed, while adjusted is sorted by number.
    // The index stored in a location must therefore be looked up in adjusted; the loop position
    // would be wrong whenever the two orders differ.
    SortPartitionEntries(ctx_, 0, kSortByNumber, work, &x.adjusted);
    std::uint32_t lastIndex = 0;
    for (int k = 0; k < m; ++k) {
      const PartitionEntry& e = work.entries[static_cast<std::size_t>(k)];
      PartitionEntry found;
      std::uint32_t index = 0;
      r_ = GetPartitionEntryByNumber(ctx_, x.adjusted, e.number, &found, &index);
      if (!r_.ok()) return false;
      LocationRecord p = l;
      p.imageType = req_.partitionImageType;
      p.addressScheme.partitioned = kMarkerYes;
      p.addressScheme.profile = x.adjusted;
      p.addressScheme.partitionNumber = e.number;
      p.addressScheme.partitionIndex = index;
      // A start of 1536 on a medium with 1024-byte sectors leaves 512 and gives status 27. The
      // test for 0 comes first because it would otherwise be a divisor.
      if (kind_ == 4 && (bytesPerSector == 0 || e.startAddress % bytesPerSector != 0)) p.status = kStatusMisaligned;
      x.partitions.push_back(p);
      lastIndex = index;
    }
    const bool startsAtZero =
        m == 1 && x.adjusted.entries[static_cast<std::size_t>(lastIndex % kProfileEntrySlots)].startAddress == 0;
    // With roomRule_ 0 a single rejected partition keeps the medium unexpanded; with another value
    // the ones that fit are still opened. keepMode 2 is tested before the plain disk case and so
    // takes precedence over it.
    if (m == 0 || (rejected > 0 && roomRule_ == 0)) {
      x.expanded = false;
    } else if (req_.keepMode == 2) {
      x.expanded = true;
      x.wholeOnly = true;
    } else if (m == 1 && saved_.freeId == 0 && rejected > 0 && startsAtZero) {
      // A plain disk or image whose start happens to match the first partition.
      x.expanded = false;
    } else {
      x.expanded = true;
    }
    return true;
  }

  // Each partition cut to what the medium holds of it, or rejected; the
  // profile then in the partition type's order. False after a failure.
  bool FitProfile(std::uint64_t size, PartitionProfile& work, int& rejected) {
    // The loop addresses entries by position, so this order must hold until it ends. The listing
    // order is set only afterwards.
    SortPartitionEntries(ctx_, 1, kSortByStart, work, &work);
    const int n = CountTakingPart(work);
    for (int k = 0; k < n; ++k) {
      PartitionEntry e;
      r_ = GetPartitionEntryAt(ctx_, work, k, &e);
      if (!r_.ok()) return false;
      std::int64_t present = 0;
      std::int32_t complete = 0;
      GetPartitionSizeOnMedium(ctx_, e, static_cast<std::int64_t>(size), &present, &complete);
      // A partition that is there only in part is taken just with sizeRule_ 1 and at least one
      // whole sector present.
      const bool accepted = complete == 1 || (present >= static_cast<std::int64_t>(e.sectorSize) && sizeRule_ == 1);
      if (accepted && complete != 1) {
        // Rounds down to whole sectors: 1,000,000 bytes present at 512 per sector give 1953
        // sectors, and the last 64 bytes are left out.
        const auto sectors = static_cast<std::uint32_t>(static_cast<std::uint64_t>(present) / e.sectorSize);
        r_ = UpdatePartitionEntryField(ctx_, k, 2, 0, sectors, &work);
        if (!r_.ok()) return false;
        ComputeEntrySize(ctx_, &work.entries[static_cast<std::size_t>(k)]);
      } else if (!accepted) {
        r_ = UpdatePartitionEntryField(ctx_, k, 0, kMarkerRejected, 0, &work);
        if (r_.ok()) r_ = UpdatePartitionEntryField(ctx_, k, 1, kMarkerRejected, 0, &work);
        if (!r_.ok()) return false;
        ++rejected;
      }
    }
    SortPartitionEntries(ctx_, 1, orderKey_, work, &work);
    return true;
  }

  // The entries that stand for the location: itself, its whole medium, its
  // partitions.
  void AddEntries(const LocationRecord& l, const MediumExpansion& x, LocationList& result) const {
    LocationRecord whole = l;
    whole.addressScheme.partitioned = kMarkerYes;
    whole.addressScheme.profile = x.adjusted;
    whole.addressScheme.partitionNumber = -1;
    whole.addressScheme.partitionIndex = 0;
    LocationRecord kept = l;
    if (req_.extraEntry == 3) kept.imageType = req_.partitionImageType;
    std::vector<LocationRecord> entries;
    // At most one entry goes ahead of the partitions. For an expanded medium with three partitions
    // and keepMode 0, extraEntry 2 gives four entries and extraEntry 0 gives three. An unexpanded
    // medium with keepMode 1 and extraEntry 0 gives none.
    if (req_.extraEntry == 2 || req_.extraEntry == 3 || (!x.expanded && req_.keepMode == 0)) {
      entries.push_back(kept);
    } else if (x.expanded && (x.wholeOnly || req_.extraEntry == 1)) {
      entries.push_back(whole);
    }
    if (x.expanded && !x.wholeOnly) entries.insert(entries.end(), x.partitions.begin(), x.partitions.end());
    for (LocationRecord& e : entries) {
      e.addressScheme.scanReference = l.slot;
      result.push_back(e);
    }
  }

  CallContext& ctx_;
  // A working copy: the steps settle some of its values.
  PartitionOpening req_;
  // The outcome of the latest step that can fail; when a step returns false, this is the failure
  // to hand back.
  ResultRecord r_ = InitResultRecord();
  int kind_ = -2;
  int orderKey_ = 0;
  // The profile as it was saved, before it is fitted to a medium.
  PartitionProfile saved_;
  int roomRule_ = 0;
  int sizeRule_ = 0;
  std::vector<std::string> extensions_;
  bool matched_ = false;
};

} // namespace

ResultRecord OpenPartitionOfLocation(CallContext& ctx, const PartitionOpening& request, LocationList& locations,
                                     int* outCount, int* outExpanded) {
  return PartitionOpeningRun(ctx, request).Run(locations, outCount, outExpanded);
}

} // namespace qorv
