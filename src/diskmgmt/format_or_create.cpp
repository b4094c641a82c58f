/*
 * Leads the user through formatting a disk or creating an image file, from the choice of target to
 * the final report. The target comes from the request or from the selection screen; labels,
 * sampler and limits are then derived from its image type before the numbered questions start. All
 * steps work on one FormatRun, so earlier answers are still there when the user goes back or
 * formats another medium. Each step leaves an answer: 1 goes on, 0 goes back, 2 ends the run and 3
 * means confirmed. Once confirmed, ExecuteFormatCycle does the work, and the cycle repeats while
 * the status stays 1. A failure that no step has shown yet is shown at the very end.
 */
#include "diskmgmt/format_or_create.h"

#include <array>

#include "base/format.h"
#include "browse/drive_open.h"
#include "browse/drive_selection.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "diskmgmt/format_run.h"
#include "diskmgmt/format_screens.h"
#include "diskmgmt/target_overwrite.h"
#include "filesys/fs_generation.h"
#include "files/file_ops.h"
#include "media/address_scheme.h"
#include "media/location_text.h"
#include "media/partition.h"
#include "prefs/folder_prefs.h"
#include "prefs/partition_prefs.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/overview_return.h"
#include "screen/result_screen.h"
#include "screen/screen_descriptors.h"

namespace qorv {

namespace {

// CheckItemSelection gets these as the screen types a format may take its target from.
constexpr std::int32_t kFormatSelectionScreens[] = {4, 70, 90, 217, 17, 316, 330};
constexpr int kFormatListKind = 8;

bool IsFormatDisk(const FormatRun& run) {
  return run.objectKind == kKindFloppyDisk || run.objectKind == kKindHardDisk;
}

// The sampler types in use, in order of first appearance; a type in use
// before keeps its operating-system choice and derivation.
void SetSamplerTypesInUse(FormatRun& run, const std::vector<SamplerType>& types) {
  // Built apart because the old choices are still read while the new list grows. Types A, B, A
  // give two choices, A and B; an old choice for a type C that is no longer in use is dropped.
  std::vector<FormatOsChoice> next;
  for (const SamplerType type : types) {
    bool known = false;
    for (const FormatOsChoice& c : next) known = known || c.samplerType == type;
    // Types beyond the maximum are left out without an error.
    if (known || next.size() >= kFormatOsChoiceMax) continue;
    FormatOsChoice choice;
    choice.samplerType = type;
    for (const FormatOsChoice& c : run.osChoices)
      if (c.samplerType == type) choice = c;
    next.push_back(choice);
  }
  // This replaces the vector, so pointers into the former osChoices are no longer valid
  // afterwards.
  run.osChoices = std::move(next);
}

// Derives from run.imageType what holds for all cycles: partitioning, labels, family names, object
// kind, verbs and density. It runs once, before the first question, so an image type that can not
// be handled is refused before the user has answered anything.
ResultRecord PrepareFormatRun(CallContext& ctx, FormatRun& run) {
  ResultRecord r = InitResultRecord();
  std::array<std::int32_t, kPartitionTypeCount> allowed{};
  run.partitioningPossible = ListAllowedPartitionTypes(ctx, run.imageType, 0, &allowed) > 0 ? 1 : 0;
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeInfo(ctx, run.imageType, info, present);
  if (!r.ok()) return r;
  if (present == 0)
    return MakeResult(2241, 'F',
                      Format("Internal error. No meta data found for requested image type. Reasoncode is %d. QORV "
                             "can not continue",
                             run.imageType.value()));
  // An image type with a single sampler type needs no variant to tell families apart, so its
  // labels are made with 0.
  run.labelVariant = info.SamplerTypeCount > 1 ? info.FamilyVariant : 0;
  r = GetImageTypeLabel(ctx, run.imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                        run.labelVariant, run.longLabel);
  if (r.ok())
    r = GetImageTypeLabel(ctx, run.imageType, kMediumName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                          run.labelVariant, run.shortLabel);
  if (r.ok())
    r = GetImageTypeSamplerType(ctx, run.imageType, kLongName, kAllCapitals, kKeepPunctuation, run.labelVariant,
                                run.samplerType, &run.familyName);
  // The sampler type from the second query goes into a variable of its own: that query may use
  // variant 0, and run.samplerType has to keep the first answer.
  SamplerType fileSampler = kSamplerNone;
  if (r.ok())
    r = GetImageTypeSamplerType(ctx, run.imageType, kLongName, kAllCapitals, kBlankPunctuation,
                                run.samplerType == kSamplerEmulatorIII ? 0 : run.labelVariant, fileSampler,
                                &run.fileFamilyName);
  std::string dremKind;
  if (r.ok())
    r = GetImageTypeLabel(ctx, kImageTypeEmuIIDremConfig, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                          kWithoutFamily, 0, dremKind);
  run.dremLabel = Format("%s file", dremKind.c_str());
  if (r.ok()) r = GetImageTypeObjectKind(ctx, run.imageType, run.objectKind);
  if (!r.ok()) return r;
  // The three verb forms go into titles and messages; anything that is not a floppy or hard disk
  // counts as an image to be created.
  if (IsFormatDisk(run)) run.verb = "format", run.verbIng = "formatting", run.verbEd = "formatted";
  else run.verb = "create", run.verbIng = "creating", run.verbEd = "created";
  if (run.objectKind == kKindFloppyDisk) {
    // The sampler decides whether the requested density counts: the types in the first test force
    // 0, type 7 reduces any other value than 0 to 1, and the rest keep what the request brought.
    const int s = run.samplerType;
    if (s == 0 || s == 1 || s == 3 || s == 4 || s == 10) run.highDensity = 0;
    else if (s == 7) run.highDensity = run.highDensity != 0 ? 1 : 0;
  } else {
    run.highDensity = 0;
  }
  run.osVariant = run.objectKind == kKindHardDisk || run.objectKind == kKindHardDiskImage ? 0 : run.labelVariant;
  if (!IsFormatDisk(run)) {
    // Only a target from the request keeps its path. For images, a location picked on the
    // selection screen is reset here, after its image type has been taken over.
    if (run.targetGiven == 0) InitLocationForImageType(ctx, run.imageType, &run.target);
    LocationRecord probe;
    // The probe uses the type's generation image type if there is one, marked by a value of 0 or
    // more, and otherwise the type itself.
    InitLocationForImageType(ctx, GetGenerationImageType(run.imageType) >= 0 ? GetGenerationImageType(run.imageType)
                                                                                : run.imageType,
                             &probe);
    // Asks only how many file system groups exist for the type. With none, no later answer could
    // lead to an image, so the run ends here.
    std::int32_t groups = 0;
    r = GenerateFileSystem(ctx, {.mode = kGenerateListModels, .eiiOption = 1, .diskImageType = run.imageType,
                                 .location = probe},
                           {.groupCount = &groups});
    if (!r.ok()) return r;
    if (groups <= 0)
      return MakeResult(1693, 'F',
                        Format("Internal error. No file systems can be generated for image type %d. QORV can not "
                               "continue.",
                               run.imageType.value()));
  }
  // A target given or listed is of the run's type.
  run.diskImageType = run.imageType;
  return r;
}

// Step 1 for disks: the drive (offered again after a partition was chosen)
// and the disk in it.
EventObject* CheckFormatDrive(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* answer) {
  int a = 1;
  // Applies on a return to this step after a partition was found: the drive selection opens with
  // the former drive and address scheme. AskFormatQuestions clears the flag at the start of each
  // medium.
  if (run.partitionChosen == 1) {
    auto selection = NewDriveSelection(ctx);
    ResetDriveSelection(ctx, run.diskImageType, selection.get());
    selection->floppyDensity = run.highDensity;
    selection->devicePath = run.target.device.path;
    selection->addressScheme = run.target.addressScheme;
    ResultRecord r;
    current = SelectDrive(ctx, current, depth, selection.get(), {}, &r, &a);
    if (a == 1) {
      // Without a newly chosen path the preset one stays in force.
      run.target.device.path = selection->chosenDevicePath.empty() ? selection->devicePath
                                                                  : selection->chosenDevicePath;
      run.target.addressScheme = selection->addressScheme;
    }
    (void)UpdateOverviewReturnRequest(ctx, current, a, 1, kFormatListKind);
  }
  if (a == 1) {
    // The first check of a cycle may accept the disk already in the drive, later ones may not.
    // Mode 2 needs a later check and a drive last seen as not removable, which has to be read
    // before run.drive is replaced below.
    const bool repeated = run.driveChecks > 0;
    int mode = 1;
    if (repeated && run.drive && run.drive->driveInfo.removable == 0) mode = 2;
    run.drive = std::make_unique<DriveState>();
    InitDriveState(ctx, run.drive.get());
    DriveState& d = *run.drive;
    const std::string& path = run.target.device.path;
    // In a device path such as \\.\E: the letter is the fifth character, at index 4. A path of
    // four characters or fewer gives 0.
    d.driveLetter = path.size() > 4 ? path[4] : 0;
    d.addressScheme = run.target.addressScheme;
    d.companionImageType = run.diskImageType;
    d.imageType = run.diskImageType;
    d.samplerType = kSamplerNone;
    d.diskCheck = 1;
    d.diskRequired = 1;
    d.driveFirst = 1;
    d.driveChange = mode;
    d.role = 1;
    d.writeAccess = 1;
    d.inUseCheck = 2;
    d.expectedContent = run.objectKind == kKindFloppyDisk ? 0 : 2;
    d.floppyDensity = run.highDensity;
    d.acceptCurrent = repeated ? 0 : 1;
    d.escAllowed = 1;
    ++run.driveChecks;
    int shown = 0;
    current = OpenDriveDevice(ctx, current, depth, run.selectionScreen, run.selectionScreen != nullptr ? 5 : 0, &d, {},
                              &run.last, &shown, &a);
    if (a == 1) {
      // The drive check types the location it gives: as the disk it found, or
      // as the type it was asked for.
      if (!d.driveInfo.location.device.path.empty()) {
        run.target = d.driveInfo.location;
        run.diskImageType = run.target.imageType;
      } else {
        run.target.device.path = d.driveInfo.devicePath;
      }
      run.driveInfo = d.driveInfo;
      // Taken from what the check found, not from what was asked for. It makes the partitioning
      // step skip its question and brings up the drive selection on a return here.
      run.partitionChosen = IsNumberedPartition(run.target.addressScheme) ? 1 : 0;
    }
    // ESC on the request for the disk goes back one screen, to the menu the
    // format was chosen on: the drive's screens stay.
    const bool left = a == 0 && d.changeRequested == 0;
    // sortReported keeps this request to a single success for the whole run, however often the
    // drive is checked.
    if (!left && run.sortReported == 0 && UpdateOverviewReturnRequest(ctx, current, a, 1, kFormatListKind) == 1)
      run.sortReported = 1;
  }
  *answer = a;
  return current;
}

// A disk target with what it holds: refused before anything else is asked.
EventObject* CheckFormatTargetEarly(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, bool disk,
                                    int& a, int& next) {
  // Images, and disks on the way back, pass through here with their answer unchanged.
  if (disk && a == 1) {
    TargetOverwriteCheck check;
    check.checkOnly = 1;
    check.offerOtherTarget = 1;
    check.targetImageType = run.imageType;
    check.targetDrive = &run.driveInfo;
    check.target = &run.target;
    // A chosen partition is checked as that one partition; type -1 with a count of 0 stands for
    // the whole disk.
    check.partitionType = run.partitionChosen == 1 ? run.target.addressScheme.profile.partitionType : -1;
    check.partitionCount = run.partitionChosen == 1 ? 1 : 0;
    int confirmed = 0, st = 1;
    current = ConfirmTargetOverwrite(ctx, current, depth, check, &confirmed, nullptr, &run.last, &st);
    if (st == 0 || (st == 1 && confirmed == 0)) {
      // A refused target leads back to the drive. The answer has to be 1 for that, because step 1
      // checks a drive only then; with 0 it would do nothing and the loop would step down to 0 and
      // leave.
      a = 1;
      next = 1;
    } else {
      a = st;
      if (st == 2) run.reported = 1;
    }
  }
  return current;
}

// Partitioned or not, and the profile of the partition type.
EventObject* ChooseFormatPartitioning(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, bool disk,
                                      int& a) {
  if (run.partitioningPossible == 1) {
    if (disk && run.partitionChosen == 1) {
      run.partitionType = -1;
      a = 1;
    } else {
      int type = -1, profile = -1, st = 1;
      current = ChooseFormatKind(ctx, current, depth,
                                 {.profileStep = 1, .imageType = run.imageType,
                                  .preselectType = run.chosenPartitionType},
                                 &type, &profile, &st);
      a = st;
      if (st == 2) run.reported = 1;
      if (st == 1) {
        // Kept apart from partitionType, which other paths set to -1, so the user's last choice
        // can be preselected when the question comes again.
        run.chosenPartitionType = type;
        run.partitionType = type;
        run.profileIndex = profile;
      }
    }
  } else {
    run.partitionType = -1;
  }
  // Container and profile are settled only on the way forward. Without partitioning the medium is
  // its own container, and the profile is reset so that none from an earlier pass stays behind.
  if (a == 1) {
    if (run.partitionType == -1) {
      run.containerImageType = run.imageType;
      run.profileIndex = -1;
      InitPartitionProfile(ctx, -1, -1, &run.profile);
      run.multiPartition = 0;
    } else {
      // ExecuteFormatCycle goes by this container type when it decides whether to create a
      // partitioned image file, and it also builds the progress text from it.
      run.containerImageType = disk ? kImageTypePartitionedHardDisk : kImageTypePartitionedHardDiskImage;
      run.multiPartition = 1;
      int slot = 0;
      run.last = GetPartitionProfileForType(ctx, run.partitionType, run.profileIndex, &run.profile, &slot);
      if (!run.last.ok()) a = 2;
    }
  }
  return current;
}

// The sampler the target is formatted for.
EventObject* ChooseFormatSamplerStep(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int& a) {
  const int saved = a;
  run.offerPreviousName = 0;
  FormatSamplerAnswer chosen;
  int st = 1;
  current = ChooseFormatSampler(ctx, current, depth, run.imageType, -2, &chosen, &st);
  if (st == 1) {
    run.samplerIndex = chosen.samplerIndex;
    run.esiLimit = chosen.esiLimit;
  }
  if (st == 2) run.reported = 1;
  // A question that was not shown passes the incoming answer on, so a user going back from step 5
  // reaches step 3 and is not sent forward again. An error counts even if nothing was shown.
  a = chosen.shown == 1 || st == 2 ? st : saved;
  return current;
}

// The size of each target, automatic for the partitions of a medium.
EventObject* ChooseFormatSizes(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int& a) {
  const int saved = a;
  bool shown = false;
  if (run.objectKind == kKindFloppyDisk) {
    // A floppy has no size question; its targets take the run's sampler type, and the incoming
    // answer is passed on at the end.
    SetSamplerTypesInUse(run, {run.samplerType});
    for (FormatTarget& t : run.targets) t.samplerType = run.samplerType;
  } else {
    // A single target is asked for its size in both directions. Partitions get automatic sizes,
    // which are worked out only on the way forward; with an answer of 0 the loop below is skipped.
    if (run.multiPartition == 0) a = 1;
    if (a == 1) {
      std::vector<SamplerType> inUse;
      for (FormatTarget& t : run.targets) {
        if (a != 1) break;
        FormatSizeAnswer size;
        int st = 1;
        current = ChooseFormatSize(ctx, current, depth,
                                   {.automatic = run.multiPartition,
                                    .samplerIndex = run.samplerIndex,
                                    .imageType = run.imageType,
                                    .esiLimit = run.esiLimit,
                                    .target = t.location,
                                    .physicalSize = static_cast<std::int64_t>(t.partitionSize)},
                                   &size, &st);
        if (size.shown == 1) shown = true;
        a = st;
        if (st == 1 && size.sizeCode < 0) {
          // No size fits this partition: formatting it without one would
          // be refused as an internal error that ends the program.
          DetailTextRecord w;
          DescribeLocation(ctx, t.location, &w);
          run.last = MakeResult(kMediumTooSmallForFileSystem,
                                Format(kMediumTooSmallForFileSystemText,
                                       w.capNounRef.c_str(), w.taggedName.c_str(), run.familyName.c_str()));
          a = 2;
        } else if (st == 1) {
          t.sizeCode = size.sizeCode;
          // Codes from 1000 up that are a multiple of 1000, or one more, carry a free size: 3000
          // and 3001 take the number from size.size, while 3002 and 500 leave explicitSize at 0.
          const bool freeCode = size.sizeCode >= 1000 && (size.sizeCode % 1000 == 0 || size.sizeCode % 1000 == 1);
          t.explicitSize = freeCode ? static_cast<std::uint64_t>(size.size) : 0;
          t.sizeLabel = size.sizeLabel.substr(0, kFormatSizeLabelMax);
          t.bankSlots = size.bankSlots;
          t.samplerType = size.samplerType;
          inUse.push_back(size.samplerType);
        } else if (st == 2) {
          // An automatic size has shown no message of its own, so reported stays as it is and
          // RunFormatOrCreate can show the result.
          run.last = size.result;
          if (run.multiPartition == 0) run.reported = 1;
        }
      }
      // Taken over only when each target has its size; a pass that was broken off leaves the
      // former operating system choices alone.
      if (a == 1) SetSamplerTypesInUse(run, inUse);
    }
  }
  // An error has to get through even when no question was shown; any other answer gives way to the
  // incoming one.
  if (!shown && a != 2) a = saved;
  return current;
}

// The last confirmation before the targets are overwritten.
EventObject* ConfirmFormatTarget(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, bool disk, int& a,
                                 int& next) {
  // The confirmation is left out when the run says so, or when the request brought a target the
  // caller has already had confirmed.
  if (run.skipFinalConfirmation == 0 && !(run.targetGiven == 1 && run.targetConfirmed == 1)) {
    TargetOverwriteCheck check;
    check.offerOtherTarget = 1;
    check.targetImageType = run.imageType;
    check.targetDrive = disk ? &run.driveInfo : nullptr;
    check.target = &run.target;
    check.partitionType = run.partitionType;
    check.partitionCount = run.partitionType != -1 ? static_cast<int>(run.targets.size()) : 0;
    int confirmed = 0, st = 1;
    current = ConfirmTargetOverwrite(ctx, current, depth, check, &confirmed, nullptr, &run.last, &st);
    if (st == 1 && confirmed == 1) {
      // Step 12 lies past the last question and ends the loop, and the 3 tells AskFormatQuestions
      // that this was a confirmation.
      a = 3;
      next = 12;
    } else if (st == 0 || st == 1) {
      // Declining, or asking for another target, starts again at the drive, with 1 so that step 1
      // does its work.
      a = 1;
      next = 1;
    } else {
      a = 2;
      run.reported = 1;
    }
  } else if (a == 1) {
    a = 3;
    next = 12;
  } else if (a == 0) {
    next = 10;
  } else {
    a = 2;
  }
  return current;
}

// The numbered questions of one medium: 3 confirmed, 0 left, 2 ended.
EventObject* AskFormatQuestions(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* outcome) {
  int step = 1, a = 1;
  // These belong to one medium and are cleared for each. Targets and operating system choices stay
  // in the run, so the next medium can start from them.
  run.drive.reset();
  run.partitionChosen = 0;
  run.offerPreviousName = 0;
  run.samplerIndex = 0;
  run.dremAccepted = 0;
  const bool disk = IsFormatDisk(run);
  while (step >= 1 && step <= 11) {
    int next = 0; // 0: by the answer
    switch (step) {
    case 1:
      // An image has no drive to check, so its answer goes straight through: 1 leads to step 2,
      // and 0 leaves the questions.
      if (disk && a == 1) {
        current = CheckFormatDrive(ctx, current, depth, run, &a);
        if (a == 2) run.reported = 1;
        else if (a != 1) a = 0, next = -1;
      }
      break;
    case 2:
      current = CheckFormatTargetEarly(ctx, current, depth, run, disk, a, next);
      break;
    case 3:
      current = ChooseFormatPartitioning(ctx, current, depth, run, disk, a);
      break;
    case 4:
      current = ChooseFormatSamplerStep(ctx, current, depth, run, a);
      break;
    case 5:
      current = RunFormatTargetStep(ctx, current, depth, run, &a);
      // Here a 3 does not mean confirmed but a fresh start at step 1, so it is turned into 1
      // before it can be taken for the final outcome.
      if (a == 3) {
        a = 1;
        next = 1;
      }
      break;
    case 6:
      current = ChooseFormatSizes(ctx, current, depth, run, a);
      break;
    case 7: current = RunFormatOsStep(ctx, current, depth, run, &a); break;
    case 8: current = RunVolumeNameStep(ctx, current, depth, run, &a); break;
    case 9: current = RunPhysicalConfigurationStep(ctx, current, depth, run, &a); break;
    case 10: current = RunDremFileStep(ctx, current, depth, run, &a); break;
    case 11:
      current = ConfirmFormatTarget(ctx, current, depth, run, disk, a, next);
      break;
    default: break;
    }
    if (a == 2) break;
    // A positive next wins over the answer and a negative one leaves the loop. Otherwise step 6
    // leads to 7 with an answer of 1 and to 5 with 0.
    if (next > 0) step = next;
    else if (next < 0) step = 0;
    else step += a == 1 ? 1 : -1;
  }
  // The drive state ends here, before ExecuteFormatCycle works on the same medium; what is needed
  // later was copied to run.driveInfo and run.target.
  run.drive.reset();
  *outcome = a == 3 ? 3 : (a == 2 ? 2 : 0);
  return current;
}

} // namespace

// A target in the request goes before any selection and brings its own image type along. The
// function returns the screen that is current at the end, and status may be null.
EventObject* RunFormatOrCreate(CallContext& ctx, EventObject* current, int* depth,
                               const FormatOrCreateRequest& request, FlowOutcome* status) {
  const LocationRecord* const target = request.target;
  int st = 1;
  FormatRun run;
  run.imageType = request.imageType;
  run.highDensity = request.highDensity;
  run.refresh = request.refresh;
  run.targetGiven = target != nullptr ? 1 : 0;
  run.targetConfirmed = request.targetConfirmed;
  run.progress = request.progress.progressOn;
  run.completion = request.completion;
  run.last = InitResultRecord();
  InitLocationForImageType(ctx, kImageTypeEmuIIDremConfig, &run.dremFile);
  InitLocation(ctx, &run.target);

  if (target == nullptr) {
    int count = 0, checked = 1;
    EventObject* found = CheckItemSelection(ctx, current,
                                            {.subcode = 1436,
                                             .wantedTypes = kFormatSelectionScreens,
                                             .noListMode = kReportNone,
                                             .noneSelectedMode = kReportFatal,
                                             .tooManyMode = kReportError,
                                             .maxSelected = 1,
                                             .showFlag = 1},
                                            &count, &checked, &run.last);
    if (checked != 1) {
      st = 2;
      run.reported = 1;
    } else if (found != nullptr) {
      run.last = DescribeEventType(ctx, found, found->type, {});
      if (!run.last.ok()) st = 2;
      const std::vector<LocationRecord>* list = found->source.locations.get();
      // Lines and locations correspond by index, and the first selected line counts. A line
      // without a location leaves the image type of the request in place.
      for (std::size_t i = 0; st == 1 && i < found->lines.size(); ++i)
        if (found->lines[i].selected == 1) {
          if (list != nullptr && i < list->size()) {
            run.target = (*list)[i];
            run.imageType = run.target.imageType;
          }
          break;
        }
      // Marks where ExecuteFormatCycle stops when it updates the screens; it stays null when the
      // request names the target.
      run.selectionScreen = found;
    }
  } else {
    run.target = *target;
    run.imageType = target->imageType;
  }
  if (st == 1) {
    run.last = PrepareFormatRun(ctx, run);
    if (!run.last.ok()) st = 2;
  }

  // Each round handles one medium, with its progress, counters and outcomes reset, and ends when
  // the user leaves, a step fails or the report gives a status other than 1.
  while (st == 1) {
    run.amountDone = 0;
    run.amountLeft = 1000;
    run.physicalInitFailed = 0;
    run.driveChecks = 0;
    run.skipFinalConfirmation = 0;
    run.dremOutcome = 0;
    run.deleteOnFailure = 0;
    // Starts as if the file had been there, so nothing is deleted unless ExecuteFormatCycle has
    // found that it was not.
    run.fileExistedBefore = 1;
    bool executed = false;
    int outcome = 0;
    current = AskFormatQuestions(ctx, current, depth, run, &outcome);
    if (outcome == 3) {
      executed = true;
      current = ExecuteFormatCycle(ctx, current, depth, run, &st);
      if (st == 1) current = ReportFormatCompleted(ctx, current, depth, run, &st);
    } else {
      st = outcome;
    }
    // Only a file this cycle made is removed: an image the user had stays.
    if (st == 2 && executed && run.deleteOnFailure == 1 && run.fileExistedBefore == 0)
      (void)DeleteLocationFile(ctx, run.target); // the failure itself is what the user is told
  }
  // A 3 ends the loop but is no failure, so the caller gets the same status as for a normal end.
  if (st == 3) st = 1;
  // Steps that have already told the user about a failure set reported, which keeps the same error
  // from appearing twice.
  if (st == 2 && run.reported == 0 && !run.last.ok())
    current = ShowResultScreen(ctx, run.last, current, 0, depth);
  // Clears the key left over from the last screen, so the caller does not find an old one there.
  if (current != nullptr) current->key = 0;
  if (status != nullptr) *status = FlowOutcomeOf(st);
  return current;
}

} // namespace qorv
