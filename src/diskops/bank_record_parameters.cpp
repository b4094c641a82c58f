/*
 * Passes the reading of a bank record's parameters on to ValidateBankParameters, with the
 * arguments reordered and its result returned unchanged.
 */
#include "diskops/bank_record_parameters.h"

#include "samplers/emax/bank_parameters.h"

namespace qorv {

ResultRecord ReadBankRecordAsEmax(CallContext& ctx, const LocationRecord& location, const BankHeader& header,
                                  int dataGiven, std::span<const std::uint8_t> data, BankRecord* bank) {
  return ValidateBankParameters(ctx, location, header, bank, dataGiven, data);
}

} // namespace qorv
