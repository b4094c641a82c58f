/*
 * Runs the drive check and, when that leads to a change of drive, turns the check's state into a
 * drive selection and runs it. A taken drive is copied back into the state, which from then on
 * describes the new drive. Screens that show the old drive are collected by update mode and then
 * rewritten in one go. The returned screen replaces the caller's current one, as the check and the
 * selection can both change it.
 */
#include "browse/drive_open.h"

#include <cctype>
#include <vector>

#include "base/format.h"
#include "browse/drive_check.h"
#include "browse/drive_selection.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

// Whether a child screen shows exactly the old location of the old device.
bool ShowsOldLocation(CallContext& ctx, const EventObject& screen, const DeviceRecord& oldDevice,
                      const LocationRecord& oldLocation) {
  // A screen with several locations never counts, even when one of them is the old location.
  if (!screen.source.locations || screen.source.locations->size() != 1) return false;
  const LocationRecord& l = (*screen.source.locations)[0];
  return IsSameDevice(ctx, l.device, oldDevice) == 1 && CompareLocations(ctx, l, oldLocation, 1, 1, 0) == 1;
}

// Replaces the device, the first location and the scan state; further locations in the list stay.
// Only the drive screen shows the letter in its line: 'e' gives "DRIVE E".
void WriteDrive(EventObject& screen, const DriveInfo& drive, const ViewState& scanState, bool driveScreen) {
  LocationRecord location = drive.location;
  location.slot = 0;
  location.status = 1;
  if (screen.source.device)
    *screen.source.device = location.device;
  else
    screen.source.device.Set(location.device);
  if (screen.source.locations && !screen.source.locations->empty())
    (*screen.source.locations)[0] = location;
  else
    screen.source.locations.Set(LocationList{location});
  screen.viewState = scanState;
  if (driveScreen && !screen.lines.empty())
    screen.lines[0].text = Format("DRIVE %c", std::toupper(static_cast<unsigned char>(drive.letter)));
}

} // namespace

EventObject* OpenDriveDevice(CallContext& ctx, EventObject* current, int* depth, EventObject* driveScreen,
                             int updateMode, DriveState* state, const ProgressPart& progress, ResultRecord* result,
                             int* shown, int* status) {
  if (result != nullptr) *result = InitResultRecord();
  int st = 1;
  int wasShown = 0;
  ViewState scanState{};
  if (driveScreen != nullptr) scanState = driveScreen->viewState;
  current = CheckDriveAndDisk(ctx, current, depth, state, progress, nullptr, &wasShown, &st);
  // With driveChange 2 a successful check on a drive that is not removable still opens the
  // selection; cancelling there turns the success into status 0.
  const bool fixedAfterSuccess = st == 1 && state->driveChange == 2 && state->driveInfo.removable != 1;
  bool changed = false;
  if ((st == 0 && state->changeRequested == 1) || fixedAfterSuccess) {
    const std::unique_ptr<DriveSelection> owned = NewDriveSelection(ctx);
    DriveSelection* selection = owned.get();
    // The reset must come first, as it overwrites every field, including the device path that is
    // set next.
    InitDriveSelection(ctx, state->imageType, selection);
    selection->devicePath = Format("\\\\.\\%c:", std::toupper(static_cast<unsigned char>(state->driveLetter)));
    selection->imageType = state->imageType;
    selection->samplerType = state->samplerType;
    selection->diskRequired = 1;
    selection->nameByImageType = state->nameByImageType;
    selection->title = "-";
    selection->checkTitle = state->promptTitle;
    selection->name = state->name;
    selection->nounPrefix = state->nounPrefix;
    selection->markMode = 1;
    selection->markSource = 2;
    selection->markPath.clear();
    selection->role = state->role;
    selection->writeAccess = state->writeAccess;
    selection->inUseCheck = state->inUseCheck;
    selection->expectedContent = state->expectedContent;
    selection->floppyDensity = state->floppyDensity;
    selection->rememberDrive = state->rememberDrive;
    selection->tolerateDiskError = state->tolerateDiskError;
    selection->pushEntryScreen = 1;
    selection->diskInfoOption = state->diskInfoOption;
    // The catalogue must be closed by now: the selection refuses to start with 1678 while it is
    // open.
    selection->openCatalogue = state->openCatalogue;
    selection->addressScheme = state->addressScheme;
    selection->companionImageType = state->companionImageType;
    if (state->excludedDriveLetter != 0)
      selection->excludedDevicePath =
          Format("\\\\.\\%c:", std::toupper(static_cast<unsigned char>(state->excludedDriveLetter)));
    selection->excludedScheme = state->excludedScheme;
    selection->noExclusion = state->noExclusion;
    selection->exclusionLines = state->exclusionLines;
    selection->allowRelatedType = state->allowRelatedType;
    state->changeRequested = 1;
    current = SelectDrive(ctx, current, depth, selection, progress, nullptr, &st);
    wasShown = 1;
    // A cancelled or failed selection leaves the drive in the state as it was; only the status
    // tells of it.
    if (st == 1) {
      state->driveAccepted = 1;
      state->driveCheckState = selection->driveCheckState;
      state->diskState = selection->diskState;
      state->driveChanged = selection->driveChanged;
      state->diskConfirmed = selection->diskConfirmed;
      state->detectedImageType = selection->chosenDrive.foundImageType;
      state->writable = selection->writable;
      state->driveInfo = selection->chosenDrive;
      // The drive screen the selection pushed hands on its scan state.
      if (current != nullptr && current->source.locations && current->lineCount == 1) {
        // The scan state has to be saved before the pop gives up the screen that holds it.
        scanState = current->viewState;
        current = PopEventObject(ctx, current, depth);
      }
      // Set even when the same drive was taken again, so the screens are rewritten after each
      // successful selection.
      changed = true;
    }
  }

  if (st == 1 && updateMode >= 1 && updateMode <= 5 && driveScreen != nullptr && driveScreen->source.device &&
      driveScreen->source.locations && !driveScreen->source.locations->empty() &&
      (changed || state->driveChanged == 1)) {
    // The children are compared with these values; all comparisons are finished before the first
    // write changes a screen.
    const DeviceRecord oldDevice = *driveScreen->source.device;
    const LocationRecord oldLocation = (*driveScreen->source.locations)[0];
    std::vector<EventObject*> targets;
    if (updateMode >= 2) targets.push_back(driveScreen);
    for (EventObject* s = driveScreen->child; s != nullptr; s = s->child) {
      // The current screen is decided on separately below, so it cannot become a target twice, and
      // mode 4 leaves it alone.
      if (s == current) continue;
      if (updateMode == 3 || ((updateMode == 4 || updateMode == 5) && ShowsOldLocation(ctx, *s, oldDevice, oldLocation)))
        targets.push_back(s);
    }
    if ((updateMode == 1 || updateMode == 3 || updateMode == 5) && current != nullptr && current != driveScreen)
      targets.push_back(current);
    for (EventObject* s : targets) WriteDrive(*s, state->driveInfo, scanState, s == driveScreen);
  }
  if (shown != nullptr) *shown = wasShown;
  if (status != nullptr) *status = st;
  return current;
}

} // namespace qorv
