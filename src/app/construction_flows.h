// The handlers of the screens of the bank under construction. Each reads
// the key and item of the turn copy and acts on the live current screen.
#pragma once

#include "app/app_state.h"

namespace qorv {

void HandleConstructionStartMenu(ApplicationState& app, const EventObject& turn);
void HandleConstructionFileList(ApplicationState& app, const EventObject& turn);
void HandleConstructionGenerateMenu(ApplicationState& app, const EventObject& turn);
void HandleConstructionPresetList(ApplicationState& app, const EventObject& turn);
void HandleConstructionKeySelection(ApplicationState& app, const EventObject& turn);
void HandleConstructionPresetMenu(ApplicationState& app, const EventObject& turn);
void HandleConstructionKeyMenu(ApplicationState& app, const EventObject& turn);
void HandlePresetManagementMenu(ApplicationState& app, const EventObject& turn);
void HandleBankPresetDetailsMenu(ApplicationState& app, const EventObject& turn);

} // namespace qorv
