/*
 * Keeps the preference tables behind PrefTables() usable: one half finds entries with values that
 * are not allowed and replaces them, the other half stores defaults. Checking runs from
 * ValidatePreferenceTables through ValidatePrefTable to the small predicates and loops; resetting
 * runs from a group through a table to a single entry. Nothing is reported back: a bad value is
 * overwritten in place. The order of calls matters, because some checks and defaults read another
 * table, such as the affiliated flag, which depends on the stored target file type. The accessors
 * near the end supply limits and current values, and the amplification check takes its ranges from
 * them.
 */
#include "prefs/preference_table_checks.h"

#include "base/helpers.h"
#include "prefs/folder_prefs.h"
#include "prefs/naming_prefs.h"
#include "prefs/partition_prefs.h"
#include "prefs/physical_formats.h"

#include "catalogue/code_maps.h"
#include "catalogue/extensions.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_pref_traits.h"
#include "catalogue/sampler_types.h"

namespace qorv {
namespace {

// Checks the lowest and highest rate index as a pair. Both must lie in 0 to maximumIndex before
// their order is looked at, so the rate lookup is not called with an index beyond the ladder.
// Equal indices pass, which is what makes the reset pair (twice the default index) acceptable.
bool IsValidRatePair(CallContext& ctx, SamplerType samplerType, int minimum, int maximum) {
  const SampleRateIndexLimits limits = GetSampleRateIndexLimits(samplerType);
  if (!InRange(minimum, 0, limits.maximumIndex) || !InRange(maximum, 0, limits.maximumIndex)) return false;
  // The Emax II ladder is not in rate order: compare the rates themselves.
  if (SamplerPrefTraitsOf(samplerType).ratesOutOfOrder)
    return GetSamplerRateOfIndex(ctx, samplerType, minimum + 1) <= GetSamplerRateOfIndex(ctx, samplerType, maximum + 1);
  // On a ladder in rate order the index order is the rate order, so no lookup is needed: 2 and 5
  // pass, 5 and 2 fail.
  return minimum <= maximum;
}

// A sampler type is a valid target for itself; otherwise the target must be what the sibling
// lookup answers in mode 0 or mode 1.
bool IsValidSiblingTarget(CallContext& ctx, SamplerType samplerType, int target) {
  if (target == samplerType) return true;
  int found = 0;
  // The comparison uses the returned type and then the found flag; && guarantees that the call has
  // filled the flag before it is read.
  for (int mode = 0; mode <= 1; ++mode)
    if (GetSiblingSamplerType(ctx, samplerType, mode, &found) == target && found == 1) return true;
  return false;
}

// The default depends on the stored SiblingCopyMode of the same sampler: mode 1 gives the sampler
// itself, any other mode its sibling. The mode therefore has to be validated or reset before the
// target.
int SiblingTargetDefault(CallContext& ctx, SamplerType samplerType) {
  return PrefTables().SiblingCopyMode[At(samplerType)] == 1 ? samplerType : GetSiblingSamplerTypeOf(ctx, samplerType);
}

// Image types whose records are looked at when a target file type is checked.
bool ListsSamplerType(CallContext& ctx, ImageType imageType, SamplerType samplerType) {
  // The image type's own sampler type is tried first; the list in its info record is only searched
  // when that does not match.
  SamplerType own = kSamplerNone;
  if (GetImageTypeSamplerType(ctx, imageType, own).ok() && own == samplerType) return true;
  ImageTypeInfo info;
  int present = 0;
  if (!GetImageTypeInfo(ctx, imageType, info, present).ok() || present == 0) return false;
  // The count comes from the record, so the loop is also bounded by the number of slots the array
  // has.
  for (int i = 0; i < info.SamplerTypeCount && i < kImageTypeInfoSlots; ++i)
    if (info.SamplerTypes[At(i)] == samplerType) return true;
  return false;
}

// The table index stands for a sampler type, and the image type must list that sampler. An index
// without a sampler type rejects every value, so validation writes the default there each time.
// The range check on the image type comes before the record lookups.
bool IsValidTargetFileType(CallContext& ctx, int index, ImageType imageType) {
  const SamplerType samplerType = GetTargetIndexSamplerType(ctx, index);
  if (samplerType == kSamplerNone) return false;
  if (!InRange(imageType, 0, kImageTypeCount - 1)) return false;
  return ListsSamplerType(ctx, imageType, samplerType);
}

// The flag may be 1 only when the file type has at least one affiliated image type; otherwise 0 is
// the one valid value. A negative file type is not looked up, as the && stops before the count.
bool IsValidAffiliated(CallContext& ctx, ImageType fileType, int value) {
  const int maximum = fileType >= 0 && CountAffiliatedImageTypes(ctx, fileType) >= 1 ? 1 : 0;
  return InRange(value, 0, maximum);
}

// Highest index into the extension list: 3 extensions give 2. With no extensions the answer is 0
// rather than -1, so the default index 0 still passes the range check.
int ExtensionIndexMaximum(CallContext& ctx, ImageType imageType) {
  const int count = GetFileExtensionCount(ctx, imageType);
  return count > 0 ? count - 1 : 0;
}

// Highest position in the image type's sampler list: 4 sampler types give 3. An unknown image
// type, a failed lookup, an absent record or an empty list gives 0, which leaves the default 0 as
// the only choice.
int FormatChoiceMaximum(CallContext& ctx, ImageType imageType) {
  ImageTypeInfo info;
  int present = 0;
  if (!InRange(imageType, 0, kImageTypeCount - 1)) return 0;
  if (!GetImageTypeInfo(ctx, imageType, info, present).ok() || present == 0) return 0;
  return info.SamplerTypeCount > 0 ? info.SamplerTypeCount - 1 : 0;
}

// -1 none, or the internal id of a valid stored profile of the partition
// type; -2 (older files: always ask) is kept as read.
bool IsValidDefaultProfile(CallContext& ctx, int partitionType, int value) {
  return value == -2 || IsKeptDefaultPartitionProfile(ctx, partitionType, value);
}

// An exclusion, not a range: 241 to 253 are refused, while 240, 254 and the default 255 pass.
bool IsValidLoopSelection(int value) { return !InRange(value, 241, 253); }

int BankOverviewMaximum(SamplerType samplerType) {
  return SamplerPrefTraitsOf(samplerType).bankListWithSequences ? 1 : 0;
}

// Calls valid with index and value, and def with the index only for entries that fail. The default
// is stored without a second check, so def must yield a value that valid accepts. Both callables
// may read other tables, which must be in order by then.
template <typename Table, typename Valid, typename Default>
void CheckEntries(Table& table, Valid valid, Default def) {
  for (int i = 0; i < static_cast<int>(table.size()); ++i)
    if (!valid(i, table[At(i)])) table[At(i)] = def(i);
}

// For tables where one range and one default fit all entries; the elements must be plain numbers.
// Tables of rows go through this row by row.
template <typename Table>
void CheckRange(Table& table, int lo, int hi, int def) {
  for (auto& v : table)
    if (!InRange(v, lo, hi)) v = def;
}

void CheckImagePartition(ImagePartitionTable& table, int lo, int hi, int def) {
  for (auto& row : table) CheckRange(row, lo, hi, def);
}

// Stores all five amplification values of one sampler. The index is not checked here, so the
// caller must pass one inside the sampler tables.
void ResetAmplification(SamplerType samplerType) {
  PreferenceTables& t = PrefTables();
  const AmplificationDefaults d = GetAmplificationDefaults(samplerType);
  t.AttenuationLevel[At(samplerType)] = d.attenuationLevel;
  t.AttenuationEnabled[At(samplerType)] = d.attenuationFlag;
  t.AmplificationLevel[At(samplerType)] = d.amplificationLevel;
  t.AmplificationEnabled[At(samplerType)] = d.amplificationFlag;
  t.AmplificationScope[At(samplerType)] = d.scope;
}

// Judges each of the five values on its own: a bad level goes back to its default while a good
// flag or scope next to it stays. Only minimum and maximum of the limits are used, so an invalid
// stored value does not disturb the check. An attenuation level of 101 stays, 102 is replaced.
void ValidateAmplification(CallContext& ctx) {
  PreferenceTables& t = PrefTables();
  for (int n = 0; n < kSamplerTableSize; ++n) {
    const SamplerType s{n};
    const AmplificationDefaults d = GetAmplificationDefaults(s);
    const AmplificationLimits attenuation = GetAmplificationLimits(ctx, s, 0);
    if (!InRange(t.AttenuationLevel[At(s)], attenuation.minimum, attenuation.maximum))
      t.AttenuationLevel[At(s)] = d.attenuationLevel;
    if (!InRange(t.AttenuationEnabled[At(s)], 0, 1)) t.AttenuationEnabled[At(s)] = d.attenuationFlag;
    const AmplificationLimits amplification = GetAmplificationLimits(ctx, s, 1);
    if (!InRange(t.AmplificationLevel[At(s)], amplification.minimum, amplification.maximum))
      t.AmplificationLevel[At(s)] = d.amplificationLevel;
    if (!InRange(t.AmplificationEnabled[At(s)], 0, 1)) t.AmplificationEnabled[At(s)] = d.amplificationFlag;
    const AmplificationLimits scope = GetAmplificationLimits(ctx, s, 2);
    if (!InRange(t.AmplificationScope[At(s)], scope.minimum, scope.maximum)) t.AmplificationScope[At(s)] = d.scope;
  }
}

// The slot number is handed over as the format's number, in line with the check that a slot's
// identifier equals its position. The record is rebuilt in place.
void ResetPhysicalFormatSlot(CallContext& ctx, int slot) {
  InitPhysicalFormat(ctx, slot, &PrefTables().PhysicalFormats[At(slot)]);
}

void ResetPhysicalConfigSlot(CallContext& ctx, int slot) {
  InitPhysicalConfiguration(ctx, slot, &PrefTables().PhysicalConfigurations[At(slot)]);
}

// Profile ids start at 1 while slots start at 0: slot 0 is initialised as profile 1.
// ValidatePartitionProfiles writes ids by the same rule, so the two must change together.
void ResetPartitionProfileSlot(CallContext& ctx, int slot) {
  InitPartitionProfile(ctx, slot + 1, 0, &PrefTables().PartitionProfiles[At(slot)]);
}

void ValidatePhysicalFormats(CallContext& ctx) { ValidatePhysicalFormatTable(ctx, -1); }

// A configuration must carry its own slot number and pass the field checks; failing either
// rebuilds the whole slot, not single fields. The identifier is compared first, so a misplaced
// record is replaced without running the field checks.
void ValidatePhysicalConfigurations(CallContext& ctx) {
  for (int s = 0; s < kPhysicalSlotCount; ++s) {
    const PhysicalConfiguration& c = PrefTables().PhysicalConfigurations[At(s)];
    if (c.identifier != s ||
        ValidatePhysicalConfiguration(ctx, c, -1, -1, -1, nullptr, nullptr, nullptr) == 0)
      ResetPhysicalConfigSlot(ctx, s);
  }
}

// Overwrites the id in every slot instead of resetting mismatches, so the rest of a stored profile
// is left as read.
void ValidatePartitionProfiles(CallContext&) {
  // The identifier of a stored profile is its slot number; the field checks
  // of the profile itself belong to the medium layer's profile validation.
  for (int s = 0; s < kPartitionProfileSlots; ++s) PrefTables().PartitionProfiles[At(s)].id = s + 1;
}

// Resets one sampler's entry without checking the index; ResetPrefTableEntry and the loop in
// ValidatePrefTable keep it inside the tables. A table without a case here is silently left alone.
void ResetSamplerEntry(CallContext& ctx, PrefTable table, SamplerType s) {
  PreferenceTables& t = PrefTables();
  switch (table) {
  case PrefTable::UnloadTruncatedSamples:
    t.UnloadTruncatedSamples[At(s)] = DefaultUnloadTruncatedSamples()[At(s)];
    break;
  case PrefTable::ExtractLinkedAsStereo: t.ExtractLinkedAsStereo[At(s)] = DefaultExtractLinkedAsStereo()[At(s)]; break;
  case PrefTable::SiblingCopyMode: t.SiblingCopyMode[At(s)] = 0; break;
  case PrefTable::SiblingCopyOption: t.SiblingCopyOption[At(s)] = 0; break;
  // Computed from the sampler's current SiblingCopyMode, so resetting the target before the mode
  // can give a different result than resetting it after.
  case PrefTable::SiblingCopyTarget: t.SiblingCopyTarget[At(s)] = SiblingTargetDefault(ctx, s); break;
  case PrefTable::StereoSampleHandling: t.StereoSampleHandling[At(s)] = 1; break;
  case PrefTable::ChorusToDetunedVoices: t.ChorusToDetunedVoices[At(s)] = 1; break;
  // One table name covers two arrays; both bounds are stored together because they are valid only
  // as a pair.
  case PrefTable::SampleRateLimits:
    t.MinSampleRateIndex[At(s)] = GetSampleRateIndexLimits(s).defaultIndex;
    t.MaxSampleRateIndex[At(s)] = GetSampleRateIndexLimits(s).defaultIndex;
    break;
  case PrefTable::SamplerMemoryOption: t.SamplerMemoryOption[At(s)] = GetMemoryOptionLimits(s).defaultOption; break;
  case PrefTable::BankOverviewMode: t.BankOverviewMode[At(s)] = 0; break;
  case PrefTable::Amplification: ResetAmplification(s); break;
  default: break;
  }
}

// Decides which of the two switches handles a reset. The list must match the cases of
// ResetSamplerEntry: a table named here but missing there would never be reset, and one missing
// here would end in the second switch's default.
bool IsSamplerTable(PrefTable table) {
  switch (table) {
  case PrefTable::UnloadTruncatedSamples: case PrefTable::ExtractLinkedAsStereo:
  case PrefTable::SiblingCopyMode: case PrefTable::SiblingCopyOption: case PrefTable::SiblingCopyTarget:
  case PrefTable::StereoSampleHandling: case PrefTable::ChorusToDetunedVoices:
  case PrefTable::SampleRateLimits: case PrefTable::SamplerMemoryOption: case PrefTable::BankOverviewMode:
  case PrefTable::Amplification:
    return true;
  default:
    return false;
  }
}

} // namespace

// ---- Defaults ----------------------------------------------------------------

// ---- The object ----------------------------------------------------------------

// ---- Validators ------------------------------------------------------------------

void ValidatePrefTable(CallContext& ctx, PrefTable table) {
  // Each case checks one table against its own rule and repairs it in place. Cases that consult
  // another table expect it to be validated already; ValidatePreferenceTables provides that order,
  // a single call from elsewhere does not.
  PreferenceTables& t = PrefTables();
  // Builds a predicate in the form CheckEntries calls, with the index ignored, for tables that
  // share one range but have a default per entry.
  const auto range = [](int lo, int hi) { return [lo, hi](int, int v) { return InRange(v, lo, hi); }; };
  switch (table) {
  case PrefTable::UnloadTruncatedSamples:
    CheckEntries(t.UnloadTruncatedSamples, range(0, 1), [](int s) { return DefaultUnloadTruncatedSamples()[At(s)]; });
    break;
  case PrefTable::ExtractLinkedAsStereo:
    CheckEntries(t.ExtractLinkedAsStereo, range(0, 1), [](int s) { return DefaultExtractLinkedAsStereo()[At(s)]; });
    break;
  case PrefTable::SiblingCopyMode: CheckRange(t.SiblingCopyMode, 0, 2, 0); break;
  case PrefTable::SiblingCopyOption: CheckRange(t.SiblingCopyOption, 0, 1, 0); break;
  case PrefTable::SiblingCopyTarget:
    CheckEntries(t.SiblingCopyTarget, [&ctx](int s, int v) { return IsValidSiblingTarget(ctx, SamplerType{s}, v); },
                 [&ctx](int s) { return SiblingTargetDefault(ctx, SamplerType{s}); });
    break;
  case PrefTable::StereoSampleHandling: CheckRange(t.StereoSampleHandling, 0, 1, 1); break;
  case PrefTable::ChorusToDetunedVoices: CheckRange(t.ChorusToDetunedVoices, 0, 1, 1); break;
  case PrefTable::SampleRateLimits:
    // One bad index resets both bounds. Keeping the good one could leave a minimum above the
    // maximum.
    for (int s = 0; s < kSamplerTableSize; ++s)
      if (!IsValidRatePair(ctx, SamplerType{s}, t.MinSampleRateIndex[At(s)], t.MaxSampleRateIndex[At(s)]))
        ResetSamplerEntry(ctx, table, SamplerType{s});
    break;
  case PrefTable::SamplerMemoryOption:
    CheckEntries(t.SamplerMemoryOption,
                 [](int n, int v) {
                   const SamplerType s{n};
                   return InRange(v, GetMemoryOptionLimits(s).minimum, GetMemoryOptionLimits(s).maximum);
                 },
                 [](int s) { return GetMemoryOptionLimits(SamplerType{s}).defaultOption; });
    break;
  case PrefTable::BankOverviewMode:
    CheckEntries(t.BankOverviewMode, [](int s, int v) { return InRange(v, 0, BankOverviewMaximum(SamplerType{s})); },
                 [](int) { return 0; });
    break;
  case PrefTable::Amplification: ValidateAmplification(ctx); break;
  case PrefTable::TargetFileType:
    CheckEntries(t.TargetFileType, [&ctx](int i, int v) { return IsValidTargetFileType(ctx, i, ImageType{v}); },
                 [&ctx](int i) { return GetDefaultTargetFileType(ctx, i); });
    break;
  case PrefTable::TargetTypeAffiliated:
    // Both the permitted maximum and the default are taken from the file type stored at the same
    // index, so TargetFileType must be repaired first. Otherwise the flag would be judged against
    // a type that is about to be replaced.
    CheckEntries(t.TargetTypeAffiliated,
                 [&ctx, &t](int i, int v) { return IsValidAffiliated(ctx, ImageType{t.TargetFileType[At(i)]}, v); },
                 [&ctx, &t](int i) { return GetDefaultTargetAffiliated(ctx, ImageType{t.TargetFileType[At(i)]}); });
    break;
  case PrefTable::DefaultExtensionIndex:
    CheckEntries(t.DefaultExtensionIndex,
                 [&ctx](int i, int v) { return InRange(v, 0, ExtensionIndexMaximum(ctx, ImageType{i})); },
                 [](int) { return 0; });
    break;
  // The bit sets are compared as plain numbers from 0 to the mask; a value above it is replaced as
  // a whole rather than masked.
  case PrefTable::GenericExtensionExcluded:
    CheckEntries(t.GenericExtensionExcluded, range(0, kGenericExtensionMask),
                 [](int i) { return DefaultGenericExtensionExcluded()[At(i)]; });
    break;
  case PrefTable::GenericExtensionReportInvalid:
    CheckEntries(t.GenericExtensionReportInvalid, range(0, kGenericExtensionMask),
                 [&ctx](int i) { return GetDefaultReportInvalidBits(ctx, ImageType{i}); });
    break;
  case PrefTable::FormatSamplerChoice:
    CheckEntries(t.FormatSamplerChoice,
                 [&ctx](int i, int v) { return InRange(v, 0, FormatChoiceMaximum(ctx, ImageType{i})); },
                 [](int) { return 0; });
    break;
  // The range holds a single value, so any stored entry other than 1 becomes 1.
  case PrefTable::PartitionScanEnabled: CheckImagePartition(t.PartitionScanEnabled, 1, 1, 1); break;
  case PrefTable::PartitionScanFlagB: CheckImagePartition(t.PartitionScanFlagB, 0, 1, 1); break;
  case PrefTable::PartitionScanFlagC: CheckImagePartition(t.PartitionScanFlagC, 0, 1, 1); break;
  case PrefTable::DefaultPartitionProfile:
    // Each row belongs to an image type and each column to a partition type; the column number is
    // what the profile check needs. A refused entry becomes -1, no default profile.
    for (auto& row : t.DefaultPartitionProfile)
      for (int p = 0; p < kPartitionTableSize; ++p)
        if (!IsValidDefaultProfile(ctx, p, row[At(p)])) row[At(p)] = -1;
    break;
  case PrefTable::PartitionRoomCheck: CheckRange(t.PartitionRoomCheck, 0, 1, 1); break;
  case PrefTable::PartitionIdKind: CheckRange(t.PartitionIdKind, 0, 1, 0); break;
  case PrefTable::PartitionSizeCheckB: CheckRange(t.PartitionSizeCheckB, 0, 1, 1); break;
  case PrefTable::PartitionSizeCheckA: CheckRange(t.PartitionSizeCheckA, 0, 2, 0); break;
  case PrefTable::AlwaysAskPort: CheckRange(t.AlwaysAskPort, 0, 1, 0); break;
  case PrefTable::LoopSelection:
    CheckEntries(t.LoopSelection, [](int, int v) { return IsValidLoopSelection(v); }, [](int) { return 255; });
    break;
  case PrefTable::BadSectorNumbering: CheckRange(t.BadSectorNumbering, 0, 1, 0); break;
  case PrefTable::BadSectorDataIncluded:
    for (auto& row : t.BadSectorDataIncluded) CheckRange(row, 0, 1, 1);
    break;
  case PrefTable::BuiltInConfigValues:
    // The values are fixed by position: entry 0 must be 4 and entry 1 must be 5.
    for (int e = 0; e < 2; ++e)
      if (t.BuiltInConfigValues[At(e)] != 4 + e) ResetBuiltInConfigValue(ctx, e);
    break;
  // The display settings are corrected by the naming code itself; the second argument is 0 for
  // files and 1 for folders.
  case PrefTable::FileNameDisplay: ClampNameDisplaySettings(ctx, 0, t.FileNameDisplay); break;
  case PrefTable::FolderNameDisplay: ClampNameDisplaySettings(ctx, 1, t.FolderNameDisplay); break;
  case PrefTable::PartitionProfiles: ValidatePartitionProfiles(ctx); break;
  case PrefTable::PhysicalConfigurations: ValidatePhysicalConfigurations(ctx); break;
  case PrefTable::PhysicalFormats: ValidatePhysicalFormats(ctx); break;
  case PrefTable::NamingRules: ValidateNamingPreferences(ctx); break;
  }
}

// ---- Resetters -------------------------------------------------------------------

void ResetPrefTableEntry(CallContext& ctx, PrefTable table, int index) {
  PreferenceTables& t = PrefTables();
  // Sampler tables are handled completely here, including their range check, and never reach the
  // switch below. An index outside the tables does nothing.
  if (IsSamplerTable(table)) {
    if (InRange(index, 0, kSamplerTableSize - 1)) ResetSamplerEntry(ctx, table, SamplerType{index});
    return;
  }
  // Tests the sign before the index is converted for the comparison with an unsigned size. Each
  // case asks it about its own table, since the lengths differ.
  const auto inside = [index](std::size_t size) { return index >= 0 && At(index) < size; };
  switch (table) {
  case PrefTable::TargetFileType:
    if (inside(t.TargetFileType.size())) t.TargetFileType[At(index)] = GetDefaultTargetFileType(ctx, index);
    break;
  // Follows the file type currently stored at this index. To get the flag of the default type,
  // reset TargetFileType for the index first.
  case PrefTable::TargetTypeAffiliated:
    if (inside(t.TargetTypeAffiliated.size()))
      t.TargetTypeAffiliated[At(index)] = GetDefaultTargetAffiliated(ctx, ImageType{t.TargetFileType[At(index)]});
    break;
  case PrefTable::DefaultExtensionIndex:
    if (inside(t.DefaultExtensionIndex.size())) t.DefaultExtensionIndex[At(index)] = 0;
    break;
  case PrefTable::GenericExtensionExcluded:
    if (inside(t.GenericExtensionExcluded.size()))
      t.GenericExtensionExcluded[At(index)] = DefaultGenericExtensionExcluded()[At(index)];
    break;
  case PrefTable::GenericExtensionReportInvalid:
    if (inside(t.GenericExtensionReportInvalid.size()))
      t.GenericExtensionReportInvalid[At(index)] = GetDefaultReportInvalidBits(ctx, ImageType{index});
    break;
  case PrefTable::FormatSamplerChoice:
    if (inside(t.FormatSamplerChoice.size())) t.FormatSamplerChoice[At(index)] = 0;
    break;
  // The entry of a two-dimensional table is a whole row, so this resets all partition types of one
  // image type.
  case PrefTable::PartitionScanEnabled:
    if (inside(t.PartitionScanEnabled.size())) t.PartitionScanEnabled[At(index)].fill(1);
    break;
  case PrefTable::PartitionScanFlagB:
    if (inside(t.PartitionScanFlagB.size())) t.PartitionScanFlagB[At(index)].fill(1);
    break;
  case PrefTable::PartitionScanFlagC:
    if (inside(t.PartitionScanFlagC.size())) t.PartitionScanFlagC[At(index)].fill(1);
    break;
  case PrefTable::DefaultPartitionProfile:
    if (inside(t.DefaultPartitionProfile.size())) t.DefaultPartitionProfile[At(index)].fill(-1);
    break;
  case PrefTable::PartitionRoomCheck:
    if (inside(t.PartitionRoomCheck.size())) t.PartitionRoomCheck[At(index)] = 1;
    break;
  case PrefTable::PartitionIdKind:
    if (inside(t.PartitionIdKind.size())) t.PartitionIdKind[At(index)] = 0;
    break;
  case PrefTable::PartitionSizeCheckB:
    if (inside(t.PartitionSizeCheckB.size())) t.PartitionSizeCheckB[At(index)] = 1;
    break;
  case PrefTable::PartitionSizeCheckA:
    if (inside(t.PartitionSizeCheckA.size())) t.PartitionSizeCheckA[At(index)] = 0;
    break;
  case PrefTable::AlwaysAskPort:
    if (inside(t.AlwaysAskPort.size())) t.AlwaysAskPort[At(index)] = 0;
    break;
  case PrefTable::LoopSelection:
    if (inside(t.LoopSelection.size())) t.LoopSelection[At(index)] = 255;
    break;
  case PrefTable::BadSectorNumbering:
    if (inside(t.BadSectorNumbering.size())) t.BadSectorNumbering[At(index)] = 0;
    break;
  case PrefTable::BadSectorDataIncluded:
    if (inside(t.BadSectorDataIncluded.size())) t.BadSectorDataIncluded[At(index)].fill(1);
    break;
  case PrefTable::BuiltInConfigValues:
    if (inside(t.BuiltInConfigValues.size())) ResetBuiltInConfigValue(ctx, index);
    break;
  case PrefTable::PartitionProfiles:
    if (inside(t.PartitionProfiles.size())) ResetPartitionProfileSlot(ctx, index);
    break;
  case PrefTable::PhysicalConfigurations:
    if (inside(t.PhysicalConfigurations.size())) ResetPhysicalConfigSlot(ctx, index);
    break;
  case PrefTable::PhysicalFormats:
    if (inside(t.PhysicalFormats.size())) ResetPhysicalFormatSlot(ctx, index);
    break;
  // This and the next two are single objects rather than arrays: the index is ignored and the
  // whole object is reset.
  case PrefTable::FileNameDisplay: t.FileNameDisplay = DefaultFileNameDisplay(); break;
  case PrefTable::FolderNameDisplay: t.FolderNameDisplay = DefaultFolderNameDisplay(); break;
  case PrefTable::NamingRules: ResetNamingPreferences(ctx); break;
  default: break;
  }
}

// Chooses the entry count and resets the entries in ascending order. ResetPrefTableEntry drops
// indices past the end, so a count that is too large does no harm, but one that is too small would
// leave the last entries unreset.
void ResetPrefTable(CallContext& ctx, PrefTable table) {
  int size = 0;
  switch (table) {
  case PrefTable::TargetFileType: case PrefTable::TargetTypeAffiliated: size = kTargetTableSize; break;
  case PrefTable::DefaultExtensionIndex: case PrefTable::GenericExtensionExcluded:
  case PrefTable::GenericExtensionReportInvalid: case PrefTable::FormatSamplerChoice:
  case PrefTable::PartitionScanEnabled: case PrefTable::PartitionScanFlagB: case PrefTable::PartitionScanFlagC:
  case PrefTable::DefaultPartitionProfile:
    size = kImageTableSize;
    break;
  case PrefTable::PartitionRoomCheck: case PrefTable::PartitionIdKind: case PrefTable::PartitionSizeCheckB:
  case PrefTable::PartitionSizeCheckA:
    size = kPartitionTableSize;
    break;
  case PrefTable::AlwaysAskPort: size = kAlwaysAskPortSize; break;
  case PrefTable::LoopSelection: case PrefTable::BadSectorNumbering: size = 3; break;
  case PrefTable::BadSectorDataIncluded: case PrefTable::BuiltInConfigValues: size = 2; break;
  case PrefTable::PartitionProfiles: size = kPartitionProfileSlots; break;
  case PrefTable::PhysicalConfigurations: case PrefTable::PhysicalFormats: size = kPhysicalSlotCount; break;
  // Count 1 makes the loop reset the whole object exactly once.
  case PrefTable::FileNameDisplay: case PrefTable::FolderNameDisplay: case PrefTable::NamingRules: size = 1; break;
  // The sampler tables land here. A new table with a different length needs its own case above.
  default: size = kSamplerTableSize; break;
  }
  for (int i = 0; i < size; ++i) ResetPrefTableEntry(ctx, table, i);
}

// Validates in an order where each check can rely on what it reads: first the values, formats,
// configurations and profiles that others refer to, then the remaining tables, last the default
// profiles.
void ValidatePreferenceTables(CallContext& ctx) {
  // Fixed values first: the built-in configurations follow them; formats
  // before the configurations that copy them.
  ValidatePrefTable(ctx, PrefTable::BuiltInConfigValues);
  ValidatePrefTable(ctx, PrefTable::PhysicalFormats);
  ValidatePrefTable(ctx, PrefTable::PhysicalConfigurations);
  ValidatePrefTable(ctx, PrefTable::PartitionProfiles);
  // Mode before target, file type before its affiliated flag, profiles
  // before the defaults that name them: the enumeration order.
  for (PrefTable table : ListPrefTables()) {
    // These four were handled before the loop and are not run a second time.
    if (table == PrefTable::BuiltInConfigValues || table == PrefTable::PhysicalFormats ||
        table == PrefTable::PhysicalConfigurations || table == PrefTable::PartitionProfiles)
      continue;
    // Postponed until after the loop, because its entries are checked against the partition
    // profiles.
    if (table == PrefTable::DefaultPartitionProfile) continue;
    ValidatePrefTable(ctx, table);
  }
  ValidatePrefTable(ctx, PrefTable::DefaultPartitionProfile);
}

// Works on tables only. Groups 0 and 9 have the same effect here, as the location group 1 has no
// case; groups 1, 3, 7, 8 and unknown numbers change nothing.
void ResetPreferenceTableGroup(CallContext& ctx, int group) {
  if (group == 0 || group == 9) {
    // The list contains neither 0 nor 9, so the recursion goes one level deep.
    for (int g : {2, 4, 5, 6, 10}) ResetPreferenceTableGroup(ctx, g);
    return;
  }
  switch (group) {
  case 2:
    for (PrefTable table :
         {PrefTable::DefaultExtensionIndex, PrefTable::GenericExtensionExcluded,
          PrefTable::GenericExtensionReportInvalid, PrefTable::PartitionScanFlagC, PrefTable::PartitionScanFlagB,
          PrefTable::PartitionProfiles, PrefTable::DefaultPartitionProfile, PrefTable::PartitionRoomCheck,
          PrefTable::PartitionSizeCheckB, PrefTable::PartitionSizeCheckA, PrefTable::PartitionIdKind,
          PrefTable::PartitionScanEnabled, PrefTable::PhysicalFormats, PrefTable::BuiltInConfigValues,
          PrefTable::PhysicalConfigurations, PrefTable::BadSectorDataIncluded, PrefTable::BadSectorNumbering,
          PrefTable::FormatSamplerChoice})
      ResetPrefTable(ctx, table);
    break;
  case 4:
    ResetPrefTable(ctx, PrefTable::Amplification);
    ResetPrefTable(ctx, PrefTable::SamplerMemoryOption);
    ResetPrefTable(ctx, PrefTable::SampleRateLimits);
    // Goes sampler by sampler with the mode ahead of the target. The mode is 0 by the time the
    // target default is computed, so the target becomes the sibling type and not the sampler
    // itself.
    for (int s = 0; s < kSamplerTableSize; ++s)
      for (PrefTable table : {PrefTable::SiblingCopyOption, PrefTable::SiblingCopyMode,
                              PrefTable::ChorusToDetunedVoices, PrefTable::StereoSampleHandling,
                              PrefTable::SiblingCopyTarget})
        ResetPrefTableEntry(ctx, table, s);
    // The type comes before its flag at each index, since the flag's default is derived from the
    // type just stored.
    for (int i = 0; i < kTargetTableSize; ++i) {
      ResetPrefTableEntry(ctx, PrefTable::TargetFileType, i);
      ResetPrefTableEntry(ctx, PrefTable::TargetTypeAffiliated, i);
    }
    ResetPrefTable(ctx, PrefTable::ExtractLinkedAsStereo);
    ResetPrefTable(ctx, PrefTable::LoopSelection);
    ResetPrefTable(ctx, PrefTable::NamingRules);
    break;
  case 5:
    ResetPrefTable(ctx, PrefTable::FileNameDisplay);
    ResetPrefTable(ctx, PrefTable::FolderNameDisplay);
    ResetPrefTable(ctx, PrefTable::BankOverviewMode);
    break;
  case 6:
    ResetPrefTable(ctx, PrefTable::UnloadTruncatedSamples);
    // AlwaysAskPort is shared between two groups: entries 0 and 1 are reset with communication,
    // entry 2 with audio. Resetting the whole table here would also change the audio setting.
    ResetPrefTableEntry(ctx, PrefTable::AlwaysAskPort, 0);
    ResetPrefTableEntry(ctx, PrefTable::AlwaysAskPort, 1);
    break;
  case 10:
    ResetPrefTableEntry(ctx, PrefTable::AlwaysAskPort, 2);
    break;
  default:
    break;
  }
}

// ---- Accessors -------------------------------------------------------------------

BankOverviewModeSetting GetBankOverviewModePref(CallContext&, SamplerType samplerType) {
  // An unknown sampler type must not index the table. It is answered with exists 0 and zeros in
  // the other members; for a known type the stored value is returned as it is, without a range
  // check.
  const bool known = InRange(samplerType, 0, kSamplerTableSize - 1);
  return {.exists = known ? 1 : 0,
          .value = known ? PrefTables().BankOverviewMode[At(samplerType)] : 0,
          .minimum = 0,
          .maximum = known ? BankOverviewMaximum(samplerType) : 0,
          .defaultValue = 0};
}

// Mode 0 describes attenuation, mode 1 amplification, and any other mode the amplification scope.
// The ranges are constant and do not depend on the sampler: 0 to 101 for the levels, 0 to 2 for
// the scope. Defaults and current values do depend on it.
AmplificationLimits GetAmplificationLimits(CallContext&, SamplerType samplerType, int mode) {
  const AmplificationDefaults d = GetAmplificationDefaults(samplerType);
  const bool known = InRange(samplerType, 0, kSamplerTableSize - 1);
  const PreferenceTables& t = PrefTables();
  // Reads an entry only for a known sampler type and answers 0 otherwise, so the table accesses
  // below need no check of their own.
  const auto current = [&](const SamplerTable& table) { return known ? table[At(samplerType)] : 0; };
  int lo = 0, hi = 101, def = 0, value = 0, flag = 0, defFlag = 0;
  if (mode == 0) {
    def = d.attenuationLevel;
    value = current(t.AttenuationLevel);
    flag = current(t.AttenuationEnabled);
    defFlag = d.attenuationFlag;
  } else if (mode == 1) {
    def = d.amplificationLevel;
    value = current(t.AmplificationLevel);
    flag = current(t.AmplificationEnabled);
    defFlag = d.amplificationFlag;
  } else {
    // The scope has no flag of its own; it reports the amplification flag and that flag's default.
    hi = 2;
    def = d.scope;
    value = current(t.AmplificationScope);
    flag = current(t.AmplificationEnabled);
    defFlag = d.amplificationFlag;
  }
  return {.minimum = lo,
          .maximum = hi,
          .defaultValue = def,
          .currentValue = value,
          .currentFlag = flag,
          .defaultFlag = defFlag};
}

// A narrower reset than group 2: just the profiles, the defaults that name them and the partition
// id kind, followed by the profile usage. Other partition settings keep their values.
void ResetPartitionPreferenceState(CallContext& ctx) {
  for (PrefTable table : {PrefTable::PartitionProfiles, PrefTable::DefaultPartitionProfile, PrefTable::PartitionIdKind})
    ResetPrefTable(ctx, table);
  ResetProfileUsage(ctx);
}

// Replaces a slot whose identifier is not its position or whose fields are refused; slot 3 must
// hold format 3. The exemptConfig argument is only passed through to the field check, and the
// table validator gives -1 for it.
void ValidatePhysicalFormatTable(CallContext& ctx, int exemptConfig) {
  for (int s = 0; s < kPhysicalSlotCount; ++s) {
    const PhysicalFormat& f = PrefTables().PhysicalFormats[At(s)];
    // A slot holds the format of its own number.
    if (f.identifier != s ||
        ValidatePhysicalFormat(ctx, 1, f, -1, -1, -1, exemptConfig, nullptr, nullptr, nullptr) == 0)
      ResetPhysicalFormatSlot(ctx, s);
  }
}

} // namespace qorv
