#include "internal/translation_stand_ins.h"

namespace qorv {

ResultRecord InitConstructionSettings(CallContext&, int, int, int, ConstructionFileHeader*, int* allValid) {
  ResultRecord r = InitResultRecord();
  if (allValid != nullptr) *allValid = 0;
  NotAvailableYet(r, "InitConstructionSettings");
  return r;
}

} // namespace qorv
