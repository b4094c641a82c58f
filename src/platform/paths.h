// Windows paths on the host. The system speaks Windows paths ("Z:\dir\file",
// "\\.\A:" for a raw drive); the drive map of the configuration says which
// host folder each drive letter stands for. A component is looked up exactly
// first and then without regard to case; new names keep their case. A name
// read from the host keeps the host's bytes (UTF-8), so that it leads back to
// the same entry; a name that is not UTF-8 is read as Windows-1252. Names are
// converted only to be shown (NameToConsoleText).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base.h"
#include "platform/name_match.h"
#include "platform/config.h"
#include "platform/env.h"

namespace qorv::plat {

inline constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_DIRECTORY = 267;
inline constexpr DWORD ERROR_UNRECOGNIZED_VOLUME = 1005;

// Longest full path in characters (MAX_PATH less its terminating NUL).
inline constexpr std::size_t kMaxPathChars = 259;

// What a Windows path text names.
enum class PathForm {
  DrivePath,   // "X:\...", "\...", relative, "\\.\X:\..." and "\\?\X:\..."
  RawDrive,    // "\\.\X:" (exactly six characters) or "\\?\X:": the drive as a device
  ComPort,     // "\\.\COMn"
  OtherDevice, // any other "\\.\name"
  Unc,         // "\\server\share\..."
};

// What a resolved path keeps of its drive's mapping: the whole mapping (its
// host path, options and texts) would be copied on every lookup.
struct ResolvedDrive {
  char letter = 0; // 0 when the drive is not mapped
  DriveKind kind = DriveKind::Folder;
  bool readOnly = false;
  DWORD sectorSize = 0; // 0 means the kind's default
};

struct ResolvedPath {
  PathForm form = PathForm::DrivePath;
  std::string fullPath;  // "X:\A\b" folded; for device forms the text as given
  char drive = 0;        // upper-case letter of drive paths and raw drives
  int comPort = 0;       // n of "\\.\COMn"
  ResolvedDrive mapping; // the drive's mapping (drive paths and mapped raw drives)
  std::string hostFolder; // host folder that holds the last component (the root itself at a root)
  std::string hostPath;   // host path of the whole path, existing components in their host case
  std::string leafName;   // last component as Windows name; empty at a drive root
  bool isDriveRoot = false;
  bool trailingSeparator = false; // the text ended with '\' (not at a root)
  bool exists = false;       // the path names an existing host entry (symbolic links count)
  bool parentExists = false; // the folder that would hold the last component exists
};

// Maps a Windows path onto the host. Device forms succeed with their form set
// and nothing resolved. FALSE with the last error: 53 UNC, 123 reserved or
// control characters, 206 longer than 259 characters, 3 unmapped drive or no
// current folder, 21 drive without host folder (device drive, missing folder).
// With `wildcardLeaf` the last component may hold '*' and '?' and is not
// resolved (hostPath is then meaningless).
BOOL ResolveWindowsPath(const std::string& path, ResolvedPath& out, bool wildcardLeaf = false);
// The host path of a Windows path (as ResolveWindowsPath, drive paths only; else 2).
BOOL WindowsPathToHostPath(const std::string& path, std::string& hostPath);
// The Windows path of a host path by the longest drive prefix; FALSE with 3 when no drive holds it.
BOOL HostPathToWindowsPath(const std::string& hostPath, std::string& windowsPath);
// The upper-case drive letter of a raw drive path "\\.\X:" (exactly six
// characters, X a letter A-Z in either case), else `otherwise` (a message
// that shows the letter passes '?'). The one reader of that form.
char RawDriveLetter(std::string_view path, char otherwise = 0);

// "<folder><stem><tail>", the stem cut from its end as far as it must be for
// the name to fit: its full path within kMaxPathChars and its last component
// within one host name. A name made from another file's (a temporary name
// beside a target) so fits wherever that file's own name fits.
std::string FitDerivedName(const std::string& folder, const std::string& stem, const std::string& tail);

// Windows-1252 <-> UTF-8. Utf8ToWindows1252 puts '?' for what cannot convert and answers false then.
std::string Windows1252ToUtf8(std::string_view name);
bool Utf8ToWindows1252(std::string_view name, std::string& out);
// The Windows name under which a host name is listed: its own bytes, but
// reserved and control characters, and trailing blanks and periods (which a
// lookup drops), become '?', so such a name cannot be opened.
std::string HostNameToWindowsName(std::string_view hostName);
// The host bytes of a new name: a UTF-8 name as it is, any other one read as
// Windows-1252.
std::string WindowsNameToHostName(std::string_view name);
// Compares names (each UTF-8, or else Windows-1252) by their characters
// without regard to the case of the Windows-1252 letters: <0, 0, >0.
int CompareHostNamesIgnoringCase(std::string_view a, std::string_view b);
// A name or path (UTF-8, or else Windows-1252) as the console shows it: in
// UTF-8, each character one cell (base/text_cells.h); '?' for a control
// character.
std::string NameToConsoleText(std::string_view name);
// The current folder ("Z:\home\me"): its length, or 0 with the last error.
DWORD GetCurrentDirectoryA(std::string& out);
// Makes a folder current: FALSE with 2/3 when missing, 267 when not a folder.
BOOL SetCurrentDirectoryA(const std::string& path);
// The full path of a name, "." and ".." folded: its length, or 0 with the last error.
DWORD GetFullPathNameA(const std::string& fileName, std::string& out);
// The program's file name: "<current folder>\zador.exe", or the mapped
// executable with module = exe: its length, or 0 (126 for other modules).
DWORD GetModuleFileNameA(HMODULE module, std::string& out);
// The configured Windows folder: its length, or 0 with 3 when none is configured.
DWORD GetWindowsDirectoryA(std::string& out);
// As GetWindowsDirectoryA: the system folder is the Windows folder here.
DWORD GetSystemDirectoryA(std::string& out);
// As GetWindowsDirectoryA.
DWORD GetSystemWindowsDirectoryA(std::string& out);

// While one stands, the new files its thread makes one after another in one
// folder (a file made by CreateFileA where none is) take that folder's
// status once: a run that writes thousands of temporary files into its
// folder asks the host for the folder once, not once a file. It is taken
// again after any notice of the folder itself (moved, removed, its
// attributes changed) and wherever the folder's listing is not kept; each
// name is still looked up anew, and a file is still made only where none is.
class NewFilesTogether {
public:
  NewFilesTogether();
  ~NewFilesTogether();
  NewFilesTogether(const NewFilesTogether&) = delete;
  NewFilesTogether& operator=(const NewFilesTogether&) = delete;
};

namespace testing {
// Makes the host folder of the process the one it was at the first call.
void RestoreStartFolder();
// Folders read whole for the kept listings since the process began.
std::size_t CountFolderListingReads();
// Notice queues opened for the kept listings since the process began.
std::size_t CountFolderListingQueues();
// What forgetting the kept listings does with their notice queue. A test case
// closes it, as a fresh process has none. A fuzz input keeps it open for the
// next input: closing a queue that has watched a folder waits for the kernel
// to let go of its watches, some milliseconds, longer than most inputs run.
enum class ListingQueue { Closed, KeptOpen };
// Drops the kept listings and their watches, as at the start, and closes or
// keeps their queue as `queue` says.
void ForgetFolderListings(ListingQueue queue = ListingQueue::Closed);
} // namespace testing

} // namespace qorv::plat
