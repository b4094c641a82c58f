// The settings dialogue of the bank under construction: target family,
// construction file name, bank name and the setting slots, changed on copies
// of the record and committed as one undoable step; and the value texts of
// the settings and the information lines.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "construct/construction_setting_texts.h"
#include "screen/event_object.h"

namespace qorv {

// *status Done, Failed after a failure was shown, Cancelled when it ended
// without a change.
EventObject* EditConstructionSettings(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// One setting on the temporary record. *goOn 1 go on, 0 ESC on the
// setting's screen, 2 a failure was shown; *changed 1 when the record changed.
EventObject* EditConstructionSetting(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType,
                                     int modelVariant, ConstructionRecord* record, int settingId, int* changed,
                                     int* goOn);

// The three choice screens of settings 11, 10 and 8: *value in and out,
// *goOn 0 after ESC.
ResultRecord ChooseSameWavSampleMode(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType,
                                     int* value, int* goOn);
ResultRecord ChooseKeyboardLayout(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType,
                                  int* value, int* goOn);
ResultRecord ChooseOriginalKeyRangeMode(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType,
                                        int* value, int* goOn);

} // namespace qorv
