// One image of a catalogue with what was read of it: its location (whose
// status says whether it can be used), index summary, bank and usage.
#pragma once

#include <cstdint>
#include <vector>

#include "records/bank_record.h"
#include "base/result_record.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// One image; location.status carries its status code.
struct ImageDetails {
  LocationRecord location;
  DiskIndexData indexData;
  BankHeader bank;                // single-bank images, or the first bank of a hard disk
  DiskIndexEntryList indexEntries; // hard disks only
  std::int32_t usedPercent = 0;
  std::int32_t bankCount = 0;
  // Why the image could not be read (its status is then kImageReadFailed),
  // or the warning of a reader still to come (4991 'W'; the image stays
  // listed, unread).
  ResultRecord failure;
};

// The status of an image whose reader failed.
inline constexpr std::int32_t kImageReadFailed = 30;
using ImageDetailsList = std::vector<ImageDetails>;

// Image-detail lists kept parallel to another one: the optional second list
// that SelectImageDetails keeps in step.
using ImageDetailListNodes = std::vector<ImageDetailsList>;

} // namespace qorv
