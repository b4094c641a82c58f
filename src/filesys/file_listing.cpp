#include "filesys/file_listing.h"

#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/extensions.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "files/location_sort.h"
#include "media/partition.h"
#include "platform/files.h"
#include "prefs/default_folders.h"
#include "prefs/extension_prefs.h"
#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"
#include "base/progress_sink.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_type_traits.h"

namespace qorv {

namespace {

constexpr std::size_t kExtensionSlots = 7;

using ExtensionTable = std::vector<std::string>;

// ".EXT" of every enabled variant of the type not yet in the table.
ResultRecord AddTypeExtensions(CallContext& ctx, ImageType type, ExtensionTable& table) {
  ExtensionEnableFlags excluded{};
  GetExtensionEnableFlags(ctx, type, &excluded, nullptr);
  const int variants = GetFileExtensionCount(ctx, type);
  for (int i = 0; i < variants && i < static_cast<int>(excluded.size()); ++i) {
    if (excluded[static_cast<std::size_t>(i)] != 0) continue;
    std::string extension;
    ResultRecord r = GetFileExtensions(ctx, type, -2, i, extension);
    if (!r.ok()) return r;
    if (extension.empty()) continue;
    const std::string dotted = "." + UpperCaseCopy(extension);
    bool known = false;
    for (const std::string& e : table) known = known || e == dotted;
    if (!known && table.size() < kExtensionSlots) table.push_back(dotted);
  }
  return InitResultRecord();
}

bool EndsWithExtension(const std::string& name, const ExtensionTable& table) {
  const std::string upper = UpperCaseCopy(name);
  for (const std::string& e : table)
    if (upper.size() >= e.size() && upper.compare(upper.size() - e.size(), e.size(), e) == 0) return true;
  return false;
}

bool IsListableType(ImageType t) {
  static constexpr std::array<ImageType, 37> kListable{
      kImageTypeEmaxIEmx, kImageTypeEmaxIBank, kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDiskImage,
      kImageTypeAkaiFloppyImage, kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiDrums,
      kImageTypeAkaiAnyFile, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIBank, kImageTypeEmuIIBank,
      kImageTypeSoundFontBank, kImageTypeEmaxISounddesigner, kImageTypeEmuIBank, kImageTypeEmuIHalfBank,
      kImageTypeEmuIFloppyImage, kImageTypeConstruction, kImageTypeEmuIIFloppyImage, kImageTypeReportText,
      kImageTypeReportCsv, kImageTypeReportAny, kImageTypeEmaxIIEmx, kImageTypeEmaxIIBank,
      kImageTypeEmuIIIXBank, kImageTypeSp12SoundBank, kImageTypeSp12Sequences, kImageTypeEmaxIFloppyImage,
      kImageTypeEmaxIIFloppyImage, kImageTypeEmuIHxcImage, kImageTypeEmuIIHxcImage, kImageTypeEmaxIHxcImage,
      kImageTypeEmaxIIHxcImage, kImageTypeAkaiHxcImage, kImageTypePartitionedHardDiskImage,
      kImageTypeEmuIIHardDiskImage, kImageTypeEsiBank};
  for (ImageType v : kListable)
    if (v == t) return true;
  return false;
}

struct Entry {
  std::string name;
  plat::DWORD attributes = 0;
  plat::FileTime created, modified;
  plat::DWORD sizeHigh = 0, sizeLow = 0;
};

ResultRecord TakeEntry(CallContext& ctx, const Entry& e, const std::string& folder, ImageType type,
                       const DeviceRecord& device, const ExtensionTable& table, LocationList& list) {
  if ((e.attributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0 || !EndsWithExtension(e.name, table))
    return InitResultRecord();
  LocationRecord l = NewLocation(ctx);
  l.name = e.name;
  l.fullPath = folder + e.name;
  l.imageType = type;
  if (GetImageTypeTraits(type).typedByExtension) {
    // Any Akai file, any report: the extension tells which type it is.
    const std::size_t point = e.name.rfind('.');
    const std::string extension = point == std::string::npos ? "" : e.name.substr(point + 1);
    ResultRecord r = GetImageTypeOfExtension(ctx, extension, 0, l.imageType);
    if (!r.ok()) return r;
  }
  l.status = GetListedEntryStatus(e.attributes, l.fullPath);
  l.device = device;
  l.modified = ToLocalSystemTime(e.modified);
  l.created = ToLocalSystemTime(e.created);
  l.sizeHigh = e.sizeHigh;
  l.sizeLow = e.sizeLow;
  list.push_back(l);
  return InitResultRecord();
}

} // namespace

ResultRecord ListFilesOfType(CallContext& ctx, int inputMode, int partitionImages, int partitionType,
                             const DeviceRecord& device, ImageType imageType, std::string_view path,
                             LocationList& list, int* count, const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn,
            progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  const int step = progressStep + 1;
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, step, 4, progressShare);
  list.clear();
  ExtensionTable table;
  if (device.driveClass == 0) {
    ResultRecord r = AddTypeExtensions(ctx, imageType, table);
    if (!r.ok()) return r;
    if (partitionImages == 1 && !IsPartitionedType(imageType) &&
        IsPartitionTypeAllowed(ctx, partitionType, imageType, 0, 0) == 1) {
      r = AddTypeExtensions(ctx, kImageTypePartitionedHardDiskImage, table);
      if (!r.ok()) return r;
    }
    if (table.empty())
      return MakeResult(1943, 'F',
                        Format("Internal error. No file extensions defined for requested file type. Reasoncode "
                               "is %d. QORV can not continue.",
                               imageType.value()));
  }

  std::string folder;
  if (inputMode == 1) {
    folder = GetFolderPart(ctx, path, nullptr);
    if (IsRelativePath(folder) == 1) folder = MakeProgramFolderPath(ctx, folder);
  } else if (path.empty()) {
    folder = GetTypeFolder(ctx, imageType);
  } else {
    folder = std::string(path);
    if (folder.back() != '\\') folder += '\\';
  }
  if (IsExistingFolder(ctx, folder) != 1)
    return MakeResult(1652, 'E', Format("Path %s is not valid or does not exist.", folder.c_str()));

  Entry single;
  if (inputMode == 1) {
    single.name = GetFileNamePart(ctx, path, nullptr);
    plat::Win32FileAttributeData data;
    if (plat::GetFileAttributesExA(folder + single.name, plat::GetFileExInfoStandard, &data) == plat::FALSE)
      return MakeResult(2272, 'E', Format("Attributes of file %s can not be read.", std::string(path).c_str()));
    plat::SetLastError(0);
    single.attributes = data.dwFileAttributes;
    single.created = data.ftCreationTime;
    single.modified = data.ftLastWriteTime;
    single.sizeHigh = data.nFileSizeHigh;
    single.sizeLow = data.nFileSizeLow;
  }

  if (device.driveClass != 0) {
    LocationRecord drive;
    InitLocationForImageType(ctx, imageType, &drive);
    drive.device = device;
    drive.status = 1;
    list.push_back(drive);
    if (count != nullptr) *count = 1;
    return InitResultRecord();
  }
  if (!IsListableType(imageType)) return MakeResult(3, 'F', "Internal error, wrong ImageType.");

  ResultRecord r = InitResultRecord();
  if (inputMode == 1) {
    r = TakeEntry(ctx, single, folder, imageType, device, table, list);
  } else {
    plat::Win32FindData found;
    const plat::HANDLE search = plat::FindFirstFileA(folder + "*", &found);
    if (search == plat::INVALID_HANDLE_VALUE) {
      const plat::DWORD error = plat::GetLastError();
      // The folder exists (checked above): a search that still fails is an
      // error to show, not a reason to end the program.
      if (error != plat::ERROR_FILE_NOT_FOUND)
        return MakeResult(kFolderMissing, Format(kFolderMissingText, folder.c_str(), error));
    } else {
      do {
        Entry e;
        e.name = found.cFileName;
        e.attributes = found.dwFileAttributes;
        e.created = found.ftCreationTime;
        e.modified = found.ftLastWriteTime;
        e.sizeHigh = found.nFileSizeHigh;
        e.sizeLow = found.nFileSizeLow;
        r = TakeEntry(ctx, e, folder, imageType, device, table, list);
      } while (r.ok() && plat::FindNextFileA(search, &found) != plat::FALSE);
      const plat::DWORD error = r.ok() ? plat::GetLastError() : 0;
      plat::FindClose(search);
      if (r.ok() && error != 0 && error != plat::ERROR_FILE_NOT_FOUND && error != plat::ERROR_NO_MORE_FILES)
        r = MakeResult(2, 'E', Format("Problem reading folder %s. Error is %u.", folder.c_str(), error));
    }
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, 1);
  }
  if (!r.ok()) return r;
  SortLocationList(ctx, kSortByName, 0, 0, 0, &list, nullptr, 1);
  for (std::size_t i = 0; i < list.size(); ++i) list[i].slot = static_cast<std::int32_t>(i);
  if (count != nullptr) *count = static_cast<int>(list.size());
  if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, 4);
  return r;
}

} // namespace qorv
