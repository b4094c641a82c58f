/*
 * Answers the lookup with 0 and a not-available warning, writing no null record.
 */
#include "browse/item_page_stand_ins.h"

namespace qorv {

int IsEiiHardDiskOsRecord(CallContext&, const OsInfo&, ResultRecord* result) {
  if (result != nullptr) NotAvailableYet(*result, "IsEiiHardDiskOsRecord", 'W');
  return 0;
}

} // namespace qorv
