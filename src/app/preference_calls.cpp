/*
 * Fills the table of preference screens with the program's own functions and decides which table a
 * caller gets. A table registered as a service in the context wins; without one, a single table
 * built on first use answers. Callers fetch a screen's pointer through the returned reference each
 * time they open it, so replacing the service changes which screen runs without touching the
 * callers. No state is kept here beyond that one fallback table.
 */
#include "app/preference_calls.h"

#include "audio/player/player_preferences.h"
#include "base/service_registry.h"
#include "diskmgmt/default_partition_profile.h"
#include "audio/extract/extraction_screens.h"
#include "browse/bank_details.h"
#include "browse/disk_details.h"
#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "filesys/drive_info.h"
#include "diskmgmt/partition_profile_screens.h"
#include "link/comm_settings_editor.h"
#include "prefscreens/akai/akai_name_preferences.h"
#include "prefscreens/automation_preferences.h"
#include "prefscreens/bank_overview_preferences.h"
#include "prefscreens/compatibility_mode.h"
#include "prefscreens/console_preferences.h"
#include "prefscreens/copy_preferences.h"
#include "prefscreens/type_folder_list.h"
#include "prefscreens/emu2/emu2_disk_preferences.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "prefscreens/extension_preferences.h"
#include "prefscreens/hard_disk_acceptance.h"
#include "prefscreens/keyboard_half.h"
#include "prefscreens/method_and_report_preferences.h"
#include "prefscreens/modulator_and_suffix.h"
#include "prefscreens/name_charset.h"
#include "prefscreens/name_display_preferences.h"
#include "prefscreens/naming_rules.h"
#include "prefscreens/os_preferences.h"
#include "prefscreens/physical_format_screens.h"
#include "prefscreens/reset_preferences.h"
#include "prefscreens/sf2/sf2_preferences.h"
#include "prefscreens/simple_screens.h"
#include "prefscreens/use_preferences.h"
#include "process/automation_level.h"

namespace qorv {

// Builds a fresh table by value, so a caller may copy it and overwrite single entries without
// affecting the fallback that PreferenceScreens keeps. Each assignment compiles only if the
// function's signature equals the member's, so changing a screen's parameters means changing the
// struct, this function's source header and the callers together.
PreferenceCalls RealPreferenceCalls() {
  // The members have no default values, so at this point the pointers are undefined. A screen
  // added to PreferenceCalls therefore needs its own assignment below, or calling it would jump
  // through an undefined pointer.
  PreferenceCalls c;
  c.EditCommunicationSettings = EditCommunicationSettings;
  c.SelectAutomationLevel = SelectAutomationLevel;
  c.ChooseStereoLinkHandling = ChooseStereoLinkHandling;
  c.DefineWavFileNameFormat = DefineWavFileNameFormat;
  c.EditAudioCacheSize = EditAudioCacheSize;
  c.EditPlayerAutoStart = EditPlayerAutoStart;
  c.EditSequentialPlayPreferences = EditSequentialPlayPreferences;
  c.ShowPartitionProfileList = ShowPartitionProfileList;
  c.ChooseDefaultPartitionProfile = ChooseDefaultPartitionProfile;
  c.ShowPhysicalFormatList = ShowPhysicalFormatList;
  c.ShowPhysicalConfigurationList = ShowPhysicalConfigurationList;
  c.DefineScreenUpdateMode = DefineScreenUpdateMode;
  c.DefineOctaveNotation = DefineOctaveNotation;
  c.DefinePrefillResponse = DefinePrefillResponse;
  c.DefineEscapePreference = DefineEscapePreference;
  c.AskUsePreferences = AskUsePreferences;
  c.EditAutomationPreferences = EditAutomationPreferences;
  c.EditCopyPreferences = EditCopyPreferences;
  c.EditOsPreferences = EditOsPreferences;
  c.EditConversionMethodPreferences = EditConversionMethodPreferences;
  c.DefineReportPreferences = DefineReportPreferences;
  c.ChooseExclusiveClassConversion = ChooseExclusiveClassConversion;
  c.ChooseSampleNameFormat = ChooseSampleNameFormat;
  c.ChooseAkaiFileNameSize = ChooseAkaiFileNameSize;
  c.ChooseOverwriteConfirmation = ChooseOverwriteConfirmation;
  c.ChooseFileNameAssignment = ChooseFileNameAssignment;
  c.ChooseCopiedFileNameFormat = ChooseCopiedFileNameFormat;
  c.DefineScreenHeight = DefineScreenHeight;
  c.DefineWindowSizing = DefineWindowSizing;
  c.DefineResizeRetryMode = DefineResizeRetryMode;
  c.DefineResizeRetryLimit = DefineResizeRetryLimit;
  c.ShowWineVersion = ShowWineVersion;
  c.DefineCursorLook = DefineCursorLook;
  c.DefineBankOverviewModes = DefineBankOverviewModes;
  c.DefineOverviewNamePreferences = DefineOverviewNamePreferences;
  c.ResetPreferencesScreen = ResetPreferencesScreen;
  c.SetDefaultFoldersScreen = SetDefaultFoldersScreen;
  c.DefineDefaultExtensions = DefineDefaultExtensions;
  c.DefineGenericExtensionParameters = DefineGenericExtensionParameters;
  c.ChooseDremCreationOptions = ChooseDremCreationOptions;
  c.ChooseBadSectorHandling = ChooseBadSectorHandling;
  c.ChooseBadSectorLocationMode = ChooseBadSectorLocationMode;
  c.ChooseFastLoadMode = ChooseFastLoadMode;
  c.ChooseOsCopyConfiguration = ChooseOsCopyConfiguration;
  c.ChooseHardDiskAcceptance = ChooseHardDiskAcceptance;
  c.ChooseCompatibilityMode = ChooseCompatibilityMode;
  c.ChooseKeyboardHalf = ChooseKeyboardHalf;
  c.ChooseModulatorConversion = ChooseModulatorConversion;
  c.ChooseXSuffixNamingRule = ChooseXSuffixNamingRule;
  c.EditNameCharsetPreference = EditNameCharsetPreference;
  c.EditNamingRules = EditNamingRules;
  return c;
}

const PreferenceCalls& PreferenceScreens(const CallContext& ctx) {
  // Built once, on the first call, even when that call finds a table in the context. The language
  // makes the initialisation of a local static run once also with several threads, and the object
  // lives until the program ends, so a reference to it stays valid.
  static const PreferenceCalls real = RealPreferenceCalls();
  const PreferenceCalls* calls = FindService<PreferenceCalls>(ctx);
  // A registered table replaces the real one as a whole: its entries are not merged with the real
  // ones. Whoever registers a table must fill each entry that will be called. The reference
  // returned is to the service's own object, not to a copy, so that object must outlive its use.
  return calls != nullptr ? *calls : real;
}

} // namespace qorv
