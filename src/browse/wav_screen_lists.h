// The WAV overview's records, display names and screen lines sorted as one.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/display_names.h"
#include "screen/screen_lines.h"
#include "wav/wav_records.h"

namespace qorv {

// Sorts the `count` records by key (0 name, 1 modified time, 2 size, any
// other name) in the given direction, equal keys in their order, and moves
// the names and, when given, the lines the same way; the lines are
// renumbered from firstLineIndex + 1. A list of another length than `count`
// fails with 2342 'F' (the image type is its first reason) and nothing moves.
// Nothing happens for a count below 1.
ResultRecord SortWavScreenLists(CallContext& ctx, int sortKey, int descending, int count, ImageType imageType,
                                WavRecordList& records, std::vector<ScreenLine>* lines, int firstLineIndex,
                                DisplayNameList* names);

} // namespace qorv
