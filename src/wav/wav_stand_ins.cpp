#include "wav/wav_stand_ins.h"

namespace qorv {

ResultRecord LoadWavListDetails(CallContext&, WavRecordList&, int, int, int, int) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "LoadWavListDetails");
  return r;
}

} // namespace qorv
