// An SP-12 sound's volume, decay and output channel as the attenuation,
// envelopes and filter envelope of an internal voice.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Attenuation (parameter 25) from the volume, clamped to 0..15. Never fails.
ResultRecord SetVoiceVolumeFromSp12(CallContext& ctx, int volume, InternalVoice* voice);

// The envelopes from the sound's decay (decayed sounds) or the bank's default
// decay (tuned ones). Output channels 0 and 1 get the filter envelope of the
// SP-12's filtered outputs when the filters are emulated and the target is
// not the SP-12. Never fails.
ResultRecord SetVoiceEnvelopesFromSp12(CallContext& ctx, int targetType, int decayed, int decay, int defaultDecay,
                                       int outputChannel, InternalVoice* voice);

} // namespace qorv
