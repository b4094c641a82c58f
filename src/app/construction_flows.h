// The handlers of the screens of the bank under construction. Each reads
// the key and item of the turn copy and acts on the live current screen.
// The calls they share with the lines of the construction menus follow.
#pragma once

#include "app/app_state.h"
#include "catalogue/sampler_types.h"
#include "construct/construction_presets.h"

namespace qorv {

void HandleConstructionFileList(ApplicationState& app, const EventObject& turn);
void HandleConstructionPresetList(ApplicationState& app, const EventObject& turn);
void HandleConstructionKeySelection(ApplicationState& app, const EventObject& turn);

namespace constructionflow {

// Starts a new bank under construction for the sampler type.
void Start(ApplicationState& app, SamplerType samplerType);
// Undoes (direction 0) or redoes (1) the most recent change.
void Undo(ApplicationState& app, int direction);
// Saves the bank; saveAs 1 asks for a new name.
void Save(ApplicationState& app, int saveAs);
// Generates the bank in the target sampler's format.
void Generate(ApplicationState& app);
// Generates target sampler files from the selected construction files.
void GenerateFiles(ApplicationState& app);
void Settings(ApplicationState& app);
void PresetDetails(ApplicationState& app);
// True when the preset action of the mode went through.
bool ManagePreset(ApplicationState& app, int mode, PresetActionTag tag);
void KeyArea(ApplicationState& app, int code);

} // namespace constructionflow

} // namespace qorv
