#include "screen/screen_context.h"

#include "records/location.h"

namespace qorv {

RecordSlot<ScreenContextSet> NewScreenContextSet(CallContext&) {
  RecordSlot<ScreenContextSet> set;
  set.Set(ScreenContextSet{});
  return set;
}

void FreeScreenContextSet(CallContext&, RecordSlot<ScreenContextSet>& set) { set.reset(); }

RecordSlot<ScreenContextSet> CopyScreenContextSet(CallContext&, const RecordSlot<ScreenContextSet>& set) {
  return set;
}

DeviceRecord NewDeviceRecord() { return DeviceRecord{}; }

RecordSlot<DeviceRecord> CopyDeviceRecord(CallContext&, const RecordSlot<DeviceRecord>& record) { return record; }

void FreeBuffer(CallContext&, ScreenBuffer& block) { ScreenBuffer().swap(block); }

} // namespace qorv
