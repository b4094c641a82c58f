#include "process/copy_convert_run.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "os/os_files.h"
#include "platform/time.h"
#include "prefs/date_format.h"
#include "prefs/default_folders.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "prefscreens/use_preferences.h"
#include "process/automation_level.h"
#include "process/item_loop.h"
#include "process/preset_selection.h"
#include "process/process_report.h"
#include "process/process_results.h"
#include "process/process_run_record.h"
#include "process/selection_checks.h"
#include "process/target_walk.h"
#include "screen/choice_list.h"
#include "screen/item_selection.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 32> kCopyableOverviews{69,  220, 66,  218, 75,  221, 65,  222, 67,  223, 137,
                                                          18,  19,  26,  229, 31,  189, 132, 167, 168, 169, 171,
                                                          246, 273, 274, 280, 281, 282, 283, 332, 333, 340};

std::string ShortSamplerName(CallContext& ctx, int samplerType) {
  std::string raw, out;
  if (!GetSamplerTypeName(ctx, samplerType, -1, 0, 1, 0, 1, 1, 1, nullptr, &raw, nullptr).ok()) return out;
  for (char c : raw) {
    if (c == '-' || c == ' ') continue;
    out += c == '/' ? '_' : c;
  }
  return out;
}

} // namespace

std::string MakeFreeReportBaseName(CallContext& ctx, const std::string& folder, const std::string& base,
                                   const std::string& extension) {
  std::string name = base;
  for (int n = 1; n < 1000; ++n) {
    std::int32_t reason = 0;
    if (GetFileEntryInfo(ctx, folder + name + "." + extension, &reason, nullptr) != 1) return name;
    name = Format("%s_%d", base.c_str(), n);
  }
  return name;
}

EventObject* RunCopyConvertProcess(CallContext& ctx, EventObject* current, int* depth, int targetImageType,
                                   int targetSamplerType, int affiliated, int convertSameType, int diskSelection,
                                   int* reportHasItems, int* state, int* value) {
  int runState = 1;
  bool failureShown = false;
  ResultRecord failure = InitResultRecord();
  auto fail = [&](const ResultRecord& r) {
    failure = r;
    runState = 2;
  };
  if (reportHasItems != nullptr) *reportHasItems = 0;
  if (value != nullptr) *value = 0;

  // The acceptable target image types.
  std::vector<int> acceptable{targetImageType};
  std::vector<ImageTypeInfo> infos;
  if (affiliated == 1) {
    int others = 0, found = 0;
    (void)GetAffiliatedImageType(ctx, 0, targetImageType, -2, &others, &found);
    if (found != 1)
      fail(MakeResult(2539, 'F', Format("Internal error. No affiliations found for image type %d. QORV can not continue.",
                                        targetImageType)));
    for (int i = 0; i < others && runState == 1; ++i)
      acceptable.push_back(GetAffiliatedImageType(ctx, 1, targetImageType, i));
  }
  for (const int type : acceptable) {
    if (runState != 1) break;
    ImageTypeInfo info;
    int present = 0;
    const ResultRecord r = GetImageTypeInfo(ctx, type, info, present);
    if (!r.ok() || !present)
      fail(MakeResult(1457, 'F', Format("Target image type %d not supported. QORV can not continue.", type)));
    infos.push_back(info);
  }

  // Counters, specs and automation switches.
  RunTypeTable table{};
  for (auto& row : table) row.fill(0);
  RunTargetSpecs specs(kRunSamplerTypes);
  for (int t = 0; t < kRunSamplerTypes; ++t) InitTargetImageSpec(ctx, t, &specs[static_cast<std::size_t>(t)]);
  int autoTargets = Prefs().AutomaticProcessingFlags & 1;
  int autoPartial = (Prefs().AutomaticProcessingFlags >> 1) & 1;
  int autoProblems = (Prefs().AutomaticProcessingFlags >> 2) & 1;
  if (runState == 1 && targetSamplerType == kSamplerNone && !infos.empty()) {
    int common = -3;
    for (const ImageTypeInfo& info : infos) {
      const int only = info.SamplerTypeCount == 1 ? info.SamplerTypes[0] : -3;
      common = common == -3 || common == only ? only : -4;
    }
    if (common >= 0) targetSamplerType = common;
  }

  // The selection.
  int selected = 0, checkState = 1;
  EventObject* selection = nullptr;
  if (runState == 1) {
    ItemSelectionCheck check;
    check.subcode = 1455;
    check.wantedTypes = kCopyableOverviews;
    check.noListMode = kReportFatal;
    check.noneSelectedMode = kReportError;
    check.showFlag = 1;
    selection = CheckItemSelection(ctx, current, check, &selected, &checkState, nullptr);
    if (selection == nullptr || checkState != 1) {
      runState = 2;
      failureShown = true;
    }
  }
  std::vector<int> presetNumbers;
  EventObject* copiedSelection = nullptr;
  if (runState == 1 && selected > 0) {
    presetNumbers.assign(static_cast<std::size_t>(selected), -1);
    int replaced = 0, count = 0, st = 1;
    std::vector<int> numbers;
    ResultRecord r = InitResultRecord();
    PresetSelectionRequest request;
    request.subcode = 1455;
    request.showFailures = 1;
    EventObject* resolved = ResolvePresetSelection(ctx, current, depth, selection, request, &replaced, &count,
                                                   &numbers, &st, &r);
    if (st != 1) {
      runState = 2;
      failureShown = true;
    } else if (replaced == 1 && resolved != nullptr) {
      copiedSelection = resolved;
      selection = resolved;
      selected = count;
      presetNumbers.assign(numbers.begin(), numbers.end());
    }
  }
  int commonFlag = 0, commonType = -1;
  std::string commonLabel;
  if (runState == 1 && diskSelection == 1) {
    const ResultRecord r = GetCommonSelectionImageType(ctx, *selection, &commonFlag, &commonType, &commonLabel);
    if (!r.ok()) fail(r);
  }
  LocationList sourceLocations;
  ItemNameList names;
  if (runState == 1) {
    SelectionCheckRequest request;
    request.diskSelection = diskSelection;
    request.presetNumbers = &presetNumbers;
    request.targetInfos = &infos;
    SelectionCheckOutputs out;
    out.table = &table;
    out.locations = &sourceLocations;
    out.names = &names;
    const ResultRecord r = CheckSelectedItems(ctx, *selection, request, out);
    if (!r.ok()) fail(r);
  }

  // Automation level.
  if (runState == 1 && Prefs().AskAutomationLevel == 1) {
    int level = -1, st = 1;
    current = SelectAutomationLevel(ctx, current, depth, 1, &autoPartial, &autoTargets, &autoProblems, &level, &st);
    if (st == 1 && level != 0 && level != 1 && Prefs().ShowUsePreferencesScreen == 1)
      current = AskUsePreferences(ctx, 1, current, depth, &st);
    if (st == 0) {
      runState = 0;
    } else if (st != 1) {
      runState = 2;
      failureShown = true;
    }
  }

  // The source location and the target walk.
  LocationRecord source;
  if (runState == 1) {
    const ScreenLine* first = nullptr;
    for (const ScreenLine& line : selection->lines)
      if (line.selected == 1 && first == nullptr) first = &line;
    int kind = 0;
    const int ownerType = first != nullptr ? GetScreenImageType(ctx, first->ownerType) : -1;
    (void)GetImageTypeObjectKind(ctx, ownerType, kind); // an unknown kind takes the line's own location
    const LocationList none;
    const LocationList& locations = selection->source.locations ? *selection->source.locations : none;
    const LocationRecord* found =
        first != nullptr ? GetNthLocation(locations, kind == 2 || kind == 4 ? 1 : first->number) : nullptr;
    if (found == nullptr)
      fail(MakeResult(1509, 'F',
                      Format("Inconsistency problem. Image information about selected item %d of type %d can not be "
                             "found in the internal memory. QORV can not continue.",
                             first != nullptr ? first->number : 0, first != nullptr ? first->ownerType : 0)));
    else
      source = *found;
  }
  std::vector<OsInfo> osList;
  int osCount = 0, temporaryOs = 0;
  if (runState == 1) {
    TargetWalkRequest walk;
    walk.targetImageType = targetImageType;
    walk.targetSamplerType = targetSamplerType;
    walk.affiliated = affiliated;
    walk.convertSameType = convertSameType;
    walk.selectedCount = selected;
    ImageTypeInfo sourceInfo;
    int present = 0;
    int sourceKind = 0;
    (void)GetImageTypeObjectKind(ctx, source.imageType, sourceKind); // kind 0 carries no system
    if (GetImageTypeInfo(ctx, source.imageType, sourceInfo, present).ok() && present && sourceInfo.OsInImage == 1)
      walk.osCarryMode = sourceKind == 1 || sourceKind == 3 || sourceKind == 19 ? 2 : 1;
    walk.sourceLocation = source;
    RunTypeTable walkTable = table;
    RunTargetSpecs walkSpecs = specs;
    int l = autoTargets, p = autoPartial, c = autoProblems, direction = 1;
    TargetWalkRecords records;
    records.table = &walkTable;
    records.specs = &walkSpecs;
    records.locations = &l;
    records.partialFiles = &p;
    records.conflicts = &c;
    records.osList = &osList;
    records.osCount = &osCount;
    records.temporaryOs = &temporaryOs;
    records.direction = &direction;
    current = DetermineTargetImageType(ctx, current, depth, walk, records);
    if (direction == 1) {
      table = walkTable;
      specs = walkSpecs;
      autoTargets = l;
      autoPartial = p;
      autoProblems = c;
    } else if (direction == 0) {
      runState = 0;
    } else {
      runState = 2;
      failureShown = true;
    }
  }

  // The target sampler types and the texts.
  std::vector<int> targets;
  bool anyConversion = false;
  for (int t = 0; t < kRunSamplerTypes; ++t) {
    const auto& row = table[static_cast<std::size_t>(t)];
    if (row[0] <= 0) continue;
    const int target = row[1] == 0 ? t : row[5];
    if (row[1] != 0) anyConversion = true;
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
  }
  const int single = targets.size() == 1 ? targets.front() : -2;
  std::string label, noun;
  if (runState == 1) {
    int kind = 0;
    (void)GetImageTypeObjectKind(ctx, targetImageType, kind); // an unknown kind is named as a file
    (void)GetImageTypeLabel(ctx, targetImageType, 1, 0, 1, 1, 0, 0, label); // empty without a label
    noun = kind == 3 || kind == 4 ? label : Format("%s file", label.c_str());
    bool container = false;
    for (const ImageTypeInfo& info : infos)
      if (info.HardDiskType != 0) container = true;
    noun = container ? Format("bank(s) on %s", noun.c_str()) : noun + "(s)";
  }
  std::string longName, items;
  if (single >= 0)
    (void)GetSamplerTypeName(ctx, single, -1, 0, 1, 1, 0, 1, 0, nullptr, &longName, nullptr); // empty when unknown
  items = commonFlag == 1 ? Format("selected %s(s)", commonLabel.c_str())
          : selected == 1 ? std::string("selected item")
                          : std::string("selected items");
  const std::string heading = anyConversion ? "COPY/CONVERSION PROCESS IN PROGRESS" : "COPY PROCESS IN PROGRESS";
  const std::string line1 = anyConversion ? Format("QORV is copying/converting the %s", items.c_str())
                                          : Format("QORV is copying the %s", items.c_str());
  std::string line2;
  if (single >= 0) {
    const std::string article = GetIndefiniteArticle(ctx, longName, 0);
    line2 = Format("to %s%s%s %s%s", "", (article + " ").c_str(), longName.c_str(), noun.c_str(), "");
  } else {
    line2 = Format("to %s%s%s%s", "", "", "", noun.c_str());
  }

  RequestList requests;
  int processed = 0, processedWithRelated = 0, selectedCount = selected;
  if (runState == 1) {
    std::unique_ptr<ProcessRunRecord> run = NewProcessRunRecord(ctx);
    run->sourceScreen = selection;
    run->selectedCount = selected;
    run->targetSamplerType = targetSamplerType;
    run->targetImageType = targetImageType;
    run->affiliated = affiliated;
    run->autoPartialFiles = autoPartial;
    run->autoTargetLocations = autoTargets;
    run->autoProblems = autoProblems;
    run->commonImageTypeFlag = commonFlag;
    run->commonImageType = commonType;
    run->typeTable = table;
    run->targetSpecs = specs;
    run->itemParts = presetNumbers;
    run->sourceLocations = sourceLocations;
    run->itemNames = names;
    int loopState = 1;
    current = ProcessSelectedItems(ctx, current, depth, 0, *run, {.heading = heading, .line1 = line1, .line2 = line2},
                                   &loopState, nullptr);
    processed = run->processed;
    processedWithRelated = run->processedWithRelated;
    selectedCount = run->selected;
    requests = CopyRequestList(ctx, run->requests);
    FreeProcessRunRecord(ctx, run);
    runState = 1;
  }

  int locations = 0;
  if (runState == 1) {
    (void)CountProcessResults(ctx, requests, nullptr, nullptr, nullptr, &locations);
    if (reportHasItems != nullptr) *reportHasItems = !requests.empty() && locations > 0 ? 1 : 0;
  }

  // The report.
  if (runState == 1) {
    int samplerForName = single;
    if (samplerForName < 0 && targetSamplerType >= 0) samplerForName = targetSamplerType;
    if (samplerForName < 0) (void)GetImageTypeSamplerType(ctx, targetImageType, samplerForName);
    const std::string shortName = samplerForName >= 0 ? ShortSamplerName(ctx, samplerForName) : std::string();
    std::string reportLong;
    if (samplerForName >= 0)
      (void)GetSamplerTypeName(ctx, samplerForName, -1, 0, 1, 1, 0, 1, 0, nullptr, &reportLong, nullptr);
    plat::SystemTime now{};
    plat::GetLocalTime(&now);
    const std::string stamp = FormatSystemTime(ctx, 0, now);
    const std::string base = shortName.empty() ? Format("QORVCOPYLOG_%s", stamp.c_str())
                                               : Format("QORVCOPY2%sLOG_%s", shortName.c_str(), stamp.c_str());
    int writeFile = Prefs().FullCopyReport == 1 ? 1 : 0;
    const std::string folder = GetTypeFolder(ctx, kImageTypeLog);
    std::string extension;
    FileNameRecord reportFile;
    InitFileNameRecord(ctx, &reportFile);
    // A report that cannot be named is written to no file.
    if (folder.empty() || !GetFileExtensions(ctx, kImageTypeLog, 0, -1, extension).ok() || extension.empty()) {
      writeFile = 0;
    } else {
      // Two runs in one second would otherwise share a report file.
      const std::string name = MakeFreeReportBaseName(ctx, folder, base, extension);
      LocationRecord where = NewLocation(ctx);
      where.status = 1;
      where.imageType = kImageTypeNone;
      where.name = name + "." + extension;
      where.fullPath = folder + where.name;
      BuildFileNameRecord(ctx, where, &reportFile);
    }
    EventObject* screen = PushEventObject(ctx, current, depth, kPromptScreenType);
    ProcessReportCounts counts;
    counts.selected = selectedCount;
    counts.processed = processed;
    counts.processedWithRelated = processedWithRelated;
    const ResultRecord written = WriteProcessReport(ctx, 0, requests, counts, writeFile, reportFile, screen);
    if (!written.ok() && written.severity != 'W') {
      fail(MakeResult(1531, 'E',
                      Format("Due to an unexpected error the report containing the copy/conversion results can not be "
                             "displayed. Reasoncode = 1.%d",
                             written.code)));
    } else {
      const std::string title =
          UpperCaseCopy(Format("REPORT: COPY/CONVERSION TO %s%s(S)",
                               reportLong.empty() ? "" : (reportLong + " ").c_str(), label.c_str()));
      ChooseFromList(ctx, screen, title);
    }
    current = PopEventObject(ctx, screen, depth);
    // The report was shown, but its file could not be written: say so.
    if (!written.ok() && written.severity == 'W') current = ShowResultScreen(ctx, written, current, 0, depth);
  }

  if (runState == 2 && !failure.ok() && (!failureShown || failure.severity == 'F'))
    current = ShowResultScreen(ctx, failure, current, 0, depth);
  if (state != nullptr) *state = runState;

  FreeRequestList(ctx, requests);
  if (temporaryOs == 1)
    for (const OsInfo& os : osList) (void)DeleteProcessFile(ctx, os.location.fullPath); // a file left is no failure
  if (copiedSelection != nullptr) FreeEventObjectChain(ctx, copiedSelection);
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
