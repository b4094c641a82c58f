#include "diskmgmt/copy_image_write.h"

#include <cstdint>
#include <vector>

#include "catalogue/image_types.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "platform/safe_replace.h"

namespace qorv {

namespace {

// The whole of a host file; an empty file gives no bytes.
ResultRecord ReadCopyTargetBytes(CallContext& ctx, const std::string& path, std::vector<std::uint8_t>* out) {
  std::uint32_t low = 0, high = 0;
  int fits = 0;
  ResultRecord r = GetFileSizeChecked(ctx, nullptr, path, nullptr, 1, &low, &high, &fits);
  if (!r.ok()) return r;
  out->assign(low, 0);
  if (low == 0) return r;
  return ReadFileRange(ctx, kImageTypeNone, path, nullptr, 0, low - 1u, *out, nullptr);
}

} // namespace

ResultRecord WriteCopyTarget(CallContext& ctx, const ImageFileWriteRequest& request, std::vector<std::uint8_t>* room) {
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, request.target.imageType, kind);
  if (!r.ok()) return r;
  if (IsDiskKind(kind) || request.target.device.driveClass != 0) return WriteImageFile(ctx, request, nullptr);

  const std::string target = CompleteHostPath(ctx, request.target.fullPath);
  std::string work;
  for (int n = 1; n < 100 && work.empty(); ++n) {
    const std::string candidate = CompleteHostPath(ctx, GetTemporaryCopyPath(ctx, request.target, static_cast<std::int8_t>(n)));
    if (GetFileReadOnlyState(ctx, candidate) == 2) work = candidate;
  }
  if (work.empty()) return WriteImageFile(ctx, request, nullptr);
  std::vector<std::uint8_t> own;
  std::vector<std::uint8_t>& bytes = room != nullptr ? *room : own;

  // The temporary copy starts as the target is, so that a partial write
  // (an operating-system area) keeps the rest.
  if (GetFileReadOnlyState(ctx, target) != 2) {
    r = ReadCopyTargetBytes(ctx, target, &bytes);
    if (r.ok()) r = plat::SafeReplaceFile(ctx, work, bytes);
    if (!r.ok()) {
      (void)DeleteFileChecked(ctx, work); // nothing may be left of the attempt
      // The working copy is never seen: the message names the user's file.
      plat::NameTargetInsteadOfTemporary(r, work, target);
      return r;
    }
  }
  ImageFileWriteRequest onCopy = request;
  onCopy.target.fullPath = work;
  r = WriteImageFile(ctx, onCopy, nullptr);
  if (r.ok()) r = ReadCopyTargetBytes(ctx, work, &bytes);
  plat::NameTargetInsteadOfTemporary(r, work, target);
  if (r.ok()) r = plat::SafeReplaceFile(ctx, target, bytes);
  if (GetFileReadOnlyState(ctx, work) != 2) (void)DeleteFileChecked(ctx, work); // the outcome is already decided
  return r;
}

} // namespace qorv
