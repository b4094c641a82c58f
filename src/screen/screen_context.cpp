/*
 * Makes, frees and deep-copies the set of working contexts a screen holds, along with its device
 * record and buffer. Emptiness carries through: an empty slot copies to an empty slot and stays
 * empty when freed.
 */
#include "screen/screen_context.h"

#include "records/construction_record.h"
#include "records/location.h"
#include "records/sampler_link.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

RecordSlot<ScreenContextSet> NewScreenContextSet(CallContext&) {
  RecordSlot<ScreenContextSet> set;
  set.Set(ScreenContextSet{});
  return set;
}

void FreeScreenContextSet(CallContext& ctx, RecordSlot<ScreenContextSet>& set) {
  // The SoundFont context goes through its own release function first, since reset makes it
  // unreachable.
  if (set && set->sf2File) FreeSf2FileContext(ctx, *set->sf2File);
  set.reset();
}

RecordSlot<ScreenContextSet> CopyScreenContextSet(CallContext& ctx, const RecordSlot<ScreenContextSet>& set) {
  if (!set) return {};
  RecordSlot<ScreenContextSet> copy;
  ScreenContextSet& fresh = copy.Set(ScreenContextSet{});
  fresh.akaiIndex = set->akaiIndex;
  fresh.emu3Catalogue = set->emu3Catalogue;
  // Contexts with a copy function of their own go through it; the others rely on slot assignment
  // copying the record.
  if (set->sf2File) fresh.sf2File.Set(CopySf2FileContext(ctx, *set->sf2File));
  if (set->link) fresh.link.Set(CopySamplerLinkContext(ctx, *set->link));
  fresh.internalBank = set->internalBank;
  if (set->construction) fresh.construction.Set(CopyPointerHolder(ctx, *set->construction));
  fresh.drives = set->drives;
  return copy;
}

DeviceRecord NewDeviceRecord() { return DeviceRecord{}; }

RecordSlot<DeviceRecord> CopyDeviceRecord(CallContext&, const RecordSlot<DeviceRecord>& record) { return record; }

void FreeBuffer(CallContext&, ScreenBuffer& block) { ScreenBuffer().swap(block); }

} // namespace qorv
