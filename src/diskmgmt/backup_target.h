// The state of one backup, restore or clone request, and its target step:
// the target image file or disk, checked before anything is written (the
// early overwrite check of a disk, the refusal to copy a whole partitioned
// medium into one partition, the target's size, the Emulator II physical
// configuration, the final confirmation and the source verification). A
// target that fails a check is chosen again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "filesys/emu2/emu2_meta.h"
#include "media/location_text.h"
#include "platform/raw_device.h"
#include "prefs/pref_records.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

struct DiskBackupRequest {
  // Set by the process before the target step.
  int targetIsDisk = 0;
  int sourceIsDisk = 0;
  ImageType itemImageType = kImageTypeNone;
  SamplerType samplerType = kSamplerNone;
  std::string warningSamplerName; // with punctuation and variant
  std::string fileSamplerName;    // for file-name proposals
  LocationRecord source;          // as chosen in the partition step
  std::int64_t mediumSize = 0;
  int mediumKnown = 0;
  std::int64_t formattedSize = 0;
  int formattedKnown = 0;
  std::uint32_t sectorSize = 512;
  std::optional<plat::DiskGeometry> sourceGeometry;
  int entireMedium = 0;
  int partitionCount = 0;
  int partitionType = -1; // of the source's profile, -1 unpartitioned
  std::string sourceLongLabel, sourceShortLabel;
  DetailTextRecord sourceText;
  EiiFileSystemMeta sourceMeta, targetMeta;
  PhysicalConfiguration sourceConfig, appliedConfig;
  int configSlot = -1; // the remembered configuration slot
  // Set by the target step.
  int operation = 0; // a DiskCopyOperation
  ImageType targetImageType = kImageTypeNone;
  ImageType targetItemType = kImageTypeNone;
  LocationRecord target;
  std::string targetLongLabel, targetShortLabel;
  DetailTextRecord targetText;
  std::int64_t targetSize = 0;
  int targetSizeKnown = 0;
  std::optional<plat::DiskGeometry> targetGeometry;
  std::int64_t copySize = 0;
  int sizeVerdict = 0;
  // A failure a dialogue has shown already, or one held for the end of the call.
  int failureShown = 0;
  ResultRecord result;
};

// A name shortened in the middle to width with the file-name display
// preferences.
std::string ShortenBackupName(CallContext& ctx, const std::string& name, int width);
// The long label (with the family name when withFamily is 1) and the short
// one (the object kind only) of an image type.
ResultRecord ComposeBackupLabels(CallContext& ctx, ImageType imageType, int withFamily, int variant, std::string* longLabel,
                                 std::string* shortLabel);

// The operation (a DiskCopyOperation) and the target's image and item types.
struct BackupTargetTypes {
  int operation = 0;
  ImageType targetImageType = kImageTypeNone;
  ImageType targetItemType = kImageTypeNone;
};

// The operation and target types of the request's source and target kind:
// operation 2 copy when both are of one kind, else 1 restore (image source)
// or 3 backup (disk source). A missing counterpart is 2248 'F'. Always sets
// the whole record, on failure too.
ResultRecord DeriveBackupTargetTypes(CallContext& ctx, const DiskBackupRequest& request, BackupTargetTypes& out);

// *status 1 a target was accepted (its fields set in *request), 0 ESC, 2
// failed: shown by a dialogue (failureShown) or held in request->result.
EventObject* SelectBackupTarget(CallContext& ctx, EventObject* current, int* depth, DiskBackupRequest* request,
                                int* status);

} // namespace qorv
