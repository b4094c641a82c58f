// The settings of one preset of the bank under construction: its name, its
// position in the bank and, for the Emulator I, the key-area layouts of its
// lower and upper sound; edited on copies of the record and committed as
// one undoable step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "screen/event_object.h"

namespace qorv {

// Codes of the preset settings; 10000 and up name the construction setting
// of the code - 10000.
inline constexpr int kPresetParameterName = 1000;
inline constexpr int kPresetParameterPosition = 1001;
inline constexpr int kPresetParameterLowerAreas = 10003;
inline constexpr int kPresetParameterUpperAreas = 10004;

// *status Done, Failed after a failure was shown, Cancelled when there was
// nothing to commit.
EventObject* EditConstructionPreset(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// Where ChangePresetParameter is called from and how it asks.
struct PresetParameterChange {
  SamplerType targetSamplerType{};
  int modelVariant = -1;
  int origin = 0; // 0 settings screen or creation; 1, 2 the construction settings (2 the target changed)
  int ask = 1;    // 1 confirms a layout change that touches key assignments
  std::int32_t presetNumber = 0;
  int code = kPresetParameterName;
};
// One parameter on the record. *status Done, Cancelled after ESC, Failed
// after a failure was shown.
EventObject* ChangePresetParameter(CallContext& ctx, EventObject* current, int* depth,
                                   const PresetParameterChange& change, ConstructionRecord* record, int* changed,
                                   FlowOutcome* status);

// The value text of a preset parameter (codes below 10000).
ResultRecord FormatPresetParameter(CallContext& ctx, const InternalPreset& preset, int code, std::string* text);

// The twelve lines of the Emulator I layout list and their attributes, the
// stored counts pre-marked (0 counts as 6).
ResultRecord BuildKeyAreaLayoutLines(CallContext& ctx, EventObject* screen, int* depth, int lower, int upper,
                                     std::vector<ScreenLine>* attributes);

} // namespace qorv
