// The drive list of a drive selection screen, the one-line drive screen that
// stands for a chosen drive, and keeping a drive screen on a location of its
// own image type.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/drive_info.h"
#include "screen/event_object.h"

namespace qorv {

// One line of the drive list: the drive's text (partition id and short kind
// for a partition, else the long kind) and the bus, vendor, product and
// status columns; disksMode 1 shows what the disk holds.
ScreenLine FormatDriveLine(CallContext& ctx, const DriveInfo& drive, int disksMode, int number, int ownerType);

// Which drives BuildDriveList scans and lists, how its texts name them and
// the progress step it reports. scanOn 1 looks for partitions of the
// partition type (with the profile when profileUse is 1); companionImageType
// -1 takes the Emax II hard disk.
struct DriveListRequest {
  int disksMode = 0;
  ImageType imageType{};
  int nameByImageType = 0;
  const char* nounPrefix = nullptr;
  const char* namePrefix = nullptr;
  int warn = 0;
  int scanOn = 0;
  char currentLetter = 0;
  int profileUse = 0;
  int partitionType = 0;
  int profileIndex = -1;
  ImageType companionImageType = kImageTypeNotChosen;
  int progressAmount = 0;
  int progressFlag = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

// Scans the drives into the drive slot of the screen's context set and makes
// one line per usable drive; with warn 1 unusable drives are warned about
// (ESC skips the rest of this scan). "No drives found." 1671 (none scanned)
// and 1672 (none usable); 1670 'F' without a context set.
ResultRecord BuildDriveList(CallContext& ctx, EventObject* list, int* depth, const DriveListRequest& req);

// A screen of the event type with one selected line "DRIVE ..." for the
// drive, its location and device; with useKey 1 it carries key and item.
EventObject* PushDriveEntryScreen(CallContext& ctx, EventObject* current, int* depth, int eventType,
                                  const DriveInfo& drive, int useKey, char key, int item, const ViewState* viewState);

// Puts the default drive of a drive screen's image type back on the screens
// from the nearest screen of the event type up, when another screen left a
// location of another image type there. *changed 1 when done; *status Done
// (or nothing to do), Failed a failure (shown). Outputs may be null.
EventObject* RealignDriveScreenLocation(CallContext& ctx, EventObject* current, int* depth, int eventType, int* changed,
                                        FlowOutcome* status);

} // namespace qorv
