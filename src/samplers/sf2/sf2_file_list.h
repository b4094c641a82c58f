// Loading one SoundFont file's header, and the SoundFont file chooser: the
// details and state of each listed file.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/disk_index.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// One file of the chooser; the location's status is the entry's state: 1
// valid, 9 not readable, 70 incorrect size, 71 unsupported version, 72
// invalid structure, 73 inconsistent sizes.
struct Sf2FileListEntry {
  LocationRecord location;
  DiskIndexData index;
  Sf2InfoHeader header;
};
using Sf2FileList = std::vector<Sf2FileListEntry>;

Sf2FileListEntry NewSf2FileListEntry(CallContext& ctx);
void FreeSf2FileList(CallContext& ctx, Sf2FileList& list);
Sf2FileList CopySf2FileList(CallContext& ctx, const Sf2FileList& list);

// The file's size, checked (1486 'E' outside 48 .. 2,147,483,646), then its header.
ResultRecord LoadSf2File(CallContext& ctx, LocationRecord location, Sf2InfoHeader& header);
ResultRecord GetSf2FileDetails(CallContext& ctx, Sf2FileList& list, int progressShare, int progressFlag,
                               int progressLevel, int progressStep);
// Keeps the entries of state 1 in their order; a list without any stays.
ResultRecord KeepValidSf2FileEntries(CallContext& ctx, Sf2FileList& list, int* count);

} // namespace qorv
