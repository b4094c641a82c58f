#include "browse/folder_checks.h"

#include "screen/event_object.h"

namespace qorv {

// Until the folder checks exist every folder counts as usable.
EventObject* CheckFolderUsable(CallContext&, EventObject* current, int*, int, int, int, const std::string&,
                               const char*, const char*, int* unusable, int* status) {
  if (unusable != nullptr) *unusable = 0;
  if (status != nullptr) *status = 1;
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
