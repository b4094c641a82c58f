/*
 * Describes preferences as table rows with limits, default, reset group, kind and validation rule,
 * and reads, checks and resets the shared Prefs() record through those rows. Lookups by name or
 * member pointer lead to a row, and the member pointer in the row leads to the value. Validation
 * goes from a row to its rule, which may repair several related fields at once. Row order matters
 * there, as a joint rule runs at its first stored row. The accessors at the end serve single
 * preferences, some with range checks of their own.
 */
#include "prefs/preference_catalogue.h"

#include <array>
#include <cstddef>

#include "prefs/run_environment.h"

namespace qorv {
namespace {

// One row for an int preference. The name serves both as text and as member pointer, so the two
// can't drift apart; the char pointer stays null, which is how the accessors tell the two sorts of
// row apart. The numbers run low, high, default: AudioCacheSize has 0, 1024, 128.
#define PREF(name, lo, hi, def, group, kind, rule)                                            \
  PreferenceInfo {                                                                             \
    #name, &Preferences::name, nullptr, lo, hi, def, kPrefGroup##group, PreferenceKind::kind, \
        PreferenceRule::rule                                                                   \
  }
// The same row for a char preference, with the int pointer null instead. Limits and default are
// still ints, so the Range rule works on both sorts.
#define PREF_CHAR(name, lo, hi, def, group, kind, rule)                                       \
  PreferenceInfo {                                                                             \
    #name, nullptr, &Preferences::name, lo, hi, def, kPrefGroup##group, PreferenceKind::kind, \
        PreferenceRule::rule                                                                   \
  }

// In declaration order of Preferences.
const auto kCatalogue = std::to_array<PreferenceInfo>({
  PREF(AllowUsbFloppyDrives, 0, 1, 0, FileDrive, Stored, Range),
  PREF(ResetUnavailableFolders, 0, 1, 0, FileDrive, Stored, Range),
  PREF(WarnUnavailableFolders, 0, 1, 0, FileDrive, Stored, Range),
  PREF(WarnUnavailableDrives, 0, 1, 1, FileDrive, Stored, Range),
  PREF(InvalidFileWarnings, 0, 2, 2, FileDrive, Stored, Range),
  PREF(InconsistentSizeWarnings, 0, 2, 1, FileDrive, Stored, Range),
  PREF(UpdateLocationPrefs, 0, 1, 1, FileDrive, Stored, Range),
  PREF(FormattedDisksShared, 0, 1, 1, FileDrive, Stored, Range),
  PREF(GeneratedDisksShared, 0, 1, 0, FileDrive, Stored, Range),
  PREF(FastLoadMode, 0, 2, 1, FileDrive, Stored, Range),
  PREF(FastLoadCopyRule, 0, 1, 0, FileDrive, Stored, Range),
  PREF(BadSectorLocationMode, 0, 1, 0, FileDrive, Stored, Range),
  PREF(AddExtraCylinder, 0, 1, 1, FileDrive, Stored, Range),
  PREF(GenerateDremFile, 0, 1, 1, FileDrive, Stored, Range),
  PREF(UseSourceOsConfig, 0, 1, 1, FileDrive, Stored, Range),
  PREF(AskPhysicalConfig, 0, 1, 1, FileDrive, Stored, Range),
  PREF(DefaultPhysicalConfig, 0, 6, 0, FileDrive, Stored, Range),
  PREF(PhysicalConfigSlotA, 0, 6, 0, FileDrive, Stored, Range),
  PREF(PhysicalConfigSlotB, 0, 6, 1, FileDrive, Stored, Range),
  PREF(PhysicalConfigCount, 0, 9, 1, FileDrive, Stored, Range),
  PREF(PhysicalConfigOption1, 0, 1, 1, FileDrive, RunOnly, Range),
  PREF(PhysicalConfigOption2, 0, 1, 0, FileDrive, Stored, Range),
  PREF(PhysicalConfigOption3, 0, 1, 1, FileDrive, Stored, Range),
  PREF(PhysicalConfigOption4, 0, 1, 1, FileDrive, Stored, Range),
  PREF(PhysicalConfigOption5, 0, 1, 1, FileDrive, Stored, Range),
  PREF(DefaultPhysicalFormatA, 0, 5, 5, FileDrive, Stored, Range),
  PREF(DefaultPhysicalFormatB, 0, 5, 4, FileDrive, Stored, Range),
  PREF(DefaultPhysicalFormatC, 0, 5, 4, FileDrive, Stored, Range),
  PREF(EiiGeometrySource, 0, 3, 0, FileDrive, Stored, Range),
  PREF(EiiGeometryMethod, 0, 1, 0, FileDrive, Stored, Range),
  PREF(EiiGeometryFallback, 0, 1, 1, FileDrive, Stored, Range),
  PREF(EmptyBankDetectionMode, 0, 3, 0, FileDrive, Stored, Range),
  PREF(EmptyBankDetectionB, 0, 2, 0, FileDrive, Stored, Range), // two bits in the file, stored + 1
  PREF(FormatErrorListSource, 0, 1, 1, FileDrive, RunOnly, Range),
  PREF(FormattedSizeMode, 0, 1, 0, FileDrive, Fixed, Range),
  PREF(FormattedSizeModeB, 0, 2, 0, FileDrive, RunOnly, Range),
  PREF(ReservedFlagC, 0, 1, 1, FileDrive, Stored, Range),
  PREF(AutomationLevel, 0, 2, 1, Automation, Stored, Range),
  PREF(AskAutomationLevel, 0, 1, 1, Automation, Stored, Range),
  PREF(AutomaticProcessingFlags, 0, 7, 0, Automation, Stored, Range),
  PREF(AutomationDefined, 1, 1, 1, Automation, Stored, Range),
  PREF(ReviewCopyConversion, 0, 1, 1, Automation, Stored, Range),
  PREF(ReviewAutomation, 0, 1, 1, Automation, Stored, Range),
  PREF(ReviewOs, 0, 1, 1, Automation, Stored, Range),
  PREF(ShowUsePreferencesScreen, 0, 1, 1, Automation, Stored, Range),
  PREF(ReviewPlayAutomation, 0, 1, 0, Automation, Stored, Range),
  PREF(ShowUsePreferencesOnPlay, 0, 1, 0, Automation, Stored, Range),
  PREF(ReviewPlayConversion, 0, 1, 0, Automation, Stored, Range),
  PREF(TargetTypeChoiceA, 0, 1, 0, Automation, Stored, Range),
  PREF(TargetTypeChoiceB, 0, 1, 0, Automation, Stored, Range),
  PREF(TargetTypeChoiceC, 0, 1, 0, Automation, Stored, Range),
  PREF(EscapeWithPendingRequests, 0, 2, 1, Automation, Stored, Range),
  PREF(FxToVoiceConversion, 0, 1, 1, Conversion, Stored, Range),
  PREF(VoiceToFxConversion, 0, 1, 1, Conversion, Stored, Range),
  PREF(VoiceChannelRangeMode, 0, 2, 0, Conversion, Stored, Range),
  PREF(MonoChannelExpansion, 0, 1, 0, None, Stored, Range),
  PREF(SubmixChannelMode, 0, 2, 2, Conversion, Stored, Range),
  PREF(ChorusFxConversion, 0, 1, 1, Conversion, Stored, Range),
  PREF(NonLowpassCutoffMode, 0, 2, 2, Conversion, Stored, Range),
  PREF(AssumedSourceVoices, 0, 1, 0, Conversion, Stored, Range),
  PREF(AssumedTargetVoices, 0, 1, 0, Conversion, Stored, Range),
  PREF(AssumeTurboOption, 0, 1, 1, Conversion, Stored, Range),
  PREF(LayerSelectionA, 0, 3, 0, Conversion, Stored, LayersA),
  PREF(StereoLayerToMonoA, 0, 1, 1, Conversion, Stored, LayersA),
  PREF(LayerSelectionB, 0, 3, 0, Conversion, Stored, LayersB),
  PREF(StereoLayerToMonoB, 0, 1, 1, Conversion, Stored, LayersB),
  PREF(VoiceSelectionPrimary, 0, 1, 0, Conversion, Stored, VoiceSelection),
  PREF(VoiceSelectionSecondary, 0, 2, 0, Conversion, Stored, VoiceSelection),
  PREF(SampleReplication, 0, 1, 0, Conversion, Stored, VoiceSelection),
  PREF(NaturalReleaseConversion, 0, 1, 0, Conversion, Stored, VoiceSelection),
  PREF(SoundAssignmentMode, 0, 9, 3, Conversion, Stored, Range),
  PREF(KeyAreaAssignment, 0, 5, 3, Conversion, Stored, Range),
  PREF(SoundAssignmentB, 0, 15, 6, Conversion, Stored, Range),
  PREF(SoundAssignmentStart, 0, 2, 0, None, Stored, Range),
  PREF(SoundRangeLowKey, 0, 87, 15, Conversion, Stored, KeyRange),
  PREF(SoundRangeHighKey, 0, 87, 87, Conversion, Stored, KeyRange),
  PREF(KeyAssignmentFirstKey, 0, 87, 15, Conversion, Stored, KeyRange),
  PREF(KeyAssignmentMode, 0, 8, 3, Conversion, Stored, Range),
  PREF(KeyAssignmentStart, 0, 14, 4, Conversion, Stored, Range),
  PREF(KeyboardHalfChoice, 0, 3, 0, Conversion, Stored, KeyboardHalves),
  PREF(KeyboardHalfChoiceFiles, 0, 1, 0, Conversion, Stored, KeyboardHalves),
  PREF(ConversionPriority, 0, 3, 3, Conversion, Stored, Range),
  PREF(OutputChannelAssignment, 0, 2, 1, Conversion, Stored, Range),
  PREF(EmulateOutputFilters, 0, 1, 1, Conversion, Stored, Range),
  PREF(VelocityToVolume, 0, 1, 1, Conversion, Stored, Range),
  PREF(WavTuneOrDecay, 0, 2, 0, Conversion, Stored, Range),
  PREF(SoundTuneOrDecay, 0, 3, 3, Conversion, Stored, Range),
  PREF(DecaySource, 0, 4, 1, Conversion, Stored, Range),
  PREF(DecayFromWav, 0, 1, 1, Conversion, Stored, Range),
  PREF(DefaultDecay, 0, 31, 16, Conversion, Stored, Range),
  PREF(LoopTypeTarget, 0, 1, 0, Conversion, Stored, Range),
  PREF(LoopTypePriority, 0, 5, 0, Conversion, Stored, Range),
  PREF(ConvertLoopsTo, 0, 1, 1, Conversion, Stored, Range),
  PREF(ConvertLoopsFrom, 0, 1, 1, Conversion, Stored, Range),
  PREF(SampleSettingsSource, 0, 4, 1, Conversion, Stored, Range),
  PREF(SampleNameRule, 0, 6, 0, Conversion, Stored, Range),
  PREF(SampleNameRuleScope, 0, 1, 1, Conversion, Stored, Range),
  PREF(ExclusiveClassFromSource, 0, 3, 3, Conversion, Stored, Range),
  PREF(ExclusiveClassToTarget, 0, 3, 3, Conversion, Stored, Range),
  PREF(DefaultModulatorConversion, 0, 2, 2, Conversion, Stored, Range),
  PREF(ExplicitModulatorConversion, 0, 1, 0, Conversion, Stored, Range),
  PREF(NameCharset, 0, 1, 0, Conversion, Stored, Range),
  PREF(XSuffixNamingRule, 0, 2, 1, Conversion, Stored, XSuffix),
  PREF(AkaiNameLength, 0, 1, 1, Conversion, Stored, Range),
  PREF(ConfirmOverwrite, 0, 1, 0, Conversion, Stored, Range),
  PREF(ConfirmDelete, 0, 1, 0, Conversion, Stored, Range),
  PREF(FileNameAssignment, 0, 1, 0, Conversion, Stored, Range),
  PREF(FileNameAssignmentB, 0, 1, 0, Conversion, Stored, Range),
  PREF(FileNameAssignmentC, 0, 1, 1, Conversion, Stored, Range),
  PREF(FileNameAssignmentD, 0, 1, 1, Conversion, Stored, Range),
  PREF(CopiedNameFormat, 0, 1, 1, Conversion, Stored, Range),
  PREF(CopiedNameFormatB, 0, 1, 1, Conversion, Stored, Range),
  PREF(ExtractNameRuleNumbered, 0, 6, 2, Conversion, Stored, ExtractNames),
  PREF(ExtractNameRuleNamed, 0, 2, 2, Conversion, Stored, ExtractNames),
  PREF(ExtractNameRuleAll, 0, 1, 1, Conversion, Stored, Range),
  PREF(ExtractNameOption, 0, 1, 1, Conversion, Stored, Range),
  PREF(OsReuseSource, 0, 1, 1, Conversion, Stored, OsSource),
  PREF(OsFromFolder, 0, 1, 0, Conversion, Stored, OsSource),
  PREF(OsOnTargetDisks, 0, 3, 2, Conversion, Stored, OsSource),
  PREF(OsOnTargetFilesAuto, 0, 1, 0, Conversion, Stored, OsSource),
  PREF(OsOnTargetFiles, 0, 3, 1, Conversion, Stored, OsFiles),
  PREF(OsOnTargetFilesManual, 0, 3, 1, Conversion, Stored, OsFiles),
  PREF(EmuIHalfGenerationMode, 1, 2, 1, Conversion, Stored, Range),
  PREF(ConversionMethod, 0, 1, 0, Conversion, Stored, Range),
  PREF(StereoVoiceHandling, 0, 1, 0, Conversion, Stored, Range),
  PREF(EiiixMemorySwitch, 0, 1, 0, Conversion, RunOnly, Range),
  PREF(ReservedFlagA, 0, 1, 1, Conversion, Stored, Range),
  PREF(ReservedFlagB, 0, 1, 1, Conversion, Stored, Range),
  PREF(ScreenLineCount, 25, 96, 25, LookAndFeel, Stored, Range),
  PREF(ConsoleSizingMode, 0, 2, 1, LookAndFeel, Stored, Range),
  PREF(ConsoleResizeRetry, 0, 2, 2, LookAndFeel, Stored, Range),
  PREF(ConsoleResizeAttempts, 0, 9, 3, LookAndFeel, Stored, Range),
  PREF(PositionalScreenUpdate, 0, 1, 1, LookAndFeel, Stored, Range),
  PREF(CursorStyle, 0, 4, 0, LookAndFeel, Stored, Cursor),
  PREF(LegendKeyMode, 0, 1, 0, LookAndFeel, Stored, Range),
  PREF(SelectAcrossScreens, 0, 1, 0, LookAndFeel, Stored, Range),
  PREF(ShortcutsAcrossScreens, 0, 1, 0, LookAndFeel, Stored, Range),
  PREF(FolderInTitleBar, 0, 1, 1, LookAndFeel, Stored, Range),
  PREF(ShowExistingFilesOverview, 0, 1, 1, LookAndFeel, Stored, Range),
  PREF(PrefillResponse, 0, 1, 1, LookAndFeel, Stored, Range),
  PREF(EditOverwriteMode, 0, 1, 0, LookAndFeel, Stored, Range),
  PREF(NoteOctaveConvention, 0, 1, 1, LookAndFeel, Stored, Range),
  PREF(DateFormat, 0, 3, 0, LookAndFeel, Stored, Range),
  PREF(PosixBaudRates, 0, 2, 2, Communication, Stored, Range),
  PREF(DelayTimerResolution, 0, 4, 2, Communication, Stored, Timers),
  PREF(TimeoutTimerResolution, 0, 1, 1, Communication, Stored, Timers),
  PREF(FullCopyReport, 0, 1, 1, Logging, Stored, Reports),
  PREF(PerConversionReport, 0, 1, 1, Logging, Stored, Reports),
  PREF(UnloadReport, 0, 1, 1, Logging, Stored, Reports),
  PREF_CHAR(CsvDelimiter, 32, 126, ',', Logging, Stored, Range),
  PREF(UndoBufferSize, 0, 99, 10, Undo, Stored, UndoClamp),
  PREF(AudioVolumeLeft, 0, 65535, 32768, Audio, Stored, Volumes),
  PREF(AudioVolumeRight, 0, 65535, 32768, Audio, Stored, Volumes),
  PREF(PlayNextSample, 0, 2, 1, Audio, Stored, PlayNext),
  PREF(PlayNextBank, 0, 1, 1, Audio, Stored, PlayNext),
  PREF(SequentialPlayDisable, 0, 4, 1, Audio, Stored, Range),
  PREF(AutoStartPlayer, 0, 1, 1, Audio, Stored, Range),
  PREF(AudioCacheSize, 0, 1024, 128, Audio, Stored, Range),
  PREF(EditHistorySize, 20, 20, 20, All, Fixed, Range),
  PREF(CursorStyleInitialised, 0, 1, 0, All, Stored, Cursor),
  PREF(EiiHardDiskParamA, 4, 6, 5, All, Fixed, Range),
  PREF(EiiHardDiskParamB, 4, 6, 4, All, Fixed, Range),
  PREF(EiiHardDiskParamC, 0, 1, 1, All, Fixed, Range),
  PREF(EiiHardDiskParamD, 0, 1, 0, All, Fixed, Range),
  PREF(EiiHardDiskParamE, 0, 0, 0, All, Fixed, Range),
  PREF(EiiHardDiskParamF, 4, 6, 4, All, Fixed, Range),
  PREF(EiiHdConstant1, 23, 23, 23, All, Fixed, Range),
  PREF(EiiHdConstant2, 46, 46, 46, All, Fixed, Range),
  PREF(EiiHdConstant3, 0, 0, 0, All, Fixed, Range),
  PREF(EiiHdConstant4, 5, 5, 5, All, Fixed, Range),
  PREF(EiiHdConstant5, 5, 5, 5, All, Fixed, Range),
  PREF(OverviewReturnRequest, 0, 6, 0, None, RunOnly, Range),
  PREF(ProgramVersion, 31101, kProgramVersion, kProgramVersion, None, Fixed, Range),
});

#undef PREF
#undef PREF_CHAR

// Only for fields that have a row: FindPreference gives null for others, and the result is
// dereferenced at once.
const PreferenceInfo& Info(int Preferences::*field) { return *FindPreference(field); }

bool WithinLimits(const PreferenceInfo& info, int value) {
  return value >= info.minimum && value <= info.maximum;
}

// The overload for the joint rules, which name their fields by member pointer and need the current
// value from Prefs().
bool WithinLimits(int Preferences::*field) {
  const PreferenceInfo& info = Info(field);
  return WithinLimits(info, GetPreferenceValue(info));
}

// One value checked alone: the default when outside its range.
void CheckAlone(CallContext& ctx, int Preferences::*field) {
  if (!WithinLimits(field)) ResetPreference(ctx, Info(field));
}

// Several values checked together: when any fails, all get their defaults.
template <std::size_t N>
void CheckTogether(CallContext& ctx, const std::array<int Preferences::*, N>& fields) {
  // The verdict over all the fields must be known before the first reset. Volumes of 70000 and 100
  // both become 32768, because the left one is over 65535.
  bool ok = true;
  for (auto f : fields) ok = ok && WithinLimits(f);
  if (!ok)
    for (auto f : fields) ResetPreference(ctx, Info(f));
}

// Repairs the live record in place and reports nothing. A rule over several fields doesn't look at
// which of its rows it was called with, so checking one of them can change the others.
void RunRule(CallContext& ctx, const PreferenceInfo& info) {
  Preferences& p = Prefs();
  switch (info.rule) {
  case PreferenceRule::Range:
    if (!WithinLimits(info, GetPreferenceValue(info))) ResetPreference(ctx, info);
    break;
  // Clamps where the other rules fall back to a default: 150 becomes 99 and -5 becomes 0, while
  // the two markers give 10. The markers must be tested before the limits, or 255 would end up as
  // 99 and -1 as 0.
  case PreferenceRule::UndoClamp: {
    int& v = p.UndoBufferSize;
    // -1 and 255 are what an unset or erased byte reads as.
    if (v == -1 || v == 255) v = info.defaultValue;
    else if (v < info.minimum) v = info.minimum;
    else if (v > info.maximum) v = info.maximum;
    break;
  }
  case PreferenceRule::XSuffix:
    // Mode 0 asks whether the value is allowed and mode 1 gives the default. Both come from
    // AccessXSuffixNamingRule and not from the catalogue row, so a change to one must be made in
    // the other.
    if (!AccessXSuffixNamingRule(ctx, 0, p.XSuffixNamingRule))
      p.XSuffixNamingRule = AccessXSuffixNamingRule(ctx, 1, 0);
    break;
  case PreferenceRule::LayersA:
    // The two fields are repaired independently: a bad layer selection leaves a valid stereo
    // setting as it is.
    CheckAlone(ctx, &Preferences::LayerSelectionA);
    CheckAlone(ctx, &Preferences::StereoLayerToMonoA);
    break;
  case PreferenceRule::LayersB:
    CheckAlone(ctx, &Preferences::LayerSelectionB);
    CheckAlone(ctx, &Preferences::StereoLayerToMonoB);
    break;
  case PreferenceRule::VoiceSelection:
    // One value out of range resets all four, so a VoiceSelectionSecondary of 3 also turns a valid
    // SampleReplication of 1 back to 0.
    CheckTogether(ctx, std::to_array({&Preferences::VoiceSelectionPrimary,
                                      &Preferences::VoiceSelectionSecondary,
                                      &Preferences::SampleReplication,
                                      &Preferences::NaturalReleaseConversion}));
    break;
  case PreferenceRule::KeyRange:
    CheckAlone(ctx, &Preferences::KeyAssignmentFirstKey);
    // The low key is repaired first; a crossed range then keeps the low key
    // and gives up the high one.
    if (!WithinLimits(&Preferences::SoundRangeLowKey)) ResetPreference(ctx, Info(&Preferences::SoundRangeLowKey));
    // Low 60 with high 40 becomes 60 to 87. The default high key 87 is also the largest low key
    // allowed, so the range can't be crossed after this reset; a lower default would break that.
    if (!WithinLimits(&Preferences::SoundRangeHighKey) || p.SoundRangeHighKey < p.SoundRangeLowKey)
      ResetPreference(ctx, Info(&Preferences::SoundRangeHighKey));
    break;
  case PreferenceRule::KeyboardHalves:
    CheckAlone(ctx, &Preferences::KeyboardHalfChoice);
    CheckAlone(ctx, &Preferences::KeyboardHalfChoiceFiles);
    break;
  case PreferenceRule::ExtractNames:
    CheckAlone(ctx, &Preferences::ExtractNameRuleNumbered);
    CheckAlone(ctx, &Preferences::ExtractNameRuleNamed);
    break;
  case PreferenceRule::OsSource:
    CheckAlone(ctx, &Preferences::OsReuseSource);
    CheckAlone(ctx, &Preferences::OsFromFolder);
    CheckAlone(ctx, &Preferences::OsOnTargetDisks);
    CheckAlone(ctx, &Preferences::OsOnTargetFilesAuto);
    break;
  case PreferenceRule::OsFiles:
    CheckAlone(ctx, &Preferences::OsOnTargetFiles);
    CheckAlone(ctx, &Preferences::OsOnTargetFilesManual);
    break;
  case PreferenceRule::Cursor:
    // The mark first: a damaged mark must not keep a style.
    CheckAlone(ctx, &Preferences::CursorStyleInitialised);
    // A style is kept only when it is in range and the mark is 1. A damaged mark of 7 has just
    // become 0, so it brings the style back to its default too.
    if (!WithinLimits(&Preferences::CursorStyle) || p.CursorStyleInitialised == 0)
      ResetPreference(ctx, Info(&Preferences::CursorStyle));
    break;
  case PreferenceRule::Timers:
    CheckAlone(ctx, &Preferences::DelayTimerResolution);
    CheckAlone(ctx, &Preferences::TimeoutTimerResolution);
    break;
  case PreferenceRule::Reports:
    // A bad value in one report flag turns all three back on, their default being 1.
    CheckTogether(ctx, std::to_array({&Preferences::FullCopyReport, &Preferences::PerConversionReport,
                                      &Preferences::UnloadReport}));
    break;
  case PreferenceRule::Volumes:
    CheckTogether(ctx, std::to_array({&Preferences::AudioVolumeLeft, &Preferences::AudioVolumeRight}));
    break;
  case PreferenceRule::PlayNext:
    // The bank flag first, so the repair below sees its final value.
    CheckAlone(ctx, &Preferences::PlayNextBank);
    // Sample 0 with bank 1 ends as sample 2 with bank 1. A sample value of 7 gets its default 1
    // here first, which the repair below then leaves alone.
    CheckAlone(ctx, &Preferences::PlayNextSample);
    // Playing the next bank needs the next sample played within each bank.
    if (p.PlayNextSample == 0 && p.PlayNextBank == 1) p.PlayNextSample = 2;
    break;
  }
}

// Tells whether a reset of the given group covers a row of fieldGroup. Rows in no group must be
// turned away before the test for all groups: that is why OverviewReturnRequest and ProgramVersion
// keep their values even when everything is reset.
bool ResetByGroup(int fieldGroup, int group) {
  if (fieldGroup == kPrefGroupNone) return false;
  if (group == kPrefGroupAll) return true;
  // Rows of kPrefGroupAll, such as EiiHdConstant1, are reset with everything or not at all: this
  // branch and the one below both leave them out.
  if (group == kPrefGroupAllButLocations)
    return fieldGroup != kPrefGroupAll && fieldGroup != kPrefGroupLocations;
  return group >= kPrefGroupLocations && group <= kPrefGroupAudio && fieldGroup == group;
}

} // namespace

// The rows have static storage, so the span and the row pointers that the lookups return stay
// valid for the whole run.
std::span<const PreferenceInfo> GetPreferenceCatalogue() { return kCatalogue; }

// Compares the exact spelling of the member, case included; null when no row has that name.
const PreferenceInfo* FindPreference(std::string_view name) {
  for (const PreferenceInfo& info : kCatalogue)
    if (name == info.name) return &info;
  return nullptr;
}

namespace {

// Where a field lies in the record, counted in ints.
std::size_t FieldSlot(int Preferences::*field) {
  // The offset is measured on a static record of default values and not on Prefs(), as it depends
  // only on the layout of Preferences. An int 12 bytes in, with 4-byte ints, gives slot 3.
  static const Preferences probe{};
  const auto* base = reinterpret_cast<const char*>(&probe);
  const auto* at = reinterpret_cast<const char*>(&(probe.*field));
  return static_cast<std::size_t>(at - base) / sizeof(int);
}

// The entry of every int field by its place in the record: the rules look
// their fields up at every validation, and a walk through the catalogue per
// look-up cost more than the checks.
using FieldIndex = std::array<const PreferenceInfo*, sizeof(Preferences) / sizeof(int) + 1>;
// Built on the first call and kept for the run. Slots without a catalogued int field, such as the
// place of a char, stay null, and FindPreference passes that null on.
const FieldIndex& PreferenceFieldIndex() {
  static const FieldIndex index = [] {
    FieldIndex built{};
    for (const PreferenceInfo& info : kCatalogue) {
      if (info.field == nullptr) continue;
      const PreferenceInfo*& slot = built[FieldSlot(info.field)];
      if (slot == nullptr) slot = &info; // the first entry of a field, as a walk finds it
    }
    return built;
  }();
  return index;
}

} // namespace

const PreferenceInfo* FindPreference(int Preferences::*field) {
  // A null member pointer has no place in the record, so it must be caught before FieldSlot
  // applies it.
  if (field == nullptr) return nullptr;
  return PreferenceFieldIndex()[FieldSlot(field)];
}

// Walks the catalogue, since the index covers int fields alone. Int rows have a null charField,
// which would equal a null argument if the first test were left out.
const PreferenceInfo* FindPreference(char Preferences::*field) {
  for (const PreferenceInfo& info : kCatalogue)
    if (info.charField != nullptr && info.charField == field) return &info;
  return nullptr;
}

// The pointers come in catalogue order and belong to the catalogue, so the caller frees nothing. A
// group that matches no row gives an empty list.
std::vector<const PreferenceInfo*> ListPreferencesOfGroup(int group) {
  std::vector<const PreferenceInfo*> list;
  for (const PreferenceInfo& info : kCatalogue)
    if (ResetByGroup(info.group, group)) list.push_back(&info);
  return list;
}

int GetPreferenceValue(const PreferenceInfo& info) {
  if (info.field != nullptr) return Prefs().*info.field;
  // Through signed char the result is the same whether plain char is signed or not: byte 200 reads
  // as -56, which is below the minimum of 32 and so gets reset by validation.
  return static_cast<signed char>(Prefs().*info.charField);
}

// Stores without a range check and narrows the value for a char row, where 300 would be kept as
// 44. The range is the caller's to keep.
void SetPreferenceValue(const PreferenceInfo& info, int value) {
  if (info.field != nullptr) Prefs().*info.field = value;
  else Prefs().*info.charField = static_cast<char>(value);
}

// CursorStyle is the one row whose default isn't constant: 2 under Wine, 0 elsewhere. Code that
// needs a default should ask here, since the row's own defaultValue holds only the 0.
int GetPreferenceDefault(CallContext&, const PreferenceInfo& info) {
  if (info.field == &Preferences::CursorStyle) return RunningUnderWine == 1 ? 2 : 0;
  return info.defaultValue;
}

// Does not look at the kind, so a Fixed row gets its default back as well, although validation
// passes it by.
void ResetPreference(CallContext& ctx, const PreferenceInfo& info) {
  SetPreferenceValue(info, GetPreferenceDefault(ctx, info));
}

// Fixed rows are left as they are. RunOnly rows are checked here but not by
// ValidateStoredPreferences. With a joint rule, one call repairs its whole set of fields.
void ValidatePreference(CallContext& ctx, const PreferenceInfo& info) {
  if (info.kind == PreferenceKind::Fixed) return;
  RunRule(ctx, info);
}

void ValidateStoredPreferences(CallContext& ctx) {
  // One flag for each rule, indexed by its number. The size holds as long as PlayNext is the last
  // enumerator of PreferenceRule; a rule added after it must take its place here.
  bool jointDone[static_cast<int>(PreferenceRule::PlayNext) + 1] = {};
  for (const PreferenceInfo& info : kCatalogue) {
    if (info.kind != PreferenceKind::Stored) continue;
    const int rule = static_cast<int>(info.rule);
    // A Range row checks only itself, so each one must run. The other rules treat their whole set
    // at their first row: Cursor runs at CursorStyle and is skipped at CursorStyleInitialised,
    // which it has already checked.
    if (info.rule != PreferenceRule::Range) {
      if (jointDone[rule]) continue;
      jointDone[rule] = true;
    }
    ValidatePreference(ctx, info);
  }
}

// Writes the defaults without running the rules afterwards, so the catalogue's defaults must
// satisfy the joint rules by themselves, as PlayNextSample 1 with PlayNextBank 1 does.
void ResetPreferenceGroup(CallContext& ctx, int group) {
  for (const PreferenceInfo* info : ListPreferencesOfGroup(group)) ResetPreference(ctx, *info);
}

// A bad stored value reads as 0 but is not repaired in the record.
int GetNameCharsetPref(CallContext&) {
  const int v = Prefs().NameCharset;
  return v == 0 || v == 1 ? v : 0;
}

void SetNameCharsetPref(CallContext&, int value) { Prefs().NameCharset = value == 1 ? 1 : 0; }

int GetOverwriteMode(CallContext&) {
  const int v = Prefs().EditOverwriteMode;
  return v == 0 || v == 1 ? v : 0;
}

// A value other than 0 or 1 is stored as 0 instead of being refused, so the previous mode is lost.
void SetOverwriteMode(CallContext&, int value) {
  Prefs().EditOverwriteMode = value == 0 || value == 1 ? value : 0;
}

int GetOverviewReturnRequest(CallContext&) {
  const int v = Prefs().OverviewReturnRequest;
  return v >= 0 && v <= 6 ? v : 0;
}

// Requests 0..5 are stored as 1..6, which leaves 0 for any value outside that range. The getter
// returns the stored number without taking the 1 off: after a set of 2 it gives 3, after a set of
// -1 it gives 0.
void SetOverviewReturnRequest(CallContext&, int value) {
  Prefs().OverviewReturnRequest = value >= 0 && value <= 5 ? value + 1 : 0;
}

// What the result means depends on the mode: 0 tells whether value is allowed (1 or 0), 1 gives
// the default, and any other mode gives the current setting. Only mode 0 looks at value, and no
// mode writes.
int AccessXSuffixNamingRule(CallContext&, int mode, int value) {
  if (mode == 0) return value >= 0 && value <= 2 ? 1 : 0;
  if (mode == 1) return 1;
  return Prefs().XSuffixNamingRule;
}

// Refuses where the setters above substitute: a value outside 0..2 leaves the setting unchanged
// and returns 0, while 1 means it was stored.
int SetXSuffixNamingRule(CallContext& ctx, int value) {
  const int ok = AccessXSuffixNamingRule(ctx, 0, value);
  if (ok) Prefs().XSuffixNamingRule = value;
  return ok;
}

int GetEditHistorySize(CallContext&) { return Prefs().EditHistorySize; }

// Taken from the catalogue row, so that a caller gets the same limits as validation uses: 0 to 99,
// default 10.
PreferenceValueLimits GetUndoBufferSizeLimits(CallContext&) {
  const PreferenceInfo& info = Info(&Preferences::UndoBufferSize);
  return {.minimum = info.minimum, .maximum = info.maximum, .defaultValue = info.defaultValue};
}

PreferenceValueLimits GetAudioCacheSizeLimits(CallContext&) {
  const PreferenceInfo& info = Info(&Preferences::AudioCacheSize);
  return {.minimum = info.minimum, .maximum = info.maximum, .defaultValue = info.defaultValue};
}

// A resetFlag of 0 sets the mark to 1, which lets the Cursor rule keep the style. Any other flag
// clears the mark, and the next run of that rule then puts the default style back.
void KeepCursorStyle(CallContext&, int resetFlag) {
  Prefs().CursorStyleInitialised = resetFlag == 0 ? 1 : 0;
}

// Accepts a stored version from the row's minimum 31101 up to the version in Prefs(), both
// included. Anything below or above comes back as 31100, one under the minimum, so a caller can
// tell a refused version from an accepted one.
int GetAcceptedProgramVersion(CallContext&, int storedVersion) {
  const PreferenceInfo& info = Info(&Preferences::ProgramVersion);
  return storedVersion >= info.minimum && storedVersion <= Prefs().ProgramVersion ? storedVersion
                                                                                  : 31100;
}

} // namespace qorv
