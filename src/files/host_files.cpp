/*
 * Answers questions about host files and folders (time, attributes, status, size, contents) and
 * reads byte ranges from files, open media and temporary copies. The range readers all end in
 * ReadOpenedRange, which opens, seeks, reads and closes, and takes its error wording from a
 * function its caller passes in. Range and size requests use the medium of a bank reading context
 * while it holds one open; otherwise they open and close their own. ListFolder reads and sorts the
 * subfolders first, because their number helps decide which special entries are put in front of
 * them. Failures come back as result records, and the system's last error is fetched before
 * another call can replace it.
 */
#include "files/host_files.h"

#include <algorithm>
#include <climits>

#include "catalogue/image_types.h"
#include "prefs/default_folders.h"
#include "catalogue/extensions.h"
#include "base/format.h"
#include "catalogue/text_utils.h"
#include "prefs/working_folders.h"
#include "media/disk_access.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "files/location_sort.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/volumes.h"
#include "prefs/folder_prefs.h"
#include "base/progress_sink.h"

namespace qorv {

plat::SystemTime ToLocalSystemTime(const plat::FileTime& time) {
  plat::FileTime local;
  plat::SystemTime out = kUnsetLocationTime;
  // The unset value itself is returned on failure, not `out`, so whatever a failed conversion left
  // there never reaches the caller.
  if (plat::FileTimeToLocalFileTime(&time, &local) == plat::FALSE ||
      plat::FileTimeToSystemTime(&local, &out) == plat::FALSE)
    return kUnsetLocationTime;
  return out;
}

namespace {

// The words of one failure: code, severity and message, for one of the four
// steps of a read.
enum class RangeStep { Open, Seek, Read, Close };
using RangeMessage = ResultRecord (*)(RangeStep step, const std::string& noun,
                                      const std::string& name, unsigned reason,
                                      const std::string& extra);

// The extra text stands directly after the full stop of the reason code, so a non-empty one has to
// bring its own leading space.
ResultRecord LocationRangeMessage(RangeStep step, const std::string& noun, const std::string& name,
                                  unsigned reason, const std::string& extra) {
  const char* n = noun.c_str();
  const char* m = name.c_str();
  const char* x = extra.c_str();
  switch (step) {
  case RangeStep::Open:
    return MakeResult(618, 'E', Format("Problem opening %s %s. Reasoncode is %u.%s", n, m, reason, x));
  case RangeStep::Seek:
    return MakeResult(619, 'E',
                      Format("Problem initializing %s %s. Reasoncode is %u.%s", n, m, reason, x));
  case RangeStep::Read:
    return MakeResult(kFileRangeReadFailed, Format(kFileRangeReadFailedText, n, m, reason, x));
  default:
    return MakeResult(2103, 'E', Format("Problem closing %s %s. Reasoncode is %u.%s", n, m, reason, x));
  }
}

// The noun stays unnamed because these messages say "temporary file" themselves; the parameter is
// there so that the signature fits RangeMessage.
ResultRecord TemporaryRangeMessage(RangeStep step, const std::string&, const std::string& path,
                                   unsigned reason, const std::string& extra) {
  const char* p = path.c_str();
  const char* x = extra.c_str();
  switch (step) {
  case RangeStep::Open:
    return MakeResult(121, 'E',
                      Format("Problem opening temporary file %s. Reasoncode is %u.%s", p, reason, x));
  case RangeStep::Seek:
    return MakeResult(
        122, 'E', Format("Problem initializing temporary file %s. Reasoncode is %u.%s", p, reason, x));
  case RangeStep::Read:
    return MakeResult(kTemporaryFileReadFailed,
                      Format(kTemporaryFileReadFailedText, p, reason, x));
  default:
    return MakeResult(2101, 'E',
                      Format("Problem closing temporary file %s. Reasoncode is %u.%s", p, reason, x));
  }
}

// The system's last error is read here, not passed in, so this has to run directly after the
// failed step. Another system call in between could replace the reason that is reported.
ResultRecord StepFailure(RangeMessage message, RangeStep step, const std::string& noun,
                         const std::string& name, const MediumHandle& medium) {
  return message(step, noun, name, plat::LastErrorReason(), medium.lastResult.text);
}

// How a failed step of a range read is worded, and what it names.
struct RangeFailureWording {
  // ReadOpenedRange calls this on a failed step without a null test, so every wording has to name
  // a function.
  RangeMessage message = nullptr;
  std::string noun;
  std::string name;
};

// Opens the path (unless `os` is open already), reads the range and closes
// what it opened. What the reads leave of the range is zeroed, so that
// bytes past a short read (or a failed one) are never stale; the bytes read
// are not zeroed first.
ResultRecord ReadOpenedRange(CallContext& ctx, const std::string& path, plat::HANDLE os,
                             MediumHandle& medium, std::uint64_t first, std::uint64_t last,
                             std::span<std::uint8_t> buffer, std::uint64_t* bytesRead,
                             const RangeFailureWording& wording) {
  const RangeMessage message = wording.message;
  const std::string& noun = wording.noun;
  const std::string& name = wording.name;
  if (bytesRead != nullptr) *bytesRead = 0;
  // The distance is compared rather than the byte count, because a range of 0 to the largest
  // 64-bit value would make the count wrap to 0. With a buffer of 512 bytes, 1024..1535 has
  // distance 511 and passes, while 1024..1536 has distance 512 and is refused. An empty buffer
  // refuses every range. A refusal leaves the buffer untouched.
  if (last < first || last - first >= buffer.size())
    return MakeResult(kReadRangeExceedsBuffer,
                      Format(kReadRangeExceedsBufferText,
                             static_cast<unsigned long long>(first),
                             static_cast<unsigned long long>(last), buffer.size()));
  // Both ends are part of the range, hence the 1. The check above keeps the count within the
  // buffer size, so neither this sum nor the iterators below can run past it.
  const std::uint64_t count = last - first + 1;
  std::uint64_t done = 0;

  // An invalid handle is the sign to open the path here. It also decides ownership: a handle that
  // was passed in stays open for its owner.
  const bool openHere = os == plat::INVALID_HANDLE_VALUE;
  if (openHere) {
    os = OpenMedium(ctx, path, plat::GENERIC_READ, kFileShareModeSecond, nullptr,
                    plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
    if (os == plat::INVALID_HANDLE_VALUE) {
      // Nothing was read, so the whole range is zeroed here; the common fill further down is not
      // reached from this return.
      std::fill_n(buffer.begin(), count, std::uint8_t{0});
      return StepFailure(message, RangeStep::Open, noun, name, medium);
    }
  }
  ResultRecord r = InitResultRecord();
  // SeekMedium takes a signed offset. A start above INT64_MAX would turn negative in the cast, so
  // it fails as a seek before the call is made.
  if (first > static_cast<std::uint64_t>(INT64_MAX) ||
      SeekMedium(ctx, os, static_cast<std::int64_t>(first), nullptr, plat::FILE_BEGIN, &medium) ==
          plat::FALSE) {
    r = StepFailure(message, RangeStep::Seek, noun, name, medium);
  } else {
    while (done < count) {
      // One read takes a 32-bit length, so long ranges go in pieces of at most 1 GiB: 2.5 GiB is
      // read as 1, 1 and 0.5 GiB.
      const auto chunk = static_cast<plat::DWORD>(std::min<std::uint64_t>(count - done, 1u << 30));
      plat::DWORD got = 0;
      if (ReadMedium(ctx, os, buffer.data() + done, chunk, &got, nullptr, &medium) == plat::FALSE) {
        // The loop is left with a break and not a return, so that the zeroing and the close below
        // still happen.
        r = StepFailure(message, RangeStep::Read, noun, name, medium);
        break;
      }
      // A piece is at least 1 byte long here, so a read that delivers 0 bytes counts as short and
      // ends the loop instead of repeating forever.
      done += got;
      if (got < chunk) break; // the end of the file: no failure
    }
    // Also set after a failed read: it then tells how many bytes the earlier pieces brought. After
    // a failed seek it is 0.
    if (bytesRead != nullptr) *bytesRead = done;
  }
  // If 200 bytes of a 512-byte range arrived, bytes 200..511 become 0. Buffer bytes behind the
  // range are not touched.
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(done), buffer.begin() + static_cast<std::ptrdiff_t>(count),
            std::uint8_t{0});
  // Runs after a failed seek or read as well, otherwise the handle would leak. The close failure
  // is appended to `r` and not assigned, because `r` may already hold the failure of an earlier
  // step.
  if (openHere && CloseMedium(ctx, os, &medium) == plat::FALSE)
    AppendSecondaryFailure(r, StepFailure(message, RangeStep::Close, noun, name, medium));
  return r;
}

// A context lends its medium only while it holds one open.
bool UsesContextMedium(const BankReadingContext* context) {
  return context != nullptr && IsContextMediumOpen(*context) == 1;
}

// The location a path stands for when no location or context is given.
LocationRecord LocationOfPath(CallContext& ctx, ImageType imageType, std::string_view path,
                              const AddressScheme* scheme) {
  // The initialization comes first, since the path, name and scheme set afterwards have to replace
  // its values. Without a scheme the one from the initialization stays.
  LocationRecord location;
  InitLocationForImageType(ctx, imageType, &location);
  location.fullPath = CompleteHostPath(ctx, path);
  location.name = GetFileNamePart(ctx, location.fullPath, nullptr);
  if (scheme != nullptr) location.addressScheme = *scheme;
  return location;
}

} // namespace

std::string CompleteHostPath(CallContext& ctx, std::string_view path) {
  return IsRelativePath(path) == 1 ? MakeProgramFolderPath(ctx, path) : std::string(path);
}

// The result does not tell whether the file could be opened: it is the initial record both when an
// attempt succeeded and when neither did. Only `attempt` makes the difference, so a caller that
// passes null learns nothing about readability.
ResultRecord ProbeFileReadable(CallContext& ctx, std::string_view path, int* attempt) {
  if (attempt != nullptr) *attempt = 2;
  const bool drive = plat::RawDriveLetter(path) != 0;
  const std::string full = drive ? std::string(path) : CompleteHostPath(ctx, path);
  // Windows refuses an open whose share mode does not allow the access others already hold. A file
  // another process has open for writing therefore fails with mode 1 and can still open with mode
  // 7. For a drive both modes are equal, so the second attempt is a plain retry.
  const plat::DWORD shares[2] = {drive ? kDriveShareMode : kFileShareModeFirst,
                                 drive ? kDriveShareMode : kFileShareModeSecond};
  const plat::DWORD flags = drive ? plat::FILE_FLAG_WRITE_THROUGH : plat::FILE_ATTRIBUTE_NORMAL;
  ResultRecord r = InitResultRecord();
  for (int i = 0; i < 2; ++i) {
    const plat::HANDLE h =
        plat::CreateFileA(full, plat::GENERIC_READ, shares[i], nullptr, plat::OPEN_EXISTING, flags, 0);
    if (h == plat::INVALID_HANDLE_VALUE) continue;
    // Set before the close, so a problem with closing does not hide that the file could be opened.
    if (attempt != nullptr) *attempt = i;
    if (plat::CloseHandle(h) == plat::FALSE)
      AppendSecondaryFailure(
          r, MakeResult(2070, 'E',
                        Format("Problem closing file %s. Reasoncode is %u.%s", full.c_str(),
                               plat::LastErrorReason(), "")));
    break;
  }
  return r;
}

int GetFileReadOnlyState(CallContext& ctx, std::string_view path) {
  const plat::DWORD attributes = plat::GetFileAttributesA(CompleteHostPath(ctx, path));
  // This test has to come first: the invalid value has all bits set, so a missing file would
  // otherwise pass for a read-only one.
  if (attributes == plat::INVALID_FILE_ATTRIBUTES) return 2;
  return (attributes & plat::FILE_ATTRIBUTE_READONLY) != 0 ? 1 : 0;
}

std::int32_t GetEntryStatusOfAttributes(std::uint32_t attributes, int isDriveRoot) {
  // Windows marks drive roots as hidden and system, so these two attributes say nothing about a
  // root. The order of the tests is the order of precedence: a folder with attributes 0x06 (hidden
  // and system) gives 8, a drive root with the same attributes gives 1.
  if (isDriveRoot == 0) {
    if ((attributes & plat::FILE_ATTRIBUTE_HIDDEN) != 0) return kEntryHidden;
    if ((attributes & plat::FILE_ATTRIBUTE_SYSTEM) != 0) return kEntrySystem;
  }
  if ((attributes & plat::FILE_ATTRIBUTE_OFFLINE) != 0) return kEntryOffline;
  if ((attributes & plat::FILE_ATTRIBUTE_REPARSE_POINT) != 0) return kEntryReparsePoint;
  return kEntryUsable;
}

bool IsPathOverLimit(std::string_view fullPath) {
  // Only one backslash is dropped, and only from the local view. A folder path whose length
  // reaches the limit without its backslash is thus still accepted.
  if (!fullPath.empty() && fullPath.back() == '\\') fullPath.remove_suffix(1);
  return fullPath.size() > plat::kMaxPathChars;
}

std::int32_t GetListedEntryStatus(std::uint32_t attributes, std::string_view fullPath) {
  // The length goes before the attributes: a hidden folder with too long a path is reported as
  // missing (4), not as hidden (8).
  return IsPathOverLimit(fullPath) ? kEntryMissing : GetEntryStatusOfAttributes(attributes, 0);
}

const char* UnavailableEntryReason(std::int32_t status, std::string_view fullPath) {
  switch (status) {
  case kEntryMissing:
    // Status 4 has two sources: a listed path that is too long, and attributes that could not be
    // read. Only the first has a text here, so callers have to expect nullptr for a missing entry
    // too.
    return IsPathOverLimit(fullPath) ? "is not available because its full path is too long." : nullptr;
  case kEntryReparsePoint: return "is not available because it's a reparse point or symbolic link.";
  case kEntryOffline: return "is not available because it's currently offline.";
  case kEntrySystem: return "is not available because it's exclusively used by the system.";
  case kEntryHidden: return "is not available because it's hidden.";
  case 9: return "is not available because it's locked by another process.";
  default: return nullptr;
  }
}

int GetFileEntryInfo(CallContext& ctx, std::string_view path, std::int32_t* reason,
                     LocationRecord* location) {
  const std::string full = CompleteHostPath(ctx, path);
  plat::Win32FileAttributeData data;
  const bool read =
      plat::GetFileAttributesExA(full, plat::GetFileExInfoStandard, &data) != plat::FALSE;
  // The attributes are looked at only after a successful read, because `data` is not filled
  // otherwise.
  const std::int32_t status =
      read ? GetEntryStatusOfAttributes(data.dwFileAttributes, IsDriveRootFolder(ctx, 2, full))
           : kEntryMissing;
  if (reason != nullptr) *reason = status;
  if (location != nullptr) {
    // When the attributes could not be read, the times and the size keep what the caller's record
    // held before. Only status, name, path and image type are set in every case.
    if (read) {
      location->modified = ToLocalSystemTime(data.ftLastWriteTime);
      location->created = ToLocalSystemTime(data.ftCreationTime);
      location->sizeHigh = data.nFileSizeHigh;
      location->sizeLow = data.nFileSizeLow;
    }
    location->status = status;
    location->name = GetLastFolderName(ctx, full);
    location->fullPath = full;
    location->imageType = kImageTypeNone;
  }
  return status == kEntryUsable ? 1 : 0;
}

ResultRecord KeepValidLocations(CallContext&, LocationList& list, int* count) {
  const auto usable = static_cast<int>(std::count_if(
      list.begin(), list.end(), [](const LocationRecord& l) { return l.status == kEntryUsable; }));
  // Statuses 1, 8, 1, 4 leave the two usable entries and a count of 2. Statuses 8, 4 leave both
  // entries in place with a count of 0, so a count of 0 does not mean that the list is empty.
  if (usable > 0)
    std::erase_if(list, [](const LocationRecord& l) { return l.status != kEntryUsable; });
  if (count != nullptr) *count = usable;
  return InitResultRecord();
}

ResultRecord ListFolder(CallContext& ctx, const FolderListingRequest& req, LocationList& list, int* count,
                        FolderKindArray* slots, FolderKindArray* exists, FolderKindArray* listed) {
  const int step = req.progressStep + 1;
  if (req.progressFlag != 0) BeginProgressStep(ctx, req.progressLevel, step, 4, req.progressShare);
  std::string path;
  if (req.folder.empty()) {
    path = GetTypeFolder(ctx, req.imageType);
  } else {
    path = CompleteHostPath(ctx, req.folder);
    // The search pattern and the subfolder paths are made by plain appending. Without the
    // backslash "C:\Disks" would give the pattern "C:\Disks*", which matches the folder and its
    // namesakes instead of its contents.
    if (path.back() != '\\') path += '\\';
  }
  // Checked before the list is changed, and with rescan 1 too: after this failure the list and the
  // count are as the caller passed them.
  if (IsExistingFolder(ctx, path) != 1)
    return MakeResult(1663, 'F', Format("Path %s is not valid or does not exist.", path.c_str()));

  if (req.rescan != 1) {
    list.clear();
    const std::string pattern = path + "*";
    plat::Win32FindData entry;
    const plat::HANDLE find = plat::FindFirstFileA(pattern, &entry);
    if (find == plat::INVALID_HANDLE_VALUE) {
      const plat::DWORD error = plat::GetLastError();
      // Not finding anything is no failure. An empty drive root has no "." entry to match, so the
      // search ends with this error and the list simply stays empty.
      if (error != plat::ERROR_FILE_NOT_FOUND)
        return MakeResult(1664, 'E',
                          Format("Folder %s does not exist. Error is %u.", path.c_str(), error));
    } else {
      do {
        // In a do-while loop `continue` goes on to the condition, so a skipped entry still moves
        // the search forward.
        if ((entry.dwFileAttributes & plat::FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            entry.cFileName == "." || entry.cFileName == "..")
          continue;
        LocationRecord loc = NewLocation(ctx);
        loc.name = entry.cFileName;
        loc.fullPath = path + entry.cFileName + "\\";
        loc.imageType = kImageTypeNone;
        // Depends on the full path, which therefore has to be set before this line.
        loc.status = GetListedEntryStatus(entry.dwFileAttributes, loc.fullPath);
        loc.device = req.device;
        loc.modified = ToLocalSystemTime(entry.ftLastWriteTime);
        loc.created = ToLocalSystemTime(entry.ftCreationTime);
        loc.sizeHigh = entry.nFileSizeHigh;
        loc.sizeLow = entry.nFileSizeLow;
        list.push_back(loc);
      } while (plat::FindNextFileA(find, &entry) != plat::FALSE);
      // The last error is fetched before FindClose, which may replace it. It separates the normal
      // end of the folder from a search that broke off.
      const plat::DWORD error = plat::GetLastError();
      plat::FindClose(find);
      if (error != plat::ERROR_NO_MORE_FILES && error != plat::ERROR_FILE_NOT_FOUND &&
          error != plat::ERROR_SUCCESS)
        return MakeResult(1665, 'F',
                          Format("Problem reading folder %s. Error is %u.", pattern.c_str(), error));
    }
    if (req.progressFlag != 0) AdvanceProgress(ctx, 1, req.progressLevel, step, 1);
  } else if (req.previousCount > 0) {
    // The special entries of the previous listing stand first.
    const auto drop = static_cast<std::size_t>(std::clamp(req.dropCount, 0, static_cast<int>(list.size())));
    // The clamp keeps the erase within the list: of 3 special entries and 5 subfolders, a
    // dropCount of 3 leaves the 5 subfolders, 12 removes everything and a negative value removes
    // nothing.
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(drop));
  } else {
    // A rescan without a previous listing has nothing to reuse and does not read the folder, so
    // only special entries can follow.
    list.clear();
  }

  SortLocationList(ctx, kSortByName, 0, 0, 0, &list, nullptr, 1);
  // Slots are positions in the sorted list, so the numbering has to come after the sort.
  for (std::size_t i = 0; i < list.size(); ++i) list[i].slot = static_cast<std::int32_t>(i);
  const int subfolders = static_cast<int>(list.size());
  if (count != nullptr) *count = subfolders;

  LocationList entries;
  int found = 0;
  // The number of subfolders is passed as `suppress`, so a kind wanted with value 2 appears only
  // in a folder without subfolders.
  ResultRecord r =
      CollectFolderEntries(ctx,
                           {.wanted = req.wantedKinds, .suppress = subfolders, .folder = path.c_str(),
                            .previousFolder = req.previousFolder, .device = req.device, .imageType = req.imageType,
                            .numberingMode = req.numberingMode},
                           &entries, nullptr, &found, slots, exists, listed);
  // On this return the list and the count already hold the sorted subfolders, without special
  // entries.
  if (!r.ok()) return r;
  if (found > 0) {
    entries.insert(entries.end(), list.begin(), list.end());
    list = std::move(entries);
    // Special entries arrive with slots -n..-1 and subfolders with 0 upwards, so one shift numbers
    // them all: with 3 special entries and 2 subfolders, -3, -2, -1, 0, 1 become 0, 1, 2, 3, 4.
    for (LocationRecord& loc : list) loc.slot += found;
    if (count != nullptr) *count = found + subfolders;
  }
  if (req.progressFlag != 0) AdvanceProgress(ctx, 1, req.progressLevel, step, 4);
  return r;
}

ResultRecord ReadFileRange(CallContext& ctx, ImageType imageType, std::string_view path,
                           const AddressScheme* scheme, std::uint64_t first, std::uint64_t last,
                           std::span<std::uint8_t> buffer, std::uint64_t* bytesRead) {
  return ReadLocationRange(ctx, imageType, path, scheme, nullptr, first, last, buffer, bytesRead);
}

ResultRecord ReadLocationRange(CallContext& ctx, ImageType imageType, std::string_view path,
                               const AddressScheme* scheme, BankReadingContext* context,
                               std::uint64_t first, std::uint64_t last,
                               std::span<std::uint8_t> buffer, std::uint64_t* bytesRead) {
  if (bytesRead != nullptr) *bytesRead = 0;
  const LocationRecord location = LocationOfPath(ctx, imageType, path, scheme);
  // With an open context the path, image type and scheme have no influence on what is read. The
  // range counts within the context's medium, messages name the context's own location, and the
  // handle stays open afterwards.
  if (UsesContextMedium(context)) {
    DetailTextRecord words;
    DescribeLocation(ctx, context->indexData.location, &words);
    // The context keeps the position the read leaves.
    return ReadOpenedRange(ctx, location.fullPath, context->osHandle, context->medium, first, last, buffer,
                           bytesRead, {LocationRangeMessage, words.noun, words.taggedName});
  }
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  // The type and scheme have to be in the record before ReadOpenedRange, which hands it to
  // OpenMedium together with the path.
  medium.imageType = imageType;
  medium.addressScheme = location.addressScheme;
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  return ReadOpenedRange(ctx, location.fullPath, plat::INVALID_HANDLE_VALUE, medium, first, last,
                         buffer, bytesRead, {LocationRangeMessage, words.noun, words.taggedName});
}

ResultRecord ReadTemporaryFileRange(CallContext& ctx, const LocationRecord& source,
                                    std::int8_t number, std::uint64_t first, std::uint64_t last,
                                    std::span<std::uint8_t> buffer, std::uint64_t* bytesRead) {
  // The path is derived again from the source's name and the number, so both have to be the same
  // as when the copy was written.
  const std::string path = GetTemporaryCopyPath(ctx, source, number);
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  return ReadOpenedRange(ctx, path, plat::INVALID_HANDLE_VALUE, medium, first, last, buffer,
                         bytesRead, {TemporaryRangeMessage, "", path});
}

// Stricter than ReadFileRange, which accepts a short read. The size is asked first, `out` gets
// that size, and then the whole file is read as one range. After a failed or short read `out`
// keeps its full size, with zeros where nothing arrived.
ResultRecord ReadAssembledFile(CallContext& ctx, ImageType imageType, const std::string& path,
                               const AddressScheme* scheme, std::vector<std::uint8_t>& out) {
  // Shared by the cases where no system call failed but the contents are not complete. The last
  // error would be meaningless there, so the reason code is a fixed one.
  const auto cut = [&] {
    return MakeResult(kTemporaryFileReadFailed, Format(kTemporaryFileReadFailedText, path.c_str(), 38u, ""));
  };
  std::uint32_t low = 0, high = 0;
  int fits = 0;
  ResultRecord r = GetFileSizeChecked(ctx, nullptr, path, scheme, 1, &low, &high, &fits);
  if (!r.ok()) return r;
  // An empty file has to stop here because `low - 1u` below would wrap to 0xFFFFFFFF. A file of
  // exactly 4 GiB also has a low half of 0, but is already caught by `fits`.
  if (fits != 1 || low == 0) return cut();
  out.assign(low, 0);
  std::uint64_t got = 0;
  r = ReadFileRange(ctx, imageType, path, scheme, 0, low - 1u, out, &got);
  // The file may have become shorter since its size was asked. A read that failed keeps its own
  // message, hence the test of `r` first.
  if (r.ok() && got != low) return cut();
  return r;
}

ResultRecord GetFileSizeChecked(CallContext& ctx, const LocationRecord* location,
                                std::string_view path, const AddressScheme* scheme, int usePath,
                                std::uint32_t* sizeLow, std::uint32_t* sizeHigh, int* fits32) {
  return GetLocationSize(ctx, location, path, scheme, usePath, nullptr, sizeLow, sizeHigh, fits32);
}

ResultRecord GetLocationSize(CallContext& ctx, const LocationRecord* location,
                             std::string_view path, const AddressScheme* scheme, int usePath,
                             BankReadingContext* context, std::uint32_t* sizeLow,
                             std::uint32_t* sizeHigh, int* fits32) {
  // Zeroed before anything can fail, so after an error the caller finds size 0 and fits32 0 rather
  // than old values.
  if (sizeLow != nullptr) *sizeLow = 0;
  if (sizeHigh != nullptr) *sizeHigh = 0;
  if (fits32 != nullptr) *fits32 = 0;
  // An open context takes precedence over both the location and the path, whatever usePath says.
  if (UsesContextMedium(context)) {
    std::int64_t size = 0;
    if (GetMediumSize(ctx, context->osHandle, &size, &context->medium) == plat::FALSE) {
      DetailTextRecord words;
      DescribeLocation(ctx, context->indexData.location, &words);
      return MakeResult(kFileSizeUnreadable,
                        Format(kFileSizeUnreadableText, words.noun.c_str(),
                               words.taggedName.c_str(), plat::LastErrorReason(),
                               context->medium.lastResult.text.c_str()));
    }
    const auto value = static_cast<std::uint64_t>(size);
    // A size of 5 GiB (0x140000000) gives the low half 0x40000000, the high half 1 and fits32 0.
    // The low half alone would look like 1 GiB, so it counts as the size only while fits32 is 1.
    if (sizeLow != nullptr) *sizeLow = static_cast<std::uint32_t>(value);
    if (sizeHigh != nullptr) *sizeHigh = static_cast<std::uint32_t>(value >> 32);
    if (fits32 != nullptr) *fits32 = (value >> 32) == 0 ? 1 : 0;
    return InitResultRecord();
  }
  // With usePath 0 but no location, the path is used after all. The scheme matters only on the
  // path route; a location brings its own.
  const LocationRecord target = usePath == 0 && location != nullptr
                                    ? *location
                                    : LocationOfPath(ctx, kImageTypeNone, path, scheme);
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = target.imageType;
  medium.addressScheme = target.addressScheme;
  DetailTextRecord words;
  DescribeLocation(ctx, target, &words);
  // These pointers lead into `words`, which must not change while messages are still built from
  // them.
  const char* noun = words.noun.c_str();
  const char* name = words.taggedName.c_str();

  // Needed for a location from the caller, which may hold a relative path; one made by
  // LocationOfPath is already completed.
  const std::string full = CompleteHostPath(ctx, target.fullPath);
  const plat::HANDLE os = OpenMedium(ctx, full, plat::GENERIC_READ, kFileShareModeSecond, nullptr,
                                     plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &medium);
  if (os == plat::INVALID_HANDLE_VALUE) {
    // The error is kept at once, since it both picks the message and supplies its reason code. The
    // location was described before the open so that nothing comes between the failure and this
    // line.
    const plat::DWORD error = plat::GetLastError();
    // Only a file that is not there is beyond repair; anything else (a file
    // in use, no permission) is an ordinary failure to open.
    if (error == plat::ERROR_FILE_NOT_FOUND || error == plat::ERROR_PATH_NOT_FOUND)
      return MakeResult(kSizeFileMissing,
                        Format(kSizeFileMissingText,
                               noun, noun, name));
    return MakeResult(kSizeFileNotOpened,
                      Format(kSizeFileNotOpenedText, noun, name,
                             static_cast<unsigned>(SplitAppErrorValue(error)), medium.lastResult.text.c_str()));
  }
  ResultRecord r = InitResultRecord();
  std::int64_t size = 0;
  if (GetMediumSize(ctx, os, &size, &medium) == plat::FALSE) {
    // No early return here: the handle was opened by this function and still has to be closed
    // below.
    r = MakeResult(kFileSizeUnreadable,
                   Format(kFileSizeUnreadableText, noun, name,
                          plat::LastErrorReason(),
                          medium.lastResult.text.c_str()));
  } else {
    const auto value = static_cast<std::uint64_t>(size);
    const auto high = static_cast<std::uint32_t>(value >> 32);
    if (sizeLow != nullptr) *sizeLow = static_cast<std::uint32_t>(value);
    if (sizeHigh != nullptr) *sizeHigh = high;
    if (fits32 != nullptr) *fits32 = high == 0 ? 1 : 0;
  }
  if (CloseMedium(ctx, os, &medium) == plat::FALSE)
    AppendSecondaryFailure(
        r, MakeResult(2071, 'E',
                      Format("Problem closing %s %s. Reasoncode is %u.%s", noun, name,
                             plat::LastErrorReason(),
                             medium.lastResult.text.c_str())));
  return r;
}

// The name and the number alone decide the file name: number 3 gives the ending "_t3_.tmp". The
// source's folder plays no part, so two sources with equal names and the same number share one
// temporary path.
std::string GetTemporaryCopyPath(CallContext& ctx, const LocationRecord& source,
                                 std::int8_t number) {
  // Cut where the source's name leaves the temporary one no room.
  return plat::FitDerivedName(GetTypeFolder(ctx, kImageTypeTemporary), MakeSafeFileNameTrimmed(ctx, 0, source.name),
                              Format("_t%d_.tmp", static_cast<int>(number)));
}

} // namespace qorv
