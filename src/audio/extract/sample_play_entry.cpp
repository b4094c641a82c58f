/*
 * Prepares a conversion of selected samples to WAV, or their playback, and then hands over to the
 * extraction driver. PrepareSamplePlay builds one SamplePlayPreparation per call, and its Run
 * takes the steps in a fixed order: selection, play check, item check, settings source,
 * automation, options, texts, driver, report. The steps share the members of that object, above
 * all internal_, which lets the next step work only while it is 1. CheckAudioPlayItems drops
 * unplayable items by clearing their selected flags, so the driver sees the reduced selection and
 * the user's own selection is put back after it. Screens are pushed and popped through current and
 * depth, and the event to go on with is returned.
 */
#include "audio/extract/sample_play_entry.h"

#include <array>
#include <vector>

#include "audio/extract/extract_driver.h"
#include "audio/extract/extract_texts.h"
#include "audio/extract/extraction_request.h"
#include "audio/extract/extraction_traits.h"
#include "audio/extract/option_dialogue.h"
#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_traits.h"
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
#include "records/sf2/sf2_records.h"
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

// Screen types accepted as a list of single samples. Finding none of them is a normal case: the
// whole selected items are then processed.
constexpr std::array<std::int32_t, 16> kSampleListScreens{83,  78,  227, 228, 7,   24,  25,  230,
                                                          231, 139, 174, 32,  260, 261, 341, 342};
// Screen types accepted as the list of items. A type added here also passes through
// CheckAudioPlayItems, which looks its status up in source.banks unless the type is 132 or belongs
// to IsEntryAkaiScreen.
constexpr std::array<std::int32_t, 36> kItemScreens{69,  66,  75,  65,  67,  137, 273, 282, 220, 218, 221, 222,
                                                    223, 274, 283, 31,  189, 281, 332, 333, 18,  19,  26,  229,
                                                    340, 132, 167, 168, 169, 280, 2,   8,   10,  23,  284, 246};
// Looked for only from a sample screen, to decide settingsSource_.
constexpr std::array<std::int32_t, 4> kVoiceLevelScreens{130, 143, 251, 257};

// Lines of these types have no bank status looked up, so they can be left out of a play only for
// being a program or drums file.
bool IsEntryAkaiScreen(int type) { return type == 2 || type == 8 || type == 10 || type == 23 || type == 284; }

} // namespace

// Clears the selected flag of each item that can't be played, lowers selectedCount and counts the
// item in *ignored; lines are changed in place, so a caller that wants the old selection back must
// save it first. Both ignored and status are written at once and must not be null. Items left out
// are no failure: status stays Done, even when none remain.
EventObject* CheckAudioPlayItems(CallContext& ctx, EventObject* current, EventObject* itemScreen, int* depth,
                                 int fromDiskListing, int play, int itemCount, int* ignored, FlowOutcome* status) {
  *ignored = 0;
  *status = FlowOutcome::Done;
  // An extraction, a disk listing or an empty selection has nothing to check and returns Done with
  // 0 ignored.
  if (play != 1 || fromDiskListing == 1 || current == nullptr || itemScreen == nullptr || itemScreen->lines.empty() ||
      itemScreen->selectedCount < 1)
    return current;
  // One slot per reason: program files, drums files, invalid items. The text is the singular noun,
  // and the notice adds an article or a number and the plural s.
  struct Reason {
    int count = 0;
    std::string text;
  };
  std::array<Reason, 3> reasons;
  ResultRecord r = InitResultRecord();
  // Stands in when the screen carries no locations, so that the loop needs no null test. It is
  // bound by reference below and has to live as long as the loop.
  const LocationList none;
  const LocationList& locations = itemScreen->source.locations ? *itemScreen->source.locations : none;
  // A break in this loop leaves the failing record in r, which is tested after the loop.
  for (ScreenLine& line : itemScreen->lines) {
    if (line.selected != 1) continue;
    // The type comes from the line's own owner, not from the screen.
    const ImageType screenType = GetScreenImageType(ctx, line.ownerType);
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
    SamplerType samplerType = kSamplerNotChosen;
    int kind = 0;
    r = GetImageTypeSamplerType(ctx, location->imageType, samplerType);
    if (r.ok()) r = GetImageTypeObjectKind(ctx, location->imageType, kind);
    if (!r.ok()) break;
    // 99 is the one value that keeps an item from counting as invalid, so a line with no status
    // lookup passes.
    std::int32_t validity = 99;
    if (IsEntryAkaiScreen(line.ownerType)) {
      validity = 99;
    } else if (line.ownerType == 132) {
      // Type 132 takes its status from the file list of the SF2 context rather than from the bank
      // list. A missing context leaves info null and ends in the error below.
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
    // Kinds 3 and 4 keep the bare label; the others read as a label followed by "file".
    if (kind != 3 && kind != 4) noun += " file";
    bool any = false;
    if (VolumeFileOf(location->imageType) == VolumeFileKind::kProgram) {
      ++reasons[0].count;
      reasons[0].text = noun;
      any = true;
    }
    if (VolumeFileOf(location->imageType) == VolumeFileKind::kDrums) {
      ++reasons[1].count;
      reasons[1].text = noun;
      any = true;
    }
    // An item may fall under two reasons. A program file with a status other than 99 adds 1 to
    // reasons[0] and 1 to reasons[2], but only 1 to *ignored, so the numbers in the notice can add
    // up to more than the items ignored.
    if (validity != 99) {
      ++reasons[2].count;
      // The wording follows the sampler type first: where an item is a bank it is an "invalid
      // bank" for every kind. Otherwise kinds 3 and 4 give "invalid disk" and the rest "invalid
      // file".
      reasons[2].text =
          kind == 3 || kind == 4
              ? (ExtractionTraitsOf(samplerType).itemIsBank ? "invalid bank" : "invalid disk")
              : (ExtractionTraitsOf(samplerType).itemIsBank ? "invalid bank" : "invalid file");
      any = true;
    }
    // Done once per line, however many reasons apply, to keep selectedCount and *ignored in step
    // with the flags.
    if (any) {
      line.selected = 0;
      --itemScreen->selectedCount;
      ++*ignored;
    }
  }
  // Items met before the failure stay deselected and counted in *ignored, which is what lets the
  // caller restore them.
  if (!r.ok()) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (*ignored > 0) {
    EventObject* notice = PushEventObject(ctx, current, depth, kPromptScreenType);
    int n = 0;
    SetScreenLine(*notice, ++n, "The list of items that have been selected for audio play contains");
    int listed = 0;
    // The number of reasons that will get a line, needed beforehand to choose the punctuation at
    // the end of each.
    for (const Reason& reason : reasons) listed += reason.count > 0 ? 1 : 0;
    int seen = 0;
    for (const Reason& reason : reasons) {
      if (reason.count == 0) continue;
      ++seen;
      // Reasons still to come after this one. With three reasons the lines end in ",", " and" and
      // "."; with 2 program files and 1 invalid file, listed is 2, so the first line ends in "
      // and" and the second in ".".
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
    // With itemCount 3 and 3 ignored nothing is left, and the notice says so here, since the
    // caller then stops without a further message.
    if (itemCount - *ignored <= 0)
      SetScreenLine(*notice, ++n, "Since there are no remaining playable items, the audio player will not start.");
    SetScreenLine(*notice, ++n, "Press any key to continue...");
    ShowWarningPrompt(ctx, notice);
    // Takes the notice off again, so depth is back at its value from before the push.
    current = PopEventObject(ctx, notice, depth);
  }
  return current;
}

namespace {

// The preparation of an extraction or a play of the selected samples, step
// by step; what the steps share lives here for one call.
class SamplePlayPreparation {
public:
  // Unpacks the automation preference bit by bit: 1 for target names, 2 for partial files, 4 for
  // problems. A value of 5 gives 1, 0 and 1. These are only starting values, which the automation
  // and option screens may replace.
  SamplePlayPreparation(CallContext& ctx, EventObject* current, int* depth, int fromDiskListing, int play,
                        PortSettings* portSettings)
      : ctx_(ctx), current_(current), depth_(depth), fromDiskListing_(fromDiskListing), play_(play),
        portSettings_(portSettings), p_(Prefs()), autoTargets_((p_.AutomaticProcessingFlags & 1) != 0 ? 1 : 0),
        autoPartial_((p_.AutomaticProcessingFlags & 2) != 0 ? 1 : 0),
        autoProblems_((p_.AutomaticProcessingFlags & 4) != 0 ? 1 : 0) {}

  // Runs every step once and returns the event to continue with. Both pointers may be null. The
  // driver's value stays 1 if the driver never ran, so it means something only together with the
  // status.
  EventObject* Run(FlowOutcome* status, int* driverValue);

private:
  // The first failure is kept to be shown at the end.
  void Fail(const ResultRecord& r) {
    // Has an effect only while the run is still going. A run already cancelled or stopped keeps
    // its state and its record.
    if (internal_ == 1) {
      kept_ = r;
      internal_ = 4;
    }
  }
  void CheckSelection();
  void CheckPlayItems();
  void CheckItems();
  void FindSettingsSource();
  void AskAutomation();
  void RunOptions();
  void NameTypes();
  void ComposeProgressTexts();
  void RunDriver();
  void RestoreSelection();
  void ReportExtraction();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const int fromDiskListing_;
  const int play_;
  PortSettings* portSettings_;
  // The state of the run: 1 goes on, 0 was cancelled, 2 failed with nothing left to show here, 3
  // stopped with no record kept, 4 failed with a record in kept_ still to be shown. Run turns 3
  // and 4 into 2 at the end.
  int internal_ = 1;
  ResultRecord kept_ = InitResultRecord();
  // Has to stay declared before the automation flags: members are initialised in declaration
  // order, and the flags are read from it.
  Preferences& p_;
  int autoTargets_, autoPartial_, autoProblems_;
  LocationRecord target_;
  std::string wavLong_, wavShort_;

  // The selection.
  EventObject* sampleScreen_ = nullptr;
  int sampleCount_ = 0;
  EventObject* itemScreen_ = nullptr;
  int itemCount_ = 0;
  // The lines as they were before the play check; used only when that check left items out.
  std::vector<ScreenLine> savedLines_;
  int ignored_ = 0;
  int sameImageType_ = 0;
  ImageType commonImageType_ = kImageTypeNotChosen;
  ExtractSamplerOptionTable rows_{};
  LocationList locations_;
  ItemNameList names_;
  int settingsSource_ = 0;
  // Remains -1 when the automation question isn't asked, which is neither of the two levels that
  // skip the preferences question.
  int level_ = -1;

  // The texts and the driver's run.
  std::string deviceText_, otherText_;
  std::string typeName_, fileTypeName_;
  std::string title_, line2_, line3_;
  // Set as soon as the driver returns, whatever its result, so that a failed extraction still gets
  // its report.
  bool driverRan_ = false;
  // A copy of the driver's requests, kept because the report is written after the extraction
  // request has been freed. Run frees it.
  RequestList requests_;
  ProcessReportCounts counts_;
  int driverState_ = 1;
};

EventObject* SamplePlayPreparation::Run(FlowOutcome* status, int* driverValue) {
  InitLocation(ctx_, &target_);
  (void)GetSamplerTypeName(ctx_, kSamplerWav,
                           {.wording = kLongCapitalsWording},
                           nullptr, &wavLong_, nullptr); // the WAV type always has its names
  (void)GetSamplerTypeName(ctx_, kSamplerWav, {.wording = {.caseMode = kAllCapitals}}, nullptr, &wavShort_, nullptr);
  CheckSelection();
  // Needed only when whole items are played; with a list of single samples the items are not
  // filtered.
  if (internal_ == 1 && sampleScreen_ == nullptr && itemCount_ > 0) CheckPlayItems();
  // Called in any state, as this step and AskAutomation test internal_ themselves.
  CheckItems();
  if (internal_ == 1) FindSettingsSource();
  AskAutomation();
  if (internal_ == 1) RunOptions();
  if (internal_ == 1) NameTypes();
  if (internal_ == 1) ComposeProgressTexts();
  if (internal_ == 1) RunDriver();
  // Runs after a failure or a cancel too, and not before the driver, which must see the reduced
  // selection.
  RestoreSelection();
  if (play_ == 0 && driverRan_) ReportExtraction();

  FreeRequestList(ctx_, requests_);
  // Shown last, so that the selection is already restored and the report closed when the user sees
  // the error.
  if (internal_ == 4 && !kept_.ok()) current_ = ShowResultScreen(ctx_, kept_, current_, 0, depth_);
  // Only 0, 1 and 2 are left for the conversion to a FlowOutcome.
  if (internal_ == 3 || internal_ == 4) internal_ = 2;
  if (status != nullptr) *status = FlowOutcomeOf(internal_);
  if (driverValue != nullptr) *driverValue = driverState_;
  if (current_ != nullptr) current_->key = 0;
  return current_;
}

// The selected samples, if any, and the selected items.
void SamplePlayPreparation::CheckSelection() {
  {
    // The sample list is optional, so the check status is not looked at: a null screen simply
    // means that whole items were chosen.
    ItemSelectionCheck check;
    check.subcode = 1583;
    check.wantedTypes = kSampleListScreens;
    int s = 1;
    sampleScreen_ = CheckItemSelection(ctx_, current_, check, &sampleCount_, &s, nullptr);
    if (sampleScreen_ == nullptr) sampleCount_ = 0;
  }
  ItemSelectionCheck check;
  check.subcode = 1584;
  check.wantedTypes = kItemScreens;
  // Unlike the sample list, the item list is required: a missing list or an empty selection is
  // reported by the check itself, and the run ends in state 3 with no second message.
  check.noListMode = kReportFatal;
  check.noneSelectedMode = kReportFatal;
  check.showFlag = 1;
  int s = 1;
  itemScreen_ = CheckItemSelection(ctx_, current_, check, &itemCount_, &s, nullptr);
  if (itemScreen_ == nullptr || s != 1) internal_ = 3;
}

// The play check, which may leave items out of the selection for a while.
void SamplePlayPreparation::CheckPlayItems() {
  // Must come before the check, which clears selected flags in these very lines.
  savedLines_ = itemScreen_->lines;
  FlowOutcome s = FlowOutcome::Done;
  current_ = CheckAudioPlayItems(ctx_, current_, itemScreen_, depth_, fromDiskListing_, play_, itemCount_, &ignored_,
                                 &s);
  // State 2 and not 4, because the check has already shown its own result screen.
  if (s != FlowOutcome::Done) internal_ = 2;
  itemCount_ -= ignored_;
  if (internal_ == 1 && itemCount_ <= 0) internal_ = 3;
}

// The common image type of a disk listing and the sampler types selected.
void SamplePlayPreparation::CheckItems() {
  // Only a disk listing can set sameImageType_; otherwise it stays 0 and the next check is not
  // told of a disk selection.
  if (internal_ == 1 && fromDiskListing_ == 1) {
    std::string label;
    const ResultRecord r = GetCommonSelectionImageType(ctx_, *itemScreen_, &sameImageType_, &commonImageType_, &label);
    if (!r.ok()) Fail(r);
  }
  if (internal_ != 1) return;
  SourceSamplerTable table{};
  SelectionCheckRequest req;
  req.diskSelection = sameImageType_;
  SelectionCheckOutputs out;
  out.table = &table;
  out.locations = &locations_;
  out.names = &names_;
  const ResultRecord r = CheckSelectedItems(ctx_, *itemScreen_, req, out);
  if (!r.ok()) Fail(r);
  for (int t = 0; t < kExtractSamplerTypes; ++t) {
    // Turns the counts into flags for the option dialogue: 3 items of a type give selected 1, none
    // give 0.
    rows_[static_cast<std::size_t>(t)].selected = table[static_cast<std::size_t>(t)].itemCount > 0 ? 1 : 0;
    rows_[static_cast<std::size_t>(t)].relatedFiles = table[static_cast<std::size_t>(t)].partialFiles == 1 ? 1 : 0;
  }
}

// The settings-source flag.
void SamplePlayPreparation::FindSettingsSource() {
  // With a sample screen the answer depends on the screens alone. For these four types the flag is
  // 1 when no voice level screen is found from there; for other sample screens it stays 0, and the
  // sampler type is not consulted.
  if (sampleScreen_ != nullptr) {
    const int type = sampleScreen_->type;
    if (type == 32 || type == 139 || type == 260 || type == 261) {
      ItemSelectionCheck check;
      check.subcode = 1736;
      check.wantedTypes = kVoiceLevelScreens;
      int count = 0, s = 1;
      settingsSource_ = CheckItemSelection(ctx_, sampleScreen_, check, &count, &s, nullptr) == nullptr ? 1 : 0;
    }
    return;
  }
  // Without a sample screen the sampler type of the item screen decides.
  SamplerType samplerType = kSamplerNotChosen;
  const ResultRecord r = DescribeEventType(ctx_, itemScreen_, itemScreen_->type, {}, {.samplerType = &samplerType});
  if (!r.ok()) Fail(r);
  else if (ExtractionTraitsOf(samplerType).settingsFromSamples)
    settingsSource_ = 1;
  else
    settingsSource_ = 0;
}

// Automation level and the use of the preferences.
void SamplePlayPreparation::AskAutomation() {
  // Asked for extractions only. The answers replace the flags taken from the preferences.
  if (internal_ == 1 && play_ == 0 && p_.AskAutomationLevel == 1) {
    int s = 1;
    AutomationFlags automation{autoTargets_, autoPartial_, autoProblems_};
    current_ = SelectAutomationLevel(ctx_, current_, depth_, 3, &automation, &level_, &s);
    autoTargets_ = automation.targetLocations;
    autoPartial_ = automation.partialFiles;
    autoProblems_ = automation.problems;
    if (s == 0) internal_ = 0;
    else if (s != 1) internal_ = 3;
  }
  // Skipped when the user has just picked level 0 or 1. A level of -1, as in each play, leaves the
  // decision to the preference for that kind of run.
  if (internal_ == 1 && level_ != 0 && level_ != 1 &&
      ((play_ == 0 && p_.ShowUsePreferencesScreen == 1) || (play_ == 1 && p_.ShowUsePreferencesOnPlay == 1))) {
    FlowOutcome s = FlowOutcome::Done;
    current_ = AskUsePreferences(ctx_, play_ == 1 ? 8 : 3, current_, depth_, &s);
    if (s == FlowOutcome::Cancelled) internal_ = 0;
    else if (s != FlowOutcome::Done) internal_ = 3;
  }
}

// The option dialogue; its answers count only when it ends well.
void SamplePlayPreparation::RunOptions() {
  // The dialogue works on copies of the table, flags and target, so a cancel leaves the members as
  // they were. The port settings and the two texts are handed over without a copy.
  ExtractSamplerOptionTable working = rows_;
  int t = autoTargets_, a = autoPartial_, pr = autoProblems_;
  LocationRecord chosen = target_;
  ExtractionOptionAnswers answers{&working, &t, &a, &pr, &chosen, portSettings_, &otherText_, &deviceText_};
  FlowOutcome s = FlowOutcome::Done;
  current_ = RunExtractionOptionDialogue(ctx_, current_, depth_, play_, settingsSource_, answers, &s);
  if (s == FlowOutcome::Done) {
    rows_ = working;
    autoTargets_ = t;
    autoPartial_ = a;
    autoProblems_ = pr;
    target_ = chosen;
  } else if (s == FlowOutcome::Cancelled) {
    internal_ = 0;
  } else {
    internal_ = 3;
  }
}

// The type names of the texts and of the report: one type's, or a family's.
void SamplePlayPreparation::NameTypes() {
  // The lowest selected type becomes the first, and each later one is compared with it. When
  // several types are selected and no sibling is found, both names stay empty: the texts then name
  // no type and the report file gets its general name.
  SamplerType first = kSamplerNotChosen;
  int sibling = 0, types = 0;
  for (int t = 0; t < kExtractSamplerTypes; ++t) {
    if (rows_[static_cast<std::size_t>(t)].selected != 1) continue;
    ++types;
    if (first == kSamplerNotChosen) first = SamplerType{t};
    else if (CompareSiblingSamplerTypes(ctx_, first, SamplerType{t}, nullptr) == 1) sibling = 1;
  }
  if (types == 1 || (types > 1 && sibling == 1)) {
    // 0 asks for the name of the single type, 1 for the family name that covers several.
    const int family = types == 1 ? 0 : 1;
    std::string longName, shortName;
    ResultRecord r = GetSamplerTypeName(ctx_, first,
                                        {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                     .keepPunctuation = kKeepPunctuation, .familyVariant = family}},
                                        nullptr, &longName, nullptr);
    if (r.ok())
      r = GetSamplerTypeName(ctx_, first, {.wording = {.caseMode = kAllCapitals, .familyVariant = family}}, nullptr,
                             &shortName, nullptr);
    if (!r.ok()) Fail(r);
    // The space belongs to the name, so that an empty name leaves no gap at the start of the noun.
    // The short name goes into a file name and gets none.
    typeName_ = longName + " ";
    fileTypeName_ = shortName;
  }
}

// The progress texts.
void SamplePlayPreparation::ComposeProgressTexts() {
  // For a conversion, 2 items give "s", a single selected item of a disk listing with one common
  // type gives "(s)", and any other single item gives nothing.
  const char* itemPlural = play_ == 1 ? "" : itemCount_ > 1 ? "s" : sameImageType_ == 1 ? "(s)" : "";
  ImageType imageType = GetScreenImageType(ctx_, itemScreen_->type);
  // A screen without an image type of its own borrows that of the first location. If there is none
  // either, the text speaks of files and disks alike.
  if (imageType == kImageTypeNone && itemScreen_->source.locations && !itemScreen_->source.locations->empty())
    imageType = itemScreen_->source.locations->front().imageType;
  std::string noun;
  if (imageType == kImageTypeNone) {
    noun = Format("%sfile%s/disk%s", typeName_.c_str(), itemPlural, itemPlural);
  } else {
    int kind = 0;
    std::string label;
    ResultRecord r = GetImageTypeObjectKind(ctx_, imageType, kind);
    if (r.ok()) r = GetImageTypeLabel(ctx_, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                                      kWithoutFamily, 0, label);
    if (!r.ok()) Fail(r);
    // Banks are counted by the item names collected in CheckItems and not by itemCount_.
    const char* bankPlural = names_.size() == 1 ? "" : "s";
    if (kind == 2) noun = Format("%s%s file bank%s", typeName_.c_str(), label.c_str(), bankPlural);
    else if (kind == 3) noun = Format("%s%s%s", typeName_.c_str(), label.c_str(), itemPlural);
    else if (kind == 4) noun = Format("%s%s bank%s", typeName_.c_str(), label.c_str(), bankPlural);
    else noun = Format("%s%s file%s", typeName_.c_str(), label.c_str(), itemPlural);
  }
  // Used for the samples and for the WAV files made from them: one selected sample reads "sample"
  // and "file", while several samples or whole items read "samples" and "files".
  const char* samplePlural = sampleScreen_ != nullptr ? (sampleCount_ > 1 ? "s" : "") : "s";
  title_ = play_ == 1 ? "SAMPLE PLAY PREPARATION IN PROGRESS" : "SAMPLE CONVERSION PROCESS IN PROGRESS";
  if (sampleScreen_ != nullptr)
    line2_ = Format(play_ == 1 ? "QORV is preparing the selected sample%s from the"
                               : "QORV is converting the selected sample%s from the",
                    samplePlural);
  else
    line2_ = Format(play_ == 1 ? "QORV is preparing all sample%s from the selected"
                               : "QORV is converting all sample%s from the selected",
                    samplePlural);
  line3_ = play_ == 1 ? Format("%s for being played", noun.c_str())
                      : Format("%s to %s file%s", noun.c_str(), wavLong_.c_str(), samplePlural);
}

// The driver, and the counts and requests its report is made of.
void SamplePlayPreparation::RunDriver() {
  // The request lives only for this method. Whatever the report needs has to be taken out of it
  // before it is freed below.
  std::unique_ptr<ExtractionRequest> request = NewExtractionRequest(ctx_);
  request->itemScreen = itemScreen_;
  request->sampleScreen = sampleScreen_;
  request->itemCount = itemCount_;
  // Without a sample screen the count is 0, and the null sampleScreen tells the driver that no
  // sample list was chosen.
  request->sampleCount = sampleScreen_ != nullptr ? sampleCount_ : 0;
  request->autoAcceptPartialFiles = autoPartial_;
  request->autoTargetNames = autoTargets_;
  request->autoSolveProblems = autoProblems_;
  request->sameImageType = sameImageType_;
  request->commonImageType = commonImageType_;
  request->samplerOptions = rows_;
  // The lists are passed as copies, so freeing the request leaves the members of this object
  // alone.
  request->sourceLocations = CopyLocationList(ctx_, locations_);
  request->itemNames = CopyItemNameList(ctx_, names_);
  request->targetLocation = target_;
  request->play = play_;
  request->portSettings = portSettings_;
  request->audioDeviceText = deviceText_;
  ExtractDriverProgress progress;
  progress.heading = title_;
  progress.line1 = line2_;
  progress.line2 = line3_;
  int order = 0;
  current_ = ExtractOrPlaySamples(ctx_, current_, depth_, *request, progress, &driverState_, &order);
  driverRan_ = true;
  counts_.selected = request->selectedItems;
  counts_.processed = request->selectedItemsProcessed;
  counts_.processedWithRelated = request->sourcesProcessed;
  counts_.selectedSamples = request->selectedSamples;
  counts_.processedSamples = request->selectedSamplesProcessed;
  counts_.processedSamplesWithLinked = request->samplesProcessed;
  requests_ = CopyRequestList(ctx_, request->processRequests);
  FreeExtractionRequest(ctx_, request);
  // No record is kept, so Run shows no result screen for this; the report of an extraction still
  // follows.
  if (driverState_ != 1) internal_ = 2;
}

// The user's selection, as it was before the play check.
void SamplePlayPreparation::RestoreSelection() {
  if (ignored_ <= 0 || itemScreen_ == nullptr) return;
  int selected = 0;
  // Restores the flags alone and leaves the rest of each line as it is now. The second bound
  // covers a list whose length has changed since it was saved.
  for (std::size_t i = 0; i < itemScreen_->lines.size() && i < savedLines_.size(); ++i) {
    itemScreen_->lines[i].selected = savedLines_[i].selected;
    if (savedLines_[i].selected == 1) ++selected;
  }
  // Counted anew from the saved flags, so that count and flags agree again.
  itemScreen_->selectedCount = selected;
}

// The report of an extraction, only when the driver ran.
void SamplePlayPreparation::ReportExtraction() {
  // Decides only about the file; the report is put on the screen either way.
  int writeFile = p_.FullCopyReport == 1 ? 1 : 0;
  FileNameRecord reportFile;
  InitFileNameRecord(ctx_, &reportFile);
  reportFile.location.imageType = kImageTypeNone;
  reportFile.location.status = 1;
  reportFile.folder = FolderWithBackslash(GetTypeFolder(ctx_, kImageTypeLog));
  reportFile.relativeFolder = IsRelativePath(reportFile.folder);
  std::string extension;
  const ResultRecord e = GetFileExtensions(ctx_, kImageTypeNone, 0, -1, extension);
  reportFile.extension = extension;
  // Fills the name until SetFileNamePart below puts the real one in its place.
  reportFile.baseName = "X";
  ComposeFileRecordNames(ctx_, &reportFile);
  plat::SystemTime now{};
  plat::GetLocalTime(&now);
  const std::string stamp = FormatSystemTime(ctx_, 0, now);
  // With the short names ABC and WAV the name is QORVABC2WAVLOG_ and the time stamp; without a
  // common type it starts with QORVCOPY2 instead. The stamp tells the reports of different runs
  // apart.
  const std::string base = fileTypeName_.empty()
                               ? Format("QORVCOPY2%sLOG_%s", wavShort_.c_str(), stamp.c_str())
                               : Format("QORV%s2%sLOG_%s", fileTypeName_.c_str(), wavShort_.c_str(), stamp.c_str());
  int fits = 0;
  // Without an extension or a usable name the report is shown but not written to disk.
  if (!e.ok() || !SetFileNamePart(ctx_, base, 0, &reportFile, &fits).ok()) writeFile = 0;
  EventObject* screen = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
  const ResultRecord written = WriteProcessReport(ctx_, 1, requests_, counts_, writeFile, reportFile, screen);
  // A warning still leaves a report worth showing; any other failure replaces the list with an
  // error.
  if (!written.ok() && written.severity != 'W') {
    Fail(MakeResult(kWavReportNotShown,
                    Format(kWavReportNotShownText,
                           wavLong_.c_str(), written.code)));
    // Reached when the driver had already set state 2, where Fail does nothing. Setting the record
    // and state 4 directly makes Run show the report error in that case too.
    if (internal_ != 4) {
      kept_ = MakeResult(kWavReportNotShown,
                         Format(kWavReportNotShownText,
                                wavLong_.c_str(), written.code));
      internal_ = 4;
    }
  } else {
    ChooseFromList(ctx_, screen, Format("REPORT: SAMPLE CONVERSION TO %s FILE(S)", wavLong_.c_str()));
  }
  // Removes the report screen on both paths, so depth stays balanced.
  current_ = PopEventObject(ctx_, screen, depth_);
}

} // namespace

// Keeps nothing between calls: the preparation object exists for this one statement. outcome and
// driverValue may be null.
EventObject* PrepareSamplePlay(CallContext& ctx, EventObject* current, int* depth, int fromDiskListing, int play,
                               PortSettings* portSettings, FlowOutcome* outcome, int* driverValue) {
  return SamplePlayPreparation(ctx, current, depth, fromDiskListing, play, portSettings).Run(outcome, driverValue);
}

} // namespace qorv
