#include "prefs/preference_tables.h"

#include "base/helpers.h"
#include "catalogue/code_maps.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/extensions.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_pref_traits.h"
#include "catalogue/sampler_types.h"

namespace qorv {
namespace {

constexpr PrefTable kAllTables[] = {
    PrefTable::UnloadTruncatedSamples, PrefTable::ExtractLinkedAsStereo, PrefTable::SiblingCopyMode,
    PrefTable::SiblingCopyOption,      PrefTable::SiblingCopyTarget,     PrefTable::StereoSampleHandling,
    PrefTable::ChorusToDetunedVoices,  PrefTable::SampleRateLimits,      PrefTable::SamplerMemoryOption,
    PrefTable::BankOverviewMode,       PrefTable::Amplification,         PrefTable::TargetFileType,
    PrefTable::TargetTypeAffiliated,   PrefTable::DefaultExtensionIndex, PrefTable::GenericExtensionExcluded,
    PrefTable::GenericExtensionReportInvalid, PrefTable::FormatSamplerChoice, PrefTable::PartitionScanEnabled,
    PrefTable::PartitionScanFlagB,     PrefTable::PartitionScanFlagC,    PrefTable::DefaultPartitionProfile,
    PrefTable::PartitionRoomCheck,     PrefTable::PartitionIdKind,       PrefTable::PartitionSizeCheckB,
    PrefTable::PartitionSizeCheckA,    PrefTable::AlwaysAskPort,         PrefTable::LoopSelection,
    PrefTable::BadSectorNumbering,     PrefTable::BadSectorDataIncluded, PrefTable::BuiltInConfigValues,
    PrefTable::FileNameDisplay,        PrefTable::FolderNameDisplay,     PrefTable::PartitionProfiles,
    PrefTable::PhysicalConfigurations, PrefTable::PhysicalFormats,       PrefTable::NamingRules,
};

} // namespace

// ---- Defaults shared with the checks ------------------------------------------

AmplificationDefaults GetAmplificationDefaults(SamplerType samplerType) {
  if (samplerType == kSamplerEmulatorI) return {70, 90, 1, 1, 1};
  return {0, 0, 1, 0, 0};
}

SampleRateIndexLimits GetSampleRateIndexLimits(SamplerType samplerType) {
  const SamplerPrefTraits& traits = SamplerPrefTraitsOf(samplerType);
  return {traits.maxRateIndex, traits.defaultRateIndex};
}

MemoryOptionLimits GetMemoryOptionLimits(SamplerType samplerType) {
  const SamplerPrefTraits& traits = SamplerPrefTraitsOf(samplerType);
  return {traits.minMemoryOption, traits.maxMemoryOption, traits.defaultMemoryOption};
}

SamplerType GetSiblingSamplerTypeOf(CallContext& ctx, SamplerType samplerType) {
  int found = 0;
  return GetSiblingSamplerType(ctx, samplerType, 0, &found);
}

int CountAffiliatedImageTypes(CallContext& ctx, ImageType imageType) {
  int others = 0;
  GetAffiliatedImageType(ctx, 1, imageType, -2, &others, nullptr);
  return others;
}

ImageType GetDefaultTargetFileType(CallContext& ctx, int index) {
  const SamplerType samplerType = GetTargetIndexSamplerType(ctx, index);
  if (samplerType == kSamplerNone) return kImageTypeNotChosen;
  return GetSamplerBankImageType(ctx, samplerType);
}

int GetDefaultTargetAffiliated(CallContext& ctx, ImageType fileType) {
  return fileType >= 0 && CountAffiliatedImageTypes(ctx, fileType) == 1 ? 1 : 0;
}

int GetDefaultReportInvalidBits(CallContext& ctx, ImageType imageType) {
  const int count = GetFileExtensionCount(ctx, imageType);
  int bits = 0;
  for (int v = 0; v < count && v < 7; ++v)
    if (IsExtensionSelectable(ctx, imageType, v) == 0) bits |= 1 << v;
  return bits;
}

// ---- Defaults ----------------------------------------------------------------

SamplerTable DefaultUnloadTruncatedSamples() {
  SamplerTable t{};
  for (int s = 0; s < kSamplerTableSize; ++s)
    t[At(s)] = SamplerPrefTraitsOf(SamplerType{s}).unloadsTruncatedSamples ? 1 : 0;
  return t;
}

SamplerTable DefaultExtractLinkedAsStereo() {
  SamplerTable t{};
  for (int s = 0; s < kSamplerTableSize; ++s)
    t[At(s)] = SamplerPrefTraitsOf(SamplerType{s}).extractsLinkedAsStereo ? 1 : 0;
  return t;
}

SamplerTable DefaultSiblingCopyTargets() {
  CallContext ctx;
  SamplerTable t{};
  for (int s = 0; s < kSamplerTableSize; ++s) t[At(s)] = GetSiblingSamplerTypeOf(ctx, SamplerType{s});
  return t;
}

SamplerTable DefaultMinSampleRateIndexes() {
  SamplerTable t{};
  for (int s = 0; s < kSamplerTableSize; ++s) t[At(s)] = GetSampleRateIndexLimits(SamplerType{s}).defaultIndex;
  return t;
}

SamplerTable DefaultMaxSampleRateIndexes() { return DefaultMinSampleRateIndexes(); }

SamplerTable DefaultSamplerMemoryOptions() {
  SamplerTable t{};
  for (int s = 0; s < kSamplerTableSize; ++s) t[At(s)] = GetMemoryOptionLimits(SamplerType{s}).defaultOption;
  return t;
}

SamplerTable DefaultAttenuationLevels() {
  SamplerTable t{};
  t[kSamplerEmulatorI] = GetAmplificationDefaults(kSamplerEmulatorI).attenuationLevel;
  return t;
}

SamplerTable DefaultAttenuationEnabled() {
  SamplerTable t{};
  t[kSamplerEmulatorI] = GetAmplificationDefaults(kSamplerEmulatorI).attenuationFlag;
  return t;
}

SamplerTable DefaultAmplificationLevels() {
  SamplerTable t{};
  t[kSamplerEmulatorI] = GetAmplificationDefaults(kSamplerEmulatorI).amplificationLevel;
  return t;
}

SamplerTable DefaultAmplificationEnabled() {
  SamplerTable t{};
  t[kSamplerEmulatorI] = GetAmplificationDefaults(kSamplerEmulatorI).amplificationFlag;
  return t;
}

TargetTable DefaultTargetFileTypes() {
  CallContext ctx;
  TargetTable t{};
  for (int i = 0; i < kTargetTableSize; ++i) t[At(i)] = GetDefaultTargetFileType(ctx, i);
  return t;
}

TargetTable DefaultTargetTypeAffiliated() {
  CallContext ctx;
  const TargetTable files = DefaultTargetFileTypes();
  TargetTable t{};
  for (int i = 0; i < kTargetTableSize; ++i) t[At(i)] = GetDefaultTargetAffiliated(ctx, ImageType{files[At(i)]});
  return t;
}

ImageTable DefaultGenericExtensionExcluded() {
  ImageTable t{};
  t[4] = t[6] = t[20] = 4;
  t[56] = 8;
  return t;
}

ImageTable DefaultGenericExtensionReportInvalid() {
  CallContext ctx;
  ImageTable t{};
  for (int i = 0; i < kImageTableSize; ++i) t[At(i)] = GetDefaultReportInvalidBits(ctx, ImageType{i});
  return t;
}

std::array<PartitionProfile, kPartitionProfileSlots> DefaultPartitionProfiles() {
  CallContext ctx;
  std::array<PartitionProfile, kPartitionProfileSlots> profiles;
  for (int s = 0; s < kPartitionProfileSlots; ++s) InitPartitionProfile(ctx, s + 1, 0, &profiles[At(s)]);
  return profiles;
}

// ---- The object ----------------------------------------------------------------

PreferenceTables& PrefTables() {
  static PreferenceTables tables;
  return tables;
}

void ResetPreferenceTablesForTest() {
  PrefTables() = PreferenceTables{};
}

std::span<const PrefTable> ListPrefTables() { return kAllTables; }

// ---- Validators ------------------------------------------------------------------

// ---- Resetters -------------------------------------------------------------------

void ResetBuiltInConfigValue(CallContext&, int entry) {
  if (entry == 0 || entry == 1) PrefTables().BuiltInConfigValues[At(entry)] = 4 + entry;
}

// ---- Accessors -------------------------------------------------------------------

SamplerType GetTargetIndexSamplerType(CallContext& ctx, int index) {
  if (!InRange(index, 0, kTargetTableSize - 1)) return kSamplerNone;
  return GetSamplerTypeOfIndex(ctx, index);
}

FolderPreferenceState& FolderPrefs() { return PrefTables().Folders; }

void ResetFolderPreferenceState() { FolderPrefs() = MakeInitialFolderPreferences(); }

} // namespace qorv
