#include "diskops/emu1/emu1_part_copy.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "diskops/file_check.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "filesys/medium_write_session.h"
#include "media/hfe_geometry.h"
#include "media/location_text.h"
#include "platform/files.h"
#include "samplers/emu1/emu1_parser.h"

namespace qorv {

namespace {

// Parts 5 and 6 name the operating system area too, but no copy uses them.
bool PartAllowed(int part, int t) {
  // Images take parts 0 to 4, a bank file 1 to 3, a half bank only 2 and 3.
  const bool image = t == kImageTypeEmuIFloppyImage || t == kImageTypeEmuIHxcImage;
  switch (part) {
  case 0: return image;
  case 1: return image || t == kImageTypeEmuIBank;
  case 2:
  case 3: return image || t == kImageTypeEmuIBank || t == kImageTypeEmuIHalfBank;
  case 4: return image || t == kImageTypeEmuIOs;
  default: return false;
  }
}

// Parts 2 and 3 may be exchanged, so 2 to 3 passes while 1 to 2 is refused.
bool PairAllowed(int from, int to) {
  if (from == 2 || from == 3) return to == 2 || to == 3;
  return from == to;
}

// The last address is inclusive, so bytes must not be empty: size 0 minus 1 would wrap around.
ResultRecord WholeTarget(CallContext& ctx, const LocationRecord& target, std::span<const std::uint8_t> bytes) {
  return WriteBufferToFile(ctx, target.imageType, target.fullPath, &target.addressScheme, 0, bytes.size() - 1, 0,
                           bytes);
}

} // namespace

ResultRecord CopyEmuIImagePart(CallContext& ctx, LocationRecord source, int sourcePart, LocationRecord target,
                               int targetPart, int freshTarget) {
  DetailTextRecord words;
  DescribeLocation(ctx, source, &words);
  if (!PartAllowed(sourcePart, source.imageType))
    return MakeResult(1150, 'F', Format("Input parameters for copy process invalid (%d - %d)", sourcePart, source.imageType.value()));
  if (!PairAllowed(sourcePart, targetPart))
    return MakeResult(1151, 'F',
                      Format("Input/Output parameter combination for copy process invalid (%d - %d)", sourcePart, targetPart));
  if (!PartAllowed(targetPart, target.imageType))
    return MakeResult(kEmuIPartCopyTargetInvalid, Format(kEmuIPartCopyTargetInvalidText, targetPart, target.imageType.value()));
  std::int32_t missing = 0;
  ResultRecord r = ValidateFileOfType(ctx, 0, 0, source, &missing, nullptr);
  if (!r.ok()) return r;
  // A missing source is reported through the flag with an OK result, so both need testing.
  if (missing == 1)
    return MakeResult(1147, 'E', Format("Input %s %s does not exist", words.noun.c_str(), words.taggedName.c_str()));

  ImageBlockRange fromPart, toPart;
  (void)GetEmuIPartRange(ctx, source.imageType, sourcePart, fromPart); // never fails
  (void)GetEmuIPartRange(ctx, target.imageType, targetPart, toPart);
  const std::int32_t from = fromPart.first, fromLast = fromPart.last, to = toPart.first, toLast = toPart.last;
  // Both ends are inclusive: a range from 0 to 9 needs 10 bytes.
  std::vector<std::uint8_t> part(static_cast<std::size_t>(fromLast - from + 1));
  r = ReadFileRange(ctx, source.imageType, source.fullPath, &source.addressScheme, static_cast<std::uint64_t>(from),
                    static_cast<std::uint64_t>(fromLast), part);
  if (!r.ok()) return r;

  std::int32_t absent = 0, unusable = 0;
  r = ValidateFileOfType(ctx, 0, 0, target, &absent, nullptr);
  if (!r.ok()) return r;
  if (absent == 0) {
    r = ValidateFileOfType(ctx, 0, 1, target, &unusable, nullptr);
    if (!r.ok()) return r;
  }
  // Old content survives only if the target exists, passes the second check and freshTarget is not
  // 1; an unusable target is therefore rebuilt from zeros even when freshTarget is 0.
  const bool keep = absent == 0 && unusable == 0 && freshTarget != 1;
  const std::size_t size = static_cast<std::size_t>(GetEmuIFileSize(target.imageType));
  const bool hfe = IsHfeImageType(ctx, target.imageType) == 1;

  if (keep && hfe) {
    // The part's tracks go into a working copy, which replaces the image
    // only when every track is written.
    MediumWriteSession session;
    r = session.Begin(ctx, target);
    if (r.ok())
      r = WriteBufferToFile(ctx, target.imageType, target.fullPath, &target.addressScheme,
                            static_cast<std::uint64_t>(to), static_cast<std::uint64_t>(toLast), 1, part);
    // End receives the result even after a failed Begin or write, and what it returns is the
    // outcome.
    return session.End(ctx, r);
  }
  std::vector<std::uint8_t> whole(size, 0);
  if (keep) {
    r = ReadFileRange(ctx, target.imageType, target.fullPath, &target.addressScheme, 0, size - 1, whole);
    if (!r.ok()) return r;
  }
  // The part's length comes from the source's range, so it must be checked against the target's
  // size before std::copy, which has no bounds check.
  if (static_cast<std::size_t>(to) + part.size() > whole.size())
    return MakeResult(kEmuIPartCopyTargetInvalid, Format(kEmuIPartCopyTargetInvalidText, targetPart, target.imageType.value()));
  std::copy(part.begin(), part.end(), whole.begin() + to);
  // Only an HFE target that did not exist goes on to the deletion below; deleting after any other
  // failure could remove a file that was there before.
  if (!hfe || absent != 1) return WholeTarget(ctx, target, whole); // replaced only by a complete new file
  r = WholeTarget(ctx, target, whole);
  if (!r.ok()) (void)DeleteLocationFile(ctx, target); // what this call made; the failure is the result
  return r;
}

} // namespace qorv
