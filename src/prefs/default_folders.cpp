/*
 * Prepares what a copy or conversion has to know about its target: a file name within the path
 * limit, the sampler format from the preferences, and records with their defaults. For a name, the
 * caller initialises a request, sets its fields and hands it to ComposeFileNameSpec, which fills
 * the embedded Result and Fits. BuildSamplerFormat takes the general values from the tables first
 * and then replaces some for particular sampler types. The folder check stands apart and changes
 * no preference.
 */
#include "prefs/default_folders.h"

#include "catalogue/extensions.h"
#include "catalogue/sampler_types.h"
#include "prefs/extension_prefs.h"
#include "base/format.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_pref_traits.h"
#include "catalogue/text_utils.h"
#include "prefs/working_folders.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"

namespace qorv {

// Cuts the old program folder off the preference and tests the rest under the new one: with old
// "C:\QORV", new "D:\Q" and the preference "C:\QORV\WAV", the folder tested is "D:\Q\WAV". The
// parts are joined as they are, without adding a separator.
int CheckFolderRebase(CallContext& ctx, ImageType imageType, std::string_view oldFolder,
                      std::string_view newFolder, std::string* out) {
  if (out != nullptr) out->clear();
  int kind = -2;
  if (!GetImageTypeObjectKind(ctx, imageType, kind).ok()) return 0;
  if (kind == kKindFloppyDisk || kind == kKindHardDisk) return 0;

  const FolderPreferenceState& prefs = FolderPrefs();
  std::string folder;
  if (imageType >= 0 && imageType < kTypeFolderCount)
    folder = prefs.typeFolders[static_cast<std::size_t>(imageType)];
  else if (HasExtraFolderSlot(imageType))
    folder = prefs.extraFolders[ExtraFolderSlot(imageType)];
  else
    return 0;

  std::string remainder;
  if (IsRelativePath(folder) == 1) {
    remainder = folder;
  } else {
    const std::string old(oldFolder);
    // The length test comes first, so that substr below starts within the folder. Equal lengths
    // leave an empty remainder, and the new program folder itself is tested.
    if (folder.size() < old.size() ||
        CompareNames(ctx, folder.c_str(), old.c_str(), 0, 1, static_cast<int>(old.size()),
                     nullptr) != 0)
      return 0;
    remainder = folder.substr(old.size());
  }
  return IsExistingFolder(ctx, std::string(newFolder) + remainder);
}

void InitFileNameSpec(CallContext& ctx, FileNameSpec* request) {
  if (request == nullptr) return;
  *request = FileNameSpec{};
  InitFileNameRecord(ctx, &request->Result);
}

ResultRecord ComposeFileNameSpec(CallContext& ctx, FileNameSpec* request) {
  if (request == nullptr) return InitResultRecord();
  FileNameRecord& result = request->Result;
  InitFileNameRecord(ctx, &result);
  // Set back to 0 below only when no room is left for the base name.
  request->Fits = 1;

  std::string folder = request->UseFolderText == 1 && !request->FolderText.empty() &&
                               request->FolderText != "-"
                           ? request->FolderText
                           : GetTypeFolder(ctx, request->FolderImageType);
  // Made a full path before anything is measured, as the limit applies to the whole path.
  if (IsRelativePath(folder) == 1) folder = MakeProgramFolderPath(ctx, folder);
  result.folder = folder;
  result.relativeFolder = 0;

  int extensionRoom = 8; // kept for an extension chosen later
  if (request->ExtensionImageType != kNoExtensionImageType) {
    std::string extension;
    ResultRecord r = GetFileExtensions(ctx, request->ExtensionImageType, request->ExtensionCode,
                                       request->ExtensionVariant, extension);
    if (!r.ok()) return r;
    result.extension = extension;
    // One character more than the extension for its separator: "wav" takes 4, an empty extension
    // none.
    extensionRoom = extension.empty() ? 0 : static_cast<int>(extension.size()) + 1;
  }

  // The texts are made safe before their lengths are taken, so the room is worked out from what is
  // really used.
  const std::string suffix = MakeSafeFileName(ctx, 0, request->SuffixText);
  const std::string extra = MakeSafeFileName(ctx, 0, request->ExtraText);
  const std::string base = MakeSafeFileName(ctx, 0, request->BaseName);
  std::string candidate = base;
  int extraRoom = static_cast<int>(extra.size());
  // Joined text is fitted together with the base name and must not be counted twice. Otherwise
  // just its length is kept free; the text itself does not go into Result.
  if (request->JoinExtraText == 1) {
    candidate += extra;
    extraRoom = 0;
  }
  const int reserved = request->Mode == 1 ? static_cast<int>(suffix.size()) : request->NumberingReserve * 4;
  // With a limit of 260, a folder of 40, "wav", NumberingReserve 1 in whole-name mode and no extra
  // text, 260 - 40 - 4 - 4 = 212 characters remain.
  const int left = static_cast<int>(kPathMax) - static_cast<int>(folder.size()) - extensionRoom -
                   reserved - extraRoom;
  if (left < 1) {
    request->Fits = 0;
    return InitResultRecord();
  }

  result.baseName = FitTextToWidth(ctx, candidate, left, 0, 0);
  result.suffix = suffix;
  result.numberPending = request->Mode;
  result.numberLength = reserved;
  if (request->ExtensionImageType != kNoExtensionImageType)
    InitLocationForImageType(ctx, request->ExtensionImageType, &result.location);
  // Comes last, so that the record it gets already has its folder, extension, base name and
  // suffix.
  ComposeFileRecordNames(ctx, &result);
  return InitResultRecord();
}

ResultRecord BuildSamplerFormat(CallContext& ctx, int osFromFolder, SamplerType samplerType, ImageType imageType,
                                SamplerFormat* format) {
  const SamplerPrefTraits& traits = SamplerPrefTraitsOf(samplerType);
  // Tested before the null check, so a call without a format record still tells whether the
  // sampler type is supported.
  if (!traits.samplerFormat)
    return MakeResult(1461, 'F',
                      Format("Requested sampler format (%d) is not supported. QORV can not continue.",
                             samplerType.value()));
  if (format == nullptr) return InitResultRecord();
  // Filled on a copy: a failed lookup leaves the caller's record as it was.
  SamplerFormat f = *format;
  f.samplerType = samplerType;
  f.imageType = imageType;
  ResultRecord r = GetImageTypeObjectKind(ctx, imageType, f.objectKind);
  if (!r.ok()) return r;

  const PreferenceTables& t = PrefTables();
  const auto st = static_cast<std::size_t>(samplerType);
  f.memoryOption = t.SamplerMemoryOption[st];
  // The table holds the index one lower than GetSamplerRateOfIndex takes it: a stored 0 is passed
  // as 1.
  f.minSampleRate = GetSamplerRateOfIndex(ctx, samplerType, t.MinSampleRateIndex[st] + 1);
  f.maxSampleRate = GetSamplerRateOfIndex(ctx, samplerType, t.MaxSampleRateIndex[st] + 1);
  f.chorusToDetunedVoices = t.ChorusToDetunedVoices[st];
  f.stereoSampleHandling = t.StereoSampleHandling[st];
  f.cleared = 0;

  r = GetImageTypeCategory(ctx, 1, imageType, f.category);
  if (!r.ok()) return r;

  const Preferences& p = Prefs();
  f.reuseSourceOs = p.OsReuseSource;
  f.osMode = osFromFolder != 0 ? p.OsFromFolder : p.OsOnTargetDisks;

  // Replaces the table value set above: option 2 of sampler type 4 becomes 4 x 10 + 2 - 1 = 41.
  if (traits.memoryOptionByType) f.memoryOption = EsiSubtypeOf(samplerType, f.memoryOption - 1);
  // For a type with neither pair, both layer fields keep what the caller's record held, as f began
  // as its copy.
  if (traits.formatLayers == FormatLayerChoice::kPairA) {
    f.layerSelection = p.LayerSelectionA;
    f.stereoLayerMode = p.StereoLayerToMonoA;
  } else if (traits.formatLayers == FormatLayerChoice::kPairB) {
    f.layerSelection = p.LayerSelectionB;
    f.stereoLayerMode = p.StereoLayerToMonoB;
  }
  // Has to follow the object kind lookup, whose value it overrides for this one combination.
  if (samplerType == kSamplerEmulatorI && IsHalfBankType(imageType))
    f.objectKind = p.EmuIHalfGenerationMode;
  *format = f;
  return r;
}

// Only the sampler type is taken over; the other format fields keep their defaults until they are
// filled separately.
void InitTargetImageSpec(CallContext& ctx, SamplerType samplerType, TargetImageSpec* request) {
  if (request == nullptr) return;
  *request = TargetImageSpec{};
  request->format.samplerType = samplerType;
  InitOsInfo(ctx, &request->os);
  InitLocation(ctx, &request->location);
}

} // namespace qorv
