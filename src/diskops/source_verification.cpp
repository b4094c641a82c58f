/*
 * Decides whether a source recorded earlier is still in place, first by comparing the recorded
 * location with the current one and then by reading its size facts afresh. Disks other than Akai
 * floppy disks are looked up in a drive scan, and the remaining sources are collected as images.
 * Both paths fill the same sizes, sector size and read flags, and the closing comparison with the
 * fingerprint works from these. Once the state has turned to changed, the later lookups are
 * skipped, but the comparison with the other location still runs.
 */
#include "diskops/source_verification.h"

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "files/host_files.h"
#include "filesys/drive_scan.h"
#include "filesys/fs_details.h"
#include "diskops/image_details.h"
#include "filesys/index_summary.h"
#include "media/location_compare.h"
#include "media/open_location.h"
#include "platform/paths.h"
#include "prefs/preference_tables.h"

namespace qorv {

namespace {

constexpr ImageType kAkaiFloppy = kImageTypeAkaiFloppyDisk;

// Partition number -1 stands for the whole disk; a partitioned location with number 0 is one
// partition on it.
bool IsWholePartitionedDisk(const LocationRecord& l) {
  return l.addressScheme.partitioned == kMarkerYes && l.addressScheme.partitionNumber == -1;
}

} // namespace

ResultRecord VerifySourceLocation(CallContext& ctx, ImageType sourceImageType, const LocationRecord& recorded,
                                  const SourceFingerprint& fingerprint, const LocationRecord& current,
                                  const LocationRecord* other, int* outcome, int* sameAsOther) {
  // Both outputs are set before the first check, so an early return after a failure leaves them at
  // 0.
  if (outcome != nullptr) *outcome = kSourceChanged;
  if (sameAsOther != nullptr) *sameAsOther = 0;
  int state = kSourceUnchanged;
  std::int64_t size = 0, formatted = 0;
  bool sizeRead = false, formattedRead = false;
  std::uint32_t sectorSize = 0;

  int kind = -2, currentKind = -2;
  ResultRecord r = GetImageTypeObjectKind(ctx, recorded.imageType, kind);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, current.imageType, currentKind);
  if (!r.ok()) return r;
  SamplerType samplerType = kSamplerNone;
  r = GetImageTypeSamplerType(ctx, sourceImageType, samplerType);
  if (!r.ok()) return r;
  if (sourceImageType == kAkaiFloppy && fingerprint.inputData == nullptr) {
    std::string family;
    r = GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, &family, nullptr);
    if (!r.ok()) return r;
    return MakeResult(2273, 'F', Format("Internal error. %s input data is missing. QORV can not continue",
                                        family.c_str()));
  }
  int same = 0;
  r = IsSameLocation(ctx, recorded, current, &same);
  if (!r.ok()) return r;
  // There is no return here, because the comparison with the other location further down must
  // still be made.
  if (same != 1) state = kSourceChanged;

  const AddressScheme& scheme = recorded.addressScheme;
  const bool partitioned = scheme.partitioned == kMarkerYes;
  const int partitionType = partitioned ? scheme.profile.partitionType : 0;
  const int profileId = partitioned ? scheme.profile.id : 0;
  // The range test guards the table index, and a partition type outside it gives 0. An
  // unpartitioned source looks up entry 0.
  const int idKind = partitionType >= 0 && partitionType < kPartitionTypeCount
                         ? PrefTables().PartitionIdKind[static_cast<std::size_t>(partitionType)]
                         : 0;
  // A single partition is looked for by its own recorded image type, a whole disk or an
  // unpartitioned source by the type of the source.
  const ImageType scanType = partitioned && scheme.partitionNumber != -1 ? recorded.imageType : sourceImageType;
  const bool disk = kind == 3 || kind == 4;
  // An Akai floppy disk source is kept off the drive scan because it is read with the
  // fingerprint's input data, which the image path below passes on.
  const bool diskSource = disk && sourceImageType != kAkaiFloppy;

  if (state == kSourceUnchanged && diskSource) {
    const char letter = plat::RawDriveLetter(recorded.device.path);
    DriveInfoList drives;
    int found = 0;
    r = ScanDrives(ctx,
                   {.singleDrive = 1,
                    .letter = letter,
                    .withDiskInfo = 1,
                    .imageType = recorded.imageType,
                    .samplerType = kSamplerEmaxII,
                    .partitionedList = partitioned ? 1 : 0,
                    .partitionType = partitionType,
                    .profileId = profileId,
                    .partitionImageType = partitioned ? scanType : ImageType{-1}},
                   &drives, nullptr, &found);
    if (!r.ok()) return r;
    const DriveInfo* match = nullptr;
    // The first match ends the loop, and the index is bounded by both the reported count and the
    // size of the list.
    for (int i = 0; i < found && i < static_cast<int>(drives.size()) && match == nullptr; ++i)
      if (CompareLocations(ctx, drives[static_cast<std::size_t>(i)].location, recorded, 0, 0, 0) == 1)
        match = &drives[static_cast<std::size_t>(i)];
    if (match == nullptr) {
      state = kSourceChanged;
    } else if (IsWholePartitionedDisk(match->location)) {
      std::uint64_t s = 0;
      r = OpenLocationWithMessages(ctx, 1, 0, nullptr, match->location, &s, &sectorSize, nullptr, nullptr);
      if (!r.ok()) return r;
      size = static_cast<std::int64_t>(s);
      sizeRead = true;
    } else {
      size = match->diskSize;
      // The scan's own flags say whether its figures count as read; without them a wanted size
      // ends as unverifiable instead of being compared.
      sizeRead = match->diskSizeKind != 0;
      formatted = match->formattedSize;
      formattedRead = match->sizesValid != 0;
      sectorSize = static_cast<std::uint32_t>(match->bytesPerSector);
    }
  }
  if (state == kSourceUnchanged && !diskSource) {
    std::int32_t reason = 0;
    // A file that is gone is a changed source, not a failure to collect it.
    if (GetFileEntryInfo(ctx, recorded.fullPath, &reason, nullptr) != 1 && reason == 4) state = kSourceChanged;
  }
  // The state is tested again because a file found missing just above must not reach the
  // collecting call, whose failure would be returned as an error.
  if (state == kSourceUnchanged && !diskSource) {
    LocationList found;
    int count = 0;
    r = CollectImageDetails(ctx,
                            {.inputMode = 1,
                             .device = recorded.device,
                             .imageType = recorded.imageType,
                             .path = recorded.fullPath,
                             .unused = samplerType,
                             .partitionImages = partitioned ? 1 : 0,
                             .firstPartitionOption = idKind,
                             .partitionType = partitionType,
                             .secondPartitionOption = profileId,
                             .partitionStatus = scanType,
                             .akaiContext = fingerprint.inputData},
                            &found, &count);
    if (!r.ok()) return r;
    const LocationRecord* match = nullptr;
    for (int i = 0; i < count && i < static_cast<int>(found.size()) && match == nullptr; ++i)
      if (CompareLocations(ctx, found[static_cast<std::size_t>(i)], recorded, 0, 0, 0) == 1)
        match = &found[static_cast<std::size_t>(i)];
    if (match == nullptr) {
      state = kSourceChanged;
    } else {
      std::uint64_t s = 0;
      r = OpenLocationWithMessages(ctx, 1, 0, nullptr, *match, &s, &sectorSize, nullptr, nullptr);
      if (!r.ok()) return r;
      size = static_cast<std::int64_t>(s);
      sizeRead = true;
      if (!IsWholePartitionedDisk(*match)) {
        DiskIndexData index;
        // An index that can not be read leaves the formatted size unread.
        if (ReadDiskIndexData(ctx, *match, &index).ok()) {
          formatted = static_cast<std::int64_t>(ComputeByteAddress(ctx, index));
          formattedRead = true;
        }
      }
    }
  }

  if (state == kSourceUnchanged) {
    // The order decides the answer. For a disk, a different sector size gives 0 even when a size
    // could not be read, and a wanted size that was not read gives 2 before sizes are compared.
    // With both checks on, size 1000 recorded, 900 read and no formatted size read, the outcome is
    // 2, not 0.
    if (disk && sectorSize != fingerprint.sectorSize)
      state = kSourceChanged;
    else if ((fingerprint.checkSize == 1 && !sizeRead) || (fingerprint.checkFormattedSize == 1 && !formattedRead))
      state = kSourceUnverifiable;
    else if (fingerprint.checkSize == 1 && size != fingerprint.size)
      state = kSourceChanged;
    else if (fingerprint.checkFormattedSize == 1 && formatted != fingerprint.formattedSize)
      state = kSourceChanged;
  }
  int sameOther = 0;
  if (other != nullptr) {
    r = IsSameLocation(ctx, recorded, *other, &sameOther);
    // The failure stays in r, so the outcome below becomes changed as well.
    if (!r.ok()) sameOther = 0;
  }
  if (outcome != nullptr) *outcome = r.ok() ? state : kSourceChanged;
  if (sameAsOther != nullptr) *sameAsOther = sameOther;
  return r;
}

} // namespace qorv
