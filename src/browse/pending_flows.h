// Services of this session's other work that the Emax, WAV and Emulator III
// screen flows and the bank overview call, declared with their signatures
// until the real ones arrive. Each fails through NotAvailableYet.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/drive_info.h"
#include "prefs/link_settings.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// ---- Drive check -------------------------------------------------------------

// The state of one drive and disk check.
struct DriveState {
  char driveLetter = 0;
  AddressScheme addressScheme;
  std::int32_t companionImageType = -1;
  std::int32_t imageType = -2;
  std::int32_t samplerType = -2;
  std::int32_t diskCheck = 0;
  std::int32_t driveChange = 0;
  std::string name;               // what the drive is for
  ScreenBuffer* floppyBuffer = nullptr; // receives the bank area of a floppy
  std::int32_t mediumClass = 0;   // 1 floppy drive, 2 hard disk
  std::int32_t driveAccepted = 0;
  std::int32_t driveChanged = 0;
  DriveInfo driveInfo;            // on success: the checked drive and its location
};

DriveState NewDriveState(CallContext& ctx);
void FreeDriveState(CallContext& ctx, DriveState* state);

EventObject* OpenDriveDevice(CallContext& ctx, EventObject* current, int* depth, EventObject* driveScreen,
                             int updateMode, DriveState* state, int progressBase, ResultRecord* result, int* shown,
                             int* status);

// Keeps the drive screen of the event type on a location of its own image
// type.
EventObject* RealignDriveScreenLocation(CallContext& ctx, EventObject* current, int* depth, int eventType,
                                        int* changed, int* status);

// ---- Detail pages and item lists -----------------------------------------------

EventObject* ShowDiskDetails(CallContext& ctx, EventObject* current, int* depth, int progressBase, int listKind,
                             int* status);
EventObject* ShowBankDetails(CallContext& ctx, EventObject* current, int* depth, int* status);
EventObject* ShowPresetDetails(CallContext& ctx, EventObject* current, int* depth, int* status);
EventObject* ShowVoiceDetails(CallContext& ctx, EventObject* current, int* depth, int* status);
EventObject* ShowKeyAreaDetails(CallContext& ctx, EventObject* current, int* depth, int* status);
EventObject* ShowSampleDetails(CallContext& ctx, EventObject* current, int* depth, int* status);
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

// ---- Renaming and playing ------------------------------------------------------

EventObject* ChangeBankNamesInImages(CallContext& ctx, EventObject* current, int* depth, int* status);
EventObject* PlaySelectedItems(CallContext& ctx, EventObject* current, int* depth, PortSettings* audioPort,
                               int* status);

} // namespace qorv
