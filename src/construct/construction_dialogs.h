// What the editing dialogues of the bank under construction share: the names
// they write into their texts, the record's target family, and the question
// asked when the user escapes one of several marked parameters.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"
#include "records/construction_record.h"
#include "screen/event_object.h"

namespace qorv {

// The names of construction files (999) and of WAV files (-1) as written.
ResultRecord GetConstructionTypeNames(CallContext& ctx, std::string* constructionName, std::string* wavName);

// The target family's name, model variant and limits for the record's
// memory size setting (any out may be null).
ResultRecord GetConstructionTarget(CallContext& ctx, const ConstructionRecord& record, std::string* name,
                                   int* variant, SamplerTypeInfo* info);

// "P" and the number padded to the digits of (maxPresets - 1), at least
// minimumDigits.
std::string FormatPresetTag(CallContext& ctx, std::int32_t number, std::int32_t maxPresets, int minimumDigits);

// After ESC in the dialogue of marked line `processed` of `marked`: the
// escape preference decides whether the pass goes on (1) or stops (0); with
// preference 1 the user is asked on a prompt screen of its own.
int DecideEscapedParameter(CallContext& ctx, EventObject* current, int* depth, int processed, int marked);

// The note name of a key, followed for the SP-12 by " (%s)" with the sound
// the key plays in the keyboard layout (mode as GetSp12KeySoundName's).
std::string FormatConstructionKey(CallContext& ctx, const ConstructionRecord& record, int key, int withSound,
                                  int soundMode);

} // namespace qorv
