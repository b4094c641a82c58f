// The single-valued preferences: one global object, one field per preference.
// Screens and processes read and write the fields directly; ranges, defaults,
// reset groups, validators and resetters are in preference_catalogue.h.
// The default member values are the defaults (with no Wine detected yet).
// Where a comment lists choices without values they count 0, 1, 2 ... in the
// order of the screen that offers them.
#pragma once

#include <array>

namespace qorv {

// 1 when the program runs under Wine; set by the Wine detection at start-up,
// 0 until then. Defaults of a few preferences depend on it.
inline int RunningUnderWine = 0;

// The compressed-sample compatibility mode, 0..2 (0 original, 1 optimized, 2
// both); the first byte of the preferences file. The program copies it into
// every CallContext.
inline int CompatibilityMode = 2;

// The program version written into the preferences file.
inline constexpr int kProgramVersion = 31105;

struct Preferences {
  // --- Other file and drive settings (reset group 2) ---
  int AllowUsbFloppyDrives = 0;     // 1: USB floppy drives count when scanning for sampler floppies
  int ResetUnavailableFolders = 0;  // start-up: keep (0) or reset (1) default folders that are unavailable
  int WarnUnavailableFolders = 0;   // 1: warn when a folder is unavailable
  int WarnUnavailableDrives = 1;    // 1: warn when disks or drives are unavailable
  int InvalidFileWarnings = 2;      // invalid files: never; always; only in the main file overviews
  int InconsistentSizeWarnings = 1; // disks smaller than formatted: never; always; images only in main overviews
  int UpdateLocationPrefs = 1;      // 1: choosing another folder or drive updates the location preferences
  int FormattedDisksShared = 1;     // 1: formatting or creating an ESI disk asks whether it is shared
  int GeneratedDisksShared = 0;     // 1: ESI disks and images are used on the other Emulator III samplers too
  int FastLoadMode = 1;             // Emulator II fast load: 0 never, 1 NULL PRESET banks, 2 unless sequences
  int FastLoadCopyRule = 0;         // 1: fast-load rule also when full disks are copied or cloned
  int BadSectorLocationMode = 0;    // Emulator II bad-sector locations; 0 from the raw track structure
  int AddExtraCylinder = 1;         // 1: Emulator II hard disks get the additional (DREM) cylinder
  int GenerateDremFile = 1;         // 1: write the DREM description file with an Emulator II hard-disk image
  int UseSourceOsConfig = 1;        // 1: a copied hard-disk OS gets the default configuration; 0: the source's
  int AskPhysicalConfig = 1;        // 1: always ask for a physical configuration when copying a hard-disk OS
  int DefaultPhysicalConfig = 0;    // index of the default physical configuration
  int PhysicalConfigSlotA = 0;      // configuration list and editor slot, first of a pair
  int PhysicalConfigSlotB = 1;      // second slot of that pair
  int PhysicalConfigCount = 1;      // setting of the physical configuration editor
  int PhysicalConfigOption1 = 1;    // run-only; selection screen choice read by backup and restore
  int PhysicalConfigOption2 = 0;    // selection screen choice
  int PhysicalConfigOption3 = 1;    // read by backup, restore, format and create; no screen sets it
  int PhysicalConfigOption4 = 1;    // selection screen choice read by format and create
  int PhysicalConfigOption5 = 1;    // selection screen choice read by format and create
  int DefaultPhysicalFormatA = 5;   // physical format slot of the format list
  int DefaultPhysicalFormatB = 4;   // second slot of the format list
  int DefaultPhysicalFormatC = 4;   // third slot of the format list
  int EiiGeometrySource = 0;        // detection: most suitable config or format; default format; most suitable format; default config
  int EiiGeometryMethod = 0;        // 1: always use the physical format the drive reports; 0: the detection mode
  int EiiGeometryFallback = 1;      // nothing suitable: try the other methods; ignore the disk
  int EmptyBankDetectionMode = 0;   // empty Emulator II banks: 0 name + valid empty preset, 1 also invalid ones, 2 name only, 3 never
  int EmptyBankDetectionB = 0;      // the "Null Preset" name check: 0 case matters, 1 case ignored
  int FormatErrorListSource = 1;    // run-only; bad-sector list when formatting: 1 extra cylinder, 0 error log
  int FormattedSizeMode = 0;        // fixed; formatted-size computation of hard disks
  int FormattedSizeModeB = 0;       // run-only; 2 while a disk is copied through a temporary image
  int ReservedFlagC = 1;            // kept and validated, read by nothing

  // --- Automation (reset group 3) ---
  int AutomationLevel = 1;           // 0 BATCH, 1 MANUAL, 2 SEMI-MANUAL (a custom mix)
  int AskAutomationLevel = 1;        // 1: show the automation level screen before a process
  int AutomaticProcessingFlags = 0;  // bit set: QORV decides 0 targets and names, 1 partial files, 2 conflicts
  int AutomationDefined = 1;         // always 1 once the automation preferences are applied
  int ReviewCopyConversion = 1;      // 1: review the copy and conversion preferences during a run
  int ReviewAutomation = 1;          // 1: review the automatic processing preferences during a run
  int ReviewOs = 1;                  // 1: review the target operating-system preferences during a run
  int ShowUsePreferencesScreen = 1;  // 1: show the use-preferences screen before a semi-manual run
  int ReviewPlayAutomation = 0;      // 1: review the automatic processing preferences when playing
  int ShowUsePreferencesOnPlay = 0;  // 1: show the use-preferences screen before playing
  int ReviewPlayConversion = 0;      // 1: review the conversion preferences when playing
  int TargetTypeChoiceA = 0;         // answers last given to the three automation questions in a run
  int TargetTypeChoiceB = 0;
  int TargetTypeChoiceC = 0;
  int EscapeWithPendingRequests = 1; // ESC with requests waiting: 0 cancel all, 1 ask, 2 go on with the next

  // --- Copy and conversion (reset group 4) ---
  // Effects, voices and channels.
  int FxToVoiceConversion = 1;    // 1: source effects become target voice settings
  int VoiceToFxConversion = 1;    // 1: source voice parameters (chorus) become effects settings
  int VoiceChannelRangeMode = 0;  // channel range by polyphony: scale; grow only; keep and limit
  int MonoChannelExpansion = 0;   // 1: mono assignments may widen with more polyphony; no group resets it
  int SubmixChannelMode = 2;      // submix channels as voice channels: never; always; when unsupported
  int ChorusFxConversion = 1;     // 1: chorus effects become voice chorus
  int NonLowpassCutoffMode = 2;   // non-lowpass cutoffs: lowpass only; all unchanged; derive a lowpass
  int AssumedSourceVoices = 0;    // source variant: 0 64 voices, 1 32 voices
  int AssumedTargetVoices = 0;    // target variant: 0 64 voices, 1 32 voices
  int AssumeTurboOption = 1;      // 1: target has the Turbo option
  // Layers, voices and release.
  int LayerSelectionA = 0;          // layers converted (SP-12 targets): PRI; PRI unless SEC wider; SEC; SEC unless PRI wider
  int StereoLayerToMonoA = 1;       // 1: PRI+SEC stereo layers become one mono layer
  int LayerSelectionB = 0;          // as LayerSelectionA, for Emulator I targets
  int StereoLayerToMonoB = 1;       // as StereoLayerToMonoA, for Emulator I targets
  int VoiceSelectionPrimary = 0;    // keep most keys; keep most samples
  int VoiceSelectionSecondary = 0;  // key area sizes; consecutive areas; non-consecutive areas
  int SampleReplication = 0;        // 1: samples may be copied to consecutive key areas
  int NaturalReleaseConversion = 0; // 1: convert between natural and envelope release
  // Sounds, keys, tuning and decay.
  int SoundAssignmentMode = 3;      // how SP-12 sounds become SP-12 sounds, 0..9
  int KeyAreaAssignment = 3;        // key-area choice of the sound assignment screen
  int SoundAssignmentB = 6;         // how other families' items become SP-12 sounds, 0..15
  int SoundAssignmentStart = 0;     // the first SP-12 sound of WAV files, 0..2; no group resets it
  int SoundRangeLowKey = 15;        // first source key of mappings to the SP-12, 0 = lowest of 88
  int SoundRangeHighKey = 87;       // last source key of mappings to the SP-12
  int KeyAssignmentFirstKey = 15;   // first target key of SP-12 sounds on other families
  int KeyAssignmentMode = 3;        // how SP-12 sounds are laid on the keys of other families, 0..8
  int KeyAssignmentStart = 4;       // the same for the Emulator I, 0..14: section x 5 + maximum
  int KeyboardHalfChoice = 0;       // Emulator I sounds: lower; upper; same halves; swapped halves
  int KeyboardHalfChoiceFiles = 0;  // Emulator I WAV files: lower half; upper half
  int ConversionPriority = 3;       // target too small: keys; key areas; samples; lower keys first
  int OutputChannelAssignment = 1;  // output channel: by source channel; by filter; unfiltered 7 or 8
  int EmulateOutputFilters = 1;     // 1: emulate the filters of the source output channels
  int VelocityToVolume = 1;         // 1: dynamic buttons on, velocity to volume on the target
  int WavTuneOrDecay = 0;           // sounds from WAV: decay if looped; always tune; always decay
  int SoundTuneOrDecay = 3;         // default decay of sounds from voices: factory; user value; average; most common
  int DecaySource = 1;              // when sounds from voices are tuned or decayed, 0..4
  int DecayFromWav = 1;             // default decay of sounds from WAV files and generations: factory; user value
  int DefaultDecay = 16;            // default decay, 0 fast to 31 slow
  // Loops and samples.
  int LoopTypeTarget = 0;              // loops become 0 SUSTAIN or 1 IN RELEASE loops
  int LoopTypePriority = 0;            // order of loop kinds taken from WAV files
  int ConvertLoopsTo = 1;              // 1: convert loops when converting to a format
  int ConvertLoopsFrom = 1;            // 1: convert loops when converting from a format
  int SampleSettingsSource = 1;        // voice settings used for samples played or converted alone
  int SampleNameRule = 0;              // sample names in sound-bank targets
  int SampleNameRuleScope = 1;         // when the sample name rule applies
  int ExclusiveClassFromSource = 3;    // source settings that become exclusive classes
  int ExclusiveClassToTarget = 3;      // target settings that exclusive classes become
  int DefaultModulatorConversion = 2;  // implicit modulators converted: 0 none, 1 all, 2 all but MIDI CC sources
  int ExplicitModulatorConversion = 0; // explicit modulators converted: 0 all, 1 all but MIDI CC sources
  // Names and copies.
  int NameCharset = 0;             // names: 0 the samplers' set, 1 all of 32..126; see GetNameCharsetPref
  int XSuffixNamingRule = 1;       // IIIX 'X' suffix: 0 add and remove; 1 add only; 2 keep the name
  int AkaiNameLength = 1;          // Akai file names: 0 12 characters, 1 10 characters
  int ConfirmOverwrite = 0;        // 1: hard-disk image files written to or deleted from without asking
  int ConfirmDelete = 0;           // 1: existing Akai floppy and HxC images overwritten without asking
  int FileNameAssignment = 0;      // copying to Akai media: 1 names derived unless in conflict
  int FileNameAssignmentB = 0;     // copying from Akai media: 1 names derived
  int FileNameAssignmentC = 1;     // 1: show the to-Akai assignment screen during copies
  int FileNameAssignmentD = 1;     // 1: show the from-Akai assignment screen during copies
  int CopiedNameFormat = 1;        // names copied from Akai media: 0 volume or image name_file name, 1 file name
  int CopiedNameFormatB = 1;       // show the copied-name format screen again
  int ExtractNameRuleNumbered = 2; // extracted sample names, samplers with names and numbers
  int ExtractNameRuleNamed = 2;    // extracted sample names, samplers with names only
  int ExtractNameRuleAll = 1;      // extracted sample names, all samplers
  int ExtractNameOption = 1;       // option used when extracted samples are named
  // Operating systems and conversion method.
  int OsReuseSource = 1;          // reuse a compatible OS of the source
  int OsFromFolder = 0;           // OS on target files QORV chooses: 0 add, 1 don't add
  int OsOnTargetDisks = 2;        // OS on targets: add or replace; neither; only if none; also if unverified
  int OsOnTargetFilesAuto = 0;    // second stored copy of OsFromFolder
  int OsOnTargetFiles = 1;        // handling in effect for the current run's target files (as above)
  int OsOnTargetFilesManual = 1;  // handling in effect for the current run's target disks
  int EmuIHalfGenerationMode = 1; // Emulator I lower/upper generation mode (1..2)
  int ConversionMethod = 0;       // related families: 0 generic engine, 1 native for 512K banks
  int StereoVoiceHandling = 0;    // native: STEREO VOICE becomes 0 DUAL VOICE, 1 L/R PAN
  int EiiixMemorySwitch = 0;      // run-only; read by the IIIX and ESI memory table
  int ReservedFlagA = 1;          // kept and validated, read by nothing
  int ReservedFlagB = 1;

  // --- Look and feel (reset group 5) ---
  int ScreenLineCount = 25;          // console lines (25..96)
  int ConsoleSizingMode = 1;         // sizes set: by the user; by the system; window only by the system
  int ConsoleResizeRetry = 2;        // retry the window size: never; always; under Wine
  int ConsoleResizeAttempts = 3;     // index into 1, 2, 3, 4, 5, 7, 10, 15, 20, 25 attempts
  int PositionalScreenUpdate = 1;    // 1: positional update, 0: full refresh
  int CursorStyle = 0;               // cursor of overviews; default 2 under Wine, else 0
  int LegendKeyMode = 0;             // legend: 0 control and shortcut keys, 1 shortcut keys only
  int SelectAcrossScreens = 0;       // 0 items of all pages selectable, 1 only those shown
  int ShortcutsAcrossScreens = 0;    // 0 all shortcut keys, 1 only those shown
  int FolderInTitleBar = 1;          // folder in the title: 0 folder overviews, 1 file and folder overviews
  int ShowExistingFilesOverview = 1; // 1: show existing files when a name is asked for
  int PrefillResponse = 1;           // 1: the proposal is pre-filled in the response area
  int EditOverwriteMode = 0;         // line editor: 0 insert, 1 overwrite; see GetOverwriteMode
  int NoteOctaveConvention = 1;      // middle C: 0 C4, 1 C3
  int DateFormat = 0;                // how dates are shown

  // --- Communication (reset group 6) ---
  int PosixBaudRates = 2;         // RS422 baud values: normal; POSIX (Wine); decided by the system
  int DelayTimerResolution = 2;   // link delay timer: low .. high (0..4)
  int TimeoutTimerResolution = 1; // time-out timer: 0 low, 1 high

  // --- Logging (reset group 7) ---
  int FullCopyReport = 1;      // 1: one report of all copied or converted items per run
  int PerConversionReport = 1; // 1: one report per conversion
  int UnloadReport = 1;        // 1: report of MIDI and RS422 unloads
  char CsvDelimiter = ',';     // delimiter of comma-separated reports (32..126)

  // --- Undo buffer size (reset group 8) ---
  int UndoBufferSize = 10; // undo snapshots of the construction editor (0..99)

  // --- Audio (reset group 10) ---
  int AudioVolumeLeft = 32768;   // wave-output volume, low 16 bits of the device volume
  int AudioVolumeRight = 32768;  // high 16 bits
  int PlayNextSample = 1;        // play the next sample: no; always; only in a full bank
  int PlayNextBank = 1;          // 1: play the next bank
  int SequentialPlayDisable = 1; // when sequential play switches itself off (0..4)
  int AutoStartPlayer = 1;       // 1: the player starts at once
  int AudioCacheSize = 128;      // audio disk cache in MB (0..1024)

  // --- Reset only by the full reset ---
  int EditHistorySize = 20;       // fixed; recall entries of the line editor
  int CursorStyleInitialised = 0; // stored; 1 once a run has started with these preferences
  int EiiHardDiskParamA = 5;      // fixed Emulator II hard-disk generation values
  int EiiHardDiskParamB = 4;
  int EiiHardDiskParamC = 1;
  int EiiHardDiskParamD = 0;      // also read when a disk is copied through a temporary image
  int EiiHardDiskParamE = 0;      // physical-format parameter
  int EiiHardDiskParamF = 4;      // read by nothing
  int EiiHdConstant1 = 23;        // five hard-disk settings read together
  int EiiHdConstant2 = 46;
  int EiiHdConstant3 = 0;
  int EiiHdConstant4 = 5;
  int EiiHdConstant5 = 5;

  // --- Reset by no group ---
  int OverviewReturnRequest = 0;         // run-only; see SetOverviewReturnRequest
  int ProgramVersion = kProgramVersion;  // set at program start, written into the file
};

// The one preferences object of the process.
Preferences& Prefs();

// Entries of the tables remembered per screen, indexed by event type 0..499.
inline constexpr int kScreenTableSize = 500;

// One entry of ScreenSortState: sort key -1..6 and direction 0..1.
struct ScreenSortPair {
  int value = -1;
  int flag = 0;
};

// The four look-and-feel tables remembered per screen (by the event type of
// the screen descriptor), kept beside Preferences so that Preferences stays
// one int per catalogued value. Getters, setters, validators and resetters
// are in screen/screen_header.h; the defaults are the member values.
struct ScreenPreferenceTables {
  std::array<ScreenSortPair, kScreenTableSize> ScreenSortState{};       // sort key and direction
  std::array<int, kScreenTableSize> ScreenViewState{};                  // view value 0..6
  std::array<int, kScreenTableSize> ScreenModeState{};                  // mode 0..2
  std::array<std::array<int, 2>, kScreenTableSize> ScreenListOptions{}; // legend row per legend set, 0..4
};

// The one object of the per-screen tables.
inline ScreenPreferenceTables& ScreenPrefs() {
  static ScreenPreferenceTables tables;
  return tables;
}

// Tests: every preference back to its default as at program start, and no
// Wine detected.
void ResetPreferencesForTest();

} // namespace qorv
