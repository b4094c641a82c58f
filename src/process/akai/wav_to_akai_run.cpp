/*
 * Turns the selected WAV files of a list screen into Akai sample files: one file for a mono
 * source, a left and right pair for any other. The class supplies the hooks that
 * RunAkaiConversionFrame drives, from preparation and loop questions to the work on one item.
 * Within an item the order is fixed: propose a file name, settle the sample name, place the
 * targets, write. Each stage runs only while item.state is 1, so a cancel or failure falls through
 * to the end. The run's target folder and the list of sample names carry over from item to item.
 */
#include "process/akai/wav_to_akai_run.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/code_maps.h"
#include "catalogue/display_names.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_name_proposal.h"
#include "files/unique_names.h"
#include "internal/akai/wav_to_akai.h"
#include "platform/time.h"
#include "prefs/date_format.h"
#include "prefs/default_folders.h"
#include "prefs/extension_prefs.h"
#include "prefs/naming_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "process/process_records.h"
#include "records/file_name_request.h"
#include "screen/choice_list.h"
#include "screen/console_writer.h"
#include "screen/display_name_lists.h"
#include "screen/item_selection.h"
#include "screen/line_editor.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_descriptors.h"
#include "settings/preferences.h"
#include "wav/wav_loops.h"
#include "wav/wav_records.h"

namespace qorv {
namespace {

class WavToAkaiWork : public AkaiConversionWork {
public:
  explicit WavToAkaiWork(const AkaiConversionCalls& c) : AkaiConversionWork(c) {
    subcode = 426;
    wantedTypes = {87, 185};
    processKind = 4;
    screenCode = kTargetAkaiSamples;
    conversionKind = 3;
    reportCode = 1647;
    targetImageType = kImageTypeAkaiSample;
    sourceKindFallback = 12;
    targetKindFallback = 10;
    // Steps 3 to 6 are the ones OwnStep has branches for; a new question needs both a branch there
    // and a higher number here.
    lastStep = 7;
  }

  // Each lookup runs only when the one before it succeeded, and a failure returns before the name
  // lengths and loop flags are set. The extension text itself is not kept, but failing to find it
  // still ends the preparation.
  ResultRecord Prepare(CallContext& ctx, EventObject* screen, AkaiRunShared& run) override {
    std::string extension;
    ResultRecord r = GetFileExtensions(ctx, targetImageType, kSamplerAkai, -1, extension);
    if (r.ok()) r = GetImageTypeLabel(ctx, targetImageType, 1, 0, 0, 1, 1, 0, targetLabel);
    if (r.ok()) r = AkaiRunFamilyNames(ctx, kSamplerWav, &run.sourceLong, &run.sourceTag);
    if (r.ok()) r = AkaiRunFamilyNames(ctx, kSamplerAkai, &run.targetLong, &run.targetTag);
    if (!r.ok()) return r;
    // The short length limits the name of a mono sample, the full length the names of a pair
    // including their two-character suffix.
    shortLength = GetAkaiNameLength(ctx, 0);
    fullLength = GetAkaiNameLength(ctx, 1);
    SamplerTypeInfo info;
    // Without the record the loop-type step is never offered.
    if (GetSamplerTypeInfo(ctx, kSamplerAkai, -1, &info).ok()) loopTypeFlag = info.LoopSupport != 0 ? 1 : 0;
    // FirstTitleLine gets no run argument and reads the family name through this pointer, so run
    // must stay alive as long as that hook can be called.
    shared = &run;

    // The loops of the selection, until all three are known.
    const WavRecordList* records = screen->source.wavRecords ? &*screen->source.wavRecords : nullptr;
    // Lines and records are matched by index, so the walk stops at the end of the shorter list;
    // without a record list it does not start.
    for (std::size_t i = 0; records != nullptr && i < screen->lines.size() && i < records->size(); ++i) {
      // The flags only ever change from 0 to 1, so once all are set no further file can alter the
      // result.
      if (loopsPresent == 1 && severalOfOneKind == 1 && severalKinds == 1) break;
      if (screen->lines[i].selected != 1) continue;
      const WavFileRecord& w = (*records)[i];
      // A record that is not valid adds nothing, and so cannot cause a loop question on its own.
      if (w.status != kWavValid) continue;
      const WavLoopFlags flags = GetWavLoopFlags(ctx, w);
      if (flags.hasLoops == 0) continue;
      loopsPresent = 1;
      // The flags add up over the selection: if one file sets severalOfOneKind and another
      // severalKinds, the questions of steps 4 and 5 can both come up.
      if (flags.kindWithSeveral != 0) severalOfOneKind = 1;
      if (flags.severalKinds != 0) severalKinds = 1;
    }
    return r;
  }

  // A step whose conditions do not hold sets *passed and leaves *status as it came in, so the
  // caller can still tell whether the user was moving forward or back.
  EventObject* OwnStep(CallContext& ctx, EventObject* current, int* depth, int step, int* status, int* passed,
                       int* shownFlag) override {
    (void)shownFlag;
    // The WAV-loop preference is read as each step is reached.
    const bool loops = Prefs().ReviewCopyConversion == 1 && loopsPresent == 1;
    // Step 3 does not depend on this value but steps 4 to 6 do. With ConvertLoopsTo at anything
    // but 1, the loop preferences are the only loop screen offered.
    const bool converted = Prefs().ConvertLoopsTo == 1;
    int s = 1;
    if (step == 3 && loops) {
      current = calls.EditLoopConversionPreferences(ctx, current, depth, 1, 1, kSamplerAkai, NumberAsOutcome(&s).get());
    } else if (step == 4 && loops && severalKinds == 1 && converted) {
      current = calls.ChooseLoopTypePriority(ctx, current, depth, 1, NumberAsOutcome(&s).get());
    } else if (step == 5 && loops && severalOfOneKind == 1 && converted) {
      current = calls.ChooseLoopSelection(ctx, current, depth, 0, 1, NumberAsOutcome(&s).get());
    } else if (step == 6 && loops && loopTypeFlag == 1 && converted) {
      current = calls.ChooseLoopTypeConversion(ctx, current, depth, 1, NumberAsOutcome(&s).get());
    } else {
      *passed = 1;
      return current;
    }
    *status = s;
    return current;
  }

  // Sample names are kept distinct within one run, so the list starts empty and then grows with
  // each item that gets a name.
  ResultRecord BeforeItems(CallContext&) override {
    names.clear();
    return InitResultRecord();
  }

  std::string FirstTitleLine(int selected) const override {
    return Format(selected == 1 ? "Converting selected %s file to %s(s)." : "Converting selected %s files to %ss.",
                  shared->sourceLong.c_str(), targetLabel.c_str());
  }

  // FillSourceStep and Work index the record list without a check of their own, so they may be
  // called only for an index accepted here.
  bool HasItem(std::size_t index) const override {
    return found->source.wavRecords && index < found->source.wavRecords->size();
  }
  // Work does not run for such a line. Clearing base and stereo keeps QuestionLines from naming
  // the file handled before it.
  ResultRecord MissingItem(int lineNumber) override {
    base.clear();
    stereo = false;
    return MakeResult(1681, 'F',
                      Format("Inconsistency error. WAV file %d not found. QORV can not continue.", lineNumber));
  }

  void FillSourceStep(CallContext& ctx, std::size_t index, ProcessStep& step) override {
    const WavFileRecord& w = (*found->source.wavRecords)[index];
    step.imageType = kImageTypeWav;
    step.mediumClass = AkaiRunObjectKind(ctx, kImageTypeWav, sourceKindFallback);
    step.samplerType = kSamplerWav;
    step.name = StripCharacter(ctx, w.name, ' ', 1);
    step.locationCount = 1;
    step.locations.assign(1, MakeLocationFromWavRecord(ctx, w));
  }

  // Later stages test item.state instead of returning early, so the current screen is handed back
  // the same way after success, cancel or failure.
  EventObject* Work(CallContext& ctx, EventObject* current, int* depth, AkaiRunShared& run, AkaiRunItem& item,
                    ProcessStep&) override {
    const WavFileRecord& wav = (*found->source.wavRecords)[item.index];
    // Any channel count other than 1 takes the two-file path.
    stereo = wav.channels != 1;
    base = wav.name;
    // Only the part after the last dot goes: "kick.01.wav" becomes "kick.01". A name whose only
    // dot comes first, such as ".wav", leaves an empty base.
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);

    FileNameRecord record;
    const FileNameSpec naming = ProposeSampleFile(ctx, run, item, &record);
    if (item.state == 1 && run.automaticNames == 0) {
      current = AskSampleFileName(ctx, current, depth, run, item, naming, &record);
    }

    // A pair gives up two characters for '-L' or '-R'. With a fullLength of 12 the prefix may have
    // 10, and PlaceSampleTargets brings it back to 12.
    const int width = stereo ? fullLength - 2 : shortLength;
    std::string name;
    if (item.state == 1) {
      // The suggestion comes from the file name as settled above, including what the user typed,
      // and is then made unique among the sample names of this run.
      const ResultRecord r =
          MakeUniqueListName(ctx, FitTextToWidth(ctx, record.baseName, width, 0, 0), names, width, 0, 0, 0, &name);
      if (!r.ok()) FailAkaiRunItem(item, r);
    }
    if (item.state == 1 && run.automaticNames == 0) {
      current = AskSampleName(ctx, current, depth, run, item, record, width, &name);
    }
    if (item.state == 1) {
      // The name enters the list as typed or suggested, before its characters are mapped below;
      // later suggestions are compared with that form.
      const ResultRecord r = AddNameToNameList(ctx, name, names);
      if (!r.ok()) FailAkaiRunItem(item, r);
      // Into the Akai character set: capitals, digits, '#', '+', '-' and '.'.
      for (char& c : name) c = AkaiCharToAscii(AsciiToAkaiChar(c));
    }

    // ESC pressed while the names were settled, or while the file before
    // was written, cancels this file before anything of it is written.
    if (item.state == 1 && TakeEscapeKey()) item.state = 0;
    // Both lists stay empty unless the item is still going on, which leaves WriteSampleFiles
    // nothing to do.
    std::vector<std::string> sampleNames;
    LocationList targets;
    if (item.state == 1) PlaceSampleTargets(ctx, record, name, &sampleNames, &targets);
    if (item.state == 1 && run.automaticNames == 0) ShowSampleProgress(ctx, run, item);
    WriteSampleFiles(ctx, wav, item, targets, sampleNames);
    return current;
  }

  // The wording depends on the item's state, the rest on base and stereo, which still describe the
  // item that has just ended.
  std::vector<std::string> QuestionLines(CallContext& ctx, const AkaiRunShared& run,
                                         const AkaiRunItem& item) const override {
    std::vector<std::string> lines = {
        Format(item.state == 0 ? "You cancelled the conversion of %s file"
                               : "An error occurred during the conversion of %s file",
               run.sourceLong.c_str()),
        AkaiRunFitMiddle(ctx, base, 75)};
    if (stereo) lines.push_back(Format("to %s files.", targetLabel.c_str()));
    else lines.push_back(Format("to %s %s file.", GetIndefiniteArticle(ctx, targetLabel, 0).c_str(), targetLabel.c_str()));
    return lines;
  }

  void FillTargetStep(CallContext& ctx, const AkaiRunItem& item, ProcessStep& step) const override {
    step.imageType = targetImageType;
    step.mediumClass = AkaiRunObjectKind(ctx, targetImageType, targetKindFallback);
    // One looped side is enough: loopWritten is raised by either file of a pair.
    step.number = item.loopWritten == 1 ? 999 : -1;
  }

  std::string ReportBaseName(const AkaiRunShared& run, const std::string& time) const override {
    return Format("QORV%s2%sLOG_%s", run.sourceTag.c_str(), run.targetTag.c_str(), time.c_str());
  }

private:
  std::string ReadyLine(const AkaiRunShared& run) const {
    return stereo ? Format("Ready to create two %s files from stereo %s file", targetLabel.c_str(),
                           run.sourceLong.c_str())
                  : Format("Ready to create %s file from %s file", targetLabel.c_str(), run.sourceLong.c_str());
  }

  // The proposed target file (or pair of files), unique in the target folder.
  FileNameSpec ProposeSampleFile(CallContext& ctx, AkaiRunShared& run, AkaiRunItem& item, FileNameRecord* record) {
    FileNameSpec naming;
    InitFileNameSpec(ctx, &naming);
    naming.Mode = stereo ? 1 : 0;
    naming.FolderImageType = targetImageType;
    naming.ExtensionImageType = targetImageType;
    naming.ExtensionCode = kSamplerAkai;
    naming.ExtensionVariant = -1;
    // While no folder is settled, the folder follows from the image type. Once one is, each later
    // proposal starts from it.
    naming.UseFolderText = run.targetFolder.empty() ? 0 : 1;
    naming.FolderText = run.targetFolder;
    naming.BaseName = MakeSafeFileName(ctx, 0, base);
    naming.ExtraText = stereo ? "12" : "";
    ResultRecord r = ComposeFileNameSpec(ctx, &naming);
    *record = naming.Result;
    if (!r.ok()) {
      FailAkaiRunItem(item, r);
      return naming;
    }
    // The composed folder becomes the folder of the run, even if the search for a free name below
    // fails.
    run.targetFolder = record->folder;
    FileNameRecord free;
    int isFree = 0;
    // A pair needs a prefix for which both suffixed names are free. Testing the prefix alone could
    // accept one whose '_R' file already exists.
    r = stereo ? MakeUniqueFileSetName(ctx, *record, {}, 2, stereoSuffixes, &free, &isFree)
               : MakeUniqueFileName(ctx, *record, {.nameMode = 1}, &free, &isFree);
    if (!r.ok()) {
      FailAkaiRunItem(item, r);
    } else if (isFree == 0 || naming.Fits == 0) {
      // A name that is taken and a name that does not fit end the same way, so Fits is checked
      // here even though composing it reported no error.
      FailAkaiRunItem(item, MakeResult(1646, 'E',
                                       stereo ? "It's not possible to determine a prefix that will result in unique "
                                                "file names. You may have to clean up or change the destination "
                                                "folder."
                                              : "It's not possible to determine a unique file name. You may have to "
                                                "clean up or change the destination folder."));
    } else {
      *record = free;
    }
    return naming;
  }

  // The file name screen for the target file (or the pair's prefix).
  EventObject* AskSampleFileName(CallContext& ctx, EventObject* current, int* depth, AkaiRunShared& run,
                                 AkaiRunItem& item, const FileNameSpec& naming, FileNameRecord* record) {
    FileNameRequest request;
    InitFileNameRequest(ctx, &request);
    request.proposal = *record;
    SetNamingFieldsFromSpec(ctx, naming, &request);
    request.singleFile = stereo ? 0 : 1;
    request.newFileText = stereo ? "-- NEW FILES ------" : "-- NEW FILE -------";
    request.updateFolderPrefs = Prefs().UpdateLocationPrefs;
    request.purposeText = "target";
    request.nounText = targetLabel;
    request.kindText = stereo ? "prefix" : "file name";
    request.introLine1 = ReadyLine(run);
    // The fixed text takes 39 characters, so a name cut to 38 keeps this line at 77.
    request.introLine2 = stereo ? AkaiRunFitMiddle(ctx, base, 38) + " (suffixes '_L' and '_R' will be added)"
                                : AkaiRunFitMiddle(ctx, base, 75);
    if (stereo) {
      request.memberSuffixCount = 2;
      request.memberSuffixes = stereoSuffixes;
    }
    request.titleKind = 2;
    request.title = AkaiRunTitle(ctx, item.itemText,
                                 Format(stereo ? "SPECIFY A NAME PREFIX FOR THE %s FILES"
                                               : "SPECIFY A FILE NAME FOR THE %s FILE",
                                        targetLabel.c_str()),
                                 Format("CREATED FROM %s FILE ", run.sourceLong.c_str()), base);
    int s = 1;
    ResultRecord screenResult = InitResultRecord();
    current = calls.RunFileNameScreen(ctx, current, depth, &request, nullptr, {}, &screenResult, &s);
    // The screen's outcome uses the same codes as the item: 1 goes on, 0 cancels, 2 fails.
    item.state = s;
    if (s == 1) {
      *record = request.result;
      // The user may have picked another folder; the next item's proposal then starts there.
      run.targetFolder = record->folder;
    } else if (s == 2) {
      // The file name screen has already shown its own failure, and 2 keeps it from being shown a
      // second time.
      item.showErrors = 2;
      item.result = screenResult;
    }
    return current;
  }

  // The screen asking for the sample name (or the pair's prefix) on the sampler.
  EventObject* AskSampleName(CallContext& ctx, EventObject* current, int* depth, const AkaiRunShared& run,
                             AkaiRunItem& item, const FileNameRecord& record, int width, std::string* name) {
    EventObject* prompt = PushEventObject(ctx, current, depth, kAkaiRunNameScreenType);
    std::vector<std::string> lines = {ReadyLine(run), AkaiRunFitMiddle(ctx, base, 75)};
    if (stereo) {
      lines.push_back(Format("The name of the %s files on your PC will be", targetLabel.c_str()));
      // 70 characters of name plus the five of "_L/_R" give the same 75 as the mono line.
      lines.push_back(AkaiRunFitMiddle(ctx, record.baseName, 70) + "_L/_R");
      lines.push_back("      ");
      lines.push_back(Format("Please specify a prefix for the %ss on the %s sampler.", targetLabel.c_str(),
                             run.targetLong.c_str()));
      lines.push_back("(Suffixes '-L' and '-R' will be added by QORV.)");
      lines.push_back(Format("Suggested prefix for sample names is [%s]", name->c_str()));
    } else {
      lines.push_back(Format("The name of the %s file on your PC will be", targetLabel.c_str()));
      lines.push_back(AkaiRunFitMiddle(ctx, record.baseName, 75));
      lines.push_back("      ");
      lines.push_back(Format("Please specify a name for the %s on the %s sampler.", targetLabel.c_str(),
                             run.targetLong.c_str()));
      lines.push_back(Format("Suggested sample name is [%s]", name->c_str()));
    }
    // Screen lines count from 1, the vector from 0.
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*prompt, static_cast<int>(i) + 1, lines[i]);
    const std::string typed = EnterText(
        ctx, prompt, Format("%s - CREATE %s FILE", item.itemText.c_str(), AkaiRunUpper(targetLabel).c_str()), *name,
        "name", width, GetNameCharsetId(ctx, kSamplerAkai), 1);
    // 'Z' cancels the item and leaves the suggestion in *name. The key has to be read before the
    // prompt is popped.
    if (prompt->key == 'Z') item.state = 0;
    else *name = typed;
    return PopEventObject(ctx, prompt, depth);
  }

  // The sample names and target files: one of each, or a left and a right one.
  void PlaceSampleTargets(CallContext& ctx, const FileNameRecord& record, const std::string& name,
                          std::vector<std::string>* sampleNames, LocationList* targets) const {
    if (!stereo) {
      sampleNames->push_back(FitTextToWidth(ctx, name, shortLength, 0, 1));
      targets->push_back(record.location);
      return;
    }
    // Sampler names take a hyphen, file names an underscore: the name "KICK" with the file prefix
    // "kick" gives "KICK-L" in "kick_L" and "KICK-R" in "kick_R", each file with the record's
    // extension.
    for (int side = 0; side < 2; ++side) {
      sampleNames->push_back(FitTextToWidth(ctx, Format(side == 0 ? "%s-L" : "%s-R", name.c_str()), fullLength, 0, 1));
      LocationRecord l = record.location;
      l.name = Format(side == 0 ? "%s_L.%s" : "%s_R.%s", record.baseName.c_str(), record.extension.c_str());
      // Folder and name are joined without a separator, so record.folder must already end in one.
      l.fullPath = record.folder + l.name;
      targets->push_back(l);
    }
  }

  void ShowSampleProgress(CallContext& ctx, const AkaiRunShared& run, const AkaiRunItem& item) const {
    BeginProgressLevel(ctx,
                       Format(stereo ? "%s - CONVERTING %s FILE TO %s FILES" : "%s - CONVERTING %s FILE TO %s FILE",
                              item.itemText.c_str(), run.sourceLong.c_str(), AkaiRunUpper(targetLabel).c_str()),
                       Format(stereo ? "Conversion of %s file to %s files is in progress."
                                     : "Conversion of %s file to %s file is in progress.",
                              run.sourceLong.c_str(), targetLabel.c_str()),
                       "This will take a while", 0, 0);
    ShowProgressLevel(ctx, 0);
  }

  void WriteSampleFiles(CallContext& ctx, const WavFileRecord& wav, AkaiRunItem& item, const LocationList& targets,
                        const std::vector<std::string>& sampleNames) const {
    // The state is tested in the loop, so the caller need not check whether the item was cancelled
    // or failed earlier.
    for (std::size_t i = 0; item.state == 1 && i < targets.size(); ++i) {
      std::int32_t loops = 0;
      // The side is passed counting from 1: 1 for the left or only file, 2 for the right.
      const ResultRecord r =
          WriteAkaiSampleFiles(ctx, wav, targets[i], sampleNames[i], static_cast<int>(i) + 1, &loops);
      if (!r.ok()) {
        FailAkaiRunItem(item, r); // a left file already written stays
        break;
      }
      if (loops != 0) item.loopWritten = 1;
      LocationRecord written = targets[i];
      written.slot = static_cast<std::int32_t>(i) + 1;
      // Only files that were written get here, so after a failure on the right side the list still
      // holds the left one.
      item.files.push_back(written);
    }
  }

  // The order matters: left first, matching side 0 in PlaceSampleTargets, which spells the
  // suffixes out itself.
  const std::vector<std::string> stereoSuffixes{"_L", "_R"};
  std::string targetLabel;
  int shortLength = 12, fullLength = 12;
  int loopTypeFlag = 0;
  int loopsPresent = 0, severalOfOneKind = 0, severalKinds = 0;
  DisplayNameList names;
  // stereo and base describe the item last started and are overwritten by the next one, so nothing
  // may rely on them across items.
  bool stereo = false;
  std::string base;
  const AkaiRunShared* shared = nullptr;
};

} // namespace

EventObject* RunWavToAkaiConversionWith(CallContext& ctx, EventObject* current, int* depth, int* state,
                                        const AkaiConversionCalls& calls) {
  WavToAkaiWork work(calls);
  current = RunAkaiConversionFrame(ctx, current, depth, state, work);
  // The key that closed the last screen must not be taken as a command by the screen now returned.
  if (current != nullptr) current->key = 0;
  return current;
}

EventObject* RunWavToAkaiConversion(CallContext& ctx, EventObject* current, int* depth, int* state) {
  // The temporary set of calls lives until the full expression ends, and so for the whole run.
  return RunWavToAkaiConversionWith(ctx, current, depth, state, AkaiConversionCalls{});
}

} // namespace qorv
