// The list of an overview screen of one image type: the bank files, floppy
// and hard-disk images and partitions found in a folder, with their columns,
// the warnings about files that cannot be used, and the re-sort of the items
// already listed.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"

namespace qorv {

struct EventObject;
struct LocationRecord;

// What one call of BuildFileOverviewList is asked to do.
struct FileOverviewRequest {
  int mode = 0;                  // 1: the overview chooses a target ("target " items)
  ImageType imageType{};
  SamplerType samplerType = kSamplerNone;          // -2: the image type's own
  int readDetails = 1;           // 0: names, dates and sizes only
  const char* itemPrefix = nullptr;  // before the type label of warnings; null, "" or "-" for none
  const char* titlePrefix = nullptr; // before "WARNING" in warning titles
  int invalidWarnings = 1;
  const char* folder = nullptr;  // null or empty: the image type's working folder
  int sizeWarnings = 1;
  int partitioned = 0;
  int useProfile = 0;
  int partitionType = 0;
  int profileIndex = 0;
  int keepPartitions = 0;
  ImageType partitionImageType = kImageTypeNotChosen; // image type 49 only; not chosen: the Emax II hard-disk image
  const LocationRecord* location = nullptr;
  int resortOnly = 0;
  int sortColumn = -1;           // -1 name, 0 time, 1 size
  int sortOrder = 0;             // 0 ascending, 1 descending
  int fixedLines = 0;            // re-sort: leading lines that are not items
  int progressTotal = 0;
  int progressOn = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

// A full build fills the screen's lines, locations and (for image types that
// hold banks) bank list, one entry per item in line order, and sets its
// column count; a re-sort reorders the items after the fixed lines. On a
// failure the screen keeps what was built.
ResultRecord BuildFileOverviewList(CallContext& ctx, EventObject* screen, int* depth,
                                   const FileOverviewRequest& request);

} // namespace qorv
