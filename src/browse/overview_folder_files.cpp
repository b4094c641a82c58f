/*
 * Lists a folder's files of one image type for an overview and divides the overview's progress
 * span among its steps. The listing gets one share and advances the display by it.
 */
#include "browse/overview_folder_files.h"

#include "base/format.h"
#include "base/progress_sink.h"
#include "filesys/file_listing.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"

namespace qorv {

OverviewShares OverviewSharesOf(const OverviewBuilderArgs& a) {
  OverviewShares s;
  s.total = a.progressSpan;
  s.list = s.total / 20;
  s.name = s.total / 10;
  // Takes the remainder, so the three shares add up to the total despite integer division: 50
  // gives 2, 5 and 43.
  s.read = s.total - s.list - s.name;
  s.step = a.progressStart + 1;
  s.shown = a.progressShown == 1;
  return s;
}

ResultRecord ListOverviewFolderFiles(CallContext& ctx, const EventObject& screen, const OverviewBuilderArgs& a,
                                     const OverviewFolderFiles& what, LocationList& locations, int* count) {
  const OverviewShares shares = OverviewSharesOf(a);
  std::string folder = a.folder.empty() ? GetTypeFolder(ctx, what.imageType) : a.folder;
  // An empty folder name stays empty here, as back() needs at least one character.
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  if (IsExistingFolder(ctx, folder) != 1)
    return MakeResult(what.badFolderCode, 'E', Format("Path %s is not valid or does not exist.", folder.c_str()));
  const DeviceRecord device = screen.source.device ? *screen.source.device : NewDeviceRecord();
  ResultRecord r = ListFilesOfType(ctx, 0, 0, 0, device, what.imageType, folder, locations, count,
                                   {.progressOn = a.progressShown, .progressLevel = a.progressLevel,
                                    .progressStep = a.progressStart, .progressShare = shares.list});
  if (shares.shown) AdvanceProgress(ctx, 0, a.progressLevel, shares.step, shares.list);
  // A listing that succeeds but finds nothing becomes an error with the caller's code; a listing
  // error passes through unchanged.
  if (r.ok() && (*count == 0 || locations.empty()))
    r = MakeResult(what.noFilesCode, 'E', Format("No %s files found !", what.typeName.c_str()));
  return r;
}

} // namespace qorv
