/*
 * Checks a physical configuration against a target in a fixed order: known size and raw access,
 * enabled, bank capacity and layout, then size and format for a configuration with bad sectors.
 * The first finding is kept in found, and later checks are skipped once it is no longer -1, so the
 * order decides which reason the caller sees. A rejected configuration still returns an ok record;
 * a failing record means that a check could not be carried out.
 */
#include "samplers/emu2/emu2_config_target.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_meta.h"
#include "filesys/emu2/emu2_sectors.h"
#include "media/location_text.h"
#include "prefs/physical_formats.h"

namespace qorv {

ResultRecord EvaluateConfigurationForTarget(CallContext& ctx, const ConfigTargetRequest& request,
                                            PhysicalConfiguration configuration, ConfigTargetVerdict* verdict) {
  ConfigTargetVerdict v;
  std::int64_t targetSize = request.size != nullptr ? *request.size : 0;
  int kind = -1;
  ResultRecord r = GetImageTypeObjectKind(ctx, request.target.imageType, kind);
  if (!r.ok()) {
    // The default verdict reads kConfigFits with accepted 0, so after a failure accepted is the
    // field to go by.
    if (verdict != nullptr) *verdict = v;
    return r;
  }
  const bool disk = kind == kKindFloppyDisk || kind == kKindHardDisk;
  const bool partition = request.target.addressScheme.partitioned == kMarkerYes;
  const DriveInfo* drive = request.drive;
  int found = -1;

  if (disk) {
    if (drive == nullptr) {
      DetailTextRecord words;
      DescribeLocation(ctx, request.target, &words);
      r = MakeResult(kMediumMetaMissing,
                     Format(kMediumMetaMissingText,
                            words.noun.c_str(), words.taggedName.c_str()));
      if (verdict != nullptr) *verdict = v;
      return r;
    }
    const bool sizeKnown = drive->diskSizeKind != 0;
    if (sizeKnown && targetSize > 0) {
      if (drive->rawAccessOk != 1) found = kConfigNoTargetGeometry;
    } else {
      found = kConfigNoTargetSize;
    }
  } else if (partition && targetSize <= 0) {
    found = kConfigNoTargetSize;
  }

  if (found == -1 && configuration.enabled == 0) found = kConfigDisabled;

  if (found == -1 && request.bankCount > 0) {
    EiiSlotCountRequest count;
    count.checkFlag = 1;
    count.preferenceFlag = 1;
    count.imageType = request.target.imageType;
    count.imageTypeFlag = 1;
    count.configuration = &configuration;
    r = ComputeEiiBankSlotCount(ctx, count, &v.capacity);
    if (!r.ok()) {
      v.capacity = 0;
      if (verdict != nullptr) *verdict = v;
      return r;
    }
    if (v.capacity < request.bankCount) {
      found = kConfigCapacityShort;
    } else if (request.layoutFlag == 1) {
      const HardDiskPreferences hd = GetHardDiskPreferences(ctx);
      const int small = hd.smallSlots, large = hd.largeSlots;
      // With 23 and 46 slots, 20 banks on a configuration for 46 give a mismatch with configLayout
      // 46 and wantedLayout 23. On one for 23 they pass with both at 23, and 30 banks on one for
      // 46 pass with both at 46.
      if (request.bankCount <= small && v.capacity > small) {
        found = kConfigLayoutMismatch;
        v.configLayout = large;
        v.wantedLayout = small;
      } else {
        v.configLayout = v.wantedLayout = request.bankCount <= small ? small : large;
      }
    }
  }

  if (found == -1 && (disk || partition) && GetEiiImageClassFlag(ctx, request.target.imageType) == 1) {
    const int badSectors = UseAdditionalCylinderErrorList(ctx) == 1 && configuration.additionalCylinder == 1
                               ? configuration.errorSectorCount
                               : configuration.errorCount;
    // Without bad sectors neither the target's size nor its geometry is compared with the format.
    if (badSectors > 0) {
      const PhysicalFormat& f = configuration.format;
      // Widened before the first multiplication, so the product is formed in 64 bits.
      const std::int64_t needed = static_cast<std::int64_t>(f.cylinders) * f.tracks * f.sectors * f.sectorSize;
      // drive is not null here, since a disk target without one has returned above. Its own size
      // takes the place of the requested size.
      if (disk && drive->diskSizeKind != 0) targetSize = drive->diskSize;
      if (targetSize < needed)
        found = kConfigTargetTooSmall;
      else if (disk && !partition && IsSameGeometryAsPhysicalFormat(drive->geometry, f) == 0)
        found = kConfigFormatMismatch;
    }
  }

  v.verdict = found == -1 ? kConfigFits : found;
  v.accepted = v.verdict == kConfigFits ? 1 : 0;
  if (verdict != nullptr) *verdict = v;
  return r;
}

} // namespace qorv
