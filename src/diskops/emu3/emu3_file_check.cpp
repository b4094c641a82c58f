#include "diskops/emu3/emu3_file_check.h"

#include <vector>

#include "records/image_details_record.h"
#include "samplers/emu3/emu3_bank_header.h"

namespace qorv {

namespace {

ResultRecord ReadEiiiBanksStatus(CallContext& ctx, const LocationRecord& location, std::int32_t* status,
                                 std::int32_t*) {
  std::vector<ImageDetails> list(1);
  list.front().location = location;
  ResultRecord r = GetEiiiBankDetails(ctx, 0, list, nullptr, {.progressShare = 1000});
  if (r.ok()) *status = list.front().location.status;
  // The one image's own failure is the check's.
  // A bank file cut short is listed with its warning, not refused here.
  if (r.ok() && !list.front().failure.ok() && list.front().failure.severity != 'W') r = list.front().failure;
  return r;
}

} // namespace

const FileCheckOps kEiiiBanksFileCheck{
    .check = ImageFileCheck::kEmuIIIBanks, .read = ReadEiiiBanksStatus, .judge = JudgeImageStatus};

} // namespace qorv
