#include "internal/emu1_area_fit_service.h"

namespace qorv {

namespace {

EmuIKeyAreaFit& HandedInFit() {
  static EmuIKeyAreaFit fit = nullptr;
  return fit;
}

} // namespace

void SetEmuIKeyAreaFit(EmuIKeyAreaFit fit) { HandedInFit() = fit; }
EmuIKeyAreaFit GetEmuIKeyAreaFit() { return HandedInFit(); }

ResultRecord CallFitEmuIKeyArea(CallContext& ctx, int fix, int upper, int area, int count, InternalBank& bank,
                                InternalVoicegroup& voicegroup, int* ok, int* kind, int* changed) {
  if (HandedInFit() == nullptr) {
    if (ok != nullptr) *ok = 0;
    if (kind != nullptr) *kind = 0;
    if (changed != nullptr) *changed = 0;
    ResultRecord r = InitResultRecord();
    NotAvailableYet(r, "CheckEmuIAreaTuning");
    return r;
  }
  return HandedInFit()(ctx, fix, upper, area, count, bank, voicegroup, ok, kind, changed);
}

} // namespace qorv
