#include "prefs/working_folders.h"

#include <algorithm>
#include <cstring>

#include "catalogue/extensions.h"
#include "base/format.h"
#include "base/text_cells.h"
#include "catalogue/image_pref_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/pending_files.h"
#include "prefs/preference_tables.h"

namespace qorv {

namespace {

bool IsFolderImageType(ImageType imageType) {
  return (imageType >= 0 && imageType < kImageTypeCount) || IsNamedProgramFolderId(imageType);
}

// The stored folder text of a type or id known to IsFolderImageType.
std::string& StoredFolder(ImageType imageType) {
  FolderPreferenceState& s = FolderPrefs();
  if (IsProgramFolderId(imageType)) return s.extraFolders[ExtraFolderSlot(imageType)];
  return s.typeFolders[static_cast<std::size_t>(imageType)];
}

std::string CompletePath(CallContext& ctx, std::string_view path) {
  if (IsRelativePath(path) == 1) return MakeProgramFolderPath(ctx, path);
  return std::string(path);
}

std::string WithTrailingBackslash(std::string_view path) {
  std::string out(path);
  if (out.empty() || out.back() != '\\') out += '\\';
  return out;
}

// Leading backslashes go; then a leading ".\" of a device path goes with the
// backslashes behind it ("\\.\A:\" becomes "A:\").
std::string StripDevicePrefix(CallContext& ctx, std::string_view text, bool stripDot) {
  std::string out = StripCharacter(ctx, text, '\\', 0);
  if (stripDot && out.size() >= 2 && out[0] == '.' && out[1] == '\\') {
    out = StripCharacter(ctx, out, '.', 0);
    out = StripCharacter(ctx, out, '\\', 0);
  }
  return out;
}

// Image types that are not disks follow the drive of their folder.
void DeriveDeviceFromFolder(CallContext& ctx, ImageType imageType, std::string_view folder) {
  if (imageType < 0 || imageType >= kDefaultDeviceCount) return;
  int kind = -2;
  if (!GetImageTypeObjectKind(ctx, imageType, kind).ok()) return;
  if (kind == kKindFloppyDisk || kind == kKindHardDisk) return;
  int found = 0;
  const char letter = GetPathDriveLetter(ctx, 1, folder, &found);
  if (found != 1) return;
  DeviceRecord& d = FolderPrefs().defaultDevices[static_cast<std::size_t>(imageType)];
  d = DeviceRecord{};
  d.unusable = 0; // a folder's device: all three flag bytes 0
  d.path = Format("\\\\.\\%c:", letter);
}

// Position of the second-last backslash; npos when there are fewer than two.
std::size_t SecondLastBackslash(const std::string& text) {
  const std::size_t last = text.rfind('\\');
  if (last == std::string::npos || last == 0) return std::string::npos;
  return text.rfind('\\', last - 1);
}

std::string PrepareName(CallContext& ctx, std::string_view name, int exact) {
  // A name in a folder of a whole path (the usual one) comes out as its
  // folder in upper case and its file name as asked, made in one string.
  if (const std::size_t cut = name.rfind('\\');
      cut != std::string_view::npos && name.back() != ':' && IsRelativePath(name.substr(0, cut + 1)) == 0) {
    std::string out(name);
    for (std::size_t i = 0; i < (exact == 1 ? cut + 1 : out.size()); ++i) out[i] = UpperCaseChar(out[i]);
    return out;
  }
  std::string text = exact == 1 ? std::string(name) : UpperCaseCopy(name);
  std::string folder;
  std::string file;
  const bool device = !text.empty() && text.back() == ':';
  const std::size_t cut = text.rfind('\\');
  if (device) {
    folder = text;
  } else if (cut != std::string::npos) {
    folder = text.substr(0, cut + 1);
    file = text.substr(cut + 1);
  } else {
    file = text;
  }
  if (!folder.empty()) {
    if (!device) folder = CompletePath(ctx, folder);
    folder = UpperCaseCopy(folder);
    if (!device && folder.back() != '\\') folder += '\\';
  }
  return folder + file;
}


} // namespace

std::string GetTypeFolder(CallContext& ctx, ImageType imageType) {
  if (imageType == kImageTypeWavAlias) imageType = kImageTypeWav;
  if (!IsFolderImageType(imageType)) return GetDefaultFolder(ctx, kImageTypeEmaxIEmx, nullptr); // the images folder
  return CompletePath(ctx, StoredFolder(imageType));
}

void SetTypeFolder(CallContext& ctx, ImageType imageType, int withRelated, const char* folder) {
  if (folder == nullptr || folder[0] == '\0' || std::strcmp(folder, "-") == 0) return;
  if (imageType == kImageTypeWavAlias) imageType = kImageTypeWav;
  if (!IsFolderImageType(imageType)) return;
  const std::string stored = CompletePath(ctx, folder);

  ImageType types[5] = {imageType, kImageTypeNotChosen, kImageTypeNotChosen, kImageTypeNotChosen, kImageTypeNotChosen};
  int typeCount = 1;
  if (withRelated == 1) {
    FolderPrefVariant shared;
    // A type without related types leaves the count at 0.
    (void)GetFolderPrefIndex(ctx, imageType, -2, shared);
    const int count = shared.count;
    for (int v = 0; v < count && typeCount < 5; ++v) {
      (void)GetFolderPrefIndex(ctx, imageType, v, shared); // relatedType -1 when none
      if (shared.relatedType >= 0) types[typeCount++] = ImageType{shared.relatedType};
    }
  }
  for (int i = 0; i < typeCount; ++i) {
    StoredFolder(types[i]) = stored;
    if (!IsProgramFolderId(types[i])) DeriveDeviceFromFolder(ctx, types[i], stored);
    // The run's own scratch files follow the folder they are made in.
    if (types[i] == kImageTypeTemporary) plat::SetPendingFileTempFolder(stored);
  }
}

int FindMovedTypeFolder(CallContext& ctx, ImageType imageType, std::string_view oldProgramFolder,
                        std::string_view newProgramFolder, std::string* folder) {
  if (folder != nullptr) folder->clear();
  if (!IsFolderImageType(imageType)) return 0;
  int kind = -2;
  if (!GetImageTypeObjectKind(ctx, imageType, kind).ok()) return 0;
  if (kind == kKindFloppyDisk || kind == kKindHardDisk) return 0;
  const std::string& stored = StoredFolder(imageType);
  // Nothing stored is nothing to move (it would name the program folder itself).
  if (stored.empty()) return 0;
  std::string_view rest = stored;
  if (stored.find(':') != std::string::npos) {
    if (stored.size() < oldProgramFolder.size() ||
        UpperCaseCopy(std::string_view(stored).substr(0, oldProgramFolder.size())) != UpperCaseCopy(oldProgramFolder))
      return 0;
    rest.remove_prefix(oldProgramFolder.size());
  }
  const std::string moved = std::string(newProgramFolder) + std::string(rest);
  const plat::DWORD attributes = plat::GetFileAttributesA(moved);
  if (attributes == plat::INVALID_FILE_ATTRIBUTES || (attributes & plat::FILE_ATTRIBUTE_DIRECTORY) == 0) return 0;
  if (folder != nullptr) *folder = moved;
  return 1;
}

ResultRecord GetFolderPrefIndex(CallContext&, ImageType imageType, int variant, FolderPrefVariant& found) {
  const std::span<const ImageType> related = ImagePrefTraitsOf(imageType).folderFollowers;
  const int n = static_cast<int>(related.size());
  found = {.count = n,
           .relatedType = variant >= 0 && variant < n ? related[static_cast<std::size_t>(variant)] : ImageType{-1},
           .variantInRange = variant == -2 || variant < n ? 1 : 0};
  return InitResultRecord();
}

int GetProgramFolder(CallContext& ctx, std::string& folder) {
  std::string path;
  if (plat::GetModuleFileNameA(nullptr, path) == 0 &&
      plat::GetFullPathNameA("zador.exe", path) == 0) {
    folder = FolderPrefs().extraFolders[0];
    return 128;
  }
  folder = GetFolderPart(ctx, path, nullptr);
  return static_cast<int>(folder.size()) + 15;
}

std::string GetPathRootFolder(CallContext& ctx, std::string_view path) {
  const std::string text =
      StripDevicePrefix(ctx, CompletePath(ctx, WithTrailingBackslash(path)), true);
  const std::size_t cut = text.find('\\');
  return cut == std::string::npos ? text : text.substr(0, cut + 1);
}

char GetPathDriveLetter(CallContext& ctx, int upperCase, std::string_view path, int* found) {
  auto letterOf = [&](std::string_view p, char& letter) {
    const std::string root = GetPathRootFolder(ctx, p);
    if (root.size() == 3 && root[1] == ':' && root[2] == '\\') {
      letter = root[0];
      return true;
    }
    return false;
  };
  char letter = 0;
  int ok = 1;
  if (!letterOf(path, letter)) {
    // Fall back to the program folder's drive; a program folder without a
    // drive letter (a network path) gives no letter at all.
    std::string program;
    GetProgramFolder(ctx, program);
    if (!letterOf(program, letter)) {
      letter = 0;
      ok = 0;
    }
  }
  if (upperCase == 1 && letter != 0) letter = UpperCaseCopy(std::string(1, letter))[0];
  if (found != nullptr) *found = ok;
  return letter;
}

std::string GetParentFolder(CallContext& ctx, std::string_view path) {
  const std::string text = CompletePath(ctx, WithTrailingBackslash(path));
  const std::size_t cut = SecondLastBackslash(text);
  return cut == std::string::npos ? text : text.substr(0, cut + 1);
}

std::string GetLastFolderName(CallContext& ctx, std::string_view path) {
  const std::string text = CompletePath(ctx, WithTrailingBackslash(path));
  const std::size_t cut = SecondLastBackslash(text);
  if (cut == std::string::npos) return std::string();
  return text.substr(cut + 1, text.size() - cut - 2);
}

int IsDriveRootFolder(CallContext& ctx, int mode, std::string_view path) {
  std::string text = CompletePath(ctx, WithTrailingBackslash(path));
  if (mode == 1 || mode == 2) text = StripDevicePrefix(ctx, text, mode == 2);
  return text.size() >= 3 && text.compare(text.size() - 2, 2, ":\\") == 0 ? 1 : 0;
}

std::string FormatCurrentFolderLine(CallContext& ctx, int wrap, const char* folder) {
  const std::string heading = Format("%s\nCURRENT FOLDER = ", std::string(79, '-').c_str());
  if (folder == nullptr) return heading + "(NONE)";
  // Shown as the console shows names, each character one cell.
  const std::string full = plat::NameToConsoleText(CompletePath(ctx, folder));
  std::string text;
  if (wrap != 0) {
    std::string_view rest = full;
    int width = 62;
    do {
      if (rest.size() < full.size()) text += '\n';
      const std::size_t piece = CellsToBytes(rest, width);
      text += rest.substr(0, piece);
      rest.remove_prefix(piece);
      width = 79;
    } while (!rest.empty());
  } else {
    const NameDisplaySettings& s = PrefTables().FolderNameDisplay;
    text = ShortenTextMiddle(ctx, s.UniqueNames, full, 62, s.LeadPercent * 65 / 100,
                             s.PlaceholderLength, s.PlaceholderCharacter);
    if (s.UpperCase == 1) text = UpperCaseCopy(text);
  }
  return heading + text;
}

void ResetDefaultDevices(CallContext& ctx) {
  for (int t = 0; t < kDefaultDeviceCount; ++t)
    if (t != kImageTypeSoundFontBank)
      InitDeviceRecord(ctx, ImageType{t}, &FolderPrefs().defaultDevices[static_cast<std::size_t>(t)]);
}

void SetDefaultDevicesFromFolders(CallContext& ctx) {
  for (int n = 0; n < kDefaultDeviceCount; ++n) {
    const ImageType t{n};
    DeriveDeviceFromFolder(ctx, t, GetTypeFolder(ctx, t));
  }
}

int CompareLocationTimes(CallContext&, const LocationRecord& a, const LocationRecord& b) {
  plat::FileTime fa, fb;
  plat::SystemTimeToFileTime(&a.modified, &fa);
  plat::SystemTimeToFileTime(&b.modified, &fb);
  const plat::LONG r = plat::CompareFileTime(&fa, &fb);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareLocationSizes(CallContext&, const LocationRecord& a, const LocationRecord& b) {
  const std::uint64_t sa = (static_cast<std::uint64_t>(a.sizeHigh) << 32) | a.sizeLow;
  const std::uint64_t sb = (static_cast<std::uint64_t>(b.sizeHigh) << 32) | b.sizeLow;
  return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

int CompareLocationNames(CallContext& ctx, const LocationRecord& a, const LocationRecord& b) {
  return CompareNamesNoCase(ctx, a.name, b.name);
}

int CompareLocationNamesExact(CallContext& ctx, const LocationRecord& a, const LocationRecord& b) {
  return CompareNamesExact(ctx, a.name, b.name);
}

int CompareNames(CallContext& ctx, const char* a, const char* b, int exact, int prefix, int length,
                 int* which) {
  if (a == nullptr || b == nullptr) {
    if (which != nullptr) *which = a == nullptr && b == nullptr ? 0 : (a != nullptr ? 2 : 1);
    return a == nullptr && b == nullptr ? 0 : 1;
  }
  const std::string pa = PrepareName(ctx, a, exact);
  const std::string pb = PrepareName(ctx, b, exact);
  if (which != nullptr) *which = pa.size() == pb.size() ? 0 : (pa.size() < pb.size() ? 1 : 2);
  int r = 0;
  if (prefix == 1) {
    const std::size_t n =
        length < 0 ? std::min(pa.size(), pb.size()) : static_cast<std::size_t>(length);
    r = std::strncmp(pa.c_str(), pb.c_str(), n);
  } else {
    r = std::strcmp(pa.c_str(), pb.c_str());
  }
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareNamesNoCase(CallContext& ctx, std::string_view a, std::string_view b) {
  return CompareNames(ctx, std::string(a).c_str(), std::string(b).c_str(), 0, 0, 0, nullptr);
}

int CompareNamesExact(CallContext& ctx, std::string_view a, std::string_view b) {
  return CompareNames(ctx, std::string(a).c_str(), std::string(b).c_str(), 1, 0, 0, nullptr);
}

int IsOtherFolder(CallContext& ctx, std::string_view path, std::string_view folder) {
  const std::size_t slash = path.rfind('\\');
  const std::string_view part = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
  return CompareNamesNoCase(ctx, part, folder) != 0 ? 1 : 0;
}

bool IsInTemporaryFolder(CallContext& ctx, std::string_view path) {
  const std::size_t leaf = path.rfind('\\');
  return leaf != std::string_view::npos &&
         CompareNamesNoCase(ctx, path.substr(0, leaf + 1), GetTypeFolder(ctx, kImageTypeTemporary)) == 0;
}


std::string GetDefaultFolder(CallContext& ctx, ImageType imageType, const char* baseFolder) {
  const std::string base =
      baseFolder != nullptr ? std::string(baseFolder) : GetTypeFolder(ctx, kImageTypeSoftware);
  const char* name = DefaultFolderName(imageType);
  if (name == nullptr) return base;
  return Format("%s%s\\", base.c_str(), name);
}

std::string MakeProgramFolderPath(CallContext& ctx, std::string_view name) {
  std::string folder;
  GetProgramFolder(ctx, folder);
  return folder + std::string(name);
}

int IsExistingFolder(CallContext& ctx, std::string_view path) {
  // A folder listed from the host may carry the host's bytes in its name.
  if (IsValidHostPathText(ctx, path) != 1) return 0;
  const plat::DWORD attributes = plat::GetFileAttributesA(std::string(path));
  if (attributes == plat::INVALID_FILE_ATTRIBUTES) return 0;
  return (attributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
}

} // namespace qorv
