/*
 * Lets an image file be changed through a working copy held by a file set replacement: Begin
 * registers the path, Commit puts the copy in the image's place and Abandon gives it up. A
 * non-empty path_ is the sign shared by all three that a replacement is running. A new Begin first
 * drops whatever an earlier one left open.
 */
#include "files/image_file_replacement.h"

#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "records/partition_records.h"

namespace qorv {

namespace {

bool IsWholeImageFile(const LocationRecord& target) {
  return ImageMediumTraitsOf(target.imageType).writeSession == WriteSession::kWorkingCopy &&
         !target.fullPath.empty() && plat::RawDriveLetter(target.fullPath) == 0 &&
         target.addressScheme.partitioned != kMarkerYes;
}

} // namespace

ResultRecord ImageFileReplacement::Begin(CallContext& ctx, const LocationRecord& target) {
  Abandon();
  if (!IsWholeImageFile(target)) return InitResultRecord();
  const std::string path = CompleteHostPath(ctx, target.fullPath);
  // A file that could not be written in place is refused the same way.
  const ResultRecord usable = CheckNewFileTarget(ctx, DescribeNewFile(ctx, target.imageType, path));
  if (!usable.ok()) return usable;
  // path_ is set only once Add has succeeded, so after a refused Begin a Commit finds nothing to
  // do.
  if (set_.Add(path)) {
    imageType_ = target.imageType;
    path_ = path;
    return InitResultRecord();
  }
  const plat::DWORD error = plat::GetLastError();
  return DescribeNewFileFailure(DescribeNewFile(ctx, target.imageType, path), plat::ReplaceStep::Open, error, "");
}

ResultRecord ImageFileReplacement::Commit(CallContext& ctx) {
  if (path_.empty()) return InitResultRecord();
  plat::ReplaceStep step = plat::ReplaceStep::Rename;
  const plat::BOOL committed = set_.Commit(&step, nullptr);
  // Read at once, because describing the failure calls further functions that may change the last
  // error.
  const plat::DWORD error = plat::GetLastError();
  const std::string path = path_;
  // Cleared on success and failure alike, so a second Commit does nothing; the local copy still
  // names the image in the failure text.
  path_.clear();
  if (committed) return InitResultRecord();
  ResultRecord r = DescribeNewFileFailure(DescribeNewFile(ctx, imageType_, path), step, error, "");
  // Each target that could not be put back adds its own error to the first failure.
  for (const plat::FileSetReplacement::Left& left : set_.notPutBack())
    AppendSecondaryFailure(r, plat::DescribeReplaceFailure(plat::ReplaceStep::Rename, left.target, left.error, ""));
  return r;
}

void ImageFileReplacement::Abandon() {
  // The image was never touched; a working copy that stays is removed at the next start.
  if (!path_.empty()) (void)set_.Abandon();
  path_.clear();
}

} // namespace qorv
