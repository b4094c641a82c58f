// The preference tables: values kept per sampler type, per target sampler,
// per image type, per image and partition type, per partition type, a few
// small tables, the stored partition profiles and the Emulator II physical
// configurations and formats, the naming tables of every sampler type, and
// the folder preferences with the default raw devices.
//
// All of them live in one global object, PrefTables(), beside Prefs() (which
// holds exactly one int per single-valued preference). Screens and processes
// read and write its fields directly; the default member values are the
// defaults. Each table has a validator (run after the preferences file was
// read; it resets only failing entries) and a resetter.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "catalogue/display_names.h"
#include "catalogue/type_kinds.h"
#include "records/partition_records.h"
#include "prefs/pref_records.h"

namespace qorv {

// Tables by sampler type 0..29 (no common entry).
inline constexpr int kSamplerTableSize = 30;
// Naming tables by sampler type -1..29: entry t + 1 holds type t.
inline constexpr int kNamingTableSize = 31;
// Target sampler index of the sampler-type catalogue's target list.
inline constexpr int kTargetTableSize = 32;
inline constexpr int kImageTableSize = 70;
inline constexpr int kPartitionTableSize = 4;
inline constexpr int kPartitionProfileSlots = 10;
inline constexpr int kAlwaysAskPortSize = 10;
inline constexpr int kLoopDirections = 3;
inline constexpr int kNameLengthTables = 3;
inline constexpr int kNamingRuleOptions = 9;
inline constexpr int kPatternTestNameSize = 260;

using SamplerTable = std::array<std::int32_t, kSamplerTableSize>;
using NamingTable = std::array<std::int32_t, kNamingTableSize>;
using NamingTextTable = std::array<std::string, kNamingTableSize>;
using TargetTable = std::array<std::int32_t, kTargetTableSize>;
using ImageTable = std::array<std::int32_t, kImageTableSize>;
using ImagePartitionTable = std::array<std::array<std::int32_t, kPartitionTableSize>, kImageTableSize>;
using PartitionTable = std::array<std::int32_t, kPartitionTableSize>;

// The defaults of the tables whose default differs by entry.
SamplerTable DefaultUnloadTruncatedSamples();
SamplerTable DefaultExtractLinkedAsStereo();
SamplerTable DefaultSiblingCopyTargets();
SamplerTable DefaultMinSampleRateIndexes();
SamplerTable DefaultMaxSampleRateIndexes();
SamplerTable DefaultSamplerMemoryOptions();
SamplerTable DefaultAttenuationLevels();
SamplerTable DefaultAttenuationEnabled();
SamplerTable DefaultAmplificationLevels();
SamplerTable DefaultAmplificationEnabled();
TargetTable DefaultTargetFileTypes();
TargetTable DefaultTargetTypeAffiliated();
ImageTable DefaultGenericExtensionExcluded();
ImageTable DefaultGenericExtensionReportInvalid();
std::array<PartitionProfile, kPartitionProfileSlots> DefaultPartitionProfiles();
NamingTable DefaultNamingRuleTens();
NamingTable DefaultNamingRuleUnits();
NamingTable DefaultNamingRuleFlagB();
NamingTable DefaultNamingRuleSource();

// The entry of a table by sampler type that a type reads; a type outside
// 0..29 reads the nearest entry.
constexpr std::size_t SamplerTableIndex(SamplerType samplerType) {
  return static_cast<std::size_t>(std::clamp(samplerType.value(), 0, kSamplerTableSize - 1));
}

template <typename Table>
constexpr Table FilledTable(std::int32_t value) {
  Table t{};
  t.fill(value);
  return t;
}

constexpr ImagePartitionTable FilledImagePartitionTable(std::int32_t value) {
  ImagePartitionTable t{};
  for (auto& row : t) row.fill(value);
  return t;
}

struct PreferenceTables {
  // --- By sampler type 0..29 ---
  SamplerTable UnloadTruncatedSamples = DefaultUnloadTruncatedSamples(); // group 6; 1 the truncated samples
  SamplerTable ExtractLinkedAsStereo = DefaultExtractLinkedAsStereo();   // 1: a linked pair becomes one stereo WAV
  SamplerTable SiblingCopyMode = FilledTable<SamplerTable>(0);           // copy; convert; convert to the target format
  SamplerTable SiblingCopyOption = FilledTable<SamplerTable>(0);         // second choice of that screen
  SamplerTable SiblingCopyTarget = DefaultSiblingCopyTargets();          // the type itself or its sibling
  SamplerTable StereoSampleHandling = FilledTable<SamplerTable>(1);
  SamplerTable ChorusToDetunedVoices = FilledTable<SamplerTable>(1);     // 1: chorus becomes detuned PRI/SEC voices
  SamplerTable MinSampleRateIndex = DefaultMinSampleRateIndexes();       // rate indexes of the type, checked as a pair
  SamplerTable MaxSampleRateIndex = DefaultMaxSampleRateIndexes();
  SamplerTable SamplerMemoryOption = DefaultSamplerMemoryOptions();      // memory option assumed for the target
  SamplerTable BankOverviewMode = FilledTable<SamplerTable>(0);          // group 5; see GetBankOverviewModePref
  SamplerTable AttenuationLevel = DefaultAttenuationLevels();            // percent of the source level, 0..101
  SamplerTable AttenuationEnabled = DefaultAttenuationEnabled();
  SamplerTable AmplificationLevel = DefaultAmplificationLevels();        // percent, 0..101
  SamplerTable AmplificationEnabled = DefaultAmplificationEnabled();
  SamplerTable AmplificationScope = FilledTable<SamplerTable>(1);        // 0..2

  // --- By target sampler index 0..31 ---
  TargetTable TargetFileType = DefaultTargetFileTypes();           // remembered target file or disk type
  TargetTable TargetTypeAffiliated = DefaultTargetTypeAffiliated(); // 1: offer the affiliated type too

  // --- By image type 0..69 (group 2) ---
  ImageTable DefaultExtensionIndex = FilledTable<ImageTable>(0);              // variant used for new files
  ImageTable GenericExtensionExcluded = DefaultGenericExtensionExcluded();    // bit n: variant n excluded
  ImageTable GenericExtensionReportInvalid = DefaultGenericExtensionReportInvalid();
  ImageTable FormatSamplerChoice = FilledTable<ImageTable>(0);                // listed sampler type formatted for

  // --- By image type and partition type (group 2) ---
  ImagePartitionTable PartitionScanEnabled = FilledImagePartitionTable(1); // only 1 is valid
  ImagePartitionTable PartitionScanFlagB = FilledImagePartitionTable(1);
  ImagePartitionTable PartitionScanFlagC = FilledImagePartitionTable(1);
  ImagePartitionTable DefaultPartitionProfile = FilledImagePartitionTable(-1); // internal id 1..10, -1 none (-2 ask: older files)

  // --- By partition type (group 2) ---
  PartitionTable PartitionRoomCheck = FilledTable<PartitionTable>(1);  // 1 room for one enabled partition
  PartitionTable PartitionIdKind = FilledTable<PartitionTable>(0);     // partitions named by 0 SCSI id, 1 device number
  PartitionTable PartitionSizeCheckB = FilledTable<PartitionTable>(1); // physical smaller than logical size
  PartitionTable PartitionSizeCheckA = FilledTable<PartitionTable>(0); // 0..2

  // --- Small tables ---
  // Always ask for the port: 0 the RS422 COM port, 1 the MIDI ports (group
  // 6), 2 the audio device (group 10); 3..9 no group.
  std::array<std::int32_t, kAlwaysAskPortSize> AlwaysAskPort = FilledTable<std::array<std::int32_t, 10>>(0);
  // Loops converted or played, by loop direction; 241..253 are invalid.
  std::array<std::int32_t, kLoopDirections> LoopSelection = FilledTable<std::array<std::int32_t, 3>>(255);
  // Emulator II bad sectors at the physical (0) or logical (1) sector number,
  // by medium class.
  std::array<std::int32_t, 3> BadSectorNumbering = FilledTable<std::array<std::int32_t, 3>>(0);
  // Bad-sector data included, by class (0 hard disk, 1 other) and question.
  std::array<std::array<std::int32_t, 2>, 2> BadSectorDataIncluded{{{1, 1}, {1, 1}}};
  // Format slots that the built-in configurations 0 and 1 follow (fixed).
  std::array<std::int32_t, 2> BuiltInConfigValues{4, 5};
  NameDisplaySettings FileNameDisplay = DefaultFileNameDisplay();     // group 5
  NameDisplaySettings FolderNameDisplay = DefaultFolderNameDisplay(); // group 5

  // --- Stored records (group 2) ---
  std::array<PartitionProfile, kPartitionProfileSlots> PartitionProfiles = DefaultPartitionProfiles();
  std::array<PhysicalConfiguration, kPhysicalSlotCount> PhysicalConfigurations =
      MakeInitialPhysicalConfigurations();
  std::array<PhysicalFormat, kPhysicalSlotCount> PhysicalFormats = MakeInitialPhysicalFormats();

  // --- Naming rules by sampler type -1..29 (group 4; see naming_prefs.h) ---
  NamingTable UseCommonNamingRules = FilledTable<NamingTable>(1);
  std::array<NamingTable, kNameLengthTables> NameLengthLimit = {
      FilledTable<NamingTable>(12), FilledTable<NamingTable>(12), FilledTable<NamingTable>(12)};
  NamingTable NamingRuleTens = DefaultNamingRuleTens();
  NamingTable NamingRuleUnits = DefaultNamingRuleUnits();
  NamingTable NamingRuleFlagA = FilledTable<NamingTable>(1);
  NamingTable NamingRuleFlagB = DefaultNamingRuleFlagB();
  NamingTable NamingRuleFlagC = FilledTable<NamingTable>(1);
  NamingTable NamingRuleSource = DefaultNamingRuleSource();
  std::array<NamingTable, kNamingRuleOptions> NamingRuleOption{};
  NamingTextTable LeadingNamePattern{};     // at most 40 characters; empty: none
  NamingTextTable TrailingNamePattern{};
  NamingTextTable LeadingNameReplacement{}; // at most 12 characters
  NamingTextTable TrailingNameReplacement{};
  NamingTextTable PatternTestName{};        // at most 260 characters
  NamingTable PatternTestNameSet = FilledTable<NamingTable>(0);

  // --- Folders by image type and id, default devices (group 1; folder_prefs.h) ---
  FolderPreferenceState Folders = MakeInitialFolderPreferences();
};

// The one object of the preference tables.
PreferenceTables& PrefTables();

// Tests: every table back to its default.
void ResetPreferenceTablesForTest();

// The tables with a validator and a resetter of their own. Amplification
// stands for the five amplification tables, SampleRateLimits for the pair of
// rate index tables, NamingRules for every table of naming_prefs.h.
enum class PrefTable {
  UnloadTruncatedSamples,
  ExtractLinkedAsStereo,
  SiblingCopyMode,
  SiblingCopyOption,
  SiblingCopyTarget,
  StereoSampleHandling,
  ChorusToDetunedVoices,
  SampleRateLimits,
  SamplerMemoryOption,
  BankOverviewMode,
  Amplification,
  TargetFileType,
  TargetTypeAffiliated,
  DefaultExtensionIndex,
  GenericExtensionExcluded,
  GenericExtensionReportInvalid,
  FormatSamplerChoice,
  PartitionScanEnabled,
  PartitionScanFlagB,
  PartitionScanFlagC,
  DefaultPartitionProfile,
  PartitionRoomCheck,
  PartitionIdKind,
  PartitionSizeCheckB,
  PartitionSizeCheckA,
  AlwaysAskPort,
  LoopSelection,
  BadSectorNumbering,
  BadSectorDataIncluded,
  BuiltInConfigValues,
  FileNameDisplay,
  FolderNameDisplay,
  PartitionProfiles,
  PhysicalConfigurations,
  PhysicalFormats,
  NamingRules,
};

// Every table, in the order above.
std::span<const PrefTable> ListPrefTables();

// The built-in configuration format slot of entry 0 (4) or 1 (5).
void ResetBuiltInConfigValue(CallContext& ctx, int entry);

// Defaults and limits by sampler, target and image type, shared by the
// tables' defaults and their checks.
// Defaults of the five amplification tables: attenuation level, amplification
// level, scope, amplification flag, attenuation flag.
struct AmplificationDefaults {
  int attenuationLevel, amplificationLevel, scope, amplificationFlag, attenuationFlag;
};
struct SampleRateIndexLimits {
  int maximumIndex; // both indexes lie in 0..maximumIndex
  int defaultIndex;
};
struct MemoryOptionLimits {
  int minimum, maximum, defaultOption;
};
AmplificationDefaults GetAmplificationDefaults(SamplerType samplerType);
SampleRateIndexLimits GetSampleRateIndexLimits(SamplerType samplerType);
MemoryOptionLimits GetMemoryOptionLimits(SamplerType samplerType);
SamplerType GetSiblingSamplerTypeOf(CallContext& ctx, SamplerType samplerType);
int CountAffiliatedImageTypes(CallContext& ctx, ImageType imageType);
ImageType GetDefaultTargetFileType(CallContext& ctx, int index);
int GetDefaultTargetAffiliated(CallContext& ctx, ImageType fileType);
int GetDefaultReportInvalidBits(CallContext& ctx, ImageType imageType);

// The sampler type of a target index (-2 none).
SamplerType GetTargetIndexSamplerType(CallContext& ctx, int index);

// The folder part of the preference tables.
FolderPreferenceState& FolderPrefs();
// That part back to the fresh state (tests and a full reset).
void ResetFolderPreferenceState();

} // namespace qorv
