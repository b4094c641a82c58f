#include "browse/file_name_screen.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "browse/folder_checks.h"
#include "browse/overview_screen.h"
#include "catalogue/extensions.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "files/file_name_proposal.h"
#include "files/name_availability.h"
#include "files/unique_names.h"
#include "platform/keyboard.h"
#include "prefs/partition_prefs.h"
#include "prefs/working_folders.h"
#include "records/os_info.h"
#include "screen/event_object.h"
#include "records/file_name_request.h"
#include "screen/event_types.h"
#include "screen/line_editor.h"
#include "screen/overview_request.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "wav/wav_records.h"

namespace qorv {
namespace {

constexpr int kNameEntryScreenType = kScreenPage;
constexpr int kFileNameCharClass = 3;


ResultRecord Inconsistent(int reason) {
  return MakeResult(1579, 'F',
                    Format("Inconsistency error. No or wrong input parameters provided for internal function "
                           "(reason code %d). QORV can not continue.",
                           reason));
}

int CheckRequest(const FileNameRequest* q) {
  if (q == nullptr) return 2;
  if (q->prefixLayout == 2 && q->prefixCounts.empty()) return 4;
  if (q->composeName == 1 && q->baseNameText.empty()) return 5;
  if (q->singleFile == 1 && q->setCheckKind == 1) return 6;
  // The counts must not run past the entries they count.
  if (q->prefixLayout == 2 && q->prefixCount > static_cast<int>(q->prefixCounts.size())) return 7;
  if (q->memberSuffixCount > static_cast<int>(q->memberSuffixes.size())) return 7;
  return 0;
}

// One planned check: where it looks and which text set it uses.
struct PlannedCheck {
  bool list;
  int textSet; // 1 or 2
};

void PlanChecks(const FileNameRequest& q, std::vector<PlannedCheck>& plan, int& checkPlace) {
  plan.clear();
  if (q.nameList == nullptr) {
    checkPlace = 0;
    if (q.checkPlan == 2) return;
    plan.push_back({false, q.checkPlan == 1 ? 2 : 1});
    return;
  }
  if (q.checkPlan == 1) {
    plan = {{true, 1}, {false, 2}};
    checkPlace = 2;
  } else if (q.checkPlan == 2) {
    plan = {{true, 1}};
    checkPlace = 1;
  } else {
    plan = {{false, 1}, {true, 2}};
    checkPlace = 2;
  }
}

// The folder of a record as a folder text (absolute or relative as stored).
void SetFolder(CallContext& ctx, const std::string& folder, FileNameRecord* record) {
  (void)SetFileNamePart(ctx, folder, IsRelativePath(folder) == 1 ? kNamePartRelativeFolder : kNamePartFolder,
                        record, nullptr);  // a folder too long for the name shows up in the checks
}

// Where the name came from in a pass.
enum class NameSource { Proposal, NewFileLine, PickedFile, PickedSet };

class FileNameFlow {
public:
  FileNameFlow(CallContext& ctx, EventObject* screen, int* depth, FileNameRequest& q, PortSettings* player,
               int progressLevel)
      : ctx_(ctx), current_(screen), depth_(depth), q_(q), player_(player), progressLevel_(progressLevel) {}

  EventObject* Run(ResultRecord* outResult, int* outStatus);

private:
  bool SetUp();
  // One pass: it accepts the name, ends the run (status_) or leaves both for
  // the next pass.
  void Pass();
  // true when the pass goes on with the name entry or the checks.
  bool RunOverview(bool& pickedSingle);
  bool EnterName();
  void Cancel();
  void AskAboutTakenName(const PlannedCheck& check, int readOnly);
  void Accept();
  std::string ProposalText() const {
    return q_.singleFile == 1 ? proposal_.baseName + proposal_.suffix : proposal_.baseName;
  }
  std::string PurposePrefix() const {
    return IsGivenText(q_.purposeText) ? UpperCaseCopy(q_.purposeText.substr(0, 52)) + " - " : std::string();
  }
  std::string Qualifier() const {
    return IsGivenText(q_.qualifierText) ? q_.qualifierText.substr(0, 19) + " " : std::string();
  }
  // The qualifier as it stands before the kind: without a kind its blank
  // would leave two before " file".
  std::string QualifierBeforeKind() const {
    std::string qualifier = Qualifier();
    if (q_.kindText.empty() && !qualifier.empty()) qualifier.pop_back();
    return qualifier;
  }
  std::string Title() const;
  EventObject* PushNote() {
    shown_ = true;
    return PushEventObject(ctx_, current_, depth_, kPromptScreenType);
  }
  void PopNote(EventObject* note) { current_ = PopEventObject(ctx_, note, depth_); }
  void ShowWarning(EventObject* note, bool& escaped);
  void Fail(const ResultRecord& r, bool alreadyShown) {
    result_ = r;
    status_ = 2;
    failureShown_ = alreadyShown;
  }

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  FileNameRequest& q_;
  PortSettings* player_;
  int progressLevel_;

  int status_ = 1;
  ResultRecord result_ = InitResultRecord();
  bool failureShown_ = false;
  bool shown_ = false;
  bool firstPass_ = true;
  bool folderChanged_ = false;
  bool folderChangedThisPass_ = false;
  bool existing_ = false;
  bool always_ = false;
  bool accepted_ = false;
  bool newFileEnd_ = false;
  NameSource source_ = NameSource::Proposal;

  std::vector<PlannedCheck> plan_;
  int checkPlace_ = 0;
  FileNameRecord proposal_;       // the proposal in force
  FileNameRecord composedSetUp_;  // the proposal as composed in the set-up
  int maxLength_ = 0;
  std::string proposedBase_;
  std::string proposedExtension_;
  std::string folder_;            // the folder of the proposal in force
  std::string entered_;           // the name the pass works with
  FileNameRecord picked_;         // an existing file picked in the overview
  bool pickedValid_ = false;
  bool selectedText_ = false;     // the entry says "Selected" instead of "Suggested"
};

std::string FileNameFlow::Title() const {
  const std::string qualifier = UpperCaseCopy(QualifierBeforeKind());
  const std::string kind = UpperCaseCopy(q_.kindText);
  if (q_.titleKind == 1) return Format("DEFINE %s%s FILE NAME", qualifier.c_str(), kind.c_str());
  if (q_.titleKind == 2 && IsGivenText(q_.title)) return q_.title;
  return Format("CREATE %s%s FILE", qualifier.c_str(), kind.c_str());
}

bool FileNameFlow::SetUp() {
  FileNameRequest work = q_;
  if (q_.composeName == 1 || q_.uniqueName == 1) {
    SetFolder(ctx_, q_.useFolderText == 1 ? q_.folderText : GetTypeFolder(ctx_, q_.folderImageType), &work.proposal);
    work.proposal.location.imageType = q_.imageType;
  }
  PlanChecks(q_, plan_, checkPlace_);
  ResultRecord r = ProposeFileName(ctx_, work, 1, "", checkPlace_, &proposal_, &composedSetUp_, &maxLength_);
  if (!r.ok()) {
    Fail(r, false);
    return false;
  }
  proposal_.location.imageType = work.proposal.location.imageType;
  proposedBase_ = proposal_.baseName;
  proposedExtension_ = UpperCaseCopy(proposal_.extension);
  folder_ = proposal_.folder;
  return true;
}

void FileNameFlow::ShowWarning(EventObject* note, bool& escaped) {
  const std::string prefix = PurposePrefix();
  ShowLabelledWarningPromptTitled(ctx_, note, "Cancel", prefix + "WARNING");
  escaped = note->key == 'Z';
}

bool FileNameFlow::RunOverview(bool& pickedSingle) {
  pickedSingle = false;
  OverviewRequest o;
  SetupFileChoiceRequest(ctx_, q_.imageType, &o);
  // The files of the asked type and folder on a list of their own: the
  // caller's overview, rescanned in place, would show its own type instead.
  o.refreshInPlace = 0;
  o.partitionType = q_.partitionType;
  o.partitionScanOn = q_.partitionScanOn;
  o.partitionProfile = q_.partitionProfile;
  o.askProfile = q_.askProfile;
  o.partitionMode = q_.partitionMode;
  o.partitionKeys = q_.partitionKeys;
  o.partitionNumber = q_.partitionNumber;
  o.memberImageType = q_.memberImageType;
  o.imageType = q_.imageType;
  o.samplerType = q_.samplerType;
  o.title = Title();
  o.purposeText = IsGivenText(q_.purposeText) ? q_.purposeText : "-";
  o.qualifierText = IsGivenText(q_.qualifierText) ? q_.qualifierText : "-";
  o.newFileText = q_.newFileText;
  o.offerChangeFolder = q_.offerChangeFolder;
  o.offerNewFile = q_.offerNewFile;
  o.selectionKind = q_.selectionKind;
  o.preselect = q_.preselect;
  o.preselectLocation = q_.preselectLocation;
  o.preselectOs = q_.preselectOs;
  o.preselectWav = q_.preselectWav;
  o.confirmCancel = q_.confirmCancel;
  o.cancelQuestion = q_.cancelQuestion;
  o.invalidFileWarnings = q_.invalidFileWarnings;
  o.unavailableFolderWarnings = q_.unavailableFolderWarnings;
  o.listFiles = q_.listExistingFiles;
  o.inconsistentSizeWarnings = q_.inconsistentSizeWarnings;
  o.viewOverride = q_.viewOverride;
  o.sortKeyOverride = q_.sortKeyOverride;
  o.sortDirectionOverride = q_.sortDirectionOverride;
  o.rememberView = q_.rememberView;
  o.checkFolderOnAccept = q_.checkFolderOnAccept;
  o.checkFileOnAccept = q_.singleFile == 1 ? q_.checkFileOnAccept : 0;
  o.folder = folder_;
  o.showList = 1;
  o.readContents = 1;
  o.readItemCatalogue = 0;
  o.updateFolderPrefs = 0;
  o.emptyPolicy = 1;

  shown_ = true;
  int status = 1;
  ResultRecord r = InitResultRecord();
  EventObject* below = current_;
  EventObject* after =
      RunOverviewScreen(ctx_, current_, depth_, &o, player_, 0, {.progressLevel = progressLevel_}, &r, &status);
  if (status == 0) {
    current_ = after;
    Cancel();
    return false;
  }
  if (status != 1) {
    current_ = after;
    Fail(r, true);
    return false;
  }
  // The overview's screen goes once its choice is read.
  if (after != below) current_ = PopEventObject(ctx_, after, depth_);
  if (o.folderChanged == 1) {
    folder_ = o.resultFolder;
    SetFolder(ctx_, folder_, &proposal_);
    folderChanged_ = true;
    folderChangedThisPass_ = true;
  }
  if (o.newFileChosen == 1) {
    if (q_.newFileEndsScreen == 1) {
      newFileEnd_ = true;
      accepted_ = true;
      return false;
    }
    source_ = NameSource::NewFileLine;
    FileNameRecord composed;
    r = ProposeFileName(ctx_, q_, 2, folder_, checkPlace_, &proposal_, &composed, &maxLength_);
    if (!r.ok()) {
      Fail(r, false);
      return false;
    }
    selectedText_ = false;
    return true;
  }
  if (!o.chosenFile) return true;
  picked_ = *o.chosenFile;
  pickedValid_ = true;
  if (q_.singleFile == 1) {
    source_ = NameSource::PickedFile;
    entered_ = picked_.baseName + picked_.suffix;
    proposal_.extension = picked_.extension;
    proposal_.location.addressScheme = picked_.location.addressScheme;
    proposal_.location.status = picked_.location.status;
    pickedSingle = true;
  } else {
    source_ = NameSource::PickedSet;
    FileNameRecord fitted = picked_;
    fitted.baseName = FitBaseNameToReserve(ctx_, 0, picked_, "", "", q_.prefixLayout, q_.separatorStyle,
                                           q_.prefixCount, q_.prefixLayout == 2 ? &q_.prefixCounts : nullptr);
    proposal_.baseName = fitted.baseName;
    ComposeFileRecordNames(ctx_, &proposal_);
    selectedText_ = true;
  }
  return true;
}

bool FileNameFlow::EnterName() {
  shown_ = true;
  EventObject* entry = PushEventObject(ctx_, current_, depth_, kNameEntryScreenType);
  int n = 1;
  for (const std::string* line : {&q_.introLine1, &q_.introLine2, &q_.introLine3, &q_.introLine4})
    if (!line->empty()) SetScreenLine(*entry, n++, *line);
  if (q_.blankAfterIntro == 1) SetScreenLine(*entry, n++, " ");
  SetScreenLine(*entry, n++,
                Format(q_.singleFile == 1 ? "Please specify a %s for the %s%s file."
                                          : "Please specify a %s for the %s%s file(s).",
                       q_.nounText.c_str(), QualifierBeforeKind().c_str(), q_.kindText.c_str()));
  SetScreenLine(*entry, n++, Format(selectedText_ ? "Selected %s is:" : "Suggested %s is:", q_.nounText.c_str()));
  const std::string text = ProposalText();
  int used = 0;
  for (int line = 1; line <= 9; ++line) {
    std::string textLine;
    GetWrappedTextLine(ctx_, line, 9, 75, 1, 1, text, textLine, &used);
    SetScreenLine(*entry, n++, textLine);
    if (line >= used) break;
  }
  const std::string typed = EnterText(ctx_, entry, Title(), text, "name", maxLength_, kFileNameCharClass, 1);
  const bool escaped = entry->key == 'Z';
  current_ = PopEventObject(ctx_, entry, depth_);
  if (escaped) {
    Cancel();
    return false;
  }
  entered_ = MakeSafeFileName(ctx_, 0, typed);
  return true;
}

void FileNameFlow::Cancel() {
  if (q_.confirmCancel != 1) {
    status_ = 0;
    return;
  }
  EventObject* note = PushNote();
  SetScreenLine(*note, 1, q_.cancelQuestion);
  SetScreenLine(*note, 2, "Press [Y]es to cancel or any other key to continue.");
  const std::string prefix = PurposePrefix();
  if (prefix.empty()) ConfirmYesNo(ctx_, note);
  else AskYesNo(ctx_, note, prefix + "PLEASE CONFIRM");
  const bool yes = note->key == 'D';
  PopNote(note);
  if (yes) status_ = 0;
}

void FileNameFlow::AskAboutTakenName(const PlannedCheck& check, int readOnly) {
  const AddressScheme& scheme = proposal_.location.addressScheme;
  const bool partition = IsNumberedPartition(scheme);
  PartitionTypeInfo typeInfo;
  if (partition) {
    ResultRecord r = DescribePartitionType(scheme.profile.partitionType, typeInfo);
    if (!r.ok()) {
      Fail(r, false);
      return;
    }
  }
  const bool single = q_.singleFile == 1;
  const bool set1 = check.textSet == 1;
  const std::string& takenText = set1 ? q_.takenText1 : q_.takenText2;
  const std::string& overwriteText = set1 ? q_.overwriteText1 : q_.overwriteText2;
  const int askOverwrite = set1 ? q_.askOverwrite1 : q_.askOverwrite2;

  std::string object;
  if (IsGenericImageExtension(ctx_, proposal_.extension) == 1)
    object = single ? Format("%s .%s file", GetIndefiniteArticle(ctx_, proposal_.extension, 0).c_str(),
                             UpperCaseCopy(proposal_.extension).c_str())
                    : Format(".%s files", UpperCaseCopy(proposal_.extension).c_str());
  else
    object = single ? Format("%s %s file", GetIndefiniteArticle(ctx_, q_.kindText, 0).c_str(), q_.kindText.c_str())
                    : Format("%s files", q_.kindText.c_str());

  EventObject* note = PushNote();
  int n = 1;
  if (!takenText.empty())
    SetScreenLine(*note, n++, takenText);
  else if (check.list)
    SetScreenLine(*note, n++, Format("You already specified %s with %s", object.c_str(), q_.nounText.c_str()));
  else
    SetScreenLine(*note, n++,
                  Format(single ? "There is already %s with %s" : "There are already %s with %s", object.c_str(),
                         q_.nounText.c_str()));
  std::string name = single ? entered_ + "." + proposal_.extension : entered_;
  if (partition) {
    PartitionEntry entry;
    std::uint32_t index = 0;
    (void)GetPartitionEntryByNumber(ctx_, scheme.profile, scheme.partitionNumber, &entry, &index);
    name = Format("%s[#%d]", name.c_str(), PickByIdKind(ctx_, 0, 0, scheme.profile.partitionType, entry));
  }
  int used = 0;
  for (int line = 1; line <= 9; ++line) {
    std::string textLine;
    GetWrappedTextLine(ctx_, line, 9, 75, 1, 1, name, textLine, &used);
    SetScreenLine(*note, n++, textLine);
    if (line >= used) break;
  }

  const std::string prefix = PurposePrefix();
  bool accept = false;
  bool escaped = false;
  // A yes replaces files: only a key pressed for this question says it.
  if (askOverwrite == 1) plat::DiscardTypedAheadKeys();
  if (askOverwrite == 1 && readOnly != 0) {
    SetScreenLine(*note, n++,
                  single ? "This file is read-only and can not be overwritten."
                         : "One or more of these files are read-only and can not be overwritten.");
    SetScreenLine(*note, n++, Format("You have to specify another %s...", q_.nounText.c_str()));
    ShowWarning(note, escaped);
  } else if (askOverwrite == 1 && q_.overwriteSilently == 1) {
    accept = true;
  } else if (askOverwrite == 1) {
    SetScreenLine(*note, n++,
                  !overwriteText.empty() ? overwriteText
                  : single               ? "Do you want QORV to overwrite the existing file ?"
                                         : "Do you want QORV to overwrite the existing file(s) ?");
    if (q_.offerAlways == 1) {
      SetScreenLine(*note, n++, "Press [A] to always overwrite and never ask again, press [Y]es to overwrite");
      SetScreenLine(*note, n++, "this time only, or press any other key to specify another name.");
      if (prefix.empty()) ConfirmWithAlways(ctx_, note);
      else ConfirmWithAlwaysTitled(ctx_, note, prefix + "PLEASE CONFIRM");
    } else {
      SetScreenLine(*note, n++, "Press [Y]es to overwrite or any other key to specify another name.");
      if (prefix.empty()) ConfirmYesNo(ctx_, note);
      else AskYesNo(ctx_, note, prefix + "PLEASE CONFIRM");
    }
    accept = note->key == 'D' || note->key == 'A';
    if (note->key == 'A') always_ = true;
  } else {
    if (!overwriteText.empty()) SetScreenLine(*note, n++, overwriteText);
    SetScreenLine(*note, n++, Format("You have to specify another %s...", q_.nounText.c_str()));
    ShowWarning(note, escaped);
  }
  PopNote(note);
  if (accept) {
    existing_ = true;
    accepted_ = true;
  } else if (escaped) {
    Cancel();
  }
}

void FileNameFlow::Pass() {
  folderChangedThisPass_ = false;
  source_ = NameSource::Proposal;
  pickedValid_ = false;
  selectedText_ = false;
  existing_ = false;
  bool pickedSingle = false;
  const bool skip = firstPass_ && q_.skipFirstEntry == 1;
  firstPass_ = false;
  if (skip) {
    entered_ = MakeSafeFileName(ctx_, 0, proposal_.baseName);
  } else {
    if (q_.showOverview == 1 && !RunOverview(pickedSingle)) return;
    if (!pickedSingle && !EnterName()) return;
  }

  if (!folderChangedThisPass_ &&
      (q_.checkFileOnAccept == 1 || q_.checkListOnAccept == 1 || q_.checkFolderOnAccept == 1)) {
    int unusable = 0, status = 1;
    current_ = CheckFolderUsable(ctx_, current_, depth_, q_.imageType, 1, folder_,
                                 q_.purposeText.c_str(), q_.qualifierText.c_str(), &unusable, &status);
    if (status != 1) {
      status_ = 2;
      failureShown_ = true;
      return;
    }
    if (unusable == 1) {
      shown_ = true;
      return;
    }
  }

  if (q_.acceptProposalUnchecked == 1 && UpperCaseCopy(entered_) == UpperCaseCopy(ProposalText()) &&
      IsSameAddressScheme(ctx_, proposal_.location.addressScheme, composedSetUp_.location.addressScheme) == 1) {
    accepted_ = true;
    return;
  }

  const std::string folder = folder_;
  const AddressScheme& scheme = proposal_.location.addressScheme;
  for (const PlannedCheck& check : plan_) {
    int free = 1, readOnly = 0;
    ResultRecord r = InitResultRecord();
    const int checkWhere = check.list ? 1 : 0;
    if (q_.singleFile == 1) {
      if (!check.list) {
        if (IsNumberedPartition(scheme)) free = 0;  // a partition of an image is always there
        else
          r = IsFileNameFree(ctx_, q_.checkFileOnAccept, folder.c_str(), entered_, proposal_.extension,
                             q_.extensionVariant, &free, &readOnly);
      } else {
        r = IsFileNameFreeInList(ctx_, q_.checkListOnAccept, q_.nameList, folder.c_str(), entered_,
                                 proposal_.extension, scheme.partitioned == kMarkerYes ? &scheme : nullptr,
                                 q_.extensionVariant, &free, &readOnly);
      }
    } else if (q_.setCheckKind == 0) {
      r = IsFilePrefixFree(ctx_, {.checkWhere = checkWhere, .folderMode = q_.checkFileOnAccept,
                           .listMode = q_.checkListOnAccept, .setLayout = q_.prefixLayout,
                           .separatorStyle = q_.separatorStyle, .memberCount = q_.prefixCount,
                           .subMemberCounts = q_.prefixLayout == 2 ? &q_.prefixCounts : nullptr,
                           .includePlain = q_.includePlainName, .list = q_.nameList, .folder = folder.c_str(),
                           .prefix = entered_, .extension = proposal_.extension, .related = q_.extensionVariant}, &free,
                           &readOnly);
    } else {
      r = AreFileSetNamesFree(ctx_,
                              {.checkWhere = checkWhere, .folderMode = q_.checkFileOnAccept,
                               .listMode = q_.checkListOnAccept, .memberCount = q_.memberSuffixCount,
                               .memberSuffixes = &q_.memberSuffixes, .prefix = entered_, .folder = folder.c_str(),
                               .extension = proposal_.extension, .list = q_.nameList,
                               .related = q_.extensionVariant},
                              &free, &readOnly);
    }
    if (!r.ok()) {
      shown_ = true;
      current_ = ShowResultScreen(ctx_, r, current_, 0, depth_);
      return;
    }
    if (free == 0) {
      AskAboutTakenName(check, readOnly);
      return;
    }
  }
  accepted_ = true;
}

void FileNameFlow::Accept() {
  FileNameRecord result;
  if (source_ == NameSource::PickedFile && q_.takeChosenRecord == 1 && pickedValid_) {
    result = picked_;
  } else {
    result = proposal_;
    result.baseName = entered_;
    result.location.status = source_ == NameSource::PickedFile && pickedValid_ ? picked_.location.status : 1;
    if (q_.singleFile == 1) result.suffix.clear();
    const std::string extension = result.extension;
    ResultRecord r = SetFileNamePart(ctx_, extension, kNamePartExtension, &result, nullptr);
    if (!r.ok()) {
      Fail(MakeResult(2271, 'E',
                      Format("It's not possible to use file extension %s with base file name %s", extension.c_str(),
                             entered_.c_str())),
           false);
      return;
    }
    ComposeFileRecordNames(ctx_, &result);
  }
  // The same file is the same place: status and image type do not count.
  if (CompareLocations(ctx_, result.location, composedSetUp_.location, 0, 0, 1) != 1) {
    q_.differsFromProposal = 1;
    q_.suffixDropped = q_.singleFile == 1 && !composedSetUp_.suffix.empty() ? 1 : 0;
    q_.folderChanged = folderChanged_ ? 1 : 0;
    q_.baseNameChanged = UpperCaseCopy(result.baseName) != UpperCaseCopy(proposedBase_) ? 1 : 0;
    q_.extensionChanged = UpperCaseCopy(result.extension) != proposedExtension_ ? 1 : 0;
    if (q_.updateFolderPrefs == 1 && (folderChanged_ || IsPartitionedImageFile(q_.imageType))) {
      const std::string folder =
          IsRelativePath(result.folder) == 1 ? MakeProgramFolderPath(ctx_, result.folder) : result.folder;
      SetTypeFolder(ctx_, q_.imageType, 1, folder.c_str());
      if (IsPartitionedImageFile(q_.imageType) && folderChanged_ &&
          q_.memberImageType != kImageTypeNotChosen)
        SetTypeFolder(ctx_, q_.memberImageType, 1, folder.c_str());
    }
  }
  q_.result = result;
  q_.newName = source_ == NameSource::PickedFile ? 0 : 1;
  q_.alwaysOverwrite = always_ ? 1 : 0;
  q_.existingFile = existing_ ? 1 : 0;
}

EventObject* FileNameFlow::Run(ResultRecord* outResult, int* outStatus) {
  if (SetUp()) {
    while (status_ == 1 && !accepted_) Pass();
    if (status_ == 1 && accepted_) {
      if (newFileEnd_) q_.newName = 1;
      else Accept();
    }
  }
  if (status_ == 2 && !failureShown_) {
    shown_ = true;
    current_ = ShowResultScreen(ctx_, result_, current_, 0, depth_);
  }
  if (outResult != nullptr) *outResult = result_;
  if (outStatus != nullptr) *outStatus = status_;
  q_.screenShown = shown_ ? 1 : 0;
  return current_;
}

} // namespace

EventObject* RunFileNameScreen(CallContext& ctx, EventObject* screen, int* depth, FileNameRequest* request,
                               PortSettings* playerContext, const ProgressPart& progress, ResultRecord* outResult,
                               int* outStatus) {
  if (const int reason = CheckRequest(request); reason != 0) {
    const ResultRecord r = Inconsistent(reason);
    if (outResult != nullptr) *outResult = r;
    if (outStatus != nullptr) *outStatus = 2;
    return ShowResultScreen(ctx, r, screen, 0, depth);
  }
  FileNameFlow flow(ctx, screen, depth, *request, playerContext, progress.progressLevel);
  return flow.Run(outResult, outStatus);
}

} // namespace qorv
