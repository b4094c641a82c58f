#include "diskops/emu1/emu1_image_details.h"

#include "records/bank_record.h"
#include "samplers/emu1/emu1_parser.h"

namespace qorv {

namespace {

ResultRecord ReadEmuIBankDetails(CallContext& ctx, int, ImageDetails& node) {
  bool goOn = false;
  ResultRecord r = ReadSingleBankSummary(ctx, node, kImageEmuIWrongSize, goOn);
  // An OK result with goOn still false ends the call successfully before parsing.
  if (!r.ok() || !goOn) return r;
  BankRecord bank;
  InitBankRecord(ctx, &bank);
  r = ReadEmuIBankRecord(ctx, node.location, 0, {}, &bank);
  if (!r.ok()) return r;
  node.location.status = kImageValid;
  node.bank = bank;
  return r;
}

} // namespace

const ImageDetailsReaderOps kEmuIBankDetails{.reader = ImageDetailsReader::kEmuIBank, .read = ReadEmuIBankDetails};

} // namespace qorv
