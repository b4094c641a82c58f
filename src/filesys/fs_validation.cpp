/*
 * Opens a hard-disk image for reading, measures it and has CheckHardDiskFileSystem examine its
 * layout, then turns the numeric check code into a result record. The result of that call tells
 * only whether the check could run; the verdict travels separately in the check code. Size and
 * meta data are gathered in locals and handed over at the end, so they are defined after a failure
 * too.
 */
#include "filesys/fs_validation.h"

#include "base/format.h"
#include "catalogue/image_disk_traits.h"
#include "catalogue/image_types.h"
#include "filesys/fs_check.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"

namespace qorv {

namespace {

// Reads the last system error itself, so it has to be called straight after the failing call,
// before another system call can replace that error.
std::string ProblemWithMedium(const char* what, const DetailTextRecord& w, const MediumHandle& m) {
  return Format("%s %s %s. Reasoncode is %u.%s", what, w.noun.c_str(), w.taggedName.c_str(),
                SplitAppErrorValue(plat::GetLastError()), m.lastResult.text.c_str());
}

} // namespace

ResultRecord ValidateFileSystem(CallContext& ctx, int adoptFamily, LocationRecord* location,
                                std::int64_t* mediumSizeOut, EiiFileSystemMeta* fileSystemMeta) {
  ResultRecord r = InitResultRecord();
  EiiFileSystemMeta meta; // as InitFileSystemInfo leaves it
  std::int64_t size = 0;
  // Captures by reference and so hands out whatever size, meta and r hold when it runs; before the
  // image is opened that is size 0 and untouched meta data. Each return below has to go through
  // it.
  auto finish = [&]() {
    if (mediumSizeOut != nullptr) *mediumSizeOut = size;
    if (fileSystemMeta != nullptr) *fileSystemMeta = meta;
    return r;
  };
  if (location == nullptr) {
    r = MakeResult(2221, 'F',
                   "Internal error. It's not possible to validate the file system because of missing input data. "
                   "QORV can not continue");
    return finish();
  }
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.addressScheme = location->addressScheme;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, *location, &words);
  const ImageType type = location->imageType;
  // Only the images of the bank hard disks have a layout that is checked.
  if (ImageDiskTraitsOf(type).layoutCheck == HardDiskLayoutCheck::kNone) {
    r = MakeResult(219, 'F',
                   Format("%s %s can not be validated. Reasoncode is %d.", words.nounRef.c_str(),
                          words.taggedName.c_str(), type.value()));
    return finish();
  }
  const plat::HANDLE os = OpenMedium(ctx, location->fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                                     plat::FILE_FLAG_WRITE_THROUGH, 0, &medium);
  if (os == plat::INVALID_HANDLE_VALUE) {
    r = MakeResult(220, 'E', ProblemWithMedium("Problem opening", words, medium));
    return finish();
  }
  // A family of -1 means that none was detected; it is tested before the number is used as an
  // image type.
  std::int32_t check = 0, family = -1, sizeFlag = 0;
  if (GetMediumSize(ctx, os, &size, &medium) == plat::FALSE) {
    // A failed query must not pass a half-set size on to the caller.
    size = 0;
    r = MakeResult(481, 'E', ProblemWithMedium("Problem reading size of", words, medium));
  } else {
    const plat::DiskGeometry none;
    r = CheckHardDiskFileSystem(
        ctx,
        {.requireSameFamily = adoptFamily == 1 ? 0 : 1,
         .imageType = type,
         .mediumSize = size,
         .geometry = none,
         .sectorSize = 512},
        os, &medium, *location,
        {.checkCode = &check, .detectedType = &family, .sizeFlag = &sizeFlag, .fileSystemMeta = &meta});
    if (r.ok()) {
      // Retyped before the verdict: an inconsistent Emax II image is still an Emax II image.
      if (adoptFamily == 1 && check != kCheckNoFileSystem && family != -1) location->imageType = ImageType{family};
      // Tested first because these codes have a number range of their own: 100 gives 2278 + 100 =
      // 2378 and 104 gives 2382, while the branch below would turn them into 328 and 332.
      if (check >= 100 && check <= 104)
        r = MakeResult(2278 + check, 'E',
                       Format("The file system of %s %s may be compatible with EMU samplers but the validation "
                              "could not be finalized. Reasoncode is %d.",
                              words.nounRef.c_str(), words.taggedName.c_str(), check));
      else if (check != kCheckConsistent)
        r = MakeResult(check == kCheckDataBeyond4G ? 228 : 228 + check, 'E',
                       Format("The file system of %s %s is not compatible with EMU samplers. Reasoncode is %d.",
                              words.nounRef.c_str(), words.taggedName.c_str(), check));
    }
  }
  // Reached after a failed size query or check too; the close failure is added to r instead of
  // replacing what it already reports.
  if (CloseMedium(ctx, os, &medium) == plat::FALSE)
    AppendSecondaryFailure(r, MakeResult(2072, 'E', ProblemWithMedium("Problem closing", words, medium)));
  // A warning must not hide an error, so the size flag counts only while r is still ok.
  if (r.ok() && sizeFlag == 1)
    r = MakeResult(kPhysicalSizeBelowFormattedSize.code, 'W',
                   Format(kPhysicalSizeBelowFormattedSizeText,
                          words.nounRef.c_str(), words.taggedName.c_str(), words.mediumNoun.c_str()));
  return finish();
}

} // namespace qorv
