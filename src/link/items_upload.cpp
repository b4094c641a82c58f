/*
 * Uploads the selected banks or SP-12 items to a sampler over the request's port, one selected
 * line at a time. UploadItemsToSampler hands over to an ItemsUpload object, whose Prepare checks
 * names, selection, image type and port before Run walks the lines. Each item is found, copied to
 * a temporary file if its type needs one, confirmed, sent, and repeated if the user wants a retry
 * or more items. The steps steer each other through state_, which must be back at going on before
 * the next line starts, and through repeat_, which keeps the item's file and data for another
 * pass. Temporary files are deleted once their item is finished.
 */
#include "link/items_upload.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_upload_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "browse/file_details.h"
#include "link/device_port_selection.h"
#include "link/live_prompts.h"
#include "link/link_model.h"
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

// The screen types CheckItemSelection accepts as the source of an upload.
constexpr std::array<std::int32_t, 14> kUploadScreens{31, 189, 281, 246, 247, 137, 66, 69, 65, 67, 273, 282, 332, 333};

// How the items of a screen's image type are sent.
struct UploadClass {
  // With kNoTraitImageType the item is sent as stored; any other type makes MakeTemporaryFile
  // convert it first.
  ImageType temporaryType = kNoTraitImageType; // none
  int itemKind = 0;       // 0 Emax-I bank, 1 Emulator II bank or SP-12 sound bank, 2 SP-12 sequences
  std::string noun = "bank";
};

// The flags change only the noun used in the texts. For individual items the WAV wording comes
// first, then the item noun of the image type; if neither applies, the noun of the whole file
// stays.
UploadClass ClassifyUploadItems(ImageType imageType, int individual, int wavUpload, const std::string& wavName) {
  const ImageUploadTraits& traits = ImageUploadTraitsOf(imageType);
  UploadClass c{traits.uploadTemporaryType, traits.uploadItemKind, traits.uploadNoun};
  if (individual != 0) {
    if (traits.uploadItemAsWavFile && wavUpload == 1) c.noun = Format("%s file", wavName.c_str());
    else if (traits.uploadItemNoun != nullptr) c.noun = traits.uploadItemNoun;
  }
  return c;
}

// What the drum machine reported about one LOAD.
struct Sp12LoadReport {
  // At -1 nothing was reported, and SendItem goes on to judge the load by the other fields.
  int status = -1;        // 1 the load ran to its end
  // At -1 the comparison with the offered kind is skipped.
  int requestedKind = -1; // 1 sound bank, 2 sequences
  int otherData = -1;     // 1: it asked for data that is not the offered item
  // With the default of 1, individual items get no completion notice unless the load reports the
  // whole file.
  int loadMode = 1;       // 0 the whole file, 1 single items, 2 the whole file holding one item
  int nounIndex = 3;      // 0 segment, 1 song, 2 sound, 3 none
  // At -1 DescribeSp12Load names the kind of item but not which one.
  int itemNumber = -1;
  int itemCount = 0;
};

// The inputs of the copy of one item into a temporary file.
struct TemporaryUploadRequest {
  // The pointers are borrowed and must stay valid until the copy process has finished.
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
  ImageType temporaryType = kNoTraitImageType;
};

// Deletes what a flow produced; only its own generated files are named there.
void DropGeneratedUploadFiles(CallContext& ctx, const ProcessFlow& flow) {
  // A file that cannot be deleted is passed over, because the caller already has the result it
  // must report.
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
  // The target of the copy: the folder set up for the temporary type, not the place of the
  // selected item.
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
  // The first call passes no stage array and the second fills it, so a route that cannot be built
  // already stops at the first one.
  ResultRecord r = BuildProcessFlow(ctx, *q.route, 0, 1, -1, nullptr, &stageCount, nullptr);
  if (r.ok()) r = BuildProcessFlow(ctx, *q.route, 1, 1, -1, nullptr, &stageCount, &stages);
  if (!r.ok()) {
    *state = 2;
    *result = r;
    return current;
  }
  BankRecord source = NewBankRecord(ctx);
  // Only the header part is taken from the list node; everything else keeps the values
  // NewBankRecord gave it.
  static_cast<BankHeader&>(source) = *q.bank;
  LocationList processed(1, NewLocation(ctx));
  int processedCount = 0;
  std::unique_ptr<ProcessFlow> flow = NewProcessFlow(ctx);
  // The flow gets copies of the checked lists, as the originals are needed again for the next
  // item.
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
  // Must follow the assignment of the whole target spec, which would otherwise overwrite the
  // folder.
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
  // The flag is only raised here and not reset, so a change made by an earlier item is not lost.
  if (sort != 0) *sortChanged = true;
  *state = status == 1 ? 1 : status == 0 ? 0 : 2;
  // A flow that was cancelled or failed can have written files before it stopped, so those are
  // removed.
  if (*state != 1) {
    DropGeneratedUploadFiles(ctx, *flow);
    return current;
  }
  // A successful status is not enough: there must be exactly one file from the first step, because
  // one file is what gets uploaded.
  const int reason = GetGeneratedUploadFile(*flow, made);
  if (reason != 0) {
    // State 6 turns into kItemUnread in the caller, so only this item is dropped and the upload
    // goes on with the next.
    DropGeneratedUploadFiles(ctx, *flow);
    *state = 6;
    SetResult(*result, 2193, 'E',
              Format("The temporary generation of the %s image file (type %d) as a preparation for the %s upload "
                     "process has failed. Reasoncode is %d. QORV can not continue.",
                     q.samplerName.c_str(), q.temporaryType.value(), q.noun.c_str(), reason));
    return current;
  }
  // The file to upload belongs to step 0 and must survive, so the clean-up starts at step 1.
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
  // The details screen works on the selected line of a screen, so one is put together here with a
  // single location, a single bank and a single line marked as selected.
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
  // Starting with failed means that a return without a status does not pass for a finished list.
  FlowOutcome status = FlowOutcome::Failed;
  EventObject* list = RunFileDetailsScreen(ctx, holder, depth, key, nullptr, 0, 1, &status);
  *state = status == FlowOutcome::Done ? 1 : 2;
  // The lines must be copied before the pops below remove the list screen. If no screen of its own
  // came back, *lines stays as it was.
  if (status == FlowOutcome::Done && list != nullptr && list != holder) *lines = list->lines;
  // Whatever is left above the holder goes with it.
  EventObject* top = holder;
  while (top->child != nullptr) top = top->child;
  while (top != holder) top = PopEventObject(ctx, top, depth);
  return PopEventObject(ctx, holder, depth);
}

// The first line of the question for more items: what the last load sent.
std::string DescribeSp12Load(CallContext& ctx, const Sp12LoadReport& report, int itemKind, const std::string& noun,
                             const std::string& target, const std::vector<std::uint8_t>& names) {
  // The order matches nounIndex 0 to 2. Index 3 and anything outside the range fall back to the
  // kind of the file: segment for sequences, sound otherwise.
  static constexpr std::array<const char*, 3> kNouns{"segment", "song", "sound"};
  const int index = report.nounIndex;
  const std::string tableNoun = index >= 0 && index <= 2 ? kNouns[static_cast<std::size_t>(index)]
                                                         : itemKind == 2 ? "segment" : "sound";
  // The whole-file modes are answered first, because no single item can be named for them.
  if (report.loadMode == 0) return Format("QORV has uploaded all %ss to the %s.", noun.c_str(), target.c_str());
  if (report.loadMode == 2) return Format("QORV has uploaded the %s(s) to the %s.", noun.c_str(), target.c_str());
  const std::string single = Format("QORV has uploaded a %s to the %s.", tableNoun.c_str(), target.c_str());
  if (index == 3 || report.itemNumber == -1) return single;
  std::string item, stored;
  // A name that cannot be fetched only makes the sentence shorter; it does not stop the question.
  if (!GetSp12ItemName(ctx, index, report.itemNumber, 0, &item).ok()) return single;
  if (!GetSp12SectionName(ctx, names, index, report.itemNumber, &stored).ok()) return single;
  // The string made for the stored name lives until the end of this statement, so its c_str()
  // stays valid during the outer call. Splitting the expression would need a named string.
  const std::string withName =
      Format("QORV has uploaded %s %s%s to the %s.", tableNoun.c_str(), item.c_str(),
             stored.empty() ? "" : Format(" (%s)", stored.c_str()).c_str(), target.c_str());
  // A sentence of 79 characters is kept; from 80 on the stored name is left out.
  if (withName.size() < 80) return withName;
  return Format("QORV has uploaded %s %s to the %s.", tableNoun.c_str(), item.c_str(), target.c_str());
}

} // namespace

// Gives 0 for a usable file, 1 when the run did not end successfully, 2 without steps and 3 when
// the first step does not hold exactly one file. *file is written only with 0, and file may be
// null if just the check is wanted. The reason also appears in the message of error 2193.
int GetGeneratedUploadFile(const ProcessFlow& flow, LocationRecord* file) {
  if (flow.runState.state != 1) return 1;
  if (flow.steps.empty()) return 2;
  const ProcessStep& first = flow.steps.front();
  if (first.locationCount != 1 || first.locations.empty()) return 3;
  if (file != nullptr) *file = first.locations.front();
  return 0;
}

// Both texts are empty unless the sampler takes Emax or Emulator II bank files, and the number is
// given only for object kinds 2 and 4. Each text starts with a space, so callers append it
// directly to the noun and need no separator for an empty one.
void ComposeUploadBankTexts(CallContext& ctx, SamplerType samplerType, int objectKind, const SamplerTypeInfo& info,
                            const BankHeader& bank, std::string* numberText, std::string* nameText) {
  numberText->clear();
  nameText->clear();
  const LinkBankTransfer transfer = LinkModelOf(samplerType).bankTransfer;
  if (transfer != LinkBankTransfer::kEmaxBankFile && transfer != LinkBankTransfer::kEmuIIBankFile) return;
  *nameText = Format(" %s", StripCharacter(ctx, bank.name, ' ', 1).c_str());
  if (objectKind != 2 && objectKind != 4) return;
  // As many digits as the highest bank number of the family has.
  const int count = info.HardDiskBankSlots == -1 ? 999 : info.HardDiskBankSlots;
  // With 100 slots numbered from 0 the highest number is 99, so two digits are used; numbered from
  // 1 it is 100, which takes three. A slot count of -1 is replaced by 999.
  const int width = static_cast<int>(Format("%d", count - 1 + info.FirstBankNumber).size());
  *numberText = Format(" B%s", FormatZeroPaddedNumber(ctx, bank.bankNumber, width).c_str());
}

namespace {

// The texts of one item's questions and progress.
struct UploadItemTexts {
  std::string numberText, nameText;
  std::string currentText, previousText;
  std::string path;
  // Switches the texts between "the disk in drive" and a path.
  bool onDisk = false;
};

// Where the upload of the items stands: cancelled, going on, failed; an
// item whose transfer prompt failed, whose load failed or brought other
// data (each may be retried), or whose data could not be read (skipped).
// The caller gets cancelled, going on (done) or failed as the outcome.
enum class UploadState {
  // The values of the first three states are fixed: results of the port selection, the prompts and
  // the copy process are cast to this type.
  kCancelled = 0,
  kGoingOn = 1,
  kFailed = 2,
  kPromptFailed = 3,
  kLoadFailed = 4,
  kOtherDataLoaded = 5,
  // Must stay 6, the state MakeTemporaryUploadFile returns when no single file came out.
  kItemUnread = 6,
};

// One upload of the selected items: the items share the port, the route of
// the temporary files and what a repeat of an item keeps, so each step is a
// member.
class ItemsUpload {
public:
  ItemsUpload(CallContext& ctx, EventObject* current, int* depth, const ItemsUploadRequest& args)
      : ctx_(ctx), current_(current), depth_(depth), a_(args), individualItems_(args.individualItems) {}

  EventObject* Run(FlowOutcome* outcome);

private:
  EventObject* Finish(EventObject* screen, FlowOutcome* outcome);
  bool FailBefore(const ResultRecord& failure);
  bool Prepare();
  bool ClassifySelection();
  bool CheckTemporaryRoute();
  bool UploadItem(const ScreenLine& line);
  bool FindItem(const ScreenLine& line, const LocationRecord*& location, const BankListNode*& bank);
  void MakeTemporaryFile(const LocationRecord* location, const BankListNode* bank);
  void ReadSp12Data();
  void PromptSp12Transfer(const UploadItemTexts& texts);
  void ConfirmUpload(const UploadItemTexts& texts);
  bool AskToCancelRemaining();
  void SendItem(const UploadItemTexts& texts, Sp12LoadReport& report);
  ResultRecord SendSp12Item(Sp12LoadReport& report);
  void AskRetryOrMore(const UploadItemTexts& texts, const Sp12LoadReport& report);
  void ReportCompletion();
  void ClearItemData();
  void DeleteTemporary();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const ItemsUploadRequest a_;
  // Starts as the request's flag, but ClassifySelection may change it, so the steps after it must
  // read this member and not a_.
  int individualItems_;

  ResultRecord r_ = InitResultRecord();
  UploadState state_ = UploadState::kGoingOn;
  // Set when a failure was only recorded and Finish still has to show it. Failures inside the loop
  // are shown where they happen and leave this false, which prevents a second showing.
  bool failedBeforeLoop_ = false;

  std::string wavName_;
  int portMedium_ = 0, variant_ = 0;
  SamplerType portType_{};
  std::string target_;
  const char* mediumText_ = "";
  int selected_ = 0;
  // Stays on the selection for the whole run, while current_ follows the screens that the prompts
  // and flows return.
  EventObject* screen_ = nullptr; // the selection
  ImageType imageType_ = kImageTypeNone;
  SamplerType samplerType_ = kSamplerNone;
  int objectKind_ = 0;
  // Depends on samplerType_, so it is meaningful only after ClassifySelection has set that.
  LinkBankTransfer Transfer() const { return LinkModelOf(samplerType_).bankTransfer; }
  std::string samplerName_, label_;
  SamplerTypeInfo info_;
  UploadClass kind_;
  // sampler_ and noun_ point into samplerName_ and kind_.noun. Changing either string after
  // ClassifySelection would leave them dangling.
  const char* sampler_ = "";
  const char* noun_ = "";
  // Items the sampler cannot take as stored go through a temporary file.
  FlowSpec route_;
  TargetImageSpec temporaryTarget_;
  LocationList checkedLocations_;
  ItemNameList checkedNames_;

  // While an item is handled, remaining_ counts the selected lines after it. transfers_ and
  // failed_ count attempts, so a repeated item can add to them more than once.
  int remaining_ = 0, itemNumber_ = 1, transfers_ = 0, failed_ = 0;
  bool repeat_ = false, sortChanged_ = false;
  // Kept across the repeats of one item.
  LocationRecord upload_;
  // Set only for a file the copy process made. This keeps DeleteTemporary away from the user's own
  // file, which upload_ may name.
  std::optional<LocationRecord> temporaryFile_;
  std::vector<std::uint8_t> dataSection_, nameSection_;
  BankRecord itemBank_;
  std::vector<Sp12ItemSpan> firstItems_, secondItems_;
  std::vector<ScreenLine> itemLines_;
};

EventObject* ItemsUpload::Finish(EventObject* screen, FlowOutcome* outcome) {
  // The retry states have a meaning only within the loop; one that is left at the end goes out as
  // failed.
  if (state_ > UploadState::kFailed) state_ = UploadState::kFailed;
  if (state_ == UploadState::kFailed && failedBeforeLoop_) screen = ShowResultScreen(ctx_, r_, screen, 0, depth_);
  // Clears the last key, so the caller does not find the answer to an earlier prompt on the screen
  // it gets back.
  if (screen != nullptr) screen->key = 0;
  if (outcome != nullptr)
    *outcome = state_ == UploadState::kGoingOn     ? FlowOutcome::Done
               : state_ == UploadState::kCancelled ? FlowOutcome::Cancelled
                                                   : FlowOutcome::Failed;
  return screen;
}

// Returns false so that a preparing step can record its failure and leave in one statement.
// Nothing is shown before Finish.
bool ItemsUpload::FailBefore(const ResultRecord& failure) {
  r_ = failure;
  state_ = UploadState::kFailed;
  failedBeforeLoop_ = true;
  return false;
}

EventObject* ItemsUpload::Run(FlowOutcome* outcome) {
  if (!Prepare()) return Finish(current_, outcome);
  remaining_ = selected_;
  std::size_t lineIndex = 0;
  while (lineIndex < screen_->lines.size() && state_ == UploadState::kGoingOn) {
    // A copy, so the line stays valid whatever the prompts do to the screen while the item is
    // handled.
    const ScreenLine line = screen_->lines[lineIndex];
    if (line.selected == 0) {
      ++lineIndex;
      continue;
    }
    // FindItem has already set the failed state and shown the reason.
    if (!UploadItem(line)) break;
    // On a repeat neither the line nor the item number moves on and the temporary file stays, so
    // the next round takes the same item again.
    if (!repeat_) {
      ++lineIndex;
      ++itemNumber_;
      DeleteTemporary();
    }
  }
  DeleteTemporary(); // the run may end on a repeated item
  return Finish(current_, outcome);
}

// The names, the selection and its image type, the temporary route and the
// port; false ends the upload at once.
bool ItemsUpload::Prepare() {
  r_ = GetSamplerTypeName(ctx_, kSamplerWav, {.wording = kLongCapitalsWording}, nullptr, &wavName_, nullptr);
  // Each call runs only if the ones before it succeeded, so the single check below reports the
  // first failure.
  if (r_.ok()) {
    LinkPortKind kind;
    r_ = GetLinkPortKind(ctx_, a_.portIndex, kind);
    portMedium_ = kind.medium;
    portType_ = kind.samplerType;
    variant_ = kind.variant;
  }
  if (r_.ok()) r_ = GetSamplerTypeDisplayName(ctx_, portType_, variant_, 1, 1, 1, 1, 0, nullptr, &target_);
  if (!r_.ok()) return FailBefore(r_);
  mediumText_ = a_.medium == 1 ? "MIDI" : "RS422";

  int checkState = 0;
  screen_ = CheckItemSelection(ctx_, current_,
                               {.subcode = 997, .wantedTypes = kUploadScreens, .noun = nullptr,
                                .samplerType = kSamplerNone, .reserved = 0, .noListMode = kReportFatal,
                                .noneSelectedMode = kReportFatal, .tooManyMode = kReportNone,
                                .maxSelected = -1, .showFlag = 1},
                               &selected_, &checkState, nullptr);
  // The check is asked to report a missing selection by itself, so the state is set without
  // FailBefore and Finish shows nothing further.
  if (screen_ == nullptr || checkState != 1) {
    state_ = UploadState::kFailed;
    return false;
  }
  // Has to come before the next two checks, which depend on kind_ and on the individualItems_ it
  // settles.
  if (!ClassifySelection()) return false;
  if (kind_.temporaryType != kNoTraitImageType && !CheckTemporaryRoute()) return false;
  // Individual items are picked out of one file, so a second selected file cannot be served.
  if (individualItems_ == 1 && selected_ > 1) {
    SetResult(r_, 1792, 'F',
              Format("More than one %s %s file has been selected. It's not possible to load individual %ss. QORV "
                     "can not continue.",
                     sampler_, label_.c_str(), noun_));
    return FailBefore(r_);
  }
  if (a_.selectPort == 1) {
    int chosen = 0;
    current_ = SelectDevicePort(ctx_, current_, depth_,
                                {.mode = 0, .samplerType = portType_, .variant = variant_, .medium = portMedium_,
                                 .midiDirection = -1},
                                a_.port, nullptr, &chosen);
    // The result 3, no device present, would read as kPromptFailed and is mapped to failed. 0, 1
    // and 2 already mean cancelled, going on and failed in both places.
    state_ = chosen == 3 ? UploadState::kFailed : static_cast<UploadState>(chosen);
    if (state_ != UploadState::kGoingOn) return false;
  }
  return true;
}

// The image type of the selection's screen, its sampler and how its items
// are sent.
bool ItemsUpload::ClassifySelection() {
  imageType_ = GetScreenImageType(ctx_, screen_->type);
  if (imageType_ == kImageTypeNone) {
    SetResult(r_, 2190, 'F',
              Format("Internal error. The selected item(s) can't be sent via %s. Reasoncode is %d. QORV can not "
                     "continue",
                     mediumText_, screen_->type));
    return FailBefore(r_);
  }
  r_ = GetImageTypeLabel(ctx_, imageType_, 1, 0, 0, 1, 0, 0, label_);
  if (r_.ok()) r_ = GetImageTypeSamplerType(ctx_, imageType_, 1, 1, 1, 0, samplerType_, &samplerName_);
  if (r_.ok()) r_ = GetImageTypeObjectKind(ctx_, imageType_, objectKind_);
  if (r_.ok()) r_ = GetSamplerTypeInfo(ctx_, samplerType_, -1, &info_);
  if (!r_.ok()) return FailBefore(r_);
  // A WAV upload to the SP-12 goes item by item whatever the request says, while samplers with
  // another transfer get whole files even if individual items were asked for.
  if (Transfer() == LinkBankTransfer::kSp12Items) {
    if (a_.wavUpload == 1) individualItems_ = 1;
  } else {
    individualItems_ = 0;
  }
  // Must follow the decision above, because the flag selects the noun.
  kind_ = ClassifyUploadItems(imageType_, individualItems_, a_.wavUpload, wavName_);
  // The pointers are taken only now that both strings have their final content.
  sampler_ = samplerName_.c_str();
  noun_ = kind_.noun.c_str();
  return true;
}

// The copy to the temporary type and the check of the selection it copies.
bool ItemsUpload::CheckTemporaryRoute() {
  // The sampler is the same on both sides; the route changes nothing but the image type.
  route_.sourceSamplerType = samplerType_;
  route_.sourceImageType = imageType_;
  route_.targetSamplerType = samplerType_;
  route_.targetImageType = kind_.temporaryType;
  route_.translate = 0;
  route_.familyCopy = 0;
  route_.partCount = 1;
  route_.autoTargetChoice = 1;
  route_.autoPartialFiles = 1;
  route_.presetSelection = -1;
  route_.selectionMode = 0;
  route_.constructionSubtype = -1;
  route_.halfTarget = 0;
  // The spec is initialised before BuildSamplerFormat, which fills in its format.
  InitTargetImageSpec(ctx_, samplerType_, &temporaryTarget_);
  r_ = BuildSamplerFormat(ctx_, 1, samplerType_, kind_.temporaryType, &temporaryTarget_.format);
  if (!r_.ok()) return FailBefore(r_);
  SourceSamplerTable table{};
  SelectionCheckOutputs checked;
  checked.table = &table;
  checked.locations = &checkedLocations_;
  checked.names = &checkedNames_;
  // Fills checkedLocations_ and checkedNames_ once for the whole selection; MakeTemporaryFile
  // hands them to the copy of each item.
  r_ = CheckSelectedItems(ctx_, *screen_, {}, checked);
  if (!r_.ok()) return FailBefore(r_);
  // A list that was not filled is not used.
  if (checked.locationCount == 0) checkedLocations_.clear();
  if (checked.nameCount == 0) checkedNames_.clear();
  return true;
}

// One pass over a selected line: the item, or its repeat; false after an
// inconsistency that ends the upload.
bool ItemsUpload::UploadItem(const ScreenLine& line) {
  // Counted down first, so with 3 selected lines the first pass works with 2 to go. AskRetryOrMore
  // adds one again for a repeat, because the same line passes here once more.
  --remaining_;
  Sp12LoadReport report;
  const LocationRecord* location = nullptr;
  const BankListNode* bank = nullptr;
  if (!FindItem(line, location, bank)) return false;
  UploadItemTexts texts;
  // FindItem returned true, so both pointers are set from here on.
  ComposeUploadBankTexts(ctx_, samplerType_, objectKind_, info_, *bank, &texts.numberText, &texts.nameText);

  // The form the sampler takes: a temporary file made by the copy process,
  // or the item itself.
  if (!repeat_ && kind_.temporaryType != kNoTraitImageType) MakeTemporaryFile(location, bank);
  else if (!repeat_) upload_ = *location;
  // Read on the first pass only. A repeat works from memory, which it must do if the request had
  // the file deleted after reading.
  if (Transfer() == LinkBankTransfer::kSp12Items && state_ == UploadState::kGoingOn && !repeat_) ReadSp12Data();
  // Cleared only after the steps above have used it. From here on it says whether this pass asks
  // for another one.
  repeat_ = false;

  if (state_ == UploadState::kGoingOn && a_.wavUpload == 1) {
    texts.currentText = a_.currentItem != nullptr ? a_.currentItem : "";
    if (a_.previousItem != nullptr && a_.previousItem[0] != '\0') texts.previousText = a_.previousItem;
  }
  // For the SP-12 this prompt takes the place of ConfirmUpload, which serves the other transfers.
  if (Transfer() == LinkBankTransfer::kSp12Items && state_ == UploadState::kGoingOn) PromptSp12Transfer(texts);
  DetailTextRecord described;
  DescribeLocation(ctx_, *location, &described);
  texts.path = described.name;
  texts.onDisk = objectKind_ == 3 || objectKind_ == 4;

  if (Transfer() != LinkBankTransfer::kSp12Items && state_ == UploadState::kGoingOn) ConfirmUpload(texts);
  // AskToCancelRemaining puts the state back to going on when just this item is dropped, so a
  // separate flag must keep the item from being sent.
  bool skipped = false;
  // Cancelling the last item leaves nothing to ask about, so the state simply stays cancelled.
  if (state_ == UploadState::kCancelled && remaining_ > 0) skipped = AskToCancelRemaining();
  if (state_ == UploadState::kGoingOn && !skipped) SendItem(texts, report);

  // The failure of an unread item was already shown. The state is reset so the next line is
  // reached, and no retry is offered.
  if (state_ == UploadState::kItemUnread) state_ = UploadState::kGoingOn;
  else if (!skipped) AskRetryOrMore(texts, report);
  // The notice comes once, after the last line. Loads of single SP-12 items are left out, because
  // the question for more items already told the user what was sent.
  if (state_ == UploadState::kGoingOn && !repeat_ && (individualItems_ == 0 || report.loadMode == 0) &&
      a_.wavUpload != 1 && remaining_ == 0)
    ReportCompletion();
  // On a repeat the data must survive, because the next pass does not read it again.
  if (!(repeat_ && state_ == UploadState::kGoingOn)) ClearItemData();
  return true;
}

bool ItemsUpload::FindItem(const ScreenLine& line, const LocationRecord*& location, const BankListNode*& bank) {
  if (screen_->source.locations) {
    const int n = objectKind_ == 2 || objectKind_ == 4 ? 1 : line.lineNumber;
    location = GetNthLocation(*screen_->source.locations, n);
  }
  // The pointer comes in as null, so a screen without a location list ends here too.
  if (location == nullptr) {
    ++failed_;
    state_ = UploadState::kFailed;
    SetResult(r_, 2191, 'F',
              Format("Inconsistency problem. Image information about selected item %d of type %d can not be "
                     "found in the internal memory. QORV can not continue.",
                     line.number, line.ownerType));
    // Shown at once, as Finish shows only failures from before the loop.
    current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
    return false;
  }
  bank = screen_->source.banks ? GetNthBank(*screen_->source.banks, line.lineNumber) : nullptr;
  if (bank == nullptr) {
    ++failed_;
    state_ = UploadState::kFailed;
    SetResult(r_, 2192, 'F',
              Format("Inconsistency problem. Sound bank information from selected item %d of type %d can not be "
                     "found in the internal memory. QORV can not continue.",
                     line.number, line.ownerType));
    current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
    return false;
  }
  return true;
}

void ItemsUpload::MakeTemporaryFile(const LocationRecord* location, const BankListNode* bank) {
  ResultRecord made = InitResultRecord();
  int shown = 0;
  // The copy process returns 0, 1, 2 or 6, and each of these is a value of UploadState.
  int madeState = static_cast<int>(state_);
  current_ = MakeTemporaryUploadFile(ctx_, current_, depth_,
                                     {.route = &route_, .target = &temporaryTarget_, .locations = &checkedLocations_,
                                      .names = &checkedNames_, .location = location, .bank = bank,
                                      .selection = screen_, .itemNumber = itemNumber_, .itemCount = selected_,
                                      .samplerName = samplerName_, .noun = kind_.noun,
                                      .temporaryType = kind_.temporaryType},
                                     &madeState, &made, &shown, &sortChanged_, &upload_);
  state_ = static_cast<UploadState>(madeState);
  if (state_ == UploadState::kGoingOn) temporaryFile_ = upload_;
  // A cancelled copy is not counted as a failure. If the flow has shown its own message, it is not
  // shown again.
  if (state_ == UploadState::kFailed || state_ == UploadState::kItemUnread) {
    ++failed_;
    if (shown == 0) current_ = ShowResultScreen(ctx_, made, current_, 0, depth_);
  }
}

// SP-12 data: read once per item, its item list shown and kept.
void ItemsUpload::ReadSp12Data() {
  std::int32_t reason = 0;
  const Sp12FileKind fileKind = kind_.itemKind == 2 ? kSp12SequenceKind : kSp12SoundKind;
  // The names are read only for individual items, where they are needed for the item list and for
  // the text about the last load.
  ResultRecord read = ReadSp12FileSections(ctx_, fileKind, 1, 1, upload_, &dataSection_,
                                           individualItems_ == 1 ? &nameSection_ : nullptr, nullptr, nullptr,
                                           &reason);
  // The section number follows the item kind: 4 for a sound bank, 5 for sequences. Data beyond the
  // size of that section is cut off and not sent.
  const std::size_t dataLimit = static_cast<std::size_t>(GetSp12SectionSize(ctx_, kind_.itemKind + 3));
  if (read.ok() && dataSection_.size() > dataLimit) dataSection_.resize(dataLimit);
  if (!read.ok()) {
    ++failed_;
    current_ = ShowResultScreen(ctx_, read, current_, 0, depth_);
    // Drops only this item, whereas a failure to build the item spans below ends the whole upload.
    state_ = UploadState::kItemUnread;
  }
  if (state_ == UploadState::kGoingOn && individualItems_ == 1) {
    Sp12ItemSpanLoad load;
    // The spans are taken from the two sections just read, which is why this runs only after a
    // successful read.
    load.fromMemory = 1;
    load.imageType = imageType_;
    load.location = &upload_;
    load.image = dataSection_;
    load.names = nameSection_;
    itemBank_ = NewBankRecord(ctx_);
    // Sequence files fill two tables, sound banks only the first.
    read = LoadSp12ItemSpans(ctx_, load, &itemBank_, &firstItems_, kind_.itemKind == 2 ? &secondItems_ : nullptr);
    if (!read.ok()) {
      ++failed_;
      current_ = ShowResultScreen(ctx_, read, current_, 0, depth_);
      state_ = UploadState::kFailed;
    } else {
      int listState = static_cast<int>(state_);
      // The lines are kept in itemLines_, so the transfer prompt can show them again on each
      // repeat without rebuilding the list.
      current_ = ListSp12FileItems(ctx_, current_, depth_, screen_->type, upload_, itemBank_,
                                   kind_.itemKind == 2 ? 'Q' : 'V', &itemLines_, &listState);
      state_ = static_cast<UploadState>(listState);
      if (state_ == UploadState::kFailed) ++failed_;
    }
  }
  // Must stay behind the span and list steps, which are still given upload_.
  if (a_.deleteSource == 1) (void)DeleteLocationFile(ctx_, upload_); // the data stays in memory
}

void ItemsUpload::PromptSp12Transfer(const UploadItemTexts& texts) {
  Sp12TransferPromptRequest prompt;
  // Sequences use 3 for the whole file and 7 for individual items; sound banks use 2 and 6, and 8
  // for a WAV upload. The WAV case is tested first because individualItems_ is 1 for it too, which
  // would give 6.
  prompt.kind = kind_.itemKind == 2 ? (individualItems_ == 1 ? 7 : 3)
                                    : a_.wavUpload == 1 ? 8 : (individualItems_ == 1 ? 6 : 2);
  prompt.samplerType = kSamplerSp12;
  prompt.fileText = upload_.name;
  prompt.itemName = texts.currentText;
  prompt.previousName = texts.previousText;
  prompt.previousUploaded = texts.previousText.empty() ? 0 : 1;
  // Without individual items no lines were collected, and the prompt gets no list.
  prompt.itemList = itemLines_.empty() ? nullptr : &itemLines_;
  int promptState = 0;
  current_ = RunSp12TransferPrompt(ctx_, current_, depth_, *a_.port, prompt, &promptState);
  // A failed prompt gets a state of its own, so AskRetryOrMore offers another try; a plain failed
  // state would end the upload. The remaining results 0 and 1 are cancelled and going on.
  if (promptState == 2 || promptState == 3) {
    ++failed_;
    state_ = UploadState::kPromptFailed;
  } else {
    state_ = static_cast<UploadState>(promptState);
  }
}

void ItemsUpload::ConfirmUpload(const UploadItemTexts& texts) {
  const std::string from = texts.onDisk ? Format("from the disk in drive %s", texts.path.c_str())
                                        : Format("from %s", ShortenLinkPath(ctx_, texts.path, 70).c_str());
  const char key = AskOnLinkScreen(
      ctx_, current_, depth_,
      {Format("Ready to upload %s%s%s", noun_, texts.numberText.c_str(), texts.nameText.c_str()), from,
       Format("to the %s.", target_.c_str()), "Press any key to continue or [ESC] to cancel."},
      &ConfirmContinue);
  // The key 'Z' stands for ESC; any other key goes on.
  state_ = key == 'Z' ? UploadState::kCancelled : UploadState::kGoingOn;
}

// A cancelled item with more to go: the preference or the user says whether
// the rest goes on; true when only this item is skipped.
bool ItemsUpload::AskToCancelRemaining() {
  // 1 asks the user, 2 goes on with the remaining items, and any other value cancels them all.
  const int pref = Prefs().EscapeWithPendingRequests;
  if (pref == 1) {
    std::string first;
    if (a_.wavUpload == 1) first = Format("You cancelled the upload of the current %s.", noun_);
    else if (objectKind_ == 2 || objectKind_ == 4)
      first = Format("You cancelled the upload of the current %s %s.", sampler_, noun_);
    else if (objectKind_ == 3) first = Format("You cancelled the %s upload from the current %s disk.", noun_, sampler_);
    else first = Format("You cancelled the %s upload from the current %s file.", noun_, sampler_);
    const char key = AskOnLinkScreen(
        ctx_, current_, depth_,
        {first, Format("Do you want to cancel all remaining uploads (still %d to go) ?", remaining_),
         "Press [Y]es or [ESC] to cancel or any other key to continue."},
        &ConfirmYesNoAny);
    // Here Yes means to cancel, unlike in AskRetryOrMore, and ESC does the same. Any other key
    // goes on with the next item.
    state_ = key == 'D' || key == 'Z' ? UploadState::kCancelled : UploadState::kGoingOn;
  } else {
    state_ = pref == 2 ? UploadState::kGoingOn : UploadState::kCancelled;
  }
  if (state_ != UploadState::kGoingOn) return false;
  // A changed sort order is passed on once; the flag is then cleared, so the next skipped item
  // does not repeat the request.
  if (sortChanged_) {
    SetOverviewReturnRequest(ctx_, -1);
    sortChanged_ = false;
  }
  return true;
}

// The transfer under its progress level, and for the SP-12 what its answer
// asks next.
void ItemsUpload::SendItem(const UploadItemTexts& texts, Sp12LoadReport& report) {
  std::string heading, line1, line2;
  if (a_.wavUpload == 1) {
    line1 = Format("QORV is uploading %s", noun_);
    line2 = ShortenLinkPath(ctx_, texts.currentText, 75);
    heading = Format("UPLOADING %s", noun_);
  } else {
    if (individualItems_ == 1) line1 = Format("QORV is uploading %s %s(s) from", sampler_, noun_);
    else if (texts.numberText.empty() && texts.nameText.empty())
      line1 = Format("QORV is uploading the %s %s from", sampler_, noun_);
    else
      line1 = Format("QORV is uploading %s %s%s%s from", sampler_, noun_, texts.numberText.c_str(),
                     texts.nameText.c_str());
    line2 = texts.onDisk ? Format("the %s in drive %s", label_.c_str(), texts.path.c_str())
                         : ShortenLinkPath(ctx_, texts.path, 75);
    heading = individualItems_ == 1 ? Format("UPLOADING %s %s(S)", sampler_, noun_)
                                    : Format("UPLOADING %s %s", sampler_, noun_);
  }
  BeginProgressLevel(ctx_, UpperCaseCopy(heading), line1, line2, 1, 0);
  ShowProgressLevel(ctx_, 0);
  // The two bank transfers send the file named by upload_, while the SP-12 gets the sections that
  // ReadSp12Data left in memory.
  if (Transfer() == LinkBankTransfer::kEmaxBankFile) {
    r_ = UploadBankFile(ctx_, *a_.port, upload_, 0, {.progressOn = 1, .progressShare = 1000});
  } else if (Transfer() == LinkBankTransfer::kEmuIIBankFile) {
    r_ = UploadEiiBankFile(ctx_, *a_.port, upload_, ProgressPart{.progressOn = 1, .progressShare = 1000});
  } else {
    r_ = SendSp12Item(report);
  }
  if (r_.ok()) {
    ++transfers_;
  } else {
    // For the bank transfers the state stays at going on, so one failed bank is counted and shown,
    // but the next is still sent.
    ++failed_;
    current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
  }
  if (Transfer() == LinkBankTransfer::kSp12Items) {
    // The order decides which cause wins: a load that did not run to its end, then data of another
    // kind, then a plain failure. If a sound bank (1) was offered and sequences (2) were
    // requested, the result is kOtherDataLoaded even when the call itself succeeded.
    if (report.status != -1 && report.status != 1) state_ = UploadState::kLoadFailed;
    else if (report.requestedKind != -1 && report.requestedKind != kind_.itemKind)
      state_ = UploadState::kOtherDataLoaded;
    else if (report.otherData == 1) state_ = UploadState::kOtherDataLoaded;
    else if (!r_.ok()) state_ = UploadState::kLoadFailed; // a failed load may be retried as well
  }
}

ResultRecord ItemsUpload::SendSp12Item(Sp12LoadReport& report) {
  Sp12UploadRequest request;
  // The data travels in the request, so the file is not read again and may already be gone.
  request.readFile = 0;
  request.file = upload_;
  request.data = dataSection_;
  request.names = nameSection_;
  request.kind = kind_.itemKind;
  request.itemChoice = individualItems_ == 1 ? 1 : 0; // 1: the drum machine picks the item
  request.itemType = 0;
  request.itemNumber = -1;
  request.refuseSingleSongs = 1;
  // The pointers refer to members that stay filled across the repeats of an item. For a sound bank
  // the second table is empty.
  if (individualItems_ == 1) {
    request.itemBank = &itemBank_;
    request.firstTable = &firstItems_;
    request.secondTable = &secondItems_;
  }
  request.progress = ProgressPart{.progressOn = 1, .progressShare = 1000};
  Sp12UploadAnswer answer;
  ResultRecord r = UploadSp12ItemViaMidi(ctx_, *a_.port, request, &answer);
  // The answer is copied whether or not the call succeeded, because SendItem judges the report
  // together with the result.
  report.status = answer.commandIndex;
  // Without this a 3 would count as a mismatch, as the offered kind is 1 or 2.
  report.requestedKind = answer.dataKind == 3 ? -1 : answer.dataKind; // 3: not recognised
  report.otherData = answer.hint;
  report.loadMode = answer.resultClass;
  report.nounIndex = answer.itemKind;
  report.itemNumber = answer.itemNumber;
  report.itemCount = answer.itemCount;
  return r;
}

// After a failed or partial transfer: a retry, or more items of an SP-12
// file; Yes repeats the item.
void ItemsUpload::AskRetryOrMore(const UploadItemTexts& texts, const Sp12LoadReport& report) {
  // These three states concern one attempt and can be tried again; a plain failed or cancelled
  // state cannot.
  const bool retry = state_ == UploadState::kPromptFailed || state_ == UploadState::kLoadFailed ||
                     state_ == UploadState::kOtherDataLoaded;
  // A first load of the whole file (mode 0) leads to the completion notice instead. Once a second
  // transfer has gone through, the question comes whatever the mode.
  const bool more = state_ == UploadState::kGoingOn && a_.wavUpload != 1 && individualItems_ == 1 &&
                    (report.loadMode == 1 || report.loadMode == 2 || transfers_ > 1);
  std::vector<std::string> lines;
  if (retry && a_.wavUpload == 1) {
    lines = {Format("Do you want to retry uploading %s", noun_),
             Format("%s ?", ShortenLinkPath(ctx_, texts.currentText, 75).c_str())};
  } else if (retry) {
    if (individualItems_ == 1)
      lines.push_back(Format("Do you want to retry uploading %s %ss via %s from", sampler_, noun_, mediumText_));
    else if (kind_.itemKind == 2)
      lines.push_back(Format("Do you want to retry uploading %s %s via %s from", sampler_, noun_, mediumText_));
    else if (texts.numberText.empty() && texts.nameText.empty())
      lines.push_back(Format("Do you want to retry uploading %s %s %s via %s from",
                             GetIndefiniteArticle(ctx_, samplerName_, 0).c_str(), sampler_, noun_, mediumText_));
    else
      lines.push_back(Format("Do you want to retry uploading %s %s%s%s via %s from", sampler_, noun_,
                             texts.numberText.c_str(), texts.nameText.c_str(), mediumText_));
    lines.push_back(texts.onDisk ? Format("the disk in drive %s ?", texts.path.c_str())
                                 : Format("%s ?", ShortenLinkPath(ctx_, texts.path, 75).c_str()));
  } else if (more) {
    lines.push_back(DescribeSp12Load(ctx_, report, kind_.itemKind, noun_, target_, nameSection_));
    lines.push_back(Format("Do you want to upload more %s %ss via %s from file", sampler_, noun_, mediumText_));
    lines.push_back(Format("%s ?", ShortenLinkPath(ctx_, texts.path, 75).c_str()));
  }
  // Without a question the state stays as it is, and with it the decision whether the loop goes
  // on.
  if (!retry && !more) return;
  lines.push_back(retry ? std::string("Press [Y]es to retry or any other key to cancel.")
                        : Format("Press [Y]es to load more %ss or any other key to cancel.", noun_));
  const char key = AskOnLinkScreen(ctx_, current_, depth_, lines, &ConfirmYesNo);
  if (key == 'D') {
    // Yes sends the loop to the same line again. remaining_ is raised because UploadItem will
    // lower it once more, and the state must return to going on or the loop would end.
    repeat_ = true;
    ++remaining_;
    state_ = UploadState::kGoingOn;
  } else {
    // Any other key ends the loop, so the outcome is cancelled even when earlier items were sent.
    state_ = UploadState::kCancelled;
  }
}

void ItemsUpload::ReportCompletion() {
  std::vector<std::string> lines;
  // Where no transfer went through, the notice must not say one did.
  const bool none = failed_ > 0 && transfers_ == 0;
  // With 2 transfers and 1 failure the text stays at "have been" and the line about errors
  // follows. Only when nothing went through does it say "not".
  const char* one = none ? "has not been" : "has been";
  const char* many = none ? "have not been" : "have been";
  // For sequences the word "file" carries the plural; otherwise the noun itself gets an "s".
  if (kind_.itemKind == 2)
    lines.push_back(selected_ == 1 ? Format("The %s %s file %s uploaded.", sampler_, noun_, one)
                                   : Format("The %s %s files %s uploaded.", sampler_, noun_, many));
  else
    lines.push_back(selected_ == 1 ? Format("The %s %s %s uploaded.", sampler_, noun_, one)
                                   : Format("The %s %ss %s uploaded.", sampler_, noun_, many));
  if (failed_ > 0)
    lines.push_back(selected_ == 1 ? "But an error has occurred during the upload."
                                   : "But errors have occurred during one or more uploads.");
  lines.push_back("Press any key to continue.");
  (void)AskOnLinkScreen(ctx_, current_, depth_, lines, &ShowProcessCompleted, 113);
}

// Leftovers would reach the next item: PromptSp12Transfer shows a list whenever itemLines_ has
// lines, even if they came from another file.
void ItemsUpload::ClearItemData() {
  dataSection_.clear();
  nameSection_.clear();
  itemBank_ = BankRecord{};
  firstItems_.clear();
  secondItems_.clear();
  itemLines_.clear();
}

// May be called when there is nothing to delete. The reset makes a second call harmless, which Run
// relies on when it calls this again after the loop.
void ItemsUpload::DeleteTemporary() {
  if (temporaryFile_) (void)DeleteLocationFile(ctx_, *temporaryFile_); // nothing to report
  temporaryFile_.reset();
}

} // namespace

// The object lives for this one upload, so no state carries over to the next. outcome may be null,
// and the returned screen takes the place of current for the caller.
EventObject* UploadItemsToSampler(CallContext& ctx, EventObject* current, int* depth,
                                  const ItemsUploadRequest& request, FlowOutcome* outcome) {
  ItemsUpload upload(ctx, current, depth, request);
  return upload.Run(outcome);
}

} // namespace qorv
