/*
 * Turns one folder into sorted, numbered WAV records and refines such lists afterwards. Control
 * runs in stages: the scan filters directory entries by the enabled extensions, fills each record
 * from the directory entry alone, then sorts and numbers them. Loading the details later probes
 * and reads the files that are still usable, which moves their status on, so reducing a list to
 * valid records only makes sense after that. The stages share no state except the list the caller
 * passes along and the status in each record.
 */
#include "wav/wav_folder_scan.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/extensions.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "platform/base.h"
#include "platform/files.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "wav/wav_file.h"

namespace qorv {

namespace {

constexpr int kWavScanExtensions = 7;

// The extensions the scan takes, with their dots; the free places repeat the first.
ResultRecord WavScanExtensions(CallContext& ctx, std::array<std::string, kWavScanExtensions>* out) {
  ExtensionEnableFlags excluded{};
  GetExtensionEnableFlags(ctx, kWavImageType, &excluded, nullptr);
  std::vector<std::string> taken;
  const int variants = GetFileExtensionCount(ctx, kWavImageType);
  // Only accepted extensions use up places, so a disabled variant does not shorten the result; the
  // walk stops once seven are taken.
  for (int i = 0; i < variants && static_cast<int>(taken.size()) < kWavScanExtensions; ++i) {
    // A variant with an index past the end of the flags counts as enabled.
    if (i < static_cast<int>(excluded.size()) && excluded[static_cast<std::size_t>(i)] != 0) continue;
    std::string text;
    ResultRecord r = GetFileExtensions(ctx, kWavImageType, 0, i, text);
    if (!r.ok()) return r;
    // The dot makes the later comparison of name ends cover a whole extension: a file called
    // "kickwav" does not end in ".wav".
    taken.push_back(Format(".%s", text.c_str()));
  }
  if (taken.empty())
    return MakeResult(1944, 'F', Format("Internal error. No file extensions defined for requested file type. "
                                        "Reasoncode is %d. QORV can not continue.",
                                        kWavImageType.value()));
  // taken[0] exists because the empty case has returned above. With two extensions taken, places 0
  // and 1 hold them and places 2 to 6 repeat the first, so the matcher can test all seven without
  // a count.
  for (std::size_t i = 0; i < out->size(); ++i) (*out)[i] = i < taken.size() ? taken[i] : taken[0];
  return InitResultRecord();
}

bool HasWavScanExtension(const std::string& name, const std::array<std::string, kWavScanExtensions>& extensions) {
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const std::string& e) { return CompareTextEnd(name, e) == 0; });
}

// Found (2) unless its path or its attributes say why the file is not available.
std::int8_t WavScanStatus(std::uint32_t attributes, const std::string& path) {
  // Status 1 has to be translated, because in a record 1 means valid: passed through unchanged, it
  // would let a file whose header was never read survive KeepValidWavRecords.
  const std::int32_t status = GetListedEntryStatus(attributes, path);
  if (status == kEntryMissing) return kWavPathTooLong;
  return status == 1 ? kWavFound : static_cast<std::int8_t>(status);
}

using WavCompare = int (*)(CallContext&, const WavFileRecord&, const WavFileRecord&);

WavCompare WavComparison(int key, int descending, int exactNames) {
  // Only exactly 1 means descending; other nonzero values sort ascending.
  const bool down = descending == 1;
  switch (key) {
  case kWavSortByTime: return down ? CompareWavByTimeDesc : CompareWavByTimeAsc;
  case kWavSortBySize: return down ? CompareWavBySizeDesc : CompareWavBySizeAsc;
  default:
    if (exactNames == 1) return down ? CompareWavByNameExactDesc : CompareWavByNameExactAsc;
    return down ? CompareWavByNameDesc : CompareWavByNameAsc;
  }
}

} // namespace

ResultRecord ScanFolderForWavFiles(CallContext& ctx, const std::string& folder, WavRecordList& list, int* count,
                                   const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel;
  const int step = progress.progressStep + 1;
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, step, 4, progressShare);
  // Every exit from here on goes through this, so the progress step is completed and *count is
  // written on failures too.
  auto finish = [&](ResultRecord r, int found) {
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, 4);
    if (count != nullptr) *count = found;
    return r;
  };
  std::array<std::string, kWavScanExtensions> extensions;
  ResultRecord r = WavScanExtensions(ctx, &extensions);
  if (!r.ok()) return finish(r, 0);
  std::string path = folder;
  if (path.empty() || path.back() != '\\') path += '\\';
  if (IsExistingFolder(ctx, path) != 1)
    return finish(MakeResult(1657, 'E', Format("Path %s is not valid or does not exist.", path.c_str())), 0);

  plat::SetLastError(0);
  plat::Win32FindData entry;
  // The pattern takes every entry, since one wildcard could not express several extensions;
  // folders, including "." and "..", are dropped in the loop.
  const plat::HANDLE find = plat::FindFirstFileA(path + "*", &entry);
  if (find == plat::INVALID_HANDLE_VALUE) {
    const plat::DWORD error = plat::GetLastError();
    // Nothing matching is a success with no records, not an error.
    if (error == plat::ERROR_FILE_NOT_FOUND) return finish(InitResultRecord(), 0);
    return finish(MakeResult(146, 'F', Format("Folder %s does not exist. Error is %u.", path.c_str(), error)), 0);
  }
  WavRecordList found;
  do {
    // In a do-while, continue still evaluates the condition, so skipping an entry moves on to the
    // next one.
    if ((entry.dwFileAttributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (!HasWavScanExtension(entry.cFileName, extensions)) continue;
    WavFileRecord w = NewWavRecord(ctx);
    w.name = entry.cFileName;
    w.path = path + entry.cFileName;
    // The path must be set before this call, which judges it together with the attributes.
    w.status = WavScanStatus(entry.dwFileAttributes, w.path);
    ClearWavLoops(ctx, &w);
    w.modifiedTime = ToLocalSystemTime(entry.ftLastWriteTime);
    w.createdTime = ToLocalSystemTime(entry.ftCreationTime);
    w.sizeHigh = entry.nFileSizeHigh;
    w.sizeLow = entry.nFileSizeLow;
    found.push_back(std::move(w));
  } while (plat::FindNextFileA(find, &entry) != plat::FALSE);
  // Read before FindClose, which may overwrite the thread's last error.
  const plat::DWORD error = plat::GetLastError();
  plat::FindClose(find);
  if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, 1);
  // The list is sorted whole in mode 0; the final 1 serves only to pass the check for a count
  // below 1.
  SortWavRecords(ctx, kWavSortByName, 0, 0, 0, &found, {}, 1);
  // Numbered after sorting, so at this point an id equals the record's position; a later sort
  // moves the records but not their ids.
  for (std::size_t i = 0; i < found.size(); ++i) found[i].id = static_cast<std::int32_t>(i);
  // Taken before the records are moved into the caller's list, because the count is still needed
  // for the return.
  const int n = static_cast<int>(found.size());
  // The records found stand in the list also when the enumeration ended badly.
  if (n > 0) list = std::move(found);
  if (error != plat::ERROR_NO_MORE_FILES && error != plat::ERROR_FILE_NOT_FOUND && error != 0)
    return finish(MakeResult(147, 'F', Format("Problem reading folder %s. Error is %u.", path.c_str(), error)), n);
  return finish(InitResultRecord(), n);
}

ResultRecord LoadWavListDetails(CallContext& ctx, WavRecordList& list, const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn,
            progressLevel = progress.progressLevel;
  const int step = progress.progressStep + 1;
  const auto total = static_cast<double>(list.size());
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, step, total, progressShare);
  ResultRecord r = InitResultRecord();
  double walked = 0;
  for (WavFileRecord& w : list) {
    // Records with another status are passed over but still advance the progress.
    if (w.status == kWavValid || w.status == kWavFound) {
      int attempt = 0;
      r = ProbeFileReadable(ctx, w.path, &attempt);
      if (!r.ok()) break;
      // A locked file is no failure: r stays ok and the walk goes on to the next record.
      if (attempt == 2) w.status = kWavLocked;
      else r = ReadWavFile(ctx, 0, w);
      if (!r.ok()) break;
    }
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, ++walked);
  }
  // Also reached after a break, so the step is reported complete even when the walk ended early.
  if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, total);
  return r;
}

void SortWavRecords(CallContext& ctx, int key, int descending, int exactNames, int mode, WavRecordList* list,
                    std::span<WavFileRecord> array, int count) {
  if (count < 1) return;
  std::span<WavFileRecord> records;
  if (mode == 1) {
    if (array.empty()) return;
    // A count larger than the array is cut to its size.
    records = array.first(std::min(array.size(), static_cast<std::size_t>(count)));
  } else {
    if (list == nullptr) return;
    records = *list;
  }
  const WavCompare compare = WavComparison(key, descending, exactNames);
  // A result below zero means "comes before"; equal records compare false both ways, as the sort
  // requires.
  std::stable_sort(records.begin(), records.end(),
                   [&](const WavFileRecord& a, const WavFileRecord& b) { return compare(ctx, a, b) < 0; });
}

void KeepValidWavRecords(CallContext&, WavRecordList& list, int* count) {
  const auto valid = std::count_if(list.begin(), list.end(), [](const WavFileRecord& w) { return w.status == kWavValid; });
  if (valid > 0)
    list.erase(std::remove_if(list.begin(), list.end(), [](const WavFileRecord& w) { return w.status != kWavValid; }),
               list.end());
  // With no valid record this gives 0 while the list keeps its unusable ones, so callers must go
  // by the count and not by the list's size.
  if (count != nullptr) *count = static_cast<int>(valid);
}

ResultRecord MakeNameListFromWavList(CallContext& ctx, const WavRecordList& list, DisplayNameList& names, int* count) {
  // The explicit return type lends a view of the record's own name instead of copying the string.
  return MakeNameListFromRecords(ctx, list, [](const WavFileRecord& w) -> std::string_view { return w.name; }, names,
                                 count);
}

} // namespace qorv
