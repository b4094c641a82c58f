// The special entries above the subfolders of a folder listing (use this
// folder, original, factory default, previous, change drive, root, parent),
// the marking of entries an image list does not show, and the floppy type
// match of a drive check.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// Kinds of the special entries, indexed 0..6.
inline constexpr int kFolderEntryKinds = 7;
inline constexpr int kFolderEntryUse = 0;
inline constexpr int kFolderEntryDrive = 1;
inline constexpr int kFolderEntryRoot = 2;
inline constexpr int kFolderEntryParent = 3;
inline constexpr int kFolderEntryPrevious = 4;
inline constexpr int kFolderEntryDefault = 5;
inline constexpr int kFolderEntryOriginal = 6;

using FolderKindArray = std::array<std::int32_t, kFolderEntryKinds>;

// Which special entries of which folder: wanted values 0 no, 1 yes, 2 only
// while suppress is 0; a null or empty folder is the image type's working
// folder.
struct FolderEntriesRequest {
  const FolderKindArray* wanted = nullptr;
  int suppress = 0;
  const char* folder = nullptr;
  const char* previousFolder = nullptr;
  DeviceRecord device{};
  ImageType imageType{};
  int numberingMode = 0;
};

// Builds the wanted special entries in the order 0, 6, 5, 4, 1, 2, 3. Each
// entry carries the device record and the slot -n..-1. slots: numbering mode
// 1 counts the existing entries only (-1 for a missing one), other modes
// every entry. A folder that does not exist fails with 2332 'F'. list and
// array receive the entries only on success with at least one entry; count
// and the three arrays always.
ResultRecord CollectFolderEntries(CallContext& ctx, const FolderEntriesRequest& request, LocationList* list,
                                  LocationList* array, int* count, FolderKindArray* slots, FolderKindArray* exists,
                                  FolderKindArray* listed);

// A folder entry list is a location list; a new node is a fresh location.
LocationRecord NewFolderEntryNode(CallContext& ctx);
void FreeFolderEntryList(CallContext& ctx, LocationList& list);

// One entry of an image list: a listable entry (status 1 or 25) whose image
// type is not a member of the list kind becomes 18 (a partition keeps its
// status with keepPartitions); another partition entry becomes 29 with
// keepPartitions 1.
void MarkUnlistedLocation(CallContext& ctx, int listKind, int keepPartitions,
                          LocationRecord& location);
// Every entry of an image-details list (records whose `location` member is
// the entry's location). Always succeeds.
template <class Details>
ResultRecord MarkUnlistedImageTypes(CallContext& ctx, int listKind, int keepPartitions,
                                    std::vector<Details>& list) {
  for (Details& d : list) MarkUnlistedLocation(ctx, listKind, keepPartitions, d.location);
  return InitResultRecord();
}

// 1 when a floppy found of the found type may be taken for the requested
// floppy-disk type: equal, or both of 2 and 52.
int IsMatchingFloppyType(CallContext& ctx, int requestedType, int foundType);

} // namespace qorv
