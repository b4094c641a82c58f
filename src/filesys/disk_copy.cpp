#include "filesys/disk_copy.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/type_checks.h"
#include "filesys/bank_index.h"
#include "filesys/bank_retry.h"
#include "filesys/block_retry.h"
#include "filesys/emu2/emu2_disk_copy.h"
#include "filesys/emu2/emu2_fs_transfer.h"
#include "filesys/fs_generation.h"
#include "filesys/hd_format.h"
#include "files/file_ops.h"
#include "files/unique_names.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "media/open_location.h"
#include "ports/link_timing.h"
#include "platform/files.h"
#include "platform/pending_files.h"
#include "platform/raw_device.h"
#include "platform/safe_replace.h"
#include "base/progress_sink.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::uint64_t kMaxBlock = 1048576;
constexpr std::uint64_t kNewImageUnit = 2048;

// One of the copy's three objects.
struct Side {
  LocationRecord location;
  MediumHandle medium;
  plat::HANDLE handle = plat::INVALID_HANDLE_VALUE;
  bool opened = false;
  DetailTextRecord words;
  int kind = -1;
  std::uint32_t unit = 1;
  std::uint64_t size = 0;
  plat::DiskGeometry geometry;
  bool newImage = false; // a file this copy creates
  // A new image target is written beside the file of its name and put in
  // its place only when the copy succeeded: a failed copy leaves an
  // existing file (perhaps the source itself) as it was.
  bool replaces = false;
  plat::FileReplacement replacement;

  bool Device() const {
    return kind == kKindHardDisk || kind == kKindFloppyDisk || IsNumberedPartition(location.addressScheme);
  }
  std::string Path() const { return Device() ? location.device.path : location.fullPath; }
};

void Prepare(CallContext& ctx, Side& side) {
  side.medium.imageType = side.location.imageType;
  side.medium.addressScheme = side.location.addressScheme;
  InitDetailTextRecord(ctx, &side.words);
  DescribeLocation(ctx, side.location, &side.words);
}

bool Open(CallContext& ctx, Side& side, bool write, bool existing = false) {
  const plat::DWORD access = write ? plat::GENERIC_READ | plat::GENERIC_WRITE : plat::GENERIC_READ;
  const plat::DWORD disposition = side.newImage && !existing ? plat::CREATE_ALWAYS : plat::OPEN_EXISTING;
  if (side.replaces) {
    side.opened = side.replacement.Open(side.location.fullPath) != plat::FALSE;
    side.handle = side.opened ? side.replacement.handle() : plat::INVALID_HANDLE_VALUE;
    return side.opened;
  }
  if (side.Device())
    side.handle = OpenMedium(ctx, side.location.device.path, access, write ? kDeviceWriteShareMode : kDeviceReadShareMode,
                             nullptr, plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &side.medium);
  else
    side.handle = OpenMedium(ctx, side.location.fullPath, access, write ? 1 : kReadFileShareMode, nullptr, disposition,
                             plat::FILE_ATTRIBUTE_NORMAL, 0, &side.medium);
  side.opened = side.handle != plat::INVALID_HANDLE_VALUE;
  return side.opened;
}

ResultRecord OpenFailure(int code, const Side& side) {
  return MakeResult(code, 'E',
                    Format("Problem opening %s %s. Reasoncode is %u.%s", side.words.noun.c_str(),
                           side.words.taggedName.c_str(), plat::LastErrorReason(),
                           side.medium.lastResult.text.c_str()));
}

void CloseSide(CallContext& ctx, Side& side, int code, ResultRecord& r) {
  if (!side.opened) return;
  side.opened = false;
  if (side.replaces) {
    side.handle = plat::INVALID_HANDLE_VALUE;
    if (!r.ok()) {
      (void)side.replacement.Abandon(); // the copy's failure is what is reported
      return;
    }
    plat::ReplaceStep step = plat::ReplaceStep::Close;
    if (side.replacement.Commit(&step) == plat::FALSE)
      AppendSecondaryFailure(r, MakeResult(code, 'E',
                                           Format("Problem closing %s %s. Reasoncode is %u.%s",
                                                  side.words.noun.c_str(), side.words.taggedName.c_str(),
                                                  plat::LastErrorReason(),
                                                  side.medium.lastResult.text.c_str())));
    return;
  }
  if (CloseMedium(ctx, side.handle, &side.medium) == plat::FALSE)
    AppendSecondaryFailure(r, MakeResult(code, 'E',
                                         Format("Problem closing %s %s. Reasoncode is %u.%s", side.words.noun.c_str(),
                                                side.words.taggedName.c_str(), plat::LastErrorReason(),
                                                side.medium.lastResult.text.c_str())));
  side.handle = plat::INVALID_HANDLE_VALUE;
}

// Measures an open side (or, without a handle, opens and closes it).
ResultRecord Measure(CallContext& ctx, Side& side) {
  std::uint32_t sector = 512;
  MediumHandle scratch = side.medium;
  ResultRecord r = OpenLocationWithMessages(ctx, 0, side.opened ? side.handle : 0, side.opened ? &side.medium : &scratch,
                                            side.location, &side.size, &sector, &side.geometry, nullptr);
  if (!r.ok()) return r;
  side.unit = side.Device() ? std::max<std::uint32_t>(sector, 1) : 1;
  return r;
}

// Whether the two sides name one medium. Paths are compared by the host
// object they lead to: a link or a drive mapped onto the image is the same
// medium. A target file that does not exist yet is another one; anything
// else that cannot be told counts as the same.
bool OnOneMedium(const Side& source, const Side& target) {
  const int same = plat::IsSameHostObject(source.Path(), target.Path());
  if (same != -1) return same == 1;
  return !(target.newImage && plat::GetFileAttributesA(target.Path()) == plat::INVALID_FILE_ATTRIBUTES);
}

// The progress of a pass: its step, the amount done so far, and the first
// update of the whole copy taking the caller's redraw flag.
struct DiskCopyPassProgress {
  const DiskCopyRequest& req;
  bool& first;
  double done = 0;
  void Advance(CallContext& ctx, double by) {
    done += by;
    if (req.progress.progressOn == 0) return;
    AdvanceProgress(ctx, first ? req.redraw : 0, req.progress.progressLevel, req.progress.progressStep + 1, done);
    first = false;
  }
};

// A pass's object lent to a bank-reading context: the copy opened it and
// closes it itself.
void LendSideToContext(const Side& side, BankReadingContext* context) {
  context->osHandle = side.handle;
  context->medium = side.medium;
  context->indexLoaded = 1;
}
void TakeSideBackFromContext(CallContext& ctx, BankReadingContext* context) {
  context->osHandle = 0;
  context->indexLoaded = 0;
  FreeBankReadingContext(ctx, context);
}

// One pass of a copy through the Emulator II file system: the target's file
// system is generated when the pass creates it, the system area is copied
// (with the target's own file system where the two differ), then the banks
// one by one.
ResultRecord CopyEiiFileSystemPass(CallContext& ctx, const DiskCopyRequest& req, const EiiDiskCopyPlan& plan,
                                   Side& from, Side& to, bool toIsTarget, int share, bool& firstAdvance,
                                   bool* created, int* prepFailed) {
  const std::uint64_t unit = LeastCommonMultiple(ctx, from.unit, to.unit);
  const std::uint64_t bankSize = plan.values[6];
  const std::uint64_t blocks = static_cast<std::uint64_t>(std::max(plan.banksToCopy, 0)) + 1;
  const bool creates = to.newImage;
  const std::uint64_t total = blocks * (creates ? 3 : 2);
  if (unit == 0 || bankSize == 0)
    return MakeResult(kNoCopyBlockSize,
                      Format(kNoCopyBlockSizeText,
                             static_cast<unsigned>(req.size & 0xFFFFFFFF), static_cast<int>(req.size >> 32),
                             static_cast<unsigned>(blocks), 0, 0u, 0, static_cast<unsigned>(unit)));
  const int step = req.progress.progressStep + 1;
  if (req.progress.progressOn != 0)
    BeginProgressStep(ctx, req.progress.progressLevel, step, static_cast<double>(total), share);
  DiskCopyPassProgress progress{req, firstAdvance};

  ResultRecord r = InitResultRecord();
  if (creates) {
    r = GenerateFileSystem(ctx, {.mode = kGenerateCopyImage,
                                 .variantFlag = plan.fileSystemsDiffer ? 1 : 0,
                                 .diskImageType = to.location.imageType,
                                 .location = to.location,
                                 .sizeCode = plan.manyEntries ? 1 : 0,
                                 .physicalConfiguration = &plan.targetConfig});
    if (!r.ok()) return r;
    *created = true;
    progress.Advance(ctx, static_cast<double>(total / 3));
  }

  BankReadingContext source = NewBankReadingContext(ctx);
  BankReadingContext target = NewBankReadingContext(ctx);
  std::vector<std::uint8_t> buffer;
  bool openedFrom = false, openedTo = false;
  const auto end = [&](ResultRecord result) {
    TakeSideBackFromContext(ctx, &source);
    TakeSideBackFromContext(ctx, &target);
    if (openedFrom) CloseSide(ctx, from, 2476, result);
    if (openedTo) CloseSide(ctx, to, 2478, result);
    return result;
  };
  r = ReadDiskIndex(ctx, from.location, 1, 0, &source);
  if (!r.ok()) return end(r);
  if (!from.opened) {
    if (!Open(ctx, from, false)) return end(OpenFailure(2475, from));
    openedFrom = true;
  }
  if (!Open(ctx, to, true, true)) return end(OpenFailure(2480, to));
  openedTo = true;
  if (toIsTarget) {
    // Preparing the disk may fail without spoiling the copy.
    const ResultRecord prepared = InitializeDisk(ctx, to.location, 0, 0, to.handle, &to.medium,
                                                 to.newImage ? nullptr : &to.geometry);
    if (!prepared.ok()) *prepFailed = 1;
  }

  // The system area, from byte 0 to the end of the file-system area.
  buffer.assign(static_cast<std::size_t>(std::max<std::uint64_t>(bankSize, plan.values[0] + plan.values[1])), 0);
  const std::span<std::uint8_t> area(buffer.data(), plan.values[0] + plan.values[1]);
  r = TransferEiiFileSystem(ctx, {.direction = 0, .part = 2, .retry = 1, .retryCount = kBlockRetries},
                            from.location, from.handle, &from.medium, plan.source, area);
  if (!r.ok()) return end(r);
  progress.Advance(ctx, 1);
  if (plan.fileSystemsDiffer) {
    const std::size_t at = plan.values[14];
    const std::size_t within = at - plan.values[0];
    if (within < plan.generatedArea.size() && at < area.size())
      std::copy(plan.generatedArea.begin() + static_cast<std::ptrdiff_t>(within),
                plan.generatedArea.begin() +
                    static_cast<std::ptrdiff_t>(std::min(plan.generatedArea.size(), within + (area.size() - at))),
                area.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // A disk is written where it lies: a failed write says how far it got.
  const bool inPlace = toIsTarget && !to.newImage;
  const std::uint64_t newBytes =
      area.size() + static_cast<std::uint64_t>(std::max(plan.banksToCopy, 0)) * bankSize;
  std::uint64_t systemPlanned = 0, systemMoved = 0;
  r = TransferEiiFileSystem(ctx,
                            {.direction = 1, .part = 2, .retry = 1, .retryCount = kBlockRetries,
                             .bytesPlanned = &systemPlanned, .bytesMoved = &systemMoved},
                            to.location, to.handle, &to.medium, plan.target, area);
  if (!r.ok()) {
    if (inPlace && systemPlanned > 0) AddPartWrittenNote(r, to.words.mediumNoun, systemMoved, newBytes);
    return end(r);
  }
  progress.Advance(ctx, 1);

  // The target's index as it now is, read with the target closed.
  ResultRecord closed = InitResultRecord();
  openedTo = false;
  CloseSide(ctx, to, 2485, closed);
  if (!closed.ok()) return end(closed);
  r = ReadDiskIndex(ctx, to.location, 1, 0, &target);
  if (!r.ok()) return end(r);
  if (!Open(ctx, to, true, true)) return end(OpenFailure(2480, to));
  openedTo = true;
  LendSideToContext(from, &source);
  LendSideToContext(to, &target);

  // Every bank number the index gives a slot, the first slot's included.
  const int lastNumber = plan.source.SlotCount - 1;
  // Each half of a bank advances the pass's own step by one, so that no
  // share is divided among the banks (there may be none).
  int copied = 0;
  for (const DiskIndexEntry& e : source.entries) {
    if (copied >= plan.banksToCopy) break;
    if (e.typeCode != 7 || (e.state != kSlotBackedUp && e.state != kSlotNeedsBackup)) continue;
    if (e.number < 0 || e.number > lastNumber) continue;
    const std::uint32_t last = static_cast<std::uint32_t>(bankSize - 1);
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    r = TransferBankWithRetry(ctx, 0, kBlockRetries, from.location,
                              {.bankNumber = e.number, .first = 0, .last = last, .buffer = buffer,
                               .context = &source});
    if (!r.ok()) return end(r);
    progress.Advance(ctx, 1);
    BankHeader bank;
    InitBankRecord(ctx, &bank);
    bank.bankNumber = e.number;
    bank.name = e.name;
    int known = 0;
    bank.samplerCode = static_cast<std::int8_t>(MapBankKindCode(e.typeCode, 0, &known));
    bank.diskNumber = 99;
    bank.bankSize = static_cast<std::int32_t>(e.size);
    bank.indexState = e.state;
    bank.locations = {to.location};
    r = TransferBankWithRetry(ctx, 1, kBlockRetries, to.location,
                              {.bankNumber = e.number, .bank = &bank, .first = 0, .last = last, .buffer = buffer,
                               .context = &target});
    if (!r.ok()) {
      if (inPlace)
        AddPartWrittenNote(r, to.words.mediumNoun, area.size() + static_cast<std::uint64_t>(copied) * bankSize,
                           newBytes);
      return end(r);
    }
    progress.Advance(ctx, 1);
    ++copied;
  }
  return end(r);
}

// The sizes of one pass's blocks.
struct DiskCopyBlocks {
  std::uint64_t unit = 0;
  std::uint64_t block = 0;
  std::uint64_t blocks = 0;
  std::uint64_t writeUnit = 0;
  std::uint64_t bufferSize = 0;
  bool fillUp = false;
  std::uint64_t written = 0;
  std::uint64_t fillSize = 0;
  std::uint64_t fillBlocks = 0;
  std::uint64_t total = 0;
};

// One copy between two objects, through a temporary image where they are one
// medium: the classification, the opening, then one pass or two, each a step.
class DiskCopyViaTemp {
public:
  DiskCopyViaTemp(CallContext& ctx, const DiskCopyRequest& asked, std::int32_t* preparationFailed)
      : ctx_(ctx), req_(asked), preparationFailed_(preparationFailed) {}

  ResultRecord Run() {
    (void)req_.progress.progressStart; // each pass's step places its own amounts
    if (preparationFailed_ != nullptr) *preparationFailed_ = 0;
    ResultRecord r = Classify();
    if (!r.ok()) return r;
    earlierSizeMode_ = Prefs().FormattedSizeModeB;
    return Finish(Copy());
  }

private:
  ResultRecord Classify() {
    SamplerType sourceSampler = kSamplerNotChosen;
    ResultRecord r = GetImageTypeSamplerType(ctx_, req_.source.imageType, sourceSampler);
    if (!r.ok()) return r;
    if (IsNumberedPartition(req_.source.addressScheme)) sourceSampler = SamplerType{9999};
    src_.location = req_.source;
    tgt_.location = req_.target;
    r = GetImageTypeObjectKind(ctx_, req_.source.imageType, src_.kind);
    if (r.ok()) r = GetImageTypeObjectKind(ctx_, req_.target.imageType, tgt_.kind);
    if (!r.ok()) return r;
    auto fileOrDisk = [](int kind) { return kind == kKindHardDiskImage || kind == kKindHardDisk; };
    if (!fileOrDisk(src_.kind) && !fileOrDisk(tgt_.kind))
      return MakeResult(2255, 'F',
                        Format("Internal error. Image type is not supported in the requested copy process. Reasoncode "
                               "is %d/%d. QORV can not continue",
                               req_.source.imageType.value(), req_.target.imageType.value()));
    Prepare(ctx_, src_);
    Prepare(ctx_, tgt_);
    tgt_.newImage = tgt_.kind != kKindHardDisk && !IsNumberedPartition(req_.target.addressScheme);
    tgt_.replaces = tgt_.newImage;
    twoPasses_ = OnOneMedium(src_, tgt_);
    if (twoPasses_) {
      r = NameTemporaryImage();
      if (!r.ok()) return r;
    }
    passes_ = twoPasses_ ? 2 : 1;
    shares_[0] = twoPasses_ ? req_.progress.progressShare / 2 : req_.progress.progressShare;
    shares_[1] = req_.progress.progressShare - req_.progress.progressShare / 2;
    eii_ = IsEmuIIHardDiskType(req_.source.imageType) || IsEmuIIHardDiskType(req_.target.imageType);
    sides_ = {.sizeMode = req_.sizeMode, .source = req_.source, .sourceMeta = req_.sourceMeta,
              .target = req_.target, .targetMeta = req_.targetMeta, .size = req_.size,
              .sourceGeometry = req_.sourceGeometry, .targetGeometry = req_.targetGeometry};
    if (eii_) {
      r = PlanEiiDiskCopy(ctx_, sides_, tgt_.newImage, &plan_);
      if (!r.ok()) return r;
    }
    fileSystemCopy_ = eii_ && plan_.throughFileSystem;
    // A new image whose file system is generated is built beside the target's
    // name and put in its place only once the copy is complete.
    if (fileSystemCopy_ && tgt_.newImage) {
      tgt_.replaces = false;
      finalPath_ = tgt_.location.fullPath;
      tgt_.location.fullPath = finalPath_ + ".qorvcopy";
      // A run killed before the rename leaves it to the next start to remove.
      (void)plat::NotePendingFile(tgt_.location.fullPath, plat::PendingKind::Scratch);
    }
    return r;
  }

  ResultRecord NameTemporaryImage() {
    const ImageType tempType = src_.kind == kKindHardDiskImage ? req_.source.imageType
                                                         : GetCounterpartImageType(ctx_, req_.source.imageType, -1, 0);
    const ResultRecord underived =
        MakeResult(2257, 'F',
                   Format("Internal error. Image type for intermediary copy file can not be derived. Reasoncode "
                          "is %d. QORV can not continue",
                          req_.source.imageType.value()));
    if (tempType < 0) return underived;
    UniqueNameRequest request;
    InitUniqueNameRequest(ctx_, &request);
    request.kind = 1;
    request.folderImageType = kImageTypeTemporary;
    request.extensionImageType = tempType;
    request.baseName = "TEMPHDIMAGE";
    ResultRecord r = GenerateUniqueFileName(ctx_, &request);
    if (!r.ok()) return r;
    if (request.found != 1) return underived;
    tmp_.location = request.resultRecord.location;
    tmp_.location.imageType = tempType;
    tmp_.location.addressScheme = AddressScheme{};
    tmp_.kind = kKindHardDiskImage;
    tmp_.newImage = true;
    Prepare(ctx_, tmp_);
    // A run killed before the image is deleted leaves it to the next start to remove.
    tempNoted_ = plat::NotePendingFile(tmp_.location.fullPath, plat::PendingKind::Scratch);
    return r;
  }

  ResultRecord Finish(ResultRecord result) {
    CloseSide(ctx_, tmp_, 2260, result);
    CloseSide(ctx_, src_, 2261, result);
    CloseSide(ctx_, tgt_, 2262, result);
    plat::ForgetPendingDiskWrite(diskWriteNoted_); // ended: a failure says itself how far it got
    Prefs().FormattedSizeModeB = earlierSizeMode_;
    // The temporary image never outlives the copy.
    if (tempCreated_)
      (void)DeleteLocationFile(ctx_, tmp_.location); // a leftover temporary file does not change the outcome
    else if (!tempNoted_.empty() && plat::GetFileAttributesA(tmp_.location.fullPath) == plat::INVALID_FILE_ATTRIBUTES)
      plat::ForgetPendingFile(tempNoted_); // never made
    if (targetGenerated_) {
      if (result.ok() && plat::MoveFileExA(tgt_.location.fullPath, finalPath_, plat::MOVEFILE_REPLACE_EXISTING) ==
                             plat::FALSE)
        result = MakeResult(2262, 'E',
                            Format("Problem closing %s %s. Reasoncode is %u.%s", tgt_.words.noun.c_str(),
                                   tgt_.words.taggedName.c_str(), plat::LastErrorReason(), ""));
      if (!result.ok())
        (void)DeleteLocationFile(ctx_, tgt_.location); // only the half-built copy goes; the failure is reported
    }
    if (preparationFailed_ != nullptr) *preparationFailed_ = prepFailed_;
    return result;
  }

  ResultRecord Copy() {
    ResultRecord r = OpenSides();
    if (!r.ok()) return r;
    // A disk or partition is written where it lies: a run killed part way
    // leaves it half old and half new, and the next start says so.
    if (!tgt_.newImage)
      diskWriteNoted_ = plat::NotePendingDiskWrite(
          Format("%s of %s %s", req_.what.c_str(), src_.words.nounRef.c_str(), src_.words.taggedName.c_str()),
          Format("%s %s", tgt_.words.nounRef.c_str(), tgt_.words.taggedName.c_str()));
    if (fileSystemCopy_) return CopyThroughFileSystems();
    r = CheckSize();
    if (!r.ok()) return r;
    bytes_ = static_cast<std::uint64_t>(req_.size);
    fill_ = GetImageTypeLetterTag(ctx_, req_.target.imageType) == 'l' ? 0x6C : 0;
    piece_ = bytes_ / static_cast<std::uint64_t>(10 / passes_);
    for (int pass = 0; pass < passes_; ++pass) {
      r = CopyPass(pass);
      if (!r.ok()) return r;
    }
    return r;
  }

  // The sides opened and measured; a new target takes its size from the
  // request.
  ResultRecord OpenSides() {
    if (!twoPasses_ && !(fileSystemCopy_ && tgt_.newImage)) {
      if (!Open(ctx_, tgt_, true)) return OpenFailure(2256, tgt_);
    }
    ResultRecord r = InitResultRecord();
    if (!tgt_.newImage) {
      r = Measure(ctx_, tgt_);
      if (!r.ok()) return r;
    } else {
      const std::int64_t wanted =
          eii_ && plan_.targetSize > 0 ? static_cast<std::int64_t>(plan_.targetSize) : req_.size;
      tgt_.size = wanted > 0 ? static_cast<std::uint64_t>(wanted) : 0;
      tgt_.unit = 1;
    }
    if (!Open(ctx_, src_, false)) return OpenFailure(2258, src_);
    r = Measure(ctx_, src_);
    if (!r.ok()) return r;
    if (eii_ && plan_.sourceLimit > 0 && src_.size > plan_.sourceLimit) src_.size = plan_.sourceLimit;
    if (twoPasses_ && !fileSystemCopy_) {
      if (!Open(ctx_, tmp_, true)) return OpenFailure(2259, tmp_);
      tempCreated_ = true;
    }
    return r;
  }

  // Sizes and banks are taken from the file systems, not from the measure.
  ResultRecord CopyThroughFileSystems() {
    ResultRecord r = CheckEiiCopySize(ctx_, sides_, src_.words.taggedName, tgt_.words.taggedName, &plan_);
    if (!r.ok()) return r;
    ResultRecord closed = InitResultRecord();
    CloseSide(ctx_, src_, 2474, closed);
    if (!closed.ok()) return closed;
    CloseSide(ctx_, tgt_, 2479, closed);
    if (!closed.ok()) return closed;
    Prefs().FormattedSizeModeB = 2;
    bool firstAdvance = true;
    for (int pass = 0; pass < passes_; ++pass) {
      Side& from = pass == 0 ? src_ : tmp_;
      Side& to = (passes_ == 1 || pass == 1) ? tgt_ : tmp_;
      bool created = false;
      r = CopyEiiFileSystemPass(ctx_, req_, plan_, from, to, &to == &tgt_, shares_[pass], firstAdvance, &created,
                                &prepFailed_);
      if (&to == &tmp_) tempCreated_ = tempCreated_ || created;
      else targetGenerated_ = targetGenerated_ || created;
      if (!r.ok()) return r;
    }
    return r;
  }

  ResultRecord CheckSize() {
    if (eii_ && tgt_.newImage) req_.size = plan_.size;
    const std::int64_t given = req_.size;
    int reason = 0;
    if (req_.size <= 0) {
      reason = 1;
    } else {
      if (static_cast<std::uint64_t>(req_.size) > src_.size) {
        if (plan_.fillUp == kEiiSourceHoldsCylinder) {
          // The image is copied whole, its additional cylinder too.
        } else if ((req_.sizeMode & 1) != 0) {
          req_.size = static_cast<std::int64_t>(src_.size);
        } else {
          reason = 2;
        }
      }
      if (reason == 0 && static_cast<std::uint64_t>(req_.size) > tgt_.size) {
        if ((req_.sizeMode & 2) != 0) req_.size = static_cast<std::int64_t>(tgt_.size);
        else reason = 3;
      }
      if (reason == 0 && req_.size <= 0) reason = 1;
    }
    if (reason == 0) return InitResultRecord();
    return MakeResult(
        2263, 'E',
        Format("The size of data that should be copied is invalid or larger than the size of the source %s or target "
               "%s. Reasoncode is %d/%u:%d/%u:%d/%u:%d",
               src_.words.taggedName.c_str(), tgt_.words.taggedName.c_str(), reason,
               static_cast<unsigned>(static_cast<std::uint64_t>(given) & 0xFFFFFFFFu),
               static_cast<int>(static_cast<std::uint64_t>(given) >> 32),
               static_cast<unsigned>(src_.size & 0xFFFFFFFFu), static_cast<int>(src_.size >> 32),
               static_cast<unsigned>(tgt_.size & 0xFFFFFFFFu), static_cast<int>(tgt_.size >> 32)));
  }

  DiskCopyBlocks PlanBlocks(const Side& from, const Side& to) const {
    DiskCopyBlocks k;
    k.unit = LeastCommonMultiple(ctx_, from.unit, to.unit);
    k.block = kMaxBlock;
    if (piece_ < k.block) k.block = piece_;
    if (k.block < k.unit) k.block = k.unit;
    k.block = RoundUp(k.block, k.unit);
    k.blocks = k.block == 0 ? 0 : bytes_ / k.block + (bytes_ % k.block != 0 ? 1 : 0);
    k.writeUnit = LeastCommonMultiple(ctx_, to.unit, to.newImage ? kNewImageUnit : 1);
    k.bufferSize = to.newImage ? RoundUp(k.block, kNewImageUnit) : k.block;
    k.bufferSize = std::max(k.bufferSize, RoundUp(k.block, k.writeUnit));
    // A new Emulator II image is filled up to its full size, additional
    // cylinder included.
    k.fillUp = plan_.fillUp == kEiiFillUp && to.newImage;
    k.written = RoundUp(bytes_, k.writeUnit);
    k.fillSize = k.fillUp && plan_.sizeWithCylinder > k.written ? plan_.sizeWithCylinder - k.written : 0;
    // Its size is exact: the image ends with the cylinder.
    k.fillBlocks = k.block == 0 ? 0 : (k.fillSize + k.block - 1) / k.block;
    k.total = 2 * k.blocks + k.fillBlocks;
    return k;
  }

  ResultRecord CheckBlocks(const DiskCopyBlocks& k) const {
    if ((k.blocks >> 32) != 0 || k.unit == 0 || piece_ == 0 || k.total >= (1ull << 32))
      return MakeResult(kNoCopyBlockSize,
                        Format(kNoCopyBlockSizeText,
                               static_cast<unsigned>(bytes_ & 0xFFFFFFFFu), static_cast<int>(bytes_ >> 32),
                               static_cast<unsigned>(k.blocks & 0xFFFFFFFFu), static_cast<int>(k.blocks >> 32),
                               static_cast<unsigned>(piece_ & 0xFFFFFFFFu), static_cast<int>(piece_ >> 32),
                               static_cast<unsigned>(k.unit)));
    if ((k.bufferSize >> 32) != 0 || (k.block >> 32) != 0)
      return MakeResult(2265, 'E',
                        Format("The data block size for copying data is too large. Reasoncode is %u:%d/%u:%d",
                               static_cast<unsigned>(k.bufferSize & 0xFFFFFFFFu),
                               static_cast<int>(k.bufferSize >> 32), static_cast<unsigned>(k.block & 0xFFFFFFFFu),
                               static_cast<int>(k.block >> 32)));
    return InitResultRecord();
  }

  void Advance(double amount) {
    if (req_.progress.progressOn == 0) return;
    AdvanceProgress(ctx_, firstAdvance_ ? req_.redraw : 0, req_.progress.progressLevel, req_.progress.progressStep + 1,
                    amount);
    firstAdvance_ = false;
  }

  ResultRecord CopyPass(int pass) {
    Side& from = pass == 0 ? src_ : tmp_;
    Side& to = (passes_ == 1 || pass == 1) ? tgt_ : tmp_;
    const DiskCopyBlocks k = PlanBlocks(from, to);
    ResultRecord r = CheckBlocks(k);
    if (!r.ok()) return r;
    if (req_.progress.progressOn != 0)
      BeginProgressStep(ctx_, req_.progress.progressLevel, req_.progress.progressStep + 1, static_cast<double>(k.total),
                        shares_[pass]);
    if (pass == 1 && !tgt_.opened) {
      if (!Open(ctx_, tgt_, true)) return OpenFailure(2270, tgt_);
    }
    if (&to == &tgt_ && tgt_.opened) {
      // Preparing the disk may fail without spoiling the copy.
      const ResultRecord prepared = InitializeDisk(ctx_, tgt_.location, 0, 0, tgt_.handle, &tgt_.medium,
                                                   tgt_.newImage ? nullptr : &tgt_.geometry);
      if (!prepared.ok()) prepFailed_ = 1;
    }
    buffer_.assign(static_cast<std::size_t>(k.bufferSize), 0);
    r = CopyBlocks(from, to, k);
    if (!r.ok()) return r;
    if (k.fillUp) {
      r = FillUpImage(to, k);
      if (!r.ok()) return r;
    }
    buffer_.clear();
    if (twoPasses_ && pass == 0) {
      ResultRecord closed = InitResultRecord();
      CloseSide(ctx_, src_, 2271, closed);
      if (!closed.ok()) return closed;
    }
    return r;
  }

  ResultRecord CopyBlocks(Side& from, Side& to, const DiskCopyBlocks& k) {
    ResultRecord r = InitResultRecord();
    std::uint64_t offset = 0;
    std::uint64_t rest = bytes_;
    for (std::uint64_t b = 1; b <= k.blocks; ++b) {
      const bool last = b == k.blocks;
      const std::uint64_t readLength = last ? RoundUp(rest, from.unit) : k.block;
      const std::uint64_t writeLength = last ? RoundUp(rest, k.writeUnit) : k.block;
      if (last) std::fill(buffer_.begin(), buffer_.end(), fill_);
      std::uint32_t got = 0, put = 0;
      r = TransferBlockWithRetry(ctx_,
                                 {.direction = 0,
                                  .seekFirst = b == 1 ? 1 : 0,
                                  .errorCode = 2267,
                                  .position = static_cast<std::int64_t>(offset)},
                                 from.location, from.handle, buffer_.data(), static_cast<std::uint32_t>(readLength),
                                 &got, &from.medium);
      if (!r.ok()) return r;
      Advance(static_cast<double>(2 * b - 1));
      r = TransferBlockWithRetry(ctx_,
                                 {.direction = 1,
                                  .seekFirst = b == 1 ? 1 : 0,
                                  .errorCode = 2269,
                                  .position = static_cast<std::int64_t>(offset)},
                                 to.location, to.handle, buffer_.data(), static_cast<std::uint32_t>(writeLength),
                                 &put, &to.medium);
      if (!r.ok()) {
        // A disk or partition is written where it lies: what reached it
        // stays, the part of the block a torn or short write moved too.
        if (&to == &tgt_ && !tgt_.newImage)
          AddPartWrittenNote(r, tgt_.words.mediumNoun, std::min<std::uint64_t>(offset + put, bytes_), bytes_);
        return r;
      }
      Advance(static_cast<double>(2 * b));
      offset += readLength;
      rest -= std::min(rest, readLength);
    }
    return r;
  }

  // The rest of a new Emulator II image up to its full size, then its
  // additional cylinder.
  ResultRecord FillUpImage(Side& to, const DiskCopyBlocks& k) {
    ResultRecord r = InitResultRecord();
    std::fill(buffer_.begin(), buffer_.end(), std::uint8_t{0});
    std::uint64_t at = k.written;
    std::uint64_t left = k.fillSize;
    for (std::uint64_t b = 1; b <= k.fillBlocks; ++b) {
      const std::uint64_t length = b == k.fillBlocks ? left : k.block;
      r = TransferBlockWithRetry(ctx_,
                                 {.direction = 1,
                                  .seekFirst = b == 1 ? 1 : 0,
                                  .errorCode = 2483,
                                  .position = static_cast<std::int64_t>(at)},
                                 to.location, to.handle, buffer_.data(), static_cast<std::uint32_t>(length), nullptr,
                                 &to.medium);
      if (!r.ok()) return r;
      Advance(static_cast<double>(2 * k.blocks + b));
      at += length;
      left -= std::min(left, length);
    }
    std::vector<std::uint8_t> cylinder = plan_.cylinder;
    return TransferBlockWithRetry(ctx_,
                                  {.direction = 1,
                                   .seekFirst = 1,
                                   .errorCode = 2481,
                                   .position = static_cast<std::int64_t>(plan_.sizeWithoutCylinder)},
                                  to.location, to.handle, cylinder.data(), static_cast<std::uint32_t>(cylinder.size()),
                                  nullptr, &to.medium);
  }

  CallContext& ctx_;
  // A working copy: the steps settle some of its values.
  DiskCopyRequest req_;
  std::int32_t* preparationFailed_;
  int prepFailed_ = 0;
  Side src_, tgt_, tmp_;
  bool twoPasses_ = false;
  int passes_ = 1;
  int shares_[2] = {0, 0};
  bool eii_ = false;
  EiiDiskCopyPlan plan_;
  EiiCopyRequest sides_{};
  bool fileSystemCopy_ = false;
  std::string finalPath_;

  std::vector<std::uint8_t> buffer_;
  bool tempCreated_ = false;
  std::string tempNoted_; // the temporary image's host path in the run's journal
  bool targetGenerated_ = false;
  int diskWriteNoted_ = 0; // the write onto a disk in the run's journal
  int earlierSizeMode_ = 0;
  std::uint64_t bytes_ = 0;
  std::uint8_t fill_ = 0;
  std::uint64_t piece_ = 0;
  bool firstAdvance_ = true;
};

} // namespace

ResultRecord CopyDiskViaTempImage(CallContext& ctx, const DiskCopyRequest& asked, std::int32_t* preparationFailed) {
  return DiskCopyViaTemp(ctx, asked, preparationFailed).Run();
}

} // namespace qorv
