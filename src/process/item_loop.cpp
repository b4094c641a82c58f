#include "process/item_loop.h"

#include <algorithm>

#include "base/format.h"
#include "base/progress_sink.h"
#include "browse/bank_overview_screen.h"
#include "catalogue/code_maps.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/construction_file.h"
#include "internal/target_validation.h"
#include "filesys/fs_details.h"
#include "filesys/index_summary.h"
#include "media/medium_handle.h"
#include "media/open_location.h"
#include "media/location_text.h"
#include "process/flow_executor.h"
#include "process/flow_plan.h"
#include "process/item_cancel.h"
#include "records/construction_record.h"
#include "records/eiii_view_data.h"
#include "records/sf2_records.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"

namespace qorv {

namespace {

constexpr int kLoopSoundFontList = 132; // the SoundFont 2 file overview
constexpr int kLineTaken = 3; // a line processed as a further part of an earlier item

ResultRecord ItemFault(int code, const char* what, int number, int owner) {
  return MakeResult(code, 'F',
                    Format("Inconsistency problem. %s information about selected item %d of type %d can not be found "
                           "in the internal memory. QORV can not continue.",
                           what, number, owner));
}

// The item's texts for the question after it, cleared first so that they
// never name an earlier item.
void ComposeItemTexts(CallContext& ctx, const LocationRecord& location, int samplerType, int objectKind,
                      const std::string& name, int conversion, int generation, int subtype,
                      const TargetImageSpec* target, int targetSamplerType, int targetImageType, ItemTexts* t) {
  constexpr int kPlaceWidth = 264;
  *t = ItemTexts{};
  t->conversionWording = conversion;
  t->bankName = FitTextToWidth(ctx, name, 16, 1, 0);
  (void)GetSamplerTypeName(ctx, samplerType, -1, 0, 1, 1, 1, 1, 0, nullptr, &t->sourceSamplerName, nullptr).ok();
  DetailTextRecord text;
  DescribeLocationWithArticle(ctx, 0, 1, location, &text);
  if (generation) {
    (void)GetConstructionFileTypeName(ctx, subtype, 1, 1, 1, 1, &t->sourceLabel).ok();
    if (subtype == 0) t->sourcePlace = FitTextToWidth(ctx, text.name, kPlaceWidth, 0, 0);
    else if (subtype == 1) t->sourcePlace = "in memory";
  } else {
    (void)GetImageTypeLabel(ctx, location.imageType, 1, 0, 0, 1, 0, 0, t->sourceLabel).ok();
    const bool disk = objectKind == 3 || objectKind == 4;
    t->sourceFileSuffix = disk ? "" : " file";
    t->sourcePlace = disk ? Format("in drive %s", text.name.c_str()) : FitTextToWidth(ctx, text.name, kPlaceWidth, 0, 0);
  }
  // A type that several family members share is named for the family.
  ImageTypeInfo info;
  int present = 0;
  int variant = 0;
  if (GetImageTypeInfo(ctx, targetImageType, info, present).ok() && present == 1 && info.FamilyNaming == 1 &&
      info.SamplerTypeCount > 1)
    variant = info.FamilyVariant;
  (void)GetSamplerTypeName(ctx, targetSamplerType, -1, 0, 1, 1, 1, 1, variant, nullptr, &t->targetSamplerName,
                           nullptr)
      .ok();
  (void)GetImageTypeLabel(ctx, targetImageType, 1, 0, 0, 1, 0, 0, t->targetLabel).ok();
  int kind = 0;
  if (GetImageTypeObjectKind(ctx, targetImageType, kind).ok()) {
    const bool targetDisk = kind == 3 || kind == 4;
    t->targetFileSuffix = targetDisk ? "" : " file";
    // Only a disk or a disk image is a place of its own; files go into a folder.
    if (target != nullptr && (targetDisk || kind == 2) && !target->location.fullPath.empty() &&
        target->location.fullPath != "-") {
      DescribeLocationWithArticle(ctx, 0, 1, target->location, &text);
      t->targetPlace = targetDisk ? Format("in drive %s", text.name.c_str())
                                  : FitTextToWidth(ctx, text.name, kPlaceWidth, 0, 0);
    }
  }
}

bool LoopIsEiiiItem(int samplerType) {
  return samplerType == kSamplerEmulatorIII || samplerType == kSamplerEmulatorIIIX || samplerType == kSamplerEsi;
}

// Measures the source medium of a hard-disk run and reads its index once:
// its size, formatted size and sector size identify it for every item.
ResultRecord OpenRunSourceMedium(CallContext& ctx, const LocationRecord& location, OpenSourceMedium* out) {
  *out = OpenSourceMedium{};
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  std::uint64_t size = 0;
  std::uint32_t sectorSize = 0;
  plat::DiskGeometry geometry;
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  const bool physical = kind == 4;
  r = OpenLocationWithMessages(ctx, 0, plat::INVALID_HANDLE_VALUE, &medium, location, &size, &sectorSize,
                               physical ? &geometry : nullptr, nullptr);
  if (!r.ok()) return r;
  out->handle = static_cast<std::int32_t>(size & 0xFFFFFFFFu);
  out->handleHigh = static_cast<std::int32_t>(size >> 32);
  out->opened = 1;
  out->further = static_cast<std::int32_t>(sectorSize);
  DiskIndexData index;
  r = ReadDiskIndexData(ctx, location, &index, &size, physical ? &geometry : nullptr);
  if (!r.ok()) return r;
  const std::uint64_t formatted = ComputeByteAddress(ctx, index);
  out->addressLow = static_cast<std::int32_t>(formatted & 0xFFFFFFFFu);
  out->addressHigh = static_cast<std::int32_t>(formatted >> 32);
  out->indexRead = 1;
  return r;
}

} // namespace

EventObject* ProcessSelectedItems(CallContext& ctx, EventObject* current, int* depth, int mode,
                                  ProcessRunRecord& run, int progressOn, int baseLevel, int share,
                                  const std::string& heading, const std::string& line1, const std::string& line2,
                                  int style, int* outState, int* outSort, const ItemFlowExecutor& execute) {
  const ItemFlowExecutor executor = execute ? execute : ItemFlowExecutor(&ExecuteProcessFlow);
  const bool generation = mode == 1;
  int state = 1;
  ResultRecord r = InitResultRecord();
  if (outState != nullptr) *outState = 1;
  int count = run.selectedCount, selectedTotal = run.selectedCount, remaining = run.selectedCount;
  int itemIndex = 0, handled = 0, processed = 0, processedWithRelated = 0, sortFlag = 0;
  double done = 0;
  std::vector<std::int32_t> itemParts = run.itemParts;
  RunTypeTable table{};
  if (run.typeTable) table = *run.typeTable;
  else for (auto& row : table) row.fill(-1);
  RunTargetSpecs targets = run.targetSpecs;
  if (targets.size() < static_cast<std::size_t>(kRunSamplerTypes)) {
    targets.resize(static_cast<std::size_t>(kRunSamplerTypes));
    for (int t = static_cast<int>(run.targetSpecs.size()); t < kRunSamplerTypes; ++t)
      InitTargetImageSpec(ctx, t, &targets[static_cast<std::size_t>(t)]);
  }
  std::string commonLabel;
  if (run.commonImageTypeFlag == 1) {
    r = GetImageTypeLabel(ctx, run.commonImageType, 1, 1, 1, 1, 1, 0, commonLabel);
    if (!r.ok()) state = 3;
  }
  const int level = baseLevel + 1;
  if (progressOn == 1) {
    BeginProgressLevel(ctx, heading, line1, line2, style, level);
    ShowProgressLevel(ctx, level);
    BeginProgressStep(ctx, level, 0, selectedTotal, share);
  }
  run.requests.clear();

  int diskOpened = 0;
  OpenSourceMedium runMedium; // the source disk of a hard-disk run, measured once

  EventObject* sourceScreen = run.sourceScreen;
  EventObject* seriesScreen = nullptr; // the bank overview of the disk in a floppy series
  std::size_t lineIndex = 0;
  while (sourceScreen != nullptr && lineIndex < sourceScreen->lines.size() && state == 1) {
    ScreenLine& line = sourceScreen->lines[lineIndex];
    if (line.selected == 1) {
      // Item start.
      ProcessRequest request = NewProcessRequest(ctx);
      request.flow = NewProcessFlow(ctx);
      ProcessFlow& flow = *request.flow;
      flow.itemNumber = line.number;
      flow.hasConversion = generation ? 1 : 0;
      const int showBase = run.autoProblems == 0 ? 1 : 0;
      int showMode = showBase;
      ResultRecord itemResult = InitResultRecord();
      int itemState = 1;
      const auto fail = [&](ResultRecord why) {
        itemState = 2;
        itemResult = std::move(why);
      };

      const int ownerImageType = GetScreenImageType(ctx, line.ownerType);
      int objectKind = 0;
      ResultRecord k = GetImageTypeObjectKind(ctx, ownerImageType, objectKind);
      if (!k.ok()) fail(k);
      const LocationList empty;
      const LocationList& locations = sourceScreen->source.locations ? *sourceScreen->source.locations : empty;
      const int wantedLocation = objectKind == 2 || objectKind == 4 ? 1 : line.number;
      const LocationRecord* location = GetNthLocation(locations, wantedLocation);
      if (itemState == 1 && location == nullptr) fail(ItemFault(1472, "Image", line.number, line.ownerType));
      LocationRecord itemLocation = location != nullptr ? *location : LocationRecord{};
      int samplerType = -1;
      if (itemState == 1) {
        ResultRecord s = GetImageTypeSamplerType(ctx, ownerImageType, samplerType);
        if (!s.ok()) fail(s);
      }
      ProcessStep mainStep = NewProcessStep(ctx);
      mainStep.state = 2;
      mainStep.imageType = itemLocation.imageType;
      mainStep.mediumClass = objectKind;
      mainStep.samplerType = samplerType;
      mainStep.locationCount = 1;
      mainStep.locations.assign(1, itemLocation);

      // What the item is.
      std::optional<BankRecord> bank;
      const Sf2FileInfo* soundFont = nullptr;
      std::unique_ptr<ConstructionRecord> construction;
      std::optional<EiiiBank> eiiiAddress;
      LocationList keptLocations;
      int rebound = 0;
      std::string itemName;
      ScreenContextSet* contexts = sourceScreen->source.contexts ? &*sourceScreen->source.contexts : nullptr;
      if (itemState == 1 && generation) {
        samplerType = kSamplerConstruction;
        const ConstructionRecord* entry = nullptr;
        if (contexts != nullptr && contexts->internalBank) {
          const auto& records = contexts->internalBank->records;
          if (line.number >= 1 && static_cast<std::size_t>(line.number) <= records.size())
            entry = records[static_cast<std::size_t>(line.number - 1)].get();
          else fail(ItemFault(1542, "File", line.number, line.ownerType));
        } else {
          fail(ItemFault(1542, "File", line.number, line.ownerType));
        }
        if (itemState == 1 && (entry == nullptr || entry->header.version > 1)) {
          fail(MakeResult(1543, 'E',
                          Format("The currently selected item is invalid (reasoncode %d). Generation to a sampler "
                                 "sound bank is not possible.",
                                 entry == nullptr ? 0 : entry->header.version)));
        } else if (itemState == 1) {
          construction = NewConstructionRecord(ctx);
          ResultRecord c = ReadConstructionFile(ctx, itemLocation, construction.get());
          if (!c.ok()) fail(c);
          else if (construction->bank != nullptr) itemName = construction->bank->name;
        }
      } else if (itemState == 1 && line.ownerType == kLoopSoundFontList) {
        samplerType = kSamplerSoundFont;
        int found = 0;
        if (contexts != nullptr && contexts->sf2File)
          soundFont = GetNthSf2FileInfo(ctx, contexts->sf2File->files, line.number, &found);
        if (soundFont == nullptr) fail(ItemFault(1473, "Bank", line.number, line.ownerType));
        else itemName = soundFont->header.name;
      } else if (itemState == 1) {
        const BankListNode* node =
            sourceScreen->source.banks ? GetNthBank(*sourceScreen->source.banks, line.number) : nullptr;
        if (node == nullptr) {
          fail(ItemFault(1464, "Bank", line.number, line.ownerType));
        } else {
          BankRecord record = NewBankRecord(ctx);
          static_cast<BankHeader&>(record) = *node;
          keptLocations = record.locations;
          ResultRecord b = RebindBankLocation(ctx, 0, record, LocationList{}, &rebound);
          if (!b.ok()) fail(b);
          samplerType = TranslateSamplerCode(ctx, record.samplerCode, 0);
          if (itemState == 1 && LoopIsEiiiItem(samplerType)) {
            int found = 0;
            const EiiiBankLayout* layout =
                contexts != nullptr && contexts->emu3Catalogue
                    ? GetNthEiiiListNode(ctx, contexts->emu3Catalogue->layouts, line.number, &found)
                    : nullptr;
            if (layout == nullptr || found == 0) {
              fail(ItemFault(1471, "Bank address", line.number, line.ownerType));
            } else {
              eiiiAddress = NewEiiiBank(ctx);
              eiiiAddress->layout = *layout;
            }
          }
          itemName = record.name;
          mainStep.number = objectKind == 2 || objectKind == 4 ? record.bankNumber : -1;
          bank = std::move(record);
        }
      }
      itemName = StripCharacter(ctx, itemName, ' ', 1);
      mainStep.name = itemName;
      mainStep.samplerType = samplerType;

      // Target and source types.
      int targetSampler = 0, targetImage = run.targetImageType, subtype = 0;
      FlowSpec plan;
      if (itemState == 1) {
        if (generation) {
          targetSampler = construction->header.targetSamplerType;
          if (targetSampler >= 0 && targetSampler < kRunSamplerTypes) {
            // The construction's own settings, not the run's defaults, make
            // the generated bank's format.
            SamplerFormat& format = targets[static_cast<std::size_t>(targetSampler)].format;
            const auto& settings = construction->header.settings;
            targetImage = format.imageType;
            format.minSampleRate = settings[1];
            format.maxSampleRate = settings[7];
            format.memoryOption = GetSubtypeForMemorySize(ctx, targetSampler, settings[0]);
            format.chorusToDetunedVoices = settings[8];
            format.stereoSampleHandling = GetConstructionModePart(ctx, 1, settings[5]);
            format.cleared = 0;
          }
          subtype = std::max(construction->header.settings[9], 0);
        } else {
          const int row = samplerType >= 0 && samplerType < kRunSamplerTypes ? samplerType : 0;
          targetSampler = table[static_cast<std::size_t>(row)][kRunTypeTarget];
          if (run.affiliated == 1) {
            int found = 0;
            targetImage = GetAffiliatedImageType(ctx, 0, run.targetImageType, targetSampler, nullptr, &found);
            if (found == 0)
              fail(MakeResult(1718, 'F',
                              Format("Internal error. No affiliated image type found of image type %d for sampler "
                                     "type %d. QORV can not continue.",
                                     run.targetImageType, targetSampler)));
          }
        }
      }
      int sourceImage = itemLocation.imageType;
      if (itemState == 1 && (objectKind == 2 || objectKind == 3 || objectKind == 4) && !locations.empty())
        sourceImage = locations.front().imageType;
      TargetImageSpec* chosenTarget = targetSampler >= 0 && targetSampler < kRunSamplerTypes
                                  ? &targets[static_cast<std::size_t>(targetSampler)]
                                  : nullptr;
      LocationRecord targetLocation;
      InitLocation(ctx, &targetLocation);
      if (chosenTarget != nullptr) targetLocation = chosenTarget->location;
      if (itemState == 1) {
        ImageTypeInfo info;
        int present = 0;
        ResultRecord i = GetImageTypeInfo(ctx, sourceImage, info, present);
        if (!i.ok() || present == 0)
          fail(MakeResult(1463, 'F', Format("Source image type %d not supported. QORV can not continue.", sourceImage)));
      }
      mainStep.imageType = sourceImage;
      mainStep.constructionSubtype = samplerType == kSamplerConstruction ? subtype : 999;
      mainStep.constructionTarget = samplerType == kSamplerConstruction ? targetSampler : 999;

      // The plan.
      const int row = samplerType >= 0 && samplerType < kRunSamplerTypes ? samplerType : 0;
      const int entryPart = static_cast<std::size_t>(itemIndex) < itemParts.size()
                                ? itemParts[static_cast<std::size_t>(itemIndex)]
                                : -1;
      plan.sourceSamplerType = generation ? kSamplerConstruction : samplerType;
      plan.sourceImageType = sourceImage;
      plan.targetSamplerType = targetSampler;
      plan.targetImageType = targetImage;
      plan.translate = generation ? 1 : table[static_cast<std::size_t>(row)][kRunTypeConversion];
      plan.familyCopy = generation ? 0 : table[static_cast<std::size_t>(row)][kRunTypeReportKind];
      plan.partCount = samplerType == kSamplerSoundFont || !bank ? 1 : std::max(bank->requiredDisks, 1);
      plan.autoTargetChoice = run.autoTargetLocations;
      plan.autoPartialFiles = run.autoPartialFiles;
      const int chosenSound = chosenTarget != nullptr ? chosenTarget->format.category - 1 : -1;
      if (generation) {
        plan.presetSelection =
            targetImage == kImageTypeEmuIHalfBank ? (chosenSound == 0 || chosenSound == 1 ? chosenSound : 0) : -1;
        plan.halfTarget = targetImage == kImageTypeEmuIHalfBank ? 1 : 0;
        plan.selectionMode = 2;
        plan.constructionSubtype = subtype;
      } else if (sourceImage == kImageTypeEmuIHalfBank) {
        plan.presetSelection = -2;
        plan.selectionMode = table[static_cast<std::size_t>(row)][kRunTypeStageSelector];
      } else {
        plan.presetSelection = entryPart;
        if (targetImage == kImageTypeEmuIHalfBank && entryPart == -1) {
          plan.presetSelection = chosenSound;
          plan.halfTarget = 1;
        }
        plan.selectionMode = table[static_cast<std::size_t>(row)][kRunTypeStageSelector];
      }
      int stageCount = 0;
      FlowStageArray stages;
      if (itemState == 1) {
        ResultRecord p = BuildProcessFlow(ctx, plan, 0, 0, -1, nullptr, &stageCount, nullptr);
        if (p.ok()) p = BuildProcessFlow(ctx, plan, 1, 0, -1, nullptr, &stageCount, &stages);
        if (!p.ok()) fail(p);
      }
      flow.hasConversion = plan.translate;
      flow.reportKind = plan.familyCopy;
      int conversion = 0;
      for (const FlowStage& stage : stages)
        if (stage.isConversion == 1) conversion = 1;

      // The texts of a later question.
      ItemTexts texts;
      ComposeItemTexts(ctx, itemLocation, samplerType, objectKind, itemName, conversion, generation ? 1 : 0, subtype,
                       chosenTarget, targetSampler, targetImage, &texts);
      flow.step = mainStep;

      // The source disk of a hard-disk run is measured and its index read once.
      if (itemState == 1 && diskOpened == 0 && (objectKind == 2 || objectKind == 4)) {
        ResultRecord o = OpenRunSourceMedium(ctx, itemLocation, &runMedium);
        if (o.ok()) diskOpened = 1;
        else fail(o);
      }

      // Setup failure.
      if (itemState != 1) {
        flow.runState.state = 0;
        flow.runState.counter = showMode != 0 ? 1 : 0;
        flow.runState.index = itemState == 0 ? 0 : 2;
        flow.runState.result = itemResult;
      }

      // Execution.
      const double itemDone = done + 1;
      LocationList parts(1, NewLocation(ctx));
      int partsProcessed = 0;
      if (itemState == 1) {
        FlowExecution exec;
        exec.selectedLocations = &run.sourceLocations;
        exec.selectedNames = &run.itemNames;
        exec.sourceLocation = &itemLocation;
        exec.sourceBank = bank ? &*bank : nullptr;
        exec.sourceExtra = eiiiAddress ? &*eiiiAddress : nullptr;
        exec.sourceSoundFont = soundFont;
        exec.construction = construction.get();
        exec.sourceOther = &sourceScreen->buffer;
        exec.targetLocation = &targetLocation;
        exec.errorAutomation = run.autoProblems;
        if (chosenTarget != nullptr) exec.targetSpec = *chosenTarget;
        exec.stages = &stages;
        exec.processedSources = &parts;
        exec.processedCount = &partsProcessed;
        exec.itemNumber = processed + 1;
        exec.itemCount = selectedTotal;
        exec.flow = &flow;
        exec.noConversionReports = run.preparation;
        if (objectKind == 2 || objectKind == 4) exec.openSource = runMedium;
        exec.progressOn = progressOn;
        exec.progressLevel = level;
        exec.progressStepBase = 0; // the item's own step follows the run's
        exec.progressStart = 0;
        exec.progressEnd = 1000;
        int execShown = 0, execStatus = 1, execSort = 0;
        exec.resultOut = &itemResult;
        exec.shownOut = &execShown;
        exec.statusOut = &execStatus;
        exec.sortOrderOut = &execSort;
        current = executor(ctx, current, depth, exec);
        itemState = execStatus;
        if (execShown == 1) showMode = 2;
        if (sortFlag == 0) sortFlag = execSort;
      }
      if (progressOn == 1) AdvanceProgress(ctx, 0, level, 0, itemDone);
      done = itemDone;
      request.stages = CopyFlowStageArray(ctx, stages);

      // After success: the target the execution settled holds for the next items.
      if (itemState == 1 && chosenTarget != nullptr) chosenTarget->location = targetLocation;

      // Counting and further parts.
      ++processedWithRelated;
      ++processed;
      if (partsProcessed > 0 && (entryPart == -1 || entryPart == -2) && objectKind != 2 && objectKind != 4) {
        int taken = 0;
        std::vector<std::size_t> takenEntries;
        std::size_t entry = static_cast<std::size_t>(itemIndex) + 1;
        for (std::size_t next = lineIndex + 1; next < sourceScreen->lines.size() && taken < partsProcessed; ++next) {
          ScreenLine& later = sourceScreen->lines[next];
          if (later.selected != 1) continue;
          const LocationRecord* laterLocation = GetNthLocation(locations, later.number);
          if (laterLocation == nullptr) {
            itemState = 2;
            itemResult = ItemFault(1524, "Image", later.number, later.ownerType);
            break;
          }
          for (const LocationRecord& part : parts)
            if (CompareLocations(ctx, part, *laterLocation, 0, 0, 1) == 1) {
              later.selected = kLineTaken;
              takenEntries.push_back(entry);
              ++taken;
              break;
            }
          ++entry;
        }
        for (auto e = takenEntries.rbegin(); e != takenEntries.rend(); ++e)
          if (*e < itemParts.size()) itemParts.erase(itemParts.begin() + static_cast<std::ptrdiff_t>(*e));
        remaining -= taken;
        count -= taken;
        processed += taken;
        processedWithRelated += partsProcessed - 1;
        if (taken > 0) {
          done += taken;
          if (progressOn == 1) AdvanceProgress(ctx, 0, level, 0, done);
        }
      }

      // Failure display and the decision.
      if (itemState == 2 && (showMode == 1 || itemResult.severity == 'F'))
        current = ShowResultScreen(ctx, itemResult, current, 0, depth);
      if (itemState != 1 && (remaining > 1 || run.commonImageTypeFlag == 1)) {
        CancelContext where;
        where.generation = generation ? 1 : 0;
        where.constructionSubtype = subtype;
        where.floppySeries = run.commonImageTypeFlag;
        where.remainingAfter = remaining - 1;
        where.autoProblems = run.autoProblems;
        current = DecideAfterItem(ctx, current, depth, texts, where, &itemState, &sortFlag);
      }
      state = itemState;
      if (state != 1 && rebound == 1 && bank) {
        // Back to the locations the screen's record had; a failure here changes nothing on disk.
        (void)RebindBankLocation(ctx, 1, *bank, keptLocations, nullptr).ok();
      }

      // Bookkeeping.
      if (run.commonImageTypeFlag != 1) {
        --remaining;
        ++itemIndex;
      }
      ++handled;
      if (progressOn == 1) AdvanceProgress(ctx, 0, level, 0, done);
      if (construction != nullptr) FreeConstructionRecord(ctx, construction.get());
      run.requests.push_back(std::move(request));
    }

    // The next disk of a floppy series.
    if (run.commonImageTypeFlag == 1 && line.selected != 0 && state == 1) {
      if (seriesScreen != nullptr) {
        current = PopEventObject(ctx, seriesScreen, depth);
        seriesScreen = nullptr;
      }
      int status = 0, recorded = 0;
      EventObject* before = current;
      current = RunBankOverviewScreen(ctx, current, depth, -2, 0, 1, "-",
                                      Format("PLEASE INSERT THE NEXT %s OR PRESS ESCAPE", commonLabel.c_str()).c_str(),
                                      13, &status, &recorded);
      if (sortFlag == 0) sortFlag = recorded;
      state = status;
      if (state == 1 && current != nullptr && current != before) {
        ++count;
        ++selectedTotal;
        seriesScreen = current;
        sourceScreen = current;
        lineIndex = 0;
        if (progressOn == 1) {
          BeginProgressLevel(ctx, heading, line1, line2, style, level);
          ShowProgressLevel(ctx, level);
          BeginProgressStep(ctx, level, 0, 1, 1000);
        }
        done = 0;
        continue;
      }
      break;
    }
    ++lineIndex;
  }
  if (seriesScreen != nullptr) current = PopEventObject(ctx, seriesScreen, depth);

  // End of run.
  if (run.sourceScreen != nullptr)
    for (ScreenLine& l : run.sourceScreen->lines)
      if (l.selected == kLineTaken) l.selected = 1;
  if (state == 3) {
    state = 2;
    current = ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (outState != nullptr) *outState = state;
  if (outSort != nullptr) *outSort = sortFlag;
  run.processedWithRelated = processedWithRelated;
  run.processed = processed;
  run.selected = selectedTotal;
  run.count = count;
  run.updatedSpecs = targets;
  return current;
}

} // namespace qorv
