// The catalogue of the images of a folder (or of one disk or file): for each
// image whether it can be read and what it holds, its bank, its index and
// how much of it is used, or the status code that says why it cannot be used.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "records/image_details_record.h"
#include "filesys/neighbour_services.h"
#include "media/disk_access.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// Reads the details of every image whose status is 1 and gives it its status.
// An image whose reader fails keeps the failure and the status
// kImageReadFailed, one whose reader is still to come stays listed with its
// warning, and the walk goes on; only a fatal failure stops it (nodes already
// read keep their details). `mode` goes to the hard-disk details.
ResultRecord ReadImageDetails(CallContext& ctx, int mode, ImageDetailsList& list, const ProgressPart& progress);

// After the reader of a whole list turned out to be still to come: every
// image stays listed, unread, with the warning; `layouts` (may be null) gets
// an empty layout for each.
void KeepImagesUnread(ImageDetailsList& list, EiiiBankLayoutList* layouts, const ResultRecord& missing);

// Keeps, in place, the images that are valid (select mode 0), or, for the
// Emulator III family bank types, of the type's sampler (select mode 1), and
// those of the extra status (-1 none); the parallel lists (may be null) keep
// step. With none kept the list stays as it was. *count: the images kept.
ResultRecord SelectImageDetails(CallContext& ctx, int selectMode, ImageType imageType, int extraStatus,
                                ImageDetailsList& list, EiiiBankLayoutList* layouts,
                                ImageDetailListNodes* nodes, int* count);

// What CollectImageDetails lists: a folder or one file, and how partitions are opened.
struct ImageDetailsRequest {
  int inputMode = 0;
  DeviceRecord device{};
  ImageType imageType{};
  std::string_view path{};
  int unused = 0;
  int partitionImages = 0;
  int firstPartitionOption = 0;
  int partitionType = 0;
  int secondPartitionOption = 0;
  int keepPartitions = 0;
  int partitionStatus = 0;
  const BankReadingContext* akaiContext = nullptr;
  ProgressPart progress{}; // progressShare: the total the collection fills
};

// The whole catalogue of a folder (inputMode 0; empty path: the type's
// working folder) or one file (1): listing, details, partitions and the
// selection of the usable images, whose locations go to `out` (may be null).
// Images that cannot be read are left out; those whose reader is still to
// come are kept. akaiContext serves the Akai floppy disk (image type 12).
ResultRecord CollectImageDetails(CallContext& ctx, const ImageDetailsRequest& req, LocationList* out, int* count);

} // namespace qorv
