/*
 * Answers whether names can still be used, by asking the host's file system, a list of locations
 * or a set of taken paths. The single checks share one start, which presets the answer to free,
 * works out the extensions to try and completes the folder; they then stop at the first hit. The
 * checks for whole file sets build the member names one after another and pass each to a single
 * check, folding the read-only indicators together. Names, folders and extensions are upper-cased
 * before they are compared, and the comparing helpers rely on that. An error can leave the answer
 * at free, so the result record has to be tested first.
 */
#include "files/name_availability.h"

#include <algorithm>

#include "catalogue/image_types.h"
#include "prefs/default_folders.h"
#include "catalogue/extensions.h"
#include "base/format.h"
#include "files/host_files.h"
#include "catalogue/image_maps.h"
#include "catalogue/text_utils.h"
#include "prefs/working_folders.h"
#include "platform/files.h"
#include "prefs/naming_prefs.h"

namespace qorv {

namespace {

// "NAME.EXT", or "NAME" for a name without extension (a trailing point would
// name another file).
std::string JoinNameAndExtension(std::string_view name, std::string_view extension) {
  std::string out(name);
  if (!extension.empty()) {
    out += '.';
    out += extension;
  }
  return out;
}

// Whether an entry name carries the extension; without an extension every
// name does, so that a prefix check errs on the side of taken.
bool HasExtension(std::string_view name, std::string_view extension) {
  if (extension.empty()) return true;
  // The point belongs to the compared end, so that with extension TXT a name such as "NOTETXT"
  // does not match, while "NOTE.TXT" does.
  return CompareTextEnd(name, "." + std::string(extension)) == 0;
}

// Both texts must already be upper-cased. A name shorter than the prefix gives a shorter piece and
// so does not match; an empty prefix matches every name.
bool BeginsWith(std::string_view upperName, std::string_view upperPrefix) {
  return upperName.substr(0, upperPrefix.size()) == upperPrefix;
}

// Listed paths may be relative; only those need completing before the
// comparison (which is what makes it slow).
bool SamePathNoCase(CallContext& ctx, const std::string& upperPath, const std::string& listed) {
  // Only the listed side is folded here, so upperPath must come in upper-cased or equal paths
  // would be told apart.
  if (IsRelativePath(listed) == 0) {
    // Lists of planned files run to thousands in one folder: compared in
    // place, lengths first, then from the end, where their names differ.
    if (upperPath.size() != listed.size()) return false;
    // The index is tested before it is lowered, so for three characters the loop visits 2, 1 and 0
    // and ends without running below zero.
    for (std::size_t i = listed.size(); i-- > 0;)
      if (UpperCaseChar(listed[i]) != upperPath[i]) return false;
    return true;
  }
  return CompareNamesNoCase(ctx, upperPath, UpperCaseCopy(listed)) == 0;
}

void SetReadOnly(int* readOnly, int value) {
  if (readOnly != nullptr) *readOnly = value;
}

// Folds the indicator of one member check into the set's: a list check
// reports 2, a folder check 1.
void FoldReadOnly(int* out, int reported, bool listCheck) {
  // A report of 0 never clears an earlier one. Starting from 0, a list report gives 2 and a folder
  // report 1; a folder report after a list report turns the 2 into 1.
  if (out == nullptr || reported == 0) return;
  *out = listCheck && *out == 0 ? 2 : 1;
}

// Where the whole names of a set are looked for, and how.
struct WholeNamePlace {
  // The two modes stay apart because one set may be checked in both places: folderMode goes to the
  // folder check, listMode to the list check. The pointers and the extension view are borrowed, so
  // the caller's data must outlive this record.
  int folderMode = 0;
  int listMode = 0;
  const LocationList* list = nullptr;
  const char* folder = nullptr;
  std::string_view extension{};
  int related = 0;
};

// One whole name of a set, in the list or in the folder.
ResultRecord CheckWholeName(CallContext& ctx, bool inList, const WholeNamePlace& place, std::string_view name,
                            int* free, int* reported) {
  *reported = 0;
  // The single checks write the indicator only in mode 1, hence the reset before them. No address
  // scheme is passed, so a listed path takes the name whatever partition it belongs to.
  if (inList)
    return IsFileNameFreeInList(ctx, place.listMode, place.list, place.folder, name, place.extension, nullptr,
                                place.related, free, reported);
  return IsFileNameFree(ctx, place.folderMode, place.folder, name, place.extension, place.related, free, reported);
}

} // namespace

NameSeparators GetNameSeparators(CallContext& ctx, int wholeNameMode, int style) {
  // A style outside the four would leave a name without any separator.
  if (style < 0 || style > 3) style = 0;
  std::string texts[3];
  // The texts come back in the order member, sub-member, number; a wholeNameMode other than 1
  // counts as 0.
  GetNameSuffixSeparators(ctx, wholeNameMode == 1 ? 1 : 0, style, nullptr, texts);
  return NameSeparators{texts[0], texts[1], texts[2]};
}

namespace {

// The folder a check looks in, in the case it is named in.
ResultRecord CheckFolderAsNamed(CallContext& ctx, const char* folder, std::string_view extension,
                                std::string& f) {
  f.clear();
  if (folder != nullptr && *folder != '\0') {
    f = CompleteHostPath(ctx, folder);
  } else {
    // Without a folder the extension decides: it gives the image type, and that type's folder is
    // used. An extension that cannot be resolved ends the check with its error and leaves f empty.
    ImageType imageType{};
    ResultRecord r = GetImageTypeOfExtension(ctx, extension, 0, imageType);
    if (!r.ok()) return r;
    f = GetTypeFolder(ctx, imageType);
  }
  // Callers append a file name directly, and the list prefix check cuts off the last character, so
  // exactly this ending is relied on: "C:\OUT" becomes "C:\OUT\". The test for empty comes first
  // because an empty string has no last character.
  if (f.empty() || f.back() != '\\') f += '\\';
  return InitResultRecord();
}

} // namespace

ResultRecord ResolveCheckFolder(CallContext& ctx, const char* folder, std::string_view extension,
                                std::string& out) {
  std::string f;
  ResultRecord r = CheckFolderAsNamed(ctx, folder, extension, f);
  if (!r.ok()) return r;
  // Upper-cased for comparison with upper-cased listed paths; out stays untouched when the folder
  // could not be resolved.
  out = UpperCaseCopy(f);
  return r;
}

ResultRecord GetRelatedExtensionList(CallContext& ctx, std::string_view extension, int related,
                                     std::vector<std::string>& out) {
  out.clear();
  const std::string upper = UpperCaseCopy(extension);
  if (related == 1) {
    std::string program;
    std::string sample;
    int kind = 1;
    ResultRecord r = GetRelatedExtension(ctx, upper.c_str(), 1, 0, &program, &kind);
    // Kind 2 marks an extension that belongs to a pair, and only then is the second half fetched.
    // Both halves are stored after both calls have succeeded, so an error returns an empty list.
    if (r.ok() && kind == 2) r = GetRelatedExtension(ctx, upper.c_str(), 1, 1, &sample, &kind);
    if (!r.ok()) return r;
    if (kind == 2) {
      out.push_back(UpperCaseCopy(program));
      out.push_back(UpperCaseCopy(sample));
      return r;
    }
  }
  // Reached when no pair was asked for or the extension has no partner, so a successful call gives
  // at least one entry, even for an empty extension.
  out.push_back(upper);
  return InitResultRecord();
}

// The common start of the folder checks: answers "free" until a check finds
// otherwise, and gives the extensions and the folder to look in.
static ResultRecord BeginNameCheck(CallContext& ctx, int mode, const char* folder, std::string_view extension,
                                   int related, int* free, int* readOnly, std::vector<std::string>& extensions,
                            std::string& checkFolder, bool asNamed = false) {
  // Set before anything can fail, and the early returns of the callers rely on it: a null list or
  // an empty folder needs no further assignment to mean free.
  if (free != nullptr) *free = 1;
  // In other modes the caller's indicator is not written at all, so it keeps its former value.
  if (mode == 1) SetReadOnly(readOnly, 0);
  ResultRecord r = GetRelatedExtensionList(ctx, extension, related, extensions);
  if (!r.ok()) return r;
  return asNamed ? CheckFolderAsNamed(ctx, folder, extension, checkFolder)
                 : ResolveCheckFolder(ctx, folder, extension, checkFolder);
}

ResultRecord IsFileNameFree(CallContext& ctx, int mode, const char* folder, std::string_view name,
                            std::string_view extension, int related, int* free, int* readOnly) {
  std::vector<std::string> extensions;
  std::string f;
  // The host is asked in the folder's own case (the names are matched without
  // case either way): a folder there under its own names is found at once,
  // not name by name.
  ResultRecord r = BeginNameCheck(ctx, mode, folder, extension, related, free, readOnly, extensions, f, true);
  if (!r.ok()) return r;
  const std::string upperName = UpperCaseCopy(name);

  int isFree = 1;
  for (const std::string& ext : extensions) {
    if (isFree == 0) break;
    // With folder "C:\Out\", name "kick" and extension "wav" the host is asked for
    // "C:\Out\KICK.WAV".
    const std::string path = f + JoinNameAndExtension(upperName, ext);
    // Attributes are also returned for a directory, so a subfolder of that name takes it as well.
    if (plat::GetFileAttributesA(path) != plat::INVALID_FILE_ATTRIBUTES) {
      isFree = 0;
      if (mode == 1) {
        const int state = GetFileReadOnlyState(ctx, path);
        if (state == 2) isFree = 1; // gone in between
        else if (state == 1) SetReadOnly(readOnly, 1);
      }
    } else if (plat::GetLastError() == plat::ERROR_ACCESS_DENIED) {
      // The host refused to tell about the entry, so it is treated as existing and, in mode 1, as
      // read-only. Any other error leaves the name free. The error must be read before another
      // host call replaces it.
      isFree = 0;
      if (mode == 1) SetReadOnly(readOnly, 1);
    }
  }
  if (free != nullptr) *free = isFree;
  return InitResultRecord();
}

ResultRecord IsFileNameFreeInList(CallContext& ctx, int mode, const LocationList* list,
                                  const char* folder, std::string_view name,
                                  std::string_view extension, const AddressScheme* scheme,
                                  int related, int* free, int* readOnly) {
  std::vector<std::string> extensions;
  std::string f;
  // The folder comes upper-cased here, unlike in the folder check, because the path is compared as
  // text and not handed to the host.
  ResultRecord r = BeginNameCheck(ctx, mode, folder, extension, related, free, readOnly, extensions, f);
  if (!r.ok()) return r;
  if (list == nullptr) return r;
  const std::string upperName = UpperCaseCopy(name);

  int isFree = 1;
  for (const std::string& ext : extensions) {
    if (isFree == 0) break;
    const std::string path = f + JoinNameAndExtension(upperName, ext);
    for (const LocationRecord& loc : *list) {
      if (!SamePathNoCase(ctx, path, loc.fullPath)) continue;
      // The same path under another address scheme is passed over, but the search goes on, since a
      // later record may match in both.
      if (scheme != nullptr && IsSameAddressScheme(ctx, loc.addressScheme, *scheme) == 0) continue;
      isFree = 0;
      // A planned file need not exist yet; only a state of 1 sets the indicator, while the name
      // counts as taken either way.
      if (mode == 1 && GetFileReadOnlyState(ctx, loc.fullPath) == 1) SetReadOnly(readOnly, 2);
      // Leaves the list only; the test at the top of the outer loop then skips the remaining
      // extensions.
      break;
    }
  }
  if (free != nullptr) *free = isFree;
  return InitResultRecord();
}

void TakenPathSet::Add(std::string_view path) {
  // Upper-casing makes paths that differ only in case one entry of the set, so adding a path twice
  // does no harm.
  if (IsRelativePath(path) == 0) full_.insert(UpperCaseCopy(path));
  else relative_.emplace_back(path);
}

bool TakenPathSet::Holds(CallContext& ctx, const std::string& upperPath) const {
  // One hash lookup settles full paths whatever their number; only the relative ones are then
  // compared one by one, so the cost grows with them alone.
  if (full_.count(upperPath) != 0) return true;
  return std::any_of(relative_.begin(), relative_.end(),
                     [&](const std::string& listed) { return SamePathNoCase(ctx, upperPath, listed); });
}

ResultRecord IsFileNameFreeInSet(CallContext& ctx, const TakenPathSet& taken, const char* folder,
                                 std::string_view name, std::string_view extension, int related, int* free) {
  std::vector<std::string> extensions;
  std::string f;
  // Mode 0 and no indicator: the set keeps paths only, and the files behind them are not looked
  // at.
  ResultRecord r = BeginNameCheck(ctx, 0, folder, extension, related, free, nullptr, extensions, f);
  if (!r.ok()) return r;
  const std::string upperName = UpperCaseCopy(name);
  int isFree = 1;
  for (const std::string& ext : extensions)
    if (taken.Holds(ctx, f + JoinNameAndExtension(upperName, ext))) {
      isFree = 0;
      break;
    }
  if (free != nullptr) *free = isFree;
  return InitResultRecord();
}

ResultRecord IsPrefixFreeInFolder(CallContext& ctx, int mode, const char* folder,
                                  std::string_view prefix, std::string_view extension, int related,
                                  int* free, int* readOnly) {
  std::vector<std::string> extensions;
  std::string f;
  ResultRecord r = BeginNameCheck(ctx, mode, folder, extension, related, free, readOnly, extensions, f);
  if (!r.ok()) return r;
  const std::string upperPrefix = UpperCaseCopy(prefix);

  plat::Win32FindData entry;
  // The whole folder is listed and filtered below, so that one pass serves all extensions.
  const plat::HANDLE find = plat::FindFirstFileA(f + "*", &entry);
  if (find == plat::INVALID_HANDLE_VALUE) {
    const plat::DWORD error = plat::GetLastError();
    if (error == plat::ERROR_FILE_NOT_FOUND) return r; // an empty folder
    return MakeResult(462, 'F', Format("Folder %s does not exist. Error is %u.", f.c_str(), error));
  }
  int isFree = 1;
  do {
    // In a do-while loop continue jumps to the condition, so the next entry is still fetched.
    if ((entry.dwFileAttributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const std::string upperEntry = UpperCaseCopy(entry.cFileName);
    for (const std::string& ext : extensions) {
      // With prefix "KICK" and extension "WAV", "Kick 01.wav" takes the prefix, while "KICK.TXT"
      // and "SNARE.WAV" do not.
      if (!HasExtension(upperEntry, ext) || !BeginsWith(upperEntry, upperPrefix)) continue;
      isFree = 0;
      // The indicator speaks for the first matching entry only, as the listing ends there.
      if (mode == 1 && (entry.dwFileAttributes & plat::FILE_ATTRIBUTE_READONLY) != 0)
        SetReadOnly(readOnly, 1);
      break;
    }
  } while (isFree == 1 && plat::FindNextFileA(find, &entry) != plat::FALSE);
  // Nothing returns from inside the loop, so the search handle is closed on every way out of it.
  plat::FindClose(find);
  if (free != nullptr) *free = isFree;
  return r;
}

ResultRecord IsPrefixFreeInList(CallContext& ctx, int mode, const LocationList* list,
                                const char* folder, std::string_view prefix,
                                std::string_view extension, int related, int* free,
                                int* readOnly) {
  if (free != nullptr) *free = 1;
  if (mode == 1) SetReadOnly(readOnly, 0);
  std::vector<std::string> extensions;
  ResultRecord r = GetRelatedExtensionList(ctx, extension, related, extensions);
  if (!r.ok()) return r;
  std::string f;
  r = ResolveCheckFolder(ctx, folder, extension, f);
  if (!r.ok() || list == nullptr) return r;
  // The resolved folder ends in a backslash, so the length is at least 1 and the subtraction
  // cannot wrap; the folder comparison gets it without that ending.
  const std::string folderNoSlash = f.substr(0, f.size() - 1);
  const std::string upperPrefix = UpperCaseCopy(prefix);

  int isFree = 1;
  for (const LocationRecord& loc : *list) {
    if (isFree == 0) break;
    const std::string upperPath = UpperCaseCopy(loc.fullPath);
    if (IsOtherFolder(ctx, upperPath, folderNoSlash) != 0) continue;
    const std::string fileName = GetFileNamePart(ctx, upperPath, nullptr);
    for (const std::string& ext : extensions) {
      // The extension is looked for at the end of the whole path, the prefix only at the start of
      // the file name, so a folder name cannot match it.
      if (!HasExtension(upperPath, ext) || !BeginsWith(fileName, upperPrefix)) continue;
      isFree = 0;
      if (mode == 1 && GetFileReadOnlyState(ctx, loc.fullPath) == 1) SetReadOnly(readOnly, 2);
      break;
    }
  }
  if (free != nullptr) *free = isFree;
  return r;
}

ResultRecord IsFilePrefixFree(CallContext& ctx, const FilePrefixCheck& check, int* free, int* readOnly) {
  if (free != nullptr) *free = 1;
  const bool inList = check.checkWhere == 1;
  if (check.setLayout != 1 && check.setLayout != 2) {
    // Starts at 0 because the checks fill it only in mode 1; a given readOnly is therefore written
    // here in every mode.
    int reported = 0;
    ResultRecord r = inList ? IsPrefixFreeInList(ctx, check.listMode, check.list, check.folder, check.prefix,
                                                 check.extension, check.related, free, &reported)
                            : IsPrefixFreeInFolder(ctx, check.folderMode, check.folder, check.prefix, check.extension,
                                                   check.related, free, &reported);
    if (readOnly != nullptr) *readOnly = reported;
    return r;
  }

  // Members count from 1 and the vector from 0. A missing vector or a member beyond its end gives
  // 0, which the test below treats as a missing limit.
  auto subCount = [&](int member) -> std::int32_t {
    if (check.subMemberCounts == nullptr || member < 1 ||
        static_cast<std::size_t>(member) > check.subMemberCounts->size())
      return 0;
    return (*check.subMemberCounts)[static_cast<std::size_t>(member) - 1];
  };
  int reason = 0;
  // The limits are checked before any name is built: 1 stands for no members, 2 for layout 2
  // without sub-member counts, 3 for a member whose count is missing or not positive. Three
  // members with the counts 1 and 2 give reason 3, as member 3 has none.
  if (check.memberCount <= 0) reason = 1;
  else if (check.setLayout == 2 && check.subMemberCounts == nullptr) reason = 2;
  else if (check.setLayout == 2)
    for (int i = 1; i <= check.memberCount && reason == 0; ++i)
      if (subCount(i) <= 0) reason = 3;
  if (reason != 0)
    return MakeResult(1488, 'F',
                      Format("Internal error. File prefix check can not be done due to missing suffix "
                             "limits. Reasoncode is %d. QORV can not continue.",
                             reason));

  const NameSeparators sep = GetNameSeparators(ctx, 0, check.separatorStyle);
  const std::string base(check.prefix);
  int isFree = 1;
  int folded = 0;
  int last = 0;
  ResultRecord r = InitResultRecord();
  const WholeNamePlace place{.folderMode = check.folderMode,
                             .listMode = check.listMode,
                             .list = check.list,
                             .folder = check.folder,
                             .extension = check.extension,
                             .related = check.related};
  // Number 0 stands for the bare prefix and is visited only with includePlain 1. A taken name or
  // an error ends the loop.
  for (int i = check.includePlain == 1 ? 0 : 1; i <= check.memberCount && isFree == 1 && r.ok(); ++i) {
    const std::string member = i == 0 ? base : Format("%s%s%d", base.c_str(), sep.member.c_str(), i);
    // A member with a single sub-member carries no second number. In layout 2 with separator style
    // 0, prefix "SET" and counts 1 and 3, the names are SET_1, SET_2_1, SET_2_2 and SET_2_3.
    if (check.setLayout == 1 || i == 0 || subCount(i) < 2) {
      r = CheckWholeName(ctx, inList, place, member, &isFree, &last);
      FoldReadOnly(&folded, last, inList);
      continue;
    }
    for (int j = 1; j <= subCount(i) && isFree == 1 && r.ok(); ++j) {
      const std::string name = Format("%s%s%d", member.c_str(), sep.subMember.c_str(), j);
      r = CheckWholeName(ctx, inList, place, name, &isFree, &last);
      FoldReadOnly(&folded, last, inList);
    }
  }
  // What counts is the check that decided: the one that found the name taken.
  if (readOnly != nullptr) *readOnly = last == 0 ? 0 : folded;
  if (free != nullptr) *free = isFree;
  return r;
}

ResultRecord AreFileSetNamesFree(CallContext& ctx, const FileSetNamesCheck& check, int* free, int* readOnly) {
  const int checkWhere = check.checkWhere;
  const WholeNamePlace place{.folderMode = check.folderMode,
                             .listMode = check.listMode,
                             .list = check.list,
                             .folder = check.folder,
                             .extension = check.extension,
                             .related = check.related};
  if (free != nullptr) *free = 1;
  if (readOnly != nullptr) *readOnly = 0;
  const std::size_t suffixes = check.memberSuffixes != nullptr ? check.memberSuffixes->size() : 0;
  // The smaller number wins, and a negative memberCount becomes 0 before the conversion to
  // unsigned. Five members with three suffixes check three names; with none, the set is free.
  const std::size_t count = std::min(suffixes, static_cast<std::size_t>(std::max(check.memberCount, 0)));
  int isFree = 1;
  for (std::size_t i = 0; i < count && isFree == 1; ++i) {
    const std::string name = std::string(check.prefix) + (*check.memberSuffixes)[i];
    int reported = 0;
    // The list is asked before the folder; an error from either ends the check at once, with *free
    // still at the 1 set above.
    if (checkWhere == 1 || checkWhere == 2) {
      ResultRecord r = CheckWholeName(ctx, true, place, name, &isFree, &reported);
      if (!r.ok()) return r;
      FoldReadOnly(readOnly, reported, true);
    }
    // The folder is asked only while the name is free: its check writes isFree anew and would
    // otherwise overwrite a "taken" from the list.
    if (isFree == 1 && (checkWhere == 0 || checkWhere == 2)) {
      ResultRecord r = CheckWholeName(ctx, false, place, name, &isFree, &reported);
      if (!r.ok()) return r;
      FoldReadOnly(readOnly, reported, false);
    }
  }
  if (free != nullptr) *free = isFree;
  return InitResultRecord();
}

} // namespace qorv
