#include "app/screen_flow.h"

#include "app/construction_flows.h"
#include "app/family_menus.h"
#include "app/flow_handlers.h"
#include "app/main_menu.h"
#include "app/preference_menus.h"
#include "base/format.h"
#include "screen/result_screen.h"

namespace qorv {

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
  driveSelection.samplerType = -2;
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

void HandleFlowNotAvailable(ApplicationState& app, const EventObject& turn) {
  bool ownDrawing = false;
  switch (turn.type) {
  case 4: case 158: case 160: case 172: case 181: case 182: ownDrawing = true; break;
  default: break;
  }
  if (turn.key == 0 && !ownDrawing) return;
  // Screens that their own handlers draw: without a handler the screen
  // could never be left, so it is left at once.
  const bool leave = ownDrawing && (turn.key == 0 || turn.key == 'Z');
  ResultRecord r;
  NotAvailableYet(r, leave ? "This screen" : "This function");
  app.ShowNotAvailable(r);
  if (leave && turn.key == 0) app.LeaveScreen();
  else if (leave) app.Pop();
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
  switch (eventType) {
  // Screens and menus without a flow of their own: they answer 4991.
  case -351: case -350: case -349: case -348:
  case -324: case -323:
  case -305: case -304: case -298: case -297: case -296:
  case -295: case -291: case -290: case -289: case -288:
  case -283: case -282: case -276: case -275: case -274:
  case -273: case -269: case -268:
  case -237:
  case -236: case -228: case -227: case -226: case -225: case -224: case -223: case -222: case -221: case -220:
  case -219: case -218: case -217: case -164:
  case -137:
  case -27: case -19: case -18: case -17:
  case -5: case 5: case 17: case 18: case 19: case 27: case 65:
  case 66: case 67: case 68: case 69:
  case 70: case 71: case 73: case 75: case 79: case 80: case 83: case 86: case 87: case 90: case 'a': case 'b':
  case 'c': case 'd': case 'e': case 'f': case 'g': case 'i': case 'k': case 'n': case 'o': case 'p': case 's':
  case 'v': case 'w': case 'z': case 137: case 185: case 217: case 218: case 219: case 220: case 221:
  case 222: case 223: case 224: case 225: case 226: case 227: case 236: case 237:
  case 273:
  case 274: case 282: case 283:
    return HandleFlowNotAvailable;
  default:
    return nullptr;
  }
}

void DispatchTurn(ApplicationState& app, const EventObject& turn) {
  if (turn.type < -354 || turn.type > 345) return;
  const ScreenHandler handler = FindScreenHandler(turn.type);
  if (handler != nullptr) handler(app, turn);
}

} // namespace qorv
