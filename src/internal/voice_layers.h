// Checks of the two voices (layers) of a voicegroup.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// *stereoPossible 1 when both voices play mono samples of one rate, start and
// length from the same original key, so that they can form one stereo voice.
ResultRecord CheckVoicegroupVoices(CallContext& ctx, const InternalBank& bank, InternalVoicegroup voicegroup,
                                   int* stereoPossible);

} // namespace qorv
