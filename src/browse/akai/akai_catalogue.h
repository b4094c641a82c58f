// The Akai catalogue that the Akai screens keep as the first of their family
// contexts (the index of one selected volume, or one entry per listed file of
// the computer), the lists of one volume's files of a kind, and the page of
// facts about a volume.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// Kinds of FindAkaiFiles.
inline constexpr int kAkaiListPrograms = 1;
inline constexpr int kAkaiListSamples = 2;
inline constexpr int kAkaiListDrums = 3;
inline constexpr int kAkaiListAll = 4;

// Rebuilds the catalogue of the current screen from the selection of the
// nearest Akai image or file list. Nothing selected keeps the old one.
ResultRecord BuildAkaiItemList(CallContext& ctx, EventObject* current, int* depth);

// Pushes the list of the selected volume's files of the kind; *status (may
// be null) Done, Failed. Returns the current screen afterwards.
EventObject* FindAkaiFiles(CallContext& ctx, EventObject* current, int* depth, int kind, FlowOutcome* status);

// Fills the list screen with one line per entry of the kind.
ResultRecord ListFoundAkaiFiles(CallContext& ctx, EventObject* list, int* depth, const LocationRecord& volume,
                                const DiskIndexEntryList& entries, int kind);

// The information page of the selected volume; *status Done shown, Failed.
EventObject* ShowAkaiDiskInformation(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// The event type of the volume list of a kind (6, 7, 21, 3), or 0.
int GetAkaiListEventType(int kind);

} // namespace qorv
