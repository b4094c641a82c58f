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

bool Open(CallContext& ctx, Side& side, bool write) {
  const plat::DWORD access = write ? plat::GENERIC_READ | plat::GENERIC_WRITE : plat::GENERIC_READ;
  const plat::DWORD disposition = side.newImage ? plat::CREATE_ALWAYS : plat::OPEN_EXISTING;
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

} // namespace

ResultRecord CopyDiskViaTempImage(CallContext& ctx, const DiskCopyRequest& asked, std::int32_t* preparationFailed) {
  // A working copy: the steps below settle some of its values.
  DiskCopyRequest req = asked;
  (void)req.sourceMeta;
  (void)req.targetMeta;
  (void)req.sourceGeometry;
  (void)req.targetGeometry;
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
  if (IsEmuIIHardDiskType(req.source.imageType) || IsEmuIIHardDiskType(req.target.imageType)) {
    NotAvailableYet(r, "CopyDiskViaTempImage");
    return r;
  }

  std::vector<std::uint8_t> buffer;
  bool tempCreated = false;
  auto finish = [&](ResultRecord result) {
    CloseSide(ctx, tmp, 2260, result);
    CloseSide(ctx, src, 2261, result);
    CloseSide(ctx, tgt, 2262, result);
    // The temporary image never outlives the copy.
    if (tempCreated)
      (void)DeleteLocationFile(ctx, tmp.location); // a leftover temporary file does not change the outcome
    if (preparationFailed != nullptr) *preparationFailed = prepFailed;
    return result;
  };

  // Opening.
  if (!twoPasses) {
    if (!Open(ctx, tgt, true)) return finish(OpenFailure(2256, tgt));
  }
  if (!tgt.newImage) {
    r = Measure(ctx, tgt);
    if (!r.ok()) return finish(r);
  } else {
    tgt.size = req.size > 0 ? static_cast<std::uint64_t>(req.size) : 0;
    tgt.unit = 1;
  }
  if (!Open(ctx, src, false)) return finish(OpenFailure(2258, src));
  r = Measure(ctx, src);
  if (!r.ok()) return finish(r);
  if (twoPasses) {
    if (!Open(ctx, tmp, true)) return finish(OpenFailure(2259, tmp));
    tempCreated = true;
  }

  // Size check.
  const std::int64_t given = req.size;
  int reason = 0;
  if (req.size <= 0) {
    reason = 1;
  } else {
    if (static_cast<std::uint64_t>(req.size) > src.size) {
      if ((req.sizeMode & 1) != 0) req.size = static_cast<std::int64_t>(src.size);
      else reason = 2;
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
    const std::uint64_t total = 2 * blocks;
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
