// Receiving an SP-12 SAVE over MIDI and writing it as an SP-12 file.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "link/sp12/sp12_midi_load.h"
#include "prefs/link_settings.h"
#include "records/location.h"

namespace qorv {

// kind 1 sound bank, 2 sequences. *commandIndex 0, or 1 a LOAD request and 2
// another message received instead of data; *dataKind the received data's
// kind + 1 (3 not recognised). Both are set whatever the outcome; may be null.
// The target is written only after the whole SAVE succeeded.
ResultRecord UnloadSp12ToFile(CallContext& ctx, PortSettings settings, LocationRecord target, int kind,
                              const ProgressPart& progress, int* commandIndex, int* dataKind);

struct Sp12SaveOutcome {
  int bytesStored = 0;  // after success only
  int commandIndex = 0; // 1 a LOAD request, 2 another message
  int dataKind = 2;     // of the first data message; 2 none or not recognised
  int abortSent = 0;
};

// One SAVE dialogue into the buffer (kind 0 sound bank, 1 sequences).
ResultRecord ReceiveSp12MidiSave(CallContext& ctx, PortSettings settings, std::span<std::uint8_t> buffer, int kind,
                                 const ProgressPart& progress, Sp12SaveOutcome* outcome);

// *status 0 usable, 1 length outside the kind's limits, 2 a name that cannot
// be read, 999 no sampler type information (the result carries it).
ResultRecord CheckSp12NameSection(CallContext& ctx, std::span<const std::uint8_t> section, int kind, int* status);

} // namespace qorv
