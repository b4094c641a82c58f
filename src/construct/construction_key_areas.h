// The key area under construction: the parameter list of the first run of
// marked keys (WAV file, transposition, original note and tuning of each
// voice layer), its dialogues run on copies of the record and committed as
// one undoable step; the check that every run of marked keys is a key area
// the target allows; and the value texts of the list.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "screen/event_object.h"

namespace qorv {

struct PortSettings;

// Codes of the key-area parameters; 10000 and up the SEC layer.
inline constexpr int kKeyAreaAllParameters = -1;
inline constexpr int kKeyAreaPriWav = 1000;
inline constexpr int kKeyAreaPriTransposition = 5;
inline constexpr int kKeyAreaPriOriginalKey = 6;
inline constexpr int kKeyAreaPriTuning = 2026;
inline constexpr int kKeyAreaSecWav = 11000;
inline constexpr int kKeyAreaSecTransposition = 10005;
inline constexpr int kKeyAreaSecOriginalKey = 10006;
inline constexpr int kKeyAreaSecTuning = 12026;
inline constexpr int kKeyAreaSecLayerCodes = 10000;

// One key-area parameter (-1 the list); the audio port goes to the WAV
// chooser. *status Done, Failed after a failure was shown, Cancelled when
// nothing was committed.
EventObject* EditConstructionKeyArea(CallContext& ctx, EventObject* current, int* depth, int parameterCode,
                                     PortSettings* audio, FlowOutcome* status);

// *ok 1 when every run of marked keys may form a key area; else the first
// refused run was shown.
EventObject* CheckSelectedKeyAreas(CallContext& ctx, EventObject* current, int* depth, int* ok);

// The value text of a parameter (base code 1000, 5, 6 or 2026) of a layer
// over the keys of the preset with the alternate number.
struct KeyAreaParameterQuery {
  SamplerType targetSamplerType{};
  int modelVariant = -1;
  std::int32_t presetReference = -1;
  int layer = 0;
  int lowKey = 0, highKey = 0;
  int baseCode = kKeyAreaPriWav;
};
ResultRecord DescribeKeyAreaParameter(CallContext& ctx, const ConstructionRecord* record,
                                      const KeyAreaParameterQuery& query, std::string* text);

} // namespace qorv
