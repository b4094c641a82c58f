/*
 * Fills a table of function pointers through which the operating system copy below the screen
 * layer reaches its screens, so that layer needs no screen code itself. Completion notes run on a
 * temporary page above the caller's screen, and results go to the common result screen. The
 * listing of a medium runs the overview's own scan on a temporary screen and hands out just the
 * records.
 */
#include "browse/os_copy_screens.h"

#include "browse/os_overview_list.h"
#include "browse/overview_screen.h"
#include "os/os_copy.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {
namespace {

void ClearOsCopyKey(EventObject* screen) { screen->key = 0; }

void BeginOsCopyProgress(CallContext& ctx, const std::string& heading, const std::string& line1,
                         const std::string& line2, int style, int level) {
  BeginProgressLevel(ctx, heading, line1, line2, style, level);
  ShowProgressLevel(ctx, level);
}

EventObject* ShowOsCopyCompletion(CallContext& ctx, EventObject* current, int* depth, const std::string& title,
                                  const std::vector<std::string>& lines) {
  TemporaryScreen done(ctx, depth, kScreenPage);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*done, static_cast<int>(i) + 1, lines[i]);
  ShowContinuePrompt(ctx, done.get(), title);
  return current;
}

EventObject* ShowOsCopyResult(CallContext& ctx, const ResultRecord& r, EventObject* current, int* depth) {
  return ShowResultScreen(ctx, r, current, 0, depth);
}

// The systems of a medium as its overview finds them, on a screen of their
// own; the warnings are left to the caller, which reports an empty find.
ResultRecord ListMediumOs(CallContext& ctx, const LocationRecord& location, int knownOnly, int /*itemNumber*/,
                          std::vector<OsInfo>* out) {
  // The lookup counts its screen depth from 0 on its own, since the caller hands in neither a
  // screen nor a depth.
  int depth = 0;
  TemporaryScreen lookup(ctx, &depth);
  OsOverviewListRequest req;
  req.location = location;
  req.verifiedOnly = knownOnly == 1 ? 1 : 0;
  req.warningWalk = 0;
  req.warnings = 0;
  ResultRecord r = BuildOsOverviewList(ctx, lookup.get(), &depth, req);
  // The finds are appended, so systems already in the caller's vector stay in front. They must be
  // copied here, while the temporary screen that holds the list still exists.
  if (r.ok() && out != nullptr && lookup->source.osList)
    out->insert(out->end(), lookup->source.osList->begin(), lookup->source.osList->end());
  return r;
}

} // namespace

OsCopyScreenCalls MakeOsCopyScreenCalls() {
  OsCopyScreenCalls calls;
  calls.clearKey = &ClearOsCopyKey;
  calls.beginProgress = &BeginOsCopyProgress;
  calls.showCompletion = &ShowOsCopyCompletion;
  calls.showResult = &ShowOsCopyResult;
  calls.listMediumOs = &ListMediumOs;
  return calls;
}
} // namespace qorv
