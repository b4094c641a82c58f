#include "app/preference_screen_records.h"

#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr MenuLine kPreferencesMenuLines[] = {
    {.key = '1',
     .text = "Manage Automation/Workflow Preferences",
     .action = [](ApplicationState& app) { app.PushScreen(kScreenAutomationWorkflowPreferencesMenu); }},
    {.key = '2',
     .text = "Manage Copy/Conversion Preferences",
     .action = [](ApplicationState& app) { app.PushScreen(kScreenCopyConversionPreferencesMenu); }},
    {.key = '3',
     .text = "Manage Look and Feel Preferences",
     .action = [](ApplicationState& app) { app.PushScreen(kScreenLookAndFeelPreferencesMenu); }},
    {.key = '4',
     .text = "Manage File/Drive Preferences",
     .action = [](ApplicationState& app) { app.PushScreen(kScreenFileDrivePreferencesMenu); }},
    {.key = '5',
     .text = "Manage Communication Preferences",
     .action = [](ApplicationState& app) { app.PushScreen(kScreenCommunicationPreferencesMenu); }},
    {.key = '6',
     .text = "Manage Audio Preferences",
     .action = [](ApplicationState& app) { app.PushScreen(kScreenAudioPreferencesMenu); }},
    {.key = '7',
     .text = "Manage Report and Log Preferences",
     .action = [](ApplicationState& app) { app.PushScreen(kScreenReportAndLogPreferencesMenu); }},
    {.key = '8',
     .text = "Manage Other Preferences",
     .action = [](ApplicationState& app) { app.PushScreen(kScreenOtherPreferencesMenu); }},
    {.key = '9',
     .text = "Reset  Preferences to Factory Default Values",
     .action = [](ApplicationState& app) { app.PushScreen(kScreenResetPreferencesMenu); }},
};

constexpr MenuLine kCommunicationPreferencesMenuLines[] = {
    {.key = '1', .text = "Manage %s RS422 Communication Preferences", .names = {&MenuNames::emulatorII}},
    {.key = '2', .text = "Manage %s RS422 Communication Preferences", .names = {&MenuNames::dpx1}},
    {.key = '3', .text = "Manage %s RS422 Communication Preferences", .names = {&MenuNames::emaxI}},
    {.key = '4', .text = "Manage %s RS422 Communication Preferences", .names = {&MenuNames::emaxII}},
    {.key = '5', .text = "Manage %s MIDI Communication Preferences", .names = {&MenuNames::emaxI}},
    {.key = '6', .text = "Manage %s MIDI Communication Preferences", .names = {&MenuNames::emaxII}},
    {.key = '7', .text = "Manage %s MIDI Communication Preferences", .names = {&MenuNames::sp12}},
    {.key = '8', .text = "Manage Other RS422 and MIDI Preferences"},
    {.key = '9', .text = "Reset Communication Preferences to Factory Defaults"},
};

constexpr MenuLine kCopyConversionPreferencesMenuLines[] = {
    {.key = '1', .text = "Manage EMU related Copy/Conversion Preferences"},
    {.key = '2', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::soundfont2}},
    {.key = '3', .text = "Manage EMU and %s shared Copy/Conversion Preferences", .names = {&MenuNames::soundfont2}},
    {.key = '4', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::akai}},
    {.key = '5', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::wav}},
    {.key = '6', .text = "Define Operating System (OS) related Copy/Conversion Preferences"},
    {.key = '7', .text = "Define %s HD OS specific Copy/Conversion Preferences", .names = {&MenuNames::emulatorII}},
    {.key = '8', .text = "Reset Copy/Conversion Preferences to Factory Defaults"},
};

constexpr MenuLine kLookAndFeelPreferencesMenuLines[] = {
    {.key = '1', .text = "Define Size of QORV Screens"},
    {.key = '2', .text = "Define Cursor Symbol in Overview Screens"},
    {.key = '3', .text = "Define which Available Keys should be displayed in Overview Screens"},
    {.key = '4', .text = "Define Shortcut Key and Item Selection Ranges in Overview Screens"},
    {.key = '5', .text = "Define Appearance of File and Folder Overview Screens"},
    {.key = '6', .text = "Define if User Response Area should be pre-filled with Suggested Response"},
    {.key = '7', .text = "Define some Display Formats and Notations"},
    {.key = '8', .text = "Define Alternative Bank List Screen View for some Samplers"},
    {.key = '9', .text = "Reset Look and Feel Preferences to Factory Defaults"},
};

constexpr MenuLine kEmaxRelatedCopyConversionPreferencesMenuLines[] = {
    {.key = '1', .text = "Define %s Compatibility Mode for Compressed Samples", .names = {&MenuNames::emaxI}},
    {.key = '2',
     .text = "Define %s <--> %s Conversion Method Settings",
     .names = {&MenuNames::emaxI, &MenuNames::emaxII}},
    {.key = '3', .text = "Define %s Copy Method Settings", .names = {&MenuNames::emaxI}},
    {.key = '4', .text = "Define %s Copy Method Settings", .names = {&MenuNames::emaxII}},
    {.key = '5', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::emaxI}},
    {.key = '6', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::emaxII}},
    {.key = '7', .text = "Define Bank/File Naming Rules when Copying/Converting from %s", .names = {&MenuNames::emaxI}},
    {.key = '8',
     .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
     .names = {&MenuNames::emaxII}},
};

constexpr MenuLine kEmulatorIIIXEsiRelatedCopyConversionPreferencesMenuLines[] = {
    {.key = '1', .text = "Define %s Copy Method Settings", .names = {&MenuNames::emulatorIII}},
    {.key = '2', .text = "Define %s Copy Method Settings", .names = {&MenuNames::emulatorIIIX}},
    {.key = '3', .text = "Define %s Copy Method Settings", .names = {&MenuNames::esi}},
    {.key = '4', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::emulatorIII}},
    {.key = '5', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::emulatorIIIX}},
    {.key = '6', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::esi}},
    {.key = '7', .text = "Define Conversion Settings for Conversions from %s", .names = {&MenuNames::esi}},
    {.key = '8', .text = "Define Bank Naming Rule when Copying/Converting to %s", .names = {&MenuNames::eIIIFamily}},
    {.key = '9',
     .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
     .names = {&MenuNames::eIIIFamily}},
};

constexpr MenuLine kEmulatorIIRelatedCopyConversionPreferencesMenuLines[] = {
    {.key = '1', .text = "Define Chorus Handling when Converting to %s", .names = {&MenuNames::emulatorII}},
    {.key = '2',
     .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
     .names = {&MenuNames::emulatorII}},
    {.key = '3',
     .text = "Define Character Set to be used when Copying/Converting to %s",
     .names = {&MenuNames::emulatorII}},
};

constexpr MenuLine kConversionToEmulatorIPreferencesMenuLines[] = {
    {.key = '1', .text = "Define Sample Amplification Level when converting to %s", .names = {&MenuNames::emulatorI}},
    {.key = '2', .text = "Define Voice Conversion Priority for Conversion to %s", .names = {&MenuNames::emulatorI}},
    {.key = '3', .text = "Enable/Disable %s Natural Release Mode", .names = {&MenuNames::emulatorI}},
    {.key = '4',
     .text = "Define Lower/Upper & PRI/SEC Handling when converting to %s",
     .names = {&MenuNames::emulatorI}},
};

constexpr MenuLine kCopyConversionFromEmulatorIPreferencesMenuLines[] = {
    {.key = '1',
     .text = "Define Sample Attenuation Factor when converting from or playing %s",
     .names = {&MenuNames::emuI}},
    {.key = '2', .text = "Enable/Disable %s Natural Release Mode", .names = {&MenuNames::emulatorI}},
    {.key = '3',
     .text = "Define Sound Location when converting from %s Lower/Upper Sounds",
     .names = {&MenuNames::emulatorI}},
    {.key = '4',
     .text = "Define Sound Location when converting from %s Lower/Upper Files",
     .names = {&MenuNames::emulatorI}},
    {.key = '5',
     .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
     .names = {&MenuNames::emulatorI}},
};

constexpr MenuLine kReportAndLogPreferencesMenuLines[] = {
    {.key = '1', .text = "Define how Copy/Conversion/Unload results will be written to Reports"},
    {.key = '2', .text = "Define Delimiter Character for CSV Reports"},
    {.key = '3', .text = "Reset Logging and Reporting Preferences to Factory Defaults"},
};

constexpr MenuLine kSoundfont2RelatedCopyConversionPreferencesMenuLines[] = {
    {.key = '1',
     .text = "Define how %s Samples should be played or extracted to %s Files",
     .names = {&MenuNames::soundfont2, &MenuNames::wav}},
    {.key = '2', .text = "Define how %s Modulators should be converted", .names = {&MenuNames::soundfont2}},
    {.key = '3', .text = "Define how %s Sample Names should look like", .names = {&MenuNames::soundfont2}},
    {.key = '4',
     .text = "Define how %s Exclusive Class Generators should be converted",
     .names = {&MenuNames::soundfont2}},
    {.key = '5',
     .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
     .names = {&MenuNames::soundfont2}},
};

constexpr MenuLine kWavRelatedCopyConversionPreferencesMenuLines[] = {
    {.key = '1',
     .text = "Define %s File Name format when converting Samples to %s Files",
     .names = {&MenuNames::wav, &MenuNames::wav}},
    {.key = '2', .text = "Define if Loop Settings should be converted to/from %s Files", .names = {&MenuNames::wav}},
    {.key = '3', .text = "Define which %s Loops should be used", .names = {&MenuNames::wav}},
    {.key = '4',
     .text = "Define which %s Loop Type should be converted to Sampler Sustain Loops",
     .names = {&MenuNames::wav}},
    {.key = '5', .text = "Define to which Sampler Loop Type %s Loops should be converted", .names = {&MenuNames::wav}},
    {.key = '6',
     .text = "Define which %s/%s/%s Sample Settings should be converted to %s",
     .names = {&MenuNames::emuII, &MenuNames::sf2, &MenuNames::sp12, &MenuNames::wav}},
};

constexpr MenuLine kAkaiS1000RelatedCopyConversionPreferencesMenuLines[] = {
    {.key = '1', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::akai}},
    {.key = '2',
     .text = "Define %s File Name format when copying from Floppy/Floppy Image",
     .names = {&MenuNames::akai}},
    {.key = '3', .text = "Define Maximum Size of %s File Names on Floppy/Floppy Image", .names = {&MenuNames::akai}},
    {.key = '4', .text = "Define Automation Level when copying from Floppy/Floppy Image"},
    {.key = '5', .text = "Define Automation Level when copying to Floppy/Floppy Image"},
    {.key = '6', .text = "Define if Confirmation is required when copying to existing Floppy Image"},
};

constexpr MenuLine kFileDrivePreferencesMenuLines[] = {
    {.key = '1', .text = "Define file and drive location preferences"},
    {.key = '2', .text = "Define if these preferences should be updated automatically"},
    {.key = '3', .text = "Define some file extension related settings"},
    {.key = '4', .text = "Define SCSI2SD related settings"},
    {.key = '5', .text = "Define what to do if default folders are not found at start-up time"},
    {.key = '6', .text = "Define whether USB floppy drives should be ignored or not"},
    {.key = '7', .text = "Manage warning settings for invalid files, folders and disks"},
    {.key = '8', .text = "Manage %s disk and disk image preferences", .names = {&MenuNames::emulatorII}},
    {.key = '9', .text = "Reset file and drive related preferences"},
};

constexpr MenuLine kAutomationWorkflowPreferencesMenuLines[] = {
    {.key = '1', .text = "Quick Definition of Settings for Automated or Manual Processing"},
    {.key = '2', .text = "Advanced Setup of Automated and Manual Processing"},
};

constexpr MenuLine kAdvancedAutomationPreferencesMenuLines[] = {
    {.key = '1', .text = "Define if Copy/Conversion/Unload Preferences should always be asked"},
    {.key = '2', .text = "Define Preferences about automated Copy/Conversion/Unload Processing"},
    {.key = '3', .text = "Define if Sample Play Preferences should always be asked"},
    {.key = '4', .text = "Define Behaviour when ESC is pressed while processing multiple Items"},
    {.key = '5', .text = "Reset Automation/Workflow Preferences to Factory Defaults"},
};

constexpr MenuLine kResetPreferencesMenuLines[] = {
    {.key = '1', .text = "Reset All Preferences to Factory Defaults"},
    {.key = '2', .text = "Reset All Preferences except File/Drive Locations to Factory Defaults"},
};

constexpr MenuLine kOtherPreferencesMenuLines[] = {
    {.key = '1', .text = "Define Undo/Redo Buffer Size for %s-to-Bank Constructions", .names = {&MenuNames::wav}},
    {.key = '2', .text = "Show   WINE Version"},
    {.key = '3', .text = "Reset  Other Preferences to Factory Default Values"},
};

constexpr MenuLine kResetFileAndDriveRelatedPreferencesMenuLines[] = {
    {.key = '1', .text = "Reset File and Drive Location Preferences to Factory Defaults"},
    {.key = '2', .text = "Reset the other File/Drive related Preferences to Factory Defaults"},
};

constexpr MenuLine kFileAndFolderOverviewAppearancePreferencesMenuLines[] = {
    {.key = '1', .text = "Define Appearance of File Names in QORV Overview Screens"},
    {.key = '2', .text = "Define Appearance of Folder Names in QORV Overview Screens"},
    {.key = '3', .text = "Define if Current Folder should be shown in File Overview Screens"},
    {.key = '4', .text = "Define if Existing Files should be shown when QORV asks for a Target File"},
};

constexpr MenuLine kEmuSamplerRelatedCopyConversionPreferencesMenuLines[] = {
    {.key = '1', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::emax}},
    {.key = '2', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::emulatorI}},
    {.key = '3', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::emulatorII}},
    {.key = '4', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::emulatorIIIFamily}},
    {.key = '5', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::sp12}},
    {.key = '6', .text = "Define if Confirmation is required when writing to existing HD Image"},
};

constexpr MenuLine kSamplerRelatedCopyConversionPreferencesMenuLines[] = {
    {.key = '1', .text = "Define Copy/Conversion Settings for Copy/Conversions to %s", .names = {&MenuNames::own}},
    {.key = '2', .text = "Define Copy/Conversion Settings for Copy/Conversions from %s", .names = {&MenuNames::own}},
};

constexpr MenuLine kConversionToSp12PreferencesMenuLines[] = {
    {.key = '1', .text = "Define Key/Sample Mapping for conversions to %s", .names = {&MenuNames::sp12}},
    {.key = '2', .text = "Define Output/Filter Assignment for conversions to %s", .names = {&MenuNames::sp12}},
    {.key = '3',
     .text = "Define Tune/Decay Handling for conversions from %s to %s",
     .names = {&MenuNames::wav, &MenuNames::sp12}},
    {.key = '4',
     .text = "Define Tune/Decay Handling for conversions from non-%s to %s",
     .names = {&MenuNames::sp12, &MenuNames::sp12}},
    {.key = '5',
     .text = "Define Target %s Memory Size for conversions to %s",
     .names = {&MenuNames::sp12, &MenuNames::sp12}},
    {.key = '6', .text = "Define Source PRI/SEC Layer Handling for conversions to %s", .names = {&MenuNames::sp12}},
};

constexpr MenuLine kCopyConversionFromSp12PreferencesMenuLines[] = {
    {.key = '1',
     .text = "Define Sample/Key Mapping for conversions from %s to %s",
     .names = {&MenuNames::sp12, &MenuNames::sp12}},
    {.key = '2',
     .text = "Define Sample/Key Mapping for conversions from %s to non-%s",
     .names = {&MenuNames::sp12, &MenuNames::emulatorI}},
    {.key = '3',
     .text = "Define Sample/Key Mapping for conversions from %s to %s",
     .names = {&MenuNames::sp12, &MenuNames::emulatorI}},
    {.key = '4',
     .text = "Define Start Key for Key Mappings from %s to non-%s",
     .names = {&MenuNames::sp12, &MenuNames::emulatorI}},
    {.key = '5',
     .text = "Define if %s Output Filters and Dynamic Buttons should be converted",
     .names = {&MenuNames::sp12}},
    {.key = '6', .text = "Define Bank/File Naming Rules when Copying/Converting from %s", .names = {&MenuNames::sp12}},
};

constexpr MenuLine kConversionToSp12KeySampleAssignmentPreferencesMenuLines[] = {
    {.key = '1',
     .text = "Define Key/Sample Mapping for conversions from %s to %s",
     .names = {&MenuNames::sp12, &MenuNames::sp12}},
    {.key = '2',
     .text = "Define Key/Sample Mapping for conversions from %s to %s",
     .names = {&MenuNames::wav, &MenuNames::sp12}},
    {.key = '3',
     .text = "Define Key/Sample Mapping for conversions from other format to %s",
     .names = {&MenuNames::sp12}},
    {.key = '4', .text = "Define Start Key for Key Mappings to %s", .names = {&MenuNames::sp12}},
    {.key = '5', .text = "Define End Key for Key Mappings to %s", .names = {&MenuNames::sp12}},
    {.key = '6', .text = "Define Key/Sample Priority for conversions to %s", .names = {&MenuNames::sp12}},
};

constexpr MenuLine kAudioPreferencesMenuLines[] = {
    {.key = '1', .text = "Manage Audio Device Preferences"},
    {.key = '2', .text = "Define if Audio Device should always be asked"},
    {.key = '3', .text = "Define Disk Cache Size for playing Samples from multiple Files"},
    {.key = '4', .text = "Define if Audio Player should automatically start"},
    {.key = '5', .text = "Manage the automated sequential play of multiple Samples/Files"},
    {.key = '6', .text = "Reset Audio Preferences to Factory Defaults"},
};

constexpr MenuLine kOtherCommunicationPreferencesMenuLines[] = {
    {.key = '1', .text = "Manage %s Sample Unload Preferences", .names = {&MenuNames::emulatorII}},
    {.key = '2', .text = "Manage RS422 and MIDI Communication Timer Preferences"},
    {.key = '3', .text = "Define if RS422 COM Port should always be asked"},
    {.key = '4', .text = "Define if MIDI Ports should always be asked"},
    {.key = '5', .text = "Define RS422 Baud Rate Mode (Windows vs POSIX/Wine)"},
};

constexpr MenuLine kFileAndDiskManagerWarningPreferencesMenuLines[] = {
    {.key = '1', .text = "Define if Warnings should be shown when Invalid Files are detected"},
    {.key = '2', .text = "Define if Warnings should be shown when Unavailable Folders are detected"},
    {.key = '3', .text = "Define if Warnings should be shown when Unavailable Drives are detected"},
    {.key = '4', .text = "Define if Warnings should be shown when Incorrect HD Sizes are detected"},
};

constexpr MenuLine kScreenSizeAndConsoleModePreferencesMenuLines[] = {
    {.key = '1', .text = "Define Size of QORV Screens"},
    {.key = '2', .text = "Define if Command Prompt Window Size should automatically be adjusted"},
    {.key = '3', .text = "Define how QORV Screens should be updated and refreshed"},
    {.key = '4', .text = "Define Command Prompt Window Size Detection Mode"},
    {.key = '5', .text = "Define Retrial Limit for Command Prompt Window Resizing"},
};

constexpr MenuLine kFileExtensionPreferencesMenuLines[] = {
    {.key = '1', .text = "Define the default file extension for some specific file types"},
    {.key = '2', .text = "Define support for generic extensions for some specific file types"},
    {.key = '3', .text = "Define what to do with incompatible files with a generic file extension"},
};

constexpr MenuLine kScsi2sdPreferencesMenuLines[] = {
    {.key = '1', .text = "Define SCSI2SD device configurations"},
    {.key = '2', .text = "Define SCSI2SD defaults per hard disk and hard disk image type"},
    {.key = '3', .text = "Overrule the configured rules for minimum number of detected devices"},
    {.key = '4', .text = "Overrule the configured rules for minimum detected physical device size"},
    {.key = '5', .text = "Overrule the configured rules for maximum detected logical device size"},
    {.key = '6', .text = "Define SCSI2SD device identifier to be displayed in QORV"},
};

constexpr MenuLine kDisplayFormatAndNotationPreferencesMenuLines[] = {
    {.key = '1', .text = "Define Date Format"},
    {.key = '2', .text = "Define Pitch/Octave Number Notation (Display Middle C as C3 or as C4 ?)"},
};

constexpr MenuLine kEmulatorIIHardDiskHardDiskImagePreferencesMenuLines[] = {
    {.key = '1', .text = "Define %s Hard Disk/HD Image Physical Formats", .names = {&MenuNames::emulatorII}},
    {.key = '2', .text = "Define %s Hard Disk/HD Image Configurations", .names = {&MenuNames::emulatorII}},
    {.key = '3', .text = "Define %s HD Image DREM Specific Handling", .names = {&MenuNames::emulatorII}},
    {.key = '4', .text = "Define %s Hard Disk/HD Image Bad Sector Handling", .names = {&MenuNames::emulatorII}},
    {.key = '5', .text = "Define %s Hard Disk/HD Image Bad Sector Location Mode", .names = {&MenuNames::emulatorII}},
    {.key = '6',
     .text = "Define %s Hard Disk/HD Image Physical Format Detection Mode",
     .names = {&MenuNames::emulatorII}},
    {.key = '7', .text = "Define %s Hard Disk/HD Image Empty Bank Detection Mode", .names = {&MenuNames::emulatorII}},
    {.key = '8', .text = "Define %s Floppy Disk Bank Load Speed Mode", .names = {&MenuNames::emulatorII}},
};

constexpr MenuLine kEmuAndSoundfont2SharedCopyConversionPreferencesMenuLines[] = {
    {.key = '1', .text = "Define how to convert from source sampler FX processor settings"},
    {.key = '2', .text = "Define how to convert to target sampler FX processor settings"},
    {.key = '3', .text = "Define how to convert polyphony/voice channel assignments"},
    {.key = '4', .text = "Define bank/file naming rules for copying/converting sound banks"},
};

constexpr MenuLine kEmulatorIIIBankAndFileNamingPreferencesMenuLines[] = {
    {.key = '1',
     .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
     .names = {&MenuNames::emulatorIII}},
    {.key = '2',
     .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
     .names = {&MenuNames::emulatorIIIX}},
    {.key = '3', .text = "Define Bank/File Naming Rules when Copying/Converting from %s", .names = {&MenuNames::esi}},
};

constexpr ScreenRecord kPreferenceScreens[] = {
    {.type = kScreenPreferencesMenu, .menuNumber = -155, .lines = kPreferencesMenuLines},
    {.type = kScreenCommunicationPreferencesMenu, .menuNumber = -177, .lines = kCommunicationPreferencesMenuLines},
    {.type = kScreenCopyConversionPreferencesMenu, .menuNumber = -178, .lines = kCopyConversionPreferencesMenuLines},
    {.type = kScreenLookAndFeelPreferencesMenu, .menuNumber = -194, .lines = kLookAndFeelPreferencesMenuLines},
    {.type = kScreenEmaxRelatedCopyConversionPreferencesMenu,
     .menuNumber = -196,
     .lines = kEmaxRelatedCopyConversionPreferencesMenuLines},
    {.type = kScreenEmulatorIRelatedCopyConversionPreferencesMenu,
     .menuNumber = -263,
     .lines = kSamplerRelatedCopyConversionPreferencesMenuLines,
     .own = &MenuNames::emulatorI},
    {.type = kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu,
     .menuNumber = -198,
     .lines = kEmulatorIIIXEsiRelatedCopyConversionPreferencesMenuLines},
    {.type = kScreenEmulatorIIRelatedCopyConversionPreferencesMenu,
     .menuNumber = -199,
     .lines = kEmulatorIIRelatedCopyConversionPreferencesMenuLines},
    {.type = kScreenConversionToEmulatorIPreferencesMenu,
     .menuNumber = -200,
     .lines = kConversionToEmulatorIPreferencesMenuLines},
    {.type = kScreenCopyConversionFromEmulatorIPreferencesMenu,
     .menuNumber = -201,
     .lines = kCopyConversionFromEmulatorIPreferencesMenuLines},
    {.type = kScreenReportAndLogPreferencesMenu, .menuNumber = -202, .lines = kReportAndLogPreferencesMenuLines},
    {.type = kScreenSoundfont2RelatedCopyConversionPreferencesMenu,
     .menuNumber = -203,
     .lines = kSoundfont2RelatedCopyConversionPreferencesMenuLines},
    {.type = kScreenWavRelatedCopyConversionPreferencesMenu,
     .menuNumber = -204,
     .lines = kWavRelatedCopyConversionPreferencesMenuLines},
    {.type = kScreenAkaiS1000RelatedCopyConversionPreferencesMenu,
     .menuNumber = -210,
     .lines = kAkaiS1000RelatedCopyConversionPreferencesMenuLines},
    {.type = kScreenFileDrivePreferencesMenu, .menuNumber = -214, .lines = kFileDrivePreferencesMenuLines},
    {.type = kScreenAutomationWorkflowPreferencesMenu,
     .menuNumber = -215,
     .lines = kAutomationWorkflowPreferencesMenuLines},
    {.type = kScreenAdvancedAutomationPreferencesMenu,
     .menuNumber = -216,
     .lines = kAdvancedAutomationPreferencesMenuLines},
    {.type = kScreenResetPreferencesMenu, .menuNumber = -241, .lines = kResetPreferencesMenuLines},
    {.type = kScreenOtherPreferencesMenu, .menuNumber = -242, .lines = kOtherPreferencesMenuLines},
    {.type = kScreenResetFileAndDriveRelatedPreferencesMenu,
     .menuNumber = -243,
     .lines = kResetFileAndDriveRelatedPreferencesMenuLines},
    {.type = kScreenFileAndFolderOverviewAppearancePreferencesMenu,
     .menuNumber = -244,
     .lines = kFileAndFolderOverviewAppearancePreferencesMenuLines},
    {.type = kScreenEmuSamplerRelatedCopyConversionPreferencesMenu,
     .menuNumber = -262,
     .lines = kEmuSamplerRelatedCopyConversionPreferencesMenuLines},
    {.type = kScreenSp12RelatedCopyConversionPreferencesMenu,
     .menuNumber = -263,
     .lines = kSamplerRelatedCopyConversionPreferencesMenuLines,
     .own = &MenuNames::sp12},
    {.type = kScreenConversionToSp12PreferencesMenu,
     .menuNumber = -264,
     .lines = kConversionToSp12PreferencesMenuLines},
    {.type = kScreenCopyConversionFromSp12PreferencesMenu,
     .menuNumber = -265,
     .lines = kCopyConversionFromSp12PreferencesMenuLines},
    {.type = kScreenConversionToSp12KeySampleAssignmentPreferencesMenu,
     .menuNumber = -266,
     .lines = kConversionToSp12KeySampleAssignmentPreferencesMenuLines},
    {.type = kScreenAudioPreferencesMenu, .menuNumber = -270, .lines = kAudioPreferencesMenuLines},
    {.type = kScreenOtherCommunicationPreferencesMenu,
     .menuNumber = -271,
     .lines = kOtherCommunicationPreferencesMenuLines},
    {.type = kScreenFileAndDiskManagerWarningPreferencesMenu,
     .menuNumber = -272,
     .lines = kFileAndDiskManagerWarningPreferencesMenuLines},
    {.type = kScreenScreenSizeAndConsoleModePreferencesMenu,
     .menuNumber = -279,
     .lines = kScreenSizeAndConsoleModePreferencesMenuLines},
    {.type = kScreenFileExtensionPreferencesMenu, .menuNumber = -306, .lines = kFileExtensionPreferencesMenuLines},
    {.type = kScreenScsi2sdPreferencesMenu, .menuNumber = -307, .lines = kScsi2sdPreferencesMenuLines},
    {.type = kScreenDisplayFormatAndNotationPreferencesMenu,
     .menuNumber = -325,
     .lines = kDisplayFormatAndNotationPreferencesMenuLines},
    {.type = kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu,
     .menuNumber = -334,
     .lines = kEmulatorIIHardDiskHardDiskImagePreferencesMenuLines},
    {.type = kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu,
     .menuNumber = -346,
     .lines = kEmuAndSoundfont2SharedCopyConversionPreferencesMenuLines},
    {.type = kScreenEmulatorIIIBankAndFileNamingPreferencesMenu,
     .menuNumber = -347,
     .lines = kEmulatorIIIBankAndFileNamingPreferencesMenuLines},
};

} // namespace

std::span<const ScreenRecord> PreferenceScreenRecords() { return kPreferenceScreens; }

} // namespace qorv
