// The Emulator III family bank selected on a bank screen, loaded into memory
// for its presets, key areas, voices and samples to be browsed.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

struct EventObject;

// Finds the one bank selected on the nearest bank screen (18, 19, 26, 229,
// 340), refuses an invalid one (791), shows the wait and loads it into
// `bank`, which comes in new. The letter picks the wait's second line: 'O'
// operating system, '-' bank details, others preset, voice and sample
// information. The options go to the loader.
ResultRecord LoadSelectedEiiiBank(CallContext& ctx, EventObject* current, int* depth, char waitLetter,
                                  int firstOption, int secondOption, EiiiBank* bank);

} // namespace qorv
