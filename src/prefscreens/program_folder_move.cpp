/*
 * Compares the folder QORV now runs from with the one stored in the preferences and, if they
 * differ, looks for stored type folders that also exist below the new place. A first pass merely
 * counts such folders; if there are some, a question screen decides. On yes a second pass looks
 * each folder up again and stores its new path. Every early exit leaves the status at 1, so the
 * start-up goes on.
 */
#include "prefscreens/program_folder_move.h"

#include <string>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "platform/console.h"
#include "prefs/config_image.h"
#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"
#include "screen/prompts.h"

namespace qorv {

namespace {

// Temp, Logs, then every image type.
template <typename Visit>
void ForEachFolderId(Visit visit) {
  // Both passes go through this one list, so the count and the update cover the same ids in the
  // same order.
  visit(kImageTypeTemporary);
  visit(kImageTypeLog);
  for (int imageType = 0; imageType < kImageTypeCount; ++imageType) visit(ImageType{imageType});
}

constexpr const char* kQuestion[] = {
    "QORV detected that its folder or one if its parent folders",
    "have been renamed or have been moved/copied to another location.",
    " ",
    "The renamed or moved folder contains subfolders which have",
    "the same name as some subfolders had in the previously known folder.",
    " ",
    "These subfolders may simply have been copied or moved together with",
    "QORV's folder or may even be exactly the same ones as the original ones.",
    " ",
    "Press [Y]es if you want QORV to treat these subfolders as being the same",
    "subfolders as the ones before the copy or rename was done.",
    "Press [N]o if you want QORV to treat these subfolders as being different",
    "subfolders from the ones before (another installation of QORV).",
    " ",
    "Press ESC if you want to leave QORV.",
    " ",
    "(NOTE: QORV will not actually move, copy or rename any file or folder)",
};

} // namespace

EventObject* CheckProgramFolderMoved(CallContext& ctx, EventObject* current, int* depth, int* status) {
  if (status != nullptr) *status = 1;
  // Shared exit: the key is cleared so that a key press left on the screen is not taken as input
  // by the caller. A null screen is handed back as null.
  auto done = [&]() {
    if (current != nullptr) current->key = 0;
    return current;
  };
  // Without a valid file nothing was stored to compare with.
  int valid = 0;
  if (!ValidateConfigFile(ctx, &valid).ok() || valid != 1) return done();
  std::string programFolder;
  GetProgramFolder(ctx, programFolder);
  // A copy, not a reference, so the old path stays fixed while the second pass stores new folders.
  const std::string known = FolderPrefs().extraFolders[0];
  // The comparison ignores case, so a folder whose name changed merely from "Qorv" to "QORV" does
  // not count as moved.
  if (CompareNamesNoCase(ctx, programFolder, known) == 0) return done();
  int moved = 0;
  // The null last argument asks for the result without the path. The lambda captures by reference,
  // since the visitor itself is passed by value and a captured copy would lose the sum.
  ForEachFolderId([&](ImageType id) { moved += FindMovedTypeFolder(ctx, id, known, programFolder, nullptr); });
  if (moved == 0) return done();

  EventObject* question = PushEventObject(ctx, current, depth, 84);
  int n = 1;
  // Screen lines count from 1. The number of lines follows from the array, so text can be added
  // there without a change here.
  for (const char* line : kQuestion) SetScreenLine(*question, n++, line);
  AskYesNoCancel(ctx, question, "WARNING - FOLDER HAS BEEN COPIED OR RENAMED");
  // The key is read before the pop, because the question screen must not be used after it.
  const char answer = question->key;
  PopEventObject(ctx, question, depth);
  // 'D' is the answer that re-bases the folders and 'Z' the one that leaves QORV. With another
  // answer the stored folders stay as they are and the start-up goes on.
  if (answer == 'D') {
    ForEachFolderId([&](ImageType id) {
      std::string folder;
      // Ids without a moved folder are skipped, so their stored path is kept.
      if (FindMovedTypeFolder(ctx, id, known, programFolder, &folder) != 1) return;
      SetTypeFolder(ctx, id, 0, folder.c_str());
      if (ctx.debugLevel >= 3)
        plat::ConsoleWrite(Format("Global path for %d has been updated with\n %s\n", id.value(), folder.c_str()));
    });
  } else if (answer == 'Z') {
    if (status != nullptr) *status = 0;
  }
  return done();
}

} // namespace qorv
