#include "browse/working_folder_check.h"

namespace qorv {

// Until the folder checks exist the working folders count as usable.
EventObject* CheckWorkingFolders(CallContext&, EventObject* current, int*, int, ResultRecord* result,
                                 int* status) {
  if (result != nullptr) *result = InitResultRecord();
  if (status != nullptr) *status = 1;
  return current;
}

} // namespace qorv
