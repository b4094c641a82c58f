/*
 * Plans a transfer as byte runs on the medium and then moves them one after another between an
 * open handle and one contiguous buffer. A single-use object checks the inputs, chooses the pieces
 * of the image, maps them to runs and moves them; each step fills members that the next one reads,
 * and the first failure stays in r_ and ends the work. The floppy path generates a directory from
 * a bank in memory and sends it through the same steps. The comparison functions answer 1 or 0 and
 * look only at the fields that count for the record's kind.
 */
#include "filesys/emu2/emu2_fs_transfer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/sampler_types.h"
#include "filesys/block_retry.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_detection_rating.h"
#include "filesys/emu2/emu2_sectors.h"
#include "filesys/image_areas.h"
#include "media/hfe_geometry.h"
#include "media/location_text.h"
#include "media/open_location.h"
#include "platform/files.h"
#include "prefs/physical_formats.h"

namespace qorv {

namespace {

// A stretch of bytes, used for pieces of the image as well as for runs on the medium. List order
// is the order of the data in the buffer, so neither list may be sorted by start.
struct TransferRun {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
};

// Extends the last run when the new unit begins exactly where that run ends, so neighbours move in
// one call. Units of 512 added at 1024, 1536 and 4096 give the runs {1024, 1024} and {4096, 512}.
void AddToRuns(std::vector<TransferRun>& runs, std::uint64_t at, std::uint64_t unit) {
  if (!runs.empty() && runs.back().start + runs.back().length == at) runs.back().length += unit;
  else runs.push_back({at, unit});
}

bool IsHardDiskKindOf(int kind) { return kind == kKindHardDisk || kind == kKindHardDiskImage; }

} // namespace

namespace {

// One transfer of a file system: the checks of what is handed in, the
// pieces of the image that hold it, the runs on the medium they map to, and
// the moving of the runs.
class EiiTransferRun {
 public:
  // Keeps references to the request, the location and the meta record, so the object must not
  // outlive the arguments of the call.
  EiiTransferRun(CallContext& ctx, const EiiTransfer& q, const LocationRecord& location, plat::HANDLE os,
                 MediumHandle* medium, const EiiFileSystemMeta& meta, std::span<std::uint8_t> buffer)
      : ctx_(ctx), q_(q), location_(location), os_(os), medium_(medium), meta_(meta), buffer_(buffer),
        writing_(q.direction == 1), verb_(writing_ ? "writing" : "reading"), prep_(writing_ ? "to" : "from") {}

  ResultRecord Run() {
    // The wording comes first because the checks below already need it for their messages.
    InitDetailTextRecord(ctx_, &words_);
    DescribeLocation(ctx_, location_, &words_);
    if (!CheckInputs()) return r_;
    if (!PlanPieces()) return r_;
    if (!PlanRuns()) return r_;
    std::uint64_t total = 0;
    for (const TransferRun& run : runs_) total += run.length;
    // Mapped runs consist of whole sectors or clusters, so their total can exceed the span asked
    // for, and the buffer must hold the rounded amount. A larger buffer is accepted; the bytes
    // past the total are not used.
    if (total > buffer_.size()) return DataMissing();
    if (q_.bytesPlanned != nullptr) *q_.bytesPlanned = total;
    // The counter restarts here and then only grows. After an earlier return it still holds what
    // the caller put in.
    if (q_.bytesMoved != nullptr) *q_.bytesMoved = 0;
    MoveRuns();
    return r_;
  }

 private:
  ResultRecord DataMissing() const {
    return MakeResult(2503, 'F',
                      Format("Internal error. File system data is missing for %s %s. QORV can not continue",
                             words_.noun.c_str(), words_.taggedName.c_str()));
  }

  // Stores the failure and answers false, so that a check can record its result and leave in one
  // statement.
  bool Fail(ResultRecord failure) {
    r_ = std::move(failure);
    return false;
  }

  // Besides checking, this sets kind_, mediumClass_, hd_ and fsType_, which the planning steps
  // read, so it has to run before them.
  bool CheckInputs() {
    r_ = GetImageTypeObjectKind(ctx_, location_.imageType, kind_);
    if (!r_.ok()) return false;
    // 0 for kKindHardDisk, otherwise 2 with an additional cylinder and 1 without one.
    // GetMediumBadSectorLocationRule below splits the cases in the same way.
    mediumClass_ = kind_ == kKindHardDisk ? 0 : meta_.AdditionalCylinder == 1 ? 2 : 1;
    SamplerType sampler = kSamplerNone;
    r_ = GetImageTypeSamplerType(ctx_, location_.imageType, sampler);
    if (!r_.ok()) return false;
    if (sampler != kSamplerEmulatorII)
      return Fail(MakeResult(2505, 'F',
                             Format("Internal error. %s %s belongs to a wrong sampler type. Reasoncode is %d. QORV "
                                    "can not continue",
                                    words_.capNoun.c_str(), words_.taggedName.c_str(), sampler.value())));
    hd_ = IsHardDiskKindOf(kind_);
    // A record of Kind 0 at a location that is no hard disk kind is measured with the hard-disk
    // layout. hd_ stays false in that case, so PlanRuns takes the offsets unmapped.
    fsType_ = meta_.Kind == 0 && !hd_ ? kImageTypeEmuIIHardDisk : location_.imageType;
    if (hd_ && q_.clusterMode == 1 && q_.clusters == nullptr)
      return Fail(MakeResult(2502, 'F',
                             Format("Internal error. Missing meta data for %s the file system %s %s %s. Reasoncode "
                                    "is %d. QORV can not continue",
                                    verb_, prep_, words_.noun.c_str(), words_.taggedName.c_str(), q_.clusterMode)));
    if (buffer_.data() == nullptr) return Fail(DataMissing());
    if (os_ == 0 || os_ == plat::INVALID_HANDLE_VALUE || medium_ == nullptr)
      return Fail(MakeResult(2504, 'F',
                             Format("Internal error. Missing meta data for %s the file system %s %s %s. QORV can "
                                    "not continue",
                                    verb_, prep_, words_.noun.c_str(), words_.taggedName.c_str())));
    return true;
  }

  // Works out which bytes of the image are wanted: v[0] is where the meta area starts and v[1] its
  // length.
  bool PlanPieces() {
    EiiFileSystemValues v{};
    r_ = GetEiiFileSystemInfo(ctx_, fsType_, &v);
    if (!r_.ok()) return false;
    std::uint64_t L = v[1];
    std::int32_t fixed = 0, noFixed = 1;
    // Where the type has a fixed image size that ends inside the area, the length is cut to the
    // bytes the image has. With v[0] = 1000, v[1] = 500 and a fixed size of 1200, L becomes 200.
    if (GetFixedImageSize(ctx_, fsType_, 0, 0, &fixed, &noFixed).ok() && noFixed == 0 && fixed > 0 &&
        static_cast<std::uint64_t>(fixed) < static_cast<std::uint64_t>(v[0]) + v[1] &&
        static_cast<std::uint64_t>(fixed) > v[0])
      L = static_cast<std::uint64_t>(fixed) - v[0];
    // start_ stays 0 here. If v[4] lies before v[0], the bytes between them are left out and the
    // two pieces follow each other in the buffer: v[4] = 200, v[0] = 300 and L = 50 give bytes 0
    // to 199 and then 300 to 349, 250 in all.
    if (q_.part == 2) {
      span_ = v[0] + L;
      if (v[0] == v[4]) pieces_.push_back({0, span_});
      else pieces_ = {{0, v[4]}, {v[0], L}};
    } else {
      start_ = v[0];
      // For Kind 0 the piece ends at v[13], where the defect list begins, or earlier if the area
      // is shorter. Other kinds take the whole area.
      span_ = meta_.Kind == 0 ? std::min<std::uint64_t>(v[13] - v[0], L) : L;
      pieces_.push_back({start_, span_});
    }
    return true;
  }

  // Only a hard disk kind with class flag 1 needs mapping. Everywhere else an offset in the image
  // is also the offset on the medium, and the pieces serve as runs unchanged.
  bool PlanRuns() {
    const int classFlag = GetEiiImageClassFlag(ctx_, location_.imageType);
    if (hd_ && classFlag == 1 && q_.clusterMode == 0) return PlanSectorRuns();
    if (hd_ && classFlag == 1) return PlanClusterRuns();
    runs_ = pieces_;
    return true;
  }

  bool PlanSectorRuns() {
    // A negative sector size becomes 0 and is refused below, before it is used as a divisor.
    const auto unit = static_cast<std::uint64_t>(std::max(meta_.Format.sectorSize, 0));
    EiiSectorTable table;
    r_ = BuildEiiSystemSectorTable(ctx_, 1, 1, mediumClass_, 1, fsType_, meta_, &table);
    if (!r_.ok()) return false;
    if (unit == 0 || table.entries.empty()) return Fail(InvalidFormat());
    // Goes from the sector holding the first byte to the one holding the last, so an end inside a
    // sector widens the transfer. With start_ 0, span_ 1100 and unit 512, sectors 0 to 2 move,
    // 1536 bytes in all. With 20 table entries, sector 21 lands two units after the last entry.
    for (std::uint64_t s = start_ / unit; s <= (start_ + span_ - 1) / unit; ++s) {
      // Sectors past the table follow the bank area's start on.
      const std::uint64_t at = s < table.entries.size() ? table.entries[s]
                                                        : table.entries.back() + (s - (table.entries.size() - 1)) * unit;
      AddToRuns(runs_, at, unit);
    }
    return true;
  }

  bool PlanClusterRuns() {
    const std::uint64_t unit = q_.clusterSize;
    EiiClusterMap map;
    r_ = GetEiiClusterMap(ctx_, location_.imageType, q_.badSectorSource, meta_.AdditionalCylinder, meta_, *q_.clusters,
                          q_.clusterSize, &map);
    if (!r_.ok()) return false;
    if (unit == 0) return Fail(InvalidFormat());
    // Clusters count from 1, hence the + 1 here and the p - 1 below. With start_ 0, span_ 3584 and
    // unit 1024, clusters 1 to 4 move, which is 4096 bytes.
    for (std::uint64_t c = start_ / unit + 1; c <= (start_ + span_ - 1) / unit + 1; ++c) {
      // Mapped as the Emulator II maps: cluster numbers skip bad clusters.
      const std::int32_t p = MapIndexThroughTable(
          ctx_, 0, 2, static_cast<std::uint32_t>(c), map.logicalToPhysical.data(),
          static_cast<std::int32_t>(map.logicalToPhysical.size()), map.physicalToLogical.data(),
          static_cast<std::int32_t>(map.physicalToLogical.size()),
          static_cast<std::int32_t>(map.physicalToLogical.size()) + 1);
      // A physical cluster 3 of 1024 bytes starts at byte 2048. Bad clusters that were skipped
      // break the sequence, and AddToRuns then opens a new run.
      AddToRuns(runs_, static_cast<std::uint64_t>(std::max(p - 1, 0)) * unit, unit);
    }
    return true;
  }

  static ResultRecord InvalidFormat() {
    return MakeResult(kPhysicalFormatDataInvalid);
  }

  // Reads the platform's last error, so it must be called straight after the failed transfer,
  // before another platform call can replace the value.
  ResultRecord MediumFailure(std::int32_t code, const char* what) const {
    return MakeResult(code, 'E',
                      Format("Problem %s%s file system %s %s %s. Reasoncode is %u.%s", what, verb_, prep_,
                             words_.noun.c_str(), words_.taggedName.c_str(),
                             static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                             medium_->lastResult.text.c_str()));
  }

  // Moves one run without retries, positioning first where the previous run
  // did not end at its start.
  bool MoveRunOnce(const TransferRun& run, std::uint8_t* at, plat::DWORD length, plat::DWORD* done) {
    // Before the first run position_ is negative, so the first seek is absolute and the place
    // where the caller left the handle does not matter. Later seeks are relative: after a run that
    // ended at 2048, a run at 1024 seeks by -1024.
    if (position_ != static_cast<std::int64_t>(run.start)) {
      const bool first = position_ < 0;
      const std::int64_t distance = first ? static_cast<std::int64_t>(run.start)
                                          : static_cast<std::int64_t>(run.start) - position_;
      if (SeekMedium(ctx_, os_, distance, nullptr, first ? plat::FILE_BEGIN : plat::FILE_CURRENT, medium_) ==
          plat::FALSE) {
        // "initializing" reads as the positioning text of the messages.
        return Fail(MakeResult(2506, 'E',
                               Format("Problem initializing %s file system %s %s %s. Reasoncode is %u.%s", verb_,
                                      prep_, words_.noun.c_str(), words_.taggedName.c_str(),
                                      static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                                      medium_->lastResult.text.c_str())));
      }
    }
    const plat::BOOL ok = writing_ ? WriteMedium(ctx_, os_, at, length, done, nullptr, medium_)
                                   : ReadMedium(ctx_, os_, at, length, done, nullptr, medium_);
    if (ok == plat::FALSE) return Fail(MediumFailure(2507, ""));
    return true;
  }

  void Count(std::uint64_t bytes) const {
    if (q_.bytesMoved != nullptr) *q_.bytesMoved += bytes;
  }

  // Walks the runs with a running buffer offset. Run has already checked that their sum fits into
  // the buffer, so no bound is tested here.
  void MoveRuns() {
    // With the flag set but a count below 1, each run gets the single attempt of MoveRunOnce.
    const bool retry = q_.retry == 1 && q_.retryCount >= 1;
    std::uint64_t offset = 0;
    for (const TransferRun& run : runs_) {
      std::uint8_t* at = buffer_.data() + offset;
      const auto length = static_cast<plat::DWORD>(run.length);
      plat::DWORD done = 0;
      if (retry) {
        std::uint32_t moved = 0;
        // With seekFirst set and an absolute position given, this path does not depend on
        // position_.
        r_ = TransferBlockWithRetry(ctx_,
                                    {.direction = writing_ ? 1 : 0,
                                     .seekFirst = 1,
                                     .retryCount = q_.retryCount,
                                     .errorCode = 2511,
                                     .position = static_cast<std::int64_t>(run.start)},
                                    location_, os_, at, length, &moved, medium_);
        done = moved;
        if (!r_.ok()) {
          Count(done);
          return;
        }
      } else if (!MoveRunOnce(run, at, length, &done)) {
        Count(done);
        return;
      }
      // The minimum keeps a reported count above the request from inflating the caller's total.
      // The mismatch itself is caught next.
      Count(std::min(done, length));
      // A call that succeeds but moves a different number of bytes is an error too. The message
      // gives the buffer offset, the bytes asked for and the bytes moved.
      if (done != length) {
        r_ = MakeResult(2508, 'E',
                        Format("Problem %s file system %s %s %s. Reasoncode is %u/%u/%u", verb_, prep_,
                               words_.noun.c_str(), words_.taggedName.c_str(), static_cast<unsigned>(offset),
                               static_cast<unsigned>(length), static_cast<unsigned>(done)));
        return;
      }
      // Only a complete run gets here, so position_ is the end of data that really moved.
      position_ = static_cast<std::int64_t>(run.start + run.length);
      offset += run.length;
    }
  }

  CallContext& ctx_;
  const EiiTransfer& q_;
  const LocationRecord& location_;
  plat::HANDLE os_;
  MediumHandle* medium_;
  const EiiFileSystemMeta& meta_;
  std::span<std::uint8_t> buffer_;
  // Must stay declared before verb_ and prep_, whose initialisers read it.
  bool writing_;
  const char* verb_;
  const char* prep_;
  DetailTextRecord words_;
  // The outcome of the latest step; Run returns it after a failed plan as well as after the last
  // run.
  ResultRecord r_;
  int kind_ = 0;
  int mediumClass_ = 0;
  bool hd_ = false;
  ImageType fsType_{};
  std::uint64_t start_ = 0, span_ = 0;
  std::vector<TransferRun> pieces_;
  std::vector<TransferRun> runs_;
  // -1 means that no run has moved yet, so the position of the handle is unknown.
  std::int64_t position_ = -1;
};

} // namespace

ResultRecord TransferEiiFileSystem(CallContext& ctx, const EiiTransfer& q, const LocationRecord& location,
                                   plat::HANDLE os, MediumHandle* medium, const EiiFileSystemMeta& meta,
                                   std::span<std::uint8_t> buffer) {
  return EiiTransferRun(ctx, q, location, os, medium, meta, buffer).Run();
}

// The directory is built in memory before the image is opened, so a failure while generating it
// leaves an image that would be opened here unopened.
ResultRecord WriteEiiFileSystemToImage(CallContext& ctx, int openMode, int checkMode, LocationRecord location,
                                       plat::HANDLE osHandle, MediumHandle* medium,
                                       std::span<const std::uint8_t> bankData) {
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  if (location.imageType != kImageTypeEmuIIFloppyImage && location.imageType != kImageTypeEmuIIHxcImage)
    return MakeResult(kFileSystemTargetWrongType,
                      Format(kFileSystemTargetWrongTypeText,
                             words.noun.c_str(), words.taggedName.c_str(), location.imageType.value()));
  // The caller's handle and medium are needed only for openMode 1; otherwise both are ignored.
  if (openMode == 1 && (osHandle == 0 || osHandle == plat::INVALID_HANDLE_VALUE || medium == nullptr))
    return MakeResult(2517, 'F',
                      Format("Internal error. Image meta data for %s %s is missing. QORV can not continue",
                             words.noun.c_str(), words.taggedName.c_str()));
  MediumHandle own;
  InitMediumHandle(ctx, &own);
  own.imageType = location.imageType;
  own.addressScheme = location.addressScheme;
  MediumHandle* working = openMode == 1 ? medium : &own;
  std::int32_t lastLow = 0, firstHigh = 0;
  // The answer is not judged here. It goes with the two bounds to CreateDefaultEiiFileSystem.
  const int answer = CallCheckEiiFastLoadBank(ctx, 0, checkMode, location.imageType, bankData.data(), bankData.size(),
                                              &lastLow, &firstHigh);
  std::vector<std::uint8_t> directory;
  EiiFileSystemMeta meta;
  ResultRecord r = CreateDefaultEiiFileSystem(ctx, 3, answer, lastLow, firstHigh, &directory, &meta);
  if (!r.ok()) return r;
  plat::HANDLE os = osHandle;
  if (openMode != 1) {
    // OPEN_EXISTING makes a missing image an error instead of creating an empty one.
    os = OpenMedium(ctx, location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, kReadFileShareMode, nullptr,
                    plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, working);
    if (os == plat::INVALID_HANDLE_VALUE)
      return MakeResult(2518, 'E',
                        Format("Problem opening %s %s. Reasoncode is %u.%s", words.noun.c_str(),
                               words.taggedName.c_str(), static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                               working->lastResult.text.c_str()));
  }
  // Fields not named keep their defaults, so there are no retries and no byte counters. The
  // directory must be at least as long as the area planned for the image type, or nothing is
  // written.
  r = TransferEiiFileSystem(ctx, {.direction = 1, .part = 3, .badSectorSource = 1, .clusterMode = 0}, location, os,
                            working, meta, directory);
  // An image opened here is closed even when the transfer failed, and a failed close is added to
  // the transfer's result instead of replacing it. The caller's own handle stays open.
  if (openMode != 1 && CloseMedium(ctx, os, working) == plat::FALSE)
    AppendSecondaryFailure(r, MakeResult(kFileSystemTargetNotClosed,
                                         Format(kFileSystemTargetNotClosedText, words.noun.c_str(),
                                                words.taggedName.c_str(),
                                                static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                                                working->lastResult.text.c_str())));
  return r;
}

// For kind 0 the cluster fields are left out: entries filled from a bank index hold -1 there, so
// they could not match entries that carry real values.
int EiiBankEntriesEqual(int kind, const EiiBankEntry& a, const EiiBankEntry& b) {
  if (a.bankNumber != b.bankNumber || a.slot != b.slot || a.status != b.status || a.name != b.name) return 0;
  if (kind >= 1 && (a.firstCluster != b.firstCluster || a.clusterCount != b.clusterCount || a.unusedBytes != b.unusedBytes))
    return 0;
  return 1;
}

// Label, label values and slot flags count only for kinds other than 0; defects, bad sectors,
// configuration table and format only for Kind 0. Bank entries are compared place by place, so the
// same banks in another order make the records differ.
int EiiFileSystemMetasEqual(CallContext& ctx, EiiFileSystemMeta a, EiiFileSystemMeta b) {
  if (a.Kind != b.Kind) return 0;
  if (a.Kind != 0 && (a.Label != b.Label || a.labelValue1 != b.labelValue1 || a.labelValue2 != b.labelValue2 ||
                      a.labelValue3 != b.labelValue3 || a.labelValue4 != b.labelValue4 || a.SlotFlags != b.SlotFlags))
    return 0;
  if (a.SlotCount != b.SlotCount || a.UsedBankCount != b.UsedBankCount) return 0;
  // The clamp keeps a count such as the -1 of a fresh record from leaving the array; it then
  // compares no entries.
  for (int i = 0; i < std::clamp(a.SlotCount, 0, kEiiBankEntrySlots); ++i)
    if (EiiBankEntriesEqual(a.Kind, a.BankEntries[static_cast<std::size_t>(i)], b.BankEntries[static_cast<std::size_t>(i)]) == 0)
      return 0;
  if (a.Kind != 0) return 1;
  if (a.FreeSlotCount != b.FreeSlotCount || a.DefectCount != b.DefectCount) return 0;
  // Copies the defects into the log type that CompareErrorLists takes; places past DefectCount
  // stay as the empty log has them.
  const auto toLog = [](const EiiFileSystemMeta& m) {
    ErrorLog log{};
    for (int i = 0; i < std::clamp(m.DefectCount, 0, kEiiDefectSlots); ++i) {
      const EiiDefectEntry& d = m.Defects[static_cast<std::size_t>(i)];
      log[static_cast<std::size_t>(i)] = {d.inUse, d.cylinder, d.head, d.bytesFromIndex};
    }
    return log;
  };
  // Both counts were found equal above, so one length serves for both lists.
  const int defects = std::clamp(a.DefectCount, 0, kEiiDefectSlots);
  if (CompareErrorLists(ctx, 0, defects, toLog(a), defects, toLog(b)) == 0) return 0;
  if (a.AdditionalCylinder != b.AdditionalCylinder) return 0;
  if (a.ConfigTable != b.ConfigTable) return 0;
  // Without the additional cylinder, a different additional byte or bad sector list does not make
  // the records differ.
  if (a.AdditionalCylinder == 1) {
    if (a.additionalByte != b.additionalByte || a.BadSectorCount != b.BadSectorCount) return 0;
    const int n = std::clamp(a.BadSectorCount, 0, kEiiDefectSlots);
    std::vector<std::int64_t> la(a.BadSectors.begin(), a.BadSectors.begin() + n);
    std::vector<std::int64_t> lb(b.BadSectors.begin(), b.BadSectors.begin() + n);
    if (ErrorSectorListsEqual(n, la.data(), n, lb.data()) == 0) return 0;
  }
  return PhysicalFormatsEqual(2, a.Format, b.Format);
}

// Answers 2 when the class flag is 0 and also when the object kind cannot be found, so a failed
// lookup is not reported to the caller.
int GetMediumBadSectorLocationRule(CallContext& ctx, ImageType imageType, int additionalCylinder) {
  if (GetEiiImageClassFlag(ctx, imageType) == 0) return 2;
  int kind = 0;
  if (!GetImageTypeObjectKind(ctx, imageType, kind).ok()) return 2;
  if (kind == kKindHardDisk) return GetBadSectorLocationRule(ctx, 0);
  return GetBadSectorLocationRule(ctx, additionalCylinder != 1 ? 1 : 2);
}

} // namespace qorv
