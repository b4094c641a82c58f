#include "prefscreens/program_folder_move.h"

#include "screen/event_object.h"

namespace qorv {

// Until the check exists every start goes on with the stored folders.
EventObject* CheckProgramFolderMoved(CallContext&, EventObject* current, int*, int* status) {
  if (status != nullptr) *status = 1;
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
