/*
 * Clears the profile usage on each main-menu turn and, on ESC, lays a prompt over the menu whose
 * answer decides whether the run ends.
 */
#include "app/main_menu.h"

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
  // Yes arrives as 'D'; it is copied before Pop takes the prompt off the stack.
  const bool yes = prompt->key == 'D';
  app.Pop();
  if (yes) {
    // The main menu has no parent: nothing is current afterwards.
    app.Pop();
    app.running = 0;
    return;
  }
  // Otherwise the ESC would stay in the menu and the next turn would ask again.
  app.ClearKey();
}

} // namespace

void MainMenuTurnStep(ApplicationState& app, const EventObject& turn) {
  ResetProfileUsage(app.ctx);
  if (turn.key == 'Z') AskToLeave(app);
}

} // namespace qorv
