// Whether an Emulator II physical configuration suits the disk, image or
// partition it is to format or restore onto.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/drive_info.h"
#include "prefs/pref_records.h"
#include "records/location.h"

namespace qorv {

// Verdicts of a configuration against a target.
inline constexpr int kConfigFits = 0;
inline constexpr int kConfigNoTargetSize = 1;
inline constexpr int kConfigNoTargetGeometry = 2;
inline constexpr int kConfigDisabled = 3;
inline constexpr int kConfigCapacityShort = 4;
inline constexpr int kConfigTargetTooSmall = 5;
inline constexpr int kConfigFormatMismatch = 6;
inline constexpr int kConfigLayoutMismatch = 7;

// The target and what is to be stored on it. drive and size may be null
// (size null counts as 0); a bank count of 0 or less skips the bank checks;
// layoutFlag 1 asks for the 23/46-bank layout check.
struct ConfigTargetRequest {
  LocationRecord target;
  const DriveInfo* drive = nullptr;
  const std::int64_t* size = nullptr;
  int bankCount = 0;
  int layoutFlag = 0;
};

// What the checks found. capacity is 0 when it was not computed.
struct ConfigTargetVerdict {
  int accepted = 0;
  int verdict = kConfigFits;
  int capacity = 0;
  int configLayout = 0;
  int wantedLayout = 0;
};

// Fails with 2463 'F' for a disk target without drive information; failures
// of the bank-capacity computation are passed on. verdict may be null.
ResultRecord EvaluateConfigurationForTarget(CallContext& ctx, const ConfigTargetRequest& request,
                                            PhysicalConfiguration configuration, ConfigTargetVerdict* verdict);

} // namespace qorv
