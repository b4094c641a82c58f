#include "internal/translation_stand_ins.h"

namespace qorv {

ResultRecord CheckVoicegroupLimits(CallContext&, int, int, int, const InternalBank&, std::int32_t, int, int*,
                                   std::array<std::string, 4>*) {
  ResultRecord r;
  NotAvailableYet(r, "CheckVoicegroupLimits");
  return r;
}

ResultRecord DescribeValidationIssue(CallContext&, int, int, int, const std::array<std::string, 4>&, ResultRecord*) {
  ResultRecord r;
  NotAvailableYet(r, "DescribeValidationIssue");
  return r;
}

} // namespace qorv
