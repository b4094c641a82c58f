// The parameters of a bank record, read by the Emax's reader: it reads the
// records of the Emax's and of the Emulator II's banks and hands the
// Emulator II's parameters on to their family, so both families' records of
// the family table read their bank records through it.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

// The bank record after its header, from the bytes read before it (dataGiven
// 1) or from where it lies.
ResultRecord ReadBankRecordAsEmax(CallContext& ctx, const LocationRecord& location, const BankHeader& header,
                                  int dataGiven, std::span<const std::uint8_t> data, BankRecord* bank);

} // namespace qorv
