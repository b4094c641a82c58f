// Letting the connected sampler sound a key of the key list: a note-on, held
// for a while, then the same note with velocity 0.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"
#include "screen/event_object.h"

namespace qorv {

// The first selected key of the nearest key list (158, 160) is played for
// 2 seconds over RS422 (medium 0) or MIDI (1). Returns the current screen,
// its key cleared when the note was played.
EventObject* PlaySamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* port, SamplerType samplerType,
                            int medium);

// Opens the link at MIDI speed, sends the note, waits `holdMs`, releases it
// and closes the link as it was; nothing is awaited from the sampler.
ResultRecord PlayNoteOnSampler(CallContext& ctx, PortSettings settings, PortRecord& record, SamplerType samplerType,
                               int medium, int note, int channel, int holdMs);

} // namespace qorv
