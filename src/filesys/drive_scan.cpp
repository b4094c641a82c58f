#include "filesys/drive_scan.h"

#include <optional>
#include <vector>

#include "filesys/disk_information.h"
#include "filesys/drive_probe.h"
#include "filesys/partition_opening.h"
#include "filesys/partition_scan.h"
#include "catalogue/text_utils.h"
#include "platform/volumes.h"
#include "base/progress_sink.h"
#include "catalogue/image_types.h"

namespace qorv {

namespace {

constexpr int kLetters = 26; // bits above 'Z' name no drive
constexpr ImageType kAnyPartitionedDisk = 50;

} // namespace

ResultRecord ScanDrives(CallContext& ctx, const DriveScanRequest& request, DriveInfoList* outDrives,
                        DriveGroupList* outGroups, int* outCount) {
  // A working copy: the steps below settle some of its values.
  DriveScanRequest req = request;
  const bool anyPartitioned = req.imageType == kAnyPartitionedDisk;
  if (!anyPartitioned) req.partitionImageType = -1;
  const ImageType diskImageType =
      anyPartitioned ? (req.partitionImageType == -1 ? kImageTypeEmaxIIHardDisk : req.partitionImageType)
                     : req.imageType;
  const char wanted = UpperCaseChar(req.letter);
  const char partitionDrive = UpperCaseChar(req.partitionLetter);

  DriveInfoList work;
  const plat::DWORD mask = plat::GetLogicalDrives();
  for (int bit = 0; bit < kLetters; ++bit) {
    const char l = static_cast<char>('A' + bit);
    if (req.singleDrive == 1 && l != wanted) continue;
    if ((mask & (1u << bit)) != 0) {
      DriveInfo d;
      d.letter = l;
      work.push_back(d);
    }
    if (req.singleDrive == 1) break;
  }
  const int found = static_cast<int>(work.size());
  std::vector<std::optional<DriveInfo>> saved;
  std::vector<std::int32_t> savedSlots;
  const int step = req.progressStep + 1;
  if (req.withProgress == 1)
    BeginProgressStep(ctx, req.progressLevel, step, found > 0 ? found : req.progressShare, req.progressShare);

  ResultRecord r = InitResultRecord();
  std::int32_t slot = 0;
  int count = 0;
  int done = 0;
  std::size_t index = 0;
  while (index < work.size() && r.ok()) {
    DriveInfo& rec = work[index];
    rec.location.slot = slot;
    rec.location.addressScheme.scanReference = slot;
    r = ProbeDrive(ctx, rec.letter, 0, &rec, nullptr);
    if (!r.ok()) break;
    auto single = [&]() {
      ++slot;
      ++count;
      ++index;
    };
    if (req.withDiskInfo != 1) {
      single();
      continue;
    }
    AddressScheme fresh;
    fresh.scanReference = slot;
    r = GetDiskInformation(ctx, {.imageType = diskImageType, .addressScheme = fresh}, &rec);
    if (!r.ok()) break;
    const bool searched = req.partitionedList == 1 && (partitionDrive == 0 || partitionDrive == rec.letter);
    if (!searched) {
      single();
      continue;
    }
    saved.push_back(rec);
    savedSlots.push_back(slot);
    int which = 0;
    const bool system = IsSystemDrive(ctx, rec.letter, &which) == 1 && which != 3;
    if (system || rec.diskStatus == 2 || rec.accessMode == 1) {
      single();
      if (req.withProgress == 1) AdvanceProgress(ctx, 0, req.progressLevel, step, ++done);
      continue;
    }
    LocationList locations{rec.location};
    const std::uint64_t size = static_cast<std::uint64_t>(rec.diskSize);
    const std::uint32_t sector = static_cast<std::uint32_t>(rec.bytesPerSector);
    const bool sized = rec.diskSizeKind == 1;
    int n = 1;
    r = OpenPartitionOfLocation(ctx,
                                {.keepMode = anyPartitioned ? 1 : 0,
                                 .extraEntry = anyPartitioned ? 0 : 2,
                                 .imageType = req.imageType,
                                 .partitionImageType = req.partitionImageType,
                                 .firstSlot = slot,
                                 .mediumSizes = sized ? &size : nullptr,
                                 .sectorSizes = sized ? &sector : nullptr,
                                 .count = 1,
                                 .partitionedList = req.partitionedList,
                                 .partitionType = req.partitionType,
                                 .profileId = req.profileId},
                                locations, &n, nullptr);
    if (!r.ok()) break;
    DriveInfoList copies;
    bool anyUsable = false;
    for (int k = 0; k < n && k < static_cast<int>(locations.size()); ++k) {
      DriveInfo copy = rec;
      copy.location = locations[static_cast<std::size_t>(k)];
      const AddressScheme s = copy.location.addressScheme;
      if (s.partitioned == kMarkerYes && s.partitionNumber != -1) {
        r = GetDiskInformation(ctx, {.imageType = diskImageType, .addressScheme = s, .reuse = 1, .checkSize = 1}, &copy);
        if (!r.ok()) break;
        const int mode = GetDiskAccessMode(ctx, copy, 1);
        if (mode == 1 || mode == 2) anyUsable = true;
      } else {
        anyUsable = true;
      }
      copies.push_back(copy);
    }
    if (!r.ok()) break;
    if (!anyUsable || copies.empty()) {
      single();
    } else {
      const auto taken = static_cast<std::int32_t>(copies.size());
      work.erase(work.begin() + static_cast<std::ptrdiff_t>(index));
      work.insert(work.begin() + static_cast<std::ptrdiff_t>(index), copies.begin(), copies.end());
      index += copies.size();
      slot += taken;
      count += taken;
    }
    if (req.withProgress == 1) AdvanceProgress(ctx, 0, req.progressLevel, step, ++done);
  }
  if (!r.ok()) {
    if (outCount != nullptr) *outCount = found;
    return r;
  }

  DriveGroupList groups;
  if (count > 0) {
    r = ScanPartitions(ctx, req.partitionedList, req.partitionType, req.imageType, anyPartitioned ? 0 : 1, nullptr,
                       nullptr, nullptr, &work, &groups, count, &count, nullptr);
    if (!r.ok()) {
      if (outCount != nullptr) *outCount = found;
      return r;
    }
  }
  if (anyPartitioned && req.partitionedList == 1 && !saved.empty()) {
    for (int k = 0; k < count && k < static_cast<int>(work.size()); ++k) {
      DriveInfo& e = work[static_cast<std::size_t>(k)];
      const AddressScheme& s = e.location.addressScheme;
      if (s.partitioned != kMarkerYes || s.partitionNumber != -1 || e.location.imageType != kAnyPartitionedDisk)
        continue;
      for (std::size_t j = 0; j < saved.size(); ++j) {
        if (savedSlots[j] != s.scanReference) continue;
        const LocationRecord keep = e.location;
        e = *saved[j];
        e.location = keep;
        break;
      }
    }
  }
  if (req.withProgress == 1) AdvanceProgress(ctx, 0, req.progressLevel, step, found > 0 ? found : req.progressShare);

  if (outDrives != nullptr) {
    if (count > 0) {
      work.resize(static_cast<std::size_t>(count));
      *outDrives = work;
    } else if (!outDrives->empty()) {
      outDrives->resize(1);
    }
  }
  if (outGroups != nullptr) {
    outGroups->clear();
    if (count > 0) *outGroups = groups;
  }
  if (outCount != nullptr) *outCount = count;
  return r;
}

} // namespace qorv
