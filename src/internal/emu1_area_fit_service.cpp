/*
 * Forwards a key-area fit to the function held by the service registered in the context. With no
 * service or no function, the outputs passed in are set to 0 and a not-available result comes
 * back, so callers must check the result.
 */
#include "internal/emu1_area_fit_service.h"

#include "base/service_registry.h"

namespace qorv {

ResultRecord CallFitEmuIKeyArea(CallContext& ctx, int fix, int upper, int area, int count, InternalBank& bank,
                                InternalVoicegroup& voicegroup, int* ok, int* kind, int* changed) {
  const EmuIKeyAreaFitService* service = FindService<EmuIKeyAreaFitService>(ctx);
  if (service == nullptr || service->fit == nullptr) {
    if (ok != nullptr) *ok = 0;
    if (kind != nullptr) *kind = 0;
    if (changed != nullptr) *changed = 0;
    ResultRecord r = InitResultRecord();
    NotAvailableYet(r, "CheckEmuIAreaTuning");
    return r;
  }
  return service->fit(ctx, fix, upper, area, count, bank, voicegroup, ok, kind, changed);
}

} // namespace qorv
