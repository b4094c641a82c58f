// Checks of the lines selected on a list screen before a run starts.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "process/item_names.h"
#include "process/process_run_record.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// What GetCommonSelectionImageType gives when the selected lines share no type.
inline constexpr ImageType kNoCommonImageType{-1};

// Whether every selected line is a floppy disk of one image type: then
// *same 1, that type and its label; else 0, kNoCommonImageType and an empty
// label.
ResultRecord GetCommonSelectionImageType(CallContext& ctx, const EventObject& selection, int* same, ImageType* imageType,
                                         std::string* label);

// What CheckSelectedItems is asked: firstOnly 1 collects only the first
// line's location and name; diskSelection 1 counts an item once for every
// sampler type of its image type. presetNumbers (may be null) per selected
// line, -1 none; targetInfos (may be null) the acceptable target image types.
struct SelectionCheckRequest {
  int firstOnly = 0;
  int diskSelection = 0;
  const std::vector<int>* presetNumbers = nullptr;
  const std::vector<ImageTypeInfo>* targetInfos = nullptr;
};

// Filled on success; *mediumIndicator 1 a floppy medium, 2 a hard disk or its
// image going to a floppy medium, 0 otherwise.
struct SelectionCheckOutputs {
  SourceSamplerTable* table = nullptr;
  LocationList* locations = nullptr;
  ItemNameList* names = nullptr;
  int locationCount = 0;
  int nameCount = 0;
  int mediumIndicator = 0;
};

// Checks every selected line, counts the items per source sampler type into
// the table (itemCount, partialFiles, partSelection, halfScreenItems) and
// collects their locations and names.
// Every failure is fatal (1570..1576) and leaves the outputs empty.
ResultRecord CheckSelectedItems(CallContext& ctx, const EventObject& selection, const SelectionCheckRequest& request,
                                SelectionCheckOutputs& out);

} // namespace qorv
