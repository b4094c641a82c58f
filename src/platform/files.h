// Files and folders by Windows paths, with Windows share modes (enforced
// inside the process), dispositions, attributes and error numbers. Raw
// devices ("\\.\A:", "\\.\COM3") are handed to a device open hook.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/device_open.h"
#include "platform/paths.h"
#include "platform/shares.h"
#include "platform/time.h"

namespace qorv::plat {

// Dispositions.
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

// Attributes.
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x0001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x0002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x0004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x0010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x0020;
inline constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x0040;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x0080;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x0100;
inline constexpr DWORD FILE_ATTRIBUTE_SPARSE_FILE = 0x0200;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x0400;
inline constexpr DWORD FILE_ATTRIBUTE_COMPRESSED = 0x0800;
inline constexpr DWORD FILE_ATTRIBUTE_OFFLINE = 0x1000;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// Flags.
inline constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000u;
inline constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000u;
inline constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
inline constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000u;

// Seek methods and failure values.
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

// MoveFileExA flags.
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 1;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 2;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 8;

// Information level of GetFileAttributesExA.
inline constexpr int GetFileExInfoStandard = 0;

struct Win32FindData {
  DWORD dwFileAttributes = 0;
  FileTime ftCreationTime;
  FileTime ftLastAccessTime;
  FileTime ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  std::string cFileName;
};

struct Win32FileAttributeData {
  DWORD dwFileAttributes = 0;
  FileTime ftCreationTime;
  FileTime ftLastAccessTime;
  FileTime ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
};

// Opens or creates a file (security and template are ignored): the handle, or
// INVALID_HANDLE_VALUE with 80 (CREATE_NEW on an existing name), 2/3 (missing
// file/folder), 5 (folder, read-only file for writing, no host permission),
// 19 (read-only drive), 32 (share conflict), 87 (bad disposition). The
// *_ALWAYS dispositions set the last error to 183 (existed) or 0.
HANDLE CreateFileA(const std::string& fileName, DWORD desiredAccess, DWORD shareMode,
                   const void* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// Reads up to `bytesToRead` bytes; fewer (or 0) at the end is success. `overlapped` must be null.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped);
// Writes the bytes at the position; 112 when the disk is full. `overlapped` must be null.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               void* overlapped);
// Moves the position (distance sign-extended, or 64 bits with `distanceHigh`): the low half,
// or INVALID_SET_FILE_POINTER with 131 (negative) / 87; success sets the last error to 0.
DWORD SetFilePointer(HANDLE file, LONG distanceLow, LONG* distanceHigh, DWORD moveMethod);
// Moves the position by a 64-bit distance; 131 when it would be negative.
BOOL SetFilePointerEx(HANDLE file, LargeInteger distance, LargeInteger* newPosition, DWORD moveMethod);
// The size's low half (high half through `sizeHigh`); success sets the last error to 0.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
// The 64-bit size.
BOOL GetFileSizeEx(HANDLE file, LargeInteger* size);
// Writes the file's data through to the medium (needs write access, else 5).
BOOL FlushFileBuffers(HANDLE file);
// FlushFileBuffers of each of `files` in their order, the host files'
// flushes waiting together: what each one answered, and the last error it
// left where it failed. The last error stays as it was.
struct FileFlush {
  BOOL ok = TRUE;
  DWORD error = 0;
};
std::vector<FileFlush> FlushEachFile(std::span<const HANDLE> files);
// Lets the host start writing the file's changed data to the medium without
// waiting for it, so that a later FlushFileBuffers has less left to wait for
// while the caller goes on producing. Only a hint: nothing for devices or
// handles without write access, and the last error stays as it was.
void StartFileFlush(HANDLE file);
// Tells the host how large the file being written will grow, so that a file
// held in memory takes its room once instead of growing by copies. Only a
// hint, like StartFileFlush.
void ExpectFileSize(HANDLE file, std::uint64_t bytes);
// Appends `count` bytes of the file `source` from `offset` on to `target`,
// at its end, without moving them: only where `target` is a file held in
// this process (host::HoldNewFiles) and `source` a host file, which the held
// file then reads whenever it is read (the source must stay as it is while
// the file is held), or a held file whose bytes there are such a range. Neither handle's position moves but the target's, to
// its new end. FALSE with 50 (not supported) anywhere else, and while test
// faults are armed: the caller copies the bytes itself, call by call.
BOOL AppendFileRange(HANDLE target, HANDLE source, std::uint64_t offset, std::uint64_t count);
// Cuts or extends the file at the position (needs write access, else 5).
BOOL SetEndOfFile(HANDLE file);
// Deletes a file: 2/3 missing, 5 folder or read-only, 19 read-only drive, 32 open without delete sharing.
BOOL DeleteFileA(const std::string& fileName);
// While one stands, the deletions its thread makes one after another in one
// folder (DeleteFileA) take that folder's status once, as one operation: a
// run that clears the thousands of temporary files it made asks the host
// about their folder once, not once a file. A folder refusing deletions
// still refuses them all; a new one looks at its folder again.
class DeletionsTogether {
public:
  DeletionsTogether();
  ~DeletionsTogether();
  DeletionsTogether(const DeletionsTogether&) = delete;
  DeletionsTogether& operator=(const DeletionsTogether&) = delete;
};
// Renames a file or folder atomically (replacing an existing file with MOVEFILE_REPLACE_EXISTING,
// else 183); across host file systems only with MOVEFILE_COPY_ALLOWED, else 17.
BOOL MoveFileExA(const std::string& existingFileName, const std::string& newFileName, DWORD flags);
// A second name `fileName` of the existing file `existingFileName`, whose
// bytes are then those of both: 183 where the new name is taken, 17 across
// host file systems or where either is held in memory, 50 while test faults
// are armed (the caller copies instead, call by call) unless the test lets
// links through them.
BOOL CreateHardLinkA(const std::string& fileName, const std::string& existingFileName);
// Copies a file with its write time and read-only state; 80 when the target exists and `failIfExists`.
BOOL CopyFileA(const std::string& existingFileName, const std::string& newFileName, BOOL failIfExists);
// Creates a folder: 183 when the name exists, 3 when its parent is missing.
BOOL CreateDirectoryA(const std::string& pathName, const void* securityAttributes);
// Starts a listing of the names matching '*'/'?' in the last component (case-blind): "." and ".."
// first except at a drive root, then in case-insensitive name order. INVALID_HANDLE_VALUE with
// 2 (no match) or 3 (missing folder).
HANDLE FindFirstFileA(const std::string& fileName, Win32FindData* findData);
// The next entry; FALSE with 18 at the end.
BOOL FindNextFileA(HANDLE findFile, Win32FindData* findData);
// Ends a listing.
BOOL FindClose(HANDLE findFile);
// The attributes (READONLY no user write bit, HIDDEN dot name, REPARSE_POINT symbolic link, drive
// roots DIRECTORY+HIDDEN+SYSTEM), or INVALID_FILE_ATTRIBUTES with 2/3.
DWORD GetFileAttributesA(const std::string& fileName);
// Attributes, times and size (level GetFileExInfoStandard only, else 87).
BOOL GetFileAttributesExA(const std::string& fileName, int infoLevel, Win32FileAttributeData* data);
// Sets or clears READONLY (the host write bits); other attributes are ignored.
BOOL SetFileAttributesA(const std::string& fileName, DWORD fileAttributes);

namespace testing {
// Adds attributes (SYSTEM, OFFLINE, ...) to what an existing entry reports; FALSE when it is missing.
BOOL SetAttributeOverlay(const std::string& windowsPath, DWORD attributes);
// Empties the share table and the overlays and restores the default device hook.
void ResetFiles();
} // namespace testing

} // namespace qorv::plat
