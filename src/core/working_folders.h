// Working folders of the image types, the program folder, the default raw
// device of each image type, and path splitting and comparison.
#pragma once

#include <array>
#include <string>

#include "core/call_context.h"
#include "filesys/location.h"

namespace qorv {

inline constexpr int kTypeFolderCount = 70;
inline constexpr int kExtraFolderCount = 10;
inline constexpr int kDefaultDeviceCount = 59;

// The folder preferences and the table of default raw devices. The
// preferences store owns their storage in the preferences file, their checks
// and their resets; this is where the run keeps them.
struct FolderPreferenceState {
  std::array<std::string, kTypeFolderCount> typeFolders;   // by image type 0..69
  std::array<std::string, kExtraFolderCount> extraFolders; // by id 1000..1009
  std::array<DeviceRecord, kDefaultDeviceCount> defaultDevices; // by image type 0..58
};

// The one state of the run. Fresh state: empty folders and every default
// device as InitDeviceRecord gives it.
FolderPreferenceState& FolderPrefs();
// Back to the fresh state (tests and a full reset).
void ResetFolderPreferenceState();

// The proposed raw device of an image type before any folder is known.
void InitDeviceRecord(CallContext& ctx, int imageType, DeviceRecord* device);

} // namespace qorv
