#include "browse/partition_profile_entry.h"

#include "base/result_record.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {
PartitionProfileListEntry g_partitionProfileListEntry = nullptr;
} // namespace

void SetPartitionProfileListEntry(PartitionProfileListEntry entry) { g_partitionProfileListEntry = entry; }
PartitionProfileListEntry GetPartitionProfileListEntry() { return g_partitionProfileListEntry; }

EventObject* OpenPartitionProfileList(CallContext& ctx, EventObject* current, int* depth, int mode, int noUpdate,
                                      int partitionType, int imageType, int currentProfileId,
                                      PartitionProfile* edited, int* selectedId, int* changed, int* status) {
  if (g_partitionProfileListEntry != nullptr)
    return g_partitionProfileListEntry(ctx, current, depth, mode, noUpdate, partitionType, imageType,
                                       currentProfileId, edited, selectedId, changed, status);
  // Only a program that never handed the list in gets here.
  if (selectedId != nullptr) *selectedId = -1;
  if (changed != nullptr) *changed = 0;
  ResultRecord r;
  NotAvailableYet(r, "ShowPartitionProfileList", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

} // namespace qorv
