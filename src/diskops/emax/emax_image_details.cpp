/*
 * Reads the bank header of one Emax location into an image details node, and offers that reader
 * through an ops record.
 */
#include "diskops/emax/emax_image_details.h"

#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "samplers/emax/bank_header.h"

namespace qorv {

namespace {

ResultRecord ReadEmaxBankDetails(CallContext& ctx, int, ImageDetails& node) {
  bool goOn = false;
  ResultRecord r = ReadSingleBankSummary(ctx, node, kImageWrongSize, goOn);
  if (!r.ok() || !goOn) return r;
  BankHeader bank;
  InitBankRecord(ctx, &bank);
  r = ValidateBankHeader(ctx, 0, node.location, &bank, 0, {}, 0, nullptr);
  std::int32_t status = 0;
  // Code 1950 does not fail the call: the node gets kImageNotOfType and the header record as it
  // then stands.
  if (r.code == 1950) status = kImageNotOfType;
  else if (!AcceptedStatus(r, 210, 216, 200, status)) return r;
  node.location.status = status;
  node.bank = bank;
  return InitResultRecord();
}

} // namespace

const ImageDetailsReaderOps kEmaxBankDetails{.reader = ImageDetailsReader::kEmaxBank, .read = ReadEmaxBankDetails};

} // namespace qorv
