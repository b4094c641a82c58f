/*
 * Reads an image's index into its details node and sets the location's status: 58 for result 407,
 * otherwise what AcceptedStatus finds. A result it does not accept is returned as the failure.
 */
#include "diskops/akai/akai_image_details.h"

#include "samplers/akai/akai_reading.h"

namespace qorv {

namespace {

ResultRecord ReadAkaiIndexDetails(CallContext& ctx, int, ImageDetails& node) {
  const ResultRecord r = ReadAkaiImageIndex(ctx, &node);
  std::int32_t status = 0;
  if (r.code == 407) status = 58;
  else if (!AcceptedStatus(r, 1003, 1010, 953, status)) return r;
  node.location.status = status;
  return InitResultRecord();
}

} // namespace

const ImageDetailsReaderOps kAkaiIndexDetails{.reader = ImageDetailsReader::kAkaiIndex, .read = ReadAkaiIndexDetails};

} // namespace qorv
