// The folder preferences: the working folder of every image type (0..69) and
// of the ids 1000..1009 (program, temporary files, log, ...), their defaults
// under the program folder, the repair of unusable folders at start-up, and
// the table of default raw devices kept with them. The working folders
// (core/working_folders.h) read and change the folders held here.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/call_context.h"
#include "prefs/pref_records.h"
#include "prefs/preference_tables.h" // FolderPrefs()
#include "records/location.h"

namespace qorv {


// Room must remain below the program folder for subfolders and file names.
inline constexpr std::size_t kProgramFolderMax = 240;


// The folder the defaults lie under: that of "zador.exe" resolved against
// the current folder, with its trailing backslash; "\" when it cannot be had.
std::string GetFolderDefaultsBase(CallContext& ctx);

// Resets one folder preference (0..69, or 1000..1009) to its default under
// the base folder (nullptr: GetFolderDefaultsBase). A type folder with a
// drive also makes that drive the default device of a type that is not a
// physical disk. A base longer than 240 characters ends the program (999).
void SetDefaultFolder(CallContext& ctx, int index, const char* baseFolder);

// Every folder preference back to its default under the program folder.
void ResetFoldersToProgramFolder(CallContext& ctx);

// Repairs unusable folders (with ResetUnavailableFolders 1 those that do not
// exist, otherwise those whose text is not a valid path): mode 0 each alone;
// mode 1 each alone while fewer than five are found, all of them at once
// when five or more are.
void ValidateFolderPreferences(CallContext& ctx, int mode);

// A copy of the default raw device of an image type (0..58; any other value
// gives the entry of image type 0).
DeviceRecord GetDefaultDeviceRecord(ImageType imageType);

// A location standing for the default medium of an image type.
void InitLocationForImageType(CallContext& ctx, ImageType imageType, LocationRecord* location);

} // namespace qorv
