/*
 * Takes a single-bank image through its summary and size rule, and turns a reader's result code
 * into an image status, so that the family readers share both steps.
 */
#include "diskops/image_details_reading.h"

#include "filesys/index_summary.h"

namespace qorv {

namespace {

std::uint64_t SummaryDataSize(const DiskIndexData& d) {
  return (static_cast<std::uint64_t>(d.dataSizeHigh) << 32) | d.dataSizeLow;
}

} // namespace

ResultRecord ReadSingleBankSummary(CallContext& ctx, ImageDetails& node, std::int32_t sizeStatus, bool& goOn) {
  node.usedPercent = 100;
  node.indexEntries.clear();
  goOn = false;
  ResultRecord r = ReadDiskIndexData(ctx, node.location, &node.indexData);
  if (!r.ok()) return r;
  if (!HasSizeOfType(node.location.imageType, SummaryDataSize(node.indexData))) {
    node.location.status = sizeStatus;
    return r;
  }
  goOn = true;
  return r;
}

// With from 100, to 105 and base 90, code 102 gives status 12. On false `status` is left
// untouched.
bool AcceptedStatus(const ResultRecord& r, std::int32_t from, std::int32_t to, std::int32_t base,
                    std::int32_t& status) {
  if (r.code == 0) {
    status = kImageValid;
    return true;
  }
  if (r.code >= from && r.code <= to) {
    status = r.code - base;
    return true;
  }
  return false;
}

} // namespace qorv
