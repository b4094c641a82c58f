// The questions asked before a whole disk, partitions or an image file are
// overwritten, and the name of the DREM description file written beside an
// Emulator II hard-disk image.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "records/location.h"

namespace qorv {

struct DriveInfo;
struct EventObject;

// The operations of backup, restore and clone; 0 is the format process's.
enum DiskCopyOperation : int {
  kDiskFormatOrCreate = 0,
  kDiskRestore = 1,
  kDiskCopy = 2,
  kDiskBackup = 3,
};

// What the target holds, as the confirmation found it.
inline constexpr int kTargetUnknown = 0;
inline constexpr int kTargetWindowsVolume = 1;
inline constexpr int kTargetFormatted = 2;
inline constexpr int kTargetOverlapsSource = 3;

struct TargetOverwriteCheck {
  int operation = kDiskFormatOrCreate;
  int checkOnly = 0;        // 1: only the refusal checks; a target that passes counts as confirmed
  int offerOtherTarget = 1; // key line: 1 select another target, 0 cancel
  ImageType targetImageType = kImageTypeNone;
  const LocationRecord* source = nullptr; // required unless the operation is 0
  ImageType sourceImageType = kImageTypeNone;               // -2 without a source
  const DriveInfo* targetDrive = nullptr; // required for a disk target
  const LocationRecord* target = nullptr; // required for a file target
  int partitionType = -1;
  int partitionCount = 0;
};

// *status 1 done (confirmed, check-only passed, or refused with confirmed 0),
// 0 not confirmed, 2 failed (shown). Every out pointer but status may be null.
// Returns the current screen with its key cleared.
EventObject* ConfirmTargetOverwrite(CallContext& ctx, EventObject* current, int* depth,
                                    const TargetOverwriteCheck& check, int* confirmed, int* condition,
                                    ResultRecord* result, int* status);

// Proposes the image's folder and base name with the DREM extension; a free
// name is taken without a screen (shown 0). Without a chosen name *dremFile
// is a location initialised for the DREM type. Out pointers may be null.
EventObject* AskDremFileName(CallContext& ctx, EventObject* current, int* depth, LocationRecord image,
                             LocationRecord* dremFile, int* shown, int* status);

} // namespace qorv
