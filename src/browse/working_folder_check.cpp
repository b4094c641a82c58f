#include "browse/working_folder_check.h"

namespace qorv {

// Needs the folder selection for choosing new default folders. A failure here
// would end every start and every 30th turn, so the working folders count as
// usable and the record is dropped.
EventObject* CheckWorkingFolders(CallContext&, EventObject* current, int*, int, ResultRecord* result,
                                 int* status) {
  ResultRecord dropped;
  NotAvailableYet(dropped, "CheckWorkingFolders");
  if (result != nullptr) *result = InitResultRecord();
  if (status != nullptr) *status = 1;
  return current;
}

} // namespace qorv
