#include "catalogue/sampler_types.h"
#include "diskmgmt/format_run.h"

#include <algorithm>

#include "base/format.h"
#include "base/service_registry.h"
#include "diskmgmt/partition_profile_screens.h"
#include "browse/file_name_screen.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "media/address_scheme.h"
#include "media/location_text.h"
#include "media/partition.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "records/file_name_request.h"
#include "samplers/emu2/emu2_drem_file.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "settings/preferences.h"

namespace qorv {

std::string ShortenFormatName(CallContext& ctx, const std::string& name, int width) {
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, name, width);
}

FormatServiceCalls RealFormatCalls() {
  FormatServiceCalls calls;
  calls.ShowPartitionProfileList = &qorv::ShowPartitionProfileList;
  calls.ReadSamplerFileSystem = &qorv::ReadSamplerFileSystem;
  calls.BuildConfigFromFileSystemMeta = &qorv::DeriveConfigFromFileSystem;
  calls.ShowPhysicalConfigurationList = &qorv::ShowPhysicalConfigurationList;
  calls.WriteDremConfigFile = &qorv::WriteDremConfigFile;
  return calls;
}

const FormatServiceCalls& FormatCalls(const CallContext& ctx) {
  static const FormatServiceCalls real = RealFormatCalls();
  const FormatServiceCalls* calls = FindService<FormatServiceCalls>(ctx);
  return calls != nullptr ? *calls : real;
}

namespace {

bool IsFormatDiskKind(int kind) { return kind == kKindFloppyDisk || kind == kKindHardDisk; }

} // namespace

ResultRecord PlanFormatTargets(CallContext& ctx, FormatRun& run, int* usable) {
  ResultRecord r = InitResultRecord();
  *usable = 1;
  DetailTextRecord w;
  DescribeLocation(ctx, run.target, &w);
  run.targetNoun = w.mediumNoun;
  run.targetShortName = ShortenFormatName(ctx, w.name, 50);
  run.tooSmall = 0;
  run.deleteOnFailure = 0;
  run.targets.clear();

  LocationRecord work = run.target;
  work.status = 1;
  work.imageType = run.imageType;
  if (run.objectKind == kKindFloppyDisk) {
    work.device.kind = run.highDensity == 1 ? 4 : 1;
    work.device.driveClass = 1;
  } else if (run.objectKind == kKindHardDisk) {
    work.device.kind = 5;
    work.device.driveClass = 2;
  } else {
    work.device.kind = 0;
    work.device.driveClass = 0;
  }
  const bool disk = IsFormatDiskKind(run.objectKind);
  const std::int64_t diskSize = run.driveInfo.diskSize;

  if (run.partitionType == -1) {
    FormatTarget t;
    t.location = work;
    t.samplerType = kSamplerNone;
    if (IsNumberedPartition(work.addressScheme)) {
      PartitionEntry entry;
      std::uint32_t index = 0;
      r = GetPartitionEntryByNumber(ctx, work.addressScheme.profile, work.addressScheme.partitionNumber, &entry,
                                    &index);
      if (!r.ok()) return r;
      t.partitionSize = entry.sizeBytes;
      if (disk && diskSize > 0) t.partitionSize = std::min<std::uint64_t>(t.partitionSize, diskSize);
    } else if (disk) {
      t.partitionSize = diskSize > 0 ? static_cast<std::uint64_t>(diskSize) : 0;
    } else {
      // A failed cycle removes the new image file, never one the user had.
      run.deleteOnFailure = 1;
      t.partitionSize = 0;
    }
    run.targets.push_back(t);
    return r;
  }

  const int stopRule = GetSizeCheckPref(ctx, run.partitionType, &run.profile) == 1 ? 0 : 1;
  int sizeCheck = 0;
  std::int64_t limit = 0;
  if (disk) {
    sizeCheck = 1;
    limit = diskSize;
  } else {
    run.deleteOnFailure = 1;
    std::int64_t end = 0;
    r = GetPartitionSpan(ctx, run.profile, -1, &end);
    if (!r.ok()) return r;
    run.profileImageSize = static_cast<std::uint64_t>(end);
  }
  std::int32_t tooSmall = 0;
  const int count = FindPartitionEntry(ctx, sizeCheck, limit, stopRule, -1, run.profile, nullptr, nullptr, &tooSmall);
  run.tooSmall = tooSmall != 0 ? 1 : 0;
  for (int k = 0; k < count && run.targets.size() < kFormatTargetMax; ++k) {
    PartitionEntry entry;
    std::int32_t position = 0;
    (void)FindPartitionEntry(ctx, sizeCheck, limit, stopRule, k, run.profile, &entry, &position, nullptr);
    FormatTarget t;
    t.location = work;
    t.location.addressScheme.partitioned = kMarkerYes;
    t.location.addressScheme.profile = run.profile;
    t.location.addressScheme.partitionNumber = entry.number;
    t.location.addressScheme.partitionIndex = static_cast<std::uint32_t>(position);
    t.location.addressScheme.scanReference = work.slot;
    t.partitionSize = entry.sizeBytes;
    t.samplerType = kSamplerNone;
    run.targets.push_back(t);
  }
  if (count < 1) *usable = 0;
  return r;
}

EventObject* WarnNoUsablePartition(CallContext& ctx, EventObject* current, int* depth, FormatRun& run,
                                   ResultRecord* r) {
  PartitionTypeInfo part;
  *r = GetPartitionTypeInfo(ctx, run.partitionType, part);
  if (!r->ok()) return current;
  EventObject* warning = PushEventObject(ctx, current, depth, kPromptScreenType);
  SetScreenLine(*warning, 1,
                Format("It's not possible to %s the %s with %s %ss", run.verb.c_str(), run.targetNoun.c_str(),
                       part.name.c_str(), part.entryNoun.c_str()));
  SetScreenLine(*warning, 2,
                Format("based on %s %s %s.", part.name.c_str(), part.configWordLong.c_str(), run.profile.name.c_str()));
  if (run.tooSmall == 1)
    SetScreenLine(*warning, 3, Format("because the size of the selected %s is too small.", run.targetNoun.c_str()));
  else
    SetScreenLine(*warning, 3,
                  Format("because no %ss are enabled in the %s.", part.entryNoun.c_str(), part.title.c_str()));
  SetScreenLine(*warning, 4,
                Format("Please select another %s or another %s.", run.targetNoun.c_str(), part.title.c_str()));
  ShowWarningPrompt(ctx, warning);
  return PopEventObject(ctx, warning, depth);
}

EventObject* RunFormatTargetStep(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* answer) {
  int a = *answer;
  if (!IsFormatDiskKind(run.objectKind)) {
    if (run.targetGiven == 1) {
      if (run.targetConfirmed == 1) run.skipFinalConfirmation = 1;
    } else if (a == 1) {
      FileNameRequest request;
      InitFileNameRequest(ctx, &request);
      if (run.offerPreviousName == 1) {
        request.proposal = run.previousName;
        request.preselect = 1;
        request.preselectLocation.Set(run.previousName.location);
      }
      request.imageType = run.containerImageType;
      request.folderImageType = run.imageType;
      request.samplerType = run.samplerType;
      if (IsPartitionedImageFile(run.containerImageType)) {
        const AddressScheme& before = run.previousName.location.addressScheme;
        const bool reuse = run.offerPreviousName == 1 && before.partitioned == kMarkerYes;
        request.partitionType = reuse ? before.profile.partitionType : run.partitionType;
        request.partitionProfile = reuse ? before.profile.id : run.profile.id;
        request.partitionScanOn = 1;
        request.memberImageType = run.imageType;
      }
      request.baseNameText = MakeSafeFileNameTrimmed(ctx, 0, Format("%s_IMAGE", run.fileFamilyName.c_str()));
      request.composeName = 1;
      // A name no file of the folder has, unless the name chosen before is
      // offered again: an earlier image's is the same.
      if (run.offerPreviousName != 1) {
        request.uniqueName = 1;
        request.includePlainName = 1;
      }
      request.skipFirstEntry = 1;
      request.updateFolderPrefs = Prefs().UpdateLocationPrefs != 0 ? 1 : 0;
      request.titleKind = 2;
      request.title = UpperCaseCopy(Format("PLEASE SPECIFY A NAME FOR THE NEW %s FILE", run.longLabel.c_str()));
      request.kindText = run.shortLabel;
      request.nounText = "file name";
      request.introLine1 = Format("Preparing for creating a new %s", run.longLabel.c_str());
      request.blankAfterIntro = 1;
      int st = 1;
      current = RunFileNameScreen(ctx, current, depth, &request, nullptr, {}, nullptr, &st);
      a = st;
      if (st == 1) {
        run.previousName = request.result;
        run.target = request.result.location;
        const bool partOfExisting = request.result.location.addressScheme.partitioned == kMarkerYes &&
                                    request.existingFile == 1;
        if (request.existingFile == 0 && request.newName == 1) {
          run.skipFinalConfirmation = 1;
          run.offerPreviousName = 0;
        } else {
          run.skipFinalConfirmation = 0;
          run.offerPreviousName = 1;
        }
        if (partOfExisting) run.skipFinalConfirmation = 0;
        if (IsPartitionedImageFile(run.containerImageType) && run.partitionType != -1) {
          int slot = 0;
          run.last = GetPartitionProfileForType(ctx, run.partitionType, run.profile.id, &run.profile, &slot);
          if (!run.last.ok()) a = 2;
        }
      } else if (st == 2) {
        run.reported = 1;
      }
    }
  }
  if (a == 1) {
    int usable = 1;
    run.last = PlanFormatTargets(ctx, run, &usable);
    if (!run.last.ok()) {
      a = 2;
    } else if (usable == 0) {
      current = WarnNoUsablePartition(ctx, current, depth, run, &run.last);
      a = run.last.ok() ? 3 : 2;
    }
  }
  *answer = a;
  return current;
}

} // namespace qorv
