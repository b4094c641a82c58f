#include "browse/drive_selection.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

DriveSelection* NewDriveSelection(CallContext& ctx) {
  auto* s = new DriveSelection();
  ClearDriveSelection(ctx, s);
  return s;
}

void ClearDriveSelection(CallContext& ctx, DriveSelection* s) {
  if (s == nullptr) return;
  *s = DriveSelection();
  InitAddressScheme(ctx, &s->addressScheme);
  InitAddressScheme(ctx, &s->markScheme);
  InitAddressScheme(ctx, &s->excludedScheme);
  InitAddressScheme(ctx, &s->startScheme);
  s->rememberDrive = Prefs().UpdateLocationPrefs != 0 ? 1 : 0;
  s->warnUnavailable = Prefs().WarnUnavailableDrives != 0 ? 1 : 0;
  InitDriveInfo(ctx, 0, &s->chosenDrive);
}

void InitDriveSelection(CallContext& ctx, int imageType, DriveSelection* s) {
  if (s == nullptr) return;
  ClearDriveSelection(ctx, s);
  s->imageType = imageType;
  s->markMode = 1;
  s->markSource = 2;
  const int type = imageType == -1 ? 7 : imageType;
  int kind = 0;
  if (!GetImageTypeObjectKind(ctx, type, kind).ok()) {
    s->devicePath = "\\\\.\\H:";
  } else if ((kind == 3 || kind == 4) && type >= 0 && type < kDefaultDeviceCount) {
    s->devicePath = FolderPrefs().defaultDevices[static_cast<std::size_t>(type)].path;
  } else {
    int found = 0;
    const char letter = GetPathDriveLetter(ctx, 1, GetTypeFolder(ctx, type), &found);
    s->devicePath = Format("\\\\.\\%c:", found != 0 && letter != 0 ? letter : 'C');
  }
}

void ResetDriveSelection(CallContext& ctx, int imageType, DriveSelection* s) {
  InitDriveSelection(ctx, imageType, s);
  if (s == nullptr) return;
  s->role = 1;
  s->fromDriveScreen = 0;
}

void InitDriveScreenSelection(CallContext& ctx, int imageType, DriveSelection* s) {
  InitDriveSelection(ctx, imageType, s);
  if (s == nullptr) return;
  s->pushEntryScreen = 1;
  s->inUseCheck = 1;
  s->nameByImageType = 0;
  s->fromDriveScreen = 1;
  s->allowRelatedType = 0;
}

void PrepareDriveScreenSelection(CallContext& ctx, int imageType, DriveSelection* s) {
  if (s == nullptr) return;
  s->fromDriveScreen = 1;
  s->devicePath = GetTypeFolder(ctx, imageType);
  InitAddressScheme(ctx, &s->addressScheme);
  s->markMode = 3;
  s->markSource = 3;
  s->imageType = imageType;
}

DriveSelection* CopyDriveSelection(CallContext&, const DriveSelection* s) {
  return s != nullptr ? new DriveSelection(*s) : nullptr;
}

void FreeDriveSelection(CallContext&, DriveSelection* s) { delete s; }

EventObject* SelectDrive(CallContext& ctx, EventObject* current, int* depth, DriveSelection*, int,
                         ResultRecord* result, int* status) {
  ResultRecord r;
  NotAvailableYet(r, "SelectDrive");
  current = ShowResultScreen(ctx, r, current, 0, depth);
  if (result != nullptr) *result = r;
  if (status != nullptr) *status = 2;
  return current;
}

} // namespace qorv
