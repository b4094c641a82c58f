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
    if (req.progressOn == 0) return;
    AdvanceProgress(ctx, first ? req.redraw : 0, req.progressLevel, req.progressStep + 1, done);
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
    return MakeResult(2264, 'E',
                      Format("No valid block size for copying data could be determined. Reasoncode is "
                             "%u:%d/%u:%d/%u:%d/%u",
                             static_cast<unsigned>(req.size & 0xFFFFFFFF), static_cast<int>(req.size >> 32),
                             static_cast<unsigned>(blocks), 0, 0u, 0, static_cast<unsigned>(unit)));
  const int step = req.progressStep + 1;
  if (req.progressOn != 0) BeginProgressStep(ctx, req.progressLevel, step, static_cast<double>(total), share);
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
  r = TransferEiiFileSystem(ctx, {.direction = 1, .part = 2, .retry = 1, .retryCount = kBlockRetries},
                            to.location, to.handle, &to.medium, plan.target, area);
  if (!r.ok()) return end(r);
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
    if (!r.ok()) return end(r);
    progress.Advance(ctx, 1);
    ++copied;
  }
  return end(r);
}

} // namespace

ResultRecord CopyDiskViaTempImage(CallContext& ctx, const DiskCopyRequest& asked, std::int32_t* preparationFailed) {
  // A working copy: the steps below settle some of its values.
  DiskCopyRequest req = asked;
  (void)req.progressStart; // each pass's step places its own amounts
  if (preparationFailed != nullptr) *preparationFailed = 0;
  int prepFailed = 0;

  // Classification.
  int sourceSampler = -1;
  ResultRecord r = GetImageTypeSamplerType(ctx, req.source.imageType, sourceSampler);
  if (!r.ok()) return r;
  if (IsNumberedPartition(req.source.addressScheme)) sourceSampler = 9999;
  Side src, tgt, tmp;
  src.location = req.source;
  tgt.location = req.target;
  r = GetImageTypeObjectKind(ctx, req.source.imageType, src.kind);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, req.target.imageType, tgt.kind);
  if (!r.ok()) return r;
  auto fileOrDisk = [](int kind) { return kind == kKindHardDiskImage || kind == kKindHardDisk; };
  if (!fileOrDisk(src.kind) && !fileOrDisk(tgt.kind))
    return MakeResult(2255, 'F',
                      Format("Internal error. Image type is not supported in the requested copy process. Reasoncode "
                             "is %d/%d. QORV can not continue",
                             req.source.imageType, req.target.imageType));
  Prepare(ctx, src);
  Prepare(ctx, tgt);
  tgt.newImage = tgt.kind != kKindHardDisk && !IsNumberedPartition(req.target.addressScheme);
  tgt.replaces = tgt.newImage;
  const bool twoPasses = OnOneMedium(src, tgt);
  if (twoPasses) {
    const int tempType = src.kind == kKindHardDiskImage ? req.source.imageType
                                                        : GetCounterpartImageType(ctx, req.source.imageType, -1, 0);
    if (tempType < 0)
      return MakeResult(2257, 'F',
                        Format("Internal error. Image type for intermediary copy file can not be derived. Reasoncode "
                               "is %d. QORV can not continue",
                               req.source.imageType));
    UniqueNameRequest request;
    InitUniqueNameRequest(ctx, &request);
    request.kind = 1;
    request.folderImageType = kImageTypeTemporary;
    request.extensionImageType = tempType;
    request.baseName = "TEMPHDIMAGE";
    r = GenerateUniqueFileName(ctx, &request);
    if (!r.ok()) return r;
    if (request.found != 1)
      return MakeResult(2257, 'F',
                        Format("Internal error. Image type for intermediary copy file can not be derived. Reasoncode "
                               "is %d. QORV can not continue",
                               req.source.imageType));
    tmp.location = request.resultRecord.location;
    tmp.location.imageType = tempType;
    tmp.location.addressScheme = AddressScheme{};
    tmp.kind = kKindHardDiskImage;
    tmp.newImage = true;
    Prepare(ctx, tmp);
  }
  const int passes = twoPasses ? 2 : 1;
  const int shares[2] = {twoPasses ? req.progressShare / 2 : req.progressShare,
                         req.progressShare - req.progressShare / 2};
  const bool eii = IsEmuIIHardDiskType(req.source.imageType) || IsEmuIIHardDiskType(req.target.imageType);
  EiiDiskCopyPlan plan;
  const EiiCopyRequest sides{.sizeMode = req.sizeMode, .source = req.source, .sourceMeta = req.sourceMeta,
                             .target = req.target, .targetMeta = req.targetMeta, .size = req.size,
                             .sourceGeometry = req.sourceGeometry, .targetGeometry = req.targetGeometry};
  if (eii) {
    r = PlanEiiDiskCopy(ctx, sides, tgt.newImage, &plan);
    if (!r.ok()) return r;
  }
  const bool fileSystemCopy = eii && plan.throughFileSystem;
  // A new image whose file system is generated is built beside the target's
  // name and put in its place only once the copy is complete.
  std::string finalPath;
  if (fileSystemCopy && tgt.newImage) {
    tgt.replaces = false;
    finalPath = tgt.location.fullPath;
    tgt.location.fullPath = finalPath + ".qorvcopy";
  }

  std::vector<std::uint8_t> buffer;
  bool tempCreated = false;
  bool targetGenerated = false;
  const int earlierSizeMode = Prefs().FormattedSizeModeB;
  auto finish = [&](ResultRecord result) {
    CloseSide(ctx, tmp, 2260, result);
    CloseSide(ctx, src, 2261, result);
    CloseSide(ctx, tgt, 2262, result);
    Prefs().FormattedSizeModeB = earlierSizeMode;
    // The temporary image never outlives the copy.
    if (tempCreated)
      (void)DeleteLocationFile(ctx, tmp.location); // a leftover temporary file does not change the outcome
    if (targetGenerated) {
      if (result.ok() && plat::MoveFileExA(tgt.location.fullPath, finalPath, plat::MOVEFILE_REPLACE_EXISTING) ==
                             plat::FALSE)
        result = MakeResult(2262, 'E',
                            Format("Problem closing %s %s. Reasoncode is %u.%s", tgt.words.noun.c_str(),
                                   tgt.words.taggedName.c_str(), plat::LastErrorReason(), ""));
      if (!result.ok())
        (void)DeleteLocationFile(ctx, tgt.location); // only the half-built copy goes; the failure is reported
    }
    if (preparationFailed != nullptr) *preparationFailed = prepFailed;
    return result;
  };

  // Opening.
  if (!twoPasses && !(fileSystemCopy && tgt.newImage)) {
    if (!Open(ctx, tgt, true)) return finish(OpenFailure(2256, tgt));
  }
  if (!tgt.newImage) {
    r = Measure(ctx, tgt);
    if (!r.ok()) return finish(r);
  } else {
    const std::int64_t wanted = eii && plan.targetSize > 0 ? static_cast<std::int64_t>(plan.targetSize) : req.size;
    tgt.size = wanted > 0 ? static_cast<std::uint64_t>(wanted) : 0;
    tgt.unit = 1;
  }
  if (!Open(ctx, src, false)) return finish(OpenFailure(2258, src));
  r = Measure(ctx, src);
  if (!r.ok()) return finish(r);
  if (eii && plan.sourceLimit > 0 && src.size > plan.sourceLimit) src.size = plan.sourceLimit;
  if (twoPasses && !fileSystemCopy) {
    if (!Open(ctx, tmp, true)) return finish(OpenFailure(2259, tmp));
    tempCreated = true;
  }

  if (fileSystemCopy) {
    r = CheckEiiCopySize(ctx, sides, src.words.taggedName, tgt.words.taggedName, &plan);
    if (!r.ok()) return finish(r);
    // Sizes and banks are taken from the file systems, not from the measure.
    ResultRecord closed = InitResultRecord();
    CloseSide(ctx, src, 2474, closed);
    if (!closed.ok()) return finish(closed);
    CloseSide(ctx, tgt, 2479, closed);
    if (!closed.ok()) return finish(closed);
    Prefs().FormattedSizeModeB = 2;
    bool firstAdvance = true;
    for (int pass = 0; pass < passes; ++pass) {
      Side& from = pass == 0 ? src : tmp;
      Side& to = (passes == 1 || pass == 1) ? tgt : tmp;
      bool created = false;
      r = CopyEiiFileSystemPass(ctx, req, plan, from, to, &to == &tgt, shares[pass], firstAdvance, &created,
                                &prepFailed);
      if (&to == &tmp) tempCreated = tempCreated || created;
      else targetGenerated = targetGenerated || created;
      if (!r.ok()) return finish(r);
    }
    return finish(r);
  }

  // Size check.
  if (eii && tgt.newImage) req.size = plan.size;
  const std::int64_t given = req.size;
  int reason = 0;
  if (req.size <= 0) {
    reason = 1;
  } else {
    if (static_cast<std::uint64_t>(req.size) > src.size) {
      if (plan.fillUp == kEiiSourceHoldsCylinder) {
        // The image is copied whole, its additional cylinder too.
      } else if ((req.sizeMode & 1) != 0) {
        req.size = static_cast<std::int64_t>(src.size);
      } else {
        reason = 2;
      }
    }
    if (reason == 0 && static_cast<std::uint64_t>(req.size) > tgt.size) {
      if ((req.sizeMode & 2) != 0) req.size = static_cast<std::int64_t>(tgt.size);
      else reason = 3;
    }
    if (reason == 0 && req.size <= 0) reason = 1;
  }
  if (reason != 0)
    return finish(MakeResult(
        2263, 'E',
        Format("The size of data that should be copied is invalid or larger than the size of the source %s or target "
               "%s. Reasoncode is %d/%u:%d/%u:%d/%u:%d",
               src.words.taggedName.c_str(), tgt.words.taggedName.c_str(), reason,
               static_cast<unsigned>(static_cast<std::uint64_t>(given) & 0xFFFFFFFFu),
               static_cast<int>(static_cast<std::uint64_t>(given) >> 32),
               static_cast<unsigned>(src.size & 0xFFFFFFFFu), static_cast<int>(src.size >> 32),
               static_cast<unsigned>(tgt.size & 0xFFFFFFFFu), static_cast<int>(tgt.size >> 32))));
  const std::uint64_t bytes = static_cast<std::uint64_t>(req.size);
  const std::uint8_t fill = GetImageTypeLetterTag(ctx, req.target.imageType) == 'l' ? 0x6C : 0;
  const std::uint64_t piece = bytes / static_cast<std::uint64_t>(10 / passes);

  bool firstAdvance = true;
  for (int pass = 0; pass < passes; ++pass) {
    Side& from = pass == 0 ? src : tmp;
    Side& to = (passes == 1 || pass == 1) ? tgt : tmp;
    const std::uint64_t unit = LeastCommonMultiple(ctx, from.unit, to.unit);
    std::uint64_t block = kMaxBlock;
    if (piece < block) block = piece;
    if (block < unit) block = unit;
    block = RoundUp(block, unit);
    const std::uint64_t blocks = block == 0 ? 0 : bytes / block + (bytes % block != 0 ? 1 : 0);
    const std::uint64_t writeUnit = LeastCommonMultiple(ctx, to.unit, to.newImage ? kNewImageUnit : 1);
    std::uint64_t bufferSize = to.newImage ? RoundUp(block, kNewImageUnit) : block;
    bufferSize = std::max(bufferSize, RoundUp(block, writeUnit));
    // A new Emulator II image is filled up to its full size, additional
    // cylinder included.
    const bool fillUp = plan.fillUp == kEiiFillUp && to.newImage;
    const std::uint64_t written = RoundUp(bytes, writeUnit);
    const std::uint64_t fillSize =
        fillUp && plan.sizeWithCylinder > written ? plan.sizeWithCylinder - written : 0;
    // Its size is exact: the image ends with the cylinder.
    const std::uint64_t fillBlocks = block == 0 ? 0 : (fillSize + block - 1) / block;
    const std::uint64_t total = 2 * blocks + fillBlocks;
    if ((blocks >> 32) != 0 || unit == 0 || piece == 0 || total >= (1ull << 32))
      return finish(MakeResult(2264, 'E',
                               Format("No valid block size for copying data could be determined. Reasoncode is "
                                      "%u:%d/%u:%d/%u:%d/%u",
                                      static_cast<unsigned>(bytes & 0xFFFFFFFFu), static_cast<int>(bytes >> 32),
                                      static_cast<unsigned>(blocks & 0xFFFFFFFFu), static_cast<int>(blocks >> 32),
                                      static_cast<unsigned>(piece & 0xFFFFFFFFu), static_cast<int>(piece >> 32),
                                      static_cast<unsigned>(unit))));
    if ((bufferSize >> 32) != 0 || (block >> 32) != 0)
      return finish(MakeResult(2265, 'E',
                               Format("The data block size for copying data is too large. Reasoncode is %u:%d/%u:%d",
                                      static_cast<unsigned>(bufferSize & 0xFFFFFFFFu),
                                      static_cast<int>(bufferSize >> 32), static_cast<unsigned>(block & 0xFFFFFFFFu),
                                      static_cast<int>(block >> 32))));
    const int step = req.progressStep + 1;
    if (req.progressOn != 0) BeginProgressStep(ctx, req.progressLevel, step, static_cast<double>(total), shares[pass]);
    auto advance = [&](double amount) {
      if (req.progressOn == 0) return;
      AdvanceProgress(ctx, firstAdvance ? req.redraw : 0, req.progressLevel, step, amount);
      firstAdvance = false;
    };
    if (pass == 1 && !tgt.opened) {
      if (!Open(ctx, tgt, true)) return finish(OpenFailure(2270, tgt));
    }
    if (&to == &tgt && tgt.opened) {
      // Preparing the disk may fail without spoiling the copy.
      const ResultRecord prepared = InitializeDisk(ctx, tgt.location, 0, 0, tgt.handle, &tgt.medium,
                                                   tgt.newImage ? nullptr : &tgt.geometry);
      if (!prepared.ok()) prepFailed = 1;
    }
    buffer.assign(static_cast<std::size_t>(bufferSize), 0);
    std::uint64_t offset = 0;
    std::uint64_t rest = bytes;
    for (std::uint64_t b = 1; b <= blocks; ++b) {
      const bool last = b == blocks;
      const std::uint64_t readLength = last ? RoundUp(rest, from.unit) : block;
      const std::uint64_t writeLength = last ? RoundUp(rest, writeUnit) : block;
      if (last) std::fill(buffer.begin(), buffer.end(), fill);
      std::uint32_t got = 0;
      r = TransferBlockWithRetry(ctx, 0, b == 1 ? 1 : 0, kBlockRetries, 2267, static_cast<std::int64_t>(offset),
                                 from.location, from.handle, buffer.data(), static_cast<std::uint32_t>(readLength),
                                 &got, nullptr, &from.medium);
      if (!r.ok()) return finish(r);
      advance(static_cast<double>(2 * b - 1));
      r = TransferBlockWithRetry(ctx, 1, b == 1 ? 1 : 0, kBlockRetries, 2269, static_cast<std::int64_t>(offset),
                                 to.location, to.handle, buffer.data(), static_cast<std::uint32_t>(writeLength),
                                 nullptr, nullptr, &to.medium);
      if (!r.ok()) return finish(r);
      advance(static_cast<double>(2 * b));
      offset += readLength;
      rest -= std::min(rest, readLength);
    }
    if (fillUp) {
      std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
      std::uint64_t at = written;
      std::uint64_t left = fillSize;
      for (std::uint64_t b = 1; b <= fillBlocks; ++b) {
        const std::uint64_t length = b == fillBlocks ? left : block;
        r = TransferBlockWithRetry(ctx, 1, b == 1 ? 1 : 0, kBlockRetries, 2483, static_cast<std::int64_t>(at),
                                   to.location, to.handle, buffer.data(), static_cast<std::uint32_t>(length),
                                   nullptr, nullptr, &to.medium);
        if (!r.ok()) return finish(r);
        advance(static_cast<double>(2 * blocks + b));
        at += length;
        left -= std::min(left, length);
      }
      std::vector<std::uint8_t> cylinder = plan.cylinder;
      r = TransferBlockWithRetry(ctx, 1, 1, kBlockRetries, 2481, static_cast<std::int64_t>(plan.sizeWithoutCylinder),
                                 to.location, to.handle, cylinder.data(), static_cast<std::uint32_t>(cylinder.size()),
                                 nullptr, nullptr, &to.medium);
      if (!r.ok()) return finish(r);
    }
    buffer.clear();
    if (twoPasses && pass == 0) {
      ResultRecord closed = InitResultRecord();
      CloseSide(ctx, src, 2271, closed);
      if (!closed.ok()) return finish(closed);
    }
  }
  return finish(r);
}

} // namespace qorv
