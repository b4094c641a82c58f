// Reviewing a list of media expanded by a partition profile once what lies in
// each entry has been read: the entries of one medium are recognised by their
// scan reference, a partition layout that does not hold up (a file system
// larger than its partition, an unreadable partition inside a readable one)
// is given up, each medium keeps either its own entry or its partitions, and
// the generic partitioned lists fold each medium into one entry whose detail
// list holds its partitions. The caller's lists are rewritten in place.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/drive_info.h"
#include "records/image_details_record.h"
#include "filesys/neighbour_services.h"

namespace qorv {

// One overview entry's list of the entries it stands for.
using ImageDetailListNode = ImageDetailsList;

ImageDetailListNode NewImageDetailListNode(CallContext& ctx);
void FreeImageDetailListNodes(CallContext& ctx, ImageDetailListNodes& list);
ImageDetailListNodes CopyImageDetailListNodes(CallContext& ctx, const ImageDetailListNodes& list);

// The lists a scan of partitions works on. The image mode works on `details`
// (with `layouts` kept parallel when it holds at least the counted entries
// and the list is not folded) and gives one detail list per result entry in
// `detailGroups`; the drive mode is chosen by a non-null `drives` and gives
// `driveGroups`. Every one may be null.
struct PartitionScanLists {
  ImageDetailsList* details = nullptr;
  EiiiBankLayoutList* layouts = nullptr;
  ImageDetailListNodes* detailGroups = nullptr;
  DriveInfoList* drives = nullptr;
  DriveGroupList* driveGroups = nullptr;
};

// Scans the first `count` entries of the lists; every output may be null.
// mergeMedia 1 keeps per medium either its own entry or its partitions.
// imageType 49 or 50 with partitionedList 1 folds each medium into one
// entry. Fails with 2226 'F' for an image type that can not be partitioned.
ResultRecord ScanPartitions(CallContext& ctx, int partitionedList, int partitionType, ImageType imageType,
                            int mergeMedia, const PartitionScanLists& lists, int count, int* outCount,
                            int* outPartitionEntries);

} // namespace qorv
