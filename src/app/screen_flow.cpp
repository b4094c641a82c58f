#include "app/screen_flow.h"

#include "app/program_wiring.h"
#include "app/screen_records.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "screen/event_types.h"
#include "screen/result_screen.h"

namespace qorv {

ApplicationState::ApplicationState() { ctx.services = &ProgramServices(); }

ApplicationState::~ApplicationState() {
  // Everything above the bottom screen goes with it.
  EventObject* bottom = current;
  while (bottom != nullptr && bottom->parent != nullptr) bottom = bottom->parent;
  FreeEventObjectChain(ctx, bottom);
  current = nullptr;
  ctx.logFile = nullptr;
}

void ApplicationState::PushScreen(int type) { current = PushEventObject(ctx, current, &depth, type); }

void ApplicationState::Pop() {
  if (current != nullptr) current = PopEventObject(ctx, current, &depth);
}

void ApplicationState::ShowResult(const ResultRecord& r, int extraLevels) {
  current = ShowResultScreen(ctx, r, current, extraLevels, &depth);
}

void ApplicationState::RequestFileOverview(ImageType imageType, SamplerType samplerType, int contentsFlag,
                                           const std::string& title, int screenOverride) {
  fileOverview.state = kPendingRequested;
  fileOverview.imageType = imageType;
  fileOverview.samplerType = samplerType;
  fileOverview.contentsFlag = contentsFlag;
  fileOverview.title = title;
  fileOverview.screenOverride = screenOverride;
}

void ApplicationState::RequestDriveSelection(ImageType imageType, int driveClass) {
  driveSelection.state = kPendingRequested;
  driveSelection.imageType = imageType;
  driveSelection.driveClass = driveClass;
  driveSelection.samplerType = kSamplerNone;
}

void ApplicationState::ClearKey() {
  if (current != nullptr) current->key = 0;
}

void ApplicationState::LeaveScreen() {
  if (current != nullptr) current->key = 'Z';
}

void ApplicationState::ShowNotAvailable(ResultRecord r) {
  r.severity = 'W';
  // The result screen's pop clears the key of the screen below it, which is
  // then drawn again.
  ShowResult(r);
  ClearKey();
}

ScreenHandler FindScreenHandler(int eventType) {
  return FindFlowHandler(eventType);
}

void DispatchTurn(ApplicationState& app, const EventObject& turn) {
  if (turn.type < -354 || turn.type > 345) return;
  const ScreenHandler handler = FindScreenHandler(turn.type);
  if (handler != nullptr) handler(app, turn);
}

} // namespace qorv
