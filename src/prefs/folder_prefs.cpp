/*
 * Computes the program folder, derives default folders from it and replaces entries that fail a
 * check, all in the shared FolderPrefs() state. ValidateFolderPreferences walks the entries and
 * calls SetDefaultFolder for a bad one, or ResetFoldersToProgramFolder for the lot.
 * SetDefaultFolder can also rewrite the default device of a type, which InitLocationForImageType
 * later copies into a location.
 */
#include "prefs/folder_prefs.h"

#include "base/format.h"
#include "catalogue/image_pref_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "prefs/working_folders.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

constexpr const char* kProgramFileName = "zador.exe";

// Physical disks (whose default is the program folder itself), the unused
// types 8 and 9 and the numbers past the last image type.
bool IsNeverChecked(ImageType imageType) {
  // The count test stands before the traits lookup, so no traits are asked for past the last image
  // type.
  return IsUnassignedImageType(imageType) || imageType >= kImageTypeCount ||
         ImagePrefTraitsOf(imageType).folderUnchecked;
}

bool IsUsable(CallContext& ctx, const std::string& folder) {
  if (Prefs().ResetUnavailableFolders == 1) return IsExistingFolder(ctx, folder) == 1;
  return IsValidHostPathText(ctx, folder) == 1;
}

[[noreturn]] void EndWithTooDeepFolder() {
  plat::ConsolePrintf("%s", "\n\n");
  plat::ConsolePrintf("%s", "*** FATAL ERROR ***\n");
  plat::ConsolePrintf("%s", "QORV has been installed in a folder which is too deep in the folder "
                            "hierarchy\n");
  plat::ConsolePrintf("%s", "There would be no room left for subfolders and files, due to name "
                            "length constraints.\n");
  plat::ConsolePrintf("%s", "\nPlease install QORV in a higher located folder.\n\n");
  plat::ExitProcess(999);
}

} // namespace

std::string GetFolderDefaultsBase(CallContext&) {
  std::string full;
  const std::size_t nameLength = std::char_traits<char>::length(kProgramFileName);
  if (plat::GetFullPathNameA(kProgramFileName, full) == 0 || full.size() < nameLength) return "\\";
  // "C:\QORV\zador.exe" has 17 characters and the name 9, which leaves the 8 of "C:\QORV\".
  return full.substr(0, full.size() - nameLength);
}

void SetDefaultFolder(CallContext& ctx, int index, const char* baseFolder) {
  const std::string base = baseFolder != nullptr ? std::string(baseFolder) : GetFolderDefaultsBase(ctx);
  // Checked before any preference is touched; a base of exactly 240 characters still passes.
  if (base.size() > kProgramFolderMax) EndWithTooDeepFolder();

  FolderPreferenceState& state = FolderPrefs();
  const std::string folder = GetDefaultFolder(ctx, ImageType{index}, base.c_str());
  if (index >= 0 && index < kTypeFolderCount) {
    state.typeFolders[static_cast<std::size_t>(index)] = folder;
    int kind = -1;
    // Type folders run to 69 but devices only to 58, hence the second bound on the index. The size
    // test guards folder[1], and a folder without a drive letter leaves the device as it was.
    if (index < kDefaultDeviceCount && GetImageTypeObjectKind(ctx, ImageType{index}, kind).ok() &&
        kind != kKindFloppyDisk && kind != kKindHardDisk && folder.size() >= 2 && folder[1] == ':') {
      const std::string letter = UpperCaseCopy(folder.substr(0, 1));
      // A default folder of "d:\Images" makes the device "\\.\D:".
      state.defaultDevices[static_cast<std::size_t>(index)].path = Format("\\\\.\\%c:", letter[0]);
    }
  } else if (HasExtraFolderSlot(ImageType{index})) {
    state.extraFolders[ExtraFolderSlot(ImageType{index})] = folder;
  }
}

void ResetFoldersToProgramFolder(CallContext& ctx) {
  // Resolved once and handed down, so all the folders are derived from the same base.
  const std::string base = GetFolderDefaultsBase(ctx);
  for (int i = 0; i < kTypeFolderCount; ++i) SetDefaultFolder(ctx, i, base.c_str());
  for (int i = 0; i < kExtraFolderCount; ++i) SetDefaultFolder(ctx, 1000 + i, base.c_str());
}

void ValidateFolderPreferences(CallContext& ctx, int mode) {
  FolderPreferenceState& state = FolderPrefs();
  int count = 0;
  bool allAtOnce = false;
  for (int i = 0; i < kTypeFolderCount && !allAtOnce; ++i) {
    if (IsNeverChecked(ImageType{i}) || IsUsable(ctx, state.typeFolders[static_cast<std::size_t>(i)])) continue;
    ++count;
    // In mode 1 the fifth unusable folder is not reset here: ending the loop leads to the full
    // reset below, which also covers the four already done.
    if (count >= 5 && mode == 1) allAtOnce = true;
    else SetDefaultFolder(ctx, i, nullptr);
  }
  if (count < 5) {
    for (int j = 0; j < 3 && !allAtOnce; ++j) {
      if (IsUsable(ctx, state.extraFolders[static_cast<std::size_t>(j)])) continue;
      ++count;
      if (count >= 5 && mode == 1) allAtOnce = true;
      else SetDefaultFolder(ctx, 1000 + j, nullptr);
    }
  }
  if (count >= 5 && mode == 1) ResetFoldersToProgramFolder(ctx);
}

DeviceRecord GetDefaultDeviceRecord(ImageType imageType) {
  const auto& devices = FolderPrefs().defaultDevices;
  // An id outside the table takes the first row's device.
  if (imageType < 0 || imageType >= static_cast<int>(devices.size())) imageType = kImageTypeEmaxIEmx;
  return devices[static_cast<std::size_t>(imageType)];
}

void InitLocationForImageType(CallContext& ctx, ImageType imageType, LocationRecord* location) {
  if (location == nullptr) return;
  InitLocation(ctx, location);
  location->imageType = imageType;
  int kind = -2;
  // A failed lookup puts kind back to -2, which matches neither disk kind, so the name stays as
  // InitLocation left it.
  if (!GetImageTypeObjectKind(ctx, imageType, kind).ok()) kind = -2;
  if (kind == kKindFloppyDisk) location->name = "FLOPPY DISK";
  else if (kind == kKindHardDisk) location->name = "EXT HD CD";
  location->fullPath = location->name;
  location->device = GetDefaultDeviceRecord(imageType);
  InitAddressScheme(ctx, &location->addressScheme);
}

} // namespace qorv
