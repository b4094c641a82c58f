/*
 * Asks the user before a disk or image file is overwritten, and finds a name for the DREM file
 * that goes with an image. ConfirmTargetOverwrite hands its check to a TargetOverwriteQuestion,
 * whose Run describes both sides, refuses a disk that is in use and then asks once or twice. The
 * steps share members that Describe fills, so Describe has to come first. Text is gathered as a
 * list of lines and shown on a temporary screen that yields the key read. AskDremFileName works
 * apart from this and passes a proposal to the file name screen.
 */
#include "diskmgmt/target_overwrite.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/drive_info.h"
#include "files/unique_names.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"
#include "prefs/extension_prefs.h"
#include "prefs/folder_prefs.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "records/file_name_request.h"
#include "browse/file_name_screen.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kOverwriteScreenType = kPromptScreenType;
constexpr int kLineLimit = 78;

// The middle of a name cut out so that it fits after a text of `used` columns.
std::string ShortenNameAfter(CallContext& ctx, const std::string& name, std::size_t used) {
  // With the head "Target file" and its space, used is 12 and the name gets 77 - 12 = 65 columns.
  const int width = 77 - static_cast<int>(used);
  // A head that fills the row leaves no width for a name, so the name is dropped instead of asking
  // for a width of zero or less.
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, name, width);
}

// The variant that selects the family form of a label or name.
int FamilyVariantOf(const ImageTypeInfo& info) { return info.SamplerTypeCount >= 2 ? info.FamilyVariant : 0; }

// The verb goes into the key line and the refusal, the process into the last-chance line and the
// gerund into the line that tells what the operation does.
struct OperationWords {
  std::string verb, process, gerund;
};

// Restore, copy and backup read the same for disks and files. Any other operation value is worded
// as formatting for a disk and as initializing for a file.
OperationWords WordsOf(int operation, bool targetIsDisk) {
  switch (operation) {
  case kDiskRestore: return {"overwrite", "restore", "Restoring"};
  case kDiskCopy: return {"overwrite", "copy", "Copying"};
  case kDiskBackup: return {"overwrite", "backup", "Backing up"};
  default:
    return targetIsDisk ? OperationWords{"format", "format", "Formatting"}
                        : OperationWords{"initialize", "initialize", "Initializing"};
  }
}

// The phrase naming one side: "source <label>" or the target's label with
// its partitions.
struct SidePhrase {
  std::string word = "file"; // "disk" or "file"
  std::string phrase;
  bool plural = false;
};

// Fills the phrase for one side from its image type. The caller must put a default phrase in
// first, because a type of kImageTypeNone returns success without touching the side.
ResultRecord ComposeSide(CallContext& ctx, ImageType imageType, int kind, bool isSource, int partitionType,
                         int partitionCount, SidePhrase* side) {
  if (imageType == kImageTypeNone) return InitResultRecord();
  side->word = IsDiskKind(kind) ? "disk" : "file";
  // A partitioned type is named in general terms, such as "source disk", without looking up its
  // label.
  if (IsPartitionedType(imageType)) {
    side->phrase = Format("%s %s", isSource ? "source" : "target", side->word.c_str());
    return InitResultRecord();
  }
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, imageType, info, present);
  if (!r.ok()) return r;
  // The lookup can succeed and still report the type as absent, so this needs its own test after
  // r.ok().
  if (present == 0)
    return MakeResult(1684, 'F',
                      Format("Internal error. Meta data for image type %d not found. QORV can not continue.", imageType.value()));
  std::string label;
  r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                        FamilyVariantOf(info), label);
  if (!r.ok()) return r;
  if (isSource) {
    side->phrase = Format("source %s", label.c_str());
    return r;
  }
  side->phrase = label;
  // Partitions are named for a target only, and only when both a type and a count are given. The
  // call for the source passes -1 and 0.
  if (partitionType != -1 && partitionCount > 0) {
    PartitionTypeInfo part;
    r = GetPartitionTypeInfo(ctx, partitionType, part);
    if (!r.ok()) return r;
    // One partition keeps the noun as it is and two or more append an "s". AddOperationLines reads
    // the flag later to leave out the article.
    side->plural = partitionCount > 1;
    side->phrase = Format(side->plural ? "%s %s %ss" : "%s %s %s", label.c_str(), part.name.c_str(),
                          part.entryNoun.c_str());
  }
  return r;
}

// The format name that the target is known to carry; empty when unknown.
ResultRecord TargetFormatName(CallContext& ctx, bool isDisk, const DriveInfo* drive, const LocationRecord& target,
                              std::string* name) {
  // Cleared first, so each early return below leaves an empty name, which Ask takes as an unknown
  // format.
  name->clear();
  if (isDisk) {
    // The file system name counts only once the drive's disk information has been gathered.
    if (drive != nullptr && drive->diskInfoDone == 1) *name = drive->fileSystemName;
    return InitResultRecord();
  }
  // For a file, any status other than 1 or 25 gives no format name, and that is not a failure.
  if (target.status != 1 && target.status != 25) return InitResultRecord();
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, target.imageType, info, present);
  // Unlike in ComposeSide, an absent image type is no error here; the name just stays empty.
  if (!r.ok() || present == 0) return r;
  std::string sampler;
  // The first sampler type listed for the image type supplies the name, in capitals. The name is
  // handed over only when the lookup succeeds.
  r = GetSamplerTypeName(ctx, info.SamplerTypes[0],
                         {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation,
                                      .familyVariant = FamilyVariantOf(info)}},
                         nullptr, &sampler, nullptr);
  if (r.ok()) *name = sampler;
  return r;
}

// The medium of a location, for the overlap test.
LocationRecord MediumOf(CallContext& ctx, const LocationRecord& from, ImageType imageType) {
  // Only the names, paths and address scheme are taken over. The status is set to 1 and the image
  // type is the one passed in, so the two media that Overlaps compares do not differ in either.
  LocationRecord m;
  InitLocation(ctx, &m);
  m.name = from.name;
  m.fullPath = from.fullPath;
  m.device.path = from.device.path;
  m.status = 1;
  m.addressScheme = from.addressScheme;
  m.imageType = imageType;
  return m;
}

// Tells whether writing the target would reach the source, which also holds when one is the whole
// medium and the other a partition on it.
bool Overlaps(CallContext& ctx, const LocationRecord& source, const LocationRecord& target, ImageType imageType) {
  LocationRecord a = MediumOf(ctx, source, imageType);
  LocationRecord b = MediumOf(ctx, target, imageType);
  // True for an unpartitioned medium or for one particular partition; a partitioned medium with
  // partition number -1 gives false.
  const auto wholeOrOne = [](const AddressScheme& s) { return s.partitioned == 0 || s.partitionNumber != -1; };
  // When one side is the whole medium, the partition numbers must not keep the two apart. With an
  // unpartitioned source and a target of partition 2 on the same disk, both schemes are reset and
  // the comparison no longer sees the partition.
  if ((a.addressScheme.partitioned == 0 && wholeOrOne(b.addressScheme)) ||
      (b.addressScheme.partitioned == 0 && wholeOrOne(a.addressScheme))) {
    InitAddressScheme(ctx, &a.addressScheme);
    InitAddressScheme(ctx, &b.addressScheme);
  }
  return CompareLocations(ctx, a, b, 0, 0, 0) == 1;
}

// Why a target disk may not be written; empty when it may.
std::string RefusalReason(CallContext& ctx, char targetLetter, const LocationRecord* source, bool sourceIsFile) {
  // The letter is raised to upper case once, before the comparisons below. The first reason that
  // applies is returned, so a disk used by both QORV and Windows is reported as used by QORV.
  const char letter = UpperCaseCopy(std::string(1, targetLetter))[0];
  for (const ImageType folderType : {kImageTypeSoftware, kImageTypeTemporary, kImageTypeLog}) {
    int found = 0;
    const char used = GetPathDriveLetter(ctx, 1, GetTypeFolder(ctx, folderType), &found);
    // A folder path without a drive letter gives found or used as 0 and so cannot refuse a disk.
    if (found != 0 && used != 0 && used == letter) return "is in use by the QORV software";
  }
  // Writing the disk that holds the source file would destroy the source
  // while it is being copied.
  if (sourceIsFile && source != nullptr) {
    int found = 0;
    const char holder = GetPathDriveLetter(ctx, 1, source->fullPath, &found);
    if (found != 0 && holder != 0 && holder == letter) return "holds the source file";
  }
  int which = 0;
  if (IsSystemDrive(ctx, letter, &which) == 1) return "is in use by Windows";
  return std::string();
}

void AddLine(std::vector<std::string>& lines, std::string text) { lines.push_back(std::move(text)); }

// A line "<head> <name><tail>" kept within the limit, else split after the
// head with the name shortened.
void AddNamedLine(CallContext& ctx, std::vector<std::string>& lines, const std::string& head, const std::string& name,
                  const std::string& tail) {
  // The tail brings its own leading space, so nothing is put between the name and the tail.
  const std::string whole = head + " " + name + tail;
  // Without a tail there is nothing to move to a second line, so an overlong line can only have
  // its name shortened.
  if (whole.size() <= static_cast<std::size_t>(kLineLimit) || tail.empty()) {
    if (whole.size() <= static_cast<std::size_t>(kLineLimit)) return AddLine(lines, whole);
    return AddLine(lines, head + " " + ShortenNameAfter(ctx, name, head.size() + 1));
  }
  AddLine(lines, head + " " + ShortenNameAfter(ctx, name, head.size() + 1));
  // The tail's first character is dropped because it is the space that joined it to the name. A
  // tail passed in has to start with a space, or its first letter is lost.
  AddLine(lines, tail.substr(1));
}

// Shows the lines on a screen of its own and answers the key read.
char AskOverLines(CallContext& ctx, int* depth, const std::vector<std::string>& lines, bool warningOnly) {
  // The screen belongs to this call and ends with it, so the key is copied out by the return while
  // the screen still exists.
  TemporaryScreen q(ctx, depth, kOverwriteScreenType);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*q, static_cast<int>(i) + 1, lines[i]);
  if (warningOnly) ShowWarningPrompt(ctx, q.get());
  else ConfirmYesNo(ctx, q.get());
  return q->key;
}

} // namespace

namespace {

// One question before a target is overwritten: the two sides described,
// a refusal, the lines telling what the target holds and what the operation
// does, then the question and the last chance, each a step.
class TargetOverwriteQuestion {
public:
  // The check is kept by reference and must outlive this object. Whether a source is needed
  // follows from the operation, not from the source pointer; Describe reports a pointer that is
  // missing.
  TargetOverwriteQuestion(CallContext& ctx, int* depth, const TargetOverwriteCheck& check)
      : ctx_(ctx), depth_(depth), check_(check), withSource_(check.operation != kDiskFormatOrCreate) {}

  // Runs the steps in order and leaves the outcome in the public members. A refusal keeps status 1
  // with confirmed 0, which sets it apart from a question answered with no, where the status is 0.
  void Run() {
    r_ = Describe();
    bool refused = false;
    if (r_.ok() && targetIsDisk_) refused = Refuse();
    // With checkOnly a target that was not refused counts as confirmed without a question, and the
    // condition stays kTargetUnknown.
    if (r_.ok() && !refused && check_.checkOnly == 1) confirmed_ = 1;
    if (r_.ok() && !refused && check_.checkOnly != 1) Ask();
    // A failure in any step overrides what was set before, so a failed run cannot end as
    // confirmed.
    if (!r_.ok()) {
      status_ = 2;
      confirmed_ = 0;
    }
  }

  // The status starts as done; Ask lowers it to 0 when the user declines, and Run sets it to 2 on
  // failure.
  int status_ = 1;
  int confirmed_ = 0;
  int condition_ = kTargetUnknown;
  ResultRecord r_ = InitResultRecord();

private:
  // The kinds, the target, its format's name and the words of both sides.
  ResultRecord Describe() {
    int targetKind = -1;
    int sourceKind = -1;
    ResultRecord r = GetImageTypeObjectKind(ctx_, check_.targetImageType, targetKind);
    if (r.ok() && withSource_) r = GetImageTypeObjectKind(ctx_, check_.sourceImageType, sourceKind);
    targetIsDisk_ = IsDiskKind(targetKind);
    sourceIsFile_ = withSource_ && !IsDiskKind(sourceKind);
    if (r.ok()) {
      // Each kind of target needs its own pointer: reason 1 is a disk without a drive, 2 a file
      // without a location, 3 a missing source. This has to come before the pointers are followed
      // below.
      int reason = 0;
      if (targetIsDisk_ && check_.targetDrive == nullptr) reason = 1;
      else if (!targetIsDisk_ && check_.target == nullptr) reason = 2;
      else if (withSource_ && check_.source == nullptr) reason = 3;
      if (reason != 0)
        r = MakeResult(2251, 'F',
                       Format("Internal error. Input image data is missing. Reasoncode is %d/%d. QORV can not "
                              "continue",
                              check_.targetImageType.value(), reason));
    }
    InitLocation(ctx_, &target_);
    // These phrases remain when ComposeSide is given kImageTypeNone.
    source_.phrase = "source file";
    targetSide_.phrase = "target disk";
    if (r.ok()) {
      // For a disk the location comes from the drive record, and check_.target is not read.
      target_ = targetIsDisk_ ? check_.targetDrive->location : *check_.target;
      r = TargetFormatName(ctx_, targetIsDisk_, check_.targetDrive, target_, &formatName_);
    }
    if (r.ok() && withSource_) r = ComposeSide(ctx_, check_.sourceImageType, sourceKind, true, -1, 0, &source_);
    if (r.ok())
      r = ComposeSide(ctx_, check_.targetImageType, targetKind, false, check_.partitionType, check_.partitionCount,
                      &targetSide_);
    words_ = WordsOf(check_.operation, targetIsDisk_);
    if (r.ok()) {
      DescribeLocation(ctx_, target_, &t_);
      // Without a source s_ stays undescribed. Its texts are used only for the overlap condition,
      // which Ask sets only when there is a source.
      if (withSource_) DescribeLocation(ctx_, *check_.source, &s_);
    }
    shortNoun_ = t_.mediumNoun;
    return r;
  }

  // A drive that may not be the target is refused with a notice.
  bool Refuse() {
    // The drive pointer can be followed here because Run calls this only for a disk target after
    // Describe has succeeded, and Describe rejects a disk without a drive.
    const std::string why = RefusalReason(ctx_, check_.targetDrive->letter, check_.source, sourceIsFile_);
    if (why.empty()) return false;
    (void)AskOverLines(ctx_, depth_,
                       {Format("It is not possible to %s %s %s", words_.verb.c_str(), t_.nounRef.c_str(),
                               t_.taggedName.c_str()),
                        Format("because the %s %s.", shortNoun_.c_str(), why.c_str()),
                        Format("Please select another %s. Press any key...", shortNoun_.c_str())},
                       true); // any key only acknowledges the refusal
    return true;
  }

  void Ask() {
    // A medium of zero bytes only holds no format, whatever its size, image
    // type or the overview's verdict suggests: it is told as blank, neither
    // by a format's name nor as holding important data.
    const bool blank =
        HoldsOnlyZeroBytes(ctx_, targetIsDisk_ ? check_.targetDrive->devicePath : target_.fullPath);
    // With the name empty, the condition stays kTargetUnknown unless the target overlaps the
    // source.
    if (blank) formatName_.clear();
    // The overlap is tested first and outranks the format, because then the source itself would be
    // destroyed and the warning has to say so.
    if (withSource_ && Overlaps(ctx_, *check_.source, target_, check_.sourceImageType))
      condition_ = kTargetOverlapsSource;
    else if (!formatName_.empty())
      condition_ = targetIsDisk_ && check_.targetDrive->volumeState == 0 ? kTargetWindowsVolume : kTargetFormatted;

    std::vector<std::string> lines;
    // The lines are added in reading order: what the target holds, what the operation does, then
    // the keys.
    const bool secondQuestion = AddTargetLines(lines, blank);
    AddOperationLines(lines);
    const std::string keyLine =
        check_.offerOtherTarget == 1
            ? Format("Press [Y]es to %s the %s or any other key to select another %s", words_.verb.c_str(),
                     shortNoun_.c_str(), shortNoun_.c_str())
            : Format("Press [Y]es to %s the %s or any other key to cancel", words_.verb.c_str(), shortNoun_.c_str());
    AddLine(lines, keyLine);

    // The key 'D' is the yes answer; any other key leaves confirmed_ at 0 and sets the status to
    // not confirmed.
    if (AskOverLines(ctx_, depth_, lines, false) == 'D') confirmed_ = 1;
    else status_ = 0;
    // The last chance comes only after a first yes, and anything but a second yes takes that
    // confirmation back.
    if (confirmed_ == 1 && secondQuestion) {
      const char again = AskOverLines(
          ctx_, depth_,
          {"Are you really really sure ?",
           Format("This is your last chance to cancel the %s process !", words_.process.c_str()), keyLine},
          false);
      if (again != 'D') {
        confirmed_ = 0;
        status_ = 0;
      }
    }
  }

  // What the target holds; true when a formatted disk other than a floppy
  // asks a second time.
  bool AddTargetLines(std::vector<std::string>& lines, bool blank) {
    const std::string& name = t_.taggedShortName;
    // A blank target that overlaps the source does not stop here; it goes on to the overlap lines.
    if (condition_ == kTargetUnknown && blank) {
      AddNamedLine(ctx_, lines, t_.capNounRef, name, " holds only zero bytes: it has no format.");
      return false;
    }
    if (condition_ == kTargetUnknown) {
      AddNamedLine(ctx_, lines, t_.capNounRef, name, " may contain important data.");
      return false;
    }
    // The unknown condition has returned above, so what is left besides the two formatted
    // conditions is the overlap.
    if (condition_ != kTargetWindowsVolume && condition_ != kTargetFormatted) {
      // The heads passed in end with a space, so head and name are joined directly and head.size()
      // already counts that space.
      const auto overlapLine = [&](const std::string& head, const std::string& nameText) {
        const std::string whole = head + nameText;
        AddLine(lines, whole.size() <= static_cast<std::size_t>(kLineLimit)
                           ? whole
                           : head + ShortenNameAfter(ctx_, nameText, head.size()));
      };
      overlapLine(Format("The selected target %s ", t_.noun.c_str()), name);
      overlapLine(Format("overlaps with the source %s ", s_.noun.c_str()), s_.taggedShortName);
      return false;
    }
    bool secondQuestion = false;
    const std::string article = GetIndefiniteArticle(ctx_, formatName_, 0);
    if (targetIsDisk_) {
      const int driveKind = check_.targetDrive->driveKind;
      // Each drive kind but 2 asks a second time, whether or not the disk is a Windows volume.
      if (driveKind != 2) secondQuestion = true;
      std::string driveNoun = shortNoun_;
      // A kind outside 1 to 9 keeps the medium's own short noun.
      if (driveKind >= 1 && driveKind <= 9) {
        std::string kindName;
        (void)DescribeDriveKind(ctx_, driveKind, 0, 1, 1, &kindName); // kinds 1 to 9 all have a name
        if (!kindName.empty()) driveNoun = kindName;
      }
      // The sentence is first built without the format name, just to measure it. A frame of 60
      // characters leaves 79 - 60 = 19 for the name.
      const std::string frame = Format("The target %s in drive %s is %s formatted disk", driveNoun.c_str(),
                                       name.c_str(), article.c_str());
      const int room = 79 - static_cast<int>(frame.size());
      // When the frame leaves no room, the format name is left out altogether.
      const std::string cut = room > 0 ? FitTextToWidth(ctx_, formatName_, room, 0, 0) : std::string();
      AddLine(lines, Format("The target %s in drive %s is %s %s formatted disk", driveNoun.c_str(), name.c_str(),
                            article.c_str(), cut.c_str()));
      // A drive of kind 2 is spared this line even when it holds a Windows volume.
      if (condition_ == kTargetWindowsVolume && driveKind != 2)
        AddLine(lines, Format("It may be a very important %s used by your computer", shortNoun_.c_str()));
    } else {
      const std::string& word = targetSide_.word;
      // The line has no full stop because the line added after both branches continues the
      // sentence.
      AddNamedLine(ctx_, lines, Format("Target %s", word.c_str()), name,
                   Format(" is %s %s formatted %s", article.c_str(), formatName_.c_str(), word.c_str()));
    }
    AddLine(lines, "and it may contain valuable information or data.");
    return secondQuestion;
  }

  // What the operation does to the target.
  void AddOperationLines(std::vector<std::string>& lines) {
    const std::string& name = t_.taggedShortName;
    if (check_.operation == kDiskFormatOrCreate) {
      // Several partitions take no article. Otherwise the article is chosen to suit the phrase and
      // brings its own space, since the format string has none between the two.
      const std::string lead =
          targetSide_.plural ? std::string() : GetIndefiniteArticle(ctx_, targetSide_.phrase, 0) + " ";
      AddLine(lines, Format("%s %s %s to %s%s", words_.gerund.c_str(), t_.nounThe.c_str(), name.c_str(), lead.c_str(),
                            targetSide_.phrase.c_str()));
    } else {
      const std::string one = Format("%s the selected %s to this target %s", words_.gerund.c_str(),
                                     source_.phrase.c_str(), shortNoun_.c_str());
      // A sentence of 77 characters stays on one line; at 78 it is broken before "to this target".
      if (one.size() <= 77) AddLine(lines, one);
      else {
        AddLine(lines, Format("%s the selected %s", words_.gerund.c_str(), source_.phrase.c_str()));
        AddLine(lines, Format("to this target %s", shortNoun_.c_str()));
      }
    }
    // In an overlap the source is what gets lost, so the line names the source's medium instead of
    // the target's.
    AddLine(lines, condition_ == kTargetOverlapsSource
                       ? Format("will actually destroy all data on the source %s.", s_.mediumNoun.c_str())
                       : Format("will destroy all data on that target %s.", shortNoun_.c_str()));
    AddLine(lines, "Are you sure you want to continue ?");
  }

  CallContext& ctx_;
  int* depth_;
  const TargetOverwriteCheck& check_;
  const bool withSource_;
  bool targetIsDisk_ = false;
  bool sourceIsFile_ = false;
  LocationRecord target_;
  // Holds the target's format; empty means unknown, and Ask also empties it for a medium of zero
  // bytes.
  std::string formatName_;
  SidePhrase source_, targetSide_;
  OperationWords words_;
  DetailTextRecord t_, s_;
  std::string shortNoun_;
};

} // namespace

EventObject* ConfirmTargetOverwrite(CallContext& ctx, EventObject* current, int* depth,
                                    const TargetOverwriteCheck& check, int* confirmed, int* condition,
                                    ResultRecord* result, int* status) {
  // Cleared before the question runs, so the caller's flag does not read as a yes while screens
  // are open.
  if (confirmed != nullptr) *confirmed = 0;
  if (result != nullptr) *result = InitResultRecord();
  TargetOverwriteQuestion question(ctx, depth, check);
  question.Run();
  if (status != nullptr) *status = question.status_;
  if (result != nullptr) *result = question.r_;
  if (confirmed != nullptr) *confirmed = question.confirmed_;
  if (condition != nullptr) *condition = question.condition_;
  // Only a failure is shown here. A refusal has already had its own notice, and a declined
  // question needs none.
  if (question.status_ == 2) current = ShowResultScreen(ctx, question.r_, current, 0, depth);
  // The returned screen carries no key, so the caller cannot act on one left from before.
  if (current != nullptr) current->key = 0;
  return current;
}

// Gathers the DREM type's labels and extension, turns the image's name into a proposal and runs
// the file name screen on it. Each lookup runs only if those before it succeeded, so the first
// failure is the one shown.
EventObject* AskDremFileName(CallContext& ctx, EventObject* current, int* depth, LocationRecord image,
                             LocationRecord* dremFile, int* shown, int* status) {
  int st = 1;
  int wasShown = 0;
  LocationRecord drem;
  // This initialised location is what the caller receives when no name is chosen.
  InitLocationForImageType(ctx, kImageTypeEmuIIDremConfig, &drem);
  FileNameRecord imageName;
  BuildFileNameRecord(ctx, image, &imageName);

  SamplerType samplerType{};
  std::string label, plainLabel, extension;
  ResultRecord r = GetImageTypeSamplerType(ctx, kImageTypeEmuIIDremConfig, samplerType);
  if (r.ok())
    r = GetImageTypeLabel(ctx, kImageTypeEmuIIDremConfig, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                          kWithFamily, kFirstFamilyVariant, label);
  const std::string object = Format("%s file", label.c_str());
  const std::string article = GetIndefiniteArticle(ctx, object, 0);
  // The label is fetched a second time without the family, for the request's kind text; the title
  // and the intro line use the one with the family.
  if (r.ok())
    r = GetImageTypeLabel(ctx, kImageTypeEmuIIDremConfig, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                          kWithoutFamily, kFirstFamilyVariant, plainLabel);
  if (r.ok()) r = GetFileExtensions(ctx, kImageTypeEmuIIDremConfig, samplerType, -1, extension);

  FileNameRecord proposal = imageName;
  if (r.ok()) {
    // The proposal takes the DREM type's location but the image's name and path, so it lies beside
    // the image. The extension is set afterwards because the copied path still ends in the image's
    // own.
    proposal.location = drem;
    proposal.location.name = image.name;
    proposal.location.fullPath = image.fullPath;
    int fits = 1;
    r = SetFileNamePart(ctx, extension, kNamePartExtension, &proposal, &fits);
  }

  if (r.ok()) {
    FileNameRequest request;
    InitFileNameRequest(ctx, &request);
    request.proposal = proposal;
    request.imageType = kImageTypeEmuIIDremConfig;
    request.folderImageType = kImageTypeEmuIIDremConfig;
    request.samplerType = samplerType;
    request.baseNameText = imageName.baseName;
    request.skipFirstEntry = 1;
    // The preference may hold any nonzero value; the request gets 1 or 0.
    request.updateFolderPrefs = Prefs().UpdateLocationPrefs != 0 ? 1 : 0;
    request.titleKind = 2;
    request.title = UpperCaseCopy(Format("PLEASE SPECIFY A NAME FOR THE %s", object.c_str()));
    request.kindText = plainLabel;
    request.nounText = "file name";
    request.introLine1 = Format("Preparing for generating %s %s", article.c_str(), object.c_str());
    request.blankAfterIntro = 1;
    current = RunFileNameScreen(ctx, current, depth, &request, nullptr, {}, nullptr, &st);
    wasShown = request.screenShown;
    // The chosen location is taken over only for status 1, so a cancelled screen leaves the
    // initialised one in place.
    if (st == 1) drem = request.result.location;
  } else {
    st = 2;
    current = ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (dremFile != nullptr) *dremFile = drem;
  if (shown != nullptr) *shown = wasShown;
  if (status != nullptr) *status = st;
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
