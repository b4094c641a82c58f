#include "filesys/storage_stand_ins.h"

namespace qorv {

namespace {

std::int32_t& DetectionCode() {
  static std::int32_t code = 0;
  return code;
}

ResultRecord NotYet(const char* function) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, function);
  return r;
}

} // namespace

namespace testing {
void SetEiiDetectionCode(std::int32_t code) { DetectionCode() = code; }
} // namespace testing

ResultRecord DetectEiiFileSystem(CallContext& ctx, ImageType, const LocationRecord&, int, int,
                                 const plat::DiskGeometry*, const std::uint8_t*, std::size_t, const std::int32_t*,
                                 const std::uint8_t*, std::uint8_t*, std::int32_t*, EiiFileSystemMeta* meta,
                                 std::int32_t* found, std::int32_t* code, ResultRecord*) {
  // No Emulator II file system is recognised until its subsystem reads them.
  InitFileSystemInfo(ctx, meta);
  if (found != nullptr) *found = 0;
  if (code != nullptr) *code = DetectionCode();
  return InitResultRecord();
}

ResultRecord ReadEiiAdditionalCylinders(CallContext&, const LocationRecord&, std::int64_t, plat::HANDLE,
                                        MediumHandle*, std::int32_t*, std::uint8_t*) {
  return InitResultRecord(); // nothing read: every flag stays 0
}

ResultRecord CheckEiiFastLoadBank(CallContext&, ImageType, const std::uint8_t*, std::size_t, std::int32_t*,
                                  std::int32_t*) {
  return NotYet("CheckEiiFastLoadBank");
}

ResultRecord CreateDefaultEiiFileSystem(CallContext&, int, std::int32_t, const std::int32_t*, std::uint8_t*,
                                        std::size_t) {
  return NotYet("CreateDefaultEiiFileSystem");
}

ResultRecord ReadImageOsInfo(CallContext&, OsInfo* info, int, const std::uint8_t*, std::size_t, int,
                             ResultRecord* secondary) {
  // No operating system is recognised: a failure here would stop drive scans
  // at every floppy that holds no bank.
  if (info != nullptr) info->modelIndex = 0;
  if (secondary != nullptr) *secondary = InitResultRecord();
  return InitResultRecord();
}

} // namespace qorv
