#include "app/preference_menus.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/preference_calls.h"
#include "audio/extract/extraction_screens.h"
#include "base/result_record.h"
#include "base/stand_in_answers.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "prefs/preference_tables.h"
#include "prefscreens/display_format_screens.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "prefscreens/emu2/emu2_detection_screens.h"
#include "prefscreens/file_and_unload_choices.h"
#include "prefscreens/fx_conversion.h"
#include "prefscreens/layer_conversion.h"
#include "prefscreens/legend_and_drive_screens.h"
#include "prefscreens/link_preference_screens.h"
#include "prefscreens/naming_rules.h"
#include "prefscreens/sample_settings_screens.h"
#include "prefscreens/sample_amplification.h"
#include "prefscreens/sp12/sp12_conversion_screens.h"
#include "prefscreens/target_settings_screens.h"
#include "prefscreens/wav_loop_screens.h"
#include "process/conversion_settings.h"
#include "screen/event_types.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

using Row = PreferenceMenuRow;

Row Push(int menu, char option, int target) { return Row{menu, option, target, nullptr, nullptr}; }
Row Call(int menu, char option, const char* screen, EventObject* (*open)(ApplicationState&)) {
  return Row{menu, option, 0, screen, open};
}

EventObject* Communication(ApplicationState& a, int entry, SamplerType samplerType, int medium, int variant) {
  return PreferenceScreens(a.ctx).EditCommunicationSettings(a.ctx, a.current, &a.depth, &a.ports[entry], samplerType,
                                                            medium, variant);
}

// A screen of the form (context, screen, depth, status).
template <EventObject* (*PreferenceCalls::*Screen)(CallContext&, EventObject*, int*, int*)>
EventObject* Status(ApplicationState& a) {
  return (PreferenceScreens(a.ctx).*Screen)(a.ctx, a.current, &a.depth, &a.status);
}

// The naming rules of a source family (-1: the common rules) from a menu.
template <int SourceType> EventObject* NamingRules(ApplicationState& a) {
  NamingRulesRequest request;
  request.sourceType = SourceType;
  NamingRulesOutcome outcome;
  EventObject* after = PreferenceScreens(a.ctx).EditNamingRules(a.ctx, a.current, &a.depth, request, &outcome);
  a.status = outcome.status;
  return after;
}

template <int Mode> EventObject* UsePreferences(ApplicationState& a) {
  return PreferenceScreens(a.ctx).AskUsePreferences(a.ctx, Mode, a.current, &a.depth, &a.status);
}

template <std::int32_t Target> EventObject* CopyMethod(ApplicationState& a) {
  return PreferenceScreens(a.ctx).EditCopyPreferences(a.ctx, a.current, &a.depth, SamplerType{Target}, &a.status);
}

// From a menu, for the three Akai media types, failures shown.
template <int Direction> EventObject* NameAssignment(ApplicationState& a) {
  return PreferenceScreens(a.ctx).ChooseFileNameAssignment(a.ctx, a.current, &a.depth, 0, Direction, kImageTypeNone, 1, &a.status);
}

template <int Mode> EventObject* OverwriteConfirmation(ApplicationState& a) {
  return PreferenceScreens(a.ctx).ChooseOverwriteConfirmation(a.ctx, a.current, &a.depth, Mode, &a.status);
}

// The reset of a group; the groups that reset the port entries get the
// main loop's table.
template <int Group, bool Ports = false> EventObject* Reset(ApplicationState& a) {
  return PreferenceScreens(a.ctx).ResetPreferencesScreen(a.ctx, a.current, &a.depth, Group, Ports ? &a.ports : nullptr,
                                                         &a.status);
}

template <int Mode> EventObject* GenericExtensions(ApplicationState& a) {
  return PreferenceScreens(a.ctx).DefineGenericExtensionParameters(a.ctx, a.current, &a.depth, Mode, &a.status);
}

template <int Question> EventObject* HardDiskAcceptance(ApplicationState& a) {
  return PreferenceScreens(a.ctx).ChooseHardDiskAcceptance(a.ctx, a.current, &a.depth, 0, Question, &a.status);
}

// The stored mode, taken into the turn's context at once.
EventObject* CompatibilityModeRow(ApplicationState& a) {
  EventObject* after = PreferenceScreens(a.ctx).ChooseCompatibilityMode(a.ctx, &CompatibilityMode, a.current, &a.depth,
                                                                        &a.status);
  a.ctx.compressedMode = CompatibilityMode;
  return after;
}

// The stored preference of the kind, for any target sampler.
template <int Kind> EventObject* KeyboardHalf(ApplicationState& a) {
  return PreferenceScreens(a.ctx).ChooseKeyboardHalf(a.ctx, a.current, &a.depth, 0, Kind, 0, -1, -1, &a.scratch,
                                                     &a.status);
}

// The conversion settings of a target family; the main loop's source kind is 1.
template <std::int32_t Target> EventObject* TargetSettings(ApplicationState& a) {
  return AskConversionSettingsFromMenu(a.ctx, a.current, &a.depth, 1, SamplerType{Target}, &a.status);
}

// The Emulator I's amplification (direction 1) or attenuation (0), for
// converting and playing, with the summary.
template <int Direction> EventObject* Amplification(ApplicationState& a) {
  return ChooseSampleAmplification(a.ctx, a.current, &a.depth, {kAmplifyFromMenu, 1, kSamplerEmulatorI, Direction, 1},
                                   nullptr, nullptr, &a.status);
}

template <int Question> EventObject* FxQuestion(ApplicationState& a) {
  return EditFxConversionPreferences(a.ctx, a.current, &a.depth, {0, Question, -2, 0, -2, 0, -1}, nullptr,
                                     &a.status);
}

template <int SourceType> EventObject* SoundAssignment(ApplicationState& a) {
  return ChooseSoundAssignment(a.ctx, a.current, &a.depth, SourceType, 0, &a.status);
}

template <int TargetType> EventObject* KeyAssignment(ApplicationState& a) {
  return ChooseKeyAssignment(a.ctx, a.current, &a.depth, TargetType, &a.status);
}

template <int Which> EventObject* MappingKey(ApplicationState& a) {
  return ChooseMappingKey(a.ctx, a.current, &a.depth, Which, &a.status);
}

// The SP-12 model of the stored preference; a failure is shown.
EventObject* Sp12ModelRow(ApplicationState& a) {
  int model = 0;
  const ResultRecord r = ChooseSp12Model(a.ctx, a.current, &a.depth, &model, 0, &a.status);
  if (r.ok()) return a.current;
  a.status = 2;
  return ShowResultScreen(a.ctx, r, a.current, 0, &a.depth);
}

// The SP-12's layer pair as stored.
EventObject* Sp12LayersRow(ApplicationState& a) {
  LayerConversionChoice layers{.layers = 0, .stereoLayerMode = 1};
  return ChooseLayerConversion(a.ctx, a.current, &a.depth, kSamplerSp12, &layers, 0, &a.status);
}

// A screen of the form (context, screen, depth, proceed) that is no entry of the calls table.
template <EventObject* (*Screen)(CallContext&, EventObject*, int*, int*)> EventObject* ProceedRow(ApplicationState& a) {
  return Screen(a.ctx, a.current, &a.depth, &a.status);
}

// A choice of the form (context, screen, depth, value, use-passed, proceed), the stored value marked.
template <EventObject* (*Screen)(CallContext&, EventObject*, int*, int*, int, int*)>
EventObject* ValueRow(ApplicationState& a) {
  return Screen(a.ctx, a.current, &a.depth, &a.scratch, 0, &a.status);
}

template <int DeviceClass> EventObject* AlwaysAskRow(ApplicationState& a) {
  return ChooseAlwaysAskDevice(a.ctx, a.current, &a.depth, DeviceClass, &a.status);
}

EventObject* NaturalReleaseRow(ApplicationState& a) {
  return ChooseNaturalReleaseMode(a.ctx, a.current, &a.depth, &a.status);
}

constexpr int kRs422 = 0;
constexpr int kMidi = 1;
constexpr int kAudioDevice = 2;

// Communication, copy, look and feel, and the Emax and Emulator menus.
void AddGeneralAndEmuPreferenceRows(std::vector<Row>& rows) {
  rows.insert(rows.end(), {
      // COMMUNICATION PREFERENCES
      Call(kScreenCommunicationPreferencesMenu, '1', "EditCommunicationSettings",
           [](ApplicationState& a) { return Communication(a, 1, kSamplerEmulatorII, kRs422, 0); }),
      Call(kScreenCommunicationPreferencesMenu, '2', "EditCommunicationSettings",
           [](ApplicationState& a) { return Communication(a, 7, kSamplerEmulatorII, kRs422, 1); }),
      Call(kScreenCommunicationPreferencesMenu, '3', "EditCommunicationSettings",
           [](ApplicationState& a) { return Communication(a, 0, kSamplerEmaxI, kRs422, 0); }),
      Call(kScreenCommunicationPreferencesMenu, '4', "EditCommunicationSettings",
           [](ApplicationState& a) { return Communication(a, 3, kSamplerEmaxII, kRs422, 0); }),
      Call(kScreenCommunicationPreferencesMenu, '5', "EditCommunicationSettings",
           [](ApplicationState& a) { return Communication(a, 2, kSamplerEmaxI, kMidi, 0); }),
      Call(kScreenCommunicationPreferencesMenu, '6', "EditCommunicationSettings",
           [](ApplicationState& a) { return Communication(a, 4, kSamplerEmaxII, kMidi, 0); }),
      Call(kScreenCommunicationPreferencesMenu, '7', "EditCommunicationSettings",
           [](ApplicationState& a) { return Communication(a, 5, kSamplerSp12, kMidi, 0); }),
      Push(kScreenCommunicationPreferencesMenu, '8', kScreenOtherCommunicationPreferencesMenu),
      Call(kScreenCommunicationPreferencesMenu, '9', "ResetPreferencesScreen", Reset<6, true>),
      // COPY/CONVERSION PREFERENCES
      Push(kScreenCopyConversionPreferencesMenu, '1', kScreenEmuSamplerRelatedCopyConversionPreferencesMenu),
      Push(kScreenCopyConversionPreferencesMenu, '2', kScreenSoundfont2RelatedCopyConversionPreferencesMenu),
      Push(kScreenCopyConversionPreferencesMenu, '3', kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu),
      Push(kScreenCopyConversionPreferencesMenu, '4', kScreenAkaiS1000RelatedCopyConversionPreferencesMenu),
      Push(kScreenCopyConversionPreferencesMenu, '5', kScreenWavRelatedCopyConversionPreferencesMenu),
      Call(kScreenCopyConversionPreferencesMenu, '6', "EditOsPreferences", Status<&PreferenceCalls::EditOsPreferences>),
      Call(kScreenCopyConversionPreferencesMenu, '7', "ChooseOsCopyConfiguration",
           Status<&PreferenceCalls::ChooseOsCopyConfiguration>),
      Call(kScreenCopyConversionPreferencesMenu, '8', "ResetPreferencesScreen", Reset<4>),
      // LOOK AND FEEL PREFERENCES
      Push(kScreenLookAndFeelPreferencesMenu, '1', kScreenScreenSizeAndConsoleModePreferencesMenu),
      Call(kScreenLookAndFeelPreferencesMenu, '2', "DefineCursorLook", Status<&PreferenceCalls::DefineCursorLook>),
      Call(kScreenLookAndFeelPreferencesMenu, '3', "ChooseKeyLegendMode", ProceedRow<&ChooseKeyLegendMode>),
      Call(kScreenLookAndFeelPreferencesMenu, '4', "ChooseOverviewRanges",
           [](ApplicationState& a) { return ChooseOverviewRanges(a.ctx, a.current, &a.depth, &a.status); }),
      Push(kScreenLookAndFeelPreferencesMenu, '5', kScreenFileAndFolderOverviewAppearancePreferencesMenu),
      Call(kScreenLookAndFeelPreferencesMenu, '6', "DefinePrefillResponse",
           Status<&PreferenceCalls::DefinePrefillResponse>),
      Push(kScreenLookAndFeelPreferencesMenu, '7', kScreenDisplayFormatAndNotationPreferencesMenu),
      Call(kScreenLookAndFeelPreferencesMenu, '8', "DefineBankOverviewModes",
           Status<&PreferenceCalls::DefineBankOverviewModes>),
      Call(kScreenLookAndFeelPreferencesMenu, '9', "ResetPreferencesScreen", Reset<5>),
      // EMAX RELATED COPY/CONVERSION PREFERENCES
      Call(kScreenEmaxRelatedCopyConversionPreferencesMenu, '1', "ChooseCompatibilityMode", CompatibilityModeRow),
      Call(kScreenEmaxRelatedCopyConversionPreferencesMenu, '2', "EditConversionMethodPreferences",
           Status<&PreferenceCalls::EditConversionMethodPreferences>),
      Call(kScreenEmaxRelatedCopyConversionPreferencesMenu, '3', "EditCopyPreferences", CopyMethod<kSamplerEmaxI>),
      Call(kScreenEmaxRelatedCopyConversionPreferencesMenu, '4', "EditCopyPreferences", CopyMethod<kSamplerEmaxII>),
      Call(kScreenEmaxRelatedCopyConversionPreferencesMenu, '5', "AskConversionSettingsFromMenu",
           TargetSettings<kSamplerEmaxI>),
      Call(kScreenEmaxRelatedCopyConversionPreferencesMenu, '6', "AskConversionSettingsFromMenu",
           TargetSettings<kSamplerEmaxII>),
      Call(kScreenEmaxRelatedCopyConversionPreferencesMenu, '7', "EditNamingRules", NamingRules<kSamplerEmaxI>),
      Call(kScreenEmaxRelatedCopyConversionPreferencesMenu, '8', "EditNamingRules", NamingRules<kSamplerEmaxII>),
      // EMULATOR-I RELATED COPY/CONVERSION PREFERENCES
      Push(kScreenEmulatorIRelatedCopyConversionPreferencesMenu, '1', kScreenConversionToEmulatorIPreferencesMenu),
      Push(kScreenEmulatorIRelatedCopyConversionPreferencesMenu, '2',
           kScreenCopyConversionFromEmulatorIPreferencesMenu),
      // EMULATOR-III/X/ESI RELATED COPY/CONVERSION PREFERENCES
      Call(kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '1', "EditCopyPreferences",
           CopyMethod<kSamplerEmulatorIII>),
      Call(kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '2', "EditCopyPreferences",
           CopyMethod<kSamplerEmulatorIIIX>),
      Call(kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '3', "EditCopyPreferences",
           CopyMethod<kSamplerEsi>),
      Call(kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '4', "AskConversionSettingsFromMenu",
           TargetSettings<kSamplerEmulatorIII>),
      Call(kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '5', "AskConversionSettingsFromMenu",
           TargetSettings<kSamplerEmulatorIIIX>),
      Call(kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '6', "AskConversionSettingsFromMenu",
           TargetSettings<kSamplerEsi>),
      Call(kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '7', "AskEsiSourceConversionSettings",
           [](ApplicationState& a) {
             return AskEsiSourceConversionSettings(a.ctx, a.current, &a.depth, &a.status);
           }),
      Call(kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '8', "ChooseXSuffixNamingRule",
           Status<&PreferenceCalls::ChooseXSuffixNamingRule>),
      Push(kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '9',
           kScreenEmulatorIIIBankAndFileNamingPreferencesMenu),
      // EMULATOR-II RELATED COPY/CONVERSION PREFERENCES
      Call(kScreenEmulatorIIRelatedCopyConversionPreferencesMenu, '1', "AskConversionSettingsFromMenu",
           TargetSettings<kSamplerEmulatorII>),
      Call(kScreenEmulatorIIRelatedCopyConversionPreferencesMenu, '2', "EditNamingRules",
           NamingRules<kSamplerEmulatorII>),
      Call(kScreenEmulatorIIRelatedCopyConversionPreferencesMenu, '3', "EditNameCharsetPreference",
           Status<&PreferenceCalls::EditNameCharsetPreference>),
      // CONVERSION TO EMULATOR-I PREFERENCES
      Call(kScreenConversionToEmulatorIPreferencesMenu, '1', "ChooseSampleAmplification",
           Amplification<kAmplification>),
      Call(kScreenConversionToEmulatorIPreferencesMenu, '2', "ChooseVoicePriority",
           [](ApplicationState& a) { return ChooseVoicePriority(a.ctx, a.current, &a.depth, &a.status); }),
      Call(kScreenConversionToEmulatorIPreferencesMenu, '3', "ChooseNaturalReleaseMode", NaturalReleaseRow),
      Call(kScreenConversionToEmulatorIPreferencesMenu, '4', "AskConversionSettingsFromMenu",
           TargetSettings<kSamplerEmulatorI>),
      // COPY/CONVERSION FROM EMULATOR-I PREFERENCES
      Call(kScreenCopyConversionFromEmulatorIPreferencesMenu, '1', "ChooseSampleAmplification",
           Amplification<kAttenuation>),
      Call(kScreenCopyConversionFromEmulatorIPreferencesMenu, '2', "ChooseNaturalReleaseMode", NaturalReleaseRow),
      Call(kScreenCopyConversionFromEmulatorIPreferencesMenu, '3', "ChooseKeyboardHalf", KeyboardHalf<0>),
      Call(kScreenCopyConversionFromEmulatorIPreferencesMenu, '4', "ChooseKeyboardHalf", KeyboardHalf<1>),
      Call(kScreenCopyConversionFromEmulatorIPreferencesMenu, '5', "EditNamingRules", NamingRules<kSamplerEmulatorI>),
  });
}

// Reports, SoundFont 2, WAV, Akai, files, automation and the other menus.
void AddReportToOverviewPreferenceRows(std::vector<Row>& rows) {
  rows.insert(rows.end(), {
      // REPORT AND LOG PREFERENCES
      Call(kScreenReportAndLogPreferencesMenu, '1', "DefineReportPreferences",
           Status<&PreferenceCalls::DefineReportPreferences>),
      Call(kScreenReportAndLogPreferencesMenu, '2', "EnterCsvDelimiter",
           [](ApplicationState& a) { return EnterCsvDelimiter(a.ctx, a.current, &a.depth); }),
      Call(kScreenReportAndLogPreferencesMenu, '3', "ResetPreferencesScreen", Reset<7>),
      // SOUNDFONT2 RELATED COPY/CONVERSION PREFERENCES: linked samples
      // played and extracted both ways, for SoundFont 2.
      Call(kScreenSoundfont2RelatedCopyConversionPreferencesMenu, '1', "ChooseStereoLinkHandling",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).ChooseStereoLinkHandling(a.ctx, a.current, &a.depth, 2, kSamplerSoundFont,
                                                                      nullptr, 1, &a.scratch, &a.status);
           }),
      Call(kScreenSoundfont2RelatedCopyConversionPreferencesMenu, '2', "ChooseModulatorConversion",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).ChooseModulatorConversion(a.ctx, a.current, &a.depth, 1, &a.status);
           }),
      // Sample names and exclusive classes: every question, neutral texts.
      Call(kScreenSoundfont2RelatedCopyConversionPreferencesMenu, '3', "ChooseSampleNameFormat",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).ChooseSampleNameFormat(a.ctx, a.current, &a.depth, 0, nullptr, 1, nullptr,
                                                                    &a.status);
           }),
      Call(kScreenSoundfont2RelatedCopyConversionPreferencesMenu, '4', "ChooseExclusiveClassConversion",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).ChooseExclusiveClassConversion(a.ctx, a.current, &a.depth, 0, 2, nullptr,
                                                                            1, nullptr, &a.status);
           }),
      Call(kScreenSoundfont2RelatedCopyConversionPreferencesMenu, '5', "EditNamingRules",
           NamingRules<kSamplerSoundFont>),
      // WAV RELATED COPY/CONVERSION PREFERENCES: the preference mode with
      // the "assignable" prefix, for sampler types some of which have no
      // sample names.
      Call(kScreenWavRelatedCopyConversionPreferencesMenu, '1', "DefineWavFileNameFormat",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).DefineWavFileNameFormat(a.ctx, a.current, &a.depth,
                                                                     {.mode = 1, .noNames = 1, .show = 1}, nullptr,
                                                                     &a.scratch, &a.status);
           }),
      // WAV loops and sample settings in both directions, for any sampler.
      Call(kScreenWavRelatedCopyConversionPreferencesMenu, '2', "EditLoopConversionPreferences",
           [](ApplicationState& a) {
             return EditLoopConversionPreferences(a.ctx, a.current, &a.depth, 0, 0, kSamplerNone, &a.status);
           }),
      Call(kScreenWavRelatedCopyConversionPreferencesMenu, '3', "ChooseLoopSelection",
           [](ApplicationState& a) { return ChooseLoopSelection(a.ctx, a.current, &a.depth, 2, 0, &a.status); }),
      Call(kScreenWavRelatedCopyConversionPreferencesMenu, '4', "ChooseLoopTypePriority",
           [](ApplicationState& a) { return ChooseLoopTypePriority(a.ctx, a.current, &a.depth, 0, &a.status); }),
      Call(kScreenWavRelatedCopyConversionPreferencesMenu, '5', "ChooseLoopTypeConversion",
           [](ApplicationState& a) { return ChooseLoopTypeConversion(a.ctx, a.current, &a.depth, 0, &a.status); }),
      Call(kScreenWavRelatedCopyConversionPreferencesMenu, '6', "ChooseSampleSettingsSource",
           [](ApplicationState& a) {
             return ChooseSampleSettingsSource(a.ctx, a.current, &a.depth, kSamplerAny, 0, &a.status);
           }),
      // AKAI S1000 RELATED COPY/CONVERSION PREFERENCES
      Call(kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, '1', "AskConversionSettingsFromMenu",
           TargetSettings<kSamplerAkai>),
      // The Akai media types together, from the menu.
      Call(kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, '2', "ChooseCopiedFileNameFormat",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).ChooseCopiedFileNameFormat(a.ctx, a.current, &a.depth, 0, kImageTypeAny,
                                                                        0, nullptr, &a.status);
           }),
      Call(kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, '3', "ChooseAkaiFileNameSize",
           Status<&PreferenceCalls::ChooseAkaiFileNameSize>),
      Call(kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, '4', "ChooseFileNameAssignment", NameAssignment<0>),
      Call(kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, '5', "ChooseFileNameAssignment", NameAssignment<1>),
      Call(kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, '6', "ChooseOverwriteConfirmation",
           OverwriteConfirmation<0>),
      // FILE/DRIVE PREFERENCES
      Call(kScreenFileDrivePreferencesMenu, '1', "SetDefaultFoldersScreen",
           Status<&PreferenceCalls::SetDefaultFoldersScreen>),
      Call(kScreenFileDrivePreferencesMenu, '2', "ChooseLocationPreferenceUpdate",
           ProceedRow<&ChooseLocationPreferenceUpdate>),
      Push(kScreenFileDrivePreferencesMenu, '3', kScreenFileExtensionPreferencesMenu),
      Push(kScreenFileDrivePreferencesMenu, '4', kScreenScsi2sdPreferencesMenu),
      Call(kScreenFileDrivePreferencesMenu, '5', "ChooseFolderResetAtStartup", ProceedRow<&ChooseFolderResetAtStartup>),
      Call(kScreenFileDrivePreferencesMenu, '6', "ChooseUsbFloppyDrives", ProceedRow<&ChooseUsbFloppyDrives>),
      Push(kScreenFileDrivePreferencesMenu, '7', kScreenFileAndDiskManagerWarningPreferencesMenu),
      Push(kScreenFileDrivePreferencesMenu, '8', kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu),
      Push(kScreenFileDrivePreferencesMenu, '9', kScreenResetFileAndDriveRelatedPreferencesMenu),
      // AUTOMATION/WORKFLOW PREFERENCES: the quick definition of the
      // preferred level.
      Call(kScreenAutomationWorkflowPreferencesMenu, '1', "SelectAutomationLevel",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).SelectAutomationLevel(a.ctx, a.current, &a.depth, 0, nullptr, nullptr,
                                                                   &a.status);
           }),
      Push(kScreenAutomationWorkflowPreferencesMenu, '2', kScreenAdvancedAutomationPreferencesMenu),
      // ADVANCED AUTOMATION PREFERENCES
      Call(kScreenAdvancedAutomationPreferencesMenu, '1', "AskUsePreferences", UsePreferences<0>),
      Call(kScreenAdvancedAutomationPreferencesMenu, '2', "EditAutomationPreferences",
           Status<&PreferenceCalls::EditAutomationPreferences>),
      Call(kScreenAdvancedAutomationPreferencesMenu, '3', "AskUsePreferences", UsePreferences<9>),
      Call(kScreenAdvancedAutomationPreferencesMenu, '4', "DefineEscapePreference",
           Status<&PreferenceCalls::DefineEscapePreference>),
      Call(kScreenAdvancedAutomationPreferencesMenu, '5', "ResetPreferencesScreen", Reset<3>),
      // RESET PREFERENCES
      Call(kScreenResetPreferencesMenu, '1', "ResetPreferencesScreen", Reset<0, true>),
      Call(kScreenResetPreferencesMenu, '2', "ResetPreferencesScreen", Reset<9, true>),
      // OTHER PREFERENCES
      Call(kScreenOtherPreferencesMenu, '1', "EnterUndoBufferSize",
           [](ApplicationState& a) { return EnterUndoBufferSize(a.ctx, a.current, &a.depth); }),
      Call(kScreenOtherPreferencesMenu, '2', "ShowWineVersion",
           [](ApplicationState& a) { return PreferenceScreens(a.ctx).ShowWineVersion(a.ctx, a.current, &a.depth); }),
      Call(kScreenOtherPreferencesMenu, '3', "ResetPreferencesScreen", Reset<8>),
      // RESET FILE AND DRIVE RELATED PREFERENCES
      Call(kScreenResetFileAndDriveRelatedPreferencesMenu, '1', "ResetPreferencesScreen", Reset<1>),
      Call(kScreenResetFileAndDriveRelatedPreferencesMenu, '2', "ResetPreferencesScreen", Reset<2>),
      // FILE AND FOLDER OVERVIEW APPEARANCE PREFERENCES
      Call(kScreenFileAndFolderOverviewAppearancePreferencesMenu, '1', "DefineOverviewNamePreferences",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).DefineOverviewNamePreferences(a.ctx, a.current, &a.depth, 0,
                                                                           PrefTables().FileNameDisplay, &a.status);
           }),
      Call(kScreenFileAndFolderOverviewAppearancePreferencesMenu, '2', "DefineOverviewNamePreferences",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).DefineOverviewNamePreferences(a.ctx, a.current, &a.depth, 1,
                                                                           PrefTables().FolderNameDisplay, &a.status);
           }),
      Call(kScreenFileAndFolderOverviewAppearancePreferencesMenu, '3', "ChooseFolderInTitleBar",
           ValueRow<&ChooseFolderInTitleBar>),
      Call(kScreenFileAndFolderOverviewAppearancePreferencesMenu, '4', "ChooseTargetFileOverview",
           ValueRow<&ChooseTargetFileOverview>),
  });
}

// The SP-12, audio and communication menus.
void AddSp12ToCommunicationPreferenceRows(std::vector<Row>& rows) {
  rows.insert(rows.end(), {
      // EMU SAMPLER RELATED COPY/CONVERSION PREFERENCES
      Push(kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '1', kScreenEmaxRelatedCopyConversionPreferencesMenu),
      Push(kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '2',
           kScreenEmulatorIRelatedCopyConversionPreferencesMenu),
      Push(kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '3',
           kScreenEmulatorIIRelatedCopyConversionPreferencesMenu),
      Push(kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '4',
           kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu),
      Push(kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '5', kScreenSp12RelatedCopyConversionPreferencesMenu),
      Call(kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '6', "ChooseOverwriteConfirmation",
           OverwriteConfirmation<1>),
      // SP-12 RELATED COPY/CONVERSION PREFERENCES
      Push(kScreenSp12RelatedCopyConversionPreferencesMenu, '1', kScreenConversionToSp12PreferencesMenu),
      Push(kScreenSp12RelatedCopyConversionPreferencesMenu, '2', kScreenCopyConversionFromSp12PreferencesMenu),
      // CONVERSION TO SP-12 PREFERENCES
      Push(kScreenConversionToSp12PreferencesMenu, '1', kScreenConversionToSp12KeySampleAssignmentPreferencesMenu),
      Call(kScreenConversionToSp12PreferencesMenu, '2', "ChooseOutputChannelAssignment",
           [](ApplicationState& a) { return ChooseOutputChannelAssignment(a.ctx, a.current, &a.depth, &a.status); }),
      Call(kScreenConversionToSp12PreferencesMenu, '3', "ChooseWavSoundTuneDecay",
           [](ApplicationState& a) { return ChooseWavSoundTuneDecay(a.ctx, a.current, &a.depth, 0, &a.status); }),
      Call(kScreenConversionToSp12PreferencesMenu, '4', "ChooseSoundTuneDecay",
           [](ApplicationState& a) { return ChooseSoundTuneDecay(a.ctx, a.current, &a.depth, 0, &a.status); }),
      Call(kScreenConversionToSp12PreferencesMenu, '5', "ChooseSp12Model", Sp12ModelRow),
      Call(kScreenConversionToSp12PreferencesMenu, '6', "ChooseLayerConversion", Sp12LayersRow),
      // COPY/CONVERSION FROM SP-12 PREFERENCES
      Call(kScreenCopyConversionFromSp12PreferencesMenu, '1', "ChooseSoundAssignment", SoundAssignment<9>),
      Call(kScreenCopyConversionFromSp12PreferencesMenu, '2', "ChooseKeyAssignment", KeyAssignment<-2>),
      Call(kScreenCopyConversionFromSp12PreferencesMenu, '3', "ChooseKeyAssignment", KeyAssignment<6>),
      Call(kScreenCopyConversionFromSp12PreferencesMenu, '4', "ChooseMappingKey", MappingKey<kSp12TargetStartKey>),
      Call(kScreenCopyConversionFromSp12PreferencesMenu, '5', "ChooseFilterVelocitySettings",
           [](ApplicationState& a) { return ChooseFilterVelocitySettings(a.ctx, a.current, &a.depth, &a.status); }),
      Call(kScreenCopyConversionFromSp12PreferencesMenu, '6', "EditNamingRules", NamingRules<kSamplerSp12>),
      // CONVERSION TO SP-12 KEY/SAMPLE ASSIGNMENT PREFERENCES
      Call(kScreenConversionToSp12KeySampleAssignmentPreferencesMenu, '1', "ChooseSoundAssignment", SoundAssignment<9>),
      Call(kScreenConversionToSp12KeySampleAssignmentPreferencesMenu, '2', "ChooseSoundAssignment",
           SoundAssignment<-1>),
      Call(kScreenConversionToSp12KeySampleAssignmentPreferencesMenu, '3', "ChooseSoundAssignment",
           SoundAssignment<-2>),
      Call(kScreenConversionToSp12KeySampleAssignmentPreferencesMenu, '4', "ChooseMappingKey",
           MappingKey<kSp12MappingStartKey>),
      Call(kScreenConversionToSp12KeySampleAssignmentPreferencesMenu, '5', "ChooseMappingKey",
           MappingKey<kSp12MappingEndKey>),
      Call(kScreenConversionToSp12KeySampleAssignmentPreferencesMenu, '6', "ChooseConversionPriority",
           [](ApplicationState& a) { return ChooseConversionPriority(a.ctx, a.current, &a.depth, &a.status); }),
      // AUDIO PREFERENCES: the audio device is port entry 6, of no sampler.
      Call(kScreenAudioPreferencesMenu, '1', "EditCommunicationSettings",
           [](ApplicationState& a) { return Communication(a, 6, kSamplerWav, kAudioDevice, 0); }),
      Call(kScreenAudioPreferencesMenu, '2', "ChooseAlwaysAskDevice", AlwaysAskRow<2>),
      Call(kScreenAudioPreferencesMenu, '3', "EditAudioCacheSize",
           [](ApplicationState& a) { return PreferenceScreens(a.ctx).EditAudioCacheSize(a.ctx, a.current, &a.depth); }),
      Call(kScreenAudioPreferencesMenu, '4', "EditPlayerAutoStart",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).EditPlayerAutoStart(a.ctx, a.current, &a.depth, &a.status);
           }),
      Call(kScreenAudioPreferencesMenu, '5', "EditSequentialPlayPreferences",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).EditSequentialPlayPreferences(a.ctx, a.current, &a.depth, &a.status);
           }),
      Call(kScreenAudioPreferencesMenu, '6', "ResetPreferencesScreen", Reset<10, true>),
      // OTHER COMMUNICATION PREFERENCES
      // The Emulator II's entry, as stored.
      Call(kScreenOtherCommunicationPreferencesMenu, '1', "ChooseTruncatedSampleUnload",
           [](ApplicationState& a) {
             return ChooseTruncatedSampleUnload(a.ctx, a.current, &a.depth, &a.scratch, 0, kSamplerEmulatorII, 0,
                                                &a.status);
           }),
      Call(kScreenOtherCommunicationPreferencesMenu, '2', "ChooseTimerResolution", ProceedRow<&ChooseTimerResolution>),
      Call(kScreenOtherCommunicationPreferencesMenu, '3', "ChooseAlwaysAskDevice", AlwaysAskRow<0>),
      Call(kScreenOtherCommunicationPreferencesMenu, '4', "ChooseAlwaysAskDevice", AlwaysAskRow<1>),
      Call(kScreenOtherCommunicationPreferencesMenu, '5', "ChooseBaudRateMode", ProceedRow<&ChooseBaudRateMode>),
  });
}

// The warning, screen, extension, disk, display and naming menus.
void AddWarningToNamingPreferenceRows(std::vector<Row>& rows) {
  rows.insert(rows.end(), {
      // FILE AND DISK MANAGER WARNING PREFERENCES
      Call(kScreenFileAndDiskManagerWarningPreferencesMenu, '1', "ChooseInvalidFileWarnings",
           ValueRow<&ChooseInvalidFileWarnings>),
      Call(kScreenFileAndDiskManagerWarningPreferencesMenu, '2', "ChooseUnavailableFolderWarnings",
           ValueRow<&ChooseUnavailableFolderWarnings>),
      Call(kScreenFileAndDiskManagerWarningPreferencesMenu, '3', "ChooseUnavailableDriveWarnings",
           ValueRow<&ChooseUnavailableDriveWarnings>),
      Call(kScreenFileAndDiskManagerWarningPreferencesMenu, '4', "ChooseHdSizeWarnings",
           ProceedRow<&ChooseHdSizeWarnings>),
      // SCREEN SIZE AND CONSOLE MODE PREFERENCES
      Call(kScreenScreenSizeAndConsoleModePreferencesMenu, '1', "DefineScreenHeight",
           Status<&PreferenceCalls::DefineScreenHeight>),
      Call(kScreenScreenSizeAndConsoleModePreferencesMenu, '2', "DefineWindowSizing",
           Status<&PreferenceCalls::DefineWindowSizing>),
      Call(kScreenScreenSizeAndConsoleModePreferencesMenu, '3', "DefineScreenUpdateMode",
           Status<&PreferenceCalls::DefineScreenUpdateMode>),
      Call(kScreenScreenSizeAndConsoleModePreferencesMenu, '4', "DefineResizeRetryMode",
           Status<&PreferenceCalls::DefineResizeRetryMode>),
      Call(kScreenScreenSizeAndConsoleModePreferencesMenu, '5', "DefineResizeRetryLimit",
           Status<&PreferenceCalls::DefineResizeRetryLimit>),
      // FILE EXTENSION PREFERENCES
      Call(kScreenFileExtensionPreferencesMenu, '1', "DefineDefaultExtensions",
           Status<&PreferenceCalls::DefineDefaultExtensions>),
      Call(kScreenFileExtensionPreferencesMenu, '2', "DefineGenericExtensionParameters", GenericExtensions<0>),
      Call(kScreenFileExtensionPreferencesMenu, '3', "DefineGenericExtensionParameters", GenericExtensions<1>),
      // SCSI2SD PREFERENCES: the profiles defined, of no image type and no
      // profile in use.
      Call(kScreenScsi2sdPreferencesMenu, '1', "ShowPartitionProfileList",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).ShowPartitionProfileList(
                 a.ctx, a.current, &a.depth, {.mode = 0, .imageType = kImageTypeNotChosen}, nullptr, nullptr,
                 nullptr, &a.status);
           }),
      Call(kScreenScsi2sdPreferencesMenu, '2', "ChooseDefaultPartitionProfile",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).ChooseDefaultPartitionProfile(a.ctx, a.current, &a.depth, 0, &a.status);
           }),
      // The SCSI2SD partition type (0) for each question.
      Call(kScreenScsi2sdPreferencesMenu, '3', "ChooseHardDiskAcceptance", HardDiskAcceptance<0>),
      Call(kScreenScsi2sdPreferencesMenu, '4', "ChooseHardDiskAcceptance", HardDiskAcceptance<2>),
      Call(kScreenScsi2sdPreferencesMenu, '5', "ChooseHardDiskAcceptance", HardDiskAcceptance<3>),
      Call(kScreenScsi2sdPreferencesMenu, '6', "ChooseHardDiskAcceptance", HardDiskAcceptance<1>),
      // DISPLAY FORMAT AND NOTATION PREFERENCES
      Call(kScreenDisplayFormatAndNotationPreferencesMenu, '1', "ChooseDateFormat",
           [](ApplicationState& a) { return ChooseDateFormat(a.ctx, a.current, &a.depth, &a.status); }),
      Call(kScreenDisplayFormatAndNotationPreferencesMenu, '2', "DefineOctaveNotation",
           Status<&PreferenceCalls::DefineOctaveNotation>),
      // EMULATOR-II HARD DISK/HARD DISK IMAGE PREFERENCES: both lists to view
      // and edit, for no target, nothing chosen beforehand.
      Call(kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '1', "ShowPhysicalFormatList",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).ShowPhysicalFormatList(a.ctx, a.current, &a.depth, 0, nullptr, -1, nullptr,
                                                                    nullptr, &a.status);
           }),
      Call(kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '2', "ShowPhysicalConfigurationList",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).ShowPhysicalConfigurationList(a.ctx, a.current, &a.depth, {}, nullptr,
                                                                           &a.status);
           }),
      Call(kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '3', "ChooseDremCreationOptions",
           [](ApplicationState& a) {
             return PreferenceScreens(a.ctx).ChooseDremCreationOptions(a.ctx, a.current, &a.depth, 0, &a.status);
           }),
      Call(kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '4', "ChooseBadSectorHandling",
           Status<&PreferenceCalls::ChooseBadSectorHandling>),
      Call(kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '5', "ChooseBadSectorLocationMode",
           Status<&PreferenceCalls::ChooseBadSectorLocationMode>),
      Call(kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '6', "ChooseEiiFormatDetection",
           ProceedRow<&ChooseEiiFormatDetection>),
      Call(kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '7', "ChooseEiiEmptyBankDetection",
           ProceedRow<&ChooseEiiEmptyBankDetection>),
      Call(kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '8', "ChooseFastLoadMode",
           Status<&PreferenceCalls::ChooseFastLoadMode>),
      // EMU AND SOUNDFONT2 SHARED COPY/CONVERSION PREFERENCES
      Call(kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu, '1', "EditFxConversionPreferences",
           FxQuestion<kFxToVoice>),
      Call(kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu, '2', "EditFxConversionPreferences",
           FxQuestion<kVoiceToFx>),
      Call(kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu, '3', "EditFxConversionPreferences",
           FxQuestion<kFxVoiceChannels>),
      Call(kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu, '4', "EditNamingRules", NamingRules<-1>),
      // BANK AND FILE NAMING PREFERENCES
      Call(kScreenEmulatorIIIBankAndFileNamingPreferencesMenu, '1', "EditNamingRules",
           NamingRules<kSamplerEmulatorIII>),
      Call(kScreenEmulatorIIIBankAndFileNamingPreferencesMenu, '2', "EditNamingRules",
           NamingRules<kSamplerEmulatorIIIX>),
      Call(kScreenEmulatorIIIBankAndFileNamingPreferencesMenu, '3', "EditNamingRules", NamingRules<kSamplerEsi>),
  });
}

std::vector<Row> BuiltInRows() {
  std::vector<Row> rows;
  AddGeneralAndEmuPreferenceRows(rows);
  AddReportToOverviewPreferenceRows(rows);
  AddSp12ToCommunicationPreferenceRows(rows);
  AddWarningToNamingPreferenceRows(rows);
  return rows;
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = BuiltInRows();
  return rows;
}

void ShowFunctionNotAvailable(ApplicationState& app, const char* name) {
  ResultRecord r;
  NotAvailableYet(r, name);
  app.ShowNotAvailable(r);
}

} // namespace

const PreferenceMenuRow* FindPreferenceMenuRow(int menu, char option) {
  for (const Row& r : Rows())
    if (r.menu == menu && r.option == option) return &r;
  return nullptr;
}

bool IsPreferenceMenu(int eventType) {
  switch (eventType) {
  case kScreenCommunicationPreferencesMenu: case kScreenCopyConversionPreferencesMenu:
  case kScreenLookAndFeelPreferencesMenu: case kScreenEmaxRelatedCopyConversionPreferencesMenu:
  case kScreenEmulatorIRelatedCopyConversionPreferencesMenu:
  case kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu:
  case kScreenEmulatorIIRelatedCopyConversionPreferencesMenu: case kScreenConversionToEmulatorIPreferencesMenu:
  case kScreenCopyConversionFromEmulatorIPreferencesMenu:
  case kScreenReportAndLogPreferencesMenu: case kScreenSoundfont2RelatedCopyConversionPreferencesMenu:
  case kScreenWavRelatedCopyConversionPreferencesMenu: case kScreenAkaiS1000RelatedCopyConversionPreferencesMenu:
  case kScreenFileDrivePreferencesMenu: case kScreenAutomationWorkflowPreferencesMenu:
  case kScreenAdvancedAutomationPreferencesMenu: case kScreenResetPreferencesMenu: case kScreenOtherPreferencesMenu:
  case kScreenResetFileAndDriveRelatedPreferencesMenu: case kScreenFileAndFolderOverviewAppearancePreferencesMenu:
  case kScreenEmuSamplerRelatedCopyConversionPreferencesMenu: case kScreenSp12RelatedCopyConversionPreferencesMenu:
  case kScreenConversionToSp12PreferencesMenu: case kScreenCopyConversionFromSp12PreferencesMenu:
  case kScreenConversionToSp12KeySampleAssignmentPreferencesMenu: case kScreenAudioPreferencesMenu:
  case kScreenOtherCommunicationPreferencesMenu:
  case kScreenFileAndDiskManagerWarningPreferencesMenu: case kScreenScreenSizeAndConsoleModePreferencesMenu:
  case kScreenFileExtensionPreferencesMenu: case kScreenScsi2sdPreferencesMenu:
  case kScreenDisplayFormatAndNotationPreferencesMenu: case kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu:
  case kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu:
  case kScreenEmulatorIIIBankAndFileNamingPreferencesMenu:
    return true;
  default:
    return false;
  }
}

void HandlePreferenceMenu(ApplicationState& app, const EventObject& turn) {
  const PreferenceMenuRow* row = FindPreferenceMenuRow(turn.type, static_cast<char>(turn.key));
  if (turn.key == 0 || row == nullptr) return;
  if (row->push != 0) {
    app.PushScreen(row->push);
    return;
  }
  if (row->open == nullptr) {
    ShowFunctionNotAvailable(app, "This function");
    return;
  }
  const std::string name = row->screen != nullptr ? row->screen : "This function";
  EventObject* const menu = app.current;
  const std::uint64_t mark = StandInMark();
  app.current = row->open(app);
  bool shown = false;
  if (StandInAnsweredSince(mark, name, &shown) && !shown) {
    // A stand-in that showed nothing: the option must not end as if its
    // screen had run.
    ShowFunctionNotAvailable(app, name.c_str());
  } else if (app.current == menu && menu->key == turn.key) {
    // A screen that pushed nothing left the key: draw the menu again.
    app.ClearKey();
  }
}

} // namespace qorv
