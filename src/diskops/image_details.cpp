/*
 * Fills one details node per disk image and, for a whole folder, file or drive volume, collects
 * the locations of the images that proved usable. CollectImageDetails lists the files, opens their
 * partitions, makes one node for each, has the nodes read, scans the partitions, and then selects
 * what remains. A table maps the reader named by an image type's traits to the function that does
 * the reading. The steps talk to each other through location.status: readers record trouble there,
 * and the last selection drops nodes that are not valid, except those with an extra status asked
 * for. The details and layout lists run in parallel, so they have to be shortened by the same
 * positions.
 */
#include "diskops/image_details.h"

#include <algorithm>
#include <memory>
#include <string>

#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "diskops/akai/akai_image_details.h"
#include "diskops/emax/emax_image_details.h"
#include "diskops/emu1/emu1_image_details.h"
#include "diskops/emu2/emu2_image_details.h"
#include "diskops/image_details_reading.h"
#include "diskops/sp12/sp12_image_details.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/extensions.h"
#include "catalogue/image_detail_traits.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "files/folder_scan.h"
#include "files/host_files.h"
#include "filesys/file_listing.h"
#include "filesys/fs_details.h"
#include "filesys/index_summary.h"
#include "filesys/medium_reading.h"
#include "filesys/partition_opening.h"
#include "filesys/partition_scan.h"
#include "media/hfe_codec.h"
#include "media/hfe_file.h"
#include "media/hfe_geometry.h"
#include "prefs/default_folders.h"
#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"
#include "base/progress_sink.h"
#include "catalogue/image_type_groups.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/emu3/emu3_bank_header.h"

namespace qorv {

namespace {

// Of these three statuses the first is set here when a host file does not open. The second is
// turned back to valid before the last selection, and the third is the extra status that selection
// lets through when partitions are kept.
constexpr std::int32_t kImageUnreadable = 9;
constexpr std::int32_t kImageSmallerThanFormatted = 25;
constexpr std::int32_t kImageKeptPartition = 29;

ResultRecord ReadFileSystemDetails(CallContext& ctx, int mode, ImageDetails& node) {
  return GetFileSystemDetails(ctx, mode, &node);
}

// The bank count is zeroed even when the summary fails, but the bank record is reset only when the
// summary succeeds and says to go on; otherwise the node keeps what the summary left in it.
ResultRecord ReadReportDetails(CallContext& ctx, int, ImageDetails& node) {
  bool goOn = false;
  const ResultRecord r = ReadSingleBankSummary(ctx, node, kImageWrongSize, goOn);
  node.bankCount = 0;
  if (!r.ok() || !goOn) return r;
  InitBankRecord(ctx, &node.bank);
  return r;
}

constexpr ImageDetailsReaderOps kFileSystemDetails{.reader = ImageDetailsReader::kFileSystem,
                                                   .read = ReadFileSystemDetails};
constexpr ImageDetailsReaderOps kReportDetails{.reader = ImageDetailsReader::kReport, .read = ReadReportDetails};

// Searched by the reader field and not by index, so the order is free. A reader value that traits
// can name needs a row here, otherwise its image types end in the fatal result of ReadImageOfType,
// which stops the whole walk and not just the one image.
constexpr const ImageDetailsReaderOps* kImageDetailsReaders[] = {
    &kEmaxBankDetails, &kFileSystemDetails,    &kAkaiIndexDetails,    &kEiiBankDetails,
    &kEmuIBankDetails, &kSp12SoundBankDetails, &kSp12SequenceDetails, &kReportDetails,
};

ResultRecord ReadImageOfType(CallContext& ctx, int mode, ImageDetails& node) {
  const ImageType t = node.location.imageType;
  const ImageDetailsReader reader = ImageDetailTraitsOf(t).reader;
  for (const ImageDetailsReaderOps* ops : kImageDetailsReaders)
    if (ops->reader == reader) return ops->read(ctx, mode, node);
  return MakeResult(217, 'F',
                    Format("Impossible to get imagedetails for the requested image type. Reasoncode is %d. QORV "
                           "can not continue",
                           t.value()));
}

// One image: can it be opened at all, is an HxC image sound, then its reader.
ResultRecord ReadOneImage(CallContext& ctx, int mode, ImageDetails& node) {
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, node.location.imageType, kind);
  if (!r.ok()) return r;
  if (IsPhysicalDiskKind(kind) == 0) {
    // Starts at the value tested below, so a probe that leaves it untouched also counts as a file
    // that does not open. Physical disks skip this test.
    int attempt = 2;
    (void)ProbeFileReadable(ctx, node.location.fullPath, &attempt); // only whether it opens counts
    if (attempt == 2) {
      node.location.status = kImageUnreadable;
      // Success on purpose: the status already tells what happened, and the walk goes on to the
      // next image.
      return InitResultRecord();
    }
  }
  // Has to outlive the reader, because the decode status is asked of it after the reading. Each
  // way out from here on frees it.
  std::unique_ptr<HfeImageState> hfe;
  if (IsHfeImageType(ctx, node.location.imageType) == 1) {
    hfe = NewHfeImageState(ctx, kHfeWithoutMeta, node.location.imageType, -1, -1);
    r = ReadHfeImage(ctx, kHfeOpenLocation, kHfeVariantFromHeader, node.location.imageType, &node.location,
                     plat::INVALID_HANDLE_VALUE, nullptr, nullptr, 0, hfe.get());
    if (!r.ok()) {
      FreeHfeImageState(ctx, hfe);
      return r;
    }
    // A status other than valid makes the reader below be skipped. The reason is floored at 0, so
    // reason 3 gives status 104 and reason -1 gives 101.
    if (hfe->geometryStatus != 1) node.location.status = 101 + std::max(hfe->geometryReason, 0);
  }
  if (node.location.status == kImageValid) {
    r = ReadImageOfType(ctx, mode, node);
    // A bad track of an HxC image is the image's status, not the catalogue's end.
    if (!r.ok() && hfe != nullptr) {
      const std::int32_t decode = GetHfeDecodeStatus(ctx, hfe.get(), kHfeStatusTake);
      // With a decode status of 0 the failure did not come from a track, and the reader's own
      // result goes back to the caller unchanged.
      if (decode != 0) {
        node.location.status = decode;
        r = InitResultRecord();
      }
    }
  }
  if (hfe != nullptr) FreeHfeImageState(ctx, hfe);
  return r;
}

// One image's failure stays with the image; false for a fatal one, which
// ends the walk.
bool KeepWithImage(const ResultRecord& r, ImageDetails& node) {
  if (r.ok()) return true;
  // Tested before the severity, so this code never ends the walk, even when it arrives as fatal.
  // The status is left alone, which lets the image pass a later selection of valid images; the
  // other failures that are kept set kImageReadFailed and lose it.
  if (r.code == kNotAvailableYetCode) {
    node.failure = r;
    node.failure.severity = 'W';
    return true;
  }
  if (r.severity == 'F') return false;
  node.failure = r;
  node.location.status = kImageReadFailed;
  return true;
}

// Keeps the elements at the (ascending) positions, in place: the caller's
// list keeps its storage, and pointers to its first element stay good.
template <class T> void KeepPositions(std::vector<T>* list, const std::vector<std::size_t>& keep) {
  if (list == nullptr) return;
  std::size_t to = 0;
  // Ascending positions keep `to` at or below `i`, so no move overwrites an element still to be
  // kept. With {a, b, c, d} and positions {1, 3}, b moves to 0, d to 1, and the erase from 2 on
  // leaves {b, d}. A position past the end stops the loop, since the later ones are larger still.
  for (std::size_t i : keep) {
    if (i >= list->size()) break;
    if (i != to) (*list)[to] = std::move((*list)[i]);
    ++to;
  }
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(to), list->end());
}

} // namespace

// Reads only nodes whose status is still valid and leaves the others as they are. A fatal result
// is returned at once, with the nodes before it already filled; lesser failures are stored in
// their node and the result is still a success.
ResultRecord ReadImageDetails(CallContext& ctx, int mode, ImageDetailsList& list, const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  const int step = progressStep + 1;
  const auto total = static_cast<double>(list.size());
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, step, total, progressShare);
  int done = 0;
  for (ImageDetails& node : list) {
    ++done;
    if (node.location.status != kImageValid) continue;
    const ResultRecord r = ReadOneImage(ctx, mode, node);
    if (!KeepWithImage(r, node)) return r;
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, done);
  }
  // Skipped nodes do not advance the progress, so this brings it to the end. Of three images with
  // the last one skipped, the loop stops at 2 and this shows 3.
  if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, total);
  return InitResultRecord();
}

// Attaches the same failure, lowered to a warning, to each node without touching its status, so
// the images remain selectable. The layouts become default ones, one per image, to keep both lists
// the same length.
void KeepImagesUnread(ImageDetailsList& list, EiiiBankLayoutList* layouts, const ResultRecord& missing) {
  for (ImageDetails& node : list) {
    node.failure = missing;
    node.failure.severity = 'W';
  }
  if (layouts != nullptr) layouts->assign(list.size(), EiiiBankLayout{});
}

// Mode 1 keeps the banks of the image type's sampler, mode 0 the valid images. The lists given are
// compacted together.
ResultRecord SelectImageDetails(CallContext& ctx, int selectMode, ImageType imageType, int extraStatus,
                                ImageDetailsList& list, EiiiBankLayoutList* layouts, ImageDetailListNodes* nodes,
                                int* count) {
  if (count != nullptr) *count = 0;
  if (selectMode == 1 && !IsEmuIIIBankType(imageType)) return InitResultRecord();
  int code = -1;
  if (selectMode == 1) {
    SamplerType samplerType{};
    ResultRecord r = GetImageTypeSamplerType(ctx, imageType, samplerType);
    if (!r.ok()) return r;
    code = TranslateSamplerCode(ctx, samplerType, 1);
  }
  std::vector<std::size_t> keep;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::int32_t status = list[i].location.status;
    // Images that are not valid pass the sampler test, since their bank may not have been read; a
    // later call in mode 0 decides about them.
    const bool bySampler = selectMode == 1 && (status != kImageValid || list[i].bank.samplerCode == code);
    const bool valid = selectMode == 0 && status == kImageValid;
    // An extra status of -1 stands for none. In mode 0 with extra status 29, nodes that are valid,
    // 9 and 29 give the positions 0 and 2.
    const bool extra = extraStatus != -1 && status == extraStatus;
    if (bySampler || valid || extra) keep.push_back(i);
  }
  // When nothing matches, the lists stay at full length and only the count of 0 tells it, so
  // callers must test the count before using the list.
  if (keep.empty()) return InitResultRecord();
  KeepPositions(&list, keep);
  KeepPositions(layouts, keep);
  KeepPositions(nodes, keep);
  if (count != nullptr) *count = static_cast<int>(keep.size());
  return InitResultRecord();
}

// On failure `count` is 0 and `out` is untouched; a run that finds nothing succeeds and clears
// `out`.
ResultRecord CollectImageDetails(CallContext& ctx, const ImageDetailsRequest& request, LocationList* out, int* count) {
  // The listing narrows the request as it learns the images.
  ImageDetailsRequest req = request;
  if (count != nullptr) *count = 0;
  const int step = req.progress.progressStep + 1;
  const int total = req.progress.progressShare;
  if (req.progress.progressOn != 0) BeginProgressStep(ctx, req.progress.progressLevel, step, total, total);
  // Listing takes a twentieth, rounded down, and reading the remainder, so the two always add up:
  // 100 cells split into 5 and 95, and 19 into 0 and 19.
  const int listShare = total / 20;
  const int readShare = total - listShare;
  // A type that is not partitioned forces -1 whatever the caller passed; for a partitioned one -1
  // becomes 4 and other values stay.
  req.partitionStatus = !IsPartitionedImageFile(req.imageType) ? -1
                        : req.partitionStatus == -1                         ? 4
                                                                            : req.partitionStatus;
  std::string label;
  ResultRecord r = GetImageTypeLabel(ctx, req.imageType, kMediumName, kAsWritten, kAsWritten, kBlankPunctuation,
                                     kWithFamily, kFirstFamilyVariant, label);
  if (!r.ok()) return r;

  std::string folder;
  if (req.inputMode == 0) {
    folder = req.path.empty() ? GetTypeFolder(ctx, req.imageType) : std::string(req.path);
    if (folder.back() != '\\') folder += '\\';
  } else {
    if (req.path.empty()) return MakeResult(2274, 'F', "Internal error. Input file is missing. QORV can not continue");
    // Here the path names a file, and its folder serves only the existence check below; the
    // listing receives the path as it was given.
    folder = GetFolderPart(ctx, req.path, nullptr);
    if (IsRelativePath(folder) == 1) folder = MakeProgramFolderPath(ctx, folder);
  }
  if (IsExistingFolder(ctx, folder) != 1)
    return MakeResult(1977, 'E', Format("Path %s is not valid or does not exist.", folder.c_str()));
  // Guards the use of akaiContext further down, where its index data and entries are taken without
  // another test.
  if (ListsDriveVolume(req.imageType) && req.akaiContext == nullptr)
    return MakeResult(1978, 'F', Format("Internal error. No data found for %s. QORV can not continue.", label.c_str()));

  // "Empty": the run ends with success and nothing found.
  auto empty = [&]() {
    if (out != nullptr) out->clear();
    return InitResultRecord();
  };
  LocationList files;
  int found = 0;
  r = ListFilesOfType(ctx, req.inputMode, req.partitionImages, req.partitionType, req.device, req.imageType,
                      req.inputMode == 0 ? std::string_view(folder) : req.path, files, &found,
                      {.progressOn = req.progress.progressOn,
                       .progressLevel = req.progress.progressLevel,
                       .progressStep = step,
                       .progressShare = listShare});
  if (!r.ok()) return r;
  if (found == 0) return empty();

  // The partitions are ordered by the id kind of the partition type's preference.
  (void)req.firstPartitionOption;
  int partitionedList = req.partitionImages;
  int expanded = 0;
  const int firstSlot = files.front().slot;
  const bool partitioned = IsPartitionedImageFile(req.imageType);
  r = OpenPartitionOfLocation(ctx,
                              {.keepMode = partitioned ? 1 : 0,
                               .extraEntry = partitioned ? 3 : 2,
                               .imageType = req.imageType,
                               .partitionImageType = ImageType{req.partitionStatus},
                               .firstSlot = firstSlot,
                               .count = found,
                               .partitionedList = partitionedList,
                               .partitionType = req.partitionType,
                               .profileId = req.secondPartitionOption},
                              files, &found, &expanded);
  if (!r.ok()) return r;
  // Without expanded partitions the list counts as a plain one, which also switches off the extra
  // status below.
  if (expanded == 0) partitionedList = 0;
  // Cuts entries beyond the count, so that exactly the found files get a node.
  if (found > 0 && static_cast<int>(files.size()) > found) files.resize(static_cast<std::size_t>(found));
  if (found == 0) return empty();
  const int extraStatus = partitionedList == 1 && req.keepPartitions == 1 ? kImageKeptPartition : -1;

  ImageDetailsList details;
  for (const LocationRecord& l : files) {
    ImageDetails node;
    node.location = l;
    details.push_back(node);
  }
  EiiiBankLayoutList layouts;
  // The Emulator III family, the ESI bank among them, has a reader of its own.
  const bool eiii = req.imageType == kImageTypeEmuIIIHardDiskImage || IsEmuIIIBankType(req.imageType);
  bool unread = false;
  // Three ways to read: a drive volume fills only the first node from the caller's index, the
  // Emulator III family is read as a whole list with layouts, and the rest goes image by image.
  // The first two must handle the not-available code themselves; in the third KeepWithImage does
  // so for each image.
  if (ListsDriveVolume(req.imageType)) {
    details.front().indexData = req.akaiContext->indexData;
    details.front().indexEntries = req.akaiContext->entries;
    r = ReadAkaiImageIndex(ctx, &details.front());
    if (r.code == kNotAvailableYetCode) {
      KeepImagesUnread(details, nullptr, r);
      r = InitResultRecord();
    }
  } else if (eiii) {
    r = GetEiiiBankDetails(ctx, 0, details, &layouts,
                           {.progressOn = req.progress.progressOn,
                            .progressLevel = req.progress.progressLevel,
                            .progressStep = step,
                            .progressShare = readShare});
    if (r.code == kNotAvailableYetCode) {
      KeepImagesUnread(details, &layouts, r);
      // Skips the selection by sampler below, which would compare bank codes that were never read.
      unread = true;
      r = InitResultRecord();
    }
  } else {
    r = ReadImageDetails(ctx, 1, details,
                         {.progressOn = req.progress.progressOn,
                          .progressLevel = req.progress.progressLevel,
                          .progressStep = step,
                          .progressShare = readShare});
  }
  if (!r.ok()) return r;

  r = ScanPartitions(ctx, partitionedList, req.partitionType, req.imageType, 1,
                     {.details = &details, .layouts = &layouts}, found, &found, nullptr);
  if (!r.ok()) return r;
  if (found > 0 && static_cast<int>(details.size()) > found) details.resize(static_cast<std::size_t>(found));
  if (!r.ok()) return r;
  if (found > 0) {
    r = MarkUnlistedImageTypes(ctx, req.imageType, req.keepPartitions, details);
    if (!r.ok()) return r;
    // Banks that were not read have no sampler to select by.
    if (IsEmuIIIBankType(req.imageType) && !unread) {
      r = SelectImageDetails(ctx, 1, req.imageType, -1, details, &layouts, nullptr, &found);
      if (!r.ok()) return r;
    }
  }
  if (found == 0) return empty();
  // Has to come before the last selection, which would otherwise drop these images as not valid.
  for (ImageDetails& d : details)
    if (d.location.status == kImageSmallerThanFormatted) d.location.status = kImageValid;
  r = SelectImageDetails(ctx, 0, req.imageType, extraStatus, details, eiii ? &layouts : nullptr, nullptr, &found);
  if (!r.ok()) return r;
  if (found == 0) return empty();

  // Only the locations leave this function; the details, layouts and any warnings kept in the
  // nodes end with it.
  if (out != nullptr) {
    out->clear();
    for (const ImageDetails& d : details) out->push_back(d.location);
  }
  if (count != nullptr) *count = found;
  if (req.progress.progressOn != 0) AdvanceProgress(ctx, 0, req.progress.progressLevel, step, total);
  return r;
}

} // namespace qorv
