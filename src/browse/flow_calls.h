// The operations that the screen-flow handlers and the bank overview call,
// each under its own name. The handlers reach them through this table, which
// the program hands down in the context's services, so that tests can put
// recording doubles in their place.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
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
                                  FlowOutcome* status, int* recorded);
  Screen (*RealignDriveScreenLocation)(CallContext&, EventObject*, int*, int eventType, int* changed,
                                       FlowOutcome* status);
  // Details and item lists.
  Screen (*ShowDiskDetails)(CallContext&, EventObject*, int*, const ProgressPart& progress, int listKind,
                            FlowOutcome* status);
  Screen (*ShowBankDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowPresetDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowVoiceDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowKeyAreaDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowSampleDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*RunFileDetailsScreen)(CallContext&, EventObject*, int*, char key, const char* title, int runNow,
                                 int waitMode, FlowOutcome* status);
  Screen (*DispatchFileDetailsKey)(CallContext&, EventObject*, int*, char key, int runNow, int waitMode,
                                   FlowOutcome* status);
  // An Emulator III family bank screen's Presets ('P') and Samples ('S').
  Screen (*ShowBankItemList)(CallContext&, EventObject*, int*, char letter, FlowOutcome* status);
  // The lists and pages of a loaded Emulator III family bank.
  Screen (*ShowBankObjectList)(CallContext&, EventObject*, int*, char letter, const char* title, int runNow,
                               FlowOutcome* status);
  Screen (*ShowEiiiPresetDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowEiiiKeyAreaDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowEiiiVoiceDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowEiiiSampleDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*RunOsOverviewScreen)(CallContext&, EventObject*, int*, ImageType imageType, int reserved, int runNow,
                                int waitMode, const char* title, ResultRecord* outResult, FlowOutcome* outState);
  // Emulator I lists, pages and the boot ROM change.
  Screen (*DispatchDetailsKey)(CallContext&, EventObject*, int*, char key, int autoSelect, ResultRecord* outResult,
                               FlowOutcome* status);
  Screen (*ShowEmuIBankDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowEmuISoundDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowEmuIKeyAreaDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowEmuISampleDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowEmuIOsDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ChangeExpectedBootRom)(CallContext&, EventObject*, int*, FlowOutcome* status);
  // SoundFont 2 lists and pages.
  Screen (*ShowSf2ObjectList)(CallContext&, EventObject*, int*, char key, const char* title, int runFlag,
                              FlowOutcome* status);
  Screen (*ShowSf2BankDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowSf2PresetDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowSf2SampleDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowSf2InstrumentDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowSf2ZoneDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  // Copying, converting, playing and sending.
  Screen (*StartCopyConvert)(CallContext&, EventObject*, int*, BankActionMode mode, PortSettings* port,
                             FlowOutcome* status);
  Screen (*ConvertSelectedFiles)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*PlaySelectedItems)(CallContext&, EventObject*, int*, PortSettings* audioPort, FlowOutcome* status);
  Screen (*PrepareSamplePlay)(CallContext&, EventObject*, int*, int fromDiskListing, int play, PortSettings* port,
                              FlowOutcome* status, int* driverValue);
  Screen (*UploadItemsToSampler)(CallContext&, EventObject*, int*, const ItemsUploadRequest& request,
                                 FlowOutcome* outcome);
  Screen (*UploadWavToSamplerKey)(CallContext&, EventObject*, int*, PortSettings* port, int portIndex,
                                  SamplerType samplerType, int medium, FlowOutcome* outcome);
  // Banks, operating systems, disks and reports.
  Screen (*RunBankRemovalFlow)(CallContext&, EventObject*, int*, int* removedCount, FlowOutcome* status);
  Screen (*ChangeBankNamesInImages)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*RunOsCopyFlow)(CallContext&, EventObject*, int*, ImageType targetImageType, int mode, FlowOutcome* outState);
  Screen (*RunCopyProcess)(CallContext&, EventObject*, int*, ImageType targetImageType, FlowOutcome* status);
  Screen (*RunOsCopyProcess)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*RunDiskBackupRestore)(CallContext&, EventObject*, int*, int targetKind, FlowOutcome* status);
  Screen (*RunFormatOrCreate)(CallContext&, EventObject*, int*, const FormatOrCreateRequest& request,
                              FlowOutcome* status);
  Screen (*CreateBankOverviewReport)(CallContext&, EventObject*, int*, int form, FlowOutcome* status);
  Screen (*ShowOsDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  // Adds the selected disk, image or operating system to the default
  // Emulator II hard-disk configurations.
  Screen (*AssignSelectionToConfiguration)(CallContext&, EventObject*, int*, FlowOutcome* status);
  // Akai S1000 volumes and files.
  ResultRecord (*BuildAkaiItemList)(CallContext&, EventObject*, int*);
  Screen (*FindAkaiFiles)(CallContext&, EventObject*, int*, int kind, FlowOutcome* status);
  Screen (*ShowAkaiDiskInformation)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*CopySelectedAkaiFiles)(CallContext&, EventObject*, int*, ImageType targetImageType);
  Screen (*DeleteSelectedAkaiFiles)(CallContext&, EventObject*, int*, int* removed, FlowOutcome* status);
  // SP-12 files and items.
  Screen (*ChooseSp12FileMenu)(CallContext&, EventObject*, int*, int* menu);
  Screen (*RenameSp12Items)(CallContext&, EventObject*, int*, FlowOutcome* state);
  Screen (*UploadSp12Files)(CallContext&, EventObject*, int*, PortSettings* port, int askPort, int midi,
                            int* portFailed);
  Screen (*UnloadBankToFile)(CallContext&, EventObject*, int*, PortSettings* port, int portIndex, ImageType imageType,
                             int medium);
  // The keys of a sampler's current preset.
  Screen (*ShowSamplerKeyDetails)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*UnloadKeySamplesToWav)(CallContext&, EventObject*, int*, const KeyUnloadRequest& request,
                                  FlowOutcome* status);
  Screen (*PlaySamplerKey)(CallContext&, EventObject*, int*, PortSettings* port, SamplerType samplerType, int medium);
};

// The table the context hands down; without one, this folder's own
// operations and none of those above it.
const FlowCalls& Flows(const CallContext& ctx);
// This folder's own operations; those of the folders above it (processes,
// reports, link screens) are left empty for the program to fill in.
FlowCalls RealFlowCalls();


} // namespace qorv
