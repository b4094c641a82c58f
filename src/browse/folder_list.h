// The content of the folder selection screen: the special entries (use this
// folder, change drive, root, parent, previous, factory default, original)
// followed by the usable subfolders of the displayed folder, one line per
// location of the screen's location list.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/call_context.h"
#include "base/result_record.h"
#include "files/folder_scan.h"

namespace qorv {

struct EventObject;

// Legend keys of the seven special entries ('-' or 0 for none).
using FolderEntryKeys = std::array<char, kFolderEntryKinds>;

// The text of a special entry (0..6) for the displayed folder with the
// indent after its ">"; *showsFolder 1 for the entries that show their folder
// (parent, previous, factory default, original).
void FormatFolderEntryText(CallContext& ctx, int entry, const std::string& displayed, const std::string& indent,
                           std::string* text, int* showsFolder);

// Which folder BuildFolderList lists with which special entries, how its
// texts name them and the progress step it reports. flags are the listing
// flags of the entries (1 listed, 2 listed only without subfolders); with
// keep 1 the subfolders of the previous call stay and the folder is not read
// again (listedNow: the special entries standing first in the list). With
// warn 1 each unusable subfolder is warned about (ESC skips the rest).
struct FolderListRequest {
  int keep = 0;
  ImageType imageType{};
  int listedNow = 0;
  FolderKindArray flags{};
  FolderEntryKeys keys{};
  const char* nounPrefix = nullptr;
  const char* titlePrefix = nullptr;
  std::string_view displayed{};
  const char* previous = nullptr;
  int warn = 0;
  int progressAmount = 0;
  int progressFlag = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

// Where BuildFolderList puts, per entry, its line number from 0 (-1 not
// listed), its availability and whether it is listed; each may be null.
struct FolderListOutputs {
  FolderKindArray* lineNumbers = nullptr;
  FolderKindArray* available = nullptr;
  FolderKindArray* listed = nullptr;
};

// Lists the displayed folder (empty: the image type's working folder) on the
// screen: its location list, line count and lines. 1661 when the folder does
// not exist; 1662 and 1666 "No folders..." when nothing is left to list (the
// screen then has no lines).
ResultRecord BuildFolderList(CallContext& ctx, EventObject* screen, int* depth, const FolderListRequest& req,
                             const FolderListOutputs& outputs = {});

} // namespace qorv
