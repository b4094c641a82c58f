// Services of other subsystems that the overview screens call. Each answers
// 4991 'W' ("... is not available yet."); the screens show it and carry on.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/file_overview.h"
#include "browse/os_and_play_stand_ins.h"
#include "browse/partition_profile_entry.h"
#include "browse/emu1_detail_pages.h"

namespace qorv {

struct EventObject;
struct OsInfo;

// The non-file list builders: the screen, its depth, mode, qualifier,
// purpose prefix, invalid-file warnings, folder, re-sort flag, sort key,
// direction, special lines and progress values.
struct OverviewBuilderArgs {
  int mode = 0;
  int imageType = 0;
  int samplerType = -2;
  std::string qualifier;
  std::string purposePrefix;
  int invalidFileWarnings = 0;
  std::string folder;
  int resortOnly = 0;
  int sortKey = -1;
  int direction = 0;
  int specialLines = 0;
  int progressSpan = 0;
  int progressShown = 0;
  int progressLevel = 0;
  int progressStart = 0;
  int details = 1; // 1: the WAV overview's six columns, 0 date, time and size
};

// The partition profile list: mode 1 switching the scan on, 4 choosing the
// profile; status 1 chosen, 0 cancelled, 2 failed.

} // namespace qorv
