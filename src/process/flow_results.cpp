/*
 * Records what happened to a running item (its source step, target steps and operating system
 * actions) and fills the context records used for working on one image. FlowWork holds the state
 * shared between images and stages, so names stored early reach later steps, and CarryImageData
 * hands one image's results to the next contexts. Part names must be stored before
 * RecordTargetSteps sizes the step list, and RecordOsAction writes only to entries that
 * RecordTargetSteps has made. The contexts hold pointers into the stage, FlowWork and one another,
 * so those must stay alive and unmoved while a context is in use.
 */
#include "process/flow_results.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/conversion_source_traits.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "internal/numbered_names.h"
#include "prefs/default_folders.h"
#include "prefs/naming_prefs.h"
#include "prefs/working_folders.h"
#include "process/step_family_traits.h"
#include "process/target_naming.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Both limits count bytes of the std::string without a terminator. The first cuts the entries of
// the part name table, the second the finished step names, which may have grown by numbering.
constexpr std::size_t kPartNameMax = 260;
constexpr std::size_t kStepNameMax = 267;

// Text of exactly max bytes is returned unchanged; a longer one loses its tail without any error.
std::string CutText(const std::string& text, std::size_t max) {
  return text.size() > max ? text.substr(0, max) : text;
}

// Steps take a number from a source bank or a written header only for these two medium classes.
bool IsDiskSide(int mediumClass) { return mediumClass == 2 || mediumClass == 4; }

// The name of the item's source: the SoundFont's, the bank under
// construction's, or the bank's.
std::string ItemSourceName(const FlowExecution& run, SamplerType samplerType) {
  // The SoundFont test comes first because such a source keeps its name in its own header record,
  // not in sourceBank. In all three branches a missing record gives an empty name instead of a
  // failure.
  if (ConversionSourceTraitsOf(static_cast<SamplerType>(samplerType)).record == SourceBankRecord::kSf2Bank)
    return run.sourceSoundFont != nullptr ? run.sourceSoundFont->header.name : "";
  if (samplerType == kSamplerConstruction)
    return run.construction != nullptr && run.construction->bank != nullptr ? run.construction->bank->name : "";
  return run.sourceBank != nullptr ? run.sourceBank->name : "";
}

// The steps an image fills: every produced bank's on the first image of the
// first part of a translating conversion stage, else the step of its part.
std::vector<std::size_t> StepsOfImage(const ProcessFlow& flow, const FlowStage& stage, int partIndex,
                                      int imageIndex) {
  // With three steps and a translating conversion, part 0 image 0 yields 0, 1 and 2, while part 1
  // image 0 yields just 1 and part 0 image 1 just 0. A part without a step yields an empty list,
  // so the callers' loops do nothing.
  std::vector<std::size_t> steps;
  if (stage.isConversion == 1 && stage.familyCopy == 0 && partIndex == 0 && imageIndex == 0) {
    for (std::size_t k = 0; k < flow.steps.size(); ++k) steps.push_back(k);
  } else if (partIndex >= 0 && static_cast<std::size_t>(partIndex) < flow.steps.size()) {
    steps.push_back(static_cast<std::size_t>(partIndex));
  }
  return steps;
}

} // namespace

// Sets the source name texts, the intermediate file name and the item's step name in work. Later
// contexts copy these, and RecordTargetSteps falls back on sourceNameText when there is no
// conversion, so this has to run before them. When the name cannot be composed or does not fit,
// the previous intermediateName, intermediateSelection and itemStepName stay as they were, though
// the two source texts have already changed.
ResultRecord PrepareIntermediateName(CallContext& ctx, const FlowExecution& run, const FlowStage& stage,
                                     FlowWork& work) {
  const SamplerType sourceSampler = stage.sourceSamplerType;
  work.sourceNameText = ItemSourceName(run, sourceSampler);
  // The short form is fitted to a width of 12; the full text is kept beside it for the places that
  // need the whole name.
  work.sourceShortName = FitTextToWidth(ctx, work.sourceNameText, 12, 0, 0);

  FileNameSpec naming;
  InitFileNameSpec(ctx, &naming);
  naming.Mode = 1;
  naming.NumberingReserve = 4;
  naming.FolderImageType = kImageTypeTemporary;
  // Extension type and code are both set to the "no extension" value, so the composed name is not
  // tied to one image type; the stages hand it on as intermediateName.
  naming.ExtensionImageType = kNoExtensionImageType;
  naming.ExtensionCode = kNoExtensionImageType;
  naming.ExtensionVariant = -1;
  naming.UseFolderText = 0;
  // A file names the item after itself; a disk, hard disk or bank under
  // construction after the bank.
  const bool fileName = (stage.sourceMediumClass == 0 || stage.sourceMediumClass == 1) &&
                        (sourceSampler != kSamplerConstruction || stage.constructionSubtype == 0);
  // A source that should be named after its file still takes the bank's name when no source
  // location is given.
  std::string first = fileName && run.sourceLocation != nullptr
                          ? CopyNameWithoutExtension(ctx, run.sourceLocation->name, nullptr)
                          : MakeSafeFileNameTrimmed(ctx, 0, work.sourceNameText);
  // Covers a source whose name is empty, or has nothing left once made safe for a file. A target
  // sampler text of ABC then gives ABCBANK, so the base name is never empty.
  if (first.empty()) first = Format("%sBANK", MakeSafeFileNameTrimmed(ctx, 0, work.targetSamplerUpper).c_str());
  naming.BaseName = first;
  ResultRecord r = ComposeFileNameSpec(ctx, &naming);
  if (!r.ok()) return r;
  if (naming.Fits != 1)
    return MakeResult(kInternalNamesTooLong.code, 'F',
                      kInternalNamesTooLongText);
  FileNameRecord name = naming.Result;
  // The suffix is added after the fit test and directly to the base name, so the record's derived
  // names have to be composed again. Without that call they would still show the name without the
  // suffix.
  if (stage.selection >= 0) {
    std::string suffix;
    MakeSelectionSuffix(ctx, stage.selection, sourceSampler, &suffix);
    name.baseName = Format("%s%s", name.baseName.c_str(), suffix.c_str());
    ComposeFileRecordNames(ctx, &name);
  }
  work.intermediateName = std::move(name);
  work.intermediateSelection = stage.selection;
  // Keeps the base name without the selection suffix; FillItemStepContext passes it on as
  // nameText.
  work.itemStepName = first;
  return r;
}

// Builds the step that describes the item's source. Only part 0 counts: its first image replaces
// flow.step with a new record, and its later images add their locations to that record. Images
// must therefore come in ascending order, starting with 0.
void RecordMainStep(CallContext& ctx, const FlowExecution& run, const FlowStage& stage, int partIndex,
                    int imageIndex, const SourceBankContext& source, FlowWork&) {
  ProcessFlow& flow = *run.flow;
  if (partIndex != 0) return;
  if (imageIndex == 0) {
    ProcessStep step = NewProcessStep(ctx);
    step.imageType = stage.sourceImageType;
    step.mediumClass = stage.sourceMediumClass;
    step.samplerType = stage.sourceSamplerType;
    step.constructionSubtype = stage.constructionSubtype;
    step.constructionTarget = stage.constructionTarget;
    const SamplerType sampler = stage.sourceSamplerType;
    // A bank under construction is preferably named after the internal bank that was actually
    // loaded; the item's own construction record is the fallback.
    if (sampler == kSamplerConstruction && source.sourceInternalBank != nullptr)
      step.name = source.sourceInternalBank->name;
    else
      step.name = ItemSourceName(run, sampler);
    step.name = CutText(step.name, kStepNameMax);
    // The number comes from the record that matches the source family. For other medium classes,
    // or when that record is missing, the step keeps the number NewProcessStep gave it.
    if (IsDiskSide(stage.sourceMediumClass)) {
      const bool soundFont =
          ConversionSourceTraitsOf(static_cast<SamplerType>(sampler)).record == SourceBankRecord::kSf2Bank;
      if (soundFont && run.sourceSoundFont != nullptr)
        step.number = run.sourceSoundFont->header.bankNumber;
      else if (!soundFont && run.sourceBank != nullptr)
        step.number = run.sourceBank->bankNumber;
    }
    // Selection -2 is stored as designation 2. Otherwise, for a target family with two sounds,
    // category 1 or 2 becomes designation 0 or 1, and in the remaining cases the stage's selection
    // is taken unchanged, including -1 for no selection.
    const SamplerFormat& format = run.targetSpec.format;
    if (stage.selection == -2)
      step.partDesignation = 2;
    else if (StepFamilyTraitsOf(format.samplerType).twoSounds && (format.category == 1 || format.category == 2))
      step.partDesignation = format.category - 1;
    else
      step.partDesignation = stage.selection;
    if (run.sourceLocation != nullptr) {
      step.locations.push_back(*run.sourceLocation);
      step.locationCount = 1;
    }
    flow.step = std::move(step);
    return;
  }
  // A later disk or file of a bank over several parts.
  if (!flow.step || stage.parts.empty() || stage.parts[0].sourceMulti != 1) return;
  // Prefers the location of the image just read. Without a source name it repeats the item's own
  // location, and without that an empty record, so one entry is added for the image either way.
  flow.step->locations.push_back(source.sourceName ? source.sourceName->location
                                                   : (run.sourceLocation != nullptr ? *run.sourceLocation
                                                                                    : LocationRecord{}));
  flow.step->locationCount = imageIndex + 1;
}

// Copies the user's format choices into the settings under the names the conversion uses. The
// format's category becomes imageSubtype here, which FillCopyFunctionRequest may replace
// afterwards.
void TakeFormatSettings(const SamplerFormat& format, ConversionSettings& settings) {
  settings.memoryVariant = format.memoryOption;
  settings.imageSubtype = format.category;
  settings.lowerRate = format.minSampleRate;
  settings.upperRate = format.maxSampleRate;
  settings.chorusMode = format.chorusToDetunedVoices;
  settings.layerSelection = format.layerSelection;
  settings.stereoLayerMode = format.stereoLayerMode;
  settings.stereoMode = format.stereoSampleHandling;
}

// Creates the table on first use with one entry per part of the stage, at least one, and grows it
// when a higher part index arrives: with two parts, storing index 3 leaves four entries. With a
// conversion, the table's size later decides how many target steps exist, so entries never stored
// still count and stay empty. A negative index is ignored.
void StorePartName(FlowWork& work, const FlowStage& stage, int partIndex, const std::string& name) {
  if (partIndex < 0) return;
  if (!work.hasPartNameTable) {
    work.partNameTable.assign(std::max<std::size_t>(stage.parts.size(), 1), std::string());
    work.hasPartNameTable = true;
  }
  if (static_cast<std::size_t>(partIndex) >= work.partNameTable.size())
    work.partNameTable.resize(static_cast<std::size_t>(partIndex) + 1);
  work.partNameTable[static_cast<std::size_t>(partIndex)] = CutText(name, kPartNameMax);
}

// Part 0 image 0 rebuilds the whole step list, so it has to be the first call for a target stage;
// later parts and images only fill or extend steps made then. Image 0 of a part sets the step's
// name, number and lists, and later images append to the lists.
ResultRecord RecordTargetSteps(CallContext& ctx, const FlowExecution& run, const FlowStage& stage, int partIndex,
                               int imageIndex, const ItemStepContext& item, FlowWork& work) {
  ProcessFlow& flow = *run.flow;
  if (!item.targetName)
    return MakeResult(kTargetImageDataMissing);
  const FileNameRecord& target = *item.targetName;

  // The step list, on the first image of the first part.
  if (partIndex == 0 && imageIndex == 0) {
    // Without a conversion there is one step, named after the source. With a conversion there is
    // one step per entry of the part name table, and none at all if no name was stored.
    std::size_t count = 1;
    if (work.hasConversion == 1) {
      count = work.hasPartNameTable ? work.partNameTable.size() : 0;
    } else if (!work.hasPartNameTable) {
      work.partNameTable.assign(1, CutText(work.sourceNameText, kPartNameMax));
      work.hasPartNameTable = true;
    }
    flow.steps.clear();
    for (std::size_t k = 0; k < count; ++k) {
      ProcessStep step = NewProcessStep(ctx);
      step.imageType = stage.targetImageType;
      step.mediumClass = stage.targetMediumClass;
      step.samplerType = stage.targetSamplerType;
      flow.steps.push_back(std::move(step));
    }
  }

  const std::vector<std::size_t> filled = StepsOfImage(flow, stage, partIndex, imageIndex);
  // This is the condition under which StepsOfImage returns all steps, so n and k are equal in that
  // case and n can index bankLocations.
  const bool producedBanks = stage.isConversion == 1 && stage.familyCopy == 0 && partIndex == 0 && imageIndex == 0;
  // The cast turns a negative index into a very large one, so the single comparison rejects both
  // ends of the range and part stays null.
  const FlowPart* part =
      static_cast<std::size_t>(partIndex) < stage.parts.size() ? &stage.parts[static_cast<std::size_t>(partIndex)]
                                                                 : nullptr;
  for (std::size_t n = 0; n < filled.size(); ++n) {
    const std::size_t k = filled[n];
    ProcessStep& step = flow.steps[k];
    if (imageIndex == 0) {
      const WrittenBankRecord written = StepFamilyTraitsOf(stage.targetSamplerType).writtenBank;
      // The -1 remains when the family writes neither record, when the record is absent, or when a
      // header family's target is not on the disk side.
      step.number = -1;
      if (IsDiskSide(stage.targetMediumClass) && written == WrittenBankRecord::kHeader && item.targetHeader)
        step.number = item.targetHeader->bankNumber;
      else if (written == WrittenBankRecord::kBank && item.targetBank)
        step.number = item.targetBank->bankNumber;
      // A step beyond the table passes an empty entry to the naming call instead of reading past
      // the end.
      const std::string entry = work.hasPartNameTable && k < work.partNameTable.size() ? work.partNameTable[k] : "";
      MakeNumberedTargetName(ctx, 0, work.firstSourceSamplerType, work.finalTargetSamplerType, &entry, &step.name);
      step.name = CutText(step.name, kStepNameMax);
      // Selection option -2 becomes designation 2. A target type that holds half a bank gets 2 as
      // well when nothing was selected, where other types keep -1.
      step.partDesignation = stage.selectionOption == -2 ? 2 : stage.selectionOption;
      if (IsHalfBankType(stage.targetImageType) && step.partDesignation == -1) step.partDesignation = 2;
      // Only banks made by a translating conversion have headings to rename, and only while a
      // report object exists. The rule is asked for again at each step and fails the whole call if
      // it cannot be read, leaving the steps before it filled.
      if (work.hasConversion == 1 && work.conversionFamilyCopy == 0 && flow.eventObject) {
        NamingRuleState naming;
        ResultRecord r =
            GetNamingRuleState(ctx, stage.targetSamplerType, stage.targetImageType, 0, work.bankCount, naming);
        if (!r.ok()) return r;
        // The report tags each bank's heading with the low byte of its number.
        const int tag = k < work.bankNumbers.size() ? work.bankNumbers[k] & 0xFF : static_cast<int>(k) + 1;
        if (naming.namingMode == 1) RenameReportLine(ctx, flow.eventObject.get(), tag, step.name);
      }
      LocationRecord location = target.location;
      // One image can produce several banks, each in its own file, so the target's single location
      // would be wrong for them. The location recorded for the bank is used where there is one.
      if (producedBanks) {
        if (n < work.bankLocations.size()) {
          location = work.bankLocations[n];
        } else {
          // The name has to be set first because the full path is built from it. Folder and name
          // are joined without a separator, so the folder must already end in one.
          location.name = Format("%s.%s", target.workingName.c_str(), target.extension.c_str());
          location.fullPath = Format("%s%s", target.folder.c_str(), location.name.c_str());
        }
      }
      // Locations, osList and osActions run in parallel, with one entry per image at the same
      // index. Assigning one entry resets all three for the first image; action -1 means that
      // nothing has been recorded yet.
      step.locations.assign(1, location);
      step.locationCount = 1;
      OsInfo none;
      InitOsInfo(ctx, &none);
      step.osList.assign(1, none);
      step.osActions.assign(1, -1);
    } else if (part != nullptr && part->targetMulti == 1) {
      // Later images extend the step only when the part is spread over several targets. All three
      // lists grow together, which lets RecordOsAction find its entry by image index.
      step.locations.push_back(target.location);
      step.locationCount = imageIndex + 1;
      OsInfo none;
      InitOsInfo(ctx, &none);
      step.osList.push_back(none);
      step.osActions.push_back(-1);
    }
  }
  return InitResultRecord();
}

// Removes the given files from the target steps, for files that should no longer be listed as
// results. The source step is left alone, and a target step that loses all its locations stays in
// the list with a count of 0.
void ForgetTargetFiles(CallContext& ctx, ProcessFlow& flow, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  std::vector<std::string> forgotten;
  // Both sides are completed to full host paths and compared without regard to case, so a relative
  // and an absolute spelling of one file can match.
  for (const std::string& p : paths) forgotten.push_back(CompleteHostPath(ctx, p));
  const auto isForgotten = [&](const LocationRecord& l) {
    const std::string full = CompleteHostPath(ctx, l.fullPath);
    return std::any_of(forgotten.begin(), forgotten.end(),
                       [&](const std::string& f) { return CompareNamesNoCase(ctx, f, full) == 0; });
  };
  for (ProcessStep& step : flow.steps) {
    LocationList kept;
    std::vector<OsInfo> systems;
    std::vector<std::int32_t> actions;
    // An entry is dropped from all three lists at once to keep them parallel. When the middle one
    // of three is forgotten, the former third moves to index 1 together with its system and
    // action.
    for (std::size_t k = 0; k < step.locations.size(); ++k) {
      if (isForgotten(step.locations[k])) continue;
      kept.push_back(step.locations[k]);
      if (k < step.osList.size()) systems.push_back(step.osList[k]);
      if (k < step.osActions.size()) actions.push_back(step.osActions[k]);
    }
    // The kept entries are copies, so an unchanged step can simply be left as it is.
    if (kept.size() == step.locations.size()) continue;
    step.locations = std::move(kept);
    step.osList = std::move(systems);
    step.osActions = std::move(actions);
    step.locationCount = static_cast<std::int32_t>(step.locations.size());
  }
}

// Must follow RecordTargetSteps for the same image, which creates the entry that is overwritten
// here. An image without such an entry is skipped.
void RecordOsAction(CallContext&, const FlowExecution& run, const FlowStage& stage, int partIndex, int imageIndex,
                    int osHandled, const TargetOsContext& targetOs, FlowWork&) {
  int code = -1;
  // The first matching flag wins, so osHandled outranks osSaved. With no flag set the entry keeps
  // its -1.
  if (osHandled == 1) code = 0;
  else if (targetOs.osSaved == 1) code = 1;
  else if (targetOs.osKept == 1) code = 0;
  if (code == -1) return;
  const int second = run.targetSpec.format.osMode;
  // In these two modes 0 becomes 3 and 1 becomes 2. A saved system under mode 2 is therefore
  // recorded as 2, and a kept one as 3.
  if (second == 2 || second == 3) code = code == 0 ? 3 : 2;
  ProcessFlow& flow = *run.flow;
  const FlowPart* part =
      static_cast<std::size_t>(partIndex) < stage.parts.size() ? &stage.parts[static_cast<std::size_t>(partIndex)]
                                                                 : nullptr;
  if (imageIndex != 0 && (part == nullptr || part->targetMulti != 1)) return;
  for (std::size_t k : StepsOfImage(flow, stage, partIndex, imageIndex)) {
    ProcessStep& step = flow.steps[k];
    const auto at = static_cast<std::size_t>(imageIndex);
    if (at >= step.osActions.size()) continue;
    step.osActions[at] = code;
    // Codes 1 and 2 both stem from osSaved, so only then does the transferred system replace the
    // blank entry.
    if ((code == 1 || code == 2) && targetOs.transferOs != nullptr && at < step.osList.size())
      step.osList[at] = *targetOs.transferOs;
  }
}

// Moves the large buffers and records out of both contexts instead of copying them. The contexts
// must not be read for these members afterwards, nor must a copy request that points into them, so
// this belongs after the image's last use. The previous carried data is replaced as a whole, so
// nothing from an older image mixes in.
void CarryImageData(CallContext&, SourceBankContext& source, ItemStepContext& item, FlowWork& work) {
  CarriedImageData carried;
  carried.present = true;
  carried.data = std::move(source.sourceData);
  carried.bank = std::move(source.sourceBank);
  if (source.sourceName) carried.location = source.sourceName->location;
  carried.header = std::move(source.sourceHeader);
  carried.layout = std::move(source.sourceEiiiLayout);
  carried.eiiiBank = std::move(source.sourceEiiiBank);
  carried.sf2Data = std::move(source.sourceSf2Data);
  carried.sf2Bank = std::move(source.sourceSf2Bank);
  carried.internalBank = std::move(source.sourceInternalBank);
  carried.targetBank = std::move(item.targetBank);
  carried.targetName = std::move(item.targetName);
  carried.targetHeader = std::move(item.targetHeader);
  carried.targetLocation = item.chosenLocation;
  carried.targetExtra = std::move(item.targetExtra);
  carried.numbering = item.numbering;
  // An image without a bank leaves workingBank untouched, so the last bank seen remains the
  // reference for later source contexts.
  if (carried.bank) work.workingBank = carried.bank;
  work.carried = std::move(carried);
}

// Prepares the reading side of one image. The partIndex must be valid for stage.parts, and that
// vector must not be resized while the context is in use, because context.part points into it.
void FillSourceBankContext(CallContext& ctx, const FlowExecution& run, FlowStage& stage, const FlowImagePosition& at,
                           int splitFollows, int mergeKind, const std::string* partName, const FlowWork& work,
                           SourceBankContext& context) {
  const int stageIndex = at.stageIndex, partIndex = at.partIndex, imageIndex = at.imageIndex;
  context.stageIndex = stageIndex;
  context.partIndex = partIndex;
  context.imageIndex = imageIndex;
  context.isFirst = stage.isFirst;
  context.lastKind = stage.lastKind;
  context.hasConversion = work.hasConversion;
  context.conversionFamilyCopy = work.conversionFamilyCopy;
  context.splitFollows = splitFollows;
  context.mergeKind = mergeKind;
  context.conversionStageIndex = work.conversionStageIndex;
  context.errorAutomation = run.errorAutomation;
  context.extensionVariant = -1;
  context.intermediateName = work.intermediateName;
  context.stage = &stage;
  context.part = &stage.parts[static_cast<std::size_t>(partIndex)];
  context.itemLocation = run.sourceLocation;
  context.itemBank = run.sourceBank;
  context.itemEiiiBank = run.sourceExtra;
  context.itemSoundFont = run.sourceSoundFont;
  context.itemConstruction = run.construction;
  context.itemBuffer = run.sourceOther;
  context.extraBufferSize =
      GetExtraBufferSize(ctx, 1, 0, stage.sourceSamplerType, stage.sourceImageType, 0);
  context.referenceBank = work.workingBank;
  const CarriedImageData& carried = work.carried;
  // The carried data is copied, not moved, so it can serve several images of the next stage. The
  // internal bank sits behind a pointer and is cloned to give the context one of its own.
  if (carried.present) {
    context.prevData = carried.data;
    context.prevBank = carried.bank;
    context.prevLocation = carried.location;
    context.prevHeader = carried.header;
    context.prevLayout = carried.layout;
    context.prevEiiiBank = carried.eiiiBank;
    context.prevSf2Data = carried.sf2Data;
    context.prevSf2Bank = carried.sf2Bank;
    context.prevInternalBank = CloneInternalBank(ctx, carried.internalBank.get());
  }
  context.itemNumber = run.itemNumber;
  context.itemCount = run.itemCount;
  // The finished numbered name is passed here, whereas FillItemStepContext hands on the part name
  // as it stands.
  if (partName != nullptr) {
    MakeNumberedTargetName(ctx, 0, work.firstSourceSamplerType, work.finalTargetSamplerType, partName,
                           &context.partTargetName);
    context.hasPartTargetName = 1;
  }
  context.sourceNameText = work.sourceNameText;
  context.sourceShortName = work.sourceShortName;
}

// Prepares the target side of one image. Call it once the source context holds its loaded data:
// the checked pointers are taken from what is present at that moment and are null for the rest.
void FillItemStepContext(CallContext&, const FlowExecution& run, FlowStage& stage, const FlowImagePosition& at,
                         int splitFollows, int mergeKind, const std::string* partName,
                         const SourceBankContext& source, FlowWork& work, ItemStepContext& context) {
  const int stageIndex = at.stageIndex, partIndex = at.partIndex, imageIndex = at.imageIndex;
  context.stageIndex = stageIndex;
  context.partIndex = partIndex;
  context.imageIndex = imageIndex;
  context.lastKind = stage.lastKind;
  context.hasConversion = work.hasConversion;
  context.conversionFamilyCopy = work.conversionFamilyCopy;
  context.bankLevelTarget = work.bankLevelTarget;
  context.splitFollows = splitFollows;
  context.mergeKind = mergeKind;
  context.errorAutomation = run.errorAutomation;
  context.extensionVariant = -1;
  context.targetCategory = run.targetSpec.format.category;
  context.memoryVariant = run.targetSpec.format.memoryOption;
  context.selectionOption = stage.selectionOption;
  context.nameText = CutText(work.itemStepName, 263);
  context.intermediateName = work.intermediateName;
  context.targetLocation = run.targetLocation;
  context.stage = &stage;
  context.part = &stage.parts[static_cast<std::size_t>(partIndex)];
  context.stages = run.stages;
  context.checkedBank = source.sourceBank ? &*source.sourceBank : nullptr;
  context.checkedHeader = source.sourceHeader ? &*source.sourceHeader : nullptr;
  context.checkedSf2Data = source.sourceSf2Data ? &*source.sourceSf2Data : nullptr;
  context.itemLocation = run.sourceLocation;
  context.itemBank = run.sourceBank;
  context.itemSoundFont = run.sourceSoundFont;
  context.itemConstruction = run.construction;
  const CarriedImageData& carried = work.carried;
  if (carried.present) {
    context.prevTargetBank = carried.targetBank;
    context.prevTargetName = carried.targetName;
    context.prevTargetHeader = carried.targetHeader;
    context.prevTargetLocation = carried.targetLocation;
    context.prevTargetExtra = carried.targetExtra;
    context.prevNumbering = carried.numbering;
  }
  context.itemNumber = run.itemNumber;
  context.itemCount = run.itemCount;
  context.selectedLocations = run.selectedLocations;
  context.selectedNames = run.selectedNames;
  context.openSource = run.openSource;
  if (partName != nullptr) {
    context.partTargetName = *partName;
    context.hasPartTargetName = 1;
  }
  if (work.hasLaterImagesName == 1) {
    context.laterImagesName = work.laterImagesName;
    context.hasLaterImagesName = 1;
  }
  // The item's target location is the starting value of the chosen location, which CarryImageData
  // later passes on as the previous target location.
  if (run.targetLocation != nullptr) context.chosenLocation = *run.targetLocation;
  context.writtenDisks = run.writtenDisks;
}

// The held values come from work, so a system or a pending file from an earlier image is visible
// here. The result is the transfer record that FillTargetOsContext takes as input.
void FillOsTransferContext(CallContext&, const FlowExecution& run, const FlowStage& stage,
                           const FlowImagePosition& at, const SourceBankContext& source, const ItemStepContext& item,
                           const FlowWork& work, OsTransferContext& context) {
  const int stageIndex = at.stageIndex, partIndex = at.partIndex, imageIndex = at.imageIndex;
  const SamplerFormat& format = run.targetSpec.format;
  context.stageIndex = stageIndex;
  context.partIndex = partIndex;
  context.imageIndex = imageIndex;
  context.isFirst = stage.isFirst;
  context.lastKind = stage.lastKind;
  context.errorAutomation = run.errorAutomation;
  context.reuseSourceOs = format.reuseSourceOs;
  context.osMode = format.osMode;
  context.osStored = format.osStored;
  context.specOs = run.targetSpec.os;
  context.heldFileToDelete = work.osFileToDelete;
  context.heldKeep = work.osKeep;
  context.heldOs = work.lastOs;
  context.heldOsText = work.lastOsText;
  context.stage = &stage;
  context.part = &stage.parts[static_cast<std::size_t>(partIndex)];
  // Null when the run has no stages, so a reader has to test it.
  context.lastStage = run.stages != nullptr && !run.stages->empty() ? &run.stages->back() : nullptr;
  context.sourceName = source.sourceName ? &*source.sourceName : nullptr;
  context.targetName = item.targetName ? &*item.targetName : nullptr;
  context.osNoun = &work.osNoun;
  context.itemNumber = run.itemNumber;
  context.itemCount = run.itemCount;
}

void FillTargetOsContext(CallContext&, const FlowExecution& run, const FlowStage& stage, const FlowImagePosition& at,
                         const OsTransferContext& transfer, const ItemStepContext& item, TargetOsContext& context) {
  const int stageIndex = at.stageIndex, partIndex = at.partIndex, imageIndex = at.imageIndex;
  const SamplerFormat& format = run.targetSpec.format;
  context.stageIndex = stageIndex;
  context.partIndex = partIndex;
  context.imageIndex = imageIndex;
  context.lastKind = stage.lastKind;
  context.errorAutomation = run.errorAutomation;
  context.reuseSourceOs = format.reuseSourceOs;
  context.osMode = format.osMode;
  context.physicalConfig = run.targetSpec.physicalConfig;
  context.transferUsed = transfer.used;
  // Points into the transfer context, which must therefore stay alive until RecordOsAction has
  // copied the system into the step.
  context.transferOs = transfer.usedOs ? &*transfer.usedOs : nullptr;
  context.targetName = item.targetName ? &*item.targetName : nullptr;
  context.stage = &stage;
  context.part = &stage.parts[static_cast<std::size_t>(partIndex)];
  context.itemNumber = run.itemNumber;
  context.itemCount = run.itemCount;
}

// Gathers everything the copy function needs for one image. Most of it is pointers into the two
// contexts, null where a record is absent, so the request is valid only until CarryImageData
// empties them.
void FillCopyFunctionRequest(CallContext&, const FlowExecution& run, const FlowStage& stage,
                             const FlowImagePosition& at, int imageCount, const SourceBankContext& source,
                             const ItemStepContext& item, const FlowWork& work, CopyFunctionRequest& request) {
  const int stageIndex = at.stageIndex, partIndex = at.partIndex, imageIndex = at.imageIndex;
  const FlowPart& part = stage.parts[static_cast<std::size_t>(partIndex)];
  request.sourceName = source.sourceName ? &*source.sourceName : nullptr;
  request.sourceHeader = source.sourceHeader ? &*source.sourceHeader : nullptr;
  request.sourceBank = source.sourceBank ? &*source.sourceBank : nullptr;
  request.sourceEiiiBank = source.sourceEiiiBank ? &*source.sourceEiiiBank : nullptr;
  request.sourceEiiiLayout = source.sourceEiiiLayout ? &*source.sourceEiiiLayout : nullptr;
  request.sourceSf2Data = source.sourceSf2Data ? &*source.sourceSf2Data : nullptr;
  request.sourceSf2Bank = source.sourceSf2Bank ? &*source.sourceSf2Bank : nullptr;
  request.sourceInternalBank = source.sourceInternalBank.get();
  request.sourceData = &source.sourceData;
  request.sourceDataLength = static_cast<std::int32_t>(source.sourceData.size());
  request.itemLocation = run.sourceLocation;
  request.sourceSelection = stage.selection;
  request.intermediateNumber = work.intermediateSelection;
  request.targetBank = item.targetBank ? &*item.targetBank : nullptr;
  request.targetName = item.targetName ? &*item.targetName : nullptr;
  request.targetHeader = item.targetHeader ? &*item.targetHeader : nullptr;
  request.targetExtra = &item.targetExtra;
  request.targetExtra2 = &item.targetExtra2;
  request.targetSelection = stage.selectionOption;
  request.stageIndex = stageIndex;
  request.partIndex = partIndex;
  request.partIteration = imageIndex;
  request.stageCount = run.stages != nullptr ? static_cast<std::int32_t>(run.stages->size()) : 0;
  request.stagePartCount = static_cast<std::int32_t>(stage.parts.size());
  request.partIterations = imageCount;
  // Gives the number of the disk or file within a part that is spread over several. With the
  // numbers 1, 2, 3 and image index 2 the result is 3; a part that is not spread, or an index past
  // the list, gives 0.
  const auto numberOf = [imageIndex](int multi, int count, const std::vector<std::int32_t>& numbers) {
    if (multi != 1 || count < 1 || static_cast<std::size_t>(imageIndex) >= numbers.size()) return 0;
    return numbers[static_cast<std::size_t>(imageIndex)];
  };
  request.sourcePartNumber = numberOf(part.sourceMulti, part.sourcePartCount, part.sourceParts);
  request.targetPartNumber = numberOf(part.targetMulti, part.targetPartCount, part.targetParts);
  request.isFirst = stage.isFirst;
  request.lastKind = stage.lastKind;
  request.numberingIn = work.numbering;
  request.mergePoint = part.mergePoint;
  request.splitPoint = part.splitPoint;
  request.multiBankTarget = work.hasConversion;
  request.multiBankMode = work.conversionFamilyCopy;
  request.familyCopy = stage.familyCopy;
  request.copyFunction = stage.copyFunction;
  // 0 stands for no conversion stage, 1 for a translating one and 2 for a copy within the family.
  request.conversionKind = stage.isConversion == 1 ? (stage.familyCopy == 0 ? 1 : 2) : 0;
  request.itemNumber = run.itemNumber;
  request.itemCount = run.itemCount;

  request.target = run.target;
  const SamplerFormat& format = run.targetSpec.format;
  ConversionSettings& settings = request.settings;
  settings.sourceSamplerType = stage.sourceSamplerType;
  settings.constructionSubtype = stage.constructionSubtype;
  settings.targetSamplerType = stage.targetSamplerType;
  // The image type the item ends in: the last stage's target.
  settings.targetImageType = run.stages != nullptr && !run.stages->empty() ? run.stages->back().targetImageType : ImageType{0};
  // Has to come before the test for two-sound families, which overwrites the imageSubtype set
  // here: 0 for a whole bank, 4 otherwise.
  TakeFormatSettings(format, settings);
  // The Emulator I conversion stage writes a whole bank, or the bank's
  // halves on the way to a floppy image.
  if (stage.isConversion == 1 && StepFamilyTraitsOf(stage.targetSamplerType).twoSounds)
    settings.imageSubtype = IsWholeTwoSoundBank(stage.targetImageType) ? 0 : 4;
  settings.sf2Option = format.cleared;
  settings.constructionOption = work.constructionCount;
  settings.reportOption = 1;
  // The run's own switch against reports overrides the preference, which counts only when that
  // switch is off.
  settings.writeReportFile = run.noConversionReports == 1 ? 0 : Prefs().PerConversionReport;
  settings.eiKindChange = work.kindChange;
}

} // namespace qorv
