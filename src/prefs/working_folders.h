// Working folders of the image types, the program folder, the default raw
// device of each image type, and path splitting and comparison. The folders
// and devices themselves are preferences: FolderPrefs() (prefs/folder_prefs.h).
//
// Paths are Windows paths of at most 260 characters; a path without ':' is
// relative and is completed with the program folder, never with the current
// folder.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_pref_traits.h"
#include "records/location.h"
#include "prefs/pref_records.h"

namespace qorv {

// 1 when the text is a valid path text (host name bytes from 128 up allowed)
// and names an existing folder.
int IsExistingFolder(CallContext& ctx, std::string_view path);

// The default folder of an image type under a base folder (which ends with a
// backslash); without a base, under the program folder entry (id 1000).
std::string GetDefaultFolder(CallContext& ctx, ImageType imageType, const char* baseFolder);

// The program folder followed by the name.
std::string MakeProgramFolderPath(CallContext& ctx, std::string_view name);

// The absolute working folder of an image type (0..58) or of the ids
// 1000..1002; -1 counts as 7 (WAV); any other id answers the Images folder.
std::string GetTypeFolder(CallContext& ctx, ImageType imageType);

// Stores a folder (completed when relative) for an image type, and with
// withRelated 1 for the types that share its folder. Image types that are
// not disks follow the folder's drive with their default device. An absent
// (nullptr), empty or "-" folder, and an unknown type, change nothing.
void SetTypeFolder(CallContext& ctx, ImageType imageType, int withRelated, const char* folder);

// The stored folder of an id (image types 0..58, ids 1000..1002) re-based
// from the old onto the new program folder: 1 and that folder when the id is
// no physical disk, its folder is relative or lies in the old program folder
// (compared without regard to case), and the re-based folder exists; else 0
// and an empty folder. folder may be null.
int FindMovedTypeFolder(CallContext& ctx, ImageType imageType, std::string_view oldProgramFolder,
                        std::string_view newProgramFolder, std::string* folder);

// How many image types share the folder preference of an image type and
// which one the variant selects (-1 when none); variantInRange 1 when the
// variant is -2 or below the count.
struct FolderPrefVariant {
  int count = 0;
  int relatedType = -1;
  int variantInRange = 0;
};

// found is always set. Always succeeds.
ResultRecord GetFolderPrefIndex(CallContext& ctx, ImageType imageType, int variant, FolderPrefVariant& found);

// The folder of the running program's file, with its trailing backslash.
// Returns its length + 15, or 128 when the folder had to be taken from the
// folder preference of id 1000.
int GetProgramFolder(CallContext& ctx, std::string& folder);

// The drive root of a path, such as "D:\"; "\\.\A:" gives "A:\".
std::string GetPathRootFolder(CallContext& ctx, std::string_view path);
// The drive letter of a path, else that of the program folder; found 0 and
// letter 0 when neither has one.
char GetPathDriveLetter(CallContext& ctx, int upperCase, std::string_view path, int* found);
// The folder above, with its backslash; a drive root is its own parent.
std::string GetParentFolder(CallContext& ctx, std::string_view path);
// The last component of a folder or file path; empty for a drive root.
std::string GetLastFolderName(CallContext& ctx, std::string_view path);
// 1 when the path is a drive root ("C:", "C:\"); modes 1 and 2 first strip
// leading backslashes, mode 2 also a leading ".\" (device paths).
int IsDriveRootFolder(CallContext& ctx, int mode, std::string_view path);

// A line of dashes and "CURRENT FOLDER = " with the folder (or "(NONE)"),
// wrapped or shortened in the middle to fit the screen.
std::string FormatCurrentFolderLine(CallContext& ctx, int wrap, const char* folder);

// Every default device (but SoundFont 2's) back to InitDeviceRecord.
void ResetDefaultDevices(CallContext& ctx);
// Image types that are not disks get the drive of their working folder as
// their default device.
void SetDefaultDevicesFromFolders(CallContext& ctx);

// Comparators of location lists: -1 a first, 0 equal, 1 b first. A
// descending order swaps the two locations.
int CompareLocationTimes(CallContext& ctx, const LocationRecord& a, const LocationRecord& b);
int CompareLocationSizes(CallContext& ctx, const LocationRecord& a, const LocationRecord& b);
int CompareLocationNames(CallContext& ctx, const LocationRecord& a, const LocationRecord& b);
int CompareLocationNamesExact(CallContext& ctx, const LocationRecord& a, const LocationRecord& b);

// Compares two path names with their folder parts completed and upper-cased;
// exact 0 upper-cases the file parts too. With prefix 1 only `length`
// characters are compared (negative: the shorter name's length). 0 when
// equal, else the sign of the first difference. which (may be null): 0 same
// length, 1 a shorter, 2 a longer. An absent name (nullptr) sorts after.
int CompareNames(CallContext& ctx, const char* a, const char* b, int exact, int prefix, int length,
                 int* which);

int CompareNamesNoCase(CallContext& ctx, std::string_view a, std::string_view b);

int CompareNamesExact(CallContext& ctx, std::string_view a, std::string_view b);

// 1 when the folder part of the path (up to its last backslash, without it)
// is another folder than `folder` (compared case-blind), else 0.
int IsOtherFolder(CallContext& ctx, std::string_view path, std::string_view folder);

// Whether the file of the path lies directly in the temporary folder: a file
// there is the run's own, which it deletes again.
bool IsInTemporaryFolder(CallContext& ctx, std::string_view path);

} // namespace qorv
