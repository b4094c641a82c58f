/*
 * Reads the status of one SoundFont 2 file through a one-entry list given to the details reader,
 * and sorts that status into 1, 0 or -1.
 */
#include "diskops/sf2/sf2_file_check.h"

#include "samplers/sf2/sf2_file_list.h"

namespace qorv {

namespace {

ResultRecord ReadSf2FileStatus(CallContext& ctx, const LocationRecord& location, std::int32_t* status,
                               std::int32_t*) {
  Sf2FileList list{NewSf2FileListEntry(ctx)};
  list.front().location = location;
  const ResultRecord r = GetSf2FileDetails(ctx, list, {.progressShare = 1000});
  if (r.ok()) *status = list.front().location.status;
  // The list is freed after a failed read too.
  FreeSf2FileList(ctx, list);
  return r;
}

int JudgeSf2(std::int32_t s) {
  // Status 7 gives 1, 120 gives 0 and 30 gives -1.
  return s == 1 || (s >= 5 && s <= 9) || s == 25 ? 1 : s == 70 || s == 71 || (s >= 100 && s <= 349) ? 0 : -1;
}

} // namespace

const FileCheckOps kSf2FileCheck{.check = ImageFileCheck::kSf2, .read = ReadSf2FileStatus, .judge = JudgeSf2};

} // namespace qorv
