#include "files/folder_scan.h"

#include "prefs/default_folders.h"
#include "base/format.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "prefs/working_folders.h"
#include "platform/files.h"
#include "platform/time.h"

namespace qorv {

namespace {

std::string Completed(CallContext& ctx, const std::string& path) {
  return IsRelativePath(path) == 1 ? MakeProgramFolderPath(ctx, path) : path;
}

bool FolderExists(const std::string& path) {
  const plat::DWORD attributes = plat::GetFileAttributesA(path);
  return attributes != plat::INVALID_FILE_ATTRIBUTES &&
         (attributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

plat::SystemTime LocalTime(const plat::FileTime& utc) {
  plat::FileTime local;
  plat::SystemTime st = kUnsetLocationTime;
  if (plat::FileTimeToLocalFileTime(&utc, &local)) plat::FileTimeToSystemTime(&local, &st);
  return st;
}

// Looks a folder entry up as the file-entry check does: 1 for an ordinary,
// visible entry (hidden and system allowed at a drive root); the location
// gets the name, completed path, status (1 or the reason), type -2, times
// and size.
int LookUpFolderEntry(CallContext& ctx, const std::string& path, LocationRecord& location) {
  const std::string full = Completed(ctx, path);
  plat::Win32FileAttributeData data;
  std::int32_t reason = 1;
  if (!plat::GetFileAttributesExA(full, plat::GetFileExInfoStandard, &data)) {
    reason = 4;
  } else {
    const bool root = IsDriveRootFolder(ctx, 2, full) == 1;
    const plat::DWORD a = data.dwFileAttributes;
    if (!root && (a & plat::FILE_ATTRIBUTE_HIDDEN) != 0)
      reason = 8;
    else if (!root && (a & plat::FILE_ATTRIBUTE_SYSTEM) != 0)
      reason = 7;
    else if ((a & plat::FILE_ATTRIBUTE_OFFLINE) != 0)
      reason = 6;
    else if ((a & plat::FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      reason = 5;
    location.modified = LocalTime(data.ftLastWriteTime);
    location.created = LocalTime(data.ftCreationTime);
    location.sizeHigh = data.nFileSizeHigh;
    location.sizeLow = data.nFileSizeLow;
  }
  location.status = reason;
  location.name = GetLastFolderName(ctx, full);
  location.fullPath = full;
  location.imageType = kImageTypeNone;
  return reason == 1 ? 1 : 0;
}

std::string ProgramFolder(CallContext& ctx) {
  std::string folder;
  GetProgramFolder(ctx, folder);
  return folder;
}

// The member image types of a list kind.
std::vector<int> ListMembers(int listKind) {
  switch (listKind) {
  case 18: return {13, 14, 17};
  case 36: return {34, 35};
  default: return {listKind};
  }
}

} // namespace

ResultRecord CollectFolderEntries(CallContext& ctx, const FolderEntriesRequest& request, LocationList* list,
                                  LocationList* array, int* count, FolderKindArray* slots, FolderKindArray* exists,
                                  FolderKindArray* listed) {
  const FolderKindArray* wanted = request.wanted;
  const int suppress = request.suppress;
  const char* folder = request.folder;
  const char* previousFolder = request.previousFolder;
  const DeviceRecord& device = request.device;
  const ImageType imageType = request.imageType;
  const int numberingMode = request.numberingMode;
  FolderKindArray want{}, slot{}, exist{}, made{};
  slot.fill(-1);
  exist.fill(1);
  if (wanted != nullptr)
    for (int k = 0; k < kFolderEntryKinds; ++k) {
      const std::int32_t w = (*wanted)[static_cast<std::size_t>(k)];
      want[static_cast<std::size_t>(k)] = w == 2 ? (suppress == 0 ? 1 : 0) : (w == 1 ? 1 : 0);
    }
  const std::string base = folder != nullptr && folder[0] != '\0'
                               ? FolderWithBackslash(folder)
                               : GetTypeFolder(ctx, imageType);
  ResultRecord r = InitResultRecord();
  LocationList entries;
  if (!FolderExists(Completed(ctx, base))) {
    r = MakeResult(2332, 'F', Format("Path %s is not valid or does not exist.", base.c_str()));
  } else {
    int n = 0;
    for (std::int32_t w : want) n += w;
    static const int kOrder[] = {0, 6, 5, 4, 1, 2, 3};
    int existing = 0;
    for (int kind : kOrder) {
      if (static_cast<int>(entries.size()) >= n) break;
      const auto k = static_cast<std::size_t>(kind);
      if (want[k] == 0) continue;
      LocationRecord loc = NewFolderEntryNode(ctx);
      std::string path;
      switch (kind) {
      case kFolderEntryUse: path = Completed(ctx, base); break;
      case kFolderEntryRoot: path = GetPathRootFolder(ctx, base); break;
      case kFolderEntryParent: path = GetParentFolder(ctx, base); break;
      case kFolderEntryPrevious:
        path = previousFolder != nullptr && previousFolder[0] != '\0' ? previousFolder : base;
        break;
      case kFolderEntryDefault:
        path = GetDefaultFolder(ctx, imageType, ProgramFolder(ctx).c_str());
        break;
      case kFolderEntryOriginal: path = GetTypeFolder(ctx, imageType); break;
      default: break;
      }
      if (kind == kFolderEntryDrive) {
        loc.status = 1;
        exist[k] = 1;
      } else {
        exist[k] = LookUpFolderEntry(ctx, path, loc);
      }
      const int position = static_cast<int>(entries.size());
      if (numberingMode == 1)
        slot[k] = exist[k] == 1 ? existing++ : -1;
      else
        slot[k] = position;
      loc.slot = position - n;
      loc.device = device;
      made[k] = 1;
      entries.push_back(loc);
    }
  }
  if (count != nullptr) *count = static_cast<int>(entries.size());
  if (slots != nullptr) *slots = slot;
  if (exists != nullptr) *exists = exist;
  if (listed != nullptr) *listed = made;
  if (r.ok() && !entries.empty()) {
    if (list != nullptr) *list = entries;
    if (array != nullptr) *array = entries;
  }
  FreeFolderEntryList(ctx, entries);
  return r;
}

LocationRecord NewFolderEntryNode(CallContext& ctx) { return NewLocation(ctx); }

void FreeFolderEntryList(CallContext&, LocationList& list) { list.clear(); }

void MarkUnlistedLocation(CallContext&, int listKind, int keepPartitions,
                          LocationRecord& location) {
  const std::vector<int> members = ListMembers(listKind);
  bool member = false;
  for (int m : members) member = member || m == location.imageType;
  const bool listable = location.status == 1 || location.status == 25;
  const bool partition = IsNumberedPartition(location.addressScheme);
  if (listable) {
    if (!member && !(keepPartitions != 0 && partition)) location.status = 18;
  } else if (keepPartitions == 1 && partition) {
    location.status = 29;
  }
}

int IsMatchingFloppyType(CallContext& ctx, int requestedType, int foundType) {
  int kind = 0;
  if (!GetImageTypeObjectKind(ctx, ImageType{requestedType}, kind).ok() || kind != kKindFloppyDisk) return 0;
  if (requestedType == foundType) return 1;
  const auto shared = [](int t) { return ImageMediumTraitsOf(ImageType{t}).sharedFloppyFormat; };
  return shared(requestedType) && shared(foundType) ? 1 : 0;
}

} // namespace qorv
