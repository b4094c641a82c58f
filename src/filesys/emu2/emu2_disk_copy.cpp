#include "filesys/emu2/emu2_disk_copy.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_fs_transfer.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "prefs/physical_formats.h"
#include "settings/preferences.h"
#include "records/partition_records.h"

namespace qorv {

namespace {

// Errors of the source: its bad-sector list when it records the additional
// cylinder, else its error log.
int EiiSourceErrorCount(const EiiFileSystemMeta& m) {
  return m.AdditionalCylinder == 1 ? m.BadSectorCount : m.DefectCount;
}

// A hard disk whose reported geometry is the one its file system records
// and whose class keeps bad-sector data: its bad sectors lie where the
// sampler put them, so a raw copy would carry them to the wrong places.
bool EiiDiskGeometryMatters(CallContext& ctx, const LocationRecord& l, const plat::DiskGeometry* geometry,
                            const EiiFileSystemMeta& meta) {
  return l.imageType == kImageTypeEmuIIHardDisk && GetEiiImageClassFlag(ctx, l.imageType) == 1 &&
         l.addressScheme.partitioned != kMarkerYes && geometry != nullptr &&
         IsSameGeometryAsPhysicalFormat(*geometry, meta.Format) == 1;
}

unsigned EiiCopyLow(std::uint64_t v) { return static_cast<unsigned>(v & 0xFFFFFFFFu); }
int EiiCopyHigh(std::uint64_t v) { return static_cast<int>(v >> 32); }

} // namespace

ResultRecord PlanEiiDiskCopy(CallContext& ctx, const EiiCopyRequest& req, bool newImageTarget,
                             EiiDiskCopyPlan* plan) {
  EiiDiskCopyPlan& p = *plan;
  p.size = req.size;
  ResultRecord r = GetEiiFileSystemInfo(ctx, req.source.imageType, &p.values);
  if (!r.ok()) return r;
  if (req.sourceMeta == nullptr || req.targetMeta == nullptr)
    return MakeResult(2471, 'F', "Internal error. File system data is missing. QORV can not continye");
  const EiiFileSystemMeta& s = *req.sourceMeta;
  const EiiFileSystemMeta& t = *req.targetMeta;
  if (s.SlotCount != t.SlotCount || s.UsedBankCount != t.UsedBankCount)
    return MakeResult(2512, 'F',
                      Format("Internal error. Target file system is incompatible with source file system. Reasoncode "
                             "is %d/%d/%d/%d. QORV can not continue",
                             s.SlotCount, t.SlotCount, s.UsedBankCount, t.UsedBankCount));
  p.source = s;
  p.target = t;
  p.manyEntries = s.SlotCount > GetHardDiskPreferences(ctx).smallSlots;

  r = BuildInternalPhysicalConfig(ctx, 1, p.source, &p.sourceConfig);
  if (r.ok()) r = BuildInternalPhysicalConfig(ctx, 1, p.target, &p.targetConfig);
  if (!r.ok()) return r;
  p.fileSystemsDiffer = EiiFileSystemMetasEqual(ctx, p.source, p.target) == 0;
  EiiFileSystemMeta generated = p.target;
  r = GenerateSamplerFileSystem(ctx, {.sourceMode = 0, .imageType = req.target.imageType}, &generated, nullptr,
                                &p.generatedArea);
  if (!r.ok()) return r;

  // The kind of copy.
  const bool errors = EiiSourceErrorCount(s) > 0;
  p.throughFileSystem =
      p.fileSystemsDiffer ||
      (errors && GetEiiImageClassFlag(ctx, req.source.imageType) != GetEiiImageClassFlag(ctx, req.target.imageType)) ||
      (errors && GetMediumBadSectorLocationRule(ctx, req.source.imageType, s.AdditionalCylinder) !=
                     GetMediumBadSectorLocationRule(ctx, req.target.imageType, t.AdditionalCylinder)) ||
      (errors && EiiDiskGeometryMatters(ctx, req.source, req.sourceGeometry, s)) ||
      (errors && EiiDiskGeometryMatters(ctx, req.target, req.targetGeometry, t));

  if (newImageTarget) {
    PhysicalDiskSize sizes;
    r = ComputePhysicalDiskSize(ctx, {.bankSlots = t.SlotCount, .imageType = req.target.imageType,
                                      .additionalCylinder = 1},
                                p.targetConfig, &sizes);
    if (!r.ok()) return r;
    p.sizeWithoutCylinder = sizes.sizeWithoutCylinder;
    p.sizeWithCylinder = sizes.size;
    if (!p.throughFileSystem) {
      if (Prefs().AddExtraCylinder == 1 && p.sizeWithCylinder > p.sizeWithoutCylinder) {
        if (req.source.imageType == kImageTypeEmuIIHardDiskImage && t.AdditionalCylinder == 1) {
          p.fillUp = kEiiSourceHoldsCylinder;
          p.size = static_cast<std::int64_t>(p.sizeWithCylinder);
        } else {
          p.fillUp = kEiiFillUp;
          p.cylinder.assign(std::max<std::uint32_t>(p.values[15], 1), 0);
          r = BuildBadSectorBlock(ctx, 0, p.target, nullptr, nullptr, p.cylinder);
          if (!r.ok()) return r;
        }
        p.targetSize = p.sizeWithCylinder;
      } else {
        p.targetSize = p.sizeWithoutCylinder;
        p.size = static_cast<std::int64_t>(p.sizeWithoutCylinder);
      }
    }
  }
  // An image source that records its cylinder counts without it, unless it
  // is to be copied whole.
  if (req.source.imageType == kImageTypeEmuIIHardDiskImage && req.source.addressScheme.partitioned != kMarkerYes &&
      s.AdditionalCylinder == 1 && s.Format.enabled == 1 && p.fillUp != kEiiSourceHoldsCylinder) {
    PhysicalDiskSize sizes;
    r = ComputePhysicalDiskSize(ctx, {.bankSlots = s.SlotCount, .imageType = req.source.imageType,
                                      .additionalCylinder = 0},
                                p.sourceConfig, &sizes);
    if (!r.ok()) return r;
    p.sourceLimit = sizes.sizeWithoutCylinder;
  }
  return r;
}

ResultRecord CheckEiiCopySize(CallContext& ctx, const EiiCopyRequest& req, const std::string& sourceText,
                              const std::string& targetText, EiiDiskCopyPlan* plan) {
  EiiDiskCopyPlan& p = *plan;
  int reason = 0;
  std::uint64_t sourceSize = 0, targetSize = 0;
  int sourceFit = 0, targetFit = 0;
  p.banksToCopy = p.source.UsedBankCount;
  p.size = req.size;
  if (req.size <= 0) {
    reason = 1;
  } else {
    // The physical size and the number of banks that fit, of one side.
    const auto capacity = [&ctx](ImageType type, const EiiFileSystemMeta& meta, const PhysicalConfiguration& config,
                                 std::uint64_t* size, int* fit) {
      ResultRecord c = ComputeEiiBankSlotCount(ctx, {.imageType = type, .meta = &meta}, fit);
      if (!c.ok()) return c;
      PhysicalDiskSize sizes;
      c = ComputePhysicalDiskSize(ctx, {.bankSlots = *fit, .imageType = type, .additionalCylinder = 0}, config,
                                  &sizes);
      if (c.ok()) *size = sizes.sizeWithoutCylinder;
      return c;
    };
    ResultRecord r = capacity(req.source.imageType, p.source, p.sourceConfig, &sourceSize, &sourceFit);
    if (r.ok()) r = capacity(req.target.imageType, p.target, p.targetConfig, &targetSize, &targetFit);
    if (!r.ok()) return r;
    if (sourceFit < p.source.UsedBankCount) {
      if ((req.sizeMode & 1) != 0) {
        p.banksToCopy = sourceFit;
        p.size = static_cast<std::int64_t>(sourceSize);
      } else {
        reason = 2;
      }
    }
    if (reason == 0 && targetFit < p.target.UsedBankCount) {
      if ((req.sizeMode & 2) != 0) {
        p.banksToCopy = std::min(p.banksToCopy, targetFit);
        p.size = static_cast<std::int64_t>(targetSize);
      } else {
        reason = 3;
      }
    }
  }
  if (reason == 0) return InitResultRecord();
  const std::uint64_t given = static_cast<std::uint64_t>(req.size);
  return MakeResult(2472, 'E',
                    Format("The size of data that should be copied is invalid or larger than the size of the source "
                           "%s or target %s. Reasoncode is %d/%u:%d/%u:%d/%u:%d/%d.%d.%d.%d",
                           sourceText.c_str(), targetText.c_str(), reason, EiiCopyLow(given), EiiCopyHigh(given), EiiCopyLow(sourceSize),
                           EiiCopyHigh(sourceSize), EiiCopyLow(targetSize), EiiCopyHigh(targetSize), p.source.UsedBankCount,
                           p.target.UsedBankCount, sourceFit, targetFit));
}

} // namespace qorv
