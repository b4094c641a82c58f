#include "diskops/emu2/emu2_image_details.h"

#include "records/bank_record.h"
#include "samplers/emu2/emu2_bank.h"

namespace qorv {

namespace {

ResultRecord ReadEiiBankDetails(CallContext& ctx, int, ImageDetails& node) {
  bool goOn = false;
  ResultRecord r = ReadSingleBankSummary(ctx, node, kImageWrongSize, goOn);
  if (!r.ok() || !goOn) return r;
  BankRecord bank;
  InitBankRecord(ctx, &bank);
  r = CheckEiiBank(ctx, node.location, 0, 2, 0, {}, &bank, nullptr, nullptr);
  std::int32_t status = 0;
  if (!AcceptedStatus(r, 567, 572, 507, status)) return r;
  node.location.status = status;
  node.bank = bank;
  return InitResultRecord();
}

} // namespace

const ImageDetailsReaderOps kEiiBankDetails{.reader = ImageDetailsReader::kEmuIIBank, .read = ReadEiiBankDetails};

} // namespace qorv
