#include "core/host_files.h"

#include <algorithm>

#include "core/default_folders.h"
#include "core/extensions.h"
#include "core/format.h"
#include "core/text_utils.h"
#include "core/unique_names.h"
#include "core/working_folders.h"
#include "filesys/file_ops.h"
#include "platform/files.h"
#include "platform/volumes.h"

namespace qorv {

namespace {

// A raw drive is exactly "\\.\X:".
bool IsRawDrivePath(std::string_view path) {
  return path.size() == 6 && path.substr(0, 4) == "\\\\.\\" && path[5] == ':';
}

plat::SystemTime ToLocalSystemTime(const plat::FileTime& time) {
  plat::FileTime local;
  plat::SystemTime out = kUnsetLocationTime;
  if (plat::FileTimeToLocalFileTime(&time, &local) == plat::FALSE ||
      plat::FileTimeToSystemTime(&local, &out) == plat::FALSE)
    return kUnsetLocationTime;
  return out;
}

std::uint16_t ReasonCode(plat::DWORD error) { return SplitAppErrorValue(error); }

} // namespace

std::string CompleteHostPath(CallContext& ctx, std::string_view path) {
  return IsRelativePath(path) == 1 ? MakeProgramFolderPath(ctx, path) : std::string(path);
}

ResultRecord TestFolderWritable(CallContext& ctx, std::string_view folder, int* state,
                                std::string* probePath) {
  if (state != nullptr) *state = kFolderWritable;
  if (probePath != nullptr) probePath->clear();
  auto setState = [&](int value) {
    if (state != nullptr) *state = value;
  };
  std::string full = CompleteHostPath(ctx, folder);
  if (full.empty() || full.back() != '\\') full += '\\';

  plat::DWORD flags = 0;
  if (plat::GetVolumeInformationA(GetPathRootFolder(ctx, full), nullptr, nullptr, nullptr, &flags,
                                  nullptr) == plat::FALSE) {
    setState(kFolderNotAvailable);
    return InitResultRecord();
  }
  if ((flags & plat::FILE_READ_ONLY_VOLUME) != 0) {
    setState(kFolderReadOnlyVolume);
    return InitResultRecord();
  }

  UniqueNameRequest request;
  InitUniqueNameRequest(ctx, &request);
  request.kind = 1;
  request.useFolderText = 1;
  request.folderText = full;
  request.baseName = kProbeBaseName;
  request.folderImageType = 1001;
  request.extensionImageType = 1001;
  request.nameMode = 1;
  request.checkWhere = 0;
  ResultRecord r = GenerateUniqueFileName(ctx, &request);
  if (!r.ok()) return r;
  if (request.found != 1) {
    setState(kFolderNoProbeName);
    return r;
  }
  const std::string probe = request.resultRecord.location.fullPath;
  if (probePath != nullptr) *probePath = probe;

  const plat::HANDLE h = plat::CreateFileA(probe, plat::GENERIC_WRITE, kFileShareModeFirst, nullptr,
                                           plat::CREATE_NEW, plat::FILE_ATTRIBUTE_NORMAL, 0);
  if (h == plat::INVALID_HANDLE_VALUE) {
    const plat::DWORD error = plat::GetLastError();
    setState(error == plat::ERROR_ACCESS_DENIED || error == plat::ERROR_WRITE_PROTECT
                 ? kFolderNotWritable
                 : kFolderNotAvailable);
    return r;
  }
  if (plat::CloseHandle(h) == plat::FALSE) {
    setState(kFolderNotAvailable);
    AppendSecondaryFailure(
        r, MakeResult(2069, 'E',
                      Format("Problem closing file %s. Reasoncode is %u.%s",
                             request.resultRecord.location.name.c_str(),
                             static_cast<unsigned>(ReasonCode(plat::GetLastError())), "")));
  }
  // The probe is the test's own: a failure to remove it tells nothing more.
  (void)DeleteFileChecked(ctx, probe);
  return r;
}

ResultRecord ProbeFileReadable(CallContext& ctx, std::string_view path, int* attempt) {
  if (attempt != nullptr) *attempt = 2;
  const bool drive = IsRawDrivePath(path);
  const std::string full = drive ? std::string(path) : CompleteHostPath(ctx, path);
  const plat::DWORD shares[2] = {drive ? kDriveShareMode : kFileShareModeFirst,
                                 drive ? kDriveShareMode : kFileShareModeSecond};
  const plat::DWORD flags = drive ? plat::FILE_FLAG_WRITE_THROUGH : plat::FILE_ATTRIBUTE_NORMAL;
  ResultRecord r = InitResultRecord();
  for (int i = 0; i < 2; ++i) {
    const plat::HANDLE h =
        plat::CreateFileA(full, plat::GENERIC_READ, shares[i], nullptr, plat::OPEN_EXISTING, flags, 0);
    if (h == plat::INVALID_HANDLE_VALUE) continue;
    if (attempt != nullptr) *attempt = i;
    if (plat::CloseHandle(h) == plat::FALSE)
      AppendSecondaryFailure(
          r, MakeResult(2070, 'E',
                        Format("Problem closing file %s. Reasoncode is %u.%s", full.c_str(),
                               static_cast<unsigned>(ReasonCode(plat::GetLastError())), "")));
    break;
  }
  return r;
}

int GetFileReadOnlyState(CallContext& ctx, std::string_view path) {
  const plat::DWORD attributes = plat::GetFileAttributesA(CompleteHostPath(ctx, path));
  if (attributes == plat::INVALID_FILE_ATTRIBUTES) return 2;
  return (attributes & plat::FILE_ATTRIBUTE_READONLY) != 0 ? 1 : 0;
}

std::int32_t GetEntryStatusOfAttributes(std::uint32_t attributes, int isDriveRoot) {
  if (isDriveRoot == 0) {
    if ((attributes & plat::FILE_ATTRIBUTE_HIDDEN) != 0) return kEntryHidden;
    if ((attributes & plat::FILE_ATTRIBUTE_SYSTEM) != 0) return kEntrySystem;
  }
  if ((attributes & plat::FILE_ATTRIBUTE_OFFLINE) != 0) return kEntryOffline;
  if ((attributes & plat::FILE_ATTRIBUTE_REPARSE_POINT) != 0) return kEntryReparsePoint;
  return kEntryUsable;
}

int GetFileEntryInfo(CallContext& ctx, std::string_view path, std::int32_t* reason,
                     LocationRecord* location) {
  const std::string full = CompleteHostPath(ctx, path);
  plat::Win32FileAttributeData data;
  const bool read =
      plat::GetFileAttributesExA(full, plat::GetFileExInfoStandard, &data) != plat::FALSE;
  const std::int32_t status =
      read ? GetEntryStatusOfAttributes(data.dwFileAttributes, IsDriveRootFolder(ctx, 2, full))
           : kEntryMissing;
  if (reason != nullptr) *reason = status;
  if (location != nullptr) {
    if (read) {
      location->modified = ToLocalSystemTime(data.ftLastWriteTime);
      location->created = ToLocalSystemTime(data.ftCreationTime);
      location->sizeHigh = data.nFileSizeHigh;
      location->sizeLow = data.nFileSizeLow;
    }
    location->status = status;
    location->name = GetLastFolderName(ctx, full);
    location->fullPath = full;
    location->imageType = -2;
  }
  return status == kEntryUsable ? 1 : 0;
}

ResultRecord KeepValidLocations(CallContext&, LocationList& list, int* count) {
  const auto usable = static_cast<int>(std::count_if(
      list.begin(), list.end(), [](const LocationRecord& l) { return l.status == kEntryUsable; }));
  if (usable > 0)
    std::erase_if(list, [](const LocationRecord& l) { return l.status != kEntryUsable; });
  if (count != nullptr) *count = usable;
  return InitResultRecord();
}

std::string GetTemporaryCopyPath(CallContext& ctx, const LocationRecord& source,
                                 std::int8_t number) {
  return Format("%s%s_t%d_.tmp", GetTypeFolder(ctx, 1001).c_str(),
                MakeSafeFileNameTrimmed(ctx, 0, source.name).c_str(), static_cast<int>(number));
}

} // namespace qorv
