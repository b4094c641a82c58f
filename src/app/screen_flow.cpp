#include "app/screen_flow.h"

#include "app/construction_flows.h"
#include "app/family_menus.h"
#include "app/flow_handlers.h"
#include "app/main_menu.h"
#include "app/preference_menus.h"
#include "app/program_wiring.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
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

void ApplicationState::RequestFileOverview(int imageType, int samplerType, int contentsFlag,
                                           const std::string& title, int screenOverride) {
  fileOverview.state = kPendingRequested;
  fileOverview.imageType = imageType;
  fileOverview.samplerType = samplerType;
  fileOverview.contentsFlag = contentsFlag;
  fileOverview.title = title;
  fileOverview.screenOverride = screenOverride;
}

void ApplicationState::RequestDriveSelection(int imageType, int driveClass) {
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
  if (const FlowHandler flow = FindFlowHandler(eventType)) return flow;
  switch (eventType) {
  case kMainMenuType: return HandleMainMenu;
  case -239: return HandleEmuSamplerMenu;
  case -179: return HandleWavFormatMenu;
  case -14: return HandleEmaxIMenu;
  case -287: return HandleEmaxIAdditionalMenu;
  case -235: return HandleEmaxIIMenu;
  case -15: return HandleAkaiMenu;
  case -16: return HandleEmulatorIIIMenu;
  case -28: return HandleEmulatorIIIHardDiskImageMenu;
  case -29: case -238: return HandleEmaxHardDiskImageMenu;
  case -155: return HandlePreferencesMenu;
  case -180: case -176: return HandleConstructionStartMenu;
  case 188: return HandleConstructionFileList;
  case -188: return HandleConstructionGenerateMenu;
  case 181: return HandleConstructionPresetList;
  case 182: return HandleConstructionKeySelection;
  case -181: return HandleConstructionPresetMenu;
  case -182: return HandleConstructionKeyMenu;
  case -186: return HandlePresetManagementMenu;
  case -183: return HandleBankPresetDetailsMenu;
  default: break;
  }
  if (IsPreferenceMenu(eventType)) return HandlePreferenceMenu;
  return nullptr;
}

void DispatchTurn(ApplicationState& app, const EventObject& turn) {
  if (turn.type < -354 || turn.type > 345) return;
  const ScreenHandler handler = FindScreenHandler(turn.type);
  if (handler != nullptr) handler(app, turn);
}

} // namespace qorv
