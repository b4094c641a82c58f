#include "browse/drive_screen_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* ShowPartitionProfileList(CallContext& ctx, EventObject* current, int* depth, int, int, int, int, int,
                                      PartitionProfile*, int*, int*, int* status) {
  ResultRecord r;
  NotAvailableYet(r, "ShowPartitionProfileList", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

ResultRecord PrepareOsSlots(CallContext&, std::vector<OsInfo>& list, const LocationRecord&, int* slotCount,
                            int* several) {
  list.clear();
  if (slotCount != nullptr) *slotCount = 0;
  if (several != nullptr) *several = 0;
  ResultRecord r;
  NotAvailableYet(r, "PrepareOsSlots", 'W');
  return r;
}

ResultRecord GetImageOsInfo(CallContext&, std::vector<OsInfo>&, int, int, int* found) {
  if (found != nullptr) *found = 0;
  ResultRecord r;
  NotAvailableYet(r, "GetImageOsInfo", 'W');
  return r;
}

} // namespace qorv
