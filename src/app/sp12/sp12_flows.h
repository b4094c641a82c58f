// What the SP-12 screens and the lines of their menus share: opening a file's
// items, sending files or items to the drum machine over MIDI, renaming items
// and receiving a file from it.
#pragma once

#include "app/app_state.h"
#include "catalogue/type_kinds.h"

namespace qorv::sp12flow {

// The items of the current file by the letter of their kind.
void Items(ApplicationState& app, char letter);
// Sends the selected files; single 1 lets the drum machine take one sound or
// segment of a file.
void SendFiles(ApplicationState& app, int single);
// Sends the selected items; askPort 1 asks for the MIDI port first. Returns
// 1 when the port selection was cancelled or failed, else 0.
int SendItems(ApplicationState& app, int askPort);
void SendOneAtATime(ApplicationState& app);
void Rename(ApplicationState& app);
void OpenFileMenu(ApplicationState& app);
void UploadFile(ApplicationState& app, int singleMenu);
// Receives a sound bank or sequence file from the drum machine.
void Unload(ApplicationState& app, ImageType imageType);

} // namespace qorv::sp12flow
