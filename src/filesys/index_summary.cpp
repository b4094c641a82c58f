#include "filesys/index_summary.h"

#include "catalogue/image_types.h"
#include "catalogue/index_layouts.h"
#include "filesys/index_layout_table.h"
#include "filesys/medium_reading.h"
#include "media/open_location.h"

namespace qorv {

namespace {

constexpr std::uint32_t kFloppySize = 819200;

} // namespace

int IsSingleObjectType(ImageType t) { return IndexLayoutOf(t).singleObject ? 1 : 0; }

int HasBankIndex(ImageType t) { return HoldsBankIndex(IndexLayoutOf(t).layout) ? 1 : 0; }

ResultRecord ReadDiskIndexData(CallContext& ctx, const LocationRecord& location, DiskIndexData* out,
                               const std::uint64_t* knownSize, const plat::DiskGeometry* knownGeometry,
                               EiiFileSystemMeta* eiiRecord, int eiiMode) {
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  const ImageType type = location.imageType;
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, type, kind);
  if (!r.ok()) return r;
  if (eiiMode < 0 || eiiMode > 2 || (eiiMode != 0 && eiiRecord == nullptr)) eiiMode = 0;
  const IndexLayoutTraits& row = IndexLayoutOf(type);
  const IndexLayoutOps& layout = IndexLayoutOpsOf(row.layout);
  if (layout.refusal != nullptr) return layout.refusal(words, type);

  DiskIndexData d;
  d.location = location;
  const bool physical = IsPhysicalDiskKind(kind) == 1;
  const bool given = physical ? knownGeometry != nullptr : knownSize != nullptr;
  bool open = !layout.readerOpensMedium;
  if (open && given) open = layout.readsKnownMedium != nullptr && layout.readsKnownMedium(row, eiiMode);
  if (given) {
    if (physical) {
      plat::EncodeDiskGeometry(*knownGeometry, d.driveGeometry.data());
      d.mediumSize = knownSize != nullptr
                         ? *knownSize
                         : static_cast<std::uint64_t>(knownGeometry->Cylinders) *
                               knownGeometry->TracksPerCylinder * knownGeometry->SectorsPerTrack *
                               knownGeometry->BytesPerSector;
    } else {
      d.mediumSize = *knownSize;
    }
  }

  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  std::uint32_t bytesPerSector = 0;
  if (open) {
    r = OpenMediumForReading(ctx, location, kind, words, 2076, &medium, &os);
    if (!r.ok()) return r;
    if (!given && kind != kKindFloppyDisk) {
      std::uint64_t size = 0;
      plat::DiskGeometry geometry;
      r = OpenLocationWithMessages(ctx, 0, os, &medium, location, &size, &bytesPerSector,
                                   kind == kKindHardDisk ? &geometry : nullptr, nullptr);
      d.mediumSize = size;
      if (kind == kKindHardDisk) plat::EncodeDiskGeometry(geometry, d.driveGeometry.data());
    }
  }
  if (kind == kKindFloppyDisk) d.mediumSize = kFloppySize; // floppies are not sized
  if (r.ok() && layout.fillSummary != nullptr) {
    // Raw disks are read in whole sectors of the size they report.
    const std::uint32_t sectorSize =
        kind == kKindHardDisk && bytesPerSector != 0 ? bytesPerSector : LocationSectorSize(location);
    IndexSummaryCall in{ctx, location, words, os, medium, row, sectorSize, eiiRecord, eiiMode};
    r = layout.fillSummary(in, d);
  }
  // Closed on every path, after a failure too.
  if (open) CloseMediumForReading(ctx, os, &medium, words, 2075, r);
  if (r.ok() && out != nullptr) *out = d;
  return r;
}

} // namespace qorv
