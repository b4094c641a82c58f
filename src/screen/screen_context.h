// What a screen owns beside its lines and object lists: the per-family
// working contexts (source and target set of every screen), its single
// device record and its optional 32 KB buffer.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "screen/event_object.h"
#include "records/record_slot.h"

namespace qorv {

// The family working contexts, completed by their owners; a set holds each
// through a RecordSlot, so that a copy of the set is a deep copy and the set
// frees what it holds.
struct DiskIndexRecord;    // records/disk_index: an Akai volume index with entries and cluster chains
struct Emu3Catalogue;      // samplers/emu3: the Emulator III catalogue
struct Sf2FileContext;     // samplers/sf2: the SoundFont 2 file model
struct SamplerLinkContext; // records/sampler_link: the sampler's status and current preset keys
struct InternalBankHolder; // records/construction_record: the construction-file list
struct ConstructionHolder; // records/construction_record: the bank under construction
struct DriveInfo;          // media: one drive's information

struct ScreenContextSet {
  RecordSlot<DiskIndexRecord> akaiIndex;
  RecordSlot<Emu3Catalogue> emu3Catalogue;
  RecordSlot<Sf2FileContext> sf2File;
  RecordSlot<SamplerLinkContext> link;
  RecordSlot<InternalBankHolder> internalBank;
  RecordSlot<ConstructionHolder> construction;
  RecordSlot<std::vector<DriveInfo>> drives;
};

// A new set with all seven references empty.
RecordSlot<ScreenContextSet> NewScreenContextSet(CallContext& ctx);
// Frees every context of the set and the set; an empty slot stays empty.
void FreeScreenContextSet(CallContext& ctx, RecordSlot<ScreenContextSet>& set);
// A deep copy: empty for an empty slot, each held context copied.
RecordSlot<ScreenContextSet> CopyScreenContextSet(CallContext& ctx, const RecordSlot<ScreenContextSet>& set);

// A fresh device record (ClearDeviceRecord's values).
DeviceRecord NewDeviceRecord();
// Empty for an empty slot, else a new record equal to the given one.
RecordSlot<DeviceRecord> CopyDeviceRecord(CallContext& ctx, const RecordSlot<DeviceRecord>& record);

// Releases a screen's buffer (nothing for an empty one).
void FreeBuffer(CallContext& ctx, ScreenBuffer& block);

} // namespace qorv
