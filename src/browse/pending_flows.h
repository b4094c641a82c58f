// Services of this session's other work that the Emax, WAV and Emulator III
// screen flows and the bank overview call, declared with their signatures
// until the real ones arrive. Each fails through NotAvailableYet.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/bank_details.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "diskmgmt/bank_name_change.h"
#include "filesys/drive_info.h"
#include "prefs/link_settings.h"
#include "records/location.h"
#include "screen/event_object.h"

// The detail pages that exist now.
#include "browse/bank_details.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"

namespace qorv {

// ---- Drive check -------------------------------------------------------------

// The state of one drive and disk check (the fields the flows use).
struct DriveState {
  char driveLetter = 0;
  AddressScheme addressScheme;
  int companionImageType = -1;
  int imageType = -2;
  int samplerType = -2;
  int driveChange = 0;
  std::string name;
  int driveAccepted = 0;
  int driveChanged = 0;
  DriveInfo driveInfo; // on success: the checked drive and its location
};

DriveState* NewDriveState(CallContext& ctx);
void FreeDriveState(CallContext& ctx, DriveState* state);

EventObject* OpenDriveDevice(CallContext& ctx, EventObject* current, int* depth, EventObject* driveScreen,
                             int updateMode, DriveState* state, int progressBase, ResultRecord* result, int* shown,
                             int* status);

// Keeps the drive screen of the event type on a location of its own image
// type.
EventObject* RealignDriveScreenLocation(CallContext& ctx, EventObject* current, int* depth, int eventType,
                                        int* changed, int* status);

// ---- Disk details and item lists -----------------------------------------------

EventObject* ShowDiskDetails(CallContext& ctx, EventObject* current, int* depth, int progressBase, int listKind,
                             int* status);
// key 'V' voices, 'K' key areas, 'S' samples, 'P' presets; title "-" keeps the
// list's own.
EventObject* RunFileDetailsScreen(CallContext& ctx, EventObject* current, int* depth, char key, const char* title,
                                  int runNow, int waitMode, int* status);
EventObject* DispatchFileDetailsKey(CallContext& ctx, EventObject* current, int* depth, char key, int runNow,
                                    int waitMode, int* status);
// The operating-system overview of the selected disk, image or file.
EventObject* RunOsOverviewScreen(CallContext& ctx, EventObject* current, int* depth, int imageType, int reserved,
                                 int runNow, int waitMode, const char* title, ResultRecord* outResult,
                                 int* outState);

// ---- Playing -------------------------------------------------------------------

// Plays the WAV files, samples or banks selected on the nearest list.
EventObject* PlaySelectedItems(CallContext& ctx, EventObject* current, int* depth, PortSettings* audioPort,
                               int* status);

} // namespace qorv
