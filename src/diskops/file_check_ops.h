// The check of one file of a type (catalogue/image_detail_traits.h): the
// reader that gives the file's status and the judge of that status. A
// family's check states its record beside its own code (diskops/<family>/),
// and diskops/file_check lists the records by check.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_detail_traits.h"
#include "records/location.h"

namespace qorv {

struct FileCheckOps {
  ImageFileCheck check = ImageFileCheck::kNone;
  // The file's status; a check whose judge is nullptr decides *notUsable
  // itself, and its result is the check's.
  ResultRecord (*read)(CallContext& ctx, const LocationRecord& location, std::int32_t* status,
                       std::int32_t* notUsable) = nullptr;
  // How a status reads: 1 usable, 0 unusable, -1 in between.
  int (*judge)(std::int32_t status) = nullptr;
};

// The judge of the image readers' statuses, which most checks share.
int JudgeImageStatus(std::int32_t status);

} // namespace qorv
