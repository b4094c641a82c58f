// The WAV files of one folder as a list of records: the scan finds them by
// extension without opening any, the details are read afterwards one file
// after the other; lists are sorted by name, time or size and reduced to
// their usable files, and give the names a screen column shows.
#pragma once

#include <span>
#include <string>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/display_names.h"
#include "wav/wav_records.h"

namespace qorv {

// Sort keys of SortWavRecords; any other key sorts by name.
inline constexpr int kWavSortByName = 0;
inline constexpr int kWavSortByTime = 1;
inline constexpr int kWavSortBySize = 2;

// One record per WAV file of the folder, sorted by name and numbered from 0,
// its status from its attributes (2 found, 5-8 not available). Without a
// file the list stays as it was and *count is 0. With the flag set, step
// `step + 1` of the level reports 4 units.
ResultRecord ScanFolderForWavFiles(CallContext& ctx, const std::string& folder, WavRecordList& list, int* count,
                                   const ProgressPart& progress);

// Reads the header of every record of status 1 or 2; a file that no share
// mode opens gets 9. The first failure ends the walk, the records behind it
// untouched.
ResultRecord LoadWavListDetails(CallContext& ctx, WavRecordList& list, const ProgressPart& progress);

// Sorts the list (mode 0) or the first `count` records of the array (mode 1;
// any other mode counts as 0); nothing happens for a count below 1. Records
// with equal keys keep their order, and each keeps its id.
void SortWavRecords(CallContext& ctx, int key, int descending, int exactNames, int mode, WavRecordList* list,
                    std::span<WavFileRecord> array, int count);

// The list reduced to its records of status 1; without any it stays as it
// was and *count is 0.
void KeepValidWavRecords(CallContext& ctx, WavRecordList& list, int* count);

// A display-name list of the records' names; an empty list leaves `names`
// as it was and gives count 0.
ResultRecord MakeNameListFromWavList(CallContext& ctx, const WavRecordList& list, DisplayNameList& names,
                                     int* count);

} // namespace qorv
