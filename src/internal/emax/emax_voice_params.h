// An Emax voice's 48 parameters, in the Emax's own steps, as the times,
// frequencies and amounts of an internal voice. Each converter writes only
// its own internal parameters and cannot fail.
#pragma once

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Index 0 the VCA envelope, 1 the VCF envelope, 2 the auxiliary one (which
// the Emax lacks: all -1).
ResultRecord ConvertEmaxEnvelope(CallContext& ctx, BankVoice emaxVoice, int index, InternalVoice* voice);
ResultRecord ConvertEmaxFilterCutoff(CallContext& ctx, BankVoice emaxVoice, InternalVoice* voice);
ResultRecord ConvertEmaxLfo(CallContext& ctx, BankVoice emaxVoice, InternalVoice* voice);
ResultRecord ConvertEmaxFilterTracking(CallContext& ctx, BankVoice emaxVoice, InternalVoice* voice);
ResultRecord ConvertEmaxLevelTuneDelay(CallContext& ctx, BankVoice emaxVoice, InternalVoice* voice);
ResultRecord ConvertEmaxVelocityRouting(CallContext& ctx, BankVoice emaxVoice, InternalVoice* voice);

} // namespace qorv
