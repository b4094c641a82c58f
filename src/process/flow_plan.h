// Planning one item: the chain of stages from the source image type through
// intermediate image types (and for a conversion through a bank image type
// of each family) to the target image type, with the parts, merge and split
// points, selection handling and copy function of every stage; the
// re-planning of the stages after the conversion once the number of target
// banks is known; and the names of the internal files the stages pass on.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "process/process_records.h"

namespace qorv {

// Most links of one pass's chain and most stages of a flow.
inline constexpr int kMaxFlowStages = 20;

// Plans the flow of a FlowSpec. Mode 0 only counts the stages, mode 1 also
// hands them out in *stages (may be null in mode 0). handOff 1: the last
// stage's result goes to the caller instead of a target. selectedCount -1
// handles all parts; otherwise selectedParts holds the chosen part numbers.
// *stageCount is 0 unless the planning succeeds; every failure is fatal.
ResultRecord BuildProcessFlow(CallContext& ctx, const FlowSpec& itemPlan, int mode, int handOff, int selectedCount,
                              const std::vector<std::int32_t>* selectedParts, int* stageCount,
                              FlowStageArray* stages);

// The image-type records a plan is made on: the catalogue's bank side, or
// in tests one of their own.
using ImageTypeLookup = std::function<ResultRecord(CallContext&, ImageType, ImageTypeInfo&, int&)>;
ResultRecord BuildProcessFlowOn(CallContext& ctx, const ImageTypeLookup& lookup, const FlowSpec& itemPlan, int mode,
                                int handOff, int selectedCount, const std::vector<std::int32_t>* selectedParts,
                                int* stageCount, FlowStageArray* stages);

// Gives part partIndex of every stage after the conversion stage
// targetPartCount parts (adding the part where it is missing) and recomputes
// the split flags of that part.
ResultRecord PrepareTargetParts(CallContext& ctx, FlowStageArray& stages, int partIndex, int targetPartCount);

// The numbers an internal file's name ends with, 0-based, and how many of
// them: form 0 "_%d_%d_%d", 1 "_%d", 2 "_%d_%d" of the 1-based numbers.
struct InternalNameSuffix {
  int form = 0;
  int first = 0;
  int second = 0;
  int third = 0;
};

// The name of an internal file: the template with the image type, its
// default device and extension, and the suffix. extensionCode and
// extensionVariant go to the extension lookup. A name that cannot fit in
// 260 characters is 1478, 'F' with fatal 1 and 'E' otherwise; with fatal 1
// the failures of the lookup and of setting the parts become fatal too.
ResultRecord MakeInternalFileName(CallContext& ctx, const InternalNameSuffix& numbers, int fatal, ImageType imageType,
                                  int extensionCode, int extensionVariant, FileNameRecord templ, FileNameRecord* out);

} // namespace qorv
