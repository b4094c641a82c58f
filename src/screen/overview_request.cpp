/*
 * Fills the parameter block for a run of the file overview and releases the records it holds. Both
 * setups start from the neutral values, which take the warning switches from the preferences, then
 * add what they share and last what their own mode needs. Retargeting instead changes a few fields
 * of a filled request and keeps the rest.
 */
#include "screen/overview_request.h"

#include "prefs/working_folders.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// What the two setups share beyond the neutral values.
void SetupCommon(CallContext& ctx, ImageType imageType, OverviewRequest* r) {
  // Has to come first: it overwrites the whole request, so anything set before this call would be
  // gone.
  InitOverviewRequest(ctx, r);
  r->refreshInPlace = 1;
  r->folder = GetTypeFolder(ctx, imageType).substr(0, kPathMax);
  r->offerChangeFolder = 1;
  r->newFileText = "-- NEW FILE --";
  r->imageType = imageType;
  r->showList = 1;
  r->readContents = 1;
  r->readItemCatalogue = 1;
}

} // namespace

std::unique_ptr<OverviewRequest> NewOverviewRequest(CallContext& ctx) {
  auto request = std::make_unique<OverviewRequest>();
  InitOverviewRequest(ctx, request.get());
  return request;
}

void InitOverviewRequest(CallContext& ctx, OverviewRequest* request) {
  if (request == nullptr) return;
  *request = OverviewRequest{};
  const Preferences& p = Prefs();
  request->updateFolderPrefs = p.UpdateLocationPrefs;
  // Any nonzero preference becomes 1, so 1 and 2 both count as on; the choice setup narrows this
  // afterwards.
  request->invalidFileWarnings = p.InvalidFileWarnings != 0 ? 1 : 0;
  request->unavailableFolderWarnings = p.WarnUnavailableFolders;
  request->inconsistentSizeWarnings = p.InconsistentSizeWarnings != 0 ? 1 : 0;
  InitLocation(ctx, &request->excludedLocation);
}

void SetupFileOverviewRequest(CallContext& ctx, ImageType imageType, OverviewRequest* request) {
  if (request == nullptr) return;
  SetupCommon(ctx, imageType, request);
  const Preferences& p = Prefs();
  request->mode = 0;
  request->selectionKind = 2;
  request->preselect = 1;
  // With the preference at 1 or 2, an empty list warns and stays; with any other value it warns
  // and cancels.
  request->emptyPolicy = p.InvalidFileWarnings == 1 || p.InvalidFileWarnings == 2 ? 3 : 2;
  request->listFiles = 1;
}

void SetupFileChoiceRequest(CallContext& ctx, ImageType imageType, OverviewRequest* request) {
  if (request == nullptr) return;
  SetupCommon(ctx, imageType, request);
  const Preferences& p = Prefs();
  request->mode = 1;
  request->offerNewFile = 1;
  request->selectionKind = 1;
  request->preselect = 2;
  request->emptyPolicy = 2;
  // The third value (only in the main file overviews) counts as off here.
  request->invalidFileWarnings = p.InvalidFileWarnings == 1 ? 1 : 0;
  // Replaces the value from InitOverviewRequest, where a preference of 2 became 1; here 2 gives 0.
  request->inconsistentSizeWarnings = p.InconsistentSizeWarnings == 1 ? 1 : 0;
  request->listFiles = p.ShowExistingFilesOverview;
  request->checkFileOnAccept = 1;
  request->checkFolderOnAccept = 1;
}

void RetargetOverviewRequest(CallContext& ctx, ImageType imageType, OverviewRequest* request) {
  if (request == nullptr) return;
  request->refreshInPlace = 1;
  request->folder = GetTypeFolder(ctx, imageType).substr(0, kPathMax);
  request->selectionKind = 3;
  request->preselect = 3;
  request->imageType = imageType;
}

std::unique_ptr<OverviewRequest> CopyOverviewRequest(CallContext&, const OverviewRequest* request) {
  if (request == nullptr) return nullptr;
  return std::make_unique<OverviewRequest>(*request);
}

// Only the chosen results go; the preselected records and the plain fields keep their values.
void FreeOverviewRequest(CallContext&, OverviewRequest* request) {
  if (request == nullptr) return;
  request->chosenFile.reset();
  request->chosenOs.reset();
  request->chosenWav.reset();
}

// Empties the record slots but does not free the request itself, which stays with its owner.
void DeleteOverviewRequest(CallContext& ctx, OverviewRequest* request) {
  if (request == nullptr) return;
  FreeOverviewRequest(ctx, request);
  request->preselectLocation.reset();
  request->preselectOs.reset();
  request->preselectWav.reset();
}

} // namespace qorv
