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
constexpr ImageType kAnyPartitionedDisk = kImageTypePartitionedHardDisk;

// One scan of the drives: the letters, then per drive its probe, its disk
// and the copies standing for its partitions, the partition scan over them
// and the whole disks' own records, each a step.
class DriveScanRun {
public:
  DriveScanRun(CallContext& ctx, const DriveScanRequest& request)
      : ctx_(ctx), req_(request), anyPartitioned_(request.imageType == kAnyPartitionedDisk),
        step_(request.progressStep + 1) {}

  ResultRecord Run(DriveInfoList* outDrives, DriveGroupList* outGroups, int* outCount) {
    if (!anyPartitioned_) req_.partitionImageType = kImageTypeNotChosen;
    diskImageType_ = anyPartitioned_ ? (req_.partitionImageType == kImageTypeNotChosen ? kImageTypeEmaxIIHardDisk
                                                                                        : req_.partitionImageType)
                                     : req_.imageType;
    ListDrives();
    if (req_.withProgress == 1)
      BeginProgressStep(ctx_, req_.progressLevel, step_, found_ > 0 ? found_ : req_.progressShare,
                        req_.progressShare);
    ResultRecord r = InitResultRecord();
    while (index_ < work_.size() && r.ok()) {
      r = ScanDrive();
      if (!r.ok()) break;
    }
    if (!r.ok()) {
      if (outCount != nullptr) *outCount = found_;
      return r;
    }
    DriveGroupList groups;
    if (count_ > 0) {
      r = ScanPartitions(ctx_, req_.partitionedList, req_.partitionType, req_.imageType, anyPartitioned_ ? 0 : 1,
                         {.drives = &work_, .driveGroups = &groups}, count_, &count_, nullptr);
      if (!r.ok()) {
        if (outCount != nullptr) *outCount = found_;
        return r;
      }
    }
    if (anyPartitioned_ && req_.partitionedList == 1 && !saved_.empty()) RestoreWholeDisks();
    if (req_.withProgress == 1)
      AdvanceProgress(ctx_, 0, req_.progressLevel, step_, found_ > 0 ? found_ : req_.progressShare);
    if (outDrives != nullptr) {
      if (count_ > 0) {
        work_.resize(static_cast<std::size_t>(count_));
        *outDrives = work_;
      } else if (!outDrives->empty()) {
        outDrives->resize(1);
      }
    }
    if (outGroups != nullptr) {
      outGroups->clear();
      if (count_ > 0) *outGroups = groups;
    }
    if (outCount != nullptr) *outCount = count_;
    return r;
  }

private:
  void ListDrives() {
    const char wanted = UpperCaseChar(req_.letter);
    const plat::DWORD mask = plat::GetLogicalDrives();
    for (int bit = 0; bit < kLetters; ++bit) {
      const char l = static_cast<char>('A' + bit);
      if (req_.singleDrive == 1 && l != wanted) continue;
      if ((mask & (1u << bit)) != 0) {
        DriveInfo d;
        d.letter = l;
        work_.push_back(d);
      }
      if (req_.singleDrive == 1) break;
    }
    found_ = static_cast<int>(work_.size());
  }

  void TakeSingle() {
    ++slot_;
    ++count_;
    ++index_;
  }

  void Advance() {
    if (req_.withProgress == 1) AdvanceProgress(ctx_, 0, req_.progressLevel, step_, ++done_);
  }

  // The drive at index_ probed and described; a searched disk is replaced
  // by the copies standing for its partitions.
  ResultRecord ScanDrive() {
    DriveInfo& rec = work_[index_];
    rec.location.slot = slot_;
    rec.location.addressScheme.scanReference = slot_;
    ResultRecord r = ProbeDrive(ctx_, rec.letter, 0, &rec, nullptr);
    if (!r.ok()) return r;
    if (req_.withDiskInfo != 1) {
      TakeSingle();
      return r;
    }
    AddressScheme fresh;
    fresh.scanReference = slot_;
    r = GetDiskInformation(ctx_, {.imageType = diskImageType_, .addressScheme = fresh}, &rec);
    if (!r.ok()) return r;
    const char partitionDrive = UpperCaseChar(req_.partitionLetter);
    const bool searched = req_.partitionedList == 1 && (partitionDrive == 0 || partitionDrive == rec.letter);
    if (!searched) {
      TakeSingle();
      return r;
    }
    saved_.push_back(rec);
    savedSlots_.push_back(slot_);
    int which = 0;
    const bool system = IsSystemDrive(ctx_, rec.letter, &which) == 1 && which != 3;
    if (system || rec.diskStatus == 2 || rec.accessMode == 1) {
      TakeSingle();
      Advance();
      return r;
    }
    DriveInfoList copies;
    bool anyUsable = false;
    r = PartitionCopies(rec, copies, anyUsable);
    if (!r.ok()) return r;
    if (!anyUsable || copies.empty()) {
      TakeSingle();
    } else {
      const auto taken = static_cast<std::int32_t>(copies.size());
      work_.erase(work_.begin() + static_cast<std::ptrdiff_t>(index_));
      work_.insert(work_.begin() + static_cast<std::ptrdiff_t>(index_), copies.begin(), copies.end());
      index_ += copies.size();
      slot_ += taken;
      count_ += taken;
    }
    Advance();
    return r;
  }

  // The disk's partitions opened, each a copy of the drive's record
  // described from it; anyUsable when one of them can be used.
  ResultRecord PartitionCopies(const DriveInfo& rec, DriveInfoList& copies, bool& anyUsable) {
    LocationList locations{rec.location};
    const std::uint64_t size = static_cast<std::uint64_t>(rec.diskSize);
    const std::uint32_t sector = static_cast<std::uint32_t>(rec.bytesPerSector);
    const bool sized = rec.diskSizeKind == 1;
    int n = 1;
    ResultRecord r = OpenPartitionOfLocation(ctx_,
                                             {.keepMode = anyPartitioned_ ? 1 : 0,
                                              .extraEntry = anyPartitioned_ ? 0 : 2,
                                              .imageType = req_.imageType,
                                              .partitionImageType = req_.partitionImageType,
                                              .firstSlot = slot_,
                                              .mediumSizes = sized ? &size : nullptr,
                                              .sectorSizes = sized ? &sector : nullptr,
                                              .count = 1,
                                              .partitionedList = req_.partitionedList,
                                              .partitionType = req_.partitionType,
                                              .profileId = req_.profileId},
                                             locations, &n, nullptr);
    if (!r.ok()) return r;
    for (int k = 0; k < n && k < static_cast<int>(locations.size()); ++k) {
      DriveInfo copy = rec;
      copy.location = locations[static_cast<std::size_t>(k)];
      const AddressScheme s = copy.location.addressScheme;
      if (s.partitioned == kMarkerYes && s.partitionNumber != -1) {
        r = GetDiskInformation(ctx_, {.imageType = diskImageType_, .addressScheme = s, .reuse = 1, .checkSize = 1},
                               &copy);
        if (!r.ok()) return r;
        const int mode = GetDiskAccessMode(ctx_, copy, 1);
        if (mode == 1 || mode == 2) anyUsable = true;
      } else {
        anyUsable = true;
      }
      copies.push_back(copy);
    }
    return r;
  }

  // A whole partitioned disk takes back the record its drive had.
  void RestoreWholeDisks() {
    for (int k = 0; k < count_ && k < static_cast<int>(work_.size()); ++k) {
      DriveInfo& e = work_[static_cast<std::size_t>(k)];
      const AddressScheme& s = e.location.addressScheme;
      if (s.partitioned != kMarkerYes || s.partitionNumber != -1 || e.location.imageType != kAnyPartitionedDisk)
        continue;
      for (std::size_t j = 0; j < saved_.size(); ++j) {
        if (savedSlots_[j] != s.scanReference) continue;
        const LocationRecord keep = e.location;
        e = *saved_[j];
        e.location = keep;
        break;
      }
    }
  }

  CallContext& ctx_;
  // A working copy: the steps settle some of its values.
  DriveScanRequest req_;
  const bool anyPartitioned_;
  const int step_;
  ImageType diskImageType_ = kImageTypeNone;
  DriveInfoList work_;
  int found_ = 0;
  std::vector<std::optional<DriveInfo>> saved_;
  std::vector<std::int32_t> savedSlots_;
  std::int32_t slot_ = 0;
  int count_ = 0;
  int done_ = 0;
  std::size_t index_ = 0;
};

} // namespace

ResultRecord ScanDrives(CallContext& ctx, const DriveScanRequest& request, DriveInfoList* outDrives,
                        DriveGroupList* outGroups, int* outCount) {
  return DriveScanRun(ctx, request).Run(outDrives, outGroups, outCount);
}

} // namespace qorv
