// The screens that the preference menus open, each under its own name. The
// menus reach them through this table, which the context hands down, so that
// tests can put recording doubles in their place; the program hands down the
// real ones (or their stand-ins until they are there).
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "browse/partition_profile_entry.h"
#include "prefs/link_settings.h"

namespace qorv {

// Incomplete types are enough here because the table mentions them at most through pointers and
// references. Code that builds one by value, such as a NamingRulesRequest for EditNamingRules, has
// to include the header that defines it. SamplerType and ImageType are passed by value and so must
// come complete from the includes above.
struct AutomationFlags;
struct EventObject;
struct DriveInfo;
struct LocationRecord;
struct NamingRulesOutcome;
struct NamingRulesRequest;
struct NameDisplaySettings;
struct PartitionProfile;
struct WavNameFormatRequest;
struct WavNameFormats;
struct PhysicalConfiguration;
struct PhysicalConfigurationListOutcome;
struct PhysicalConfigurationListRequest;

// The entries share a convention: the context, the current screen and a pointer to the depth go
// in, and the screen to continue with comes back. Entries with exactly these parameters plus one
// FlowOutcome pointer can be opened by the Status template of the menu rows; adding a parameter to
// one of them breaks that use and calls for a wrapper of its own.
struct PreferenceCalls {
  using Screen = EventObject*;
  // Sampler link.
  Screen (*EditCommunicationSettings)(CallContext&, EventObject*, int*, PortSettings* port, SamplerType samplerType,
                                      int medium, int variant);
  // Copy, convert and generate process.
  Screen (*SelectAutomationLevel)(CallContext&, EventObject*, int*, int kind, AutomationFlags* flags, int* level,
                                  int* state);
  // Audio playback and sample extraction.
  Screen (*ChooseStereoLinkHandling)(CallContext&, EventObject*, int*, int mode, SamplerType samplerType, int* answer,
                                     int show, int* shown, FlowOutcome* status);
  // The WAV menu passes no `formats` and points `shown` at its scratch value, so a replacement for
  // this entry must cope with a null `formats`.
  Screen (*DefineWavFileNameFormat)(CallContext&, EventObject*, int*, const WavNameFormatRequest& request,
                                    WavNameFormats* formats, int* shown, FlowOutcome* status);
  // There is no status here, so a caller's outcome keeps the value it had before the screen ran.
  Screen (*EditAudioCacheSize)(CallContext&, EventObject*, int*);
  Screen (*EditPlayerAutoStart)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*EditSequentialPlayPreferences)(CallContext&, EventObject*, int*, FlowOutcome* status);
  // Partition profiles.
  Screen (*ShowPartitionProfileList)(CallContext&, EventObject*, int*, const PartitionProfileListRequest& request,
                                     PartitionProfile* edited, int* selectedId, int* changed, int* status);
  // The status is a plain int, as in ShowPartitionProfileList, so callers that hold a FlowOutcome
  // pass it through the OutcomeAsNumber adapter.
  Screen (*ChooseDefaultPartitionProfile)(CallContext&, EventObject*, int*, int partitionType, int* status);
  // Emulator II hard disks.
  Screen (*ShowPhysicalFormatList)(CallContext&, EventObject*, int*, int mode, int* bankCount, int presetFormat,
                                   PhysicalConfiguration* configuration, int* selected, FlowOutcome* status);
  // General preference screens.
  Screen (*DefineScreenUpdateMode)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*DefineOctaveNotation)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*DefinePrefillResponse)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*DefineEscapePreference)(CallContext&, EventObject*, int*, FlowOutcome* status);
  // The mode stands before the screen, unlike in most entries around it. Both are needed in this
  // order when a double is written.
  Screen (*AskUsePreferences)(CallContext&, int mode, EventObject*, int*, FlowOutcome* status);
  Screen (*EditAutomationPreferences)(CallContext&, EventObject*, int*, FlowOutcome* status);
  // One entry serves several families: the menus open it for Emax I, Emax II, Emulator III,
  // Emulator IIIX and ESI, told apart by `samplerType` alone.
  Screen (*EditCopyPreferences)(CallContext&, EventObject*, int*, SamplerType samplerType, FlowOutcome* status);
  Screen (*EditOsPreferences)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*EditConversionMethodPreferences)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*DefineReportPreferences)(CallContext&, EventObject*, int*, FlowOutcome* status);
  // From the menu both `involved` and `shown` are null while `show` is 1.
  Screen (*ChooseExclusiveClassConversion)(CallContext&, EventObject*, int*, int mode, int questions,
                                           const int* involved, int show, int* shown, FlowOutcome* status);
  Screen (*ChooseSampleNameFormat)(CallContext&, EventObject*, int*, int mode, const int* involved, int show,
                                   int* shown, FlowOutcome* status);
  Screen (*ChooseAkaiFileNameSize)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ChooseOverwriteConfirmation)(CallContext&, EventObject*, int*, int mode, FlowOutcome* status);
  // The menu passes 0 for `openedFrom`, and a `direction` of 0 for copying from a floppy or its
  // image and 1 for copying to one.
  Screen (*ChooseFileNameAssignment)(CallContext&, EventObject*, int*, int openedFrom, int direction, ImageType imageType,
                                     int showFailures, FlowOutcome* status);
  // With `useGiven` 0 the menu passes a null `value`, so the pointer may only be relied on when a
  // value is given.
  Screen (*ChooseCopiedFileNameFormat)(CallContext&, EventObject*, int*, int openedFrom, ImageType imageType,
                                       int useGiven, int* value, FlowOutcome* status);
  // The menu passes an empty request and a null `outcome`; it learns how the screen ended from
  // `status` only.
  Screen (*ShowPhysicalConfigurationList)(CallContext&, EventObject*, int*,
                                          const PhysicalConfigurationListRequest& request,
                                          PhysicalConfigurationListOutcome* outcome, FlowOutcome* status);
  // Console window, look and feel.
  Screen (*DefineScreenHeight)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*DefineWindowSizing)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*DefineResizeRetryMode)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*DefineResizeRetryLimit)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ShowWineVersion)(CallContext&, EventObject*, int*);
  Screen (*DefineCursorLook)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*DefineBankOverviewModes)(CallContext&, EventObject*, int*, FlowOutcome* status);
  // The settings come by reference and are never absent. The mode has to match them: the menu
  // pairs 0 with the file name settings and 1 with the folder name settings.
  Screen (*DefineOverviewNamePreferences)(CallContext&, EventObject*, int*, int mode, NameDisplaySettings& record,
                                          FlowOutcome* status);
  // Reset to factory defaults.
  Screen (*ResetPreferencesScreen)(CallContext&, EventObject*, int*, int group, PortSettingsTable* ports,
                                   FlowOutcome* status);
  // Folders, drives and extensions.
  Screen (*SetDefaultFoldersScreen)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*DefineDefaultExtensions)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*DefineGenericExtensionParameters)(CallContext&, EventObject*, int*, int mode, FlowOutcome* status);
  // Emulator II disks and partitioned hard disks.
  Screen (*ChooseDremCreationOptions)(CallContext&, EventObject*, int*, int mode, FlowOutcome* status);
  Screen (*ChooseBadSectorHandling)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ChooseBadSectorLocationMode)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ChooseFastLoadMode)(CallContext&, EventObject*, int*, FlowOutcome* status);
  Screen (*ChooseOsCopyConfiguration)(CallContext&, EventObject*, int*, FlowOutcome* status);
  // The menu uses partition type 0 with the questions 0 to 3, one row for each question.
  Screen (*ChooseHardDiskAcceptance)(CallContext&, EventObject*, int*, int partitionType, int question,
                                     FlowOutcome* status);
  // Conversion preference screens.
  Screen (*ChooseCompatibilityMode)(CallContext&, int* mode, EventObject*, int*, FlowOutcome* proceed);
  // With `usePassed` 0 the menu still supplies a `value` pointer, and passes -1 for both the
  // target type and the target value.
  Screen (*ChooseKeyboardHalf)(CallContext&, EventObject*, int*, int usePassed, int kind, int nameTarget,
                               int targetType, int targetValue, int* value, FlowOutcome* proceed);
  Screen (*ChooseModulatorConversion)(CallContext&, EventObject*, int*, int menuForm, FlowOutcome* proceed);
  Screen (*ChooseXSuffixNamingRule)(CallContext&, EventObject*, int*, FlowOutcome* proceed);
  Screen (*EditNameCharsetPreference)(CallContext&, EventObject*, int*, FlowOutcome* proceed);
  // The only entry without a plain status pointer that still reports one: the caller reads
  // `status` out of the outcome record and converts it.
  Screen (*EditNamingRules)(CallContext&, EventObject*, int*, const NamingRulesRequest&, NamingRulesOutcome*);
};

// The table the context hands down; the real one without it.
const PreferenceCalls& PreferenceScreens(const CallContext& ctx);
// The real screens.
PreferenceCalls RealPreferenceCalls();

} // namespace qorv
