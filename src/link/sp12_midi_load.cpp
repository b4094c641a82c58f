/*
 * Answers an SP-12 upload request with the result that NotAvailableYet fills in.
 */
#include "link/sp12_midi_load.h"

namespace qorv {

ResultRecord UploadSp12ItemViaMidi(CallContext&, PortSettings, const Sp12UploadRequest&, Sp12UploadAnswer*) {
  ResultRecord r;
  NotAvailableYet(r, "UploadSp12ItemViaMidi");
  return r;
}

} // namespace qorv
