/*
 * One list, made on first use, backs every function here, so a reset also empties what earlier
 * returned references show.
 */
#include "platform/testing/wave_capture.h"

namespace qorv::plat::testing {

std::vector<CapturedWaveOpen>& MutableWaveCaptures() {
  static std::vector<CapturedWaveOpen> captures;
  return captures;
}

const std::vector<CapturedWaveOpen>& CapturedWaveOpens() { return MutableWaveCaptures(); }

void ResetWaveCapture() { MutableWaveCaptures().clear(); }

} // namespace qorv::plat::testing
