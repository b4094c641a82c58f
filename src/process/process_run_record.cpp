/*
 * Creates, resets and frees the record of one run; a new record passes through the same reset as a
 * reused one.
 */
#include "process/process_run_record.h"

namespace qorv {

std::unique_ptr<ProcessRunRecord> NewProcessRunRecord(CallContext& ctx) {
  auto record = std::make_unique<ProcessRunRecord>();
  InitProcessRunRecord(ctx, record.get());
  return record;
}

void InitProcessRunRecord(CallContext&, ProcessRunRecord* record) { *record = ProcessRunRecord{}; }

void FreeProcessRunRecord(CallContext& ctx, std::unique_ptr<ProcessRunRecord>& record) {
  if (record == nullptr) return;
  FreeRequestList(ctx, record->requests);
  FreeLocationList(ctx, record->sourceLocations);
  FreeItemNameList(ctx, record->itemNames);
  // Destroys the remaining members and nulls the caller's pointer, so a second call returns at
  // once.
  record.reset();
}

} // namespace qorv
