/*
 * Leads each selected disk or image through four steps (source, part of the source, target, DREM
 * file name) and then copies it. One run object holds what the items share: the current screen,
 * the outcome and the last result. A per-item state holds the request that the steps fill in turn,
 * and each step ends with 1 to go on, 0 to go back or 2 for a failure. The copy starts only after
 * all four steps have gone on. A failure ends the whole selection, and the closing method shows it
 * unless a step has already done so.
 */
#include "diskmgmt/disk_backup.h"

#include <array>
#include <cctype>

#include "base/format.h"
#include "browse/drive_check.h"
#include "browse/drive_open.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_disk_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/partition_or_entire.h"
#include "diskmgmt/target_overwrite.h"
#include "filesys/disk_copy.h"
#include "filesys/emu2/emu2_meta.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "filesys/fs_details.h"
#include "filesys/index_summary.h"
#include "media/medium.h"
#include "media/open_location.h"
#include "media/partition.h"
#include "platform/paths.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_catalogue.h"
#include "prefs/preference_tables.h"
#include "prefs/pref_records.h"
#include "prefs/physical_formats.h"
#include "records/location.h"
#include "samplers/emu2/emu2_drem_file.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/overview_return.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 8> kBackupListTypes = {90, 217, 17, 73, 219, 27, 330, 331};
constexpr int kBackupLineWidth = 77;

struct BackupWords {
  std::string verb, word;
};

// Any operation other than restore and backup gets the words of a copy.
BackupWords BackupWordsOf(int operation) {
  if (operation == kDiskRestore) return {"restoring", "restore"};
  if (operation == kDiskBackup) return {"backing up", "backup"};
  return {"copying", "copy"};
}

std::string CapitalisedFirst(std::string text) {
  // toupper is undefined for negative char values, hence the cast to unsigned char for letters
  // outside ASCII.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// One side's line, or its two lines when it is too long.
void AddBackupSideLines(CallContext& ctx, std::vector<std::string>* lines, const std::string& lead,
                        bool capitalise, const std::string& label, bool disk, const std::string& name) {
  const std::string the = disk ? "the " : "";
  const std::string inDrive = disk ? "in drive " : "";
  // With the lead "to ", a disk reads "to the <label> in drive <name>" and an image file "to
  // <label> <name>".
  std::string line = Format("%s%s%s %s%s", lead.c_str(), the.c_str(), label.c_str(), inDrive.c_str(), name.c_str());
  if (capitalise) line = CapitalisedFirst(line);
  // A line of exactly 77 characters stays whole; one of 78 is split before "in drive " or before
  // the file name.
  if (line.size() <= static_cast<std::size_t>(kBackupLineWidth)) {
    lines->push_back(line);
    return;
  }
  std::string first = Format("%s%s%s", lead.c_str(), the.c_str(), label.c_str());
  lines->push_back(capitalise ? CapitalisedFirst(first) : first);
  // The words "in drive " take 9 columns, which leaves 68 for a disk's name, while an image file's
  // name may use all 77. Only the name is shortened, not the label on the line before.
  lines->push_back(inDrive + ShortenBackupName(ctx, name, kBackupLineWidth - static_cast<int>(inDrive.size())));
}

// The two halves let a 64-bit size be printed with %u and %d. 5368709120 bytes (5 GiB) give low
// 1073741824 and high 1; -1 gives low 4294967295 and high -1.
std::uint32_t BackupLow(std::int64_t v) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu); }
std::int32_t BackupHigh(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(v) >> 32); }

// The source size check: 0 valid, else the reason.
int BackupSourceSizeReason(const DiskBackupRequest& q) {
  // The first failing test gives the reason, so an unknown size is reported as 1 and a known size
  // of zero or less as 2.
  if (q.mediumKnown == 0) return 1;
  if (q.mediumSize <= 0) return 2;
  // A formatted size is required of an unpartitioned source and of a single partition. Partition
  // number -1 on a partitioned source means the entire medium, for which the partition step clears
  // the formatted size.
  const bool single = q.source.addressScheme.partitioned != kMarkerYes || q.source.addressScheme.partitionNumber != -1;
  if (single && q.formattedKnown == 0) return 3;
  if (single && q.formattedSize <= 0) return 4;
  return 0;
}

} // namespace

std::vector<std::string> ComposeBackupBlock(CallContext& ctx, const std::string& prefix, const DiskBackupRequest& q,
                                            int targetKnown) {
  std::vector<std::string> lines;
  const BackupWords w = BackupWordsOf(q.operation);
  // Capitalising acts on the finished line, so an empty prefix turns "backing up" into "Backing
  // up", while "QORV is backing up" stays as it is.
  AddBackupSideLines(ctx, &lines, Format("%s%s ", prefix.c_str(), w.verb.c_str()), true, q.sourceLongLabel,
                     q.sourceIsDisk == 1, q.sourceIsDisk == 1 ? q.sourceText.taggedName : q.sourceText.name);
  // A drive is named with its partition: one card holds several disks.
  if (targetKnown == 1)
    AddBackupSideLines(ctx, &lines, "to ", false, q.targetLongLabel, q.targetIsDisk == 1,
                       q.targetIsDisk == 1 ? q.targetText.taggedName : q.targetText.name);
  return lines;
}

namespace {

// One selected item on its way through the steps: the request and what the
// steps keep between their passes.
struct BackupItemState {
  // Points into the list's own locations and is read again whenever the source step is repeated,
  // so the list must stay alive while the item is processed.
  const LocationRecord* item = nullptr;
  DiskBackupRequest q;
  int variant = 0;
  // Steps 1 to 4 are source, part, target and DREM file; 5 means ready to copy and 0 means left.
  // st starts at 1 so that the first step sees itself entered from the front.
  int step = 1, st = 1, choice = 0, dremWanted = 0;
  LocationRecord dremFile;
  // Sizes found by the source step. The partition step overwrites those in the request when the
  // entire medium is chosen, and takes them back from here when the selected partition is.
  std::int64_t savedMedium = 0, savedFormatted = 0;
  int savedMediumKnown = 0, savedFormattedKnown = 0;
  std::uint32_t savedSector = 512;
};

// One backup, restore or copy of the selected media: the items share the
// selection, the outcome and the screen to return to, so each step is a
// member.
class DiskBackupRun {
public:
  DiskBackupRun(CallContext& ctx, EventObject* current, int* depth, int targetIsDisk)
      : ctx_(ctx), current_(current), depth_(depth), targetIsDisk_(targetIsDisk) {}

  EventObject* Run(int* outStatus);

private:
  void ProcessItem(const LocationRecord& item);
  bool SetUpRequest(BackupItemState& s);
  void RunSteps(BackupItemState& s);
  void ReadSource(BackupItemState& s, int entered);
  void ReadSourceDisk(BackupItemState& s, int entered);
  void ReadSourceImage(BackupItemState& s);
  void ChooseSourcePart(BackupItemState& s, int entered);
  void NameChosenSource(BackupItemState& s, const LocationRecord& chosen);
  void AskDremFile(BackupItemState& s);
  void CopyMedium(BackupItemState& s);
  void AskAboutPendingRequests(const DiskBackupRequest& q);
  EventObject* Finish(int* outStatus);

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const int targetIsDisk_;
  // status_ 1 lets the item loop go on, 0 is cancelled and 2 failed; both end the loop.
  // failureShown_ tells Finish that the user has already seen the failure.
  int status_ = 1, failureShown_ = 0, copyStarted_ = 0, sortOrderChanged_ = 0, sourceIsDisk_ = 0;
  ResultRecord result_ = InitResultRecord();
  EventObject* list_ = nullptr;
  std::string dremNoun_;
  int remaining_ = 0;
};

EventObject* DiskBackupRun::Run(int* outStatus) {
  int selected = 0, checked = 1;
  list_ = CheckItemSelection(ctx_, current_,
                             {.subcode = 1244,
                              .wantedTypes = kBackupListTypes,
                              .noListMode = kReportFatal,
                              .noneSelectedMode = kReportFatal,
                              .tooManyMode = kReportNone,
                              .maxSelected = -1,
                              .showFlag = 1},
                             &selected, &checked, nullptr);
  // The selection check has told the user itself, so Finish must not show result_ for it.
  if (checked == 2 || list_ == nullptr) {
    status_ = 2;
    failureShown_ = 1;
  }

  if (status_ == 1) {
    std::string label;
    // Composed once before the first item, because the completion screen of any item may need it
    // after a copy that can no longer be undone.
    result_ = GetImageTypeLabel(ctx_, kImageTypeEmuIIDremConfig, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                                kWithoutFamily, kFirstFamilyVariant, label);
    if (result_.ok()) dremNoun_ = Format("%s file", label.c_str());
    else status_ = 2;
  }

  remaining_ = selected;
  const std::size_t lineCount = list_ != nullptr ? list_->lines.size() : 0;
  for (std::size_t i = 0; i < lineCount && status_ == 1; ++i) {
    if (list_->lines[i].selected != 1) continue;
    const LocationRecord* item =
        list_->source.locations ? GetNthLocation(*list_->source.locations, static_cast<int>(i) + 1) : nullptr;
    if (item == nullptr) continue;
    // Counted down before the item is processed, so it gives the items still waiting: with three
    // selected, the first one sees 2.
    --remaining_;
    ProcessItem(*item);
  }
  return Finish(outStatus);
}

// The steps of one item, then its copy or what leaving them means.
void DiskBackupRun::ProcessItem(const LocationRecord& item) {
  BackupItemState s;
  s.item = &item;
  if (!SetUpRequest(s)) return;
  RunSteps(s);
  // Step 5 is reached only by going on from step 4. Step 0 comes either from a failure, where st
  // is 2, or from ESC at the source step, where st is 0; after ESC the remaining items decide
  // whether there is something to ask.
  if (s.step == 5) CopyMedium(s);
  else if (s.step == 0 && s.st == 2) status_ = 2;
  else if (remaining_ > 0) AskAboutPendingRequests(s.q);
  else status_ = 0;
}

// The request of an item: its operation, sampler names and labels; false
// after a failure.
bool DiskBackupRun::SetUpRequest(BackupItemState& s) {
  const LocationRecord* item = s.item;
  DiskBackupRequest& q = s.q;
  q.targetIsDisk = targetIsDisk_;
  q.source = *item;
  q.itemImageType = item->imageType;
  InitFileSystemInfo(ctx_, &q.sourceMeta);
  InitFileSystemInfo(ctx_, &q.targetMeta);
  InitPhysicalConfiguration(ctx_, -1, &q.sourceConfig);
  InitPhysicalConfiguration(ctx_, -1, &q.appliedConfig);
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx_, item->imageType, kind);
  // Anything that is not a floppy or hard disk counts as an image file. The steps and Finish rely
  // on this flag, so it is set anew for each item.
  sourceIsDisk_ = kind == kKindFloppyDisk || kind == kKindHardDisk ? 1 : 0;
  q.sourceIsDisk = sourceIsDisk_;
  // Equal kinds on both sides make a copy, disk to image a backup and image to disk a restore.
  q.operation = sourceIsDisk_ == targetIsDisk_ ? kDiskCopy : sourceIsDisk_ == 1 ? kDiskBackup : kDiskRestore;
  ImageTypeInfo info;
  int present = 0;
  if (r.ok()) r = GetImageTypeInfo(ctx_, item->imageType, info, present);
  if (r.ok() && present == 0)
    r = MakeResult(2245, 'F',
                   Format("Internal error. Image type not supported. Reasoncode is %d. QORV can not continue",
                          item->imageType.value()));
  if (r.ok()) r = GetImageTypeSamplerType(ctx_, item->imageType, q.samplerType);
  // The family variant matters only for samplers that have at least two; for the others it is 0.
  s.variant = GetSamplerVariantCount(ctx_, q.samplerType) >= 2 ? info.FamilyVariant : 0;
  std::string plainName, eiiiName;
  if (r.ok())
    r = GetSamplerTypeName(ctx_, q.samplerType,
                           {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation,
                                        .familyVariant = s.variant}},
                           nullptr, &q.warningSamplerName, nullptr);
  if (r.ok())
    r = GetSamplerTypeName(ctx_, q.samplerType, {.wording = {.form = kLongName, .familyVariant = s.variant}}, nullptr,
                           &plainName, nullptr);
  // This sampler's name is asked for again without the family variant, and that form replaces the
  // plain name in fileSamplerName.
  if (r.ok() && q.samplerType == kSamplerEmulatorIII)
    r = GetSamplerTypeName(ctx_, q.samplerType, {.wording = {.form = kLongName}}, nullptr, &eiiiName, nullptr);
  q.fileSamplerName = q.samplerType == kSamplerEmulatorIII ? eiiiName : plainName;
  // The item's own words, until the partition step names the chosen source.
  if (r.ok()) r = ComposeBackupLabels(ctx_, item->imageType, 1, s.variant, &q.sourceLongLabel, &q.sourceShortLabel);
  InitDetailTextRecord(ctx_, &q.sourceText);
  DescribeLocation(ctx_, q.source, &q.sourceText);
  if (!r.ok()) {
    result_ = r;
    status_ = 2;
    return false;
  }
  InitLocationForImageType(ctx_, kImageTypeEmuIIDremConfig, &s.dremFile);
  return true;
}

// The source, its part, the target and the DREM file, each step going on,
// back with ESC, or out with a failure.
void DiskBackupRun::RunSteps(BackupItemState& s) {
  while (s.step >= 1 && s.step <= 4) {
    // Tells a step how it was reached: 1 from the step before, 0 by ESC from the step after. It
    // must be read before the step overwrites st.
    const int entered = s.st;
    if (s.step == 1) ReadSource(s, entered);
    else if (s.step == 2) ChooseSourcePart(s, entered);
    else if (s.step == 3) {
      // s.st still holds the direction of entry when the target step receives it.
      current_ = SelectBackupTarget(ctx_, current_, depth_, &s.q, &s.st);
      if (s.st == 2) {
        if (s.q.failureShown == 1) failureShown_ = 1;
        else result_ = s.q.result;
      }
    } else {
      AskDremFile(s);
    }
    // ESC at step 3 gives st 0 and leads to step 2, which then sees entered as 0. A failure leads
    // to step 0 from any step and ends the loop.
    s.step = s.st == 1 ? s.step + 1 : s.st == 0 ? s.step - 1 : 0;
  }
}

// The source medium's sizes, kept for a return from the partition step.
void DiskBackupRun::ReadSource(BackupItemState& s, int entered) {
  // This step may run again after ESC, so sizes, geometry and source go back to their starting
  // values; the partition step may have put another location into q.source.
  DiskBackupRequest& q = s.q;
  q.mediumSize = q.formattedSize = 0;
  q.mediumKnown = q.formattedKnown = 0;
  q.sectorSize = 512;
  q.sourceGeometry.reset();
  q.source = *s.item;
  if (sourceIsDisk_ == 1) ReadSourceDisk(s, entered);
  else if (entered == 0) s.st = 0;
  else ReadSourceImage(s);
  // Kept only after success, when the request holds the sizes of the selected item.
  if (s.st == 1) {
    s.savedMedium = q.mediumSize;
    s.savedFormatted = q.formattedSize;
    s.savedMediumKnown = q.mediumKnown;
    s.savedFormattedKnown = q.formattedKnown;
    s.savedSector = q.sectorSize;
  }
}

// A source disk is opened in its drive; coming back to a drive that needed
// no screen goes back further.
void DiskBackupRun::ReadSourceDisk(BackupItemState& s, int entered) {
  const LocationRecord* item = s.item;
  DiskBackupRequest& q = s.q;
  DriveState check;
  InitDriveState(ctx_, &check);
  check.driveLetter = plat::RawDriveLetter(item->device.path);
  check.addressScheme = item->addressScheme;
  check.companionImageType = item->imageType;
  check.imageType = item->imageType;
  check.nameByImageType = 1;
  check.diskCheck = 1;
  check.diskRequired = 1;
  check.driveFirst = 0;
  check.driveChange = 1;
  check.role = 0;
  check.nounPrefix = "source";
  check.writeAccess = 0;
  check.inUseCheck = 1;
  check.expectedContent = 3;
  check.acceptCurrent = 1;
  check.tolerateDiskError = 0;
  int shown = 0;
  ResultRecord opened;
  current_ = OpenDriveDevice(ctx_, current_, depth_, list_, 4, &check, {}, &opened, &shown, &s.st);
  // Without this, ESC in the partition step would reopen the drive silently and land in the
  // partition step again, so the user could not get out backwards.
  if (s.st == 1 && shown == 0 && entered == 0) {
    s.st = 0;
  } else if (s.st == 1) {
    const DriveInfo& d = check.driveInfo;
    q.source = d.location;
    q.mediumSize = d.diskSize;
    // A disk size of 0 counts as unknown, so the size check gives reason 1 here, whereas an empty
    // image file gives reason 2.
    q.mediumKnown = d.diskSize > 0 ? 1 : 0;
    q.formattedSize = d.formattedSize;
    q.formattedKnown = d.formattedSize > 0 ? 1 : 0;
    // A drive that reports no sector size keeps the 512 set by ReadSource.
    if (d.bytesPerSector > 0) q.sectorSize = static_cast<std::uint32_t>(d.bytesPerSector);
    // Without a usable geometry the optional stays empty, and the copy later gets a null pointer.
    if (d.geometry.BytesPerSector != 0) q.sourceGeometry = d.geometry;
    if (IsBankHardDiskCheckedAs(q.source.imageType, HardDiskLayoutCheck::kEmuIIFileSystem)) {
      q.sourceMeta = d.fileSystemMeta;
      // This failure has not been shown yet, so failureShown_ stays 0 and Finish shows result_. A
      // failure from opening the drive sets the flag instead.
      result_ = BuildInternalPhysicalConfig(ctx_, 1, q.sourceMeta, &q.sourceConfig);
      if (!result_.ok()) s.st = 2;
    }
  } else if (s.st == 2) {
    failureShown_ = 1;
  }
  sortOrderChanged_ = UpdateOverviewReturnRequest(ctx_, current_, s.st, check.changeRequested, 7);
}

// A source image file: its size and, unless it is empty, its index.
void DiskBackupRun::ReadSourceImage(BackupItemState& s) {
  DiskBackupRequest& q = s.q;
  MediumHandle medium;
  InitMediumHandle(ctx_, &medium);
  std::uint64_t size = 0;
  std::uint32_t sector = 512;
  result_ = OpenLocationWithMessages(ctx_, 0, 0, &medium, q.source, &size, &sector, nullptr, nullptr);
  if (result_.ok()) {
    q.mediumSize = static_cast<std::int64_t>(size);
    q.mediumKnown = 1;
    q.sectorSize = sector;
  }
  // An empty image has no index to read; the size check names it.
  if (result_.ok() && q.mediumSize > 0) {
    DiskIndexData index;
    EiiFileSystemMeta meta;
    InitFileSystemInfo(ctx_, &meta);
    result_ = ReadDiskIndexData(ctx_, q.source, &index, &size, nullptr, &meta, 1);
    if (result_.ok()) {
      // The formatted size is worked out from the index and may differ from the size of the file,
      // which stays in mediumSize.
      q.formattedSize = static_cast<std::int64_t>(ComputeByteAddress(ctx_, index));
      q.formattedKnown = 1;
      if (ImageDiskTraitsOf(q.source.imageType).layoutCheck == HardDiskLayoutCheck::kEmuIIFileSystem) {
        q.sourceMeta = meta;
        result_ = BuildInternalPhysicalConfig(ctx_, 1, q.sourceMeta, &q.sourceConfig);
      }
    }
  }
  // No screen is opened for an image file, so this step ends with 1 or 2; the way back is settled
  // by the caller before this method is reached.
  s.st = result_.ok() ? 1 : 2;
}

// A partitioned source: the selected partition or the entire medium.
void DiskBackupRun::ChooseSourcePart(BackupItemState& s, int entered) {
  DiskBackupRequest& q = s.q;
  q.partitionCount = 0;
  // Stays the selected location unless the choice screen replaces it.
  LocationRecord chosen = q.source;
  if (q.source.addressScheme.partitioned == kMarkerYes) {
    // The earlier choice goes in and the new one comes out, so it is still known when the user
    // returns from the target step.
    current_ = ChooseSelectedOrEntire(ctx_, current_, depth_, 0, q.source, s.choice, &s.choice, &chosen, &s.st);
    if (s.st == 1 && s.choice == 1) {
      // Choice 1 is the entire medium. The formatted size belonged to the selected partition, and
      // the size check does not ask for one here.
      q.formattedSize = 0;
      q.formattedKnown = 0;
      MediumHandle medium;
      InitMediumHandle(ctx_, &medium);
      std::uint64_t size = 0;
      // The medium must be opened again as a whole, since the size known so far is that of the
      // selected partition.
      result_ = OpenLocationWithMessages(ctx_, 0, 0, &medium, chosen, &size, nullptr, nullptr, nullptr);
      if (result_.ok()) {
        q.mediumSize = static_cast<std::int64_t>(size);
        q.mediumKnown = 1;
        q.partitionCount =
            FindPartitionEntry(ctx_, 0, 0, 0, -1, chosen.addressScheme.profile, nullptr, nullptr, nullptr);
      } else {
        q.mediumSize = 0;
        q.mediumKnown = 0;
        s.st = 2;
      }
    } else if (s.st == 1) {
      // An earlier pass may have chosen the entire medium and left its size in the request. If
      // that was 8 GB and the partition has 1 GB, the saved 1 GB comes back here.
      q.partitionCount = 1;
      q.mediumSize = s.savedMedium;
      q.formattedSize = s.savedFormatted;
      q.mediumKnown = s.savedMediumKnown;
      q.formattedKnown = s.savedFormattedKnown;
      q.sectorSize = s.savedSector;
    } else if (s.st == 2) {
      failureShown_ = 1;
    }
  } else if (entered == 1) {
    // An unpartitioned source asks nothing and leaves st as it came in, so this step is passed in
    // either direction: forwards to the target, or back to the source after ESC.
    s.choice = 0;
  }
  // Skipped on the way back, when the request is about to be read again by the source step.
  if (s.st == 1) NameChosenSource(s, chosen);
}

// The chosen source's words, and the check of its sizes.
void DiskBackupRun::NameChosenSource(BackupItemState& s, const LocationRecord& chosen) {
  DiskBackupRequest& q = s.q;
  // From here on the request describes the chosen part. The size check below and the target step
  // work from it, so it must be set first.
  q.source = chosen;
  q.entireMedium =
      chosen.addressScheme.partitioned == kMarkerYes && chosen.addressScheme.partitionNumber == -1 ? 1 : 0;
  // An unpartitioned source has no partition type, which is marked by -1.
  q.partitionType = chosen.addressScheme.partitioned == kMarkerYes ? chosen.addressScheme.profile.partitionType : -1;
  result_ = ComposeBackupLabels(ctx_, chosen.imageType, q.entireMedium == 1 ? 0 : 1, s.variant, &q.sourceLongLabel,
                                &q.sourceShortLabel);
  InitDetailTextRecord(ctx_, &q.sourceText);
  DescribeLocation(ctx_, chosen, &q.sourceText);
  // The sizes are not checked when the labels failed, so that the earlier failure is the one
  // reported.
  const int reason = result_.ok() ? BackupSourceSizeReason(q) : 0;
  if (!result_.ok()) {
    s.st = 2;
  } else if (reason != 0) {
    // The code gives the reason and then each size as low and high half. A 1 GiB medium without a
    // known formatted size reads 3/1073741824/0/0/0.
    result_ = MakeResult(2247, 'E',
                         Format("The detected size of the selected %s is invalid or not supported. The copy "
                                "process is cancelled. Reasoncode is %d/%u/%d/%u/%d.",
                                q.sourceShortLabel.c_str(), reason, BackupLow(q.mediumSize),
                                BackupHigh(q.mediumSize), BackupLow(q.formattedSize),
                                BackupHigh(q.formattedSize)));
    s.st = 2;
  }
}

// A hard-disk image target may come with a DREM file, when the preference
// asks for one.
void DiskBackupRun::AskDremFile(BackupItemState& s) {
  // A pass before ESC may have left a file name and a request for the file, and the target may
  // have changed since, so both are cleared.
  InitLocationForImageType(ctx_, kImageTypeEmuIIDremConfig, &s.dremFile);
  s.dremWanted = 0;
  // When no file is wanted the step goes straight on to the copy.
  s.st = 1;
  if (ImageDiskTraitsOf(s.q.target.imageType).layoutCheck == HardDiskLayoutCheck::kEmuIIFileSystem &&
      Prefs().GenerateDremFile == 1) {
    current_ = AskDremFileName(ctx_, current_, depth_, s.q.target, &s.dremFile, nullptr, &s.st);
    // Here the file is only noted; it is written after the copy has succeeded.
    if (s.st == 1) s.dremWanted = 1;
    if (s.st == 2) failureShown_ = 1;
  }
}

// The copy under its progress level, the DREM file, and the completion
// screen.
void DiskBackupRun::CopyMedium(BackupItemState& s) {
  DiskBackupRequest& q = s.q;
  const BackupWords w = BackupWordsOf(q.operation);
  std::vector<std::string> progressLines = ComposeBackupBlock(ctx_, "QORV is ", q, 1);
  progressLines.push_back("This can take a while...");
  std::vector<std::string> doneLines = ComposeBackupBlock(ctx_, "", q, 1);
  doneLines.push_back("has been completed.");
  TextBlock text(progressLines.begin(), progressLines.end());
  const std::string title =
      UpperCaseCopy(Format("%s %s to %s", w.verb.c_str(), q.sourceLongLabel.c_str(), q.targetLongLabel.c_str()));
  BeginProgressLevelText(ctx_, title, text, nullptr, 1, 0, 1);
  ShowProgressLevel(ctx_, 0);
  // Set before the copy, so that Finish returns to the list after a failed copy between image
  // files as well.
  copyStarted_ = 1;
  DiskCopyRequest copy;
  copy.sizeMode = 3;
  copy.source = q.source;
  // The copy request holds pointers into q, so the item's state must live until the call returns.
  copy.sourceMeta = &q.sourceMeta;
  copy.target = q.target;
  copy.targetMeta = &q.targetMeta;
  copy.size = q.copySize;
  copy.sourceGeometry = q.sourceGeometry ? &*q.sourceGeometry : nullptr;
  copy.targetGeometry = q.targetGeometry ? &*q.targetGeometry : nullptr;
  copy.progress = {.progressOn = 1, .progressLevel = 0, .progressStep = 0, .progressShare = 1000, .progressStart = 0};
  copy.redraw = 1;
  copy.what = w.word;
  std::int32_t physicalInitFailed = 0;
  // A failed physical initialization is reported apart from the result: the copy can succeed with
  // this flag set, and the user is then warned on the completion screen.
  result_ = CopyDiskViaTempImage(ctx_, copy, &physicalInitFailed);
  // Status 2 also stops the item loop, so items still waiting are not started.
  if (!result_.ok()) {
    status_ = 2;
    return;
  }
  int dremOutcome = 0, dremSupported = 0;
  if (s.dremWanted == 1) {
    const ResultRecord drem = WriteDremConfigFile(ctx_, q.appliedConfig, s.dremFile, &dremSupported);
    // A DREM file that could not be written does not fail the item: status_ stays 1 and the
    // completion screen reports it. 0 means no file was wanted, 1 written, 2 not written.
    dremOutcome = drem.ok() ? 1 : 2;
    if (!drem.ok()) dremSupported = 0; // told on the completion screen only
  }
  std::vector<std::string> lines = doneLines;
  // For these verdicts the text names the target size as the part copied. Negative sizes are
  // raised to 0 first, because the unsigned conversion would turn -1 into a huge number.
  if (q.sizeVerdict == 1 || q.sizeVerdict == 4)
    lines.push_back(Format("(but only %uMB of the %uMB have been copied)",
                           static_cast<unsigned>(BytesToMegabytesRoundedUp(
                               static_cast<std::uint64_t>(std::max<std::int64_t>(q.targetSize, 0)))),
                           static_cast<unsigned>(BytesToMegabytesRoundedUp(
                               static_cast<std::uint64_t>(std::max<std::int64_t>(q.copySize, 0))))));
  if (physicalInitFailed == 1) {
    lines.push_back(" ");
    lines.push_back("However QORV did not succeed in performing a physical initialization of");
    lines.push_back(Format("the target %s. You might lack the required access rights.", q.targetShortLabel.c_str()));
    lines.push_back(Format("As a consequence there's a chance that the %s", q.targetShortLabel.c_str()));
    lines.push_back("will not be accepted by the sampler...");
  }
  if (dremOutcome != 0) {
    const std::string article = GetIndefiniteArticle(ctx_, dremNoun_, 0);
    lines.push_back(" ");
    if (dremOutcome == 1) {
      lines.push_back(Format("QORV has also created %s %s in the same folder.", article.c_str(), dremNoun_.c_str()));
      lines.push_back(Format("Filename is %s", ShortenBackupName(ctx_, s.dremFile.name, 50).c_str()));
      if (dremSupported != 1) {
        lines.push_back(Format("Note however that this %s may not be accepted by the DREM", dremNoun_.c_str()));
        lines.push_back("because the applied physical format is not supported by the DREM.");
      }
    } else {
      lines.push_back(Format("QORV was not able however to create also %s %s", article.c_str(), dremNoun_.c_str()));
    }
  }
  lines.push_back(" ");
  lines.push_back("Press any key to continue...");
  TemporaryScreen done(ctx_, depth_);
  // Screen lines are numbered from 1, the vector from 0.
  for (std::size_t k = 0; k < lines.size(); ++k) SetScreenLine(*done, static_cast<int>(k) + 1, lines[k]);
  ShowProcessCompleted(ctx_, done.get());
}

// Left with ESC while other requests wait. A request left before its target
// was chosen is told from its source alone.
void DiskBackupRun::AskAboutPendingRequests(const DiskBackupRequest& q) {
  // Rule 1 asks, rule 2 goes on with the next item, and any other value cancels the rest.
  const int rule = Prefs().EscapeWithPendingRequests;
  if (rule == 1) {
    const BackupWords w = BackupWordsOf(q.operation);
    std::vector<std::string> lines =
        ComposeBackupBlock(ctx_, "You cancelled the process of ", q, q.targetText.name.empty() ? 0 : 1);
    lines.push_back(Format("Do you want to cancel all remaining %s requests (still %d to go) ?", w.word.c_str(),
                           remaining_));
    lines.push_back("Press [Y]es to cancel or any other key to continue.");
    TemporaryScreen question(ctx_, depth_);
    for (std::size_t k = 0; k < lines.size(); ++k) SetScreenLine(*question, static_cast<int>(k) + 1, lines[k]);
    ConfirmYesNo(ctx_, question.get());
    // Key 'D' stands for yes here and cancels; with status 1 the loop in Run continues.
    status_ = question->key == 'D' ? 0 : 1;
  } else {
    status_ = rule == 2 ? 1 : 0;
  }
  // Applies only when the loop goes on: the return request is set to -1 and the flag cleared, so
  // that it is handled once per change.
  if (status_ == 1 && sortOrderChanged_ == 1) {
    SetOverviewReturnRequest(ctx_, -1);
    sortOrderChanged_ = 0;
  }
}

// The failure not yet shown, and the screen to return to: back to the
// selection's list after a copy between image files.
EventObject* DiskBackupRun::Finish(int* outStatus) {
  if (outStatus != nullptr) *outStatus = status_;
  // A failure already shown is not repeated unless result_ is fatal, with severity 'F'. A result
  // that is ok shows nothing even with status 2.
  if (status_ == 2 && !(failureShown_ == 1 && result_.severity != 'F') && !result_.ok())
    current_ = ShowResultScreen(ctx_, result_, current_, 0, depth_);
  if (copyStarted_ == 1 && sourceIsDisk_ == 0 && targetIsDisk_ == 0 && list_ != nullptr) {
    // The screens above the list are counted first and then popped, because popping changes
    // current_. If no screen of the list's type is found, the whole chain is counted, hence the
    // null checks.
    int above = 0;
    for (EventObject* s = current_; s != nullptr && s->type != list_->type; s = s->parent) ++above;
    for (int k = 0; k < above && current_ != nullptr; ++k) current_ = PopEventObject(ctx_, current_, depth_);
    if (current_ != nullptr) current_->key = 'Z';
  } else if (current_ != nullptr) {
    current_->key = 0;
  }
  return current_;
}

} // namespace

EventObject* RunDiskBackupRestore(CallContext& ctx, EventObject* current, int* depth, int targetIsDisk,
                                  FlowOutcome* outStatus) {
  // Each call gets a fresh run, so no status, shown flag or count passes from one selection to the
  // next.
  DiskBackupRun run(ctx, current, depth, targetIsDisk);
  OutcomeAsNumber outcome(outStatus);
  return run.Run(outcome.get());
}

} // namespace qorv
