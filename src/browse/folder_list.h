// The content of the folder selection screen: the special entries (use this
// folder, change drive, root, parent, previous, factory default, original)
// followed by the usable subfolders of the displayed folder, one line per
// location of the screen's location list.
#pragma once

#include <array>
#include <string>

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

// Lists the displayed folder (empty: the image type's working folder) on the
// screen: its location list, line count and lines. flags are the listing
// flags of the entries (1 listed, 2 listed only without subfolders); with
// keep 1 the subfolders of the previous call stay and the folder is not read
// again (listedNow: the special entries standing first in the list). With
// warn 1 each unusable subfolder is warned about (ESC skips the rest).
// Outputs per entry: line number from 0 (-1 not listed), availability,
// listed. 1661 when the folder does not exist; 1662 and 1666 "No folders..."
// when nothing is left to list (the screen then has no lines).
ResultRecord BuildFolderList(CallContext& ctx, EventObject* screen, int* depth, int keep, int imageType,
                             int listedNow, const FolderKindArray& flags, const FolderEntryKeys& keys,
                             const char* nounPrefix, const char* titlePrefix, const std::string& displayed,
                             const char* previous, int warn, FolderKindArray* lineNumbers,
                             FolderKindArray* available, FolderKindArray* listed, int progressAmount,
                             int progressFlag, int progressLevel, int progressStep);

} // namespace qorv
