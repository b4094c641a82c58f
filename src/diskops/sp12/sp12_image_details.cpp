/*
 * Fills the details of SP-12 sound-bank and sequence files. Both readers first take the shared
 * single-bank summary, go on only if it says so, load the items into a fresh bank record and let
 * one finishing step store the status and the bank in the node.
 */
#include "diskops/sp12/sp12_image_details.h"

#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "samplers/sp12/sp12_load.h"

namespace qorv {

namespace {

// A reason the reader gives is the status 39 + reason.
ResultRecord FinishSp12Details(const ResultRecord& r, std::int32_t reason, BankRecord& bank, ImageDetails& node) {
  // A failed load returns before the node's status and bank are touched.
  if (!r.ok()) return r;
  // Reason 3, for instance, becomes status 42.
  node.location.status = reason == 0 ? kImageValid : reason + 39;
  node.bank = bank;
  return r;
}

ResultRecord ReadSp12SoundBankDetails(CallContext& ctx, int, ImageDetails& node) {
  bool goOn = false;
  const ResultRecord r = ReadSingleBankSummary(ctx, node, kImageWrongSize, goOn);
  // A summary that succeeds without goOn ends the reading as a success, with the node as the
  // summary left it.
  if (!r.ok() || !goOn) return r;
  BankRecord bank;
  InitBankRecord(ctx, &bank);
  std::int32_t reason = 0;
  const ResultRecord loaded =
      LoadSp12Image(ctx, 0, 0, kImageTypeSp12SoundBank, &node.location, {}, {}, &bank, 0, &reason);
  return FinishSp12Details(loaded, reason, bank, node);
}

ResultRecord ReadSp12SequenceDetails(CallContext& ctx, int, ImageDetails& node) {
  bool goOn = false;
  const ResultRecord r = ReadSingleBankSummary(ctx, node, kImageWrongSize, goOn);
  if (!r.ok() || !goOn) return r;
  BankRecord bank;
  InitBankRecord(ctx, &bank);
  std::int32_t reason = 0;
  const ResultRecord loaded = ReadSp12FileItems(ctx, node.location, 0, &bank, &reason);
  return FinishSp12Details(loaded, reason, bank, node);
}

} // namespace

const ImageDetailsReaderOps kSp12SoundBankDetails{.reader = ImageDetailsReader::kSp12SoundBank, .read = ReadSp12SoundBankDetails};
const ImageDetailsReaderOps kSp12SequenceDetails{.reader = ImageDetailsReader::kSp12Sequences, .read = ReadSp12SequenceDetails};

} // namespace qorv
