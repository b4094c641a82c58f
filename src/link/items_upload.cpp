#include "link/items_upload.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "browse/file_details.h"
#include "link/device_port_selection.h"
#include "link/live_prompts.h"
#include "link/sample_dumps.h"
#include "link/sp12/sp12_midi_load.h"
#include "link/sp12/sp12_transfer_prompt.h"
#include "media/location_text.h"
#include "prefs/default_folders.h"
#include "prefs/preference_catalogue.h"
#include "prefs/working_folders.h"
#include "process/flow_execution.h"
#include "process/flow_executor.h"
#include "process/flow_plan.h"
#include "process/process_records.h"
#include "process/selection_checks.h"
#include "ports/com_port.h"
#include "records/bank_record.h"
#include "samplers/emu2/emu2_link.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_item_spans.h"
#include "samplers/sp12/sp12_names.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 14> kUploadScreens{31, 189, 281, 246, 247, 137, 66, 69, 65, 67, 273, 282, 332, 333};

// How the items of a screen's image type are sent.
struct UploadClass {
  int temporaryType = -1; // -1 none
  int itemKind = 0;       // 0 Emax-I bank, 1 Emulator II bank or SP-12 sound bank, 2 SP-12 sequences
  std::string noun = "bank";
};

UploadClass ClassifyUploadItems(int imageType, int individual, int wavUpload, const std::string& wavName) {
  const ImageTypeTraits& traits = GetImageTypeTraits(imageType);
  UploadClass c{traits.uploadTemporaryType, traits.uploadItemKind, traits.uploadNoun};
  if (individual != 0) {
    if (traits.uploadItemAsWavFile && wavUpload == 1) c.noun = Format("%s file", wavName.c_str());
    else if (traits.uploadItemNoun != nullptr) c.noun = traits.uploadItemNoun;
  }
  return c;
}

// What the drum machine reported about one LOAD.
struct Sp12LoadReport {
  int status = -1;        // 1 the load ran to its end
  int requestedKind = -1; // 1 sound bank, 2 sequences
  int otherData = -1;     // 1: it asked for data that is not the offered item
  int loadMode = 1;       // 0 the whole file, 1 single items, 2 the whole file holding one item
  int nounIndex = 3;      // 0 segment, 1 song, 2 sound, 3 none
  int itemNumber = -1;
  int itemCount = 0;
};

// The inputs of the copy of one item into a temporary file.
struct TemporaryUploadRequest {
  const FlowSpec* route = nullptr;
  const TargetImageSpec* target = nullptr;
  const LocationList* locations = nullptr;
  const ItemNameList* names = nullptr;
  const LocationRecord* location = nullptr;
  const BankListNode* bank = nullptr;
  const EventObject* selection = nullptr;
  int itemNumber = 1;
  int itemCount = 1;
  std::string samplerName;
  std::string noun;
  int temporaryType = -1;
};

// Deletes what a flow produced; only its own generated files are named there.
void DropGeneratedUploadFiles(CallContext& ctx, const ProcessFlow& flow) {
  for (const ProcessStep& step : flow.steps)
    for (const LocationRecord& file : step.locations) (void)DeleteLocationFile(ctx, file);
}

// The item copied by the copy process into the temporary working folder.
// *state 1 with *made the generated file, 0 cancelled, 2 failed, 6 no single
// file came out (2193). *shown 1 when the flow showed its failure itself.
EventObject* MakeTemporaryUploadFile(CallContext& ctx, EventObject* current, int* depth,
                                     const TemporaryUploadRequest& q, int* state, ResultRecord* result, int* shown,
                                     bool* sortChanged, LocationRecord* made) {
  *state = 1;
  *shown = 0;
  *result = InitResultRecord();
  LocationRecord folder = NewLocation(ctx);
  folder.imageType = kImageTypeTemporary;
  folder.fullPath = GetTypeFolder(ctx, kImageTypeTemporary);
  const std::string processing = Format("PROCESSING ITEM %d/%d", q.itemNumber, q.itemCount);
  BeginProgressLevel(ctx,
                     UpperCaseCopy(Format("%s - PREPARING %s %s FOR BEING UPLOADED", processing.c_str(),
                                          q.samplerName.c_str(), q.noun.c_str())),
                     Format("QORV is copying the selected %s %s to a temporary folder.", q.samplerName.c_str(),
                            q.noun.c_str()),
                     "This can take a while...", 1, 0);
  ShowProgressLevel(ctx, 0);
  int stageCount = 0;
  FlowStageArray stages;
  ResultRecord r = BuildProcessFlow(ctx, *q.route, 0, 1, -1, nullptr, &stageCount, nullptr);
  if (r.ok()) r = BuildProcessFlow(ctx, *q.route, 1, 1, -1, nullptr, &stageCount, &stages);
  if (!r.ok()) {
    *state = 2;
    *result = r;
    return current;
  }
  BankRecord source = NewBankRecord(ctx);
  static_cast<BankHeader&>(source) = *q.bank;
  LocationList processed(1, NewLocation(ctx));
  int processedCount = 0;
  std::unique_ptr<ProcessFlow> flow = NewProcessFlow(ctx);
  const LocationList locations = CopyLocationList(ctx, *q.locations);
  const ItemNameList names = CopyItemNameList(ctx, *q.names);
  FlowExecution exec;
  exec.selectedLocations = &locations;
  exec.selectedNames = &names;
  exec.sourceLocation = q.location;
  exec.sourceBank = &source;
  exec.sourceOther = &q.selection->buffer;
  exec.targetLocation = &folder;
  exec.targetSpec = *q.target;
  exec.targetSpec.location = folder;
  exec.stages = &stages;
  exec.processedSources = &processed;
  exec.processedCount = &processedCount;
  exec.itemNumber = q.itemNumber;
  exec.itemCount = q.itemCount;
  exec.flow = flow.get();
  exec.progressOn = 1;
  exec.progressLevel = 0;
  exec.progressStepBase = 0;
  exec.progressStart = 0;
  exec.progressEnd = 1000;
  int status = 1, sort = 0;
  exec.resultOut = result;
  exec.shownOut = shown;
  exec.statusOut = &status;
  exec.sortOrderOut = &sort;
  current = ExecuteProcessFlow(ctx, current, depth, exec);
  if (sort != 0) *sortChanged = true;
  *state = status == 1 ? 1 : status == 0 ? 0 : 2;
  if (*state != 1) {
    DropGeneratedUploadFiles(ctx, *flow);
    return current;
  }
  const int reason = GetGeneratedUploadFile(*flow, made);
  if (reason != 0) {
    DropGeneratedUploadFiles(ctx, *flow);
    *state = 6;
    SetResult(*result, 2193, 'E',
              Format("The temporary generation of the %s image file (type %d) as a preparation for the %s upload "
                     "process has failed. Reasoncode is %d. QORV can not continue.",
                     q.samplerName.c_str(), q.temporaryType, q.noun.c_str(), reason));
    return current;
  }
  for (std::size_t i = 1; i < flow->steps.size(); ++i)
    for (const LocationRecord& file : flow->steps[i].locations) (void)DeleteLocationFile(ctx, file);
  return current;
}

// The list of a file's sounds or segments, built by the file details screen
// on a screen that holds the file alone; its lines are copied out and every
// screen pushed here is popped. *state 1 built, 2 failed (shown).
EventObject* ListSp12FileItems(CallContext& ctx, EventObject* current, int* depth, int type,
                               const LocationRecord& file, const BankRecord& bank, char key,
                               std::vector<ScreenLine>* lines, int* state) {
  ObjectLists lists;
  lists.locations.Set(LocationList{file});
  BankListNode node;
  static_cast<BankHeader&>(node) = bank;
  node.locations = CopyLocationList(ctx, bank.locations);
  lists.banks.Set(std::vector<BankListNode>{node});
  lists.bank.Set(bank);
  EventObject* holder = PushEventObject(ctx, current, depth, type, &lists);
  SetScreenLine(*holder, 1, file.name);
  holder->lines[0].number = 1;
  holder->lines[0].lineNumber = 1;
  holder->lines[0].ownerType = type;
  holder->lines[0].selected = 1;
  holder->lineCount = 1;
  holder->selectedCount = 1;
  int status = 2;
  EventObject* list = RunFileDetailsScreen(ctx, holder, depth, key, nullptr, 0, 1, &status);
  *state = status == 1 ? 1 : 2;
  if (status == 1 && list != nullptr && list != holder) *lines = list->lines;
  // Whatever is left above the holder goes with it.
  EventObject* top = holder;
  while (top->child != nullptr) top = top->child;
  while (top != holder) top = PopEventObject(ctx, top, depth);
  return PopEventObject(ctx, holder, depth);
}

// The first line of the question for more items: what the last load sent.
std::string DescribeSp12Load(CallContext& ctx, const Sp12LoadReport& report, int itemKind, const std::string& noun,
                             const std::string& target, const std::vector<std::uint8_t>& names) {
  static constexpr std::array<const char*, 3> kNouns{"segment", "song", "sound"};
  const int index = report.nounIndex;
  const std::string tableNoun = index >= 0 && index <= 2 ? kNouns[static_cast<std::size_t>(index)]
                                                         : itemKind == 2 ? "segment" : "sound";
  if (report.loadMode == 0) return Format("QORV has uploaded all %ss to the %s.", noun.c_str(), target.c_str());
  if (report.loadMode == 2) return Format("QORV has uploaded the %s(s) to the %s.", noun.c_str(), target.c_str());
  const std::string single = Format("QORV has uploaded a %s to the %s.", tableNoun.c_str(), target.c_str());
  if (index == 3 || report.itemNumber == -1) return single;
  std::string item, stored;
  if (!GetSp12ItemName(ctx, index, report.itemNumber, 0, &item).ok()) return single;
  if (!GetSp12SectionName(ctx, names, index, report.itemNumber, &stored).ok()) return single;
  const std::string withName =
      Format("QORV has uploaded %s %s%s to the %s.", tableNoun.c_str(), item.c_str(),
             stored.empty() ? "" : Format(" (%s)", stored.c_str()).c_str(), target.c_str());
  if (withName.size() < 80) return withName;
  return Format("QORV has uploaded %s %s to the %s.", tableNoun.c_str(), item.c_str(), target.c_str());
}

} // namespace

int GetGeneratedUploadFile(const ProcessFlow& flow, LocationRecord* file) {
  if (flow.runState.state != 1) return 1;
  if (flow.steps.empty()) return 2;
  const ProcessStep& first = flow.steps.front();
  if (first.locationCount != 1 || first.locations.empty()) return 3;
  if (file != nullptr) *file = first.locations.front();
  return 0;
}

void ComposeUploadBankTexts(CallContext& ctx, int samplerType, int objectKind, const SamplerTypeInfo& info,
                            const BankHeader& bank, std::string* numberText, std::string* nameText) {
  numberText->clear();
  nameText->clear();
  if (samplerType != kSamplerEmaxI && samplerType != kSamplerEmulatorII) return;
  *nameText = Format(" %s", StripCharacter(ctx, bank.name, ' ', 1).c_str());
  if (objectKind != 2 && objectKind != 4) return;
  // As many digits as the highest bank number of the family has.
  const int count = info.HardDiskBankSlots == -1 ? 999 : info.HardDiskBankSlots;
  const int width = static_cast<int>(Format("%d", count - 1 + info.FirstBankNumber).size());
  *numberText = Format(" B%s", FormatZeroPaddedNumber(ctx, bank.bankNumber, width).c_str());
}

EventObject* UploadItemsToSampler(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                  int portIndex, int individualItems, int medium, int wavUpload, int deleteSource,
                                  int selectPort, const char* previousItem, const char* currentItem, int* outcome) {
  ResultRecord r = InitResultRecord();
  int state = 1;
  bool failedBeforeLoop = false;
  const auto finish = [&](EventObject* screen) {
    if (state > 2) state = 2;
    if (state == 2 && failedBeforeLoop) screen = ShowResultScreen(ctx, r, screen, 0, depth);
    if (screen != nullptr) screen->key = 0;
    if (outcome != nullptr) *outcome = state;
    return screen;
  };
  const auto failBefore = [&](const ResultRecord& failure) {
    r = failure;
    state = 2;
    failedBeforeLoop = true;
    return finish(current);
  };

  std::string wavName;
  int portMedium = 0, portType = 0, variant = 0;
  std::string target;
  r = GetSamplerTypeName(ctx, kSamplerWav, -1, 0, 1, 1, 1, 1, 0, nullptr, &wavName, nullptr);
  if (r.ok()) r = GetLinkPortKind(ctx, portIndex, &portMedium, &portType, &variant);
  if (r.ok()) r = GetSamplerTypeDisplayName(ctx, portType, variant, 1, 1, 1, 1, 0, nullptr, &target);
  if (!r.ok()) return failBefore(r);
  const char* mediumText = medium == 1 ? "MIDI" : "RS422";

  int selected = 0, checkState = 0;
  EventObject* screen = CheckItemSelection(ctx, current,
                                           {.subcode = 997, .wantedTypes = kUploadScreens, .noun = nullptr,
                                            .samplerType = -2, .reserved = 0, .noListMode = kReportFatal,
                                            .noneSelectedMode = kReportFatal, .tooManyMode = kReportNone,
                                            .maxSelected = -1, .showFlag = 1},
                                           &selected, &checkState, nullptr);
  if (screen == nullptr || checkState != 1) {
    state = 2;
    return finish(current);
  }
  const int imageType = GetScreenImageType(ctx, screen->type);
  if (imageType == kImageTypeNone) {
    SetResult(r, 2190, 'F',
              Format("Internal error. The selected item(s) can't be sent via %s. Reasoncode is %d. QORV can not "
                     "continue",
                     mediumText, screen->type));
    return failBefore(r);
  }
  int samplerType = -2, objectKind = 0;
  std::string samplerName, label;
  r = GetImageTypeLabel(ctx, imageType, 1, 0, 0, 1, 0, 0, label);
  if (r.ok()) r = GetImageTypeSamplerType(ctx, imageType, 1, 1, 1, 0, samplerType, &samplerName);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, imageType, objectKind);
  SamplerTypeInfo info;
  if (r.ok()) r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return failBefore(r);
  if (samplerType == kSamplerSp12) {
    if (wavUpload == 1) individualItems = 1;
  } else {
    individualItems = 0;
  }
  const UploadClass kind = ClassifyUploadItems(imageType, individualItems, wavUpload, wavName);
  const char* sampler = samplerName.c_str();
  const char* noun = kind.noun.c_str();
  // Items the sampler cannot take as stored go through a temporary file.
  FlowSpec route;
  TargetImageSpec temporaryTarget;
  LocationList checkedLocations;
  ItemNameList checkedNames;
  if (kind.temporaryType != -1) {
    route.sourceSamplerType = samplerType;
    route.sourceImageType = imageType;
    route.targetSamplerType = samplerType;
    route.targetImageType = kind.temporaryType;
    route.translate = 0;
    route.familyCopy = 0;
    route.partCount = 1;
    route.autoTargetChoice = 1;
    route.autoPartialFiles = 1;
    route.presetSelection = -1;
    route.selectionMode = 0;
    route.constructionSubtype = -1;
    route.halfTarget = 0;
    InitTargetImageSpec(ctx, samplerType, &temporaryTarget);
    r = BuildSamplerFormat(ctx, 1, samplerType, kind.temporaryType, &temporaryTarget.format);
    if (!r.ok()) return failBefore(r);
    RunTypeTable table{};
    SelectionCheckOutputs checked;
    checked.table = &table;
    checked.locations = &checkedLocations;
    checked.names = &checkedNames;
    r = CheckSelectedItems(ctx, *screen, {}, checked);
    if (!r.ok()) return failBefore(r);
    // A list that was not filled is not used.
    if (checked.locationCount == 0) checkedLocations.clear();
    if (checked.nameCount == 0) checkedNames.clear();
  }
  if (individualItems == 1 && selected > 1) {
    SetResult(r, 1792, 'F',
              Format("More than one %s %s file has been selected. It's not possible to load individual %ss. QORV "
                     "can not continue.",
                     sampler, label.c_str(), noun));
    return failBefore(r);
  }
  if (selectPort == 1) {
    int chosen = 0;
    current = SelectDevicePort(ctx, current, depth,
                               {.mode = 0, .samplerType = portType, .variant = variant, .medium = portMedium,
                                .midiDirection = -1},
                               port, nullptr, &chosen);
    state = chosen == 3 ? 2 : chosen;
    if (state != 1) return finish(current);
  }

  int remaining = selected, itemNumber = 1, transfers = 0, failed = 0;
  bool repeat = false, sortChanged = false;
  // Kept across the repeats of one item.
  LocationRecord upload;
  std::optional<LocationRecord> temporaryFile;
  std::vector<std::uint8_t> dataSection, nameSection;
  BankRecord itemBank;
  std::vector<Sp12ItemSpan> firstItems, secondItems;
  std::vector<ScreenLine> itemLines;
  const auto deleteTemporary = [&] {
    if (temporaryFile) (void)DeleteLocationFile(ctx, *temporaryFile); // nothing to report
    temporaryFile.reset();
  };
  std::size_t lineIndex = 0;
  while (lineIndex < screen->lines.size() && state == 1) {
    const ScreenLine line = screen->lines[lineIndex];
    if (line.selected == 0) {
      ++lineIndex;
      continue;
    }
    --remaining;
    Sp12LoadReport report;
    const LocationRecord* location = nullptr;
    if (screen->source.locations) {
      const int n = objectKind == 2 || objectKind == 4 ? 1 : line.lineNumber;
      location = GetNthLocation(*screen->source.locations, n);
    }
    if (location == nullptr) {
      ++failed;
      state = 2;
      SetResult(r, 2191, 'F',
                Format("Inconsistency problem. Image information about selected item %d of type %d can not be "
                       "found in the internal memory. QORV can not continue.",
                       line.number, line.ownerType));
      current = ShowResultScreen(ctx, r, current, 0, depth);
      break;
    }
    const BankListNode* bank = screen->source.banks ? GetNthBank(*screen->source.banks, line.lineNumber) : nullptr;
    if (bank == nullptr) {
      ++failed;
      state = 2;
      SetResult(r, 2192, 'F',
                Format("Inconsistency problem. Sound bank information from selected item %d of type %d can not be "
                       "found in the internal memory. QORV can not continue.",
                       line.number, line.ownerType));
      current = ShowResultScreen(ctx, r, current, 0, depth);
      break;
    }
    std::string numberText, nameText;
    ComposeUploadBankTexts(ctx, samplerType, objectKind, info, *bank, &numberText, &nameText);

    // The form the sampler takes: a temporary file made by the copy process,
    // or the item itself.
    if (!repeat && kind.temporaryType != -1) {
      ResultRecord made = InitResultRecord();
      int shown = 0;
      current = MakeTemporaryUploadFile(ctx, current, depth,
                                        {.route = &route, .target = &temporaryTarget, .locations = &checkedLocations,
                                         .names = &checkedNames, .location = location, .bank = bank,
                                         .selection = screen, .itemNumber = itemNumber, .itemCount = selected,
                                         .samplerName = samplerName, .noun = kind.noun,
                                         .temporaryType = kind.temporaryType},
                                        &state, &made, &shown, &sortChanged, &upload);
      if (state == 1) temporaryFile = upload;
      if (state == 2 || state == 6) {
        ++failed;
        if (shown == 0) current = ShowResultScreen(ctx, made, current, 0, depth);
      }
    } else if (!repeat) {
      upload = *location;
    }

    // SP-12 data: read once per item, its item list shown and kept.
    if (samplerType == kSamplerSp12 && state == 1 && !repeat) {
      std::int32_t reason = 0;
      const Sp12FileKind fileKind = kind.itemKind == 2 ? kSp12SequenceKind : kSp12SoundKind;
      ResultRecord read = ReadSp12FileSections(ctx, fileKind, 1, 1, upload, &dataSection,
                                               individualItems == 1 ? &nameSection : nullptr, nullptr, nullptr,
                                               &reason);
      const std::size_t dataLimit = static_cast<std::size_t>(GetSp12SectionSize(ctx, kind.itemKind + 3));
      if (read.ok() && dataSection.size() > dataLimit) dataSection.resize(dataLimit);
      if (!read.ok()) {
        ++failed;
        current = ShowResultScreen(ctx, read, current, 0, depth);
        state = 6;
      }
      if (state == 1 && individualItems == 1) {
        Sp12ItemSpanLoad load;
        load.fromMemory = 1;
        load.imageType = imageType;
        load.location = &upload;
        load.image = dataSection;
        load.names = nameSection;
        itemBank = NewBankRecord(ctx);
        read = LoadSp12ItemSpans(ctx, load, &itemBank, &firstItems, kind.itemKind == 2 ? &secondItems : nullptr);
        if (!read.ok()) {
          ++failed;
          current = ShowResultScreen(ctx, read, current, 0, depth);
          state = 2;
        } else {
          current = ListSp12FileItems(ctx, current, depth, screen->type, upload, itemBank,
                                      kind.itemKind == 2 ? 'Q' : 'V', &itemLines, &state);
          if (state == 2) ++failed;
        }
      }
      if (deleteSource == 1) (void)DeleteLocationFile(ctx, upload); // the data stays in memory
    }
    repeat = false;

    std::string currentText, previousText;
    if (state == 1 && wavUpload == 1) {
      currentText = currentItem != nullptr ? currentItem : "";
      if (previousItem != nullptr && previousItem[0] != '\0') previousText = previousItem;
    }
    if (samplerType == kSamplerSp12 && state == 1) {
      Sp12TransferPromptRequest prompt;
      prompt.kind = kind.itemKind == 2 ? (individualItems == 1 ? 7 : 3)
                                       : wavUpload == 1 ? 8 : (individualItems == 1 ? 6 : 2);
      prompt.samplerType = kSamplerSp12;
      prompt.fileText = upload.name;
      prompt.itemName = currentText;
      prompt.previousName = previousText;
      prompt.previousUploaded = previousText.empty() ? 0 : 1;
      prompt.itemList = itemLines.empty() ? nullptr : &itemLines;
      int promptState = 0;
      current = RunSp12TransferPrompt(ctx, current, depth, *port, prompt, &promptState);
      if (promptState == 2 || promptState == 3) {
        ++failed;
        state = 3;
      } else {
        state = promptState;
      }
    }
    DetailTextRecord described;
    DescribeLocation(ctx, *location, &described);
    const std::string path = described.name;
    const bool onDisk = objectKind == 3 || objectKind == 4;

    if (samplerType != kSamplerSp12 && state == 1) {
      const std::string from = onDisk ? Format("from the disk in drive %s", path.c_str())
                                      : Format("from %s", ShortenLinkPath(ctx, path, 70).c_str());
      const char key = AskOnLinkScreen(ctx, current, depth,
                                       {Format("Ready to upload %s%s%s", noun, numberText.c_str(), nameText.c_str()),
                                        from, Format("to the %s.", target.c_str()),
                                        "Press any key to continue or [ESC] to cancel."},
                                       &ConfirmContinue);
      state = key == 'Z' ? 0 : 1;
    }
    bool skipped = false;
    if (state == 0 && remaining > 0) {
      const int pref = Prefs().EscapeWithPendingRequests;
      if (pref == 1) {
        std::string first;
        if (wavUpload == 1) first = Format("You cancelled the upload of the current %s.", noun);
        else if (objectKind == 2 || objectKind == 4)
          first = Format("You cancelled the upload of the current %s %s.", sampler, noun);
        else if (objectKind == 3) first = Format("You cancelled the %s upload from the current %s disk.", noun, sampler);
        else first = Format("You cancelled the %s upload from the current %s file.", noun, sampler);
        const char key = AskOnLinkScreen(
            ctx, current, depth,
            {first, Format("Do you want to cancel all remaining uploads (still %d to go) ?", remaining),
             "Press [Y]es or [ESC] to cancel or any other key to continue."},
            &ConfirmYesNoAny);
        state = key == 'D' || key == 'Z' ? 0 : 1;
      } else {
        state = pref == 2 ? 1 : 0;
      }
      if (state == 1) {
        skipped = true;
        if (sortChanged) {
          SetOverviewReturnRequest(ctx, -1);
          sortChanged = false;
        }
      }
    }
    if (state == 1 && !skipped) {
      std::string heading, line1, line2;
      if (wavUpload == 1) {
        line1 = Format("QORV is uploading %s", noun);
        line2 = ShortenLinkPath(ctx, currentText, 75);
        heading = Format("UPLOADING %s", noun);
      } else {
        if (individualItems == 1) line1 = Format("QORV is uploading %s %s(s) from", sampler, noun);
        else if (numberText.empty() && nameText.empty())
          line1 = Format("QORV is uploading the %s %s from", sampler, noun);
        else line1 = Format("QORV is uploading %s %s%s%s from", sampler, noun, numberText.c_str(), nameText.c_str());
        line2 = onDisk ? Format("the %s in drive %s", label.c_str(), path.c_str()) : ShortenLinkPath(ctx, path, 75);
        heading = individualItems == 1 ? Format("UPLOADING %s %s(S)", sampler, noun)
                                       : Format("UPLOADING %s %s", sampler, noun);
      }
      BeginProgressLevel(ctx, UpperCaseCopy(heading), line1, line2, 1, 0);
      ShowProgressLevel(ctx, 0);
      if (samplerType == kSamplerEmaxI) {
        r = UploadBankFile(ctx, *port, upload, 0, 1000, 1, 0, 0);
      } else if (samplerType == kSamplerEmulatorII) {
        r = UploadEiiBankFile(ctx, *port, upload, EiiLinkProgress{1, 1000, 0, 0});
      } else {
        Sp12UploadRequest request;
        request.readFile = 0;
        request.file = upload;
        request.data = dataSection;
        request.names = nameSection;
        request.kind = kind.itemKind;
        request.itemChoice = individualItems == 1 ? 1 : 0; // 1: the drum machine picks the item
        request.itemType = 0;
        request.itemNumber = -1;
        request.refuseSingleSongs = 1;
        if (individualItems == 1) {
          request.itemBank = &itemBank;
          request.firstTable = &firstItems;
          request.secondTable = &secondItems;
        }
        request.progress = Sp12MidiProgress{1, 1000, 0, 0};
        Sp12UploadAnswer answer;
        r = UploadSp12ItemViaMidi(ctx, *port, request, &answer);
        report.status = answer.commandIndex;
        report.requestedKind = answer.dataKind == 3 ? -1 : answer.dataKind; // 3: not recognised
        report.otherData = answer.hint;
        report.loadMode = answer.resultClass;
        report.nounIndex = answer.itemKind;
        report.itemNumber = answer.itemNumber;
        report.itemCount = answer.itemCount;
      }
      if (r.ok()) {
        ++transfers;
      } else {
        ++failed;
        current = ShowResultScreen(ctx, r, current, 0, depth);
      }
      if (samplerType == kSamplerSp12) {
        if (report.status != -1 && report.status != 1) state = 4;
        else if (report.requestedKind != -1 && report.requestedKind != kind.itemKind) state = 5;
        else if (report.otherData == 1) state = 5;
        else if (!r.ok()) state = 4; // a failed load may be retried as well
      }
    }

    if (state == 6) {
      state = 1;
    } else if (!skipped) {
      const bool retry = state == 3 || state == 4 || state == 5;
      const bool more = state == 1 && wavUpload != 1 && individualItems == 1 &&
                        (report.loadMode == 1 || report.loadMode == 2 || transfers > 1);
      std::vector<std::string> lines;
      if (retry && wavUpload == 1) {
        lines = {Format("Do you want to retry uploading %s", noun),
                 Format("%s ?", ShortenLinkPath(ctx, currentText, 75).c_str())};
      } else if (retry) {
        if (individualItems == 1)
          lines.push_back(Format("Do you want to retry uploading %s %ss via %s from", sampler, noun, mediumText));
        else if (kind.itemKind == 2)
          lines.push_back(Format("Do you want to retry uploading %s %s via %s from", sampler, noun, mediumText));
        else if (numberText.empty() && nameText.empty())
          lines.push_back(Format("Do you want to retry uploading %s %s %s via %s from",
                                 GetIndefiniteArticle(ctx, samplerName, 0).c_str(), sampler, noun, mediumText));
        else
          lines.push_back(Format("Do you want to retry uploading %s %s%s%s via %s from", sampler, noun,
                                 numberText.c_str(), nameText.c_str(), mediumText));
        lines.push_back(onDisk ? Format("the disk in drive %s ?", path.c_str())
                               : Format("%s ?", ShortenLinkPath(ctx, path, 75).c_str()));
      } else if (more) {
        lines.push_back(DescribeSp12Load(ctx, report, kind.itemKind, noun, target, nameSection));
        lines.push_back(Format("Do you want to upload more %s %ss via %s from file", sampler, noun, mediumText));
        lines.push_back(Format("%s ?", ShortenLinkPath(ctx, path, 75).c_str()));
      }
      if (retry || more) {
        lines.push_back(retry ? std::string("Press [Y]es to retry or any other key to cancel.")
                              : Format("Press [Y]es to load more %ss or any other key to cancel.", noun));
        const char key = AskOnLinkScreen(ctx, current, depth, lines, &ConfirmYesNo);
        if (key == 'D') {
          repeat = true;
          ++remaining;
          state = 1;
        } else {
          state = 0;
        }
      }
    }
    if (state == 1 && !repeat && (individualItems == 0 || report.loadMode == 0) && wavUpload != 1 &&
        remaining == 0) {
      std::vector<std::string> lines;
      if (kind.itemKind == 2)
        lines.push_back(selected == 1 ? Format("The %s %s file has been uploaded.", sampler, noun)
                                      : Format("The %s %s files have been uploaded.", sampler, noun));
      else
        lines.push_back(selected == 1 ? Format("The %s %s has been uploaded.", sampler, noun)
                                      : Format("The %s %ss have been uploaded.", sampler, noun));
      if (failed > 0)
        lines.push_back(selected == 1 ? "But an error has occurred during the upload."
                                      : "But errors have occurred during one or more uploads.");
      lines.push_back("Press any key to continue.");
      (void)AskOnLinkScreen(ctx, current, depth, lines, &ShowProcessCompleted, 113);
    }
    if (!(repeat && state == 1)) {
      dataSection.clear();
      nameSection.clear();
      itemBank = BankRecord{};
      firstItems.clear();
      secondItems.clear();
      itemLines.clear();
    }
    if (!repeat) {
      ++lineIndex;
      ++itemNumber;
      deleteTemporary();
    }
  }
  deleteTemporary(); // the run may end on a repeated item
  return finish(current);
}

} // namespace qorv
