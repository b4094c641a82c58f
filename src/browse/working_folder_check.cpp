/*
 * Checks the program folder, then Temp and Logs, and asks for a replacement where one of these two
 * is missing or unusable, or where Temp is shared. CheckWorkingFolders runs these passes in order
 * and leaves each choice to SelectNewDefaultFolder, whose status decides whether to go on, ask
 * again or end. A folder replaced in one pass is left out of the later ones. The current screen is
 * handed from call to call, so each returned pointer must replace the one before it.
 */
#include "browse/working_folder_check.h"

#include <memory>

#include "base/format.h"
#include "browse/folder_checks.h"
#include "browse/folder_selection.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {

EventObject* SelectNewDefaultFolder(CallContext& ctx, EventObject* current, int* depth, ImageType imageType,
                                    int firstAttempt, ResultRecord* result, int* status) {
  std::string label;
  ResultRecord r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                                     kFirstFamilyVariant, label);
  if (!r.ok()) {
    // Without the label the prompt cannot be worded, so this counts as leaving: status 2 with the
    // failure already on screen, which the caller need not show again.
    if (result != nullptr) *result = r;
    if (status != nullptr) *status = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const std::string noun = label + " file";
  const std::unique_ptr<FolderSelection> owned = NewFolderSelection(ctx);
  FolderSelection* selection = owned.get();
  InitFolderSelection(ctx, imageType, selection);
  selection->remember = 1;
  selection->title = UpperCaseCopy(Format("PLEASE SELECT A NEW DEFAULT FOLDER FOR %sS", noun.c_str()));
  selection->role = 2;
  selection->checkUsable = 1;
  selection->warnFallback = firstAttempt;
  int st = 0;
  current = SelectFolder(ctx, current, depth, selection, {}, result, &st);
  // Only a cancelled choice (0) raises the question; another status of SelectFolder goes to the
  // caller as it is.
  if (st == 0) {
    EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
    int n = 1;
    SetScreenLine(*question, n++, "You cancelled the process of setting the");
    SetScreenLine(*question, n++, Format("default folder for %ss.", noun.c_str()));
    SetScreenLine(*question, n++, "However QORV requires that this folder has been set correctly.");
    SetScreenLine(*question, n++, "Do you want to leave QORV or continue to set the default folder ?");
    SetScreenLine(*question, n, "Press [Y]es to leave QORV or any other key to continue.");
    ConfirmYesNo(ctx, question);
    st = question->key == 'D' ? 2 : 0;
    PopEventObject(ctx, question, depth);
  }
  if (status != nullptr) *status = st;
  return current;
}

EventObject* CheckWorkingFolders(CallContext& ctx, EventObject* current, int* depth, int skipConflict,
                                 ResultRecord* result, int* status) {
  ResultRecord r = InitResultRecord();
  // Once set, the remaining passes are skipped and the final status is 2.
  bool stop = false;
  bool shown = false;
  // 0 means not replaced; 1, 2 and 3 mean replaced as missing, as unusable or for a Temp conflict.
  // The later passes only test for 0.
  int replaced[2] = {0, 0}; // Temp, Logs
  const ImageType types[2] = {kImageTypeTemporary, kImageTypeLog};

  // The program folder gets no replacement prompt: a failed check or an unusable folder ends
  // everything here.
  int unusable = 0, st = 1;
  current = CheckFolderUsable(ctx, current, depth, kImageTypeSoftware, 1, GetTypeFolder(ctx, kImageTypeSoftware),
                              nullptr, nullptr, &unusable, &st);
  if (st != 1 || unusable == 1) {
    stop = true;
    shown = true;
  }
  // A missing folder: a new one until the user chooses one or leaves.
  for (int i = 0; i < 2 && !stop; ++i) {
    if (GetFileEntryInfo(ctx, GetTypeFolder(ctx, types[i]), nullptr, nullptr) == 1) continue;
    int first = 1;
    for (;;) {
      current = SelectNewDefaultFolder(ctx, current, depth, types[i], first, &r, &st);
      if (st == 2) {
        stop = shown = true;
        break;
      }
      if (st == 1) {
        replaced[i] = 1;
        break;
      }
      // Status 0: the user cancelled but stays, so the same folder is asked for again, now without
      // the fallback warning.
      first = 0;
    }
  }
  // A folder that cannot be written.
  for (int i = 0; i < 2 && !stop; ++i) {
    // A folder chosen in the pass above needs no second check, as its selection ran with
    // checkUsable set.
    if (replaced[i] != 0) continue;
    int first = 1;
    for (;;) {
      // The check runs on the first turn only; after a cancelled choice the loop goes straight
      // back to the selection.
      if (first == 1) {
        current = CheckFolderUsable(ctx, current, depth, types[i], 1, GetTypeFolder(ctx, types[i]), nullptr, nullptr,
                                    &unusable, &st);
        if (st != 1) {
          stop = shown = true;
          break;
        }
        if (unusable == 0) break;
      }
      current = SelectNewDefaultFolder(ctx, current, depth, types[i], first, &r, &st);
      if (st == 2) {
        stop = shown = true;
        break;
      }
      if (st == 1) {
        replaced[i] = 2;
        break;
      }
      first = 0;
    }
  }
  if (!stop && skipConflict == 0 && replaced[0] == 0) {
    int conflict = 0, accepted = 0;
    current = CheckTempFolderConflict(ctx, current, depth, nullptr, 1, kImageTypeTemporary, nullptr,
                                      {&conflict, &accepted, &r, &st});
    if (st != 1) {
      stop = shown = true;
    } else if (conflict == 1 && accepted == 0) {
      // Unlike the loops above, this offers the choice once: cancelling and staying (0) keeps the
      // shared Temp folder, and the check still ends with status 1.
      current = SelectNewDefaultFolder(ctx, current, depth, kImageTypeTemporary, 1, &r, &st);
      if (st == 2) stop = shown = true;
      else if (st == 1) replaced[0] = 3;
    }
  }
  if (stop && !shown) current = ShowResultScreen(ctx, r, current, 0, depth);
  if (result != nullptr) *result = r;
  if (status != nullptr) *status = stop ? 2 : 1;
  return current;
}

} // namespace qorv
