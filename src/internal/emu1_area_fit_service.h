// The Emulator I's fit of one key area, which the key-area rules of this
// folder call. The family's translation lies above this folder
// (internal/emu1), so it hands the fit in when the program starts; until
// then a call answers 4991.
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

void SetEmuIKeyAreaFit(EmuIKeyAreaFit fit);
EmuIKeyAreaFit GetEmuIKeyAreaFit();

ResultRecord CallFitEmuIKeyArea(CallContext& ctx, int fix, int upper, int area, int count, InternalBank& bank,
                                InternalVoicegroup& voicegroup, int* ok, int* kind, int* changed);

} // namespace qorv
