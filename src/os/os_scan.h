// The candidate operating systems of a place: the OS files of one image type
// in a folder, or the placeholder entries of a disk, partition or image; the
// reading of their details and the filters the screens apply.
#pragma once

#include <string_view>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "filesys/os_services.h"
#include "media/disk_access.h"
#include "os/os_list.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

// Fills the list with the OS files of the location's image type in the folder
// (empty: the type's working folder), or with the placeholder entries of a
// medium. When nothing is found the list is left as it was and *count is 0.
// The scan fills step progressStep + 1 with its per-mille progressShare.
ResultRecord ScanFolderForOsFiles(CallContext& ctx, std::string_view folder, OsList& list,
                                  const LocationRecord& location, int* count, const ProgressPart& progress);

// The entry of one OS file before it is read.
OsInfo MakeOsFileEntry(CallContext& ctx, const LocationRecord& location);

// The placeholder entries ("OS on disk") of a disk, partition or image, one
// per system it can hold; *several 1 when that is more than one. The list is
// left as it was when no entry is made.
ResultRecord MakeOsOnDiskEntries(CallContext& ctx, OsList& list, const LocationRecord& location, int* count,
                                 int* several);

// Reads the details of every entry in place; entries read before a failure
// stay updated.
ResultRecord ReadOsListDetails(CallContext& ctx, OsList& list, BankReadingContext* context,
                               const ProgressPart& progress);

// Keeps the entries of a sampler type: keepOthers 1 drops only the verified
// entries of other families; verifiedOnly 1 keeps only the verified entries.
// The list is left as it was (*count 0) when none survives.
ResultRecord FilterOsListBySampler(CallContext& ctx, OsList& list, SamplerType samplerType, int keepOthers,
                                   int verifiedOnly, int* count);
// Keeps the verified entries and, unless verifiedOnly, the unverified ones.
ResultRecord FilterOsListByStatus(CallContext& ctx, OsList& list, int verifiedOnly, int* count);

// The operating-system services as the bank writers, the removal and the
// file checks call them.
OsServices MakeOsServices();

} // namespace qorv
