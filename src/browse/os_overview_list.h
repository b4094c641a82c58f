// The operating-system overview list: the OS files of a folder (one line per
// file) or the systems of one disk, drive or image (one line per system),
// with warnings about unusable finds, filtered, named, sorted and shown.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/display_names.h"
#include "catalogue/sampler_types.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

struct EventObject;

struct OsOverviewListRequest {
  LocationRecord location; // its image type: an OS file type (the folder's files) or the medium to look at
  SamplerType samplerType = kSamplerNone;    // -2: every sampler type
  int targetFlag = 0;      // 1: the messages speak of targets
  int verifiedOnly = 0;
  int warningWalk = 1;
  int details = 1;
  std::string prefix;      // in place of "target " in the messages
  std::string titlePrefix; // given: the warnings are skippable, titled "<prefix>WARNING"
  int warnings = 1;
  std::string folder; // OS file types only; empty: the type's working folder
  int refresh = 0;    // OS file types only: re-sort the lines that are there
  int sortKey = -1;
  int descending = 0;
  int firstLine = 0;
  int progressSpan = 0;
  int progressShown = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

// Fills the screen's OS list and lines; 204 or 206 'E' when nothing usable
// was found, after the warnings.
ResultRecord BuildOsOverviewList(CallContext& ctx, EventObject* screen, int* depth, const OsOverviewListRequest& req);

// Sorts the OS list with the names (and, when given, the locations) in step;
// key 0 name, 1 time, 2 size.
ResultRecord SortOsOverviewItems(CallContext& ctx, int key, int descending, std::vector<OsInfo>& list,
                                 DisplayNameList* names, std::vector<LocationRecord>* locations);

} // namespace qorv
