#include "link/key_unload_flow.h"

#include <array>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "browse/file_name_screen.h"
#include "catalogue/display_names.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_name_proposal.h"
#include "files/unique_names.h"
#include "link/key_unload.h"
#include "link/preset_retrieval.h"
#include "link/unload_report.h"
#include "platform/time.h"
#include "prefs/date_format.h"
#include "prefs/extension_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "prefscreens/automation_preferences.h"
#include "prefscreens/file_and_unload_choices.h"
#include "prefscreens/use_preferences.h"
#include "prefscreens/wav_loop_screens.h"
#include "process/automation_level.h"
#include "process/process_records.h"
#include "process/target_location.h"
#include "records/file_name_request.h"
#include "records/sampler_link.h"
#include "screen/choice_list.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_lines.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

struct AreaPlan {
  int range = 0;
  int truncated = 0;
  int files = 0;
  std::array<int, 2> choice{-1, -1};
  int loops = 0;
};

std::string UnloadName(CallContext& ctx, int type, int form, int keep, ResultRecord* r) {
  std::string name;
  *r = GetSamplerTypeName(ctx, type, -1, 0, 1, form, 1, keep, 0, nullptr, &name, nullptr);
  return name;
}

std::string NoteText(CallContext& ctx, int key) {
  std::string name;
  FormatNoteName(ctx, key, &name);
  return name;
}

// The preference steps before the first unload of a fetch; 1 to go on.
int RunUnloadPreferenceSteps(CallContext& ctx, EventObject*& current, int* depth, int samplerType, int* truncatedChoice,
                             LocationRecord& destination) {
  int step = 1, st = 1;
  while (step >= 1 && step <= 5) {
    const int before = st;
    switch (step) {
    case 1:
      if (Prefs().AskAutomationLevel == 1 || Prefs().ShowUsePreferencesScreen == 1) {
        int level = -1;
        bool shown = false;
        if (Prefs().AskAutomationLevel == 1) {
          int b0 = Prefs().AutomaticProcessingFlags & 1, b1 = (Prefs().AutomaticProcessingFlags >> 1) & 1,
              b2 = (Prefs().AutomaticProcessingFlags >> 2) & 1;
          current = SelectAutomationLevel(ctx, current, depth, 5, &b1, &b0, &b2, &level, &st);
          if (st == 1) Prefs().AutomaticProcessingFlags = b0 + 2 * b1 + 4 * b2;
          shown = true;
        }
        if (Prefs().ShowUsePreferencesScreen == 1 && (!shown || (st == 1 && level != 0 && level != 1)))
          current = AskUsePreferences(ctx, 5, current, depth, &st);
      }
      break;
    case 2:
      if (Prefs().ReviewCopyConversion == 1 && samplerType == kSamplerEmulatorII) {
        int choice = PrefTables().UnloadTruncatedSamples[static_cast<std::size_t>(samplerType + 1)];
        current = ChooseTruncatedSampleUnload(ctx, current, depth, &choice, 0, samplerType, 0, &st);
        if (st == 1) *truncatedChoice = choice;
      }
      break;
    case 3:
      if (Prefs().ReviewCopyConversion == 1)
        current = EditLoopConversionPreferences(ctx, current, depth, 2, 2, -1, &st);
      break;
    case 4:
      if (Prefs().ReviewAutomation == 1) {
        int targets = 0, partial = 0, conflicts = 0, shown = 0;
        current = DefineAutomationPreferences(ctx, current, depth, -2, -7, 1, 1, 0, 1, &targets, &partial, &conflicts, &shown, &st);
        if (shown == 0 && before != 1) {
          st = before;
        } else if (st == 1) {
          const int bit1 = (Prefs().AutomaticProcessingFlags >> 1) & 1;
          Prefs().AutomaticProcessingFlags = (targets & 1) + 2 * bit1 + 4 * (conflicts & 1);
        }
      }
      break;
    case 5: {
      LocationRecord copy = destination;
      ResultRecord result = InitResultRecord();
      int shown = 0;
      current = SelectTargetLocation(ctx, current, depth, 0, kImageTypeWav, -1, 0, Prefs().AutomaticProcessingFlags & 1, "", 0,
                                     &copy, &result, &shown, &st);
      if (st == 1) destination = copy;
      break;
    }
    }
    if (st == 2) return 2;
    step += st == 1 ? 1 : -1;
  }
  return step > 5 ? 1 : 0;
}

} // namespace

EventObject* UnloadKeySamplesToWav(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                   PortSettings* overviewState, int samplerType, int medium, int unloadMode,
                                   int askSettings, LocationRecord* target, int* status) {
  *status = 1;
  int truncatedChoice = PrefTables().UnloadTruncatedSamples[static_cast<std::size_t>(std::clamp(samplerType, -1, 29) + 1)];
  ResultRecord r = InitResultRecord();
  auto failShown = [&](const ResultRecord& failure) {
    *status = 2;
    return ShowResultScreen(ctx, failure, current, 0, depth);
  };
  const std::string wavDisplay = UnloadName(ctx, -1, 1, 1, &r);
  if (r.code != 0) return failShown(r);
  const std::string wavTag = UnloadName(ctx, -1, 0, 0, &r);
  if (r.code != 0) return failShown(r);
  LocationRecord destination;
  InitLocation(ctx, &destination);
  destination.status = 1;
  destination.imageType = kImageTypeNone;
  destination.fullPath = target != nullptr && !target->fullPath.empty() && target->fullPath != "-" ? target->fullPath
                                                                                                  : GetTypeFolder(ctx, kImageTypeWav);
  static constexpr std::array<std::int32_t, 1> kTypes{kUnloadKeyListType};
  int count = 0, checked = 0;
  EventObject* list = CheckItemSelection(ctx, current,
                                         {.subcode = 1053, .wantedTypes = kTypes, .noun = nullptr, .samplerType = 1,
                                          .reserved = 1, .noListMode = kReportFatal, .noneSelectedMode = kReportFatal,
                                          .tooManyMode = kReportNone, .maxSelected = -1, .showFlag = 1},
                                         &count, &checked, nullptr);
  if (list == nullptr || checked != 1) {
    *status = checked == 1 ? 1 : 2;
    if (current != nullptr) current->key = 0;
    return current;
  }
  SamplerLinkContext context;
  if (list->source.contexts && list->source.contexts->link) context = *list->source.contexts->link;
  const SamplerStatus st = context.status;
  const int type = st.samplerType;
  const std::string display = UnloadName(ctx, type, 1, 1, &r);
  if (r.code != 0) return failShown(r);
  const std::string fileName = UnloadName(ctx, type, 1, 0, &r);
  if (r.code != 0) return failShown(r);
  const std::string tag = UnloadName(ctx, type, 0, 0, &r);
  if (r.code != 0) return failShown(r);
  SamplerTypeInfo info;
  if ((r = GetSamplerTypeInfo(ctx, type, -1, &info)).code != 0) return failShown(r);
  const int highest = std::max(1, info.MaxPresets + info.FirstPresetNumber - 1);
  const std::string preset = Format("P%s %s", FormatZeroPaddedNumber(ctx, st.currentPreset, static_cast<int>(Format("%d", highest).size())).c_str(),
                                    StripCharacter(ctx, st.presetName, ' ', 1).c_str());
  std::vector<ScreenLine> lines = list->lines;
  const std::vector<SamplerKeyRecord>& keys = context.keys;
  const std::size_t n = std::min(lines.size(), keys.size());
  std::vector<AreaPlan> plan(n);
  std::vector<std::array<std::string, 2>> names(n);
  int selectedAreas = 0, plannedSamples = 0;
  for (std::size_t i = 0; i < n;) {
    if (lines[i].selected != 1) {
      lines[i].selected = 0;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end + 1 < n && keys[end + 1].keyAreaNumber == keys[i].keyAreaNumber) ++end;
    std::size_t begin = i;
    while (begin > 0 && keys[begin - 1].keyAreaNumber == keys[i].keyAreaNumber) --begin;
    AreaPlan& p = plan[i];
    for (std::size_t j = begin; j <= end; ++j)
      if (j != i && lines[j].selected == 1) {
        lines[j].selected = 0;
        p.range = 1;
      }
    const std::string low = NoteText(ctx, p.range ? keys[begin].keyNumber : keys[i].keyNumber);
    const std::string high = NoteText(ctx, p.range ? keys[end].keyNumber : keys[i].keyNumber);
    for (std::size_t j = begin; j <= end; ++j) names[j] = {low, high};
    ++selectedAreas;
    const SamplerKeyRecord& k = keys[i];
    const bool pri = k.voices[0].voiceNumber != 255, sec = k.voices[1].voiceNumber != 255;
    char state = 1;
    if (unloadMode == 2 && !pri) state = 2;
    else if (unloadMode == 3 && !sec) state = 3;
    else if (!pri && !sec) state = 4;
    lines[i].selected = state;
    if (state == 1) {
      const bool usesPri = unloadMode <= 1 ? pri : unloadMode == 2;
      const bool usesSec = unloadMode <= 1 ? sec : unloadMode == 3;
      p.truncated = type == kSamplerEmulatorII &&
                            ((usesPri && k.samples[0].truncated == 1) || (usesSec && k.samples[1].truncated == 1))
                        ? 1
                        : 0;
      p.loops = (usesPri && (k.samples[0].sustainLoopOn == 1 || k.samples[0].releaseLoopOn == 1)) ||
                        (usesSec && (k.samples[1].sustainLoopOn == 1 || k.samples[1].releaseLoopOn == 1))
                    ? 1
                    : 0;
      const bool stereo = (p.truncated == 0 && (k.stereoVoice == 1 || k.stereoVoice == 2)) ||
                          (p.truncated == 1 && (k.stereoTruncation == 1 || k.stereoTruncation == 2));
      if (unloadMode == 0 && stereo && pri && sec) {
        p.files = 1, p.choice = {2, -1};
      } else if (unloadMode <= 1) {
        if (pri) p.choice[static_cast<std::size_t>(p.files++)] = 0;
        if (sec) p.choice[static_cast<std::size_t>(p.files++)] = 1;
      } else {
        p.files = 1, p.choice = {unloadMode == 2 ? 0 : 1, -1};
      }
      plannedSamples += p.choice[0] == 2 ? 2 : p.files;
    }
    i = end + 1;
  }
  if (askSettings == 1) {
    const int steps = RunUnloadPreferenceSteps(ctx, current, depth, type, &truncatedChoice, destination);
    if (steps != 1) {
      *status = steps == 2 ? 2 : 0;
      return current;
    }
  }
  const int bits = Prefs().AutomaticProcessingFlags;
  const bool batch = (bits & 1) != 0;
  if (batch) {
    BeginProgressLevel(ctx, Format("UNLOADING %s SAMPLES", display.c_str()),
                       Format(plannedSamples == 1 ? "Unloading sample from selected key(s) of %s preset %s"
                                                  : "Unloading samples from selected key(s) of %s preset %s",
                              display.c_str(), preset.c_str()),
                       "This will take a while", 1, 0);
    ShowProgressLevel(ctx, 0);
    BeginProgressStep(ctx, 0, 0, plannedSamples, 1000);
  }
  static const char* kVoiceLabels[] = {"PRI", "SEC", "PRI and SEC"};
  static const char* kSuffixes[] = {"_PRI", "_SEC", ""};
  RequestList items;
  int processed = 0, done = 0;
  for (std::size_t i = 0; i < n && *status == 1; ++i) {
    const char state = lines[i].selected;
    if (state == 0) continue;
    const AreaPlan& p = plan[i];
    const std::string itemTitle = Format("PROCESSING ITEM %d/%d", processed + 1, selectedAreas);
    int showErrors = (bits & 4) != 0 ? 0 : 1;
    ++processed;
    const std::string keyText = p.range ? Format("keys %s-->%s", names[i][0].c_str(), names[i][1].c_str())
                                        : Format("key %s", names[i][0].c_str());
    ProcessRequest request = NewProcessRequest(ctx);
    request.flow = NewProcessFlow(ctx);
    ProcessFlow& flow = *request.flow;
    flow.itemNumber = static_cast<std::int32_t>(i + 1);
    ProcessStep main = NewProcessStep(ctx);
    main.state = 2;
    main.imageType = main.mediumClass = -2;
    main.samplerType = type;
    std::string prefix = "No ", noun = "samples";
    int code = 4;
    if (state == 1) {
      if (p.choice[0] == 2 || p.files == 2) prefix = "PRI and SEC ", noun = "samples", code = p.choice[0] == 2 ? 0 : 1;
      else if (p.choice[0] == 0) prefix = "PRI ", noun = "sample", code = 2;
      else prefix = "SEC ", noun = "sample", code = 3;
    }
    main.number = code;
    main.name = Format("%s%s on %s:%s", prefix.c_str(), noun.c_str(), keyText.c_str(), preset.c_str());
    flow.step = main;
    int outcome = 1; // 1 unloaded, 0 cancelled, 2 error
    ResultRecord result = InitResultRecord();
    LocationList written;
    std::array<int, 2> loopsWritten{0, 0};
    if (state != 1) {
      const std::string warning = state == 2   ? Format("There is no primary voice on %s.", keyText.c_str())
                                  : state == 3 ? Format("There is no secondary voice on %s.", keyText.c_str())
                                               : Format("There are no voices on %s.", keyText.c_str());
      if (!batch) {
        int promptDepth = *depth;
        EventObject* prompt = PushEventObject(ctx, current, &promptDepth, 89);
        SetScreenLine(*prompt, 1, warning);
        SetScreenLine(*prompt, 2, Format("It is not possible to download samples from %s.", keyText.c_str()));
        SetScreenLine(*prompt, 3, "Press any key to continue...");
        ShowSkippablePrompt(ctx, prompt, Format("%s - WARNING", itemTitle.c_str()));
        (void)PopEventObject(ctx, prompt, &promptDepth);
      }
      outcome = 2;
      result = MakeResult(1648, 'W', warning);
    } else {
      const int truncatedValue = truncatedChoice == 1 ? p.truncated : 0;
      const int loopsValue = Prefs().ConvertLoopsFrom == 1 ? p.loops : 0;
      for (int f = 0; f < p.files; ++f) {
        const int choice = p.choice[static_cast<std::size_t>(f)];
        done += choice == 2 ? 2 : 1;
        if (outcome != 1) continue;
        UniqueNameRequest unique;
        InitUniqueNameRequest(ctx, &unique);
        unique.kind = 1;
        unique.folderImageType = kImageTypeWav;
        unique.useFolderText = 1;
        unique.folderText = destination.fullPath;
        unique.extensionImageType = kImageTypeWav;
        unique.extensionVariant = -1;
        unique.baseName = MakeSafeFileNameTrimmed(
            ctx, 0, Format("%s_%s_%s%s", fileName.c_str(), preset.c_str(), names[i][0].c_str(), kSuffixes[choice]));
        unique.numberPlacement = 1;
        r = GenerateUniqueFileName(ctx, &unique);
        FileNameRecord file;
        if (r.code != 0) {
          outcome = 2, result = r;
        } else if (unique.found != 1) {
          outcome = 2;
          result = MakeResult(1649, 'E',
                              Format("It's not possible to determine a unique file name for the %s file. You may have to clean up or change the destination folder.",
                                     wavDisplay.c_str()));
        } else {
          file = unique.resultRecord;
        }
        const bool stereo = choice == 2;
        if (outcome == 1 && !batch) {
          FileNameRequest ask;
          InitFileNameRequest(ctx, &ask);
          ask.proposal = file;
          GetNamingFields(ctx, unique, &ask);
          std::string title = Format("%s - PLEASE SPECIFY A %s FILE NAME FOR THE\n%s", itemTitle.c_str(), wavDisplay.c_str(),
                                     Format(stereo ? "%s SAMPLES ON %s OF PRESET %s" : "%s SAMPLE ON %s OF PRESET %s",
                                            kVoiceLabels[choice], keyText.c_str(), preset.c_str())
                                         .c_str());
          for (char& ch : title) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
          ask.title = title;
          ask.titleKind = 2;
          ask.purposeText = itemTitle;
          ask.kindText = "target";
          ask.nounText = Format("%s file name", wavDisplay.c_str());
          ask.confirmCancel = 1;
          ask.cancelQuestion = "Are you sure you want to cancel the sample download process ?";
          ask.introLine1 = Format(stereo ? "Ready to download %s samples from preset %s" : "Ready to download %s sample from preset %s",
                                  kVoiceLabels[choice], preset.c_str());
          ask.introLine2 = Format(stereo ? "on %s to a STEREO %s file." : "on %s to a MONO %s file.", keyText.c_str(), wavDisplay.c_str());
          ResultRecord asked = InitResultRecord();
          int answer = 0;
          current = RunFileNameScreen(ctx, current, depth, &ask, overviewState, 0, &asked, &answer);
          if (answer == 1) {
            BuildFileNameRecord(ctx, ask.proposal.location, &file);
            destination.fullPath = file.folder;
          } else if (answer == 0) {
            outcome = 0;
          } else {
            outcome = 2, result = asked, showErrors = 2;
          }
        }
        if (outcome != 1) continue;
        int share = 1000;
        if (!batch) {
          int extension = 0;
          const std::string working = CopyNameWithoutExtension(ctx, file.location.name, &extension);
          const NameDisplaySettings& look = PrefTables().FileNameDisplay;
          BeginProgressLevel(ctx, Format("%s - UNLOADING %s SAMPLE", itemTitle.c_str(), display.c_str()),
                             Format(stereo ? "QORV is downloading %s samples to %s file" : "QORV is downloading %s sample to %s file",
                                    kVoiceLabels[choice], wavDisplay.c_str()),
                             ShortenTextMiddle(ctx, look.PlaceholderAtEnd == 1 ? 0 : 1, working, 75, 75 * look.LeadPercent / 100,
                                               look.PlaceholderLength, look.PlaceholderCharacter),
                             1, 0);
          ShowProgressLevel(ctx, 0);
        } else {
          share = CountProgressCells(ctx, 0, 0, done);
        }
        KeySampleUnload u;
        u.layerSelection = choice;
        u.linkSamplerType = type;
        u.medium = medium;
        u.file = file;
        u.truncatedPart = truncatedValue;
        u.writeLoops = loopsValue;
        u.loopsWritten = &loopsWritten[static_cast<std::size_t>(f)];
        u.progressOn = 1;
        u.share = share;
        r = DownloadKeySampleToWav(ctx, *port, st, keys[i], u);
        if (r.code != 0) {
          outcome = 2, result = r;
          continue;
        }
        LocationRecord loc = file.location;
        loc.slot = choice;
        written.push_back(loc);
      }
      if (outcome != 1) {
        if (showErrors == 1 && outcome == 2) current = ShowResultScreen(ctx, result, current, 0, depth);
        const bool workLeft = selectedAreas > processed || plannedSamples > done;
        if (workLeft && (bits & 4) == 0) {
          const int escape = Prefs().EscapeWithPendingRequests;
          if (escape == 1) {
            int promptDepth = *depth;
            EventObject* prompt = PushEventObject(ctx, current, &promptDepth, 89);
            SetScreenLine(*prompt, 1, outcome == 0 ? "You cancelled the download of the current sample."
                                                   : "An error occured during the download of the current sample.");
            SetScreenLine(*prompt, 2, "Do you want to cancel all remaining downloads ?");
            SetScreenLine(*prompt, 3, Format("(still %d selected key areas and %d samples to go)", selectedAreas - processed,
                                             plannedSamples - done));
            SetScreenLine(*prompt, 4, "Press [Y]es to cancel or any other key to continue.");
            AskYesNo(ctx, prompt, Format("%s - PLEASE CONFIRM", itemTitle.c_str()));
            if (prompt->key == 'D') {
              outcome = 0;
              *status = 0;
            }
            (void)PopEventObject(ctx, prompt, &promptDepth);
            if (batch) AdvanceProgress(ctx, 1, 0, 0, done);
          } else if (escape == 0) {
            *status = outcome == 0 ? 0 : 2;
          }
        }
      }
      if (batch) AdvanceProgress(ctx, 0, 0, 0, done);
    }
    flow.runState.state = outcome == 1 ? 1 : 0;
    flow.runState.index = outcome;
    flow.runState.result = outcome == 1 ? InitResultRecord() : result;
    flow.runState.counter = showErrors == 1 || showErrors == 2 ? 1 : 0;
    flow.runState.trailing = 0;
    if (!written.empty()) {
      flow.step->state = 1;
      ProcessStep files = NewProcessStep(ctx);
      files.state = 1;
      files.imageType = kImageTypeWav;
      int kind = 12;
      if (GetImageTypeObjectKind(ctx, kImageTypeWav, kind).code != 0) kind = 12; // a missing kind is only a label
      files.mediumClass = kind;
      files.samplerType = -1;
      files.locationCount = static_cast<std::int32_t>(written.size());
      files.locations = written;
      if (p.files == 2) files.number = loopsWritten[0] && loopsWritten[1] ? 999 : loopsWritten[0] ? 998 : loopsWritten[1] ? 997 : -1;
      else files.number = loopsWritten[0] ? 999 : -1;
      flow.steps.push_back(files);
    }
    items.push_back(std::move(request));
  }
  if (target != nullptr && !destination.fullPath.empty() && destination.fullPath != "-") *target = destination;
  FileNameRecord report;
  InitFileNameRecord(ctx, &report);
  report.folder = GetTypeFolder(ctx, kImageTypeLog);
  report.relativeFolder = IsRelativePath(report.folder);
  int writeFile = Prefs().UnloadReport;
  std::string extension;
  if (GetFileExtensions(ctx, kImageTypeNone, 0, 0, extension).code != 0) writeFile = 0;
  report.extension = extension;
  report.baseName = "X";
  report.location.status = 1;
  report.location.imageType = kImageTypeNone;
  ComposeFileRecordNames(ctx, &report);
  plat::SystemTime utc, local;
  plat::GetSystemTime(&utc);
  if (plat::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) == plat::FALSE) local = utc;
  int fits = 0;
  if (SetFileNamePart(ctx, Format("QORVUNLOAD%s2%sLOG_%s", tag.c_str(), wavTag.c_str(), FormatSystemTime(ctx, 0, local).c_str()),
                      kNamePartBase, &report, &fits)
          .code != 0)
    writeFile = 0;
  int reportDepth = *depth;
  EventObject* screen = PushEventObject(ctx, current, &reportDepth, 89);
  r = WriteUnloadReport(ctx, items, {selectedAreas, processed, plannedSamples, done}, writeFile, report, screen);
  if (r.code != 0) {
    (void)PopEventObject(ctx, screen, &reportDepth);
    *status = 2;
    current = ShowResultScreen(
        ctx,
        MakeResult(1650, 'E',
                   Format("Due to an unexpected error the report containing the %s sample unload results to %s files can not be displayed. Reasoncode = 1.%d",
                          display.c_str(), wavDisplay.c_str(), r.code)),
        current, 0, depth);
  } else {
    ChooseFromList(ctx, screen, Format("REPORT: UNLOAD OF %s SAMPLES TO %s FILES", display.c_str(), wavDisplay.c_str()));
    (void)PopEventObject(ctx, screen, &reportDepth);
  }
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
