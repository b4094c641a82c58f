// Questions asked of the host's file system before sampler data is touched:
// can a folder be written, can a file be read, is it read-only, what are its
// attributes, times and size, what does a folder hold; and reading a byte
// range of a file, a medium location or a temporary copy.
//
// Paths are Windows paths of at most 260 characters; a relative path (one
// without ':') is completed with the program folder, never with the current
// folder. Ranges and sizes are 64-bit, so hard-disk images beyond 4 GiB are
// read where they are.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "records/location.h"
#include "media/address_scheme.h"
#include "files/folder_scan.h"

namespace qorv {

// An open sampler disk or image with its index data (media/disk_access.h).
// Without one (nullptr), or while it holds no open medium, the operations
// open and close the medium themselves.
struct BankReadingContext;

// Share modes of files: read sharing first, read, write and delete sharing
// when that fails; raw drives are shared for reading only.
inline constexpr std::uint32_t kFileShareModeFirst = 1;
inline constexpr std::uint32_t kFileShareModeSecond = 7;
inline constexpr std::uint32_t kDriveShareMode = 1;

// Status values of entries: usable, or why not.
inline constexpr std::int32_t kEntryUsable = 1;
inline constexpr std::int32_t kEntryMissing = 4;
inline constexpr std::int32_t kEntryReparsePoint = 5;
inline constexpr std::int32_t kEntryOffline = 6;
inline constexpr std::int32_t kEntrySystem = 7;
inline constexpr std::int32_t kEntryHidden = 8;

// States of TestFolderWritable.
inline constexpr int kFolderWritable = 0;
inline constexpr int kFolderNotWritable = 1;
inline constexpr int kFolderNotAvailable = 2;
inline constexpr int kFolderNoProbeName = 3;
inline constexpr int kFolderReadOnlyVolume = 4;

// The base name of the probe file that tests a folder for writing.
inline constexpr const char* kProbeBaseName = "_ZADOR_";

// A file time in local time, as locations keep it; unset when it cannot be converted.
plat::SystemTime ToLocalSystemTime(const plat::FileTime& time);

// Completes a relative path with the program folder.
std::string CompleteHostPath(CallContext& ctx, std::string_view path);

// Whether a file (or a raw drive "\\.\X:") can be opened for reading: attempt
// 0 or 1 names the share mode that opened it, 2 neither (no failure).
ResultRecord ProbeFileReadable(CallContext& ctx, std::string_view path, int* attempt);

// 0 exists and writable, 1 read-only attribute set, 2 attributes unavailable.
int GetFileReadOnlyState(CallContext& ctx, std::string_view path);

// The status an entry's attributes give: hidden 8 and system 7 (not for a
// drive root), offline 6, reparse point 5, else usable 1.
std::int32_t GetEntryStatusOfAttributes(std::uint32_t attributes, int isDriveRoot);

// The status of an entry a folder listing found under `fullPath`: missing (4)
// when the path is longer than a path may be, so that the entry can not be
// reached by it (it is never taken for locked), else that of its attributes.
std::int32_t GetListedEntryStatus(std::uint32_t attributes, std::string_view fullPath);
// Whether a full path (a folder's with or without its trailing backslash) is
// longer than a path may be.
bool IsPathOverLimit(std::string_view fullPath);
// The line of the warnings that says why a listed entry of this status and
// full path is not available (hidden, system, offline, reparse point,
// locked, or too long a path), or nullptr for any other status.
const char* UnavailableEntryReason(std::int32_t status, std::string_view fullPath);

// 1 when the path is a usable entry, else 0 with the reason (4 missing, 5..8
// as above). The location (may be null) receives status, last path component
// as file name, completed path, image type -2 and, when the attributes could
// be read, the local time stamps and the size.
int GetFileEntryInfo(CallContext& ctx, std::string_view path, std::int32_t* reason,
                     LocationRecord* location);

// Removes every location whose status is not 1 and counts those that stay;
// when none has status 1 the list stays as it was and the count is 0.
ResultRecord KeepValidLocations(CallContext& ctx, LocationList& list, int* count);

// Which folder ListFolder lists and which special entries come first.
struct FolderListingRequest {
  int rescan = 0;
  int previousCount = 0;
  int dropCount = 0;
  const FolderKindArray* wantedKinds = nullptr;
  std::string_view folder{};
  const char* previousFolder = nullptr;
  DeviceRecord device{};
  ImageType imageType{};
  int numberingMode = 0;
  int progressShare = 0;
  int progressFlag = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

// The entries of a folder screen: the special entries (use this folder,
// original, default, previous, change drive, root, parent; CollectFolderEntries
// with the wanted kinds, the previous folder and the numbering mode) first,
// then the subfolders sorted by name. The folder is the given one (completed,
// with its backslash) or, when empty, the image type's working folder; 1663
// 'F' when it does not exist. rescan 1 does not read the folder again: of a
// previous list (previousCount above 0) the first dropCount entries (the
// special entries) go and the subfolders stay. Entries are numbered 0, 1, 2
// ... in list order; count is their number. With progressFlag set, step
// progressStep + 1 of the progress level reports the work.
ResultRecord ListFolder(CallContext& ctx, const FolderListingRequest& req, LocationList& list, int* count,
                        FolderKindArray* slots, FolderKindArray* exists, FolderKindArray* listed);

// Reads bytes first..last (inclusive) of a file or a partition of a medium
// into the start of the buffer. A short read (the file ends early) is no
// failure: bytesRead (may be null) tells how much came, and the rest of the
// range in the buffer is zeroed. The buffer must hold the whole range.
ResultRecord ReadFileRange(CallContext& ctx, ImageType imageType, std::string_view path,
                           const AddressScheme* scheme, std::uint64_t first, std::uint64_t last,
                           std::span<std::uint8_t> buffer, std::uint64_t* bytesRead = nullptr);
// The same through an open bank-reading context, or, without one, as above.
ResultRecord ReadLocationRange(CallContext& ctx, ImageType imageType, std::string_view path,
                               const AddressScheme* scheme, BankReadingContext* context,
                               std::uint64_t first, std::uint64_t last,
                               std::span<std::uint8_t> buffer, std::uint64_t* bytesRead = nullptr);

// Reads a whole file QORV put together (or rebuilds) into `out`, sized as it
// is now; an empty file or one that ends before its size is 123 'E'.
ResultRecord ReadAssembledFile(CallContext& ctx, ImageType imageType, const std::string& path,
                               const AddressScheme* scheme, std::vector<std::uint8_t>& out);

// The path of a location's temporary copy "<Temp>name_t<number>_.tmp".
std::string GetTemporaryCopyPath(CallContext& ctx, const LocationRecord& source,
                                 std::int8_t number);
// Reads a byte range of a location's temporary copy, as ReadFileRange.
ResultRecord ReadTemporaryFileRange(CallContext& ctx, const LocationRecord& source,
                                    std::int8_t number, std::uint64_t first, std::uint64_t last,
                                    std::span<std::uint8_t> buffer,
                                    std::uint64_t* bytesRead = nullptr);

// The size of the file (or partition) a location names, or, with usePath 1,
// of the path with the scheme. fits32 is 1 when the high half is 0. A missing
// file is the fatal 1821; other open failures are 'E' medium messages.
ResultRecord GetFileSizeChecked(CallContext& ctx, const LocationRecord* location,
                                std::string_view path, const AddressScheme* scheme, int usePath,
                                std::uint32_t* sizeLow, std::uint32_t* sizeHigh, int* fits32);
ResultRecord GetLocationSize(CallContext& ctx, const LocationRecord* location,
                             std::string_view path, const AddressScheme* scheme, int usePath,
                             BankReadingContext* context, std::uint32_t* sizeLow,
                             std::uint32_t* sizeHigh, int* fits32);

} // namespace qorv
