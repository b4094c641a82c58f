#include "core/working_folders.h"

namespace qorv {

namespace {

DeviceRecord MakeInitialDevice(int imageType) {
  DeviceRecord d;
  switch (imageType) {
  case 2:
  case 52:
    d.kind = 1;
    d.driveClass = 1;
    d.path = "\\\\.\\A:";
    break;
  case 26:
    d.kind = 1;
    d.sectorSize = 1024;
    d.driveClass = 1;
    d.path = "\\\\.\\A:";
    break;
  case 12:
    d.kind = 4;
    d.sectorSize = 1024;
    d.driveClass = 1;
    d.mediaVariant = 1;
    d.path = "\\\\.\\A:";
    break;
  case 3:
  case 5:
  case 15:
  case 19:
  case 50:
  case 55:
    d.kind = 5;
    d.driveClass = 2;
    d.path = "\\\\.\\H:";
    break;
  default:
    d.path = "\\\\.\\C:";
    break;
  }
  return d;
}

FolderPreferenceState MakeFreshState() {
  FolderPreferenceState s;
  for (int i = 0; i < kDefaultDeviceCount; ++i)
    s.defaultDevices[static_cast<std::size_t>(i)] = MakeInitialDevice(i);
  return s;
}

} // namespace

FolderPreferenceState& FolderPrefs() {
  static FolderPreferenceState state = MakeFreshState();
  return state;
}

void ResetFolderPreferenceState() { FolderPrefs() = MakeFreshState(); }

void InitDeviceRecord(CallContext&, int imageType, DeviceRecord* device) {
  if (device == nullptr) return;
  *device = MakeInitialDevice(imageType);
}

} // namespace qorv
