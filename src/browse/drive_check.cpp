/*
 * Probes a drive, judges it and its disk against a request, and asks the user for another disk or
 * drive until the check passes, is left or fails. CheckDriveAndDisk runs one DriveCheckRun, which
 * first collects the names and facts of the request and then makes attempts. In an attempt the
 * probe and the disk information fill the DriveInfo, and the two Decide functions turn it into a
 * verdict number, where 0 means no objection. DescribeVerdict words the other numbers for the
 * prompt, whose answer leads to a new attempt or ends the run. Request and results share the
 * caller's DriveState, so its request fields must be set after InitDriveState and before the
 * check.
 */
#include "browse/drive_check.h"

#include <algorithm>
#include <cctype>

#include "base/format.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/folder_scan.h"
#include "filesys/drive_probe.h"
#include "filesys/disk_information.h"
#include "media/location_text.h"
#include "media/partition.h"
#include "prefs/partition_prefs.h"
#include "prefs/pref_records.h"
#include "prefs/working_folders.h"
#include "platform/keyboard.h"
#include "records/partition_records.h"
#include "screen/event_object.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

constexpr int kObjectFloppy = 3;
constexpr int kObjectHardDisk = 4;

// The facts a verdict reads, by their meaning (the drive information keeps
// them under the names of the probe and of the disk information).
int SupportState(const DriveInfo& d) { return d.probeStatus; }
// In several of these facts -2 means not determined. The Decide functions turn such a value into a
// bit of the reason code instead of treating it as a yes or no.
int DriverState(const DriveInfo& d) { return d.samplerMediaState; }
int DriveReadOnly(const DriveInfo& d) { return d.optical; }
// 1 is a sampler's own format, 0 another format that was recognized, 2 an unknown format and -2
// undetermined, as the texts of verdicts 11, 12, 13 and 20 show.
int FormatClass(const DriveInfo& d) { return d.volumeState; }
int DiskReadOnly(const DriveInfo& d) { return d.writeProtected; }
int InUseState(const DriveInfo& d) { return d.accessMode; }
int DiskState(const DriveInfo& d) { return d.diskStatus; }
int ContentState(const DriveInfo& d) { return d.diskClass; }
const std::string& FormatName(const DriveInfo& d) { return d.fileSystemName; }

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// kDrive and kNotice end the run once the prompt was shown. kInsert and kAccept wait for an answer
// that can start another attempt.
enum class PromptKind { kNone, kDrive, kNotice, kInsert, kAccept };

// Verdicts on the disk itself. 2 to 8 and 26 concern the drive, its driver or the partition type,
// so swapping the disk would not cure them. ChoosePromptKind relies on this numbering, so a new
// verdict has to fit the ranges.
bool IsDiskVerdict(int verdict) { return verdict >= 9 && verdict <= 25; }

} // namespace

// The caller owns the returned record and gives it back to FreeDriveState.
DriveState* NewDriveState(CallContext& ctx) {
  auto s = std::make_unique<DriveState>();
  InitDriveState(ctx, s.get());
  return s.release();
}

// Resets the whole record, so anything a caller set before is lost. The two preferences are read
// at this moment and stored as 0 or 1; a later change of the preferences does not reach an
// existing record. A null record is ignored.
void InitDriveState(CallContext& ctx, DriveState* s) {
  if (s == nullptr) return;
  *s = DriveState();
  s->rememberDrive = Prefs().UpdateLocationPrefs != 0 ? 1 : 0;
  // The size-warning preference: a disk smaller than its formatted size is
  // passed with a warning unless warnings are off.
  s->tolerateDiskError = Prefs().InconsistentSizeWarnings != 0 ? 1 : 0;
  InitAddressScheme(ctx, &s->addressScheme);
  InitAddressScheme(ctx, &s->excludedScheme);
  InitDriveInfo(ctx, 0, &s->driveInfo);
}

// Null gives null; otherwise the caller owns the copy through the returned pointer.
std::unique_ptr<DriveState> CopyDriveState(CallContext&, const DriveState* s) {
  return s != nullptr ? std::make_unique<DriveState>(*s) : nullptr;
}

// Takes ownership and deletes the record when the local pointer goes out of scope; null is
// accepted.
void FreeDriveState(CallContext&, DriveState* s) { std::unique_ptr<DriveState> released(s); }

// Judges the drive without looking at the disk. The tests run in a fixed order and the first that
// applies wins, so a drive that is both undetermined and of the wrong kind reports 3, not 4 or 5.
// The reason is set to 0 at the start and gets a value just for verdict 3; a null reason pointer
// is allowed.
int DecideDriveVerdict(CallContext&, const DriveCheckRequest& q, const DriveInfo& d, int driveOnly, int* reason) {
  if (reason != nullptr) *reason = 0;
  const int support = SupportState(d);
  if (support == 2) return 2;
  if (support == 0) {
    // Each undetermined fact sets its own bit, so one code names several causes. A drive whose bus
    // type is -2 and whose vendor state is 0 gives 0x40 + 0x80, shown to the user as "Reasoncode
    // is C0."
    int bits = 0;
    const char letter = UpperCaseChar(d.letter);
    if (letter < 'A' || letter > 'Z') bits |= 0x1;
    if (d.driveType == -2) bits |= 0x2;
    if (d.driveKind == -2) bits |= 0x4;
    if (d.removable == -2) bits |= 0x8;
    if (d.mediaPresent == -2) bits |= 0x10;
    if (DriveReadOnly(d) == -2) bits |= 0x20;
    if (d.busType == -2) bits |= 0x40;
    if (d.vendorState == 0) bits |= 0x80;
    if (d.productState == 0) bits |= 0x100;
    // The driver state counts as a cause just when the caller says that the drive alone is being
    // judged; otherwise the bit stays clear.
    if (driveOnly == 1 && DriverState(d) == -2) bits |= 0x200;
    if (reason != nullptr) *reason = bits;
    return 3;
  }
  // A drive kind of 0 passes this test and the next, so such a drive is accepted for floppies and
  // for hard disks. Kind 2 is refused for a hard disk, and a kind other than 0 or 2 for a floppy.
  if (q.objectKind == kObjectFloppy && d.driveKind != 0 && d.driveKind != 2) return 4;
  if (q.objectKind == kObjectHardDisk && d.driveKind == 2) return 5;
  if (q.writeAccess == 1 && DriveReadOnly(d) == 1) return 6;
  if (q.objectKind == kObjectFloppy && DriverState(d) == 2) return 7;
  if (q.objectKind == kObjectFloppy && DriverState(d) == 0) return 8;
  return 0;
}

// Judges the disk after the drive has passed and GetDiskInformation has filled the same record.
// The order of the tests is the priority of the messages: no disk, then undetermined facts, then
// write protection, then format and content. Moving a test changes which cause the user is told.
int DecideDiskVerdict(CallContext& ctx, const DriveCheckRequest& q, const DriveInfo& d, int* reason) {
  if (reason != nullptr) *reason = 0;
  auto say = [&](int verdict, int why) {
    if (reason != nullptr) *reason = why;
    return verdict;
  };
  if (DiskState(d) == 2 || d.mediaPresent == 0) return 9;
  const int formatClass = FormatClass(d);
  const bool driveType = q.objectKind == kObjectFloppy || q.objectKind == kObjectHardDisk;
  // For an object that is neither a floppy nor a hard disk, an unknown format is already the
  // answer. It comes before the reason bits so that the user gets the plain message instead of a
  // code.
  if (!driveType && formatClass == 2) return 20;
  // Collects undetermined facts as in the drive check. With a format class of -2, a disk state of
  // 0 and the rest known, the bits are 0x2 + 0x8, shown as reason code A.
  int bits = 0;
  if (d.diskInfoDone == 0) bits |= 0x1;
  if (formatClass == -2) bits |= 0x2;
  if (DiskReadOnly(d) == -2) bits |= 0x4;
  if (DiskState(d) != 1 && (formatClass == 0 || formatClass == -2)) bits |= 0x8;
  if (formatClass == 1 && ContentState(d) == -2) bits |= 0x10;
  if (InUseState(d) == -2) bits |= 0x20;
  if (bits != 0) return say(10, bits);
  if (q.writeAccess == 1 && DiskReadOnly(d) == 1) return 15;
  // Asked again although the drive check had the same tests, because GetDiskInformation was handed
  // the record in between and may have settled the driver state.
  if (q.objectKind == kObjectFloppy && DriverState(d) == 2) return 7;
  if (q.objectKind == kObjectFloppy && DriverState(d) == 0) return 8;
  const int expected = q.expectedContent;
  // An expected content of 2 counts for floppies alone, 3 and 4 for any object kind. Other values
  // leave the content unjudged, and the format tests inside the hasExpected blocks are skipped
  // with it.
  const bool hasExpected = (expected == 2 && q.objectKind == kObjectFloppy) || expected == 3 || expected == 4;
  const bool rawOnly = GetDiskAccessMode(ctx, d, 1) == 2;
  if (hasExpected) {
    if (formatClass == 0) return 11;
    if (formatClass == 2) {
      if (rawOnly) return Contains(q.relatedTypes, 55) ? 25 : say(14, d.samplerDiskState);
      return 12;
    }
  }
  // A sampler's own format can not hold ordinary files, so an object that is neither a floppy nor
  // a hard disk is refused here.
  if (!driveType && formatClass == 1) return 13;
  if (hasExpected) {
    const int found = d.foundImageType;
    // relatedTypes holds the requested type and, for floppies and hard disks, the types that share
    // its working folder, so a disk of a related type passes this test.
    if (!Contains(q.relatedTypes, found)) {
      if (q.objectKind == kObjectFloppy && expected == 2 && formatClass == 1 && q.allowRelatedType == 1 &&
          IsMatchingFloppyType(ctx, q.imageType, found) == 1)
        return 24;
      // Only a found type from 0 to 58 is used as an index into typeStates. Any other value, a
      // negative one included, takes the general disk state as the reason, which keeps the index
      // inside that range.
      const int why = found >= 0 && found < 59 ? d.typeStates[static_cast<std::size_t>(found)] : d.samplerDiskState;
      return say(14, why);
    }
    if (rawOnly) return 25;
    const int content = ContentState(d);
    // The content grows with its number up to 5. Expected 2 accepts 2 to 5, expected 3 accepts 3
    // and 4, expected 4 accepts 4 alone.
    if (expected == 2 && (content < 2 || content > 5)) return 16;
    // Must come before the two tests below: a content of 5 would otherwise be reported as an
    // invalid filesystem or bank instead of a formatted size that is too large.
    if ((expected == 3 || expected == 4) && content == 5) return 23;
    if (expected == 3 && content != 3 && content != 4) {
      // Tells an unformatted floppy from an invalid filesystem. With expected 3 and content 2, a
      // floppy whose found sampler type is 6 gives 17, one of type 5 gives 18, and a hard disk
      // gives 18 for any type.
      const int s = d.foundSamplerType;
      return q.objectKind == kObjectFloppy && (s == 0 || s == 1 || s == 2 || s == 3 || s == 4 || s == 6) ? 17 : 18;
    }
    if (expected == 4 && content != 4) return 19;
    // A disk with the expected content is passed here, so the in-use tests below apply to requests
    // without an expected content.
    return 0;
  }
  // The check level sets how strict the test is: level 1 refuses state 1, level 2 refuses states 1
  // and 2. With state 2, level 1 passes and level 2 gives verdict 22.
  if (q.inUseCheck == 1 && InUseState(d) == 1) return 21;
  if (q.inUseCheck == 2 && (InUseState(d) == 1 || InUseState(d) == 2)) return 22;
  return 0;
}

// Turns a verdict of the Decide functions, or the 26 of JudgeDrive, into message lines. Verdict 0
// and unknown numbers give no lines, so a prompt for verdict 0 consists of the request to insert a
// disk. The labels come in the singular and the formats add the plural s themselves.
std::vector<std::string> DescribeVerdict(int verdict, int reason, const DriveInfo& d, const VerdictWords& w) {
  const std::string driveWords = "drive " + w.driveName;
  const std::string drv = UpperCaseFirst(driveWords);
  const std::string labelPair = w.labelArticle + " " + w.label;
  const std::string& label = w.label;
  const std::string& samplerName = w.samplerName;
  std::vector<std::string> lines;
  switch (verdict) {
  case 2: lines = {Format("%s is not available or can not be found.", drv.c_str())}; break;
  case 3: lines = {Format("%s is not supported by QORV. Reasoncode is %X.", drv.c_str(), reason)}; break;
  case 4: lines = {Format("%s is not a Floppy Drive.", drv.c_str())}; break;
  case 5:
    lines = {Format("%s is a Floppy Drive.", drv.c_str()), Format("Floppy Drives can't contain %ss.", label.c_str())};
    break;
  case 6: lines = {Format("%s is read only while write access is required.", drv.c_str())}; break;
  case 7:
    lines = {Format("%s is a %s Drive. %s Drives are not supported", drv.c_str(), d.busText.c_str(), d.busText.c_str()),
             Format("for accessing %ss.", label.c_str())};
    break;
  case 8:
    lines = {Format("A specific %s driver must be installed", d.driverText.c_str()),
             Format("in order to access %ss in %s.", label.c_str(), driveWords.c_str()),
             "Please install this driver first.",
             // Here the drive map stands in for the driver.
             Format("The drive map provides it: add \", driver\" to the entry of %s.", driveWords.c_str())};
    break;
  case 9: lines = {Format("There's no disk in %s or the disk is not available.", driveWords.c_str())}; break;
  case 10:
    lines = {Format("The disk in %s can not be recognized by QORV. Reasoncode is %X.", driveWords.c_str(), reason)};
    break;
  case 11:
    // A disk whose format has no name is told only that it is not the disk asked for.
    if (FormatName(d).empty())
      lines = {Format("The disk in %s is not %s.", driveWords.c_str(), labelPair.c_str())};
    else
      lines = {Format("The disk in %s is in %s format", driveWords.c_str(), FormatName(d).c_str()),
               Format("while %s is required.", labelPair.c_str())};
    break;
  case 12:
    lines = {Format("The disk in %s is in an unknown format", driveWords.c_str()),
             Format("while %s is required.", labelPair.c_str())};
    break;
  case 13:
    lines = {Format("The disk in %s has a sampler-specific %s format.", driveWords.c_str(), samplerName.c_str()),
             Format("This disk can not contain %s%ss.", w.nounPrefix.c_str(), label.c_str())};
    break;
  case 14:
    lines = {Format("The disk in %s is not %s.", driveWords.c_str(), labelPair.c_str()),
             FormatName(d).empty() ? Format("Reasoncode is %X.", reason)
                                   : Format("It's in %s format. Reasoncode is %X.", FormatName(d).c_str(), reason)};
    break;
  case 15: lines = {Format("The disk in %s is read only while write access is required.", driveWords.c_str())}; break;
  case 16: lines = {Format("The disk in %s is not supported by QORV.", driveWords.c_str())}; break;
  case 17: lines = {Format("The disk in %s is not formatted for %s.", driveWords.c_str(), samplerName.c_str())}; break;
  case 18:
    lines = {Format("The disk in %s does not contain a valid %s filesystem.", driveWords.c_str(), samplerName.c_str())};
    break;
  case 19:
    lines = {Format("The disk in %s does not contain a valid %s %s.", driveWords.c_str(), samplerName.c_str(),
                    w.objectNoun.c_str())};
    break;
  case 20: lines = {Format("The disk in %s is in an unknown format.", driveWords.c_str())}; break;
  case 21:
  case 22:
    // The second line has no full stop because ComposePromptLines continues the sentence with "or
    // insert ..." when it asks for a disk.
    lines = {Format("The disk in %s is in use by other software. Please close any program", driveWords.c_str()),
             "that may be using the disk (this can even be Windows Explorer...)"};
    break;
  case 23:
    lines = {Format("The formatted size of the %s disk in %s is too large.", samplerName.c_str(), driveWords.c_str())};
    break;
  case 24:
    lines = {Format("The disk in %s is in %s format", driveWords.c_str(), FormatName(d).c_str()),
             Format("while %s is requested.", labelPair.c_str())};
    break;
  case 25: lines = {Format("The disk in %s %s", driveWords.c_str(), w.geometry1.c_str()), w.geometry2}; break;
  case 26:
    lines = {Format("%s%s is %s %s %s, which is not supported by %s.", drv.c_str(), w.partitionMarker.c_str(),
                    w.partitionArticle.c_str(), w.partitionName.c_str(), w.partitionWord.c_str(), samplerName.c_str())};
    break;
  default: break;
  }
  return lines;
}

namespace {

// Only kAgain keeps the loop in RunAttempts going; the other three end it, with st_ telling how
// the run went.
enum class AttemptEnd { kAgain, kAccepted, kLeft, kFailed };

// One check of a drive and its disk: the names its prompts use, then
// attempts until one passes, the user leaves, or a failure ends it.
class DriveCheckRun {
public:
  // The state is dereferenced at once and must not be null. The object keeps a reference to it, so
  // the results land directly in the caller's record. An object serves one Run, since its
  // counters, related types and flags are not reset.
  DriveCheckRun(CallContext& ctx, int* depth, DriveState* state, int progressLevelBase)
      : ctx_(ctx), depth_(depth), s_(*state), level_(progressLevelBase + 1) {}

  // The result fields are cleared before anything can fail, so a failed preparation leaves
  // driveAccepted at 0. The checked drive is taken over before acceptance is judged, and Finish
  // runs on each path to show failures and fill the outputs.
  EventObject* Run(EventObject* current, ResultRecord* result, int* shown, int* status) {
    current_ = current;
    ClearResults();
    if (Prepare()) {
      RunAttempts();
      if (accepted_ && st_ == 1) TakeCheckedDrive();
      JudgeAcceptance();
    }
    return Finish(result, shown, status);
  }

private:
  void ClearResults() {
    s_.driveAccepted = 0;
    s_.diskConfirmed = 0;
    s_.changeRequested = 0;
    s_.detectedImageType = kImageTypeNone;
    InitDriveInfo(ctx_, 0, &s_.driveInfo);
  }

  // Records the failure and returns false, so that a step can end with "return Fail(...)" and stop
  // the chain of its caller.
  bool Fail(const ResultRecord& failure) {
    r_ = failure;
    st_ = 2;
    return false;
  }

  // A failure is shown, and so is a size warning set aside during a check
  // that passed.
  EventObject* Finish(ResultRecord* result, int* shown, int* status) {
    EventObject* screen = current_;
    if (st_ == 2) {
      screen = ShowResultScreen(ctx_, r_, screen, 0, depth_);
      wasShown_ = 1;
    } else if (st_ == 1 && !setAside_.ok()) {
      screen = ShowResultScreen(ctx_, setAside_, screen, 0, depth_);
      wasShown_ = 1;
    }
    // The caller gets a record just for a failure. A size warning that was shown after a passed
    // check is not handed back as a result.
    if (result != nullptr) *result = st_ == 2 ? r_ : InitResultRecord();
    // wasShown_ is also set by the prompts, so it can be 1 after a passed check without a warning.
    if (shown != nullptr) *shown = wasShown_;
    if (status != nullptr) *status = st_;
    // Unless the check passed, the key is cleared so that a key left on the returned screen is not
    // taken as an answer by the caller.
    if (st_ != 1 && screen != nullptr) screen->key = 0;
    return screen;
  }

  bool Prepare() {
    // Checked first, before any type fact is read or the drive is touched: the user may be asked
    // to swap the disk, which must not happen under an open catalogue.
    if (s_.openCatalogue != nullptr && s_.openCatalogue->open == 1)
      return Fail(MakeResult(
          1679, 'F',
          "Internal error. No disk device should be open when trying to change the disk. QORV can not continue."));
    imageType_ = s_.imageType == kImageTypeWavAlias ? kImageTypeWav : s_.imageType;
    PrepareLocation();
    // The order matters. ReadTypeFacts sets the object kind that FindRelatedTypes needs, and
    // FindRelatedTypes sets the count that NameTheTexts needs. The first step that fails skips the
    // rest, and its failure is kept for Finish.
    return ReadTypeFacts() && NameTheDrive() && FindRelatedTypes() && NameTheTexts();
  }

  // The location each attempt starts from: the image type's device on the drive.
  void PrepareLocation() {
    InitLocation(ctx_, &prepared_);
    prepared_.imageType = imageType_;
    prepared_.status = 2;
    prepared_.addressScheme = s_.addressScheme;
    // A program folder id has no device record of its own here, so type 0 is used for the device.
    InitDeviceRecord(ctx_, IsProgramFolderId(imageType_) ? ImageType{0} : imageType_, &prepared_.device);
    // Kept before the path is overwritten with that of the drive, because RunAttempt puts this
    // default back into the location it gives to the probe.
    defaultPath_ = prepared_.device.path;
    // Drive letter 'd' gives \\.\D: as the path. The cast is needed because toupper is undefined
    // for a negative char.
    prepared_.device.path = Format("\\\\.\\%c:", std::toupper(static_cast<unsigned char>(s_.driveLetter)));
    q_.imageType = imageType_;
    q_.writeAccess = s_.writeAccess;
    q_.inUseCheck = s_.inUseCheck;
    q_.expectedContent = s_.expectedContent;
    q_.allowRelatedType = s_.allowRelatedType;
  }

  bool ReadTypeFacts() {
    r_ = GetImageTypeObjectKind(ctx_, imageType_, q_.objectKind);
    if (!r_.ok()) return Fail(r_);
    ImageTypeInfo info;
    int present = 0;
    r_ = GetImageTypeInfo(ctx_, imageType_, info, present);
    if (!r_.ok()) return Fail(r_);
    // Changes the wording of verdict 19 alone, which then speaks of an operating system instead of
    // a bank.
    const bool osType = present == 1 && info.HoldsOs == 1 && info.SamplerTypeCount == 0;
    words_.objectNoun = osType ? "operating system" : "bank";
    // A type that several samplers share (the Emax floppy) is named for
    // their family: its disk may be any member's.
    familyVariant_ = present == 1 && info.SamplerTypeCount > 1 ? info.FamilyVariant : kFirstFamilyVariant;
    return true;
  }

  // The drive's name, with the words of its partition type for a partition.
  bool NameTheDrive() {
    DetailTextRecord texts;
    DescribeLocation(ctx_, prepared_, &texts);
    words_.driveName = texts.taggedDrive;
    partitioned_ = s_.addressScheme.partitioned == kMarkerYes;
    if (partitioned_) {
      const AddressScheme& scheme = s_.addressScheme;
      PartitionTypeInfo pinfo;
      r_ = GetPartitionTypeInfo(ctx_, scheme.profile.partitionType, pinfo);
      if (!r_.ok()) return Fail(r_);
      words_.partitionName = pinfo.name;
      words_.partitionWord = pinfo.entryNoun;
      words_.partitionArticle = GetIndefiniteArticle(ctx_, words_.partitionName, 0);
      // A negative partition number means that no particular partition was chosen; the marker then
      // stays empty and no entry is looked up.
      if (scheme.partitionNumber >= 0) {
        PartitionEntry entry;
        r_ = GetPartitionEntryAt(ctx_, scheme.profile, static_cast<int>(scheme.partitionIndex), &entry);
        if (!r_.ok()) return Fail(r_);
        words_.partitionMarker = Format("[#%d]", PickByIdKind(ctx_, 0, 0, scheme.profile.partitionType, entry));
      }
    }
    (void)ComposeMissingGeometryMessage(ctx_, 0, 0, &words_.geometry1, &words_.geometry2);
    return true;
  }

  // The image types that share the working folder count as the one asked for.
  bool FindRelatedTypes() {
    FolderPrefVariant shared;
    // Called with index -2 to learn how many types share the folder; the loop below then asks for
    // them one by one.
    r_ = GetFolderPrefIndex(ctx_, imageType_, -2, shared);
    relatedCount_ = shared.count;
    if (!r_.ok()) return Fail(r_);
    // The requested type goes in first, so the list is never empty. If the loop adds it again,
    // that makes no difference to Contains.
    q_.relatedTypes.push_back(imageType_);
    // For other objects the requested type stands alone. relatedCount_ is already set at this
    // point, as NameTheTexts reads it for them too.
    if (q_.objectKind != kObjectFloppy && q_.objectKind != kObjectHardDisk) return true;
    for (int i = 0; i < relatedCount_; ++i) {
      (void)GetFolderPrefIndex(ctx_, imageType_, i, shared);
      const int related = shared.relatedType;
      if (related < 0)
        return Fail(MakeResult(1674, 'F',
                               Format("Inconsistency error. Related imagetypes can not be found. Reasoncode %d/%d. "
                                      "QORV can not continue.",
                                      i, imageType_.value())));
      q_.relatedTypes.push_back(related);
    }
    return true;
  }

  bool NameTheTexts() {
    // Stays in place when no name can be found, so that a message still reads as a sentence.
    words_.samplerName = "the sampler";
    // The sampler given by the caller names the texts unless naming by image type is asked for and
    // the type has related types. In that case, and when no sampler is given, the name comes from
    // the image type.
    if (s_.samplerType != kSamplerNone && (s_.nameByImageType == 0 || relatedCount_ == 0)) {
      int ok = 0;
      GetSamplerTypeNameUpper(ctx_, s_.samplerType, 0, &words_.samplerName, &ok);
    } else {
      SamplerType samplerType = kSamplerNone;
      std::string name;
      const ResultRecord named = GetImageTypeSamplerType(ctx_, imageType_, kLongName, kAllCapitals, kKeepPunctuation,
                                                         familyVariant_, samplerType, &name);
      if (named.ok() && !name.empty()) words_.samplerName = name;
    }
    r_ = GetImageTypeLabel(ctx_, imageType_, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                           familyVariant_, words_.label);
    if (!r_.ok()) return Fail(r_);
    // Has to come before the texts are used in the formats: with the plural s added there, the
    // label ends in "files".
    if (q_.objectKind != kObjectFloppy && q_.objectKind != kObjectHardDisk) words_.label += " file";
    words_.labelArticle = GetIndefiniteArticle(ctx_, words_.label, 0);
    // Cut to 19 characters plus a blank to keep the prompt lines short. Without a given prefix,
    // role 1 uses "target ", so the request reads "insert another target disk".
    words_.nounPrefix = IsGivenText(s_.nounPrefix) ? s_.nounPrefix.substr(0, 19) + " " : std::string();
    if (words_.nounPrefix.empty() && s_.role == 1) words_.nounPrefix = "target ";
    // Copied after the default prefix was set, otherwise the titles would lack the word TARGET
    // that the lines contain.
    upperNounPrefix_ = UpperCaseCopy(words_.nounPrefix);
    namePrefix_ = IsGivenText(s_.name) ? UpperCaseCopy(s_.name.substr(0, 52)) + " - " : std::string();
    return true;
  }

  // Works on copies of the three request fields, because the attempts change them while the
  // caller's request has to stay as it was.
  void RunAttempts() {
    diskCheck_ = s_.diskCheck;
    diskRequired_ = s_.diskRequired;
    driveFirst_ = s_.driveFirst;
    while (RunAttempt() == AttemptEnd::kAgain) {
    }
  }

  // One round of probe, verdict and, if needed, question. It ends accepted without a prompt when
  // the verdict is 0 and the disk was not left for a later attempt.
  AttemptEnd RunAttempt() {
    ++attempt_;
    DriveInfo& d = s_.driveInfo;
    // Starts from an empty record, so that nothing known about the disk of the last attempt can
    // slip into the verdict on a newly inserted one.
    InitDriveInfo(ctx_, 0, &d);
    d.location = prepared_;
    d.location.device.path = defaultPath_;
    // With driveFirst the first attempt judges the drive alone and then asks for the disk, even at
    // verdict 0; the second attempt checks that disk.
    driveFirstNow_ = driveFirst_ == 1 && attempt_ == 1;
    if (driveFirstNow_) diskRequired_ = 1;
    // Must follow the line above: drive first makes the disk required, and a required disk forces
    // the disk check on.
    if (diskRequired_ == 1) diskCheck_ = 1;
    ShowCheckingProgress();
    int verdict = 0, reason = 0;
    if (!JudgeDrive(&verdict, &reason)) return AttemptEnd::kFailed;
    // Has to run before the tests below, since it may clear driveFirstNow_ and change diskCheck_.
    // For a fixed disk with a diskCheck of 2 it sets 1 and returns true, so the disk is judged in
    // this same attempt.
    const bool checkDisk = TakeDriveVerdict(verdict);
    if (verdict == 0 && checkDisk && !driveFirstNow_ && diskCheck_ == 1 && !JudgeDisk(&verdict, &reason))
      return AttemptEnd::kFailed;
    if (verdict == 0 && !driveFirstNow_) {
      accepted_ = true;
      return AttemptEnd::kAccepted;
    }
    return AskAfterVerdict(verdict, reason);
  }

  void ShowCheckingProgress() {
    const char* name = words_.driveName.c_str();
    BeginProgressLevel(ctx_,
                       driveFirstNow_ ? Format("%sCHECKING DRIVE %s", namePrefix_.c_str(), name)
                                      : Format("%sCHECKING DISK IN DRIVE %s", namePrefix_.c_str(), name),
                       driveFirstNow_ ? Format("QORV is checking drive %s", name)
                                      : Format("QORV is checking the disk in drive %s", name),
                       "This can take a few seconds...", 1, level_);
    ShowProgressLevel(ctx_, level_);
  }

  // A partition of a type the image type does not allow is refused unseen;
  // otherwise the drive is probed. False when the probe failed.
  bool JudgeDrive(int* verdict, int* reason) {
    if (partitioned_ && IsPartitionTypeAllowed(ctx_, s_.addressScheme.profile.partitionType, imageType_, 0, 0) != 1) {
      *verdict = 26;
      return true;
    }
    DriveInfo& d = s_.driveInfo;
    // A diskCheck of 2 counts as drive only at this point, because whether the disk is removable
    // is not known before the probe.
    const bool driveOnly = diskCheck_ == 0 || diskCheck_ == 2 || driveFirstNow_;
    std::int32_t probe = 0;
    r_ = ProbeDrive(ctx_, s_.driveLetter, q_.objectKind == kObjectFloppy ? 1 : 0, &d, &probe);
    if (!r_.ok()) return Fail(r_);
    // The probe writes into the record, so the partition scheme is put into its location
    // afterwards. TakeCheckedDrive hands that location on.
    d.location.addressScheme = s_.addressScheme;
    *verdict = DecideDriveVerdict(ctx_, q_, d, driveOnly ? 1 : 0, reason);
    return true;
  }

  // Whether the disk is checked in this attempt after the drive's verdict.
  bool TakeDriveVerdict(int verdict) {
    const DriveInfo& d = s_.driveInfo;
    if (verdict != 0) {
      s_.driveCheckState = verdict == 8 ? 2 : 0;
      diskCheck_ = 0;
      diskRequired_ = 0;
      s_.diskState = -2;
      return false;
    }
    s_.driveCheckState = 1;
    // A diskCheck of 2 checks fixed disks alone: a removable drive is then accepted without a look
    // at its disk.
    bool checkDisk = !(d.removable == 1 && diskCheck_ == 2);
    if (d.removable != 1) {
      // A fixed disk can not be swapped: its disk is checked at once.
      diskRequired_ = 0;
      driveFirst_ = 0;
      driveFirstNow_ = false;
      if (diskCheck_ == 2) diskCheck_ = 1;
    }
    if (diskCheck_ == 0) checkDisk = false;
    s_.diskState = checkDisk ? 0 : -2;
    // Remembered for JudgeAcceptance, which asks for a passed disk just when one was to be
    // checked.
    diskChecked_ = checkDisk;
    return checkDisk;
  }

  // The disk's information and its verdict; false after a failure. A size
  // warning may be set aside to be shown after a check that passes.
  bool JudgeDisk(int* verdict, int* reason) {
    DriveInfo& d = s_.driveInfo;
    std::int32_t diskStatus = 0;
    const ResultRecord disk = GetDiskInformation(ctx_,
                                                 {.imageType = imageType_,
                                                  .checkSampler = 1,
                                                  .keepWarning = s_.tolerateDiskError,
                                                  .addressScheme = s_.addressScheme,
                                                  .checkSize = 1,
                                                  .sectorSizeCheck = s_.diskInfoOption},
                                                 &d, &diskStatus);
    if (!disk.ok()) {
      // Result code 480 is the size warning. With tolerance on it is kept and the disk is still
      // judged, so a verdict can refuse it all the same; any other result ends the run.
      if (disk.code != 480 || s_.tolerateDiskError != 1) return Fail(disk);
      setAside_ = disk;
    }
    *verdict = DecideDiskVerdict(ctx_, q_, d, reason);
    if (*verdict == 0) s_.diskState = 1;
    return true;
  }

  // How the verdict is told: a problem of the drive, a notice, a request to
  // insert a disk, or an offer to accept a disk of a related type.
  PromptKind ChoosePromptKind(int verdict) {
    // Starts from a request to insert a disk and narrows it down. For verdict 9 on a removable
    // drive, a required disk keeps the request and a new attempt can follow; a disk that is not
    // required gives a notice, which ends the run.
    const DriveInfo& d = s_.driveInfo;
    PromptKind kind = PromptKind::kInsert;
    if (verdict != 0) {
      if (verdict <= 7 || verdict == 26) kind = PromptKind::kDrive;
      else if (verdict == 8) kind = PromptKind::kNotice;
      else if (verdict == 24) kind = PromptKind::kAccept;
    }
    if (kind == PromptKind::kInsert && IsDiskVerdict(verdict) && d.removable != 1) kind = RefuseFixedDisk();
    if (kind == PromptKind::kInsert && diskRequired_ != 1 && !driveFirstNow_) kind = PromptKind::kNotice;
    // Verdict 24 skipped the fixed disk test above because its kind is kAccept, so it is tested
    // here.
    if (kind == PromptKind::kAccept && d.removable != 1) kind = RefuseFixedDisk();
    return kind;
  }

  // A fixed disk can not be swapped: another drive is the only way on.
  PromptKind RefuseFixedDisk() {
    // Marks a disk whose check was begun and not passed. The other states stay as they are.
    if (s_.diskState == 0) s_.diskState = 2;
    return PromptKind::kDrive;
  }

  static bool AsksForADisk(PromptKind kind) { return kind == PromptKind::kInsert || kind == PromptKind::kAccept; }

  std::vector<std::string> ComposePromptLines(int verdict, int reason, PromptKind kind, const std::string& article) {
    const DriveInfo& d = s_.driveInfo;
    // Lines are added in the order in which they are shown: the verdict, what to do, the
    // alternative, the density, then the keys.
    std::vector<std::string> lines = DescribeVerdict(verdict, reason, d, words_);
    // These verdicts end in an open sentence, which the insert line continues with "or" instead of
    // "Please".
    const bool inUse = verdict == 21 || verdict == 22;
    const bool esc = s_.escAllowed == 1;
    if (AsksForADisk(kind)) {
      lines.push_back(Format(inUse ? "or insert %s%sdisk in drive %s and press ENTER"
                                   : "Please insert %s%sdisk in drive %s and press ENTER",
                             article.c_str(), words_.nounPrefix.c_str(), words_.driveName.c_str()));
    } else if (kind == PromptKind::kDrive && s_.driveChange != 0) {
      lines.push_back(esc ? "Please select another drive. Press any key or press ESC to leave..."
                          : "Please select another drive. Press any key...");
    } else {
      lines.push_back(esc ? "Press any key or press ESC to leave..." : "Press any key...");
    }
    if (kind == PromptKind::kAccept)
      lines.push_back("or press [Y] if you want to use the current disk anyway");
    else if (driveFirstNow_ && verdict == 0 && d.mediaPresent == 1 && s_.acceptCurrent == 1)
      lines.push_back("or simply press ENTER if the currently inserted disk is OK");
    if (q_.objectKind == kObjectFloppy && AsksForADisk(kind)) AddDensityLines(&lines);
    if (ChangeKeyOffered(kind)) lines.push_back("Press [D] if you want to change the drive.");
    if (esc && AsksForADisk(kind)) lines.push_back("Press ESC if you want to leave.");
    return lines;
  }

  void AddDensityLines(std::vector<std::string>* lines) const {
    // Values other than 0, 1 and 2 add no line.
    switch (s_.floppyDensity) {
    case 0: lines->push_back("The disk should be a double sided, double density (DSDD) floppy disk."); break;
    case 1: lines->push_back("The disk should be a double sided, high density (DSHD) floppy disk."); break;
    case 2:
      lines->push_back("The disk should be a double sided, double density (DSDD) floppy disk");
      lines->push_back("or a double sided, high density (DSHD) floppy disk");
      break;
    default: break;
    }
  }

  // Used for the text line and for the key itself, so that the prompt never names [D] without
  // offering it.
  bool ChangeKeyOffered(PromptKind kind) const { return s_.driveChange != 0 && AsksForADisk(kind); }

  std::string ComposePromptTitle(int verdict, PromptKind kind, const std::string& article) const {
    // A given title replaces the composed one completely, the name prefix included.
    if (IsGivenText(s_.promptTitle)) return UpperCaseCopy(s_.promptTitle);
    // Kept in a named string because the pointer below refers to its characters until the title is
    // formatted.
    const std::string upperArticle = UpperCaseCopy(article);
    const char* a = upperArticle.c_str();
    const char* noun = upperNounPrefix_.c_str();
    const char* name = words_.driveName.c_str();
    std::string title;
    if (kind == PromptKind::kDrive || kind == PromptKind::kNotice)
      title = "WARNING";
    else if (kind == PromptKind::kAccept)
      title = Format("PLEASE ACCEPT DISK OR INSERT %s%sDISK IN DRIVE %s", a, noun, name);
    else if (verdict == 21 || verdict == 22)
      title = Format("CLOSE OTHER PROGRAMS OR INSERT %s%sDISK IN DRIVE %s", a, noun, name);
    else
      title = Format("PLEASE INSERT %s%sDISK IN DRIVE %s", a, noun, name);
    // Prefix and title share a line while together they stay under 80 characters. A prefix has up
    // to 55 characters: with "WARNING" that makes 62, one line, while "PLEASE INSERT ANOTHER DISK
    // IN DRIVE " alone adds 36, which makes 91 and needs two.
    if (!namePrefix_.empty())
      title = namePrefix_.size() + title.size() < 80 ? namePrefix_ + title : namePrefix_ + "\n" + title;
    return UpperCaseCopy(title);
  }

  // The prompt of the verdict on a screen of its own; the key the user
  // pressed, 0 for the prompts that take any key.
  char ShowPrompt(const std::vector<std::string>& lines, PromptKind kind, const std::string& title) {
    EventObject* prompt = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
    int n = 1;
    for (const std::string& line : lines) SetScreenLine(*prompt, n++, line);
    wasShown_ = 1;
    // 0 stands for no key, so the change action is passed on without a letter when it is not
    // offered.
    const char changeKey = ChangeKeyOffered(kind) ? 'D' : 0;
    char key = 0;
    // The answer reads the disk: keys typed while the job before ran are
    // no answer to it.
    if (kind == PromptKind::kInsert || kind == PromptKind::kAccept) plat::DiscardTypedAheadKeys();
    if (kind == PromptKind::kInsert) {
      PromptActionKey(ctx_, prompt, {changeKey, "Change Drive", 2}, {}, "Disk Ready", 1, title);
      // Read before PopEventObject, after which the prompt is not touched any more.
      key = prompt->key;
    } else if (kind == PromptKind::kAccept) {
      PromptActionKey(ctx_, prompt, {'Y', "Accept Disk", 1}, {changeKey, "Change Drive", 2}, "Check again", 1, title);
      key = prompt->key;
    } else {
      ShowSkippablePrompt(ctx_, prompt, title);
    }
    PopEventObject(ctx_, prompt, depth_);
    return key;
  }

  // The verdict is told and the user's answer decides how the check goes on.
  AttemptEnd AskAfterVerdict(int verdict, int reason) {
    const PromptKind kind = ChoosePromptKind(verdict);
    // The first request speaks of "a disk" when nothing was refused yet: the drive was judged
    // alone, or the first attempt found the drive empty. Later requests, and those with
    // acceptCurrent at 0, speak of "another disk".
    const bool firstAsk = driveFirstNow_ || (verdict == 9 && attempt_ == 1);
    const std::string article = firstAsk && s_.acceptCurrent != 0 ? "a " : "another ";
    const char key = ShowPrompt(ComposePromptLines(verdict, reason, kind, article), kind,
                                ComposePromptTitle(verdict, kind, article));
    if (kind == PromptKind::kDrive || kind == PromptKind::kNotice) {
      // Tells the caller to let the user choose a different drive. Where the drive may not be
      // changed, the run just ends as left.
      if (kind == PromptKind::kDrive && s_.driveChange != 0) s_.changeRequested = 1;
      return Leave();
    }
    // PromptActionKey answers with the place of the action, not with its letter: X is the first
    // action, Y the second, and Z is leaving.
    if (key == 'Z') return Leave();
    if (kind == PromptKind::kInsert) {
      // On the insert prompt the first action is the change of drive. On the accept prompt below
      // the first is accepting the disk and the change of drive is the second, so the same letter
      // means different things in the two branches.
      if (key == 'X') return LeaveForAnotherDrive();
      // Any other answer counts as "disk ready". The next attempt probes from scratch, so a wrong
      // disk is refused again.
      s_.diskConfirmed = 1;
      return AttemptEnd::kAgain;
    }
    // The accept prompt.
    if (key == 'X') {
      accepted_ = true;
      // The disk check had left 0 here. Without this line JudgeAcceptance would turn down the disk
      // that the user has just accepted.
      s_.diskState = 1;
      return AttemptEnd::kAccepted;
    }
    if (key == 'Y') return LeaveForAnotherDrive();
    return AttemptEnd::kAgain;
  }

  // Status 0 means left by the user. accepted_ is still false on this path, so no drive is taken
  // over.
  AttemptEnd Leave() {
    st_ = 0;
    return AttemptEnd::kLeft;
  }

  AttemptEnd LeaveForAnotherDrive() {
    s_.changeRequested = 1;
    return Leave();
  }

  // The drive that passed, with the location and writability the callers use.
  void TakeCheckedDrive() {
    // Runs only for an accepted attempt, while the record still holds the facts of that attempt.
    DriveInfo& d = s_.driveInfo;
    d.location.slot = 0;
    d.location.status = 1;
    d.location.device.unusable = 0;
    // The probe leaves the location without a type; it is the drive of the request.
    if (d.location.imageType < 0) d.location.imageType = imageType_;
    if (d.location.device.path.empty()) d.location.device.path = d.devicePath;
    // Nor does it class the device: a disk of the type is reached as the type's
    // drive, for reading and writing alike.
    if (d.location.device.driveClass == 0 && d.location.imageType == imageType_) {
      // Kind, sector size and class are copied together from the device record of the type, so
      // that they describe one and the same device.
      d.location.device.kind = prepared_.device.kind;
      d.location.device.sectorSize = prepared_.device.sectorSize;
      d.location.device.driveClass = prepared_.device.driveClass;
    }
    // The catalogue receives the location just when the disk itself was checked, not after a check
    // of the drive alone.
    if (ListsDriveVolume(imageType_) && diskCheck_ == 1 && s_.openCatalogue != nullptr)
      s_.openCatalogue->location = d.location;
    s_.detectedImageType = d.foundImageType;
    // A read-only drive decides first. After a disk check, write protection 0 gives writable 1, 1
    // gives 0, and an undetermined state gives -2. Without a disk check the drive is taken as
    // writable.
    if (DriveReadOnly(d) == 1)
      s_.writable = 0;
    else if (diskCheck_ == 1)
      s_.writable = DiskReadOnly(d) == 0 ? 1 : DiskReadOnly(d) == 1 ? 0 : -2;
    else
      s_.writable = 1;
  }

  void JudgeAcceptance() {
    // Needs an accepted attempt, a drive that passed, and a disk that passed if one was to be
    // checked. A request for another drive overrides this and resets both states, so that nothing
    // of the refused drive is carried over to the next one.
    s_.driveAccepted =
        accepted_ && st_ == 1 && s_.driveCheckState == 1 && (s_.diskState == 1 || !diskChecked_) ? 1 : 0;
    if (s_.changeRequested == 1) {
      s_.driveAccepted = 0;
      s_.driveCheckState = 0;
      s_.diskState = -2;
    }
  }

  CallContext& ctx_;
  int* depth_;
  DriveState& s_;
  const int level_;
  EventObject* current_ = nullptr;
  ResultRecord r_ = InitResultRecord();
  // The size warning kept by JudgeDisk; Finish shows it if the run ends with status 1.
  ResultRecord setAside_ = InitResultRecord();
  // 1 passed, 0 left by the user, 2 failed with the cause in r_. It starts at 1, so the paths that
  // leave or fail have to change it.
  int st_ = 1;
  int wasShown_ = 0;

  ImageType imageType_{};
  LocationRecord prepared_;
  std::string defaultPath_;
  DriveCheckRequest q_;
  bool partitioned_ = false;
  int relatedCount_ = 0;
  int familyVariant_ = kFirstFamilyVariant;
  VerdictWords words_;
  std::string upperNounPrefix_, namePrefix_;

  // The attempts.
  int attempt_ = 0;
  // 0 checks no disk, 1 checks it, 2 checks it just if it is fixed.
  int diskCheck_ = 0;
  int diskRequired_ = 0;
  int driveFirst_ = 0;
  bool driveFirstNow_ = false;
  bool accepted_ = false;
  bool diskChecked_ = false;
};

} // namespace

// The state must not be null, while result, shown and status may be. Besides the return value, the
// outcome is in the state: driveAccepted and changeRequested tell whether to go on, stop or choose
// another drive. The progress is shown one level below the one passed in.
EventObject* CheckDriveAndDisk(CallContext& ctx, EventObject* current, int* depth, DriveState* state,
                               const ProgressPart& progress, ResultRecord* result, int* shown, int* status) {
  return DriveCheckRun(ctx, depth, state, progress.progressLevel).Run(current, result, shown, status);
}

} // namespace qorv
