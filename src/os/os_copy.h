// Reading the operating systems of a disk, image or file for a copy, and
// copying one onto a target or into a new image. The screens these need (a
// progress level, the completion screen, the result screen and the overview
// list of a medium's systems) lie above this layer: the program hands them
// down in the context's services; without them the list answers 4991 and
// the others show nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

struct EventObject;

// The operating systems of the location (or of the data given) appended to
// *found, *count their number (0 when none counts). identifiedOnly 1: only
// status 1 counts; otherwise every status but 0 and 9. itemNumber is handed
// to the overview list of a medium.
ResultRecord GetOsDataForCopy(CallContext& ctx, LocationRecord location, int identifiedOnly, int dataGiven,
                              const std::vector<std::uint8_t>* data, std::vector<OsInfo>* found, int* count,
                              int itemNumber);

// How CopyOrGenerateOs works.
struct OsCopyRequest {
  int show = 0;            // 1 (with progress.progressOn): progress level and completion screen
  std::string titlePrefix; // cut to 35 and upper-cased; stands in front of every title
  int generate = 0;        // 1: the target image file is made afresh first
  int configIndex = -1;    // Emulator II physical configuration of the write
  // The part of the caller's progress the copy may use: progressShare from
  // progressStart on, for the read and the write; progressOn allows a
  // progress level and completion screen.
  ProgressPart progress;
  int resultScreen = 0; // 1: a failure is shown before returning
};

// Reads the operating system of source.location and writes it to
// target.location. *state (may be null) must be 1 on entry for the target to
// be written; on return 1 success, 2 failure (its reason in *result, which
// may be null). A generated image is built under a temporary name and put in
// place only when the write succeeded, so a failure leaves an existing file
// of that name as it was.
EventObject* CopyOrGenerateOs(CallContext& ctx, EventObject* screen, int* depth, OsInfo source, OsInfo target,
                              const OsCopyRequest& how, ResultRecord* result, int* state);

// The progress parts of the read and the write: a physical floppy disk weighs
// 5, a hard disk 1, other sides nothing.
struct OsCopyProgressSplit {
  int readAmount = 0, readStart = 0;
  int writeAmount = 0, writeStart = 0;
};
OsCopyProgressSplit SplitOsCopyProgress(int sourceKind, int targetKind, int start, int share);

// The title prefix as it stands in front of the titles.
std::string MakeOsCopyTitlePrefix(const std::string& prefix);

// The screens of the copy, handed down from above.
struct OsCopyScreenCalls {
  void (*clearKey)(EventObject*) = nullptr;
  void (*beginProgress)(CallContext&, const std::string& heading, const std::string& line1,
                        const std::string& line2, int style, int level) = nullptr;
  // Shows the lines on a completion screen until a key; answers the screen current afterwards.
  EventObject* (*showCompletion)(CallContext&, EventObject* current, int* depth, const std::string& title,
                                 const std::vector<std::string>& lines) = nullptr;
  EventObject* (*showResult)(CallContext&, const ResultRecord&, EventObject* current, int* depth) = nullptr;
  // The systems of a disk, partition or image as the overview list finds them.
  ResultRecord (*listMediumOs)(CallContext&, const LocationRecord&, int knownOnly, int itemNumber,
                               std::vector<OsInfo>* out) = nullptr;
};

// The two services as the transfer calls them; the real ones by default.
struct OsCopyServices {
  std::function<ResultRecord(CallContext&, LocationRecord, int, int, const std::vector<std::uint8_t>*,
                             std::vector<OsInfo>*, int*, int)>
      GetOsDataForCopy = &qorv::GetOsDataForCopy;
  std::function<EventObject*(CallContext&, EventObject*, int*, OsInfo, OsInfo, const OsCopyRequest&,
                             ResultRecord*, int*)>
      CopyOrGenerateOs = &qorv::CopyOrGenerateOs;
};

} // namespace qorv
