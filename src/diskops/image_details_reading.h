// What the readers of one image's details share: the statuses they give, the
// summary and size rule of a single-bank image, and the record by which each
// kind of reader is named (catalogue/image_detail_traits.h). A family's
// reader states its record beside its own code (diskops/<family>/), and
// diskops/image_details lists the records by reader.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_detail_traits.h"
#include "records/image_details_record.h"

namespace qorv {

inline constexpr std::int32_t kImageValid = 1;
inline constexpr std::int32_t kImageWrongSize = 17;
inline constexpr std::int32_t kImageNotOfType = 26;
inline constexpr std::int32_t kImageEmuIWrongSize = 74;

// The summary of a single-bank image, then its size rule: goOn true when the
// image may be read further (else the image has `sizeStatus`).
ResultRecord ReadSingleBankSummary(CallContext& ctx, ImageDetails& node, std::int32_t sizeStatus, bool& goOn);

// Results of a family reader that still leave the bank read, as statuses:
// success is valid, a code from `from` to `to` the status code - base.
bool AcceptedStatus(const ResultRecord& r, std::int32_t from, std::int32_t to, std::int32_t base,
                    std::int32_t& status);

struct ImageDetailsReaderOps {
  ImageDetailsReader reader = ImageDetailsReader::kNone;
  ResultRecord (*read)(CallContext& ctx, int mode, ImageDetails& node) = nullptr;
};

} // namespace qorv
