// The 428-byte header of an Emax-I or Emax II bank: reading, the checks that
// find a corrupt bank, and the gathering of the disks of a multi-disk set.
#pragma once

#include <cstdint>
#include <span>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// Reads and checks the header of bank bank->bankNumber at the location (or in
// the given data, which starts at the bank's offset 0) and fills the header
// part of the record. A strict call marks a corrupt bank invalid and fails
// with 210..216 or 1950; a lenient one derives the fields all the same and,
// for a multi-disk Emax II set in an image, finds the set's other disks. A
// given name (not null) becomes the bank's name.
ResultRecord ValidateBankHeader(CallContext& ctx, int lenient, LocationRecord location, BankHeader* bank,
                                int dataGiven, std::span<const std::uint8_t> data, int samplerCode,
                                const char* name);

// Gives a loaded Emax II bank its locations anew: mode 0 gathers the disks
// of its set again, any other mode takes the given list.
ResultRecord RebindBankLocation(CallContext& ctx, int mode, BankRecord& bank, const LocationList& list,
                                int* changed);

} // namespace qorv
