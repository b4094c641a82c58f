#include "os/os_scan.h"

#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/helpers.h"
#include "base/progress_sink.h"
#include "catalogue/code_maps.h"
#include "catalogue/extensions.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "media/hfe_codec.h"
#include "media/hfe_file.h"
#include "media/hfe_geometry.h"
#include "filesys/os_services.h"
#include "os/os_area.h"
#include "os/os_image_info.h"
#include "os/os_transfer.h"
#include "platform/files.h"
#include "prefs/extension_prefs.h"
#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"
#include "samplers/emu1/emu1_os.h"
#include "samplers/emu2/emu2_os.h"

namespace qorv {

namespace {

bool IsOsFileImageType(ImageType t) { return ImageOsTraitsOf(t).osFilesInFolder; }

constexpr std::size_t kOsScanExtensionSlots = 7;

bool EndsWithOsExtension(const std::string& name, const std::vector<std::string>& extensions) {
  for (const std::string& e : extensions)
    if (CompareTextEnd(name, e) == 0) return true;
  return false;
}

} // namespace

OsInfo MakeOsFileEntry(CallContext& ctx, const LocationRecord& location) {
  OsInfo os;
  InitOsInfo(ctx, &os);
  // A file starts with its family's model and type; anything else with none.
  const ImageOsTraits& file = ImageOsTraitsOf(location.imageType);
  os.modelIndex = file.osFile ? file.osModelIndex : 0;
  os.osType = file.osFile ? file.osType : 0;
  os.location = location;
  const std::int32_t s = location.status;
  os.status = s == 1 || (s >= 5 && s <= 9) ? s : 0;
  return os;
}

ResultRecord MakeOsOnDiskEntries(CallContext& ctx, OsList& list, const LocationRecord& location, int* count,
                                 int* several) {
  int made = 0;
  int many = 0;
  auto finish = [&](ResultRecord r) {
    if (count != nullptr) *count = made;
    if (several != nullptr) *several = many;
    return r;
  };
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return finish(r);
  if (kind != kKindFloppyImage && kind != kKindHardDiskImage && kind != kKindFloppyDisk && kind != kKindHardDisk &&
      kind != kKindHxcImage)
    return finish(InitResultRecord());
  OsInfo first;
  first.number = 0;
  first.name = "OS on disk";
  first.version = "n/a";
  first.location = location;
  ImageTypeInfo info;
  int present = 0;
  if (!GetImageTypeOsInfo(ctx, location.imageType, info, present).ok() || present != 1 || info.OsCount <= 0)
    return finish(InitResultRecord());
  OsList entries;
  for (int i = 0; i < info.OsCount; ++i) {
    OsInfo entry = entries.empty() ? first : entries.back();
    if (info.SamplerTypeCount > 0) {
      const int at = std::min(i, info.SamplerTypeCount - 1);
      int ok = 0;
      const int menu = ConvertSamplerMenuIndex(ctx, info.SamplerTypes[static_cast<std::size_t>(at)], 1, &ok);
      if (ok == 1) entry.modelIndex = static_cast<std::int8_t>(menu);
    }
    entries.push_back(entry);
  }
  made = static_cast<int>(entries.size());
  many = made > 1 ? 1 : 0;
  if (made > 0) list = std::move(entries);
  return finish(InitResultRecord());
}

ResultRecord ScanFolderForOsFiles(CallContext& ctx, std::string_view folderText, OsList& list,
                                  const LocationRecord& location, int* count, const ProgressPart& progress) {
  const ImageType type = location.imageType;
  if (!IsOsFileImageType(type)) return MakeOsOnDiskEntries(ctx, list, location, count, nullptr);
  int found = 0;
  if (count != nullptr) *count = 0;
  const int step = progress.progressStep + 1;
  if (progress.progressOn != 0) BeginProgressStep(ctx, progress.progressLevel, step, 4, progress.progressShare);

  std::vector<std::string> extensions;
  ExtensionEnableFlags excluded{};
  GetExtensionEnableFlags(ctx, type, &excluded, nullptr);
  const int variants = GetFileExtensionCount(ctx, type);
  for (int i = 0; i < variants && i < static_cast<int>(excluded.size()); ++i) {
    if (excluded[static_cast<std::size_t>(i)] != 0) continue;
    std::string text;
    ResultRecord r = GetFileExtensions(ctx, type, -2, i, text);
    if (!r.ok()) return r;
    if (extensions.size() < kOsScanExtensionSlots) extensions.push_back(Format(".%s", text.substr(0, 7).c_str()));
  }
  if (extensions.empty())
    return MakeResult(1945, 'F',
                      Format("Internal error. No file extensions defined for requested file type. Reasoncode is %d. "
                             "QORV can not continue.",
                             type.value()));

  std::string folder;
  if (!folderText.empty())
    folder = folderText.back() == '\\' ? std::string(folderText) : std::string(folderText) + "\\";
  else
    folder = GetTypeFolder(ctx, type);
  if (IsExistingFolder(ctx, folder) != 1)
    return MakeResult(1656, 'E', Format("Path %s is not valid or does not exist.", folder.c_str()));

  LocationRecord templ;
  InitLocationForImageType(ctx, type, &templ);
  OsList entries;
  plat::SetLastError(0);
  plat::Win32FindData data;
  const plat::HANDLE search = plat::FindFirstFileA(folder + "*", &data);
  plat::DWORD error = plat::GetLastError();
  bool empty = false;
  if (search == plat::INVALID_HANDLE_VALUE) {
    if (error != 2)
      return MakeResult(203, 'F', Format("Folder %s does not exist. Error is %u.", folder.c_str(), error));
    empty = true;
  } else if (error == 2) {
    empty = true;
  }
  if (!empty) {
    do {
      if ((data.dwFileAttributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      if (!EndsWithOsExtension(data.cFileName, extensions)) continue;
      OsInfo os = MakeOsFileEntry(ctx, templ);
      os.location.name = data.cFileName;
      os.location.fullPath = folder + data.cFileName;
      const plat::DWORD a = data.dwFileAttributes;
      os.status = IsPathOverLimit(os.location.fullPath)        ? kEntryMissing
                  : (a & plat::FILE_ATTRIBUTE_HIDDEN) != 0      ? 8
                  : (a & plat::FILE_ATTRIBUTE_SYSTEM) != 0    ? 7
                  : (a & plat::FILE_ATTRIBUTE_OFFLINE) != 0   ? 6
                  : (a & plat::FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? 5
                                                               : 2;
      os.location.status = os.status == 2 ? 1 : os.status;
      os.name.clear();
      os.version.clear();
      os.size = 0;
      os.location.slot = 0;
      os.location.device = DeviceRecord{};
      os.location.device.kind = 0;
      os.location.device.sectorSize = 512;
      os.location.device.path = "PC HD";
      os.location.device.driveClass = 0;
      os.location.device.mediaVariant = 0;
      os.location.device.unusable = 1;
      os.location.modified = ToLocalSystemTime(data.ftLastWriteTime);
      os.location.created = ToLocalSystemTime(data.ftCreationTime);
      os.location.sizeHigh = data.nFileSizeHigh;
      os.location.sizeLow = data.nFileSizeLow;
      entries.push_back(os);
      ++found;
    } while (plat::FindNextFileA(search, &data) != plat::FALSE);
    error = plat::GetLastError();
  }
  if (progress.progressOn != 0) AdvanceProgress(ctx, 0, progress.progressLevel, step, 1);
  if (found > 0) {
    SortOsList(ctx, kOsSortFileName, 0, 0, 0, &entries, nullptr, 1);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].number = static_cast<std::int32_t>(i);
    list = std::move(entries);
  }
  ResultRecord r = InitResultRecord();
  if (search != plat::INVALID_HANDLE_VALUE) {
    (void)plat::FindClose(search); // the search's outcome is in `error`
    if (error != 18 && error != 2 && error != 0)
      r = MakeResult(kOsFolderReadFailed, Format(kOsFolderReadFailedText, folder.c_str(), error));
  }
  if (progress.progressOn != 0) AdvanceProgress(ctx, 0, progress.progressLevel, step, 4);
  if (count != nullptr) *count = found;
  return r;
}

ResultRecord ReadOsListDetails(CallContext& ctx, OsList& list, BankReadingContext* context,
                               const ProgressPart& progress) {
  const int entries = static_cast<int>(list.size());
  const int step = progress.progressStep + 1;
  if (progress.progressOn != 0) BeginProgressStep(ctx, progress.progressLevel, step, entries, progress.progressShare);
  ResultRecord r = InitResultRecord();
  bool oneMedium = false;
  if (entries > 1) {
    ImageTypeInfo info;
    int present = 0;
    r = GetImageTypeOsInfo(ctx, list.front().location.imageType, info, present);
    if (!r.ok()) return r;
    oneMedium = present == 1 && info.OsCount > 1;
  }
  if (oneMedium) {
    OsDetailsRequest req;
    req.several = 1;
    req.missingMode = 2;
    req.context = context;
    r = GetImageOsInfo(ctx, list, req, nullptr, nullptr);
    if (!r.ok()) return r;
  } else {
    for (int i = 0; i < entries && r.ok(); ++i) {
      OsInfo& os = list[static_cast<std::size_t>(i)];
      const ImageType type = os.location.imageType;
      if (IsOsFileImageType(type) && (os.status == 1 || os.status == 2)) {
        int attempt = 2;
        r = ProbeFileReadable(ctx, os.location.fullPath, &attempt);
        if (!r.ok()) break;
        if (attempt == 2) {
          os.status = 9;
          continue;
        }
      }
      if (IsHfeImageType(ctx, type) == 1) {
        std::unique_ptr<HfeImageState> hfe = NewHfeImageState(ctx, kHfeWithoutMeta, type, -1, -1);
        r = ReadHfeImage(ctx, kHfeOpenLocation, kHfeVariantFromHeader, type, &os.location, plat::INVALID_HANDLE_VALUE,
                         nullptr, nullptr, 0, hfe.get());
        if (r.ok()) ClearHfeDecodeStatus(ctx, hfe.get());
        const std::int32_t geometry = hfe->geometryStatus;
        const std::int32_t reason = std::max<std::int32_t>(hfe->geometryReason, 0);
        FreeHfeImageState(ctx, hfe);
        if (!r.ok()) break;
        if (geometry != 1) {
          os.status = (geometry == 0 ? 101 : 201) + reason;
          os.location.status = os.status;
        }
      }
      if (os.status < 100) {
        if (OsFamilyOf(type) == OsFamily::kEmuI) {
          r = ReadEmuIOs(ctx, &os, 0, {});
        } else if (OsFamilyOf(type) == OsFamily::kEmuII) {
          r = ReadEiiOperatingSystem(ctx, &os, 0, {});
        } else {
          OsDetailsRequest req;
          req.context = context;
          r = ReadImageOsInfo(ctx, &os, req, nullptr);
          if (r.code == 198) r = InitResultRecord();
        }
      }
      if (progress.progressOn != 0) AdvanceProgress(ctx, 0, progress.progressLevel, step, i + 1);
    }
  }
  if (r.code == 198) r = InitResultRecord();
  if (progress.progressOn != 0) AdvanceProgress(ctx, 0, progress.progressLevel, step, entries);
  return r;
}

namespace {

// Rewrites the list to its survivors, or leaves it when none survives.
template <typename Keep>
int KeepOsEntries(OsList& list, Keep keep) {
  OsList kept;
  for (const OsInfo& os : list)
    if (keep(os)) kept.push_back(os);
  const int n = static_cast<int>(kept.size());
  if (n > 0) list = std::move(kept);
  return n;
}

} // namespace

ResultRecord FilterOsListBySampler(CallContext& ctx, OsList& list, SamplerType samplerType, int keepOthers,
                                   int verifiedOnly, int* count) {
  if (keepOthers == 1) verifiedOnly = 0;
  const int second = verifiedOnly == 0 ? 2 : 1;
  int ok = 0;
  const int menu = ConvertSamplerMenuIndex(ctx, samplerType, 1, &ok);
  if (ok != 1) {
    if (count != nullptr) *count = 0;
    return MakeResult(1685, 'F',
                      Format("Inconsistency error. Filtering operating systems on requested sampler type is not "
                             "possible. Reason code is %d. QORV can not continue.",
                             samplerType.value()));
  }
  const int n = KeepOsEntries(list, [&](const OsInfo& os) {
    if (os.status == 1 && os.modelIndex == menu) return true;
    if (os.status == second && (os.modelIndex == menu || second != 1)) return true;
    return keepOthers == 1 && os.status != 1 && os.status != second;
  });
  if (count != nullptr) *count = n;
  return InitResultRecord();
}

ResultRecord FilterOsListByStatus(CallContext&, OsList& list, int verifiedOnly, int* count) {
  const int second = verifiedOnly == 0 ? 2 : 1;
  const int n = KeepOsEntries(list, [&](const OsInfo& os) { return os.status == 1 || os.status == second; });
  if (count != nullptr) *count = n;
  return InitResultRecord();
}

} // namespace qorv

// The file systems lie below this code and reach its services through their
// table, which is filled when the program starts.
namespace qorv {
namespace {

ResultRecord CheckOsAreaService(CallContext& ctx, int bankNumber, std::uint32_t osSize,
                                const BankReadingContext& context, int* fits, std::uint32_t* firstCluster) {
  return CheckOsAreaBanks(ctx, bankNumber, osSize, context, fits, firstCluster, nullptr);
}

ResultRecord WriteOsDataService(CallContext& ctx, const OsInfo& os, const OsDataWrite& w,
                                BankReadingContext* context) {
  return WriteOsData(ctx, os, w.first, w.last, w.data, w.progress,
                     OsWrite{.blank = w.blank, .configIndex = w.configIndex, .sourceOs = nullptr, .context = context});
}

ResultRecord ReadOsListDetailsService(CallContext& ctx, std::vector<OsInfo>& list, BankReadingContext* context,
                                      const ProgressPart& progress) {
  return ReadOsListDetails(ctx, list, context, progress);
}

ResultRecord ReadImageOsInfoService(CallContext& ctx, OsInfo* os, std::span<const std::uint8_t> memory,
                                    ResultRecord* secondary) {
  // Data in memory are the start of a disk: they tell whether a system is
  // there, not which release it is.
  OsDetailsRequest req;
  req.inMemory = memory.empty() ? 0 : 1;
  req.memory = memory;
  req.skipIdentification = req.inMemory;
  // The record's own finding (185 to 188, 199) is the secondary result; the
  // result says 198 for it, as the image reader does.
  OsList one;
  if (os != nullptr) one.push_back(*os);
  std::vector<ResultRecord> results;
  ResultRecord r = ReadOsDetails(ctx, one, req, nullptr, &results);
  const ResultRecord own = results.empty() ? InitResultRecord() : results.front();
  if (secondary != nullptr) *secondary = own;
  if ((r.code >= 185 && r.code <= 188) || r.code == 199)
    r = MakeResult(kOsMissing, Format(kOsMissingText, r.text.c_str(), r.code, r.code == 199 ? 3 : 1));
  if (os != nullptr && !one.empty() && (r.code == 0 || r.code == 198)) *os = one.front();
  return r;
}

} // namespace

OsServices MakeOsServices() {
  OsServices s;
  s.checkOsAreaBanks = &CheckOsAreaService;
  s.writeOsData = &WriteOsDataService;
  s.measureOsData = &MeasureOsData;
  s.getOsDataSize = &GetOsDataSize;
  s.removeOsData = &RemoveOsData;
  s.makeOsFileEntry = &MakeOsFileEntry;
  s.readOsListDetails = &ReadOsListDetailsService;
  s.readImageOsInfo = &ReadImageOsInfoService;
  return s;
}
} // namespace qorv
