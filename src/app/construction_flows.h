// The handlers of the screens of the bank under construction. Each reads
// the key and item of the turn copy and acts on the live current screen.
#pragma once

#include "app/app_state.h"

namespace qorv {

void HandleConstructionStartMenu(ApplicationState& app, const EventObject& turn);    // -180, -176
void HandleConstructionFileList(ApplicationState& app, const EventObject& turn);     // 188
void HandleConstructionGenerateMenu(ApplicationState& app, const EventObject& turn); // -188
void HandleConstructionPresetList(ApplicationState& app, const EventObject& turn);   // 181
void HandleConstructionKeySelection(ApplicationState& app, const EventObject& turn); // 182
void HandleConstructionPresetMenu(ApplicationState& app, const EventObject& turn);   // -181
void HandleConstructionKeyMenu(ApplicationState& app, const EventObject& turn);      // -182
void HandlePresetManagementMenu(ApplicationState& app, const EventObject& turn);     // -186
void HandleBankPresetDetailsMenu(ApplicationState& app, const EventObject& turn);    // -183

} // namespace qorv
