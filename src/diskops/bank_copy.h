// Copying single banks unchanged between a bank file and a sampler hard
// disk or hard-disk image, in pieces of 512 KB.
#pragma once

#include <cstdint>
#include <string>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

inline constexpr std::uint32_t kCopyPieceBytes = 524288;

// Puts the bank of a bank file into the target disk as `targetBank` (its
// number and name). After a failure the target's index is as it was when
// no cluster of the slot's previous bank was overwritten; otherwise the new
// bank is removed and the message says that the previous bank was lost.
// The progress, of progressShare cells shown when progressOn is set, is the
// step after progressStep.
ResultRecord CopyBanksToTarget(CallContext& ctx, const BankHeader& source, const LocationRecord& sourceLocation,
                               const LocationRecord& target, const BankHeader& targetBank, int* nameChanged,
                               std::string* targetBankName, const ProgressPart& progress = {});

// Writes one bank of a hard disk or image as a bank file; the file is put in
// place of an existing one only once the whole bank was read.
ResultRecord CopyBankToBankFile(CallContext& ctx, const BankHeader& source, const LocationRecord& sourceLocation,
                                const LocationRecord& target, const BankHeader* targetBank, int unused,
                                const ProgressPart& progress);

} // namespace qorv
