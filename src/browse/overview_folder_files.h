// What the choosers of construction files and SoundFont 2 files share: how
// their progress span is divided and the scan of their folder for the files
// of their type.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/overview_builder_args.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// A twentieth of the span lists the folder, a tenth names the lines, the rest
// reads the files; all of it is reported in the step after progressStart.
struct OverviewShares {
  int total = 0;
  int list = 0;
  int name = 0;
  int read = 0;
  int step = 0;
  bool shown = false;
};

OverviewShares OverviewSharesOf(const OverviewBuilderArgs& a);

// The type a chooser lists and the codes of its two failures.
struct OverviewFolderFiles {
  ImageType imageType{};
  int badFolderCode = 0; // the folder is not valid or does not exist
  int noFilesCode = 0;   // it holds no file of the type
  std::string typeName;  // named in "No %s files found !"
};

// Lists the files of the type in the caller's folder (none given: the type's
// working folder) on the screen's device into `locations`, with their count.
ResultRecord ListOverviewFolderFiles(CallContext& ctx, const EventObject& screen, const OverviewBuilderArgs& a,
                                     const OverviewFolderFiles& what, LocationList& locations, int* count);

} // namespace qorv
