// The detail page of a voice chosen on a voice list (Emax-I, Emax II,
// Emulator II) or of an SP-12 sound, segment or mix, and the lines of its
// four layouts.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"

namespace qorv {

struct BankVoice;
class DetailLines;
struct EventObject;

// Returns the screen current afterwards; *status Done shown (or refused with a
// notice), Failed nothing shown.
EventObject* ShowVoiceDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// The page lines. samplerCode 0 Emax-I, 1 Emax II, 5 Emulator II.
void BuildVoiceDetailLines(CallContext& ctx, DetailLines& lines, const BankVoice& voice, int samplerCode);
// The SP-12 layouts; they fail where an item name cannot be had.
ResultRecord BuildSp12SoundLines(CallContext& ctx, DetailLines& lines, const BankVoice& sound);
ResultRecord BuildSp12SegmentLines(CallContext& ctx, DetailLines& lines, const BankVoice& segment);
ResultRecord BuildSp12MixLines(CallContext& ctx, DetailLines& lines, const BankVoice& mix);

} // namespace qorv
