// The construction editor's main view: the preset list (181), the key
// selection screen (182), their line builders and the walk that keeps every
// editor screen on the stack in line with the bank after a change.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "screen/event_object.h"
#include "screen/event_types.h"

namespace qorv {

inline constexpr int kPresetListScreen = kScreenPresetSelectionForBankConstructionOverview;
inline constexpr int kKeySelectionScreen = kScreenKeySelectionForKeyAreaConstructionOverview;
inline constexpr int kPresetListMenu = kScreenPresetSelectionForBankConstructionMenu;
inline constexpr int kKeySelectionMenu = kScreenKeySelectionForKeyAreaConstructionMenu;
inline constexpr int kPresetManagementMenu = kScreenConstructionPresetManagementMenu;
inline constexpr int kBankPresetDetailsMenu = kScreenConstructionBankAndPresetDetailsMenu;

// Mode 0 rebuilds and re-marks, 1 rebuilds only, 2 as 0 and marks the
// new-preset line of a preset list without a current preset. *levels: how
// many screens above start the first editor screen stands over a stale key
// selection screen (0 none). attributes: the key screen's line attributes.
ResultRecord RefreshConstructionScreens(CallContext& ctx, EventObject* start, int* depth, int mode, int* levels,
                                        std::vector<ScreenLine>* attributes);

// The lines of a preset list (and the "(NEW PRESET)" line unless
// withoutNewPreset is 1).
ResultRecord BuildConstructionPresetLines(CallContext& ctx, EventObject* screen, int* depth, int withoutNewPreset);
// The key lines of the preset marked on the preset list below.
ResultRecord BuildConstructionKeyScreen(CallContext& ctx, EventObject* screen, int* depth,
                                        std::vector<ScreenLine>* attributes);
// The key lines of a preset; secondRange 1 takes the family's original-key
// range instead of its key range.
ResultRecord BuildConstructionKeyLines(CallContext& ctx, EventObject* screen, int* depth, int secondRange,
                                       const ConstructionRecord& record, std::int32_t presetNumber);

// The draw turns: the lines refreshed, the list run; the key and legend row
// end in the screen. A failure of the title texts clears *running.
EventObject* DrawConstructionPresetList(CallContext& ctx, EventObject* screen, int* depth, int* running);
EventObject* DrawConstructionKeySelection(CallContext& ctx, EventObject* screen, int* depth, int* running,
                                          int* layers);

} // namespace qorv
