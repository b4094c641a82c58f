// Which voice of each voicegroup an Emulator I layout keeps. It sits beside
// the translations because the SP-12 translation chooses its voices the same
// way as the Emulator I translation.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

inline constexpr std::int32_t kItemNotChosenByRequest = 512;

// layerMode 0..3 which voice of a voicegroup is kept, stereoMode 1 keeps
// both voices of a stereo pair; what is not chosen gets 512.
ResultRecord ChooseEmuIVoices(CallContext& ctx, InternalBank& bank, int layerMode, int stereoMode);

} // namespace qorv
