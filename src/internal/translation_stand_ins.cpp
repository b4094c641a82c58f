#include "internal/translation_stand_ins.h"

namespace qorv {

ResultRecord ComposeNumberedName(CallContext&, std::int32_t, const std::string&, const std::string&,
                                 std::string* out) {
  if (out != nullptr) out->clear();
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ComposeNumberedName");
  return r;
}

} // namespace qorv
