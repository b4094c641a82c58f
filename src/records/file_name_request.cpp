/*
 * Resets a request to its declared defaults, then overlays two initialised name records and four
 * settings read from the current preferences.
 */
#include "records/file_name_request.h"

#include "settings/preferences.h"

namespace qorv {

void InitFileNameRequest(CallContext& ctx, FileNameRequest* request) {
  if (request == nullptr) return;
  *request = FileNameRequest{};
  // The reset above comes first, since it would wipe what these calls set.
  InitFileNameRecord(ctx, &request->proposal);
  InitFileNameRecord(ctx, &request->result);
  const Preferences& p = Prefs();
  request->invalidFileWarnings = p.InvalidFileWarnings == 1 ? 1 : 0;
  request->unavailableFolderWarnings = p.WarnUnavailableFolders;
  request->listExistingFiles = p.ShowExistingFilesOverview;
  request->inconsistentSizeWarnings = p.InconsistentSizeWarnings == 1 ? 1 : 0;
}

} // namespace qorv
