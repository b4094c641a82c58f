#include "filesys/storage_stand_ins.h"

namespace qorv {

namespace {

std::int32_t& DetectionCode() {
  static std::int32_t code = 0;
  return code;
}

} // namespace

namespace testing {
void SetEiiDetectionCode(std::int32_t code) { DetectionCode() = code; }
} // namespace testing

ResultRecord DetectEiiFileSystem(CallContext& ctx, const LocationRecord&, const EiiFileSystemDetection&,
                                 const EiiFileSystemDetectionOutputs& outputs) {
  // Nothing is found; the code is the one a test chose (0 none found).
  InitFileSystemInfo(ctx, outputs.meta);
  if (outputs.found != nullptr) *outputs.found = 0;
  if (outputs.code != nullptr) *outputs.code = DetectionCode();
  ResultRecord r;
  NotAvailableYet(r, "DetectEiiFileSystem");
  return r;
}

ResultRecord ReadEiiAdditionalCylinders(CallContext&, const LocationRecord&, std::int64_t, plat::HANDLE,
                                        MediumHandle*, std::int32_t*, std::uint8_t*) {
  // Nothing is read: the flags and the blocks stay as the caller set them.
  ResultRecord r;
  NotAvailableYet(r, "ReadEiiAdditionalCylinders");
  return r;
}

} // namespace qorv
