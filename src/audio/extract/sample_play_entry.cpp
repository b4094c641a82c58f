#include "audio/extract/sample_play_entry.h"

#include <array>
#include <vector>

#include "audio/extract/extract_driver.h"
#include "audio/extract/extract_texts.h"
#include "audio/extract/extraction_request.h"
#include "audio/extract/option_dialogue.h"
#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/unique_names.h"
#include "platform/time.h"
#include "prefs/date_format.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "prefs/default_folders.h"
#include "prefscreens/use_preferences.h"
#include "process/automation_level.h"
#include "process/process_report.h"
#include "process/selection_checks.h"
#include "records/bank_record.h"
#include "records/sf2_records.h"
#include "screen/choice_list.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 16> kSampleListScreens{83,  78,  227, 228, 7,   24,  25,  230,
                                                          231, 139, 174, 32,  260, 261, 341, 342};
constexpr std::array<std::int32_t, 36> kItemScreens{69,  66,  75,  65,  67,  137, 273, 282, 220, 218, 221, 222,
                                                    223, 274, 283, 31,  189, 281, 332, 333, 18,  19,  26,  229,
                                                    340, 132, 167, 168, 169, 280, 2,   8,   10,  23,  284, 246};
constexpr std::array<std::int32_t, 4> kVoiceLevelScreens{130, 143, 251, 257};

bool IsEntryAkaiScreen(int type) { return type == 2 || type == 8 || type == 10 || type == 23 || type == 284; }

} // namespace

EventObject* CheckAudioPlayItems(CallContext& ctx, EventObject* current, EventObject* itemScreen, int* depth,
                                 int fromDiskListing, int play, int itemCount, int* ignored, int* status) {
  *ignored = 0;
  *status = 1;
  if (play != 1 || fromDiskListing == 1 || current == nullptr || itemScreen == nullptr || itemScreen->lines.empty() ||
      itemScreen->selectedCount < 1)
    return current;
  struct Reason {
    int count = 0;
    std::string text;
  };
  std::array<Reason, 3> reasons;
  ResultRecord r = InitResultRecord();
  const LocationList none;
  const LocationList& locations = itemScreen->source.locations ? *itemScreen->source.locations : none;
  for (ScreenLine& line : itemScreen->lines) {
    if (line.selected != 1) continue;
    const int screenType = GetScreenImageType(ctx, line.ownerType);
    int screenKind = 0;
    (void)GetImageTypeObjectKind(ctx, screenType, screenKind); // an unknown kind takes the line's location
    const LocationRecord* location = GetNthLocation(locations, screenKind == 2 || screenKind == 4 ? 1 : line.number);
    if (location == nullptr) {
      r = MakeResult(2343, 'F',
                     Format("Inconsistency problem. Image information about selected item %d of type %d can not be "
                            "found in the internal memory. QORV can not continue.",
                            line.number, line.ownerType));
      break;
    }
    int samplerType = -1, kind = 0;
    r = GetImageTypeSamplerType(ctx, location->imageType, samplerType);
    if (r.ok()) r = GetImageTypeObjectKind(ctx, location->imageType, kind);
    if (!r.ok()) break;
    std::int32_t validity = 99;
    if (IsEntryAkaiScreen(line.ownerType)) {
      validity = 99;
    } else if (line.ownerType == 132) {
      const Sf2FileInfo* info = nullptr;
      int found = 0;
      if (itemScreen->source.contexts && itemScreen->source.contexts->sf2File)
        info = GetNthSf2FileInfo(ctx, itemScreen->source.contexts->sf2File->files, line.number, &found);
      if (info == nullptr) {
        r = MakeResult(2345, 'F',
                       Format("Inconsistency problem. Bank information about selected item %d of type %d can not be "
                              "found in the internal memory. QORV can not continue.",
                              line.number, line.ownerType));
        break;
      }
      validity = info->header.status;
    } else {
      const BankListNode* bank = itemScreen->source.banks ? GetNthBank(*itemScreen->source.banks, line.number) : nullptr;
      if (bank == nullptr) {
        r = MakeResult(2344, 'F',
                       Format("Inconsistency problem. Bank information about selected item %d of type %d can not be "
                              "found in the internal memory. QORV can not continue.",
                              line.number, line.ownerType));
        break;
      }
      validity = bank->status;
    }
    std::string noun;
    r = GetImageTypeLabel(ctx, location->imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                          0, noun);
    if (!r.ok()) break;
    if (kind != 3 && kind != 4) noun += " file";
    bool any = false;
    if (location->imageType == kImageTypeAkaiProgram) {
      ++reasons[0].count;
      reasons[0].text = noun;
      any = true;
    }
    if (location->imageType == kImageTypeAkaiDrums) {
      ++reasons[1].count;
      reasons[1].text = noun;
      any = true;
    }
    if (validity != 99) {
      ++reasons[2].count;
      reasons[2].text =
          kind == 3 || kind == 4
              ? (samplerType == kSamplerAkai || samplerType == kSamplerSp12 ? "invalid disk" : "invalid bank")
              : (samplerType == kSamplerAkai || samplerType == kSamplerSp12 ? "invalid file" : "invalid bank");
      any = true;
    }
    if (any) {
      line.selected = 0;
      --itemScreen->selectedCount;
      ++*ignored;
    }
  }
  if (!r.ok()) {
    *status = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (*ignored > 0) {
    EventObject* notice = PushEventObject(ctx, current, depth, kPromptScreenType);
    int n = 0;
    SetScreenLine(*notice, ++n, "The list of items that have been selected for audio play contains");
    int listed = 0;
    for (const Reason& reason : reasons) listed += reason.count > 0 ? 1 : 0;
    int seen = 0;
    for (const Reason& reason : reasons) {
      if (reason.count == 0) continue;
      ++seen;
      const int after = listed - seen;
      const std::string lead = reason.count == 1 ? GetIndefiniteArticle(ctx, reason.text, 0) + " "
                                                 : Format("%d ", reason.count);
      SetScreenLine(*notice, ++n,
                    Format("%s%s%s%s", lead.c_str(), reason.text.c_str(), reason.count == 1 ? "" : "s",
                           after >= 2 ? "," : after == 1 ? " and" : "."));
    }
    SetScreenLine(*notice, ++n,
                  *ignored == 1 ? std::string("This item will be ignored by the audio player.")
                                : Format("These %d items will be ignored by the audio player.", *ignored));
    if (itemCount - *ignored <= 0)
      SetScreenLine(*notice, ++n, "Since there are no remaining playable items, the audio player will not start.");
    SetScreenLine(*notice, ++n, "Press any key to continue...");
    ShowWarningPrompt(ctx, notice);
    current = PopEventObject(ctx, notice, depth);
  }
  return current;
}

EventObject* PrepareSamplePlay(CallContext& ctx, EventObject* current, int* depth, int fromDiskListing, int play,
                               PortSettings* portSettings, int* status, int* driverValue) {
  int internal = 1;
  ResultRecord kept = InitResultRecord();
  const auto fail = [&](const ResultRecord& r) {
    if (internal == 1) {
      kept = r;
      internal = 4;
    }
  };
  Preferences& p = Prefs();
  int autoTargets = (p.AutomaticProcessingFlags & 1) != 0 ? 1 : 0;
  int autoPartial = (p.AutomaticProcessingFlags & 2) != 0 ? 1 : 0;
  int autoProblems = (p.AutomaticProcessingFlags & 4) != 0 ? 1 : 0;
  LocationRecord target;
  InitLocation(ctx, &target);
  std::string wavLong, wavShort;
  (void)GetSamplerTypeName(ctx, kSamplerWav, kNoOption, kValueIsOption, kWithNames, kLongName, kAllCapitals,
                           kKeepPunctuation, 0, nullptr, &wavLong, nullptr); // the WAV type always has its names
  (void)GetSamplerTypeName(ctx, kSamplerWav, kNoOption, kValueIsOption, kWithNames, kMediumName, kAllCapitals,
                           kBlankPunctuation, 0, nullptr, &wavShort, nullptr);

  // The selection.
  EventObject* sampleScreen = nullptr;
  int sampleCount = 0;
  {
    ItemSelectionCheck check;
    check.subcode = 1583;
    check.wantedTypes = kSampleListScreens;
    int s = 1;
    sampleScreen = CheckItemSelection(ctx, current, check, &sampleCount, &s, nullptr);
    if (sampleScreen == nullptr) sampleCount = 0;
  }
  EventObject* itemScreen = nullptr;
  int itemCount = 0;
  {
    ItemSelectionCheck check;
    check.subcode = 1584;
    check.wantedTypes = kItemScreens;
    check.noListMode = kReportFatal;
    check.noneSelectedMode = kReportFatal;
    check.showFlag = 1;
    int s = 1;
    itemScreen = CheckItemSelection(ctx, current, check, &itemCount, &s, nullptr);
    if (itemScreen == nullptr || s != 1) internal = 3;
  }

  // The play check.
  std::vector<ScreenLine> savedLines;
  int ignored = 0;
  if (internal == 1 && sampleScreen == nullptr && itemCount > 0) {
    savedLines = itemScreen->lines;
    int s = 1;
    current = CheckAudioPlayItems(ctx, current, itemScreen, depth, fromDiskListing, play, itemCount, &ignored, &s);
    if (s != 1) internal = 2;
    itemCount -= ignored;
    if (internal == 1 && itemCount <= 0) internal = 3;
  }

  int sameImageType = 0, commonImageType = -1;
  if (internal == 1 && fromDiskListing == 1) {
    std::string label;
    const ResultRecord r = GetCommonSelectionImageType(ctx, *itemScreen, &sameImageType, &commonImageType, &label);
    if (!r.ok()) fail(r);
  }
  ExtractSamplerOptionTable rows{};
  LocationList locations;
  ItemNameList names;
  if (internal == 1) {
    RunTypeTable table{};
    SelectionCheckRequest req;
    req.diskSelection = sameImageType;
    SelectionCheckOutputs out;
    out.table = &table;
    out.locations = &locations;
    out.names = &names;
    const ResultRecord r = CheckSelectedItems(ctx, *itemScreen, req, out);
    if (!r.ok()) fail(r);
    for (int t = 0; t < kExtractSamplerTypes; ++t) {
      rows[static_cast<std::size_t>(t)].selected = table[static_cast<std::size_t>(t)][kRunTypeSelected] > 0 ? 1 : 0;
      rows[static_cast<std::size_t>(t)].relatedFiles = table[static_cast<std::size_t>(t)][6] == 1 ? 1 : 0;
    }
  }

  // The settings-source flag.
  int settingsSource = 0;
  if (internal == 1) {
    if (sampleScreen != nullptr) {
      const int type = sampleScreen->type;
      if (type == 32 || type == 139 || type == 260 || type == 261) {
        ItemSelectionCheck check;
        check.subcode = 1736;
        check.wantedTypes = kVoiceLevelScreens;
        int count = 0, s = 1;
        settingsSource = CheckItemSelection(ctx, sampleScreen, check, &count, &s, nullptr) == nullptr ? 1 : 0;
      }
    } else {
      int samplerType = -1;
      const ResultRecord r = DescribeEventType(ctx, itemScreen, itemScreen->type, {}, {.samplerType = &samplerType});
      if (!r.ok()) fail(r);
      else if (samplerType == kSamplerEmulatorII || samplerType == kSamplerSoundFont || samplerType == kSamplerSp12)
        settingsSource = 1;
      else
        settingsSource = 0;
    }
  }

  // Automation level and the use of the preferences.
  int level = -1;
  bool driverRan = false;
  if (internal == 1 && play == 0 && p.AskAutomationLevel == 1) {
    int s = 1;
    current = SelectAutomationLevel(ctx, current, depth, 3, &autoPartial, &autoTargets, &autoProblems, &level, &s);
    if (s == 0) internal = 0;
    else if (s != 1) internal = 3;
  }
  if (internal == 1 && level != 0 && level != 1 &&
      ((play == 0 && p.ShowUsePreferencesScreen == 1) || (play == 1 && p.ShowUsePreferencesOnPlay == 1))) {
    int s = 1;
    current = AskUsePreferences(ctx, play == 1 ? 8 : 3, current, depth, &s);
    if (s == 0) internal = 0;
    else if (s != 1) internal = 3;
  }

  // The option dialogue.
  std::string deviceText, otherText;
  if (internal == 1) {
    ExtractSamplerOptionTable working = rows;
    int t = autoTargets, a = autoPartial, pr = autoProblems;
    LocationRecord chosen = target;
    ExtractionOptionAnswers answers{&working, &t, &a, &pr, &chosen, portSettings, &otherText, &deviceText};
    int s = 1;
    current = RunExtractionOptionDialogue(ctx, current, depth, play, settingsSource, answers, &s);
    if (s == 1) {
      rows = working;
      autoTargets = t;
      autoPartial = a;
      autoProblems = pr;
      target = chosen;
    } else if (s == 0) {
      internal = 0;
    } else {
      internal = 3;
    }
  }

  // The type names of the texts and of the report.
  std::string typeName, fileTypeName;
  if (internal == 1) {
    int first = -1, sibling = 0, types = 0;
    for (int t = 0; t < kExtractSamplerTypes; ++t) {
      if (rows[static_cast<std::size_t>(t)].selected != 1) continue;
      ++types;
      if (first == -1) first = t;
      else if (CompareSiblingSamplerTypes(ctx, first, t, nullptr) == 1) sibling = 1;
    }
    if (types == 1 || (types > 1 && sibling == 1)) {
      const int family = types == 1 ? 0 : 1;
      std::string longName, shortName;
      ResultRecord r = GetSamplerTypeName(ctx, first, kNoOption, kValueIsOption, kWithNames, kLongName, kAllCapitals,
                                          kKeepPunctuation, family, nullptr, &longName, nullptr);
      if (r.ok())
        r = GetSamplerTypeName(ctx, first, kNoOption, kValueIsOption, kWithNames, kMediumName, kAllCapitals,
                               kBlankPunctuation, family, nullptr, &shortName, nullptr);
      if (!r.ok()) fail(r);
      typeName = longName + " ";
      fileTypeName = shortName;
    }
  }

  // The progress texts.
  std::string title, line2, line3;
  if (internal == 1) {
    const char* itemPlural = play == 1 ? "" : itemCount > 1 ? "s" : sameImageType == 1 ? "(s)" : "";
    int imageType = GetScreenImageType(ctx, itemScreen->type);
    if (imageType == kImageTypeNone && itemScreen->source.locations && !itemScreen->source.locations->empty())
      imageType = itemScreen->source.locations->front().imageType;
    std::string noun;
    if (imageType == kImageTypeNone) {
      noun = Format("%sfile%s/disk%s", typeName.c_str(), itemPlural, itemPlural);
    } else {
      int kind = 0;
      std::string label;
      ResultRecord r = GetImageTypeObjectKind(ctx, imageType, kind);
      if (r.ok()) r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                                        kWithoutFamily, 0, label);
      if (!r.ok()) fail(r);
      const char* bankPlural = names.size() == 1 ? "" : "s";
      if (kind == 2) noun = Format("%s%s file bank%s", typeName.c_str(), label.c_str(), bankPlural);
      else if (kind == 3) noun = Format("%s%s%s", typeName.c_str(), label.c_str(), itemPlural);
      else if (kind == 4) noun = Format("%s%s bank%s", typeName.c_str(), label.c_str(), bankPlural);
      else noun = Format("%s%s file%s", typeName.c_str(), label.c_str(), itemPlural);
    }
    const char* samplePlural = sampleScreen != nullptr ? (sampleCount > 1 ? "s" : "") : "s";
    title = play == 1 ? "SAMPLE PLAY PREPARATION IN PROGRESS" : "SAMPLE CONVERSION PROCESS IN PROGRESS";
    if (sampleScreen != nullptr)
      line2 = Format(play == 1 ? "QORV is preparing the selected sample%s from the"
                               : "QORV is converting the selected sample%s from the",
                     samplePlural);
    else
      line2 = Format(play == 1 ? "QORV is preparing all sample%s from the selected"
                               : "QORV is converting all sample%s from the selected",
                     samplePlural);
    line3 = play == 1 ? Format("%s for being played", noun.c_str())
                      : Format("%s to %s file%s", noun.c_str(), wavLong.c_str(), samplePlural);
  }

  // The driver.
  RequestList requests;
  ProcessReportCounts counts;
  int driverState = 1;
  if (internal == 1) {
    std::unique_ptr<ExtractionRequest> request = NewExtractionRequest(ctx);
    request->itemScreen = itemScreen;
    request->sampleScreen = sampleScreen;
    request->itemCount = itemCount;
    request->sampleCount = sampleScreen != nullptr ? sampleCount : 0;
    request->autoAcceptPartialFiles = autoPartial;
    request->autoTargetNames = autoTargets;
    request->autoSolveProblems = autoProblems;
    request->sameImageType = sameImageType;
    request->commonImageType = commonImageType;
    request->samplerOptions = rows;
    request->sourceLocations = CopyLocationList(ctx, locations);
    request->itemNames = CopyItemNameList(ctx, names);
    request->targetLocation = target;
    request->play = play;
    request->portSettings = portSettings;
    request->audioDeviceText = deviceText;
    ExtractDriverProgress progress;
    progress.heading = title;
    progress.line1 = line2;
    progress.line2 = line3;
    int order = 0;
    current = ExtractOrPlaySamples(ctx, current, depth, *request, progress, &driverState, &order);
    driverRan = true;
    counts.selected = request->selectedItems;
    counts.processed = request->selectedItemsProcessed;
    counts.processedWithRelated = request->sourcesProcessed;
    counts.selectedSamples = request->selectedSamples;
    counts.processedSamples = request->selectedSamplesProcessed;
    counts.processedSamplesWithLinked = request->samplesProcessed;
    requests = CopyRequestList(ctx, request->processRequests);
    FreeExtractionRequest(ctx, request);
    if (driverState != 1) internal = 2;
  }

  // The user's selection, as it was before the play check.
  if (ignored > 0 && itemScreen != nullptr) {
    int selected = 0;
    for (std::size_t i = 0; i < itemScreen->lines.size() && i < savedLines.size(); ++i) {
      itemScreen->lines[i].selected = savedLines[i].selected;
      if (savedLines[i].selected == 1) ++selected;
    }
    itemScreen->selectedCount = selected;
  }

  // The report of an extraction, only when the driver ran.
  if (play == 0 && driverRan) {
    int writeFile = p.FullCopyReport == 1 ? 1 : 0;
    FileNameRecord reportFile;
    InitFileNameRecord(ctx, &reportFile);
    reportFile.location.imageType = kImageTypeNone;
    reportFile.location.status = 1;
    reportFile.folder = FolderWithBackslash(GetTypeFolder(ctx, kImageTypeLog));
    reportFile.relativeFolder = IsRelativePath(reportFile.folder);
    std::string extension;
    const ResultRecord e = GetFileExtensions(ctx, kImageTypeNone, 0, -1, extension);
    reportFile.extension = extension;
    reportFile.baseName = "X";
    ComposeFileRecordNames(ctx, &reportFile);
    plat::SystemTime now{};
    plat::GetLocalTime(&now);
    const std::string stamp = FormatSystemTime(ctx, 0, now);
    const std::string base = fileTypeName.empty()
                                 ? Format("QORVCOPY2%sLOG_%s", wavShort.c_str(), stamp.c_str())
                                 : Format("QORV%s2%sLOG_%s", fileTypeName.c_str(), wavShort.c_str(), stamp.c_str());
    int fits = 0;
    if (!e.ok() || !SetFileNamePart(ctx, base, 0, &reportFile, &fits).ok()) writeFile = 0;
    EventObject* screen = PushEventObject(ctx, current, depth, kPromptScreenType);
    const ResultRecord written = WriteProcessReport(ctx, 1, requests, counts, writeFile, reportFile, screen);
    if (!written.ok() && written.severity != 'W') {
      fail(MakeResult(1641, 'E',
                      Format("Due to an unexpected error the report containing the sample conversion results to %s "
                             "files can not be displayed. Reasoncode = 1.%d",
                             wavLong.c_str(), written.code)));
      if (internal != 4) {
        kept = MakeResult(1641, 'E',
                          Format("Due to an unexpected error the report containing the sample conversion results to "
                                 "%s files can not be displayed. Reasoncode = 1.%d",
                                 wavLong.c_str(), written.code));
        internal = 4;
      }
    } else {
      ChooseFromList(ctx, screen, Format("REPORT: SAMPLE CONVERSION TO %s FILE(S)", wavLong.c_str()));
    }
    current = PopEventObject(ctx, screen, depth);
  }

  FreeRequestList(ctx, requests);
  if (internal == 4 && !kept.ok()) current = ShowResultScreen(ctx, kept, current, 0, depth);
  if (internal == 3 || internal == 4) internal = 2;
  if (status != nullptr) *status = internal;
  if (driverValue != nullptr) *driverValue = driverState;
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
