#include "link/live_sampler_stand_ins.h"

namespace qorv {

ResultRecord UploadBankFile(CallContext&, const PortSettings&, LocationRecord, int, int, int, int, int) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "UploadBankFile");
  return r;
}

ResultRecord DownloadBankFile(CallContext&, const PortSettings&, LocationRecord, int, int, int, int, int) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "DownloadBankFile");
  return r;
}

} // namespace qorv
