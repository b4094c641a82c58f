#include "app/main_menu.h"

#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "media/partition.h"
#include "screen/event_types.h"
#include "screen/prompts.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

void AskToLeave(ApplicationState& app) {
  app.PushScreen(kPromptScreenType);
  EventObject* prompt = app.current;
  SetScreenLine(*prompt, 1, "Are you sure you want to leave QORV ?");
  SetScreenLine(*prompt, 2, "Press [Y]es to leave QORV or any other key to go to the main menu.");
  ConfirmYesNo(app.ctx, prompt);
  const bool yes = prompt->key == 'D';
  app.Pop();
  if (yes) {
    // The main menu has no parent: nothing is current afterwards.
    app.Pop();
    app.running = 0;
    return;
  }
  app.ClearKey();
}

} // namespace

void HandleMainMenu(ApplicationState& app, const EventObject& turn) {
  ResetProfileUsage(app.ctx);
  switch (turn.key) {
  case '1': app.PushScreen(kScreenEmuSamplerMenu); return;
  case '2': app.PushScreen(kScreenAkaiSamplerMenu); return;
  case '3': app.PushScreen(kScreenWavFormatMenu); return;
  case '4': app.RequestFileOverview(kImageTypeSoundFontBank, kSamplerNone, 1); return;
  case '5': app.PushScreen(kScreenConstructionMainMenu); return;
  case '6': app.PushScreen(kScreenPreferencesMenu); return;
  case 'Z': AskToLeave(app); return;
  default: return;
  }
}

} // namespace qorv
