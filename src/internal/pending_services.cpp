/*
 * Answers four WAV service calls without reading the records: three return the failure
 * NotAvailableYet puts into a fresh result, while the loop flag query has no result and reports
 * zeros.
 */
#include "internal/pending_services.h"

namespace qorv {

ResultRecord SelectWavLoop(CallContext&, const WavFileRecord&, std::uint32_t*, std::uint32_t*, int*, int*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "SelectWavLoop");
  return r;
}

void GetWavLoopFlags(CallContext&, const WavFileRecord&, int* hasLoops, int* kindWithSeveral, int* severalKinds) {
  if (hasLoops != nullptr) *hasLoops = 0;
  if (kindWithSeveral != nullptr) *kindWithSeveral = 0;
  if (severalKinds != nullptr) *severalKinds = 0;
}

ResultRecord AreWavFilesMixable(CallContext&, const WavFileRecord&, const WavFileRecord&, int* mixable) {
  // Zero is stored before the failure is built, so a caller that reads the out value anyway finds
  // "not mixable".
  if (mixable != nullptr) *mixable = 0;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "AreWavFilesMixable");
  return r;
}

ResultRecord MixWavPairToMono(CallContext&, const WavFileRecord&, const WavFileRecord&, WavFileRecord&) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "MixWavPairToMono");
  return r;
}

} // namespace qorv
