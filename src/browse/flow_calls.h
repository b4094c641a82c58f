// The operations that the screen-flow handlers and the bank overview call,
// each under its own name. The handlers reach them through this table, which
// the program hands down in the context's services, so that tests can put
// recording doubles in their place.
#pragma once

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "browse/bank_overview_screen.h"
#include "browse/link_flow_requests.h"
#include "prefs/link_settings.h"
#include "records/bank_action_mode.h"
#include "records/format_or_create_request.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

struct FlowCalls {
  using Screen = EventObject*;
  // Bank overview and drive screens.
  Screen (*RunBankOverviewScreen)(CallContext&, EventObject*, int*, const BankOverviewScreenRequest& request,
                                  int* status, int* recorded);
  Screen (*RealignDriveScreenLocation)(CallContext&, EventObject*, int*, int eventType, int* changed,
                                       int* status);
  // Details and item lists.
  Screen (*ShowDiskDetails)(CallContext&, EventObject*, int*, const ProgressPart& progress, int listKind, int* status);
  Screen (*ShowBankDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowPresetDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowVoiceDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowKeyAreaDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowSampleDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*RunFileDetailsScreen)(CallContext&, EventObject*, int*, char key, const char* title, int runNow,
                                 int waitMode, int* status);
  Screen (*DispatchFileDetailsKey)(CallContext&, EventObject*, int*, char key, int runNow, int waitMode,
                                   int* status);
  // An Emulator III family bank screen's Presets ('P') and Samples ('S').
  Screen (*ShowBankItemList)(CallContext&, EventObject*, int*, char letter, int* status);
  // The lists and pages of a loaded Emulator III family bank.
  Screen (*ShowBankObjectList)(CallContext&, EventObject*, int*, char letter, const char* title, int runNow,
                               int* status);
  Screen (*ShowEiiiPresetDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowEiiiKeyAreaDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowEiiiVoiceDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowEiiiSampleDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*RunOsOverviewScreen)(CallContext&, EventObject*, int*, ImageType imageType, int reserved, int runNow,
                                int waitMode, const char* title, ResultRecord* outResult, int* outState);
  // Emulator I lists, pages and the boot ROM change.
  Screen (*DispatchDetailsKey)(CallContext&, EventObject*, int*, char key, int autoSelect, ResultRecord* outResult,
                               int* status);
  Screen (*ShowEmuIBankDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowEmuISoundDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowEmuIKeyAreaDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowEmuISampleDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowEmuIOsDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ChangeExpectedBootRom)(CallContext&, EventObject*, int*, int* status);
  // SoundFont 2 lists and pages.
  Screen (*ShowSf2ObjectList)(CallContext&, EventObject*, int*, char key, const char* title, int runFlag,
                              int* status);
  Screen (*ShowSf2BankDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowSf2PresetDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowSf2SampleDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowSf2InstrumentDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*ShowSf2ZoneDetails)(CallContext&, EventObject*, int*, int* status);
  // Copying, converting, playing and sending.
  Screen (*StartCopyConvert)(CallContext&, EventObject*, int*, BankActionMode mode, PortSettings* port, int* status);
  Screen (*ConvertSelectedFiles)(CallContext&, EventObject*, int*, int* status);
  Screen (*PlaySelectedItems)(CallContext&, EventObject*, int*, PortSettings* audioPort, int* status);
  Screen (*PrepareSamplePlay)(CallContext&, EventObject*, int*, int fromDiskListing, int play, PortSettings* port,
                              int* status, int* driverValue);
  Screen (*UploadItemsToSampler)(CallContext&, EventObject*, int*, const ItemsUploadRequest& request, int* outcome);
  Screen (*UploadWavToSamplerKey)(CallContext&, EventObject*, int*, PortSettings* port, int portIndex,
                                  SamplerType samplerType, int medium, int* outcome);
  // Banks, operating systems, disks and reports.
  Screen (*RunBankRemovalFlow)(CallContext&, EventObject*, int*, int* removedCount, int* status);
  Screen (*ChangeBankNamesInImages)(CallContext&, EventObject*, int*, int* status);
  Screen (*RunOsCopyFlow)(CallContext&, EventObject*, int*, ImageType targetImageType, int mode, int* outState);
  Screen (*RunCopyProcess)(CallContext&, EventObject*, int*, ImageType targetImageType, int* status);
  Screen (*RunOsCopyProcess)(CallContext&, EventObject*, int*, int* status);
  Screen (*RunDiskBackupRestore)(CallContext&, EventObject*, int*, int targetKind, int* status);
  Screen (*RunFormatOrCreate)(CallContext&, EventObject*, int*, const FormatOrCreateRequest& request, int* status);
  Screen (*CreateBankOverviewReport)(CallContext&, EventObject*, int*, int form, int* status);
  Screen (*ShowOsDetails)(CallContext&, EventObject*, int*, int* status);
  // Adds the selected disk, image or operating system to the default
  // Emulator II hard-disk configurations.
  Screen (*AssignSelectionToConfiguration)(CallContext&, EventObject*, int*, int* status);
  // Akai S1000 volumes and files.
  ResultRecord (*BuildAkaiItemList)(CallContext&, EventObject*, int*);
  Screen (*FindAkaiFiles)(CallContext&, EventObject*, int*, int kind, int* status);
  Screen (*ShowAkaiDiskInformation)(CallContext&, EventObject*, int*, int* status);
  Screen (*CopySelectedAkaiFiles)(CallContext&, EventObject*, int*, ImageType targetImageType);
  Screen (*DeleteSelectedAkaiFiles)(CallContext&, EventObject*, int*, int* removed, int* status);
  // SP-12 files and items.
  Screen (*ChooseSp12FileMenu)(CallContext&, EventObject*, int*, int* menu);
  Screen (*RenameSp12Items)(CallContext&, EventObject*, int*, int* state);
  Screen (*UploadSp12Files)(CallContext&, EventObject*, int*, PortSettings* port, int askPort, int midi,
                            int* portFailed);
  Screen (*UnloadBankToFile)(CallContext&, EventObject*, int*, PortSettings* port, int portIndex, ImageType imageType,
                             int medium);
  // The keys of a sampler's current preset.
  Screen (*ShowSamplerKeyDetails)(CallContext&, EventObject*, int*, int* status);
  Screen (*UnloadKeySamplesToWav)(CallContext&, EventObject*, int*, const KeyUnloadRequest& request, int* status);
  Screen (*PlaySamplerKey)(CallContext&, EventObject*, int*, PortSettings* port, SamplerType samplerType, int medium);
};

// The table the context hands down; without one, this folder's own
// operations and none of those above it.
const FlowCalls& Flows(const CallContext& ctx);
// This folder's own operations; those of the folders above it (processes,
// reports, link screens) are left empty for the program to fill in.
FlowCalls RealFlowCalls();


} // namespace qorv
