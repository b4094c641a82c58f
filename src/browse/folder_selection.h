// The folder selection: the user walks through the host's folders (special
// entries, subfolders, a history for Previous, three view modes, drive
// change) and takes one folder for an image type.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// One request and its results. Texts "-" or empty are not given.
struct FolderSelection {
  std::string originalFolder;  // shown first; a chosen folder equal to it is unchanged
  int remember = 1;            // 1: a changed choice becomes the image type's working folder
  int markOnEntry = 0;         // 1: every listing places the cursor by markMode
  int markMode = 0;            // 0 markName, 1 first subfolder, 2..8 special entry 0..6
  std::string markName;
  int role = 0;                // 0 plain, 1 target folder, 2 default folder
  std::string title = "-";
  std::string name = "-";
  std::string nounPrefix = "-";
  ImageType imageType{};             // kImageTypeWavAlias stands for kImageTypeWav
  SamplerType samplerType = kSamplerNone;
  int confirmCancel = 0;
  std::string cancelQuestion;
  int warnUnavailable = 0;
  int checkUsable = 0;
  int warnFallback = 1;
  // Results.
  int changed = 0;
  int driveChanged = 0;
  int markFound = 0;
  std::string chosenFolder;    // full path with its backslash
};

// One visited folder of a selection's history.
struct FolderHistoryNode {
  LocationRecord location; // fullPath is the folder
};
using FolderHistory = std::vector<FolderHistoryNode>;

FolderHistoryNode NewFolderHistoryNode(CallContext& ctx);
void FreeFolderHistory(CallContext& ctx, FolderHistory& history);

// A record owns nothing but its texts: letting it go frees it.
std::unique_ptr<FolderSelection> NewFolderSelection(CallContext& ctx);
// The request for the image type's working folder, the cursor on the use line.
void InitFolderSelection(CallContext& ctx, ImageType imageType, FolderSelection* selection);
std::unique_ptr<FolderSelection> CopyFolderSelection(CallContext& ctx, const FolderSelection* selection);

// Lets the user choose a folder. *status 1 taken (results written), 0
// cancelled or no folders for the image type, 2 a failure (shown). The
// returned screen's key is cleared unless the status is 1.
EventObject* SelectFolder(CallContext& ctx, EventObject* current, int* depth, FolderSelection* selection,
                          const ProgressPart& progress, ResultRecord* result, int* status);

} // namespace qorv
