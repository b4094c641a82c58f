#include "filesys/image_file_writing.h"

namespace qorv {

ResultRecord InitImageFile(CallContext&, LocationRecord) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "InitImageFile");
  return r;
}

ResultRecord WriteImageFile(CallContext&, int, int, int, int, LocationRecord, std::uint32_t, int, int,
                            plat::HANDLE, MediumHandle*, std::span<const std::uint8_t>, int, int, int, int,
                            int) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "WriteImageFile");
  return r;
}

} // namespace qorv
