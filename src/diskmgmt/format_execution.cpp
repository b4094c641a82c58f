/*
 * Carries out a format run once its questions are answered: it creates the image or formats the
 * disk, puts a file system on each target, adds the chosen operating system and at the end writes
 * the DREM file. ExecuteFormatCycle drives this and deals out the progress between the targets
 * through run.amountDone and run.amountLeft. A partitioned image, or a whole image that takes a
 * system, is built under a temporary path that the targets carry until the commit. A failure is
 * left in run.last with status 2 and stops the targets that follow. With run.refresh set, the
 * screens down to the selection screen learn of the new medium.
 */
#include "catalogue/sampler_types.h"
#include "diskmgmt/format_run.h"

#include <utility>

#include "base/format.h"
#include "base/progress_sink.h"
#include "browse/akai/akai_catalogue.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "diskops/floppy_format.h"
#include "diskops/image_copy.h"
#include "filesys/bank_index.h"
#include "filesys/fs_generation.h"
#include "filesys/hd_format.h"
#include "files/host_files.h"
#include "media/disk_access.h"
#include "platform/safe_replace.h"
#include "prefs/partition_prefs.h"
#include "records/disk_index.h"
#include "samplers/akai/akai_copy.h"
#include "screen/event_object.h"
#include "screen/progress.h"
#include "screen/screen_context.h"

namespace qorv {

namespace {

// Screen type of the list that InstallAkaiOsFile pushes and pops again within one call.
constexpr int kTemporaryAkaiList = 11;

// The screens from the current one down to the selection screen take the new
// medium (and the index of its new volume, when one was read).
void RefreshScreensBelow(CallContext& ctx, EventObject* current, const FormatRun& run, const LocationRecord& target,
                         const DiskIndexRecord* index) {
  for (EventObject* s = current; s != nullptr; s = s->parent) {
    if (s->source.device) *s->source.device = target.device;
    // A list that holds entries shrinks to the one new target, since the others described the
    // medium as it was before the format. An empty list stays empty.
    if (std::vector<LocationRecord>* list = s->source.locations.get(); list != nullptr && !list->empty()) {
      list->resize(1);
      list->front() = target;
    }
    FreeBuffer(ctx, s->buffer);
    // Only a screen that already has an index gets the new one; none is created here. With a null
    // index the old one stays, though device and location have changed.
    if (index != nullptr && s->source.contexts && s->source.contexts->akaiIndex)
      *s->source.contexts->akaiIndex = *index;
    // Tested after the update, so the selection screen itself is included. If it is null, the walk
    // runs on to the outermost parent.
    if (s == run.selectionScreen) break;
  }
}

// Takes just the three index parts out of a reading context. Callers do this before they free the
// context.
DiskIndexRecord IndexOfContext(const BankReadingContext& context) {
  DiskIndexRecord record;
  record.entries = context.entries;
  record.indexData = context.indexData;
  record.clusters = context.clusters;
  return record;
}

// A whole image file (no disk, no partition of an image) that gets a system
// after its file system.
bool TakesSystemInPlace(const FormatRun& run, const std::string& imagePath) {
  if (run.objectKind == kKindFloppyDisk || run.objectKind == kKindHardDisk || imagePath.empty()) return false;
  for (const FormatTarget& t : run.targets) {
    // Partitions are passed over here because a partitioned image is built beside the user's file
    // in any case, by the other branch of ExecuteFormatCycle.
    if (t.location.fullPath != imagePath || t.location.addressScheme.partitioned == kMarkerYes) continue;
    const FormatOsChoice* choice = FindFormatOsChoice(run, t.samplerType);
    if (choice != nullptr && choice->chosen == 1) return true;
  }
  return false;
}

} // namespace

// Reads the index of the chosen system file through a temporary list screen, then copies its files
// to the Akai target as new entries. Without an Akai choice in the run nothing happens. *status is
// written only on failure, together with run.last, so the caller has to set it beforehand.
EventObject* InstallAkaiOsFile(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, std::size_t index,
                               int share, int* status) {
  const FormatTarget& t = run.targets[index];
  const FormatOsChoice* c = FindFormatOsChoice(run, kSamplerAkai);
  if (c == nullptr) return current;
  ObjectLists lists;
  lists.locations.Set(std::vector<LocationRecord>{c->os.location});
  lists.osList.Set(std::vector<OsInfo>{c->os});
  EventObject* list = PushEventObject(ctx, current, depth, kTemporaryAkaiList, &lists);
  SetScreenLine(*list, 1, c->os.name);
  // The line is marked in code because no user makes a selection on this screen.
  list->lines.front().selected = 1;
  list->selectedCount = 1;
  ResultRecord r = BuildAkaiItemList(ctx, list, depth);
  DiskIndexRecord osIndex;
  // The index has to be copied out before the pop below ends the screen that holds it. A build
  // that succeeds but leaves no index counts as a file that is not an Akai system.
  if (r.ok() && list->source.contexts && list->source.contexts->akaiIndex) osIndex = *list->source.contexts->akaiIndex;
  else if (r.ok()) r = MakeResult(kNotAkaiOsFile, Format(kNotAkaiOsFileText, c->os.name.c_str()));
  current = PopEventObject(ctx, list, depth);

  BankReadingContext target = NewBankReadingContext(ctx);
  BankReadingContext result = NewBankReadingContext(ctx);
  if (r.ok()) r = ReadDiskIndex(ctx, t.location, 1, 0, &target);
  // The entries are read with front() further down, so an empty index has to be turned into an
  // error first.
  if (r.ok() && osIndex.entries.empty())
    r = MakeResult(kNotAkaiOsFile, Format(kNotAkaiOsFileText, c->os.name.c_str()));
  if (r.ok()) {
    BankReadingContext source = NewBankReadingContext(ctx);
    source.entries = osIndex.entries;
    source.indexData = osIndex.indexData;
    source.clusters = osIndex.clusters;
    const DiskIndexEntry& first = osIndex.entries.front();
    // A cluster size of 0 would make the divisions below fail, so 1024 takes its place.
    const std::uint32_t block = target.indexData.clusterSize == 0 ? 1024 : target.indexData.clusterSize;
    DiskIndexEntry entry;
    entry.number = 0;
    entry.name = first.name;
    entry.typeCode = first.typeCode;
    entry.size = first.size;
    // Rounds up to whole clusters. With 1024 bytes per cluster, a size of 2500 gives 2 full
    // clusters and a rest of 452, so 3 clusters with 452 bytes in the last. A size of 2048 gives 2
    // clusters, the last one full with 1024 bytes.
    entry.clusterCount = first.size / block + (first.size % block != 0 ? 1 : 0);
    entry.lastClusterBytes = first.size % block != 0 ? first.size % block : block;
    entry.state = kSlotNeedsBackup;
    DiskIndexEntryList entries{entry};
    // The copy opens the new volume itself: its index without an open medium.
    BankReadingContext shown = NewBankReadingContext(ctx);
    shown.entries = target.entries;
    shown.indexData = target.indexData;
    shown.clusters = target.clusters;
    FreeBankReadingContext(ctx, &target);
    r = CopyFilesToAkaiVolume(ctx, c->os.location, osIndex.entries, {c->os.location}, t.location, &entries,
                              {t.location}, {.sourceShown = &source, .targetShown = &shown, .outTarget = &result},
                              {.progressOn = run.progress, .progressShare = share, .progressStart = run.amountDone});
    FreeBankReadingContext(ctx, &source);
    FreeBankReadingContext(ctx, &shown);
    // The screens stand for the first target only. An index they took right after the format does
    // not hold the system yet, so the one that comes back from the copy replaces it.
    if (r.ok() && index == 0 && run.refresh == 1) {
      const DiskIndexRecord fresh = IndexOfContext(result);
      for (EventObject* s = current; s != nullptr; s = s->parent) {
        if (s->source.contexts && s->source.contexts->akaiIndex) *s->source.contexts->akaiIndex = fresh;
        if (s == run.selectionScreen) break;
      }
    }
  }
  FreeBankReadingContext(ctx, &target);
  FreeBankReadingContext(ctx, &result);
  if (!r.ok()) {
    run.last = r;
    *status = 2;
  }
  return current;
}

namespace {

// The text that names what is formatted: a partition of a partitioned hard
// disk or image by its partition type, the container and the family. 2 when
// a label is not to be had, else 1.
int NameFormatObject(CallContext& ctx, FormatRun& run) {
  int st = 1;
  const bool container = IsPartitionedType(run.containerImageType);
  // The plain long label stands unless the run has a partitioned container; then partition type,
  // container and family make up the text.
  run.objectText = run.longLabel;
  if (container) {
    PartitionTypeInfo part;
    std::string containerLabel;
    run.last = GetPartitionTypeInfo(ctx, run.partitionType, part);
    if (run.last.ok())
      run.last = GetImageTypeLabel(ctx, run.containerImageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                                   kWithoutFamily, 0, containerLabel);
    if (!run.last.ok()) st = 2;
    else run.objectText = Format("%s %s for %s", part.name.c_str(), containerLabel.c_str(), run.familyName.c_str());
  }
  return st;
}

} // namespace

// The order is fixed: create the image, format each target and install its system, put the paths
// back, commit, write the DREM file. As the commit follows the last target, a failure in a staged
// build leaves the user's file as it was. *status becomes 1 or 2.
EventObject* ExecuteFormatCycle(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* status) {
  // Has to be found out before anything is created, or the new file would count as the user's own.
  // RunFormatOrCreate deletes a failed image only when this is 0. Disks get 0 as well.
  run.fileExistedBefore =
      run.objectKind != kKindFloppyDisk && run.objectKind != kKindHardDisk && !run.target.fullPath.empty() &&
              GetFileReadOnlyState(ctx, run.target.fullPath) != 2
          ? 1
          : 0;
  int st = NameFormatObject(ctx, run);
  if (st == 1 && run.progress == 1) {
    BeginProgressLevel(ctx, UpperCaseCopy(Format("%s %s", run.verb.c_str(), run.objectText.c_str())),
                       Format("QORV is %s a new %s.", run.verbIng.c_str(), run.objectText.c_str()),
                       "This will take a while", 1, 0);
    ShowProgressLevel(ctx, 0);
    BeginProgressStep(ctx, 0, 0, 1000, 1000);
  }
  // A new partitioned image is built beside the user's file, its devices'
  // file systems and systems included, and replaces it only at the end.
  plat::FileReplacement image;
  // Kept because the targets are moved to the temporary path below and have to be moved back to
  // this one.
  const std::string imagePath = run.target.fullPath;
  if (st == 1 && IsPartitionedImageFile(run.containerImageType)) {
    run.last = CreateFilledFile(ctx, imagePath, static_cast<std::int64_t>(run.profileImageSize), 0,
                                {.progressOn = run.progress, .progressShare = run.amountLeft * 8 / 10}, 1, &image);
    if (!run.last.ok()) st = 2;
    else
      for (FormatTarget& t : run.targets)
        if (t.location.fullPath == imagePath) t.location.fullPath = image.temporary();
    // Both lines use the same product, so amountDone must be raised before amountLeft is cut. Of
    // 1000, 800 go to creating the file and 200 stay for the targets; the other way round
    // amountDone would get only 160.
    run.amountDone += run.amountLeft * 8 / 10;
    run.amountLeft -= run.amountLeft * 8 / 10;
  } else if (st == 1 && TakesSystemInPlace(run, imagePath)) {
    // A new image that is to take a system is built beside the user's file
    // as well: a system that can not be added leaves that file as it was.
    if (image.Open(imagePath) == plat::FALSE || image.Keep() == plat::FALSE) {
      run.last = MakeResult(2234, 'E',
                            Format("Problem opening file %s. Reasoncode is %u.%s", imagePath.c_str(),
                                   static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())), ""));
      st = 2;
    } else {
      for (FormatTarget& t : run.targets)
        if (t.location.fullPath == imagePath) t.location.fullPath = image.temporary();
    }
  }
  // False also when the setup failed. The targets were not moved in that case, so there is nothing
  // to put back or to commit.
  const bool built = st == 1 && !image.temporary().empty();
  // Filled only while the targets carry the temporary path; it is cleared again before they get
  // the real one.
  if (built) run.stagedImage = image.temporary();
  const std::size_t count = run.targets.size();
  const int each = count == 0 ? 0 : run.amountLeft / static_cast<int>(count);
  for (std::size_t i = 0; i < count && st == 1; ++i) {
    FormatTarget& t = run.targets[i];
    // The last target takes whatever the division left over: 200 for three targets gives 66, 66
    // and 68, so the progress ends exactly at its full amount.
    const int share = i + 1 == count ? run.amountLeft : each;
    const FormatOsChoice* choice = FindFormatOsChoice(run, t.samplerType);
    const bool withOs = choice != nullptr && choice->chosen == 1;
    // With a system to add, the format gets 63 percent and the installation the rest: a share of
    // 200 splits into 126 and 74.
    const int formatAmount = withOs ? share * 63 / 100 : share;
    const int start = run.amountDone;
    BankReadingContext volume = NewBankReadingContext(ctx);
    bool volumeRead = false;
    if (run.objectKind == kKindFloppyDisk) {
      SamplerType samplerType = t.samplerType;
      // The model of the chosen system can replace the sampler type for the floppy format. Only
      // the local value changes; the target keeps its own type. A model that is not found changes
      // nothing.
      if (withOs) {
        int found = 0;
        const int named = ConvertSamplerMenuIndex(ctx, choice->os.modelIndex, 0, &found);
        if (found == 1) samplerType = SamplerType{named};
      }
      // Only for these image types does the format hand back an index, and volumeRead notes that
      // the screens may use it.
      const bool akai = ListsDriveVolume(t.location.imageType);
      run.last = FormatFloppyOmniflop(ctx, t.location.device, static_cast<std::uint8_t>(samplerType),
                                      static_cast<std::uint8_t>(run.highDensity), run.volumeName,
                                      akai ? &volume : nullptr,
                                      {.progressOn = run.progress, .progressShare = formatAmount,
                                       .progressStart = run.amountDone});
      volumeRead = akai && run.last.ok();
    } else if (run.objectKind == kKindHardDisk) {
      std::int32_t initFailed = 0;
      run.last = FormatHardDisk(ctx, t.location, t.sizeCode, t.explicitSize, &t.partitionSize,
                                &t.physicalConfiguration, run.multiPartition, static_cast<int>(i), &initFailed,
                                {.progressOn = run.progress, .progressShare = formatAmount,
                                 .progressStart = run.amountDone});
      // Stays at 1 once initialising has failed for one target, even if later ones succeed. It
      // does not stop the cycle by itself; RunFormatOrCreate clears it for the next medium.
      if (initFailed != 0) run.physicalInitFailed = 1;
    } else {
      // A partition has to pass its size along, while a whole image passes null and goes by its
      // size code and requested size.
      const bool partition = t.location.addressScheme.partitioned == kMarkerYes;
      run.last = GenerateFileSystem(ctx, {.mode = kGenerateCreateImage,
                                          .variantFlag = run.esiLimit,
                                          .eiiOption = 1,
                                          .diskImageType = t.location.imageType,
                                          .location = t.location,
                                          .sizeCode = t.sizeCode,
                                          .requestedSize = t.explicitSize,
                                          .volumeName = run.volumeName.c_str(),
                                          .physicalConfiguration = &t.physicalConfiguration,
                                          .mediumSize = partition ? &t.partitionSize : nullptr,
                                          .progressShare = formatAmount,
                                          .progressStart = run.amountDone,
                                          .progressOn = run.progress});
      // A new Akai floppy image is read back at once, and an index that can not be read makes the
      // format fail.
      if (run.last.ok() && IsAkaiFloppyImageType(t.location.imageType)) {
        run.last = ReadDiskIndex(ctx, t.location, 1, 0, &volume);
        volumeRead = run.last.ok();
      }
    }
    if (!run.last.ok()) st = 2;
    // Must come before the context is freed, as the index is taken from it. It also comes before
    // the system is installed, which is why InstallAkaiOsFile updates the index once more.
    if (st == 1 && i == 0 && run.refresh == 1 &&
        (run.objectKind == kKindFloppyDisk || run.objectKind == kKindHardDisk)) {
      const DiskIndexRecord index = IndexOfContext(volume);
      RefreshScreensBelow(ctx, current, run, t.location, volumeRead ? &index : nullptr);
    }
    FreeBankReadingContext(ctx, &volume);
    if (st == 1 && withOs) {
      // Moves the start past the format's part, so the installation shows its progress from there
      // on.
      run.amountDone += formatAmount;
      current = InstallFormatOs(ctx, current, depth, run, i, share - formatAmount, &st);
    }
    // Set from the start value and not added up, so the installation's part is counted once and
    // the next target begins at its own place.
    run.amountDone = start + share;
    run.amountLeft -= share;
  }
  // Runs after a failure too, so the targets do not leave this function with the temporary path.
  if (built) {
    const std::string temporary = image.temporary();
    run.stagedImage.clear();
    for (FormatTarget& t : run.targets)
      if (t.location.fullPath == temporary) t.location.fullPath = imagePath;
    // Screens that took the new volume's index name the file it becomes.
    for (EventObject* s = current; s != nullptr; s = s->parent) {
      if (s->source.contexts && s->source.contexts->akaiIndex &&
          s->source.contexts->akaiIndex->indexData.location.fullPath == temporary)
        s->source.contexts->akaiIndex->indexData.location.fullPath = imagePath;
      if (s == run.selectionScreen) break;
    }
    // A failure met while the image was built under its temporary name names
    // the user's file: the temporary one is never seen.
    if (!run.last.ok()) plat::NameTargetInsteadOfTemporary(run.last, temporary, imagePath);
    // Tried only if every target succeeded. A commit that fails turns the whole cycle into a
    // failure, with the paths already put back.
    if (st == 1 && image.Commit(nullptr) == plat::FALSE) {
      run.last = MakeResult(2236, 'E',
                            Format("Problem closing file %s. Reasoncode is %u.%s", imagePath.c_str(),
                                   static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())), ""));
      st = 2;
    }
  }
  // Comes after the commit, so no DREM file is written for an image that did not take its place.
  // Its own failure leaves st at 1.
  if (st == 1) {
    WriteFormatDremFile(ctx, run);
    run.executedOnce = 1;
  }
  *status = st;
  return current;
}

} // namespace qorv
