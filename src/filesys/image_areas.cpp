/*
 * Finds where the operating system, bank or other data lie inside a sampler's disk or image and
 * copies those byte ranges between the medium and memory buffers. Each family supplies its own
 * area list through one table of operations, and the two copying paths, one within memory and one
 * reading from a medium, walk these lists in order. The reading path first derives the density
 * from the size or drive kind, because the area list depends on it, and then reads each area in
 * chunks. Failures travel as result records, and a medium opened here is closed here, while one
 * passed in stays open. The size-limit and index-mapping helpers at the end are independent of the
 * rest.
 */
#include "filesys/image_areas.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_area_sources.h"
#include "catalogue/image_disk_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "filesys/akai/akai_image_areas.h"
#include "filesys/emu1/emu1_image_areas.h"
#include "filesys/emu2/emu2_image_areas.h"
#include "filesys/fs_check.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "media/floppy_access.h"
#include "media/hfe_geometry.h"
#include "media/location_text.h"
#include "platform/files.h"
#include "base/progress_sink.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_type_groups.h"

namespace qorv {

namespace {

// This is 2^32 bytes. The size is compared as unsigned, so a negative size also falls outside it.
constexpr std::uint64_t kDensitySizeLimit = 0x100000000ull;

constexpr const ImageAreaOps* kImageAreaOps[] = {&kEmaxImageAreaOps, &kEiiImageAreaOps, &kEiiiImageAreaOps,
                                                  &kEmuIImageAreaOps, &kAkaiImageAreaOps};

} // namespace

// The first table entry with the same source as the sampler answers. A family without an entry
// gets a default-constructed area list and a good result, so a caller can't tell it from success
// by the result alone.
ResultRecord AreasBySampler(CallContext& ctx, SamplerType samplerType, ImageType t, int kind, int density, ImageDataAreas& a) {
  const ImageAreaSource source = ImageAreaSourceOf(samplerType);
  for (const ImageAreaOps* ops : kImageAreaOps)
    if (ops->source == source) return ops->areas(ctx, t, kind, density, a);
  a = ImageDataAreas{};
  return InitResultRecord();
}

namespace {

std::string MediumWords(const DetailTextRecord& w) {
  return Format("%s %s", w.mediumNoun.c_str(), w.taggedName.c_str());
}

} // namespace

// Direction 0 copies from the image to the buffers, and any other value copies from the buffers to
// the image. A null buffer leaves out its part. No lengths are passed, so the caller must supply
// an image that reaches the last area end and buffers that hold the sum of their areas' lengths.
ResultRecord PrepareFloppyImageBuffers(CallContext& ctx, int direction, ImageType imageType, std::uint8_t* image,
                                       std::uint8_t* osBuffer, std::uint8_t* bankBuffer) {
  if (image == nullptr)
    return MakeResult(kImageBufferMissing,
                      Format(kImageBufferMissingText,
                             imageType.value()));
  int kind = -2;
  ResultRecord r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!r.ok()) return r;
  if (kind != kKindFloppyImage && kind != kKindFloppyDisk && kind != kKindHxcImage)
    return MakeResult(1968, 'F',
                      Format("Internal error. Image type is not related to floppy disks or floppy disk image files. "
                             "Reasoncode is %d/%d. QORV can not continue.",
                             imageType.value(), kind));
  SamplerType samplerType = kSamplerNone;
  std::string name;
  r = GetImageTypeSamplerType(ctx, imageType, kLongName, kAsWritten, kKeepPunctuation, kFirstFamilyVariant, samplerType,
                              &name);
  if (!r.ok()) return r;
  if (!IsOneOf(samplerType, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII,
                             kSamplerEmulatorIIIX, kSamplerEmulatorI}))
    return MakeResult(1969, 'F',
                      Format("Internal error. Image type is not related to %s floppy disks or floppy disk image "
                             "files. Reasoncode is %d/%d. QORV can not continue.",
                             name.c_str(), imageType.value(), samplerType.value()));
  // Both lists are fetched before any byte moves, so a failure here leaves the image and buffers
  // untouched. Density 0 is used for every image type.
  ImageDataAreas bank, os;
  r = AreasBySampler(ctx, samplerType, imageType, kDataBank, 0, bank);
  if (r.ok()) r = AreasBySampler(ctx, samplerType, imageType, kDataOs, 0, os);
  if (!r.ok()) return r;
  // The image side is scattered while the buffer side is packed without gaps. With areas 0 to 511
  // and 1024 to 1535, the second area sits at offset 512 of the buffer.
  auto move = [&](const ImageDataAreas& a, std::uint8_t* part) {
    if (part == nullptr) return;
    std::size_t at = 0;
    for (int i = 0; i < a.count; ++i) {
      const auto from = static_cast<std::size_t>(a.starts[static_cast<std::size_t>(i)]);
      // Area ends are inclusive, hence the added one: 0 to 511 is 512 bytes.
      const auto length = static_cast<std::size_t>(a.ends[static_cast<std::size_t>(i)] - a.starts[static_cast<std::size_t>(i)] + 1);
      if (direction == 0) std::copy_n(image + from, length, part + at);
      else std::copy_n(part + at, length, image + from);
      at += length;
    }
  };
  if (direction != 0 && samplerType == kSamplerEmulatorII && os.count > 0 && bank.count > 0) {
    // The default file system between the operating system and the bank.
    const std::int64_t gapStart = os.ends[static_cast<std::size_t>(os.count - 1)] + 1;
    // The gap runs from the byte after the last operating-system area up to the first bank area.
    // If the system ends at 999 and the bank starts at 1500, the gap starts at 1000 and is 500
    // bytes long.
    const std::int64_t gapLength = bank.starts[0] - gapStart;
    if (gapLength > 0) {
      const auto bankLength = static_cast<std::size_t>(bank.ends[0] - bank.starts[0] + 1);
      std::int32_t sampleEnd = 0, sequenceStart = 0;
      const int decision = CallCheckEiiFastLoadBank(ctx, 0, 1, kImageTypeEmuIIBank, bankBuffer,
                                                    bankBuffer == nullptr ? 0 : bankLength, &sampleEnd, &sequenceStart);
      // A bank loaded fast marks only its used ranges; any other the whole bank.
      std::vector<std::uint8_t> area;
      // Decisions 1 and 2 are handed on as they are, and any other answer becomes 0.
      r = CreateDefaultEiiFileSystem(ctx, 1, decision == 1 ? 1 : decision == 2 ? 2 : 0, sampleEnd, sequenceStart,
                                     &area, nullptr);
      // Returning here comes before the first write to the image, so a failed file system leaves
      // it as it was.
      if (!r.ok()) return r;
      // The zeroed scratch has exactly the gap's length. A shorter file system is padded with
      // zeros and a longer one is cut, so the bank area behind the gap isn't touched and no old
      // bytes stay in the gap.
      std::vector<std::uint8_t> scratch(static_cast<std::size_t>(gapLength), 0);
      std::copy_n(area.begin(), std::min(area.size(), scratch.size()), scratch.begin());
      std::copy(scratch.begin(), scratch.end(), image + gapStart);
    }
  }
  move(bank, bankBuffer);
  move(os, osBuffer);
  return r;
}

// A density of -1 means that none was derived. With mustDerive other than 1, a type that is
// neither a floppy disk nor a floppy image gives -1 with a good result, so callers must handle
// that value themselves.
ResultRecord GetDiskDensity(CallContext& ctx, int mustDerive, int useOpenHandle, const LocationRecord& location,
                            plat::HANDLE osHandle, MediumHandle* medium, std::int32_t* densityOut) {
  std::int32_t density = -1;
  ResultRecord r = InitResultRecord();
  // Every exit goes through here, so the caller's density is written after failures too.
  auto finish = [&]() {
    if (densityOut != nullptr) *densityOut = density;
    return r;
  };
  if (useOpenHandle == 1 && medium == nullptr) {
    r = MakeResult(2181, 'F', "Internal error. Input file meta data is missing. QORV can not continue.");
    return finish();
  }
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  const ImageType t = location.imageType;
  if (IsFloppyDiskType(t)) {
    // A real drive is judged by its device kind alone, without opening it: kind 1 gives density 0
    // and kind 4 gives density 1.
    if (location.device.kind == 1) density = 0;
    else if (location.device.kind == 4) density = 1;
    else
      r = MakeResult(2185, 'F',
                     Format("Internal error. Disk density data is not available for %s %s. Reasoncode is %d. QORV "
                            "can not continue",
                            words.nounRef.c_str(), words.taggedName.c_str(), location.device.kind));
    return finish();
  }
  if (!IsFloppyImageType(t)) {
    if (mustDerive == 1)
      r = MakeResult(2180, 'F',
                     Format("Internal error. Meta data information can not be derived. Reasoncode is %d. QORV can "
                            "not continue",
                            t.value()));
    return finish();
  }
  MediumHandle own;
  InitMediumHandle(ctx, &own);
  own.imageType = t;
  own.addressScheme = location.addressScheme;
  // From here on, one pointer serves both cases, so error texts take the last result of whichever
  // handle was really used.
  MediumHandle* m = useOpenHandle == 1 ? medium : &own;
  plat::HANDLE os = osHandle;
  // The text takes in the last system error, so this must be called directly after the failing
  // call, before another call can replace that error.
  auto problem = [&](std::int32_t code, const char* form) {
    return MakeResult(code, 'E',
                      Format("Problem %s %s %s. Reasoncode is %u.%s", form, words.noun.c_str(),
                             words.taggedName.c_str(), plat::LastErrorReason(), m->lastResult.text.c_str()));
  };
  if (useOpenHandle != 1) {
    os = OpenMedium(ctx, location.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                    plat::FILE_ATTRIBUTE_NORMAL, 0, m);
    if (os == plat::INVALID_HANDLE_VALUE) {
      r = problem(2182, "opening");
      return finish();
    }
  }
  std::int64_t size = 0;
  // A failure to read the size doesn't return at once, because the handle opened above must still
  // be closed below.
  if (GetMediumSize(ctx, os, &size, m) == plat::FALSE) {
    r = problem(2184, "reading size of");
  } else {
    bool found = false;
    // A size beyond 32 bits matches no floppy (rather than no answer at all).
    if (static_cast<std::uint64_t>(size) < kDensitySizeLimit) {
      if (IsAkaiFloppyImageType(t)) {
        AkaiFloppyParameters first;
        // This call with density 0 serves to learn how many densities the type has. The loop then
        // compares the exact total size of each one, and the first match wins.
        const int densities = GetAkaiFloppyParameters(ctx, t, 0, first);
        for (int d = 0; d < densities && !found; ++d) {
          AkaiFloppyParameters floppy;
          GetAkaiFloppyParameters(ctx, t, d, floppy);
          if (floppy.totalSize == size) found = true, density = d;
        }
      } else {
        // The flag starts as "no fixed size", and a match needs a layout that clears it and whose
        // total equals the size exactly.
        FixedImageLayout layout{.noFixedSize = 1};
        if (GetImageTypeLayout(ctx, t, 0, layout).ok() && layout.noFixedSize == 0 && layout.total == size)
          found = true, density = 0;
      }
    }
    if (!found)
      r = MakeResult(2186, 'E',
                     Format("The size of %s %s is not compatible with the expected size. Reasoncode is %d/%u",
                            words.noun.c_str(), words.taggedName.c_str(), t.value(), static_cast<unsigned>(size)));
  }
  // Only a handle opened here is closed. A closing problem is added to the result that already
  // stands instead of being returned in its place.
  if (useOpenHandle != 1 && CloseMedium(ctx, os, m) == plat::FALSE)
    AppendSecondaryFailure(r, problem(2183, "closing"));
  return finish();
}

// Reads the areas picked by the selector into the destination, either packed one after the other
// or at their own disk offsets. The medium is opened and closed here unless useOpenHandle is 1, in
// which case both the handle and its record must come from the caller.
ResultRecord ReadImageToBuffers(CallContext& ctx, const ImageAreaRead& request, MediumHandle* medium,
                                std::uint8_t* destination, std::int32_t* densityOut) {
  // A working copy: the steps below settle some of its values.
  ImageAreaRead req = request;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, req.location, &words);
  const std::string what = MediumWords(words);
  // The selector is an index into this list, so the order matters: 0 start area, 1 operating
  // system, 2 bank, 3 whole disk. Values outside this range are clamped to the nearest end.
  static constexpr int kKinds[] = {kDataStartArea, kDataOs, kDataBank, kDataWholeDisk};
  if (req.useOpenHandle == 1 && medium == nullptr)
    return MakeResult(2054, 'F', "Internal error. Input file meta data is missing. QORV can not continue.");
  const ImageType t = req.location.imageType;
  SamplerType samplerType = kSamplerNone;
  int kind = -2;
  ResultRecord r = GetImageTypeSamplerType(ctx, t, samplerType);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, t, kind);
  if (!r.ok()) return r;
  // For this family the selector given by the caller is ignored and the whole disk is read.
  if (samplerType == kSamplerAkai) req.selector = 3;
  const int dataKind = kKinds[std::clamp(req.selector, 0, 3)];
  // A bound of -1 means no limit. The length limit counts only for selector 1 and only when the
  // layout holds nothing but an operating system.
  std::int64_t bound = -1;
  if (req.selector == 1 && req.lengthLimit > 0) {
    FixedImageLayout layout;
    if (GetImageTypeLayout(ctx, t, 0, layout).ok() && layout.osOnly == 1)
      bound = req.lengthLimit;
  }
  MediumHandle own;
  InitMediumHandle(ctx, &own);
  own.imageType = t;
  own.addressScheme = req.location.addressScheme;
  MediumHandle* m = req.useOpenHandle == 1 ? medium : &own;
  plat::HANDLE os = req.osHandle;
  const bool throughDrive = req.location.device.driveClass == 1;
  auto reasoned = [&](std::int32_t code, const char* form) {
    return MakeResult(code, 'E',
                      Format("Problem %s %s. Reasoncode is %u.%s", form, what.c_str(), plat::LastErrorReason(),
                             m->lastResult.text.c_str()));
  };
  if (req.useOpenHandle != 1) {
    // The drive has to be prepared before it is opened. A failure can return directly, since there
    // is no handle to close yet.
    if (kind == kKindFloppyDisk) {
      r = PrepareSamplerFloppyAccess(ctx, &req.location.device);
      if (!r.ok()) return r;
    }
    os = throughDrive ? OpenMedium(ctx, req.location.device.path, plat::GENERIC_READ, 1, nullptr, plat::OPEN_EXISTING,
                                   plat::FILE_FLAG_WRITE_THROUGH, 0, m)
                      : OpenMedium(ctx, req.location.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                                   plat::FILE_ATTRIBUTE_NORMAL, 0, m);
    if (os == plat::INVALID_HANDLE_VALUE) return reasoned(1972, "opening");
  }
  std::int32_t density = -1;
  bool progressing = false;
  double progressTotal = 1;
  // The work sits in a lambda so that its many early returns still reach the code below that
  // completes the progress step, closes the medium and reports the density.
  auto run = [&]() -> ResultRecord {
    ResultRecord step = GetDiskDensity(ctx, 0, 1, req.location, os, m, &density);
    if (!step.ok()) return step;
    std::int32_t fixed = 0, noFixed = 0;
    step = GetFixedImageSize(ctx, t, std::max(density, 0), 1, &fixed, &noFixed);
    if (!step.ok()) return step;
    ImageDataAreas areas;
    // An underived density of -1 is taken as 0 for the area lookup, but the caller still receives
    // -1.
    step = AreasBySampler(ctx, samplerType, t, dataKind, std::max(density, 0), areas);
    if (!step.ok()) return step;
    // The bound cuts what lies beyond it.
    std::vector<bool> read(static_cast<std::size_t>(areas.count), true);
    // With a bound of 1000, an area from 0 to 1999 is shortened to end at 999, and one from 1500
    // to 1999 is skipped.
    for (std::size_t i = 0; i < read.size(); ++i) {
      if (bound < 0 || areas.ends[i] <= bound) continue;
      if (areas.starts[i] > bound) read[i] = false;
      else areas.ends[i] = bound - 1;
    }
    double total = 0;
    std::int64_t largest = areas.chunkSize;
    for (std::size_t i = 0; i < read.size(); ++i) {
      // The scratch buffer must hold the biggest chunk that can be asked for, and an area's first
      // chunk may be larger than the regular chunk size.
      largest = std::max<std::int64_t>(largest, areas.firstChunks[i]);
      const std::int64_t length = areas.ends[i] - areas.starts[i] + 1;
      if (!read[i] || length <= 1) continue;
      total += 1;
      // Counts the reads for the progress bar: one for the first chunk, then the rest rounded up.
      // An area of 1512 bytes with both chunk sizes at 512 leaves 1000, which makes two more reads
      // and three in all.
      const std::int64_t rest = length - areas.firstChunks[i];
      if (rest > 1 && areas.chunkSize > 0) total += static_cast<double>((rest + areas.chunkSize - 1) / areas.chunkSize);
    }
    if (req.progressFlag != 0) {
      progressTotal = std::max(total, 1.0);
      BeginProgressStep(ctx, req.progressLevel, req.progressStep + 1, progressTotal, req.progressShare);
      progressing = true;
    }
    plat::LONG high = 0;
    // 0xFFFFFFFF can also be the low half of a valid position, so it counts as a failure only when
    // the last error is set too.
    if (SetMediumPointer(ctx, os, 0, &high, plat::FILE_BEGIN, m) == 0xFFFFFFFFu && plat::GetLastError() != 0)
      return reasoned(274, "reading");
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(std::max<std::int64_t>(largest, 1)), 0);
    std::int64_t filePos = 0, destAt = 0;
    double done = 0;
    bool first = true;
    for (std::size_t i = 0; i < read.size(); ++i) {
      if (!read[i]) continue;
      if (filePos != areas.starts[i]) {
        // The move is relative to the current position and split into two 32-bit halves. It may go
        // backwards: from 5120 to 1024 the distance is -4096, giving a high half of -1 and a low
        // half of 0xFFFFF000.
        high = static_cast<plat::LONG>((areas.starts[i] - filePos) >> 32);
        if (SetMediumPointer(ctx, os, static_cast<plat::LONG>((areas.starts[i] - filePos) & 0xFFFFFFFF), &high,
                             plat::FILE_CURRENT, m) == 0xFFFFFFFFu &&
            plat::GetLastError() != 0)
          return reasoned(276, "reading");
        filePos = areas.starts[i];
      }
      // With placement 1 the data keep their disk offsets in the destination. Otherwise the offset
      // simply runs on, which packs the areas.
      if (req.placement == 1) destAt = areas.starts[i];
      std::int64_t at = areas.starts[i];
      bool firstRead = true;
      while (at <= areas.ends[i]) {
        const std::int64_t chunk = firstRead ? areas.firstChunks[i] : areas.chunkSize;
        const std::int64_t wanted = std::min<std::int64_t>(chunk, areas.ends[i] - at + 1);
        // Through a drive the whole chunk is requested even when the area ends inside it; a file
        // is asked for just the bytes still wanted.
        const auto asked = static_cast<plat::DWORD>(throughDrive ? chunk : wanted);
        plat::DWORD got = 0;
        if (ReadMedium(ctx, os, scratch.data(), asked, &got, nullptr, m) == plat::FALSE)
          return MakeResult(275, 'E',
                            Format("Problem reading %s. Reasoncode is %d/%d/%u.%s", what.c_str(),
                                   static_cast<int>(destAt), static_cast<int>(wanted), plat::LastErrorReason(),
                                   m->lastResult.text.c_str()));
        // Fewer bytes than wanted is a failure even though the read itself succeeded. Extra bytes
        // from a full drive chunk are accepted.
        if (got < wanted)
          return MakeResult(1956, 'E',
                            Format("Problem reading %s. Reasoncode is %d/%d/%d/%u.%s", what.c_str(),
                                   static_cast<int>(destAt), static_cast<int>(got), static_cast<int>(wanted),
                                   plat::LastErrorReason(), m->lastResult.text.c_str()));
        // Bytes beyond the destination's length are read but dropped, and a chunk that crosses the
        // end is cut, so a short destination isn't overrun and causes no error.
        if (static_cast<std::uint64_t>(destAt) < req.destinationLength)
          std::copy_n(scratch.begin(),
                      std::min<std::uint64_t>(static_cast<std::uint64_t>(wanted), req.destinationLength - destAt),
                      destination + destAt);
        at += wanted;
        destAt += wanted;
        // The file position advances by what was really read, while the other two advance by what
        // was wanted. After a drive chunk that went past the area's end they differ, and the next
        // area's position check then makes up for it with a move.
        filePos += got;
        firstRead = false;
        done += 1;
        // A redraw is requested at most once, with the first chunk read.
        if (progressing)
          AdvanceProgress(ctx, first && req.redraw != 0 ? 1 : 0, req.progressLevel, req.progressStep + 1, done);
        first = false;
      }
    }
    return InitResultRecord();
  };
  r = run();
  // The step ends full, after a failure too.
  if (progressing) AdvanceProgress(ctx, 0, req.progressLevel, req.progressStep + 1, progressTotal);
  if (req.useOpenHandle != 1 && CloseMedium(ctx, os, m) == plat::FALSE)
    AppendSecondaryFailure(r, reasoned(2055, "closing"));
  if (densityOut != nullptr) *densityOut = density;
  return r;
}

// Returns 0 when the first limit is chosen and 1 for the second. Mode 1, or a first limit that
// isn't positive, forces the second. Otherwise the second wins only if the smaller one is wanted
// and it is lower: 800 and 600 with smaller set to 1 give 600 and return 1.
int ChooseSizeLimit(CallContext&, int mode, int smaller, std::int64_t first, std::int64_t second,
                    std::int64_t* chosen) {
  int which = mode == 1 || first <= 0 ? 1 : 0;
  if (mode != 1 && smaller == 1 && second < (which == 0 ? first : second)) which = 1;
  if (chosen != nullptr) *chosen = which == 0 ? first : second;
  return which;
}

int CheckImageSizeRange(CallContext& ctx, ImageType imageType, int mode, int smaller, std::int64_t requested,
                        std::int64_t current, std::int64_t first, std::int64_t second, std::int32_t* chosen) {
  int kind = kKindHardDisk;
  // A type whose kind can't be found is treated as a hard disk, so the check goes on instead of
  // failing.
  if (!GetImageTypeObjectKind(ctx, imageType, kind).ok()) kind = kKindHardDisk;
  std::int64_t limit = 0;
  const int which = ChooseSizeLimit(ctx, mode, smaller, first, second, &limit);
  if (chosen != nullptr) *chosen = which;
  int verdict = 0;
  // The first matching test decides, so the order matters: 3 for a size that isn't positive, 4 for
  // shrinking below the current size in mode 0, 1 for less than the limit, 2 for less than about
  // twice the limit. With a limit of 1000 on a hard disk in mode 0, 1500 gives 2 because 750 is
  // below 1000, while 2000 gives 0.
  if (requested <= 0) verdict = 3;
  else if (mode == 0 && current > 0 && requested < current) verdict = 4;
  else if (requested < limit) verdict = 1;
  else if (mode == 0 && (kind == kKindFloppyDisk || kind == kKindHardDisk) && requested / 2 < limit) verdict = 2;
  // For these types 5 replaces the verdicts 0, 2 and 3, while 1 and 4 stand.
  if (IsBankHardDiskCheckedAs(imageType, HardDiskLayoutCheck::kSignatureLayout) &&
      (verdict == 0 || verdict == 2 || verdict == 3))
    verdict = 5;
  return verdict;
}

// The index comes back unchanged unless the mapping kind is 2 and the direction, 0 for forward or
// 1 for backward, has a table with entries.
std::int32_t MapIndexThroughTable(CallContext&, int direction, int mappingKind, std::uint32_t index,
                                  const std::int32_t* forward, std::int32_t forwardCount,
                                  const std::int32_t* backward, std::int32_t backwardCount, std::int32_t fallback) {
  // A negative fallback becomes 0. An index of 5 into a table of 3 entries with a fallback of -1
  // therefore gives 0.
  if (fallback <= 0) fallback = 0;
  if (mappingKind != 2) return static_cast<std::int32_t>(index);
  const std::int32_t* table = direction == 0 ? forward : direction == 1 ? backward : nullptr;
  const std::int32_t count = direction == 0 ? forwardCount : backwardCount;
  if (table == nullptr || count <= 0) return static_cast<std::int32_t>(index);
  // The count is known to be positive here, so the unsigned comparison holds, and an index made
  // from a negative number is too large and takes the fallback.
  return index < static_cast<std::uint32_t>(count) ? table[index] : fallback;
}

} // namespace qorv
