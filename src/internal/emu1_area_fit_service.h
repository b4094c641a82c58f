// The Emulator I's fit of one key area, which the key-area rules of this
// folder call. The family's translation lies above this folder
// (internal/emu1), so the program hands the fit down in the context's
// services; without it a call answers 4991.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// fix 1 repairs what does not fit; upper 1 the upper sound; area 1..count of
// a layout of count areas. *ok 1 when it fits, *kind the issue (0 none).
using EmuIKeyAreaFit = ResultRecord (*)(CallContext& ctx, int fix, int upper, int area, int count,
                                        InternalBank& bank, InternalVoicegroup& voicegroup, int* ok, int* kind,
                                        int* changed);

struct EmuIKeyAreaFitService {
  EmuIKeyAreaFit fit = nullptr;
};

ResultRecord CallFitEmuIKeyArea(CallContext& ctx, int fix, int upper, int area, int count, InternalBank& bank,
                                InternalVoicegroup& voicegroup, int* ok, int* kind, int* changed);

} // namespace qorv
