/*
 * Builds the screen records of the Preferences menu and the menus below it at compile time, and
 * runs the options chosen in the lower ones. Each lower menu is an array of rows that pair a line
 * with either a target menu or a function that opens a screen. One table ties these arrays to
 * their event types; from it the lines are laid end to end in a single array, and each record gets
 * its slice. Those lines share one action, which finds the row again from the current screen's
 * type and key. Opened screens work on the application state: its context, current screen, depth,
 * outcome and scratch value.
 */
#include "app/preference_screen_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/preference_calls.h"
#include "app/shared_menu_lines.h"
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

// A line that pushes a further menu, and a line that opens a preference screen.
constexpr Row Push(MenuLine line, int target) { return Row{line, target, nullptr, nullptr}; }
constexpr Row Call(MenuLine line, const char* screen, EventObject* (*open)(ApplicationState&)) {
  return Row{line, 0, screen, open};
}

// What every option of these menus does: its row's push or screen.
void RunPreferenceRow(ApplicationState& app);

EventObject* Communication(ApplicationState& a, int entry, SamplerType samplerType, int medium, int variant) {
  return PreferenceScreens(a.ctx).EditCommunicationSettings(a.ctx, a.current, &a.depth, &a.ports[entry], samplerType,
                                                            medium, variant);
}

// A screen of the form (context, screen, depth, status).
template <EventObject* (*PreferenceCalls::*Screen)(CallContext&, EventObject*, int*, FlowOutcome*)>
EventObject* Status(ApplicationState& a) {
  // The template argument names a member of the table, not a function. The pointer is fetched from
  // the context's table at each call, so a table that replaces the real one is honoured here. Only
  // members with exactly this signature fit; the others below have wrappers that add their extra
  // arguments.
  return (PreferenceScreens(a.ctx).*Screen)(a.ctx, a.current, &a.depth, &a.outcome);
}

// The naming rules of a source family (-1: the common rules) from a menu.
template <int SourceType> EventObject* NamingRules(ApplicationState& a) {
  // Only the source type is set; the other members stay as the type itself initialises them.
  NamingRulesRequest request;
  request.sourceType = SourceType;
  NamingRulesOutcome outcome;
  EventObject* after = PreferenceScreens(a.ctx).EditNamingRules(a.ctx, a.current, &a.depth, request, &outcome);
  // This screen reports through a record of its own, so its status has to be converted after the
  // call returns. Without this line a.outcome would still hold the result of whatever ran before.
  a.outcome = FlowOutcomeOf(outcome.status);
  return after;
}

// The rows use mode 0 for the question about copy, conversion and unload preferences and mode 9
// for the one about playing samples. The mode goes in ahead of the screen, which is why the Status
// template cannot open this entry.
template <int Mode> EventObject* UsePreferences(ApplicationState& a) {
  return PreferenceScreens(a.ctx).AskUsePreferences(a.ctx, Mode, a.current, &a.depth, &a.outcome);
}

// The sampler type travels as its 32-bit number in the template argument and is turned back into a
// SamplerType for the call. Each sampler used thus gets its own function with its own address,
// which is what a row can store.
template <std::int32_t Target> EventObject* CopyMethod(ApplicationState& a) {
  return PreferenceScreens(a.ctx).EditCopyPreferences(a.ctx, a.current, &a.depth, SamplerType{Target}, &a.outcome);
}

// From a menu, for the three Akai media types, failures shown.
template <int Direction> EventObject* NameAssignment(ApplicationState& a) {
  // The 0 says that a menu opened the screen, and the 1 before the status asks for failures to be
  // shown. Direction 0 belongs to the row for copying from a floppy or its image, direction 1 to
  // the row for copying to one.
  return PreferenceScreens(a.ctx).ChooseFileNameAssignment(a.ctx, a.current, &a.depth, 0, Direction, kImageTypeNone, 1,
                                                           &a.outcome);
}

// Mode 0 belongs to the Akai row about an existing floppy image, mode 1 to the EMU row about an
// existing hard-disk image.
template <int Mode> EventObject* OverwriteConfirmation(ApplicationState& a) {
  return PreferenceScreens(a.ctx).ChooseOverwriteConfirmation(a.ctx, a.current, &a.depth, Mode, &a.outcome);
}

// The reset of a group; the groups that reset the port entries get the
// main loop's table.
template <int Group, bool Ports = false> EventObject* Reset(ApplicationState& a) {
  return PreferenceScreens(a.ctx).ResetPreferencesScreen(a.ctx, a.current, &a.depth, Group, Ports ? &a.ports : nullptr,
                                                         &a.outcome);
}

// Mode 0 opens the screen on support for generic extensions, mode 1 the one on incompatible files
// that carry such an extension.
template <int Mode> EventObject* GenericExtensions(ApplicationState& a) {
  return PreferenceScreens(a.ctx).DefineGenericExtensionParameters(a.ctx, a.current, &a.depth, Mode, &a.outcome);
}

// The partition type is fixed at 0 and only the question varies. The question numbers do not
// follow the order of the keys in the menu that uses them.
template <int Question> EventObject* HardDiskAcceptance(ApplicationState& a) {
  return PreferenceScreens(a.ctx).ChooseHardDiskAcceptance(a.ctx, a.current, &a.depth, 0, Question, &a.outcome);
}

// The stored mode, taken into the turn's context at once.
EventObject* CompatibilityModeRow(ApplicationState& a) {
  // The screen gets the address of the global itself, so a choice made there is stored before the
  // call returns.
  EventObject* after = PreferenceScreens(a.ctx).ChooseCompatibilityMode(a.ctx, &CompatibilityMode, a.current, &a.depth,
                                                                        &a.outcome);
  // The context has its own copy of the mode, and the screen was handed the global instead, so the
  // copy has to come after the call. It runs whatever the outcome: if the screen left the global
  // alone, the stored mode is simply copied again.
  a.ctx.compressedMode = CompatibilityMode;
  return after;
}

// The stored preference of the kind, for any target sampler.
template <int Kind> EventObject* KeyboardHalf(ApplicationState& a) {
  // Kind 0 is used by the row on Lower/Upper sounds and kind 1 by the row on Lower/Upper files.
  // The first 0 means that no value is passed in, so the scratch value serves only as a place to
  // write to, and what it held before does not matter to the menu.
  return PreferenceScreens(a.ctx).ChooseKeyboardHalf(a.ctx, a.current, &a.depth, 0, Kind, 0, -1, -1, &a.scratch,
                                                     &a.outcome);
}

// The conversion settings of a target family; the main loop's source kind is 1.
template <std::int32_t Target> EventObject* TargetSettings(ApplicationState& a) {
  // The adapter made by OutcomeAsNumber is a temporary that lives until the end of this full
  // expression, so the int pointer it lends is valid during the whole call. Keeping the result of
  // get() in a variable first would leave a dangling pointer. The function is called directly and
  // not through the calls table, so a replaced table does not affect it.
  return AskConversionSettingsFromMenu(a.ctx, a.current, &a.depth, 1, SamplerType{Target},
                                       OutcomeAsNumber(&a.outcome).get());
}

// The Emulator I's amplification (direction 1) or attenuation (0), for
// converting and playing, with the summary.
template <int Direction> EventObject* Amplification(ApplicationState& a) {
  // The braces fill the request by position, so their order must follow its declaration. The two
  // null pointers mean that the menu takes back nothing but the outcome and the next screen. The
  // amplification row stands in the menu for conversions to the Emulator I, the attenuation row in
  // the one for conversions from it.
  return ChooseSampleAmplification(a.ctx, a.current, &a.depth, {kAmplifyFromMenu, 1, kSamplerEmulatorI, Direction, 1},
                                   nullptr, nullptr, &a.outcome);
}

// The question is the only part that differs between the rows. The other numbers are the same for
// each of them and are matched by position, so inserting a member into the request would shift
// them.
template <int Question> EventObject* FxQuestion(ApplicationState& a) {
  return EditFxConversionPreferences(a.ctx, a.current, &a.depth, {0, Question, -2, 0, -2, 0, -1}, nullptr,
                                     &a.outcome);
}

// The rows pass 9 for sounds from an SP-12, -1 for WAV files and -2 for the other formats.
template <int SourceType> EventObject* SoundAssignment(ApplicationState& a) {
  return ChooseSoundAssignment(a.ctx, a.current, &a.depth, SourceType, 0, &a.outcome);
}

template <int TargetType> EventObject* KeyAssignment(ApplicationState& a) {
  return ChooseKeyAssignment(a.ctx, a.current, &a.depth, TargetType, &a.outcome);
}

// One screen serves three keys, chosen by a named constant: the start and the end key for mappings
// to the SP-12, and the start key for mappings from it.
template <int Which> EventObject* MappingKey(ApplicationState& a) {
  return ChooseMappingKey(a.ctx, a.current, &a.depth, Which, &a.outcome);
}

// The SP-12 model of the stored preference; a failure is shown.
EventObject* Sp12ModelRow(ApplicationState& a) {
  // The screen needs somewhere to put the model, but the menu has no use for it: the variable ends
  // with this function.
  int model = 0;
  // This function returns a result record instead of a screen, so unlike the other rows this one
  // has to work out the screen to continue with.
  const ResultRecord r = ChooseSp12Model(a.ctx, a.current, &a.depth, &model, 0, &a.outcome);
  // The screen was passed by value, so a.current is still the menu. Returning it makes
  // RunPreferenceRow clear the key and draw the menu again.
  if (r.ok()) return a.current;
  // Set after the call so that it overrides whatever outcome the screen wrote before its failure.
  a.outcome = FlowOutcome::Failed;
  // The result screen becomes the current one, so the menu is not redrawn until the user has left
  // the message.
  return ShowResultScreen(a.ctx, r, a.current, 0, &a.depth);
}

// The SP-12's layer pair as stored.
EventObject* Sp12LayersRow(ApplicationState& a) {
  // The choice starts from layers 0 and stereo layer mode 1 and is handed over by address. It is
  // local, so nothing of it is read back here.
  LayerConversionChoice layers{.layers = 0, .stereoLayerMode = 1};
  return ChooseLayerConversion(a.ctx, a.current, &a.depth, kSamplerSp12, &layers, 0, &a.outcome);
}

// A screen of the form (context, screen, depth, proceed) that is no entry of the calls table.
template <EventObject* (*Screen)(CallContext&, EventObject*, int*, FlowOutcome*)>
EventObject* ProceedRow(ApplicationState& a) {
  return Screen(a.ctx, a.current, &a.depth, &a.outcome);
}

// A choice of the form (context, screen, depth, value, use-passed, proceed), the stored value marked.
template <EventObject* (*Screen)(CallContext&, EventObject*, int*, int*, int, FlowOutcome*)>
EventObject* ValueRow(ApplicationState& a) {
  // The 0 tells the screen not to use the value passed in. The scratch value only receives the
  // choice and is shared by several rows, so no row may count on what an earlier one left in it.
  return Screen(a.ctx, a.current, &a.depth, &a.scratch, 0, &a.outcome);
}

// The classes match the media constants below: 0 for the RS422 port, 1 for the MIDI ports, 2 for
// the audio device. The rows write the numbers out, so a change to either has to be made in both.
template <int DeviceClass> EventObject* AlwaysAskRow(ApplicationState& a) {
  return ChooseAlwaysAskDevice(a.ctx, a.current, &a.depth, DeviceClass, &a.outcome);
}

EventObject* NaturalReleaseRow(ApplicationState& a) {
  return ChooseNaturalReleaseMode(a.ctx, a.current, &a.depth, &a.outcome);
}

// The media that Communication passes on. They are arguments for the settings screen, not indexes
// into the port table: entries 0, 1, 3 and 7 are all opened as RS422.
constexpr int kRs422 = 0;
constexpr int kMidi = 1;
constexpr int kAudioDevice = 2;

// These lines carry their own actions and push their targets directly; they do not pass through
// RunPreferenceRow. The menu is also absent from kPreferenceMenus, so PreferenceMenuRows finds no
// rows for it. The lambdas capture nothing, which lets them become plain function pointers inside
// a constant.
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

// The port entries do not follow the order of the keys: keys 1 to 7 open the entries 1, 7, 0, 3,
// 2, 4 and 5. Keys 1 and 2 both pass the Emulator II type over RS422, and only the entry and the
// variant (0 or 1) tell them apart. Entry 6 is missing here because the audio menu opens it. The
// reset passes the port table, since these settings live in it.
constexpr Row kCommunicationPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Manage %s RS422 Communication Preferences", .names = {&MenuNames::emulatorII}},
         "EditCommunicationSettings",
         [](ApplicationState& a) { return Communication(a, 1, kSamplerEmulatorII, kRs422, 0); }),
    Call({.key = '2', .text = "Manage %s RS422 Communication Preferences", .names = {&MenuNames::dpx1}},
         "EditCommunicationSettings",
         [](ApplicationState& a) { return Communication(a, 7, kSamplerEmulatorII, kRs422, 1); }),
    Call({.key = '3', .text = "Manage %s RS422 Communication Preferences", .names = {&MenuNames::emaxI}},
         "EditCommunicationSettings",
         [](ApplicationState& a) { return Communication(a, 0, kSamplerEmaxI, kRs422, 0); }),
    Call({.key = '4', .text = "Manage %s RS422 Communication Preferences", .names = {&MenuNames::emaxII}},
         "EditCommunicationSettings",
         [](ApplicationState& a) { return Communication(a, 3, kSamplerEmaxII, kRs422, 0); }),
    Call({.key = '5', .text = "Manage %s MIDI Communication Preferences", .names = {&MenuNames::emaxI}},
         "EditCommunicationSettings", [](ApplicationState& a) { return Communication(a, 2, kSamplerEmaxI, kMidi, 0); }),
    Call({.key = '6', .text = "Manage %s MIDI Communication Preferences", .names = {&MenuNames::emaxII}},
         "EditCommunicationSettings",
         [](ApplicationState& a) { return Communication(a, 4, kSamplerEmaxII, kMidi, 0); }),
    Call({.key = '7', .text = "Manage %s MIDI Communication Preferences", .names = {&MenuNames::sp12}},
         "EditCommunicationSettings", [](ApplicationState& a) { return Communication(a, 5, kSamplerSp12, kMidi, 0); }),
    Push({.key = '8', .text = "Manage Other RS422 and MIDI Preferences"}, kScreenOtherCommunicationPreferencesMenu),
    Call({.key = '9', .text = "Reset Communication Preferences to Factory Defaults"}, "ResetPreferencesScreen",
         Reset<6, true>),
};

// Keys 1 to 5 lead to further menus and the rest open a screen at once. The reset of group 4 gets
// no port table.
constexpr Row kCopyConversionPreferencesMenuRows[] = {
    Push({.key = '1', .text = "Manage EMU related Copy/Conversion Preferences"},
         kScreenEmuSamplerRelatedCopyConversionPreferencesMenu),
    Push({.key = '2', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::soundfont2}},
         kScreenSoundfont2RelatedCopyConversionPreferencesMenu),
    Push(
        {.key = '3', .text = "Manage EMU and %s shared Copy/Conversion Preferences", .names = {&MenuNames::soundfont2}},
        kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu),
    Push({.key = '4', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::akai}},
         kScreenAkaiS1000RelatedCopyConversionPreferencesMenu),
    Push({.key = '5', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::wav}},
         kScreenWavRelatedCopyConversionPreferencesMenu),
    Call({.key = '6', .text = "Define Operating System (OS) related Copy/Conversion Preferences"}, "EditOsPreferences",
         Status<&PreferenceCalls::EditOsPreferences>),
    Call(
        {.key = '7', .text = "Define %s HD OS specific Copy/Conversion Preferences", .names = {&MenuNames::emulatorII}},
        "ChooseOsCopyConfiguration", Status<&PreferenceCalls::ChooseOsCopyConfiguration>),
    Call({.key = '8', .text = "Reset Copy/Conversion Preferences to Factory Defaults"}, "ResetPreferencesScreen",
         Reset<4>),
};

// The table and direct calls are mixed here: keys 2, 6 and 8 go through the calls table, while
// keys 3 and 4 call their screens directly. A double in the table therefore reaches only the
// former and the reset under key 9.
constexpr Row kLookAndFeelPreferencesMenuRows[] = {
    Push({.key = '1', .text = "Define Size of QORV Screens"}, kScreenScreenSizeAndConsoleModePreferencesMenu),
    Call({.key = '2', .text = "Define Cursor Symbol in Overview Screens"}, "DefineCursorLook",
         Status<&PreferenceCalls::DefineCursorLook>),
    Call({.key = '3', .text = "Define which Available Keys should be displayed in Overview Screens"},
         "ChooseKeyLegendMode", ProceedRow<&ChooseKeyLegendMode>),
    Call({.key = '4', .text = "Define Shortcut Key and Item Selection Ranges in Overview Screens"},
         "ChooseOverviewRanges",
         [](ApplicationState& a) { return ChooseOverviewRanges(a.ctx, a.current, &a.depth, &a.outcome); }),
    Push({.key = '5', .text = "Define Appearance of File and Folder Overview Screens"},
         kScreenFileAndFolderOverviewAppearancePreferencesMenu),
    Call({.key = '6', .text = "Define if User Response Area should be pre-filled with Suggested Response"},
         "DefinePrefillResponse", Status<&PreferenceCalls::DefinePrefillResponse>),
    Push({.key = '7', .text = "Define some Display Formats and Notations"},
         kScreenDisplayFormatAndNotationPreferencesMenu),
    Call({.key = '8', .text = "Define Alternative Bank List Screen View for some Samplers"}, "DefineBankOverviewModes",
         Status<&PreferenceCalls::DefineBankOverviewModes>),
    Call({.key = '9', .text = "Reset Look and Feel Preferences to Factory Defaults"}, "ResetPreferencesScreen",
         Reset<5>),
};

// The two Emax models have separate rows for copying, target settings and naming, each an instance
// of the same template with another sampler type. The compatibility mode under key 1 has its own
// function, because its result must also reach the context.
constexpr Row kEmaxRelatedCopyConversionPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define %s Compatibility Mode for Compressed Samples", .names = {&MenuNames::emaxI}},
         "ChooseCompatibilityMode", CompatibilityModeRow),
    Call({.key = '2',
          .text = "Define %s <--> %s Conversion Method Settings",
          .names = {&MenuNames::emaxI, &MenuNames::emaxII}},
         "EditConversionMethodPreferences", Status<&PreferenceCalls::EditConversionMethodPreferences>),
    Call({.key = '3', .text = "Define %s Copy Method Settings", .names = {&MenuNames::emaxI}}, "EditCopyPreferences",
         CopyMethod<kSamplerEmaxI>),
    Call({.key = '4', .text = "Define %s Copy Method Settings", .names = {&MenuNames::emaxII}}, "EditCopyPreferences",
         CopyMethod<kSamplerEmaxII>),
    Call({.key = '5', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::emaxI}},
         "AskConversionSettingsFromMenu", TargetSettings<kSamplerEmaxI>),
    Call({.key = '6', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::emaxII}},
         "AskConversionSettingsFromMenu", TargetSettings<kSamplerEmaxII>),
    Call({.key = '7',
          .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
          .names = {&MenuNames::emaxI}},
         "EditNamingRules", NamingRules<kSamplerEmaxI>),
    Call({.key = '8',
          .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
          .names = {&MenuNames::emaxII}},
         "EditNamingRules", NamingRules<kSamplerEmaxII>),
};

// The three samplers share the templates, but only the ESI has a row for settings that apply when
// it is the source. Key 9 opens no screen itself: the naming rules are kept for each sampler
// separately, so it pushes a menu with one row for each of the three.
constexpr Row kEmulatorIIIXEsiRelatedCopyConversionPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define %s Copy Method Settings", .names = {&MenuNames::emulatorIII}},
         "EditCopyPreferences", CopyMethod<kSamplerEmulatorIII>),
    Call({.key = '2', .text = "Define %s Copy Method Settings", .names = {&MenuNames::emulatorIIIX}},
         "EditCopyPreferences", CopyMethod<kSamplerEmulatorIIIX>),
    Call({.key = '3', .text = "Define %s Copy Method Settings", .names = {&MenuNames::esi}}, "EditCopyPreferences",
         CopyMethod<kSamplerEsi>),
    Call({.key = '4', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::emulatorIII}},
         "AskConversionSettingsFromMenu", TargetSettings<kSamplerEmulatorIII>),
    Call({.key = '5', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::emulatorIIIX}},
         "AskConversionSettingsFromMenu", TargetSettings<kSamplerEmulatorIIIX>),
    Call({.key = '6', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::esi}},
         "AskConversionSettingsFromMenu", TargetSettings<kSamplerEsi>),
    Call({.key = '7', .text = "Define Conversion Settings for Conversions from %s", .names = {&MenuNames::esi}},
         "AskEsiSourceConversionSettings",
         [](ApplicationState& a) { return AskEsiSourceConversionSettings(a.ctx, a.current, &a.depth, &a.outcome); }),
    Call({.key = '8',
          .text = "Define Bank Naming Rule when Copying/Converting to %s",
          .names = {&MenuNames::eIIIFamily}},
         "ChooseXSuffixNamingRule", Status<&PreferenceCalls::ChooseXSuffixNamingRule>),
    Push({.key = '9',
          .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
          .names = {&MenuNames::eIIIFamily}},
         kScreenEmulatorIIIBankAndFileNamingPreferencesMenu),
};

// The chorus row opens the general target settings for the Emulator II, the same function as the
// "Conversion Settings" rows of other samplers. What the user sees there depends on the sampler
// type, not on the text of this line.
constexpr Row kEmulatorIIRelatedCopyConversionPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define Chorus Handling when Converting to %s", .names = {&MenuNames::emulatorII}},
         "AskConversionSettingsFromMenu", TargetSettings<kSamplerEmulatorII>),
    Call({.key = '2',
          .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
          .names = {&MenuNames::emulatorII}},
         "EditNamingRules", NamingRules<kSamplerEmulatorII>),
    Call({.key = '3',
          .text = "Define Character Set to be used when Copying/Converting to %s",
          .names = {&MenuNames::emulatorII}},
         "EditNameCharsetPreference", Status<&PreferenceCalls::EditNameCharsetPreference>),
};

// Key 4 also uses the general target settings, here for the Emulator I. Keys 1 and 3 have
// counterparts in the menu for the opposite direction: amplification is replaced there by
// attenuation, while the natural release setting is the very same one.
constexpr Row kConversionToEmulatorIPreferencesMenuRows[] = {
    Call({.key = '1',
          .text = "Define Sample Amplification Level when converting to %s",
          .names = {&MenuNames::emulatorI}},
         "ChooseSampleAmplification", Amplification<kAmplification>),
    Call(
        {.key = '2', .text = "Define Voice Conversion Priority for Conversion to %s", .names = {&MenuNames::emulatorI}},
        "ChooseVoicePriority",
        [](ApplicationState& a) { return ChooseVoicePriority(a.ctx, a.current, &a.depth, &a.outcome); }),
    Call({.key = '3', .text = "Enable/Disable %s Natural Release Mode", .names = {&MenuNames::emulatorI}},
         "ChooseNaturalReleaseMode", NaturalReleaseRow),
    Call({.key = '4',
          .text = "Define Lower/Upper & PRI/SEC Handling when converting to %s",
          .names = {&MenuNames::emulatorI}},
         "AskConversionSettingsFromMenu", TargetSettings<kSamplerEmulatorI>),
};

// Keys 3 and 4 open the same screen with kind 0 and kind 1, so they ask about two separate
// choices. The first line fills its place with `emuI` while the others use `emulatorI`; the two
// names come from different members of MenuNames.
constexpr Row kCopyConversionFromEmulatorIPreferencesMenuRows[] = {
    Call({.key = '1',
          .text = "Define Sample Attenuation Factor when converting from or playing %s",
          .names = {&MenuNames::emuI}},
         "ChooseSampleAmplification", Amplification<kAttenuation>),
    Call({.key = '2', .text = "Enable/Disable %s Natural Release Mode", .names = {&MenuNames::emulatorI}},
         "ChooseNaturalReleaseMode", NaturalReleaseRow),
    Call({.key = '3',
          .text = "Define Sound Location when converting from %s Lower/Upper Sounds",
          .names = {&MenuNames::emulatorI}},
         "ChooseKeyboardHalf", KeyboardHalf<0>),
    Call({.key = '4',
          .text = "Define Sound Location when converting from %s Lower/Upper Files",
          .names = {&MenuNames::emulatorI}},
         "ChooseKeyboardHalf", KeyboardHalf<1>),
    Call({.key = '5',
          .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
          .names = {&MenuNames::emulatorI}},
         "EditNamingRules", NamingRules<kSamplerEmulatorI>),
};

// The delimiter screen takes no status, so after key 2 a.outcome is whatever it was before.
constexpr Row kReportAndLogPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define how Copy/Conversion/Unload results will be written to Reports"},
         "DefineReportPreferences", Status<&PreferenceCalls::DefineReportPreferences>),
    Call({.key = '2', .text = "Define Delimiter Character for CSV Reports"}, "EnterCsvDelimiter",
         [](ApplicationState& a) { return EnterCsvDelimiter(a.ctx, a.current, &a.depth); }),
    Call({.key = '3', .text = "Reset Logging and Reporting Preferences to Factory Defaults"}, "ResetPreferencesScreen",
         Reset<7>),
};

constexpr Row kSoundfont2RelatedCopyConversionPreferencesMenuRows[] = {
    // SOUNDFONT2 RELATED COPY/CONVERSION PREFERENCES: linked samples
    // played and extracted both ways, for SoundFont 2.
    Call({.key = '1',
          .text = "Define how %s Samples should be played or extracted to %s Files",
          .names = {&MenuNames::soundfont2, &MenuNames::wav}},
         "ChooseStereoLinkHandling",
         [](ApplicationState& a) {
           // Mode 2 with a null `answer` and `show` 1: the menu asks for the screen to be
           // displayed and takes no answer back. The scratch value receives `shown`, which no row
           // reads.
           return PreferenceScreens(a.ctx).ChooseStereoLinkHandling(a.ctx, a.current, &a.depth, 2, kSamplerSoundFont,
                                                                    nullptr, 1, &a.scratch, &a.outcome);
         }),
    Call({.key = '2', .text = "Define how %s Modulators should be converted", .names = {&MenuNames::soundfont2}},
         "ChooseModulatorConversion",
         [](ApplicationState& a) {
           // The 1 selects the form meant for a menu; other callers of this entry can pass
           // something else.
           return PreferenceScreens(a.ctx).ChooseModulatorConversion(a.ctx, a.current, &a.depth, 1, &a.outcome);
         }),
    // Sample names and exclusive classes: every question, neutral texts.
    Call({.key = '3', .text = "Define how %s Sample Names should look like", .names = {&MenuNames::soundfont2}},
         "ChooseSampleNameFormat",
         [](ApplicationState& a) {
           // Null stands for no list of samplers involved, because from the menu no conversion is
           // running that could supply one.
           return PreferenceScreens(a.ctx).ChooseSampleNameFormat(a.ctx, a.current, &a.depth, 0, nullptr, 1, nullptr,
                                                                  &a.outcome);
         }),
    Call({.key = '4',
          .text = "Define how %s Exclusive Class Generators should be converted",
          .names = {&MenuNames::soundfont2}},
         "ChooseExclusiveClassConversion",
         [](ApplicationState& a) {
           // The 2 is the `questions` argument, which the screen for sample names does not have;
           // apart from it the two calls pass the same values.
           return PreferenceScreens(a.ctx).ChooseExclusiveClassConversion(a.ctx, a.current, &a.depth, 0, 2, nullptr, 1,
                                                                          nullptr, &a.outcome);
         }),
    Call({.key = '5',
          .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
          .names = {&MenuNames::soundfont2}},
         "EditNamingRules", NamingRules<kSamplerSoundFont>),
};

// The number of names must equal the number of %s places in a line, counted with repeats: key 1
// mentions WAV twice and lists it twice, and key 6 fills four places with four names in that
// order.
constexpr Row kWavRelatedCopyConversionPreferencesMenuRows[] = {
    // WAV RELATED COPY/CONVERSION PREFERENCES: the preference mode with
    // the "assignable" prefix, for sampler types some of which have no
    // sample names.
    Call({.key = '1',
          .text = "Define %s File Name format when converting Samples to %s Files",
          .names = {&MenuNames::wav, &MenuNames::wav}},
         "DefineWavFileNameFormat",
         [](ApplicationState& a) {
           // Named members make the request readable and leave the ones not mentioned at their
           // defaults. `formats` is null because the menu wants the preference stored, not a set
           // of formats for a running conversion.
           return PreferenceScreens(a.ctx).DefineWavFileNameFormat(
               a.ctx, a.current, &a.depth, {.mode = 1, .noNames = 1, .show = 1}, nullptr, &a.scratch, &a.outcome);
         }),
    // WAV loops and sample settings in both directions, for any sampler.
    Call({.key = '2',
          .text = "Define if Loop Settings should be converted to/from %s Files",
          .names = {&MenuNames::wav}},
         "EditLoopConversionPreferences",
         [](ApplicationState& a) {
           // kSamplerNone keeps the question general, as no source or target is known when it is
           // opened from the menu.
           return EditLoopConversionPreferences(a.ctx, a.current, &a.depth, 0, 0, kSamplerNone, &a.outcome);
         }),
    Call({.key = '3', .text = "Define which %s Loops should be used", .names = {&MenuNames::wav}},
         "ChooseLoopSelection",
         [](ApplicationState& a) { return ChooseLoopSelection(a.ctx, a.current, &a.depth, 2, 0, &a.outcome); }),
    Call({.key = '4',
          .text = "Define which %s Loop Type should be converted to Sampler Sustain Loops",
          .names = {&MenuNames::wav}},
         "ChooseLoopTypePriority",
         [](ApplicationState& a) { return ChooseLoopTypePriority(a.ctx, a.current, &a.depth, 0, &a.outcome); }),
    Call({.key = '5',
          .text = "Define to which Sampler Loop Type %s Loops should be converted",
          .names = {&MenuNames::wav}},
         "ChooseLoopTypeConversion",
         [](ApplicationState& a) { return ChooseLoopTypeConversion(a.ctx, a.current, &a.depth, 0, &a.outcome); }),
    Call({.key = '6',
          .text = "Define which %s/%s/%s Sample Settings should be converted to %s",
          .names = {&MenuNames::emuII, &MenuNames::sf2, &MenuNames::sp12, &MenuNames::wav}},
         "ChooseSampleSettingsSource",
         [](ApplicationState& a) {
           // Here the general case is kSamplerAny, not kSamplerNone as for the loop settings
           // above. The two functions take different values for it, so they must not be swapped.
           return ChooseSampleSettingsSource(a.ctx, a.current, &a.depth, kSamplerAny, 0, &a.outcome);
         }),
};

// Keys 4 and 5 are one screen in both directions, and key 6 is the confirmation screen with mode
// 0. The row with mode 1, for hard-disk images, stands in the menu for the EMU samplers.
constexpr Row kAkaiS1000RelatedCopyConversionPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define Conversion Settings for Conversions to %s", .names = {&MenuNames::akai}},
         "AskConversionSettingsFromMenu", TargetSettings<kSamplerAkai>),
    // The Akai media types together, from the menu.
    Call({.key = '2',
          .text = "Define %s File Name format when copying from Floppy/Floppy Image",
          .names = {&MenuNames::akai}},
         "ChooseCopiedFileNameFormat",
         [](ApplicationState& a) {
           // Nothing is passed in: `useGiven` is 0 and `value` is null. The image type is
           // kImageTypeAny here, whereas NameAssignment passes kImageTypeNone for its menu call.
           return PreferenceScreens(a.ctx).ChooseCopiedFileNameFormat(a.ctx, a.current, &a.depth, 0, kImageTypeAny, 0,
                                                                      nullptr, &a.outcome);
         }),
    Call({.key = '3',
          .text = "Define Maximum Size of %s File Names on Floppy/Floppy Image",
          .names = {&MenuNames::akai}},
         "ChooseAkaiFileNameSize", Status<&PreferenceCalls::ChooseAkaiFileNameSize>),
    Call({.key = '4', .text = "Define Automation Level when copying from Floppy/Floppy Image"},
         "ChooseFileNameAssignment", NameAssignment<0>),
    Call({.key = '5', .text = "Define Automation Level when copying to Floppy/Floppy Image"},
         "ChooseFileNameAssignment", NameAssignment<1>),
    Call({.key = '6', .text = "Define if Confirmation is required when copying to existing Floppy Image"},
         "ChooseOverwriteConfirmation", OverwriteConfirmation<0>),
};

// Keys 3, 4, 7, 8 and 9 push further menus. Key 9 in particular resets nothing by itself: its menu
// separates the locations from the other file and drive preferences.
constexpr Row kFileDrivePreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define file and drive location preferences"}, "SetDefaultFoldersScreen",
         Status<&PreferenceCalls::SetDefaultFoldersScreen>),
    Call({.key = '2', .text = "Define if these preferences should be updated automatically"},
         "ChooseLocationPreferenceUpdate", ProceedRow<&ChooseLocationPreferenceUpdate>),
    Push({.key = '3', .text = "Define some file extension related settings"}, kScreenFileExtensionPreferencesMenu),
    Push({.key = '4', .text = "Define SCSI2SD related settings"}, kScreenScsi2sdPreferencesMenu),
    Call({.key = '5', .text = "Define what to do if default folders are not found at start-up time"},
         "ChooseFolderResetAtStartup", ProceedRow<&ChooseFolderResetAtStartup>),
    Call({.key = '6', .text = "Define whether USB floppy drives should be ignored or not"}, "ChooseUsbFloppyDrives",
         ProceedRow<&ChooseUsbFloppyDrives>),
    Push({.key = '7', .text = "Manage warning settings for invalid files, folders and disks"},
         kScreenFileAndDiskManagerWarningPreferencesMenu),
    Push({.key = '8', .text = "Manage %s disk and disk image preferences", .names = {&MenuNames::emulatorII}},
         kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu),
    Push({.key = '9', .text = "Reset file and drive related preferences"},
         kScreenResetFileAndDriveRelatedPreferencesMenu),
};

constexpr Row kAutomationWorkflowPreferencesMenuRows[] = {
    // AUTOMATION/WORKFLOW PREFERENCES: the quick definition of the
    // preferred level.
    Call({.key = '1', .text = "Quick Definition of Settings for Automated or Manual Processing"},
         "SelectAutomationLevel",
         [](ApplicationState& a) {
           // The flags and the level are null, so the menu gets back only the state. That state is
           // an int, hence the adapter, whose temporary lasts until the call is over.
           return PreferenceScreens(a.ctx).SelectAutomationLevel(a.ctx, a.current, &a.depth, 0, nullptr, nullptr,
                                                                 OutcomeAsNumber(&a.outcome).get());
         }),
    Push({.key = '2', .text = "Advanced Setup of Automated and Manual Processing"},
         kScreenAdvancedAutomationPreferencesMenu),
};

// Keys 1 and 3 open one screen with two modes, 0 and 9, and so edit two separate preferences. The
// reset of group 3 covers the automation and workflow settings without touching the port table.
constexpr Row kAdvancedAutomationPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define if Copy/Conversion/Unload Preferences should always be asked"},
         "AskUsePreferences", UsePreferences<0>),
    Call({.key = '2', .text = "Define Preferences about automated Copy/Conversion/Unload Processing"},
         "EditAutomationPreferences", Status<&PreferenceCalls::EditAutomationPreferences>),
    Call({.key = '3', .text = "Define if Sample Play Preferences should always be asked"}, "AskUsePreferences",
         UsePreferences<9>),
    Call({.key = '4', .text = "Define Behaviour when ESC is pressed while processing multiple Items"},
         "DefineEscapePreference", Status<&PreferenceCalls::DefineEscapePreference>),
    Call({.key = '5', .text = "Reset Automation/Workflow Preferences to Factory Defaults"}, "ResetPreferencesScreen",
         Reset<3>),
};

// Both rows pass the port table, because resetting everything includes the communication and audio
// entries. Group 9 differs from group 0 in sparing the file and drive locations.
constexpr Row kResetPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Reset All Preferences to Factory Defaults"}, "ResetPreferencesScreen", Reset<0, true>),
    Call({.key = '2', .text = "Reset All Preferences except File/Drive Locations to Factory Defaults"},
         "ResetPreferencesScreen", Reset<9, true>),
};

// Keys 1 and 2 open screens that take no status pointer; only the reset writes a.outcome.
constexpr Row kOtherPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define Undo/Redo Buffer Size for %s-to-Bank Constructions", .names = {&MenuNames::wav}},
         "EnterUndoBufferSize", [](ApplicationState& a) { return EnterUndoBufferSize(a.ctx, a.current, &a.depth); }),
    Call({.key = '2', .text = "Show   WINE Version"}, "ShowWineVersion",
         [](ApplicationState& a) { return PreferenceScreens(a.ctx).ShowWineVersion(a.ctx, a.current, &a.depth); }),
    Call({.key = '3', .text = "Reset  Other Preferences to Factory Default Values"}, "ResetPreferencesScreen",
         Reset<8>),
};

// Group 1 covers the locations and group 2 the remaining file and drive settings. Together they
// are the two halves that the parent menu offers under its key 9.
constexpr Row kResetFileAndDriveRelatedPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Reset File and Drive Location Preferences to Factory Defaults"},
         "ResetPreferencesScreen", Reset<1>),
    Call({.key = '2', .text = "Reset the other File/Drive related Preferences to Factory Defaults"},
         "ResetPreferencesScreen", Reset<2>),
};

constexpr Row kFileAndFolderOverviewAppearancePreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define Appearance of File Names in QORV Overview Screens"},
         "DefineOverviewNamePreferences",
         [](ApplicationState& a) {
           // Mode 0 goes with the file name settings. They are passed by reference into the
           // preference tables, so the screen edits the stored record itself.
           return PreferenceScreens(a.ctx).DefineOverviewNamePreferences(a.ctx, a.current, &a.depth, 0,
                                                                         PrefTables().FileNameDisplay, &a.outcome);
         }),
    Call({.key = '2', .text = "Define Appearance of Folder Names in QORV Overview Screens"},
         "DefineOverviewNamePreferences",
         [](ApplicationState& a) {
           // Mode 1 goes with the folder name settings. Mixing up the mode and the record would
           // edit one kind of name under the other's heading.
           return PreferenceScreens(a.ctx).DefineOverviewNamePreferences(a.ctx, a.current, &a.depth, 1,
                                                                         PrefTables().FolderNameDisplay, &a.outcome);
         }),
    Call({.key = '3', .text = "Define if Current Folder should be shown in File Overview Screens"},
         "ChooseFolderInTitleBar", ValueRow<&ChooseFolderInTitleBar>),
    Call({.key = '4', .text = "Define if Existing Files should be shown when QORV asks for a Target File"},
         "ChooseTargetFileOverview", ValueRow<&ChooseTargetFileOverview>),
};

// This is the middle level of the tree: keys 1 to 5 lead on to one menu for each sampler family.
// Key 6 stays a direct screen because its setting belongs to no single family.
constexpr Row kEmuSamplerRelatedCopyConversionPreferencesMenuRows[] = {
    Push({.key = '1', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::emax}},
         kScreenEmaxRelatedCopyConversionPreferencesMenu),
    Push({.key = '2', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::emulatorI}},
         kScreenEmulatorIRelatedCopyConversionPreferencesMenu),
    Push({.key = '3', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::emulatorII}},
         kScreenEmulatorIIRelatedCopyConversionPreferencesMenu),
    Push(
        {.key = '4', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::emulatorIIIFamily}},
        kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu),
    Push({.key = '5', .text = "Manage %s related Copy/Conversion Preferences", .names = {&MenuNames::sp12}},
         kScreenSp12RelatedCopyConversionPreferencesMenu),
    Call({.key = '6', .text = "Define if Confirmation is required when writing to existing HD Image"},
         "ChooseOverwriteConfirmation", OverwriteConfirmation<1>),
};

constexpr MenuLine kSamplerRelatedCopyConversionPreferencesMenuLines[] = {
    {.key = '1', .text = "Define Copy/Conversion Settings for Copy/Conversions to %s", .names = {&MenuNames::own}},
    {.key = '2', .text = "Define Copy/Conversion Settings for Copy/Conversions from %s", .names = {&MenuNames::own}},
};

constexpr Row kEmulatorIRelatedCopyConversionPreferencesMenuRows[] = {
    Push(kSamplerRelatedCopyConversionPreferencesMenuLines[0], kScreenConversionToEmulatorIPreferencesMenu),
    Push(kSamplerRelatedCopyConversionPreferencesMenuLines[1], kScreenCopyConversionFromEmulatorIPreferencesMenu),
};

// The same two lines as for the Emulator I, with the SP-12's own targets.
constexpr Row kSp12RelatedCopyConversionPreferencesMenuRows[] = {
    Push(kSamplerRelatedCopyConversionPreferencesMenuLines[0], kScreenConversionToSp12PreferencesMenu),
    Push(kSamplerRelatedCopyConversionPreferencesMenuLines[1], kScreenCopyConversionFromSp12PreferencesMenu),
};

// Key 1 pushes a menu of its own for the key and sample mapping. Keys 5 and 6 use named functions
// instead of lambdas, because one has to turn a result record into a screen and the other needs a
// local variable to point at.
constexpr Row kConversionToSp12PreferencesMenuRows[] = {
    Push({.key = '1', .text = "Define Key/Sample Mapping for conversions to %s", .names = {&MenuNames::sp12}},
         kScreenConversionToSp12KeySampleAssignmentPreferencesMenu),
    Call({.key = '2', .text = "Define Output/Filter Assignment for conversions to %s", .names = {&MenuNames::sp12}},
         "ChooseOutputChannelAssignment",
         [](ApplicationState& a) { return ChooseOutputChannelAssignment(a.ctx, a.current, &a.depth, &a.outcome); }),
    Call({.key = '3',
          .text = "Define Tune/Decay Handling for conversions from %s to %s",
          .names = {&MenuNames::wav, &MenuNames::sp12}},
         "ChooseWavSoundTuneDecay",
         [](ApplicationState& a) { return ChooseWavSoundTuneDecay(a.ctx, a.current, &a.depth, 0, &a.outcome); }),
    Call({.key = '4',
          .text = "Define Tune/Decay Handling for conversions from non-%s to %s",
          .names = {&MenuNames::sp12, &MenuNames::sp12}},
         "ChooseSoundTuneDecay",
         [](ApplicationState& a) { return ChooseSoundTuneDecay(a.ctx, a.current, &a.depth, 0, &a.outcome); }),
    Call({.key = '5',
          .text = "Define Target %s Memory Size for conversions to %s",
          .names = {&MenuNames::sp12, &MenuNames::sp12}},
         "ChooseSp12Model", Sp12ModelRow),
    Call(
        {.key = '6', .text = "Define Source PRI/SEC Layer Handling for conversions to %s", .names = {&MenuNames::sp12}},
        "ChooseLayerConversion", Sp12LayersRow),
};

// Key 1 passes source type 9, the same call as key 1 of the mapping menu for conversions to the
// SP-12, so SP-12 to SP-12 is a single setting reachable from both sides. Keys 2 and 3 split the
// targets into the Emulator I (6) and the others (-2), which are stored as separate questions for
// the screen.
constexpr Row kCopyConversionFromSp12PreferencesMenuRows[] = {
    Call({.key = '1',
          .text = "Define Sample/Key Mapping for conversions from %s to %s",
          .names = {&MenuNames::sp12, &MenuNames::sp12}},
         "ChooseSoundAssignment", SoundAssignment<9>),
    Call({.key = '2',
          .text = "Define Sample/Key Mapping for conversions from %s to non-%s",
          .names = {&MenuNames::sp12, &MenuNames::emulatorI}},
         "ChooseKeyAssignment", KeyAssignment<-2>),
    Call({.key = '3',
          .text = "Define Sample/Key Mapping for conversions from %s to %s",
          .names = {&MenuNames::sp12, &MenuNames::emulatorI}},
         "ChooseKeyAssignment", KeyAssignment<6>),
    Call({.key = '4',
          .text = "Define Start Key for Key Mappings from %s to non-%s",
          .names = {&MenuNames::sp12, &MenuNames::emulatorI}},
         "ChooseMappingKey", MappingKey<kSp12TargetStartKey>),
    Call({.key = '5',
          .text = "Define if %s Output Filters and Dynamic Buttons should be converted",
          .names = {&MenuNames::sp12}},
         "ChooseFilterVelocitySettings",
         [](ApplicationState& a) { return ChooseFilterVelocitySettings(a.ctx, a.current, &a.depth, &a.outcome); }),
    Call({.key = '6',
          .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
          .names = {&MenuNames::sp12}},
         "EditNamingRules", NamingRules<kSamplerSp12>),
};

// The first three rows choose the assignment by source: 9 for the SP-12, -1 for WAV files and -2
// for other formats. Keys 4 and 5 set the two ends of the key range by two constants given to the
// same screen.
constexpr Row kConversionToSp12KeySampleAssignmentPreferencesMenuRows[] = {
    Call({.key = '1',
          .text = "Define Key/Sample Mapping for conversions from %s to %s",
          .names = {&MenuNames::sp12, &MenuNames::sp12}},
         "ChooseSoundAssignment", SoundAssignment<9>),
    Call({.key = '2',
          .text = "Define Key/Sample Mapping for conversions from %s to %s",
          .names = {&MenuNames::wav, &MenuNames::sp12}},
         "ChooseSoundAssignment", SoundAssignment<-1>),
    Call({.key = '3',
          .text = "Define Key/Sample Mapping for conversions from other format to %s",
          .names = {&MenuNames::sp12}},
         "ChooseSoundAssignment", SoundAssignment<-2>),
    Call({.key = '4', .text = "Define Start Key for Key Mappings to %s", .names = {&MenuNames::sp12}},
         "ChooseMappingKey", MappingKey<kSp12MappingStartKey>),
    Call({.key = '5', .text = "Define End Key for Key Mappings to %s", .names = {&MenuNames::sp12}}, "ChooseMappingKey",
         MappingKey<kSp12MappingEndKey>),
    Call({.key = '6', .text = "Define Key/Sample Priority for conversions to %s", .names = {&MenuNames::sp12}},
         "ChooseConversionPriority",
         [](ApplicationState& a) { return ChooseConversionPriority(a.ctx, a.current, &a.depth, &a.outcome); }),
};

// The audio device shares the port table with the samplers' connections. That is why key 1 goes
// through Communication, and why the reset of group 10 passes the table although it is no
// communication reset.
constexpr Row kAudioPreferencesMenuRows[] = {
    // AUDIO PREFERENCES: the audio device is port entry 6, of no sampler.
    Call({.key = '1', .text = "Manage Audio Device Preferences"}, "EditCommunicationSettings",
         [](ApplicationState& a) { return Communication(a, 6, kSamplerWav, kAudioDevice, 0); }),
    Call({.key = '2', .text = "Define if Audio Device should always be asked"}, "ChooseAlwaysAskDevice",
         AlwaysAskRow<2>),
    Call({.key = '3', .text = "Define Disk Cache Size for playing Samples from multiple Files"}, "EditAudioCacheSize",
         [](ApplicationState& a) { return PreferenceScreens(a.ctx).EditAudioCacheSize(a.ctx, a.current, &a.depth); }),
    Call({.key = '4', .text = "Define if Audio Player should automatically start"}, "EditPlayerAutoStart",
         [](ApplicationState& a) {
           // Written out as a lambda, but with the same arguments that the Status template would
           // pass.
           return PreferenceScreens(a.ctx).EditPlayerAutoStart(a.ctx, a.current, &a.depth, &a.outcome);
         }),
    Call({.key = '5', .text = "Manage the automated sequential play of multiple Samples/Files"},
         "EditSequentialPlayPreferences",
         [](ApplicationState& a) {
           return PreferenceScreens(a.ctx).EditSequentialPlayPreferences(a.ctx, a.current, &a.depth, &a.outcome);
         }),
    Call({.key = '6', .text = "Reset Audio Preferences to Factory Defaults"}, "ResetPreferencesScreen",
         Reset<10, true>),
};

// Keys 3 and 4 ask about device classes 0 and 1; class 2, the audio device, is in the audio menu.
constexpr Row kOtherCommunicationPreferencesMenuRows[] = {
    // The Emulator II's entry, as stored.
    Call({.key = '1', .text = "Manage %s Sample Unload Preferences", .names = {&MenuNames::emulatorII}},
         "ChooseTruncatedSampleUnload",
         [](ApplicationState& a) {
           // The scratch value is only a place for the answer, and the 0 after it keeps the screen
           // from taking it as an input. Without that 0, a number left behind by another row could
           // count as the preference.
           return ChooseTruncatedSampleUnload(a.ctx, a.current, &a.depth, &a.scratch, 0, kSamplerEmulatorII, 0,
                                              &a.outcome);
         }),
    Call({.key = '2', .text = "Manage RS422 and MIDI Communication Timer Preferences"}, "ChooseTimerResolution",
         ProceedRow<&ChooseTimerResolution>),
    Call({.key = '3', .text = "Define if RS422 COM Port should always be asked"}, "ChooseAlwaysAskDevice",
         AlwaysAskRow<0>),
    Call({.key = '4', .text = "Define if MIDI Ports should always be asked"}, "ChooseAlwaysAskDevice", AlwaysAskRow<1>),
    Call({.key = '5', .text = "Define RS422 Baud Rate Mode (Windows vs POSIX/Wine)"}, "ChooseBaudRateMode",
         ProceedRow<&ChooseBaudRateMode>),
};

// The first three screens hand back a value as well as an outcome and so use ValueRow. The one on
// hard-disk sizes has only the outcome, so it needs ProceedRow; the template must match the
// function's parameters or the row does not compile.
constexpr Row kFileAndDiskManagerWarningPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define if Warnings should be shown when Invalid Files are detected"},
         "ChooseInvalidFileWarnings", ValueRow<&ChooseInvalidFileWarnings>),
    Call({.key = '2', .text = "Define if Warnings should be shown when Unavailable Folders are detected"},
         "ChooseUnavailableFolderWarnings", ValueRow<&ChooseUnavailableFolderWarnings>),
    Call({.key = '3', .text = "Define if Warnings should be shown when Unavailable Drives are detected"},
         "ChooseUnavailableDriveWarnings", ValueRow<&ChooseUnavailableDriveWarnings>),
    Call({.key = '4', .text = "Define if Warnings should be shown when Incorrect HD Sizes are detected"},
         "ChooseHdSizeWarnings", ProceedRow<&ChooseHdSizeWarnings>),
};

// All five screens go through the calls table and have the plain signature, so each row only names
// its member.
constexpr Row kScreenSizeAndConsoleModePreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define Size of QORV Screens"}, "DefineScreenHeight",
         Status<&PreferenceCalls::DefineScreenHeight>),
    Call({.key = '2', .text = "Define if Command Prompt Window Size should automatically be adjusted"},
         "DefineWindowSizing", Status<&PreferenceCalls::DefineWindowSizing>),
    Call({.key = '3', .text = "Define how QORV Screens should be updated and refreshed"}, "DefineScreenUpdateMode",
         Status<&PreferenceCalls::DefineScreenUpdateMode>),
    Call({.key = '4', .text = "Define Command Prompt Window Size Detection Mode"}, "DefineResizeRetryMode",
         Status<&PreferenceCalls::DefineResizeRetryMode>),
    Call({.key = '5', .text = "Define Retrial Limit for Command Prompt Window Resizing"}, "DefineResizeRetryLimit",
         Status<&PreferenceCalls::DefineResizeRetryLimit>),
};

// Keys 2 and 3 share one screen and differ in the mode, 0 or 1.
constexpr Row kFileExtensionPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define the default file extension for some specific file types"},
         "DefineDefaultExtensions", Status<&PreferenceCalls::DefineDefaultExtensions>),
    Call({.key = '2', .text = "Define support for generic extensions for some specific file types"},
         "DefineGenericExtensionParameters", GenericExtensions<0>),
    Call({.key = '3', .text = "Define what to do with incompatible files with a generic file extension"},
         "DefineGenericExtensionParameters", GenericExtensions<1>),
};

// Keys 3 to 6 open one screen with the questions 0, 2, 3 and 1. The numbers identify the questions
// and must stay with their texts when rows are moved; renumbering them to follow the keys would
// show the wrong question.
constexpr Row kScsi2sdPreferencesMenuRows[] = {
    // SCSI2SD PREFERENCES: the profiles defined, of no image type and no
    // profile in use.
    Call({.key = '1', .text = "Define SCSI2SD device configurations"}, "ShowPartitionProfileList",
         [](ApplicationState& a) {
           // The three null pointers stand for the edited profile, the selected id and the changed
           // flag: the menu shows the list for viewing and editing and asks for no selection.
           return PreferenceScreens(a.ctx).ShowPartitionProfileList(
               a.ctx, a.current, &a.depth, {.mode = 0, .imageType = kImageTypeNotChosen}, nullptr, nullptr, nullptr,
               OutcomeAsNumber(&a.outcome).get());
         }),
    Call({.key = '2', .text = "Define SCSI2SD defaults per hard disk and hard disk image type"},
         "ChooseDefaultPartitionProfile",
         [](ApplicationState& a) {
           // Partition type 0, as in HardDiskAcceptance. The status is an int here too and goes
           // through the adapter.
           return PreferenceScreens(a.ctx).ChooseDefaultPartitionProfile(a.ctx, a.current, &a.depth, 0,
                                                                         OutcomeAsNumber(&a.outcome).get());
         }),
    // The SCSI2SD partition type (0) for each question.
    Call({.key = '3', .text = "Overrule the configured rules for minimum number of detected devices"},
         "ChooseHardDiskAcceptance", HardDiskAcceptance<0>),
    Call({.key = '4', .text = "Overrule the configured rules for minimum detected physical device size"},
         "ChooseHardDiskAcceptance", HardDiskAcceptance<2>),
    Call({.key = '5', .text = "Overrule the configured rules for maximum detected logical device size"},
         "ChooseHardDiskAcceptance", HardDiskAcceptance<3>),
    Call({.key = '6', .text = "Define SCSI2SD device identifier to be displayed in QORV"}, "ChooseHardDiskAcceptance",
         HardDiskAcceptance<1>),
};

// The date format is a direct call, the octave notation an entry of the calls table, so only the
// second can be replaced through the context.
constexpr Row kDisplayFormatAndNotationPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define Date Format"}, "ChooseDateFormat",
         [](ApplicationState& a) { return ChooseDateFormat(a.ctx, a.current, &a.depth, &a.outcome); }),
    Call({.key = '2', .text = "Define Pitch/Octave Number Notation (Display Middle C as C3 or as C4 ?)"},
         "DefineOctaveNotation", Status<&PreferenceCalls::DefineOctaveNotation>),
};

constexpr Row kEmulatorIIHardDiskHardDiskImagePreferencesMenuRows[] = {
    // EMULATOR-II HARD DISK/HARD DISK IMAGE PREFERENCES: both lists to view
    // and edit, for no target, nothing chosen beforehand.
    Call({.key = '1', .text = "Define %s Hard Disk/HD Image Physical Formats", .names = {&MenuNames::emulatorII}},
         "ShowPhysicalFormatList",
         [](ApplicationState& a) {
           // No pointer is given for the bank count, the configuration or the selection, so the
           // screen must not expect to hand any of them back. The -1 is the preset format.
           return PreferenceScreens(a.ctx).ShowPhysicalFormatList(a.ctx, a.current, &a.depth, 0, nullptr, -1, nullptr,
                                                                  nullptr, &a.outcome);
         }),
    Call({.key = '2', .text = "Define %s Hard Disk/HD Image Configurations", .names = {&MenuNames::emulatorII}},
         "ShowPhysicalConfigurationList",
         [](ApplicationState& a) {
           // The empty braces make a request with its default members, and null replaces the
           // outcome record, as the menu does not use a chosen configuration.
           return PreferenceScreens(a.ctx).ShowPhysicalConfigurationList(a.ctx, a.current, &a.depth, {}, nullptr,
                                                                         &a.outcome);
         }),
    Call({.key = '3', .text = "Define %s HD Image DREM Specific Handling", .names = {&MenuNames::emulatorII}},
         "ChooseDremCreationOptions",
         [](ApplicationState& a) {
           // Mode 0 is this menu's choice; the extra argument is why the row cannot use Status as
           // its neighbours under keys 4 and 5 do.
           return PreferenceScreens(a.ctx).ChooseDremCreationOptions(a.ctx, a.current, &a.depth, 0, &a.outcome);
         }),
    Call({.key = '4', .text = "Define %s Hard Disk/HD Image Bad Sector Handling", .names = {&MenuNames::emulatorII}},
         "ChooseBadSectorHandling", Status<&PreferenceCalls::ChooseBadSectorHandling>),
    Call({.key = '5',
          .text = "Define %s Hard Disk/HD Image Bad Sector Location Mode",
          .names = {&MenuNames::emulatorII}},
         "ChooseBadSectorLocationMode", Status<&PreferenceCalls::ChooseBadSectorLocationMode>),
    Call({.key = '6',
          .text = "Define %s Hard Disk/HD Image Physical Format Detection Mode",
          .names = {&MenuNames::emulatorII}},
         "ChooseEiiFormatDetection", ProceedRow<&ChooseEiiFormatDetection>),
    Call({.key = '7',
          .text = "Define %s Hard Disk/HD Image Empty Bank Detection Mode",
          .names = {&MenuNames::emulatorII}},
         "ChooseEiiEmptyBankDetection", ProceedRow<&ChooseEiiEmptyBankDetection>),
    Call({.key = '8', .text = "Define %s Floppy Disk Bank Load Speed Mode", .names = {&MenuNames::emulatorII}},
         "ChooseFastLoadMode", Status<&PreferenceCalls::ChooseFastLoadMode>),
};

// The three effects questions are one screen asked with different constants. Key 4 uses
// NamingRules with -1, the common rules, where the menus of the single samplers pass a sampler
// type.
constexpr Row kEmuAndSoundfont2SharedCopyConversionPreferencesMenuRows[] = {
    Call({.key = '1', .text = "Define how to convert from source sampler FX processor settings"},
         "EditFxConversionPreferences", FxQuestion<kFxToVoice>),
    Call({.key = '2', .text = "Define how to convert to target sampler FX processor settings"},
         "EditFxConversionPreferences", FxQuestion<kVoiceToFx>),
    Call({.key = '3', .text = "Define how to convert polyphony/voice channel assignments"},
         "EditFxConversionPreferences", FxQuestion<kFxVoiceChannels>),
    Call({.key = '4', .text = "Define bank/file naming rules for copying/converting sound banks"}, "EditNamingRules",
         NamingRules<-1>),
};

// The end of the path from key 9 of the Emulator III family's menu. The three texts are the same
// except for the name filled in, so name and template argument have to agree in each row.
constexpr Row kEmulatorIIIBankAndFileNamingPreferencesMenuRows[] = {
    Call({.key = '1',
          .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
          .names = {&MenuNames::emulatorIII}},
         "EditNamingRules", NamingRules<kSamplerEmulatorIII>),
    Call({.key = '2',
          .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
          .names = {&MenuNames::emulatorIIIX}},
         "EditNamingRules", NamingRules<kSamplerEmulatorIIIX>),
    Call({.key = '3',
          .text = "Define Bank/File Naming Rules when Copying/Converting from %s",
          .names = {&MenuNames::esi}},
         "EditNamingRules", NamingRules<kSamplerEsi>),
};

// Each menu below Preferences: its event type, number, rows and the name it
// fills into its lines' `own` places.
struct PreferenceMenu {
  // The key of a menu: PreferenceMenuRows compares it with the event type of the current screen,
  // so it must be unique within the table. The first match would hide a second one.
  int type = 0;
  int menuNumber = 0;
  // Only a view of a row array. The arrays are constants at namespace scope, so the view stays
  // valid for the whole run; a temporary array would not do.
  std::span<const Row> rows{};
  MenuName own = nullptr;
};

// The order matters only in that the flat line array and the records are both built by walking
// this table. A new menu needs its row array above and an entry here; the line count, the slices
// and the row lookup then follow by themselves. A menu that is pushed but not listed would have no
// record and no rows.
constexpr PreferenceMenu kPreferenceMenus[] = {
    {kScreenCommunicationPreferencesMenu, -177, kCommunicationPreferencesMenuRows},
    {kScreenCopyConversionPreferencesMenu, -178, kCopyConversionPreferencesMenuRows},
    {kScreenLookAndFeelPreferencesMenu, -194, kLookAndFeelPreferencesMenuRows},
    {kScreenEmaxRelatedCopyConversionPreferencesMenu, -196, kEmaxRelatedCopyConversionPreferencesMenuRows},
    {kScreenEmulatorIRelatedCopyConversionPreferencesMenu,
     -263,
     kEmulatorIRelatedCopyConversionPreferencesMenuRows,
     &MenuNames::emulatorI},
    {kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu,
     -198,
     kEmulatorIIIXEsiRelatedCopyConversionPreferencesMenuRows},
    {kScreenEmulatorIIRelatedCopyConversionPreferencesMenu, -199, kEmulatorIIRelatedCopyConversionPreferencesMenuRows},
    {kScreenConversionToEmulatorIPreferencesMenu, -200, kConversionToEmulatorIPreferencesMenuRows},
    {kScreenCopyConversionFromEmulatorIPreferencesMenu, -201, kCopyConversionFromEmulatorIPreferencesMenuRows},
    {kScreenReportAndLogPreferencesMenu, -202, kReportAndLogPreferencesMenuRows},
    {kScreenSoundfont2RelatedCopyConversionPreferencesMenu, -203, kSoundfont2RelatedCopyConversionPreferencesMenuRows},
    {kScreenWavRelatedCopyConversionPreferencesMenu, -204, kWavRelatedCopyConversionPreferencesMenuRows},
    {kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, -210, kAkaiS1000RelatedCopyConversionPreferencesMenuRows},
    {kScreenFileDrivePreferencesMenu, -214, kFileDrivePreferencesMenuRows},
    {kScreenAutomationWorkflowPreferencesMenu, -215, kAutomationWorkflowPreferencesMenuRows},
    {kScreenAdvancedAutomationPreferencesMenu, -216, kAdvancedAutomationPreferencesMenuRows},
    {kScreenResetPreferencesMenu, -241, kResetPreferencesMenuRows},
    {kScreenOtherPreferencesMenu, -242, kOtherPreferencesMenuRows},
    {kScreenResetFileAndDriveRelatedPreferencesMenu, -243, kResetFileAndDriveRelatedPreferencesMenuRows},
    {kScreenFileAndFolderOverviewAppearancePreferencesMenu, -244, kFileAndFolderOverviewAppearancePreferencesMenuRows},
    {kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, -262, kEmuSamplerRelatedCopyConversionPreferencesMenuRows},
    {kScreenSp12RelatedCopyConversionPreferencesMenu,
     -263,
     kSp12RelatedCopyConversionPreferencesMenuRows,
     &MenuNames::sp12},
    {kScreenConversionToSp12PreferencesMenu, -264, kConversionToSp12PreferencesMenuRows},
    {kScreenCopyConversionFromSp12PreferencesMenu, -265, kCopyConversionFromSp12PreferencesMenuRows},
    {kScreenConversionToSp12KeySampleAssignmentPreferencesMenu,
     -266,
     kConversionToSp12KeySampleAssignmentPreferencesMenuRows},
    {kScreenAudioPreferencesMenu, -270, kAudioPreferencesMenuRows},
    {kScreenOtherCommunicationPreferencesMenu, -271, kOtherCommunicationPreferencesMenuRows},
    {kScreenFileAndDiskManagerWarningPreferencesMenu, -272, kFileAndDiskManagerWarningPreferencesMenuRows},
    {kScreenScreenSizeAndConsoleModePreferencesMenu, -279, kScreenSizeAndConsoleModePreferencesMenuRows},
    {kScreenFileExtensionPreferencesMenu, -306, kFileExtensionPreferencesMenuRows},
    {kScreenScsi2sdPreferencesMenu, -307, kScsi2sdPreferencesMenuRows},
    {kScreenDisplayFormatAndNotationPreferencesMenu, -325, kDisplayFormatAndNotationPreferencesMenuRows},
    {kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, -334, kEmulatorIIHardDiskHardDiskImagePreferencesMenuRows},
    {kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu,
     -346,
     kEmuAndSoundfont2SharedCopyConversionPreferencesMenuRows},
    {kScreenEmulatorIIIBankAndFileNamingPreferencesMenu, -347, kEmulatorIIIBankAndFileNamingPreferencesMenuRows},
};

// The lines of every menu below Preferences, in the order of the menus; each
// runs its row.
constexpr std::size_t kPreferenceLineCount = [] {
  // The size of a std::array must be known at compile time, so the lines are counted in a pass of
  // their own before the array is filled.
  std::size_t count = 0;
  for (const PreferenceMenu& menu : kPreferenceMenus) count += menu.rows.size();
  return count;
}();

constexpr auto kPreferenceMenuLines = [] {
  // Filled completely by the loops below, because the size is the sum of the same row counts. The
  // empty braces are needed all the same: a constant expression may not leave the elements
  // uninitialised in the result.
  std::array<MenuLine, kPreferenceLineCount> lines{};
  std::size_t n = 0;
  for (const PreferenceMenu& menu : kPreferenceMenus)
    for (const Row& row : menu.rows) lines[n++] = WithAction(row.line, RunPreferenceRow);
  return lines;
}();

// The Preferences menu, then the menus below it.
constexpr auto kPreferenceScreens = [] {
  // One more than the number of menus, as the top Preferences menu has a record but no entry in
  // the table.
  std::array<ScreenRecord, 1 + std::size(kPreferenceMenus)> records{};
  // The top menu takes its own lines and must stay at index 0, because the loop below writes from
  // index 1 on.
  records[0] = {.type = kScreenPreferencesMenu, .menuNumber = -155, .lines = kPreferencesMenuLines};
  // Index of the first line of the menu being handled. It starts at 0, where the flat array
  // starts, since the top menu's lines are not part of that array.
  std::size_t first = 0;
  for (std::size_t i = 0; i < std::size(kPreferenceMenus); ++i) {
    // Walks the table in the same order as the code that filled the lines. If the two ever
    // differed, menus would show each other's lines while their keys still ran the rows of their
    // own type.
    const PreferenceMenu& menu = kPreferenceMenus[i];
    // The slice starts at `first` and is as long as the menu's rows: for the second menu, `first`
    // is 9 and the length 8. The shift by one leaves the top menu in place. The record holds a
    // view into kPreferenceMenuLines, which as a namespace-scope constant outlives it.
    records[i + 1] = {.type = menu.type,
                      .menuNumber = menu.menuNumber,
                      .lines = std::span<const MenuLine>(kPreferenceMenuLines).subspan(first, menu.rows.size()),
                      .own = menu.own};
    // Moves on only after the record has taken its slice; after the last menu `first` equals
    // kPreferenceLineCount.
    first += menu.rows.size();
  }
  return records;
}();

} // namespace

// The view refers to a constant that exists for the whole run, so the caller may keep it. Nothing
// is built at the time of the call.
std::span<const ScreenRecord> PreferenceScreenRecords() { return kPreferenceScreens; }

// A linear search by event type that hands out the rows themselves, so pointers to rows taken from
// the result stay valid as well.
std::span<const PreferenceMenuRow> PreferenceMenuRows(int menu) {
  for (const PreferenceMenu& m : kPreferenceMenus)
    if (m.type == menu) return m.rows;
  // An unknown type gives an empty span rather than an error. Loops over it do nothing, and
  // IsPreferenceMenu relies on it to answer false.
  return {};
}

namespace {

void ShowFunctionNotAvailable(ApplicationState& app, const char* name) {
  ResultRecord r;
  NotAvailableYet(r, name);
  app.ShowNotAvailable(r);
}

// The common action of every line below the top menu. It takes no argument for the line, so the
// screen's type and key are all it has to identify the row. Three endings are possible: a further
// menu is pushed, a screen is opened and its result becomes current, or a message says that the
// function is not available.
void RunPreferenceRow(ApplicationState& app) {
  // Kept from before the call, because opening a screen replaces app.current and the code at the
  // end must be able to tell whether it is still the same menu.
  EventObject* const menu = app.current;
  // Also read before the call, so that the key left afterwards can be compared with the one that
  // chose the option.
  const int key = menu->key;
  // The search runs to the end of the rows, so the last match would win, whereas
  // FindPreferenceMenuRow returns the first. Both find the same row as long as a key occurs once
  // in a menu, which holds for the arrays above.
  const PreferenceMenuRow* row = nullptr;
  for (const PreferenceMenuRow& r : PreferenceMenuRows(menu->type))
    if (r.line.key == key) row = &r;
  // No row for the key: the screen, the key and the outcome stay as they were.
  if (row == nullptr) return;
  if (row->push != 0) {
    app.PushScreen(row->push);
    return;
  }
  // Catches a row that has neither a target nor a function; calling through the null pointer would
  // crash. The message uses neutral words because such a row need not have a name.
  if (row->open == nullptr) {
    ShowFunctionNotAvailable(app, "This function");
    return;
  }
  const std::string name = row->screen != nullptr ? row->screen : "This function";
  const std::uint64_t mark = StandInMark();
  // The screen returned becomes current at once, also when it is the menu itself. The outcome, by
  // contrast, was written by the row's function and only if its screen has a status.
  app.current = row->open(app);
  // Starts as false so that it has a defined value whatever the check below does with it.
  bool shown = false;
  if (StandInAnsweredSince(mark, name, &shown) && !shown) {
    // A stand-in that showed nothing: the option must not end as if its
    // screen had run.
    ShowFunctionNotAvailable(app, name.c_str());
  } else if (app.current == menu && menu->key == key) {
    // A screen that pushed nothing left the key: draw the menu again.
    app.ClearKey();
  }
}

} // namespace

} // namespace qorv
