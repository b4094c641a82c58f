// The detail page of a preset chosen on a preset list (Emax-I, Emax II,
// Emulator II) or of an SP-12 song, and the lines of both pages.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"

namespace qorv {

struct BankPreset;
class DetailLines;
struct EventObject;

// Returns the screen current afterwards; *status Done shown (or refused with a
// notice), Failed nothing shown.
EventObject* ShowPresetDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// The 36 lines of a preset at `index` of the list (the stack reaches along
// it); samplerCode 5 the Emulator II lines.
void BuildPresetDetailLines(CallContext& ctx, DetailLines& lines, const std::vector<BankPreset>& presets,
                            std::size_t index, int samplerCode);
// The song page; `songs` is the bank's song list, for linked songs.
ResultRecord BuildSp12SongLines(CallContext& ctx, DetailLines& lines, const BankPreset& song,
                                const std::vector<BankPreset>& songs);

} // namespace qorv
