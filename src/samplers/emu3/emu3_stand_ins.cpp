/*
 * Answers each call with a record that NotAvailableYet marks with the called function's name; the
 * arguments are not read and the output pointers not written, so a caller must check the result
 * before using any output.
 */
#include "samplers/emu3/emu3_stand_ins.h"

namespace qorv {

ResultRecord TranslateEiiiSampleToInternal(CallContext&, const EiiiBank&, const EiiiSample&, std::int32_t,
                                           const std::string&, SampleInfo*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "TranslateEiiiSampleToInternal");
  return r;
}

ResultRecord ReadEiiiBankHeader(CallContext&, LocationRecord, BankRecord*, EiiiBankLayout*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ReadEiiiBankHeader");
  return r;
}

ResultRecord LoadEiiiBank(CallContext&, LocationRecord, BankRecord, EiiiBankLayout*, EiiiBank*, int, int) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "LoadEiiiBank");
  return r;
}

} // namespace qorv
