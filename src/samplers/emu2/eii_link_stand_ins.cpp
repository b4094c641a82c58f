/*
 * Answers the Emulator II link calls with a result instead of a transfer. Each function starts
 * from a fresh result, has NotAvailableYet mark it with the function's own name, and returns it.
 * They share no state and use none of their arguments, which is why the parameters have no names.
 */
#include "samplers/emu2/eii_link_stand_ins.h"

#include "records/bank_record.h"

namespace qorv {

ResultRecord ReceiveEiiBankData(CallContext&, const PortSettings&, PortRecord&, const EiiBankDataRead&, std::uint8_t*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ReceiveEiiBankData");
  return r;
}

ResultRecord SendEiiBankData(CallContext&, const PortSettings&, PortRecord&, const EiiBankDataRead&,
                             const std::uint8_t*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "SendEiiBankData");
  return r;
}

// The bank record and both number outputs keep whatever the caller had in them, so the result has
// to be looked at before they are used.
ResultRecord ReceiveEiiBankHeader(CallContext&, PortSettings, PortRecord&, BankRecord&, std::int32_t*, std::int32_t*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ReceiveEiiBankHeader");
  return r;
}

// The vector is neither cleared nor filled; entries from an earlier call would still be in it.
ResultRecord FindEiiVoicesOfSample(CallContext&, const std::uint8_t*, std::size_t, int, std::vector<int>&) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "FindEiiVoicesOfSample");
  return r;
}

ResultRecord UpdateEiiKeyVoices(CallContext&, PortSettings, PortRecord&, BankRecord, EiiKeySampleRecord,
                                const EiiKeyVoiceUpdate&) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "UpdateEiiKeyVoices");
  return r;
}

ResultRecord SendEiiControlCommand(CallContext&, PortSettings, PortRecord&, int) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "SendEiiControlCommand");
  return r;
}

ResultRecord SendWholeEiiBank(CallContext&, PortSettings, const std::uint8_t*, const EiiLinkProgress&) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "SendWholeEiiBank");
  return r;
}

ResultRecord UploadEiiBankFile(CallContext&, PortSettings, LocationRecord, const EiiLinkProgress&) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "UploadEiiBankFile");
  return r;
}

// The receive buffer is not written, not even with zeros.
ResultRecord ReceiveWholeEiiBank(CallContext&, PortSettings, std::uint8_t*, const EiiLinkProgress&) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ReceiveWholeEiiBank");
  return r;
}

ResultRecord UnloadEiiBankToFile(CallContext&, PortSettings, LocationRecord, const EiiLinkProgress&) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "UnloadEiiBankToFile");
  return r;
}

} // namespace qorv
